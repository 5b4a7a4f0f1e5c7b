#pragma once
// The system clipboard (text), on SDL's: the desktop's, and the phone's through SDL's Android side.
// Where there is none (no video subsystem: headless runs, tests without a display driver) a call
// logs a warning and does nothing.
#include <string>

namespace eng {

// Puts `text` on the clipboard; false (and a logged warning) when it could not.
bool SetClipboardText(const std::string& text);
// The clipboard's text; empty when it holds none, or (with a logged warning) where there is no
// clipboard.
std::string GetClipboardText();

}  // namespace eng
