/*
 * Turns JSON text into values under size and depth limits, converts single values to C++ types and
 * writes compact text. The Parse and ParseObject overloads all go through TryParse, which checks
 * the length, then the nesting, and calls the library last; an exception from the library becomes
 * an error string, and Parse adds the log line. The ReadValue overloads test the JSON type before
 * they assign, and the header's record templates are built on them.
 */
#include "engine/resources/json_util.h"

#include <cstdlib>

#include "engine/core/float_text.h"
#include "engine/core/log.h"
#include "engine/core/log_excerpt.h"

namespace eng::json {
namespace {

// Adds the joining space itself, so a context comes without one: "[DataManager]" gives
// "[DataManager] ".
std::string Prefix(std::string_view context) {
    return context.empty() ? std::string("JSON: ") : std::string(context) + " ";
}

// The deepest nesting of arrays and objects in `text`, counting brackets outside strings (and
// outside comments when they are allowed). Stops counting once `limit` is passed. For a text the
// library accepts this is exactly its nesting; for any other text the library refuses it anyway.
int NestingDepth(std::string_view text, bool comments, int limit) {
    int depth = 0;
    int deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // Skips the string whole, so brackets inside it do not count. A backslash takes the
            // next character with it, so an escaped quote does not end the string.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // end + 1 is the closing slash, which the loop's ++i then steps past. An unclosed
            // comment ends the scan.
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps stray closing brackets from driving the depth negative and
            // hiding later openings: "]][" still answers 1.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

ParseResult TryParse(std::string_view text, const ParseLimits& limits) {
    ParseResult r;
    // The length goes first, so the depth scan below never walks more than maxBytes.
    if (text.size() > limits.maxBytes) {
        r.error = "longer than the limit of " + std::to_string(limits.maxBytes) + " bytes";
        return r;
    }
    if (NestingDepth(text, limits.comments, limits.maxDepth) > limits.maxDepth) {
        r.error = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
        return r;
    }
    try {
        // The value is assigned only after the parse has returned, so an exception leaves it
        // empty, which is what Parse tests for.
        r.value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, limits.comments);
    } catch (const std::exception& e) {
        // The library's message quotes the last token it read, which can be the whole bad text.
        r.error = LogExcerpt(e.what());
    }
    return r;
}

std::optional<Json> Parse(std::string_view text, std::string_view context) {
    return Parse(text, context, ParseLimits{});
}

std::optional<Json> Parse(std::string_view text, std::string_view context, const ParseLimits& limits) {
    ParseResult r = TryParse(text, limits);
    if (!r.value) {
        Log::Error(Prefix(context) + "malformed JSON text (" + std::to_string(text.size()) +
                   " bytes): " + r.error);
        return std::nullopt;
    }
    // The move is needed: a member of a local is not moved implicitly, and the whole tree would be
    // copied.
    return std::move(r.value);
}

std::optional<Json> ParseObject(std::string_view text, std::string_view context) {
    return ParseObject(text, context, ParseLimits{});
}

std::optional<Json> ParseObject(std::string_view text, std::string_view context, const ParseLimits& limits) {
    auto j = Parse(text, context, limits);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        Log::Error(Prefix(context) + "expected a JSON object, got " + std::string(j->type_name()));
        return std::nullopt;
    }
    return j;
}

// The replace handler matters: the library's default one throws on invalid UTF-8.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

double FloatForJson(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no NaN or infinity
    // Goes through the short decimal text because widening the float directly would carry its
    // binary rounding into the output.
    return std::strtod(ShortestFloatText(f).c_str(), nullptr);
}

void detail::LogWrongType(std::string_view context, std::string_view name, std::string_view why) {
    Log::Warning(Prefix(context) + "member \"" + std::string(name) + "\": " + std::string(why) +
                 "; keeping the default");
}

namespace {
template <class I>
bool ReadInteger(const Json& j, I& out) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            // Unsigned values are compared as unsigned. Read through int64_t, 18446744073709551615
            // would become -1 and pass as an int; here it is above the maximum and refused.
            const auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) return false;
            out = static_cast<I>(v);
            return true;
        }
        const auto v = j.get<int64_t>();
        if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (j.is_number_float()) {  // 5.0 is an integer; 5.5 is not
        // A number written with a fraction or exponent arrives as a float, so 1e3 can still be
        // read as 1000.
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    return false;
}
}  // namespace

bool ReadValue(const Json& j, int& out) { return ReadInteger(j, out); }
bool ReadValue(const Json& j, int64_t& out) { return ReadInteger(j, out); }

bool ReadValue(const Json& j, float& out) {
    // Whole numbers count too: 5 reads as 5.0f.
    if (!j.is_number()) return false;
    out = j.get<float>();
    return true;
}

bool ReadValue(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

bool ReadValue(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}

bool ReadValue(const Json& j, std::string& out) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
}

bool ReadValue(const Json& j, DateTime& out) {
    // Fails in two ways, for a value that is no string and for a string DateTime::Parse refuses;
    // out is written only after both tests.
    if (!j.is_string()) return false;
    auto d = DateTime::Parse(j.get_ref<const std::string&>());
    if (!d) return false;
    out = *d;
    return true;
}

}  // namespace eng::json
