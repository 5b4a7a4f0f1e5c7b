/*
 * Turns a JSON script into a StoreScript and plays the store's side of the conversation with it. A
 * message enters through SendVeloMessageToPlatform, which records it, puts up the advert it asks
 * for, picks an outcome and queues an answer with a due frame. OnFrameEnd counts frames and passes
 * the answers that have come due to the inbox, so time here moves by its calls alone. In a script,
 * a bad entry is warned about and skipped while the rest still counts; an unreadable file or a
 * text that is not an object gives no script at all.
 */
#include "publishing/desktop/store_simulator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/platform_bridge.h"
#include "engine/resources/json_util.h"
#include "publishing/store_protocol.h"

namespace eng {
namespace {

constexpr const char* kTag = "[StoreSimulator]";
constexpr size_t kMaxScriptBytes = 1024 * 1024;

// Whole decimal message numbers only ("305", "-2"), as the script's member names.
std::optional<int> MessageNumber(std::string_view key) {
    int v = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), v);
    // The end check refuses trailing characters, so "305" gives 305 but "305x" gives nothing. A
    // number too large for int sets ec and is refused as well.
    if (key.empty() || ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
    return v;
}

std::optional<StoreOutcome> ReadOutcome(const json::Json& j) {
    int code = 0;
    if (json::ReadValue(j, code)) return StoreOutcome::Code(code);
    if (j.is_string() && j.get_ref<const std::string&>() == "never") return StoreOutcome::Never();
    return std::nullopt;
}

void WarnScript(const std::string& what) {
    Log::Warning(std::string(kTag) + " script: " + what);
}

// The event of `msgId` on the store of `channel`, or null when the message is not that store's.
const ORN::StoreProtocol::Event* EventOf(int channel, int msgId) {
    // Both look-ups must yield the same table entry, which is why the pointers are compared. On
    // channel 3, message 305 becomes event 5 (305 - 300), while 205 belongs to another store and
    // gives null.
    const ORN::StoreProtocol::Store* store = ORN::StoreProtocol::ForChannel(channel);
    if (!store || ORN::StoreProtocol::ForMessage(msgId) != store) return nullptr;
    return ORN::StoreProtocol::Find(*store, msgId - store->base);
}

}  // namespace

// ---------------------------------------------------------------- StoreScript

std::optional<StoreScript> StoreScript::Parse(std::string_view text) {
    auto j = json::ParseObject(text, kTag);
    if (!j) return std::nullopt;
    StoreScript s;
    std::string servertype;
    // Goes through a local text so that the optional stays empty when the member is absent;
    // getInfo then chooses the default by channel.
    if (json::Read(*j, "mServertype", servertype, kTag)) s.servertype = servertype;
    json::Read(*j, "mCompany", s.company, kTag);
    json::Read(*j, "mQQ", s.qq, kTag);
    for (auto [name, field] :
         {std::pair{"delayFrames", &s.delayFrames}, {"videoDelayFrames", &s.videoDelayFrames}}) {
        // Starts from the default, which is overwritten only by a value in range: 36001 is warned
        // about and leaves delayFrames at 30.
        int v = *field;
        if (!json::Read(*j, name, v, kTag)) continue;
        if (v < 0 || v > kMaxDelayFrames)
            WarnScript(std::string(name) + " " + std::to_string(v) + " is outside 0.." +
                       std::to_string(kMaxDelayFrames));
        else
            *field = v;
    }
    const auto answers = j->find("answers");
    if (answers != j->end() && !answers->is_object()) WarnScript("\"answers\" is not an object; ignored");
    if (answers != j->end() && answers->is_object()) {
        for (const auto& [key, value] : answers->items()) {
            auto id = MessageNumber(key);
            if (!id) {
                WarnScript("answer key \"" + key + "\" is not a message number; ignored");
                continue;
            }
            std::vector<StoreOutcome> outcomes;
            // One unreadable element spoils the whole list: [1, "x", 0] is ignored rather than
            // shortened to [1, 0], which would move the later outcomes to other turns.
            bool ok = true;
            if (value.is_array()) {
                for (const auto& e : value) {
                    auto o = ReadOutcome(e);
                    ok = ok && o.has_value();
                    if (o) outcomes.push_back(*o);
                }
            } else if (auto o = ReadOutcome(value)) {
                outcomes.push_back(*o);
            } else {
                ok = false;
            }
            // An empty list must not get through, because NextOutcome indexes with size() - 1,
            // which would wrap round to a huge number.
            if (!ok || outcomes.empty()) {
                WarnScript("answer for " + key +
                           " must be a result code, \"never\" or a list of them; ignored");
                continue;
            }
            // Keys such as "305" and "0305" parse to the same number; the one visited later
            // replaces the other.
            s.answers[*id] = std::move(outcomes);
        }
    }
    const auto units = j->find("units");
    if (units != j->end() && !units->is_object()) WarnScript("\"units\" is not an object; ignored");
    if (units != j->end() && units->is_object()) {
        for (const auto& [key, value] : units->items()) {
            auto id = MessageNumber(key);
            // The order of the tests matters: get_ref may be used only once is_string has held.
            // The limit counts bytes, so a text outside ASCII reaches it with fewer characters.
            if (!id || !value.is_string() || value.get_ref<const std::string&>().empty() ||
                value.get_ref<const std::string&>().size() > kMaxUnitIdBytes) {
                WarnScript("unit for \"" + key + "\" must be a message number with a text of 1.." +
                           std::to_string(kMaxUnitIdBytes) + " bytes; ignored");
                continue;
            }
            s.units[*id] = value.get<std::string>();
        }
    }
    const auto delays = j->find("delays");
    if (delays != j->end() && !delays->is_object()) WarnScript("\"delays\" is not an object; ignored");
    if (delays != j->end() && delays->is_object()) {
        for (const auto& [key, value] : delays->items()) {
            auto id = MessageNumber(key);
            int frames = 0;
            // ReadValue has to come before the range tests, since it fills `frames`.
            if (!id || !json::ReadValue(value, frames) || frames < 0 || frames > kMaxDelayFrames) {
                WarnScript("delay for \"" + key + "\" must be a message number with 0.." +
                           std::to_string(kMaxDelayFrames) + " frames; ignored");
                continue;
            }
            s.delays[*id] = frames;
        }
    }
    return s;
}

