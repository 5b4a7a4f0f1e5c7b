/*
 * Drives the start screen one frame at a time: Step asks PageName which page is up, counts how
 * long it has stayed, and taps that page's button once its wait has run. PageName looks only at
 * which objects are shown, and Report calls it afresh, so it does not depend on the last Step. The
 * page name and its frame count carry over between frames, and a change of page restarts the
 * count.
 */
#include "tooling/start_bot.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "progress/data_manager.h"
#include "publishing/game_entry.h"
#include "publishing/platform_message.h"
#include "publishing/ui_component.h"
#include "tooling/autoplay_bot.h"

namespace capy {
namespace {

bool Shown(const eng::Ref<eng::GameObject>& o) {
    const eng::GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

eng::Button* ButtonIn(const eng::Ref<eng::GameObject>& page, const char* name) {
    eng::GameObject* p = page.get();
    eng::GameObject* o = p ? p->FindDeep(name) : nullptr;
    return o ? o->GetComponent<eng::Button>() : nullptr;
}

bool Press(eng::Button* b, AutoplayContext& ctx) {
    // A missing or disabled button sends no tap and returns false, so presses_ counts only taps
    // that went out.
    if (!b || !b->IsInteractable()) return false;
    ctx.Tap(AutoplayBot::ScreenCentre(*b->gameObject()));
    return true;
}

}  // namespace

std::string StartBot::PageName(const ORN::UIComponent* screen) {
    if (!screen) return "none";
    // The order decides when several pages are shown at once: the retry page wins over the
    // protocol page, and that one over the advice.
    if (Shown(screen->pag_hwlogin)) return "hwlogin";
    if (Shown(screen->pag_Protocol) && Shown(screen->pag_btn)) return "consent";
    if (Shown(screen->pag_Advise)) {
        const eng::GameObject* loading = screen->pag_Advise->Find("Loading");
        return loading && loading->activeSelf() ? "loading" : "advice";
    }
    return "none";
}

void StartBot::Step(eng::World&, AutoplayContext& ctx) {
    ORN::UIComponent* screen = ORN::GameEntry::UI().get();
    const std::string page = PageName(screen);
    if (page != page_) {
        page_ = page;
        onPage_ = 0;
    }
    // The count is 1 on a page's first frame, so with readFrames at 45 the tap comes on frame 46
    // and again on 92.
    ++onPage_;
    eng::Button* target = nullptr;
    int wait = 0;
    if (page == "consent") {
        target = agree ? screen->btn_ok.get() : screen->btn_no.get();
        wait = readFrames;
    } else if (page == "hwlogin") {
        target = ButtonIn(screen->pag_hwlogin, "BtnEnter");
        wait = retryFrames;
    }
    // A press the page did not take (it was still fading in) is made again after the same wait.
    if (target && onPage_ % (wait + 1) == 0 && Press(target, ctx)) ++presses_;
}

RunReport StartBot::Report(eng::World& world) const {
    RunReport r;
    r.result = world.quitRequested() ? RunResult::Quit : RunResult::Running;
    if (const DataManager* data = DataManager::Instance()) {
        r.tickets = data->GetTickets();
        r.level = data->GetCurrentLevel();
    }
    r.extra["page"] = PageName(ORN::GameEntry::UI().get());
    r.extra["consent"] = ORN::UIComponent::HasConsent();
    r.extra["channel"] = ORN::PlatformMessage::mChannel();
    return r;
}

}  // namespace capy
