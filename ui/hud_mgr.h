#pragma once
// HUDMgr: opens confirmation dialogs. Windows come from the template "UI/Wnd/HUDWnd" and live under
// one parent made from "UI/Wnd/HUDParent" that survives scene changes. A window is reused: first an
// inactive window at the head of the creation queue, else the one first made for the same title.
//
//   capy::HUDMessage m("提示", "体力不足");
//   m.BtnShow = true; m.ConfirmText = "获取体力"; m.ConfirmAction = [] { ... };
//   capy::HUDMgr::ShowHUD(m);
#include <deque>
#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "ui/hud_message.h"
#include "ui/hud_wnd.h"

namespace capy {

class HUDMgr {
  public:
    static eng::Ref<eng::GameObject>& hudParent() { return G().hudParent; }  // parent of every window
    static std::deque<eng::Ref<HUDWnd>>& promptQueue() {
        return G().promptQueue;
    }  // windows in creation order
    static std::map<std::string, eng::Ref<HUDWnd>>& PromptWndDict() {
        return G().PromptWndDict;
    }  // title -> first window

    // Shows `m` in a reused or new window and answers it; nullptr (logged) when a template is missing.
    static HUDWnd* ShowHUD(const HUDMessage& m);
    // Forgets the parent and every window (a fresh world starts with none).
    static void Reset();

  private:
    // The shared values, one block in the world's context (a fresh world starts from these).
    struct Globals {
        eng::Ref<eng::GameObject> hudParent;
        std::deque<eng::Ref<HUDWnd>> promptQueue;
        std::map<std::string, eng::Ref<HUDWnd>> PromptWndDict;
    };
    static Globals& G();
};

}  // namespace capy
