/*
 * Decides whether a field shows by reducing two values to an order of -1, 0 or 1, or to none, and
 * testing that against compareType.
 */
#include "ui/property_active_attribute.h"

namespace capy {

namespace {

std::optional<double> AsNumber(const PropertyValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
    if (const int* i = std::get_if<int>(&v)) return *i;
    if (const double* d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
}

// -1, 0, 1, or nullopt when the two cannot be compared.
std::optional<int> Order(const PropertyValue& a, const PropertyValue& b) {
    const auto na = AsNumber(a), nb = AsNumber(b);
    // Mixed kinds meet as doubles: true against the int 1 compares 1.0 with 1.0 and gives 0.
    if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    const auto* sa = std::get_if<std::string>(&a);
    const auto* sb = std::get_if<std::string>(&b);
    if (sa && sb) {
        const int c = sa->compare(*sb);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return std::nullopt;
}

}  // namespace

bool PropertyActiveAttribute::Shows(const PropertyValue& current) const {
    const std::optional<int> o = Order(current, compareValue);
    switch (compareType) {
        case CompareType::Equal:
            return o == 0;
        case CompareType::NonEqual:
            // An empty order differs from 0, so a text against a number passes NonEqual and fails
            // Equal.
            return o != 0;
        case CompareType::Less:
            // The order is tested before it is read, so values that cannot be compared fail all
            // four ordering cases.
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
