#pragma once
// PropertyActiveAttribute: marks a field of a configuration asset that the configuration editor
// shows only while another field compares with a given value (the location type only while location
// blocking is on, appID only for one platform, ...). A plain record the configuration carries; it
// is header-only so the ad configuration can carry it without linking the presentation kit.
//
//   capy::PropertyActiveAttribute("isLocationBlock", capy::CompareType::Equal, true)
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace capy {

enum class CompareType : int32_t {
    Equal = 0,
    NonEqual = 1,
    Less = 2,
    LessEqual = 3,
    More = 4,
    MoreEqual = 5
};

// A field value as the editor sees it: a switch, a number (enumerations as their number) or a text.
using PropertyValue = std::variant<bool, int, double, std::string>;

struct PropertyActiveAttribute {
    std::string field;  // name of the controlling field
    CompareType compareType = CompareType::Equal;
    PropertyValue compareValue;
    std::optional<PropertyValue> compareValue1;  // the second value, when made with one

    PropertyActiveAttribute(std::string fieldName, CompareType type, PropertyValue value)
        : field(std::move(fieldName)), compareType(type), compareValue(std::move(value)) {}
    PropertyActiveAttribute(std::string fieldName, CompareType type, PropertyValue value,
                            PropertyValue value1)
        : field(std::move(fieldName)),
          compareType(type),
          compareValue(std::move(value)),
          compareValue1(std::move(value1)) {}

    // Whether the marked field shows while the controlling field holds `current`, compared with
    // compareValue: switches and numbers by their number, texts by their characters; a text never
    // equals a number (and is not ordered against one).
    bool Shows(const PropertyValue& current) const;
};

namespace detail {

inline std::optional<double> AsNumber(const PropertyValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

// -1, 0, 1, or nullopt when the two cannot be compared.
inline std::optional<int> Order(const PropertyValue& a, const PropertyValue& b) {
    const auto na = AsNumber(a), nb = AsNumber(b);
    if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    const auto* sa = std::get_if<std::string>(&a);
    const auto* sb = std::get_if<std::string>(&b);
    if (sa && sb) {
        const int c = sa->compare(*sb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return std::nullopt;
}

}  // namespace detail

inline bool PropertyActiveAttribute::Shows(const PropertyValue& current) const {
    const std::optional<int> o = detail::Order(current, compareValue);
    switch (compareType) {
        case CompareType::Equal:
            return o == 0;
        case CompareType::NonEqual:
            return o != 0;
        case CompareType::Less:
            return o && *o < 0;
        case CompareType::LessEqual:
            return o && *o <= 0;
        case CompareType::More:
            return o && *o > 0;
        case CompareType::MoreEqual:
            return o && *o >= 0;
    }
    return false;
}

}  // namespace capy
