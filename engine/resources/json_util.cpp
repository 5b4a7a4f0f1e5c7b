#include "engine/resources/json_util.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/log.h"

namespace eng::json {
namespace {

std::string Prefix(std::string_view context) {
    return context.empty() ? std::string("JSON: ") : std::string(context) + " ";
}

}  // namespace

std::optional<Json> Parse(std::string_view text, std::string_view context) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Error(Prefix(context) + "malformed JSON text (" + std::to_string(text.size()) + " bytes)");
        return std::nullopt;
    }
    return j;
}

std::optional<Json> ParseObject(std::string_view text, std::string_view context) {
    auto j = Parse(text, context);
    if (!j) return std::nullopt;
    if (!j->is_object()) {
        Log::Error(Prefix(context) + "expected a JSON object, got " + std::string(j->type_name()));
        return std::nullopt;
    }
    return j;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

double FloatForJson(float f) {
    if (!std::isfinite(f)) return 0.0;  // JSON has no NaN or infinity
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void detail::LogWrongType(std::string_view context, std::string_view name, std::string_view expected,
                          const Json& got) {
    Log::Warning(Prefix(context) + "member \"" + std::string(name) + "\": expected " + std::string(expected) + ", got " +
                 std::string(got.type_name()) + "; keeping the default");
}

namespace {
template <class I>
bool ReadInteger(const Json& j, I& out) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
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
    if (!j.is_string()) return false;
    auto d = DateTime::Parse(j.get_ref<const std::string&>());
    if (!d) return false;
    out = *d;
    return true;
}

}  // namespace eng::json
