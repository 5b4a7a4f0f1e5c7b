#include "ui/hud_mgr.h"

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"

namespace capy {

HUDMgr::Globals& HUDMgr::G() {
    return eng::World::Current().context().Get<Globals>();
}

HUDWnd* HUDMgr::ShowHUD(const HUDMessage& m) {
    // Looked up on every call rather than kept: a pointer into the registry would dangle if the
    // template were registered again, and the lookup is one map search.
    const eng::TemplateBuilder* wndTemplate = eng::Resources::LoadTemplate("UI/Wnd/HUDWnd");
    if (!wndTemplate) {
        eng::Log::Error("没有获取到 HUD 预制体");
        return nullptr;
    }
    if (!hudParent()) {
        const eng::TemplateBuilder* parentTemplate = eng::Resources::LoadTemplate("UI/Wnd/HUDParent");
        eng::GameObject* parent = parentTemplate ? eng::Instantiate(*parentTemplate) : nullptr;
        if (!parent) {
            eng::Log::Error("没有获取到 HUD Parent");
            return nullptr;
        }
        eng::World::Current().DontDestroyOnLoad(parent);
        hudParent() = parent;
        // Windows of a parent that is gone went with it.
        promptQueue().clear();
        PromptWndDict().clear();
    }

    // Windows destroyed from outside (a world torn down) read absent; they must not block the head.
    while (!promptQueue().empty() && !promptQueue().front()) promptQueue().pop_front();

    HUDWnd* wnd = nullptr;
    if (!promptQueue().empty() && !promptQueue().front()->gameObject()->activeSelf()) {
        wnd = promptQueue().front().get();
        promptQueue().pop_front();
    } else if (auto it = PromptWndDict().find(m.Title); it != PromptWndDict().end() && it->second) {
        wnd = it->second.get();
    } else {
        eng::GameObject* obj = eng::Instantiate(*wndTemplate, hudParent().get());
        wnd = obj ? obj->GetComponent<HUDWnd>() : nullptr;
        if (!wnd) {
            eng::Log::Error("没有获取到 HUD 预制体");
            return nullptr;
        }
        wnd->ShowWnd(m);
        PromptWndDict()[m.Title] = wnd;
        promptQueue().push_back(wnd);
        return wnd;
    }
    wnd->ShowWnd(m);
    return wnd;
}

void HUDMgr::Reset() {
    eng::World::Current().context().Reset<Globals>();
}

}  // namespace capy
