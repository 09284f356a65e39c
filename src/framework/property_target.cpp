/*
 * Loads a packed property text into a window or control, entry by entry.
 */
#include "framework/property_target.h"

namespace framework {

void _SetProperties(PropertyTarget& target, std::string_view packedText) {
    // Decoding finishes first, so a malformed text throws before any entry is applied.
    const PropertyList properties = DecodeProperties(
        packedText, [&target](std::string_view name) { return target.KindOf(name); });
    for (const Property& property : properties)
        target.ApplyProperty(property);
}

} // namespace framework
