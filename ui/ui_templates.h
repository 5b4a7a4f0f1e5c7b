#pragma once
// The presentation kit's templates, built in code from the engine's widgets:
//   "Utilities/Toast"   a toast: screen canvas root with Toast, background image "Bg", label "Bg/Text"
//   "UI/Wnd/HUDParent"  the canvas every dialog window lives under (drawn over the game's screens)
//   "UI/Wnd/HUDWnd"     a dialog window: dim backdrop, panel, title, content, close/confirm/cancel
namespace capy {

// Registers the templates above (again: replaces them with the same builders). The app calls it at
// start-up; tests call it in their fixture.
void RegisterUiTemplates();

}  // namespace capy