std::optional<StoreScript> StoreScript::Load(const std::filesystem::path& path) {
    // With an error code, file_size reports a missing file here instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        Log::Error(std::string(kTag) + " cannot read the script " + path.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Checked before the file is opened, so an oversized script is never read into memory. A file
    // of exactly the limit is accepted.
    if (size > kMaxScriptBytes) {
        Log::Error(std::string(kTag) + " the script " + path.string() + " is over " +
                   std::to_string(kMaxScriptBytes) + " bytes");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Tests the file stream, which has failed if the file could not be opened. An empty file sets
    // the fail bit of `text` only, so it goes on to Parse as an empty text.
    if (!in) {
        Log::Error(std::string(kTag) + " cannot read the script " + path.string());
        return std::nullopt;
    }
    return Parse(text.str());
}

// ---------------------------------------------------------------- StoreSimulator

StoreSimulator::StoreSimulator(int channel, StoreScript script, std::shared_ptr<PlatformInbox> inbox)
    : channel_(channel == 0 || ORN::StoreProtocol::ForChannel(channel) ? channel : 0),
      script_(std::move(script)),
      inbox_(std::move(inbox)) {
    // channel_ already holds the replacement, so a difference from the argument means the channel
    // was refused.
    if (channel != channel_)
        Log::Warning(std::string(kTag) + " channel " + std::to_string(channel) + " is not 0.." +
                     std::to_string(std::size(ORN::StoreProtocol::kStores)) + "; using 0");
}

std::string StoreSimulator::getInfo() {
    json::Json info = json::Json::object();
    info["mChannel"] = channel_;
    // An empty servertype in the script counts as given and is reported empty; only an absent one
    // takes the default.
    info["mServertype"] = script_.servertype.value_or(channel_ == 0 ? "dev_server" : "public_server");
    info["mCompany"] = script_.company;
    info["mQQ"] = script_.qq;
    return json::Dump(info);
}

// On channel 0 there is no store, so EventOf gives null and a message goes unanswered unless the
// script names it.
StoreOutcome StoreSimulator::DefaultOutcome(int msgId) const {
    // A store's SDK answers the events the game keeps an answer slot for.
    const ORN::StoreProtocol::Event* e = EventOf(channel_, msgId);
    return e && e->answers != ORN::StoreProtocol::Slot::None ? StoreOutcome::Code(1) : StoreOutcome::Never();
}

// The turn advances when a message is sent, not when its answer arrives. With [1, 0, "never"] the
// turns 0, 1 and 2 give 1, 0 and no answer; turn 3 is held at index 2, so silence repeats from
// there on.
StoreOutcome StoreSimulator::NextOutcome(int msgId) {
    auto it = script_.answers.find(msgId);
    if (it == script_.answers.end()) return DefaultOutcome(msgId);
    size_t& turn = turns_[msgId];
    const StoreOutcome o = it->second[std::min(turn, it->second.size() - 1)];
    ++turn;
    return o;
}

// A delay scripted for the number itself wins, for videos too. Otherwise the remainder decides
// without regard to the channel: 205 and 305 both leave 5 and take videoDelayFrames.
int StoreSimulator::DelayFor(int msgId) const {
    if (auto it = script_.delays.find(msgId); it != script_.delays.end()) return it->second;
    return msgId % ORN::StoreProtocol::kBaseStride == ORN::StoreProtocol::kVideo ? script_.videoDelayFrames
                                                                                 : script_.delayFrames;
}

std::optional<StoreSimulator::ShownAd::Format> StoreSimulator::FormatOf(int msgId) const {
    using F = ShownAd::Format;
    const ORN::StoreProtocol::Event* e = EventOf(channel_, msgId);
    // A message of another store has no event and is treated as one that shows nothing.
    switch (e ? e->shows : ORN::StoreProtocol::Shows::Nothing) {
        case ORN::StoreProtocol::Shows::Banner:
            return F::Banner;
        case ORN::StoreProtocol::Shows::Interstitial:
            return F::Interstitial;
        case ORN::StoreProtocol::Shows::Native:
            return F::Native;
        case ORN::StoreProtocol::Shows::Nothing:
            break;
    }
    return std::nullopt;
}

const char* StoreSimulator::FormatName(ShownAd::Format f) {
    switch (f) {
        case ShownAd::Format::Banner:
            return "Banner";
        case ShownAd::Format::Interstitial:
            return "Interstitial";
        case ShownAd::Format::Native:
            return "Native";
    }
    return "Banner";
}

// Only takes the card down: no message goes to the game, and answers already queued still arrive.
void StoreSimulator::CloseCard() {
    if (!card_) return;
    Log::Info(std::string(kTag) + " closed the " + FormatName(card_->format) + " card of unit " +
              card_->unitId);
    card_.reset();
}

void StoreSimulator::SendVeloMessageToPlatform(int msgId, const std::optional<std::string>& param) {
    received_.push_back({msgId, param});
    if (const auto format = FormatOf(msgId)) {
        ShownAd ad;
        ad.format = *format;
        ad.msgId = msgId;
        // Incremented before use, so the first advert has serial 1 and differs from the 0 a new
        // view starts with. Banners and cards draw on the same counter.
        ad.serial = ++shown_;
        if (auto it = script_.units.find(msgId); it != script_.units.end()) {
            ad.unitId = it->second;
        } else {
            std::string kind = FormatName(*format);
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values.
            for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Can be dereferenced unchecked: FormatOf found an event, which it can only do when
            // the channel has a store.
            std::string store(ORN::StoreProtocol::ForChannel(channel_)->name);
            for (char& c : store) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ad.unitId = store + "-" + kind + "-" + std::to_string(msgId);
        }
        Log::Info(std::string(kTag) + " shows the " + FormatName(*format) + " of unit " + ad.unitId);
        (*format == ShownAd::Format::Banner ? banner_ : card_) = std::move(ad);
    }
    // Chosen after the advert is up, so a message scripted as "never" still shows its advert.
    const StoreOutcome o = NextOutcome(msgId);
    const std::string what = std::string(kTag) + " message " + std::to_string(msgId) + " (" +
                             (param ? "\"" + *param + "\"" : std::string("null")) + ")";
    if (!o.answers) {
        Log::Info(what + ": no answer");
        return;
    }
    // A delay of 0 is raised to 1. Both would go out at the next frame end, but a due frame equal
    // to frame_ would sort ahead of earlier messages due at that same end.
    const int delay = std::max(1, DelayFor(msgId));
    Log::Info(what + ": answers " + std::to_string(o.code) + " in " + std::to_string(delay) + " frames");
    const Pending p{frame_ + static_cast<uint64_t>(delay), msgId, o.code};
    // Keep delivery order: by due frame, then by arrival.
    auto at = std::upper_bound(pending_.begin(), pending_.end(), p.dueFrame,
                               [](uint64_t due, const Pending& q) { return due < q.dueFrame; });
    // upper_bound places the new answer behind those with an equal due frame: with 40, 40 and 100
    // waiting, another 40 goes in at index 2.
    pending_.insert(at, p);
}

void StoreSimulator::OnFrameEnd() {
    // Counted before the comparison, so a message sent while frame_ is 10 with a delay of 1 is due
    // at 11 and leaves at the very next frame end.
    ++frame_;
    size_t n = 0;
    while (n < pending_.size() && pending_[n].dueFrame <= frame_) ++n;
    // The queue is sorted by due frame, so the due answers are exactly the first n.
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        json::Json answer = json::Json::object();
        answer["iMsgId"] = pending_[i].msgId;
        answer["iPararm1"] = pending_[i].code;
        if (inbox_) inbox_->Deliver(kReceiverObject, kReceiverMethod, json::Dump(answer));
    }
    // Without an inbox the due answers are removed all the same, and so are lost rather than kept
    // for later.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace eng
