/*
 * Turns a recording into a short text and back. Encoding first checks the limits, then packs
 * header and events into a byte vector, appends a checksum and spells the bytes as letters behind
 * the prefix. Decoding undoes these steps in reverse and gives up at the first thing that does not
 * fit, with a reason. Both directions must agree on field order, ranges and escape values, and on
 * the performer list, since performers normally travel as positions in it.
 */
#include "music/performance_code.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace capy {

namespace {

constexpr std::string_view kPrefix = "CAPY-";
constexpr uint8_t kVersion = 1;
constexpr uint8_t kVersionMuteAll = 2;  // also holds the stage-wide mute all events
// The head byte leaves five bits for the performer: 0..30 are list positions, and 31 announces an
// id as text.
constexpr uint8_t kPerformerByName = 31;
// The object byte is 0 for an empty id, 1..254 for "0".."253" and 255 for text. That is why plain
// numbers stop at 253: one more would collide with 255.
constexpr uint8_t kObjectByName = 255;
constexpr int kMaxPlainObject = 253;  // ids "0".."253" travel as one byte
// A letter's position is its 6-bit value. Unbase64 spells out the same order as ranges, so the two
// must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Works from the high bit down. Assigning back to a 16-bit variable drops the bit shifted out at
// the top; no bytes at all give 0xFFFF.
uint16_t Crc16(const std::vector<uint8_t>& bytes) {
    uint16_t crc = 0xFFFF;
    for (uint8_t b : bytes) {
        crc ^= static_cast<uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : (crc << 1);
    }
    return crc;
}

// Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// `s` is at most kMaxCodeIdLength bytes (the encoder refuses longer ones).
void PutText(std::vector<uint8_t>& out, const std::string& s) {
    out.push_back(static_cast<uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Negative times and NaN fail the comparison and become 0. Very large values must be ruled out
// before the call, as the rounded result has to fit a 64-bit integer.
uint64_t Millis(double seconds) {
    return seconds > 0.0 ? static_cast<uint64_t>(std::llround(seconds * 1000.0)) : 0;
}

// "0".."253" without leading zeros; -1 for anything else.
int PlainNumber(const std::string& id) {
    // A leading zero is refused because "07" would come back as "7"; such ids travel as text
    // instead. Three digits at most also keep the sum small.
    if (id.empty() || id.size() > 3 || (id.size() > 1 && id[0] == '0')) return -1;
    int v = 0;
    for (char c : id) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v <= kMaxPlainObject ? v : -1;
}

std::string Base64(const std::vector<uint8_t>& in) {
    std::string out;
    // The exact length without padding, rounded up: 4 bytes need (16 + 2) / 3 = 6 letters.
    out.reserve((in.size() * 4 + 2) / 3);
    for (size_t i = 0; i < in.size(); i += 3) {
        // Bytes past the end count as zero here, and the letters that would hold nothing else are
        // left out below: one last byte gives two letters, two give three.
        const uint32_t n = (static_cast<uint32_t>(in[i]) << 16) |
                           (i + 1 < in.size() ? static_cast<uint32_t>(in[i + 1]) << 8 : 0) |
                           (i + 2 < in.size() ? in[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (i + 1 < in.size()) out += kAlphabet[(n >> 6) & 63];
        if (i + 2 < in.size()) out += kAlphabet[n & 63];
    }
    return out;
}

// False on a letter outside the alphabet; the caller rules out lengths of 1 mod 4 first.
bool Unbase64(std::string_view in, std::vector<uint8_t>& out) {
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '-')
            v = 62;
        else if (c == '_')
            v = 63;
        if (v < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        // A byte is taken as soon as eight bits are there, and the mask keeps just the unread
        // rest, so the accumulator stays small however long the text is. Four letters leave 4, 2
        // and then 0 bits over. Bits left after the last letter are dropped; the encoder fills
        // them with zeros.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return true;
}

// A cursor over the decoded bytes that never reads past their end. It keeps a reference, so the
// vector must outlive it and stay unchanged. A failed read may already have moved the cursor, so
// callers stop at the first false.
class Reader {
  public:
    explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
    bool Byte(uint8_t& v) {
        if (at_ >= b_.size()) return false;
        v = b_[at_++];
        return true;
    }
    bool Varint(uint64_t& v, uint64_t max) {
        v = 0;
        // Undoes PutVarint: 0xAC 0x02 gives 44 + (2 << 7) = 300. The loop allows ten bytes; a
        // number still unfinished then, or above `max`, is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v <= max;
        }
        return false;
    }
    bool Text(std::string& s) {
        uint8_t n = 0;
        // The length is tested against both the id limit and the bytes left before anything is
        // copied.
        if (!Byte(n) || n > kMaxCodeIdLength || at_ + n > b_.size()) return false;
        s.assign(b_.begin() + static_cast<std::ptrdiff_t>(at_),
                 b_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return true;
    }
    bool done() const { return at_ == b_.size(); }

  private:
    const std::vector<uint8_t>& b_;
    size_t at_ = 0;
};

// Leaves `recording` without a value, which is how a caller tells a refusal from a code that was
// read.
DecodedPerformance Refuse(std::string why) {
    DecodedPerformance d;
    d.error = std::move(why);
    return d;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

}  // namespace

namespace {

// Why `recording` cannot travel as a code, or empty.
std::string CodeLimitBroken(const PerformanceRecording& r) {
    const uint64_t maxMillis = static_cast<uint64_t>(kMaxCodeSeconds * 1000.0f);
    std::string limit = std::to_string(static_cast<int>(kMaxCodeSeconds));
    limit += " s";
    if (r.setIndex < 0 || r.setIndex > 255)
        return "its set index " + std::to_string(r.setIndex) + " is not 0..255";
    // Written as a negated comparison so that NaN is refused too. The test runs before Millis,
    // which keeps infinite or huge values out of the rounding.
    if (!(r.totalRecordTime <= kMaxCodeSeconds) || Millis(r.totalRecordTime) > maxMillis)
        return "it lasts longer than " + limit;
    if (r.events.size() > kMaxCodeEvents)
        return "it holds " + std::to_string(r.events.size()) + " events, more than " +
               std::to_string(kMaxCodeEvents);
    // Any negative phase passes and means none; NaN fails both comparisons and is refused.
    if (!(r.beatPhase < 0.0 || r.beatPhase <= kMaxCodeSeconds)) return "its beat phase is out of range";
    for (size_t i = 0; i < r.events.size(); ++i) {
        const AudioRecordManager::AudioEvent& e = r.events[i];
        std::string which = "event ";
        which += std::to_string(i + 1);
        if (!(e.playTime <= kMaxCodeSeconds) || Millis(e.playTime) > maxMillis)
            return which + " comes later than " + limit;
        if (e.characterId.size() > kMaxCodeIdLength || e.musicBoxId.size() > kMaxCodeIdLength)
            return which + " names an id longer than " + std::to_string(kMaxCodeIdLength) + " bytes";
        if (e.clipIndex > kMaxCodeClipIndex) return which + " has clip index " + std::to_string(e.clipIndex);
        // The head byte has three bits for the type, so an unchecked 9 would be masked to 1 and
        // read back as a different event.
        if (static_cast<int>(e.eventType) < 0 ||
            static_cast<int>(e.eventType) > static_cast<int>(PerformanceRecorder::EventType::MuteAll))
            return which + " has an unknown type";
    }
    return {};
}

}  // namespace

std::string EncodePerformanceCode(const PerformanceRecording& recording,
                                  const std::vector<std::string>& performers, std::string* error) {
    // This must come first: the casts to single bytes below rely on the ranges it has checked.
    if (std::string why = CodeLimitBroken(recording); !why.empty()) {
        if (error) *error = "the recording cannot be shared: " + why;
        return {};
    }
    if (error) error->clear();
    const bool muteAll = std::any_of(recording.events.begin(), recording.events.end(),
                                     [](const AudioRecordManager::AudioEvent& e) {
                                         return e.eventType == PerformanceRecorder::EventType::MuteAll;
                                     });
    std::vector<uint8_t> b;
    b.push_back(muteAll ? kVersionMuteAll : kVersion);
    b.push_back(static_cast<uint8_t>(recording.setIndex));
    PutVarint(b, Millis(recording.totalRecordTime));
    // The added 1 frees 0 to mean no phase: 0.5 s is stored as 500001, and a phase of exactly 0 as
    // 1.
    PutVarint(b, recording.beatPhase >= 0.0
                     ? static_cast<uint64_t>(std::llround(recording.beatPhase * 1e6)) + 1
                     : 0);
    const size_t count = recording.events.size();
    PutVarint(b, count);
    uint64_t previous = 0;
    for (size_t i = 0; i < count; ++i) {
        const AudioRecordManager::AudioEvent& e = recording.events[i];
        // Times never go back (the replay sorts them anyway); a clamp keeps deltas unsigned.
        const uint64_t t = std::max(previous, Millis(e.playTime));
        // Times of 1000, 1500 and 1400 ms go out as 1000, 500 and 0, so the third event is read
        // back at 1500.
        PutVarint(b, t - previous);
        previous = t;
        uint8_t performer = kPerformerByName;
        // The first match wins if an id is listed twice. Performers from position 31 on are not
        // searched and travel by name, since 31 itself is the escape.
        for (size_t p = 0; p < performers.size() && p < kPerformerByName; ++p)
            if (performers[p] == e.characterId) {
                performer = static_cast<uint8_t>(p);
                break;
            }
        // Type 3 of performer 2 gives 3 | 16 = 19, which the decoder splits into 19 & 7 = 3 and 19
        // >> 3 = 2.
        b.push_back(static_cast<uint8_t>((static_cast<uint8_t>(e.eventType) & 7) | (performer << 3)));
        if (performer == kPerformerByName) PutText(b, e.characterId);
        const int number = PlainNumber(e.musicBoxId);
        if (e.musicBoxId.empty())
            b.push_back(0);
        else if (number >= 0)
            b.push_back(static_cast<uint8_t>(number + 1));
        else {
            b.push_back(kObjectByName);
            PutText(b, e.musicBoxId);
        }
        // Negative clip indexes are stored as 0 and come back as -1; the highest allowed, 253,
        // becomes 254.
        b.push_back(static_cast<uint8_t>(std::clamp(e.clipIndex + 1, 0, 254)));
    }
    // Covers the version byte and everything after it, but not the prefix. It is stored high byte
    // first, as the decoder expects.
    const uint16_t crc = Crc16(b);
    b.push_back(static_cast<uint8_t>(crc >> 8));
    b.push_back(static_cast<uint8_t>(crc & 0xFF));
    return std::string(kPrefix) + Base64(b);
}

DecodedPerformance DecodePerformanceCode(std::string_view code, const std::vector<std::string>& performers) {
    code = Trim(code);
    if (code.size() > kMaxCodeLength) return Refuse("the code is too long");
    if (!code.starts_with(kPrefix)) return Refuse("the code does not start with " + std::string(kPrefix));
    std::vector<uint8_t> b;
    const std::string_view letters = code.substr(kPrefix.size());
    // Three bytes make four letters, a last one or two bytes two or three: one letter alone is none.
    if (letters.size() % 4 == 1) return Refuse("the code is cut short or has a letter too many");
    if (!Unbase64(letters, b)) return Refuse("the code has letters a code never holds");
    // One version byte and two checksum bytes are the least that can be taken apart; the lines
    // below index from the end.
    if (b.size() < 3) return Refuse("the code is too short");
    const uint16_t stored = static_cast<uint16_t>((b[b.size() - 2] << 8) | b.back());
    b.resize(b.size() - 2);
    // A match shows that the bytes agree with their checksum, not that the values make sense, so
    // each field is still range-checked below.
    if (Crc16(b) != stored) return Refuse("the code is damaged (its check does not match)");

    Reader r(b);
    PerformanceRecording rec;
    uint8_t version = 0, set = 0;
    uint64_t total = 0, phase = 0, count = 0;
    const uint64_t maxMillis = static_cast<uint64_t>(kMaxCodeSeconds * 1000.0f);
    if (!r.Byte(version)) return Refuse("the code is too short");
    if (version != kVersion && version != kVersionMuteAll)
        return Refuse("the code is of version " + std::to_string(version) + ", not 1 or 2");
    // The reads must run in the encoder's order, and the first failure skips the rest. The phase
    // limit is 60 s in microseconds plus the added 1, which is 60000001.
    if (!r.Byte(set) || !r.Varint(total, maxMillis) || !r.Varint(phase, maxMillis * 1000 + 1) ||
        !r.Varint(count, kMaxCodeEvents))
        return Refuse("the code's header is cut short or out of range");
    rec.setIndex = set;
    rec.totalRecordTime = static_cast<float>(total) / 1000.0f;
    rec.beatPhase = phase == 0 ? -1.0 : static_cast<double>(phase - 1) / 1e6;
    uint64_t t = 0;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t delta = 0;
        uint8_t head = 0, object = 0, clip = 0;
        // Both the step and the running sum are held to 60000 ms, so the sum cannot overflow
        // before it is refused.
        if (!r.Varint(delta, maxMillis) || (t += delta) > maxMillis || !r.Byte(head))
            return Refuse("event " + std::to_string(i + 1) + " is cut short or out of range");
        AudioRecordManager::AudioEvent e;
        e.playTime = static_cast<float>(t) / 1000.0f;
        const uint8_t type = head & 7;
        // A version 1 code may go no further than MuteOthers; a mute all in it is refused as
        // unknown.
        const auto newest = version == kVersion ? PerformanceRecorder::EventType::MuteOthers
                                                : PerformanceRecorder::EventType::MuteAll;
        if (type > static_cast<uint8_t>(newest))
            return Refuse("event " + std::to_string(i + 1) + " has an unknown type");
        e.eventType = static_cast<PerformanceRecorder::EventType>(type);
        const uint8_t performer = head >> 3;
        if (performer == kPerformerByName) {
            if (!r.Text(e.characterId)) return Refuse("event " + std::to_string(i + 1) + " is cut short");
        } else if (performer < performers.size()) {
            e.characterId = performers[performer];
        } else {
            return Refuse("event " + std::to_string(i + 1) + " names performer " +
                          std::to_string(performer + 1) + " of a stage with " +
                          std::to_string(performers.size()));
        }
        if (!r.Byte(object)) return Refuse("event " + std::to_string(i + 1) + " is cut short");
        if (object == kObjectByName) {
            if (!r.Text(e.musicBoxId)) return Refuse("event " + std::to_string(i + 1) + " is cut short");
        } else if (object > 0) {
            e.musicBoxId = std::to_string(object - 1);
        }
        if (!r.Byte(clip)) return Refuse("event " + std::to_string(i + 1) + " is cut short");
        // 254 is the highest byte the encoder writes, so 255 is refused.
        if (clip > kMaxCodeClipIndex + 1)
            return Refuse("event " + std::to_string(i + 1) + " has a clip index a code never holds");
        e.clipIndex = static_cast<int>(clip) - 1;
        rec.events.push_back(std::move(e));
    }
    // The event count must use up the bytes exactly.
    if (!r.done()) return Refuse("the code has bytes after its last event");
    DecodedPerformance d;
    d.recording = std::move(rec);
    return d;
}

}  // namespace capy
