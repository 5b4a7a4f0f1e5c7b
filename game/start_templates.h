#pragma once
// The start-up templates, built in code from the engine's widgets:
//   "UI/Wnd/PrivacyWnd"  the privacy window of the advice panels: a screen canvas "PrivacyWnd" (hidden)
//                        with PrivacyWnd and its panel "Panel": backdrop, card, the text "Text" and
//                        the buttons "ysno", "ysknow", "ysok"
namespace capy {

// Registers the templates above (again: replaces them with the same builders).
void RegisterStartTemplates();

}  // namespace capy
