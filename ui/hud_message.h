#pragma once
// HUDMessage: what one confirmation dialog shows and does; Scale: how big its window is drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace capy {

// Window size; the window is drawn at a uniform local scale of value x 0.5.
enum class Scale : int32_t { Small = 1, Middle = 2, Big = 3 };

struct HUDMessage {
    int ID = 101;                // carried along for the caller
    std::string Title = "提示";  // also the key a window is remembered under
    std::string Content = "提示内容";
    bool BtnShow = false;         // false: no buttons, and the window closes itself after 1.5 s
    bool CloseBtnEnable = false;  // whether the close button can be pressed
    bool CloseEnable = true;      // false: every close request is ignored
    std::string ConfirmText = "确认";
    std::string CancelText = "取消";
    std::function<void()> ShowAction;     // run when the window is shown
    std::function<void()> ConfirmAction;  // run when confirm is pressed
    std::function<void()> CancelAction;   // run when cancel is pressed
    std::function<void()> HideAction;     // run when the fade-out has nearly finished
    capy::Scale Scale = capy::Scale::Middle;

    HUDMessage() = default;
    HUDMessage(std::string title, std::string content)
        : Title(std::move(title)), Content(std::move(content)) {}
};

}  // namespace capy
