#pragma once
// PropertyActiveAttribute: marks a field of a configuration asset that the configuration editor
// shows only while another field compares with a given value (the location type only while location
// blocking is on, appID only for one platform, ...). A plain record the configuration carries.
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

}  // namespace capy
