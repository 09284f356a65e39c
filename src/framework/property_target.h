#pragma once

#include "framework/property_text.h"

#include <string_view>

namespace framework {

// Something that takes design properties from a packed property text: a window or a control.
class PropertyTarget {
  public:
    virtual ~PropertyTarget() = default;

    // How this class stores the property of that name in a packed text.
    virtual PropertyKind KindOf(std::string_view name) const { return StandardPropertyKind(name); }
    // Applies one entry; entries without a visible effect here are kept or ignored.
    virtual void ApplyProperty(const Property& property) = 0;
};

// Decodes the packed property text with the target's kinds and applies every entry in order.
void _SetProperties(PropertyTarget& target, std::string_view packedText);

} // namespace framework
