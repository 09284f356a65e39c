#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace framework {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Color&) const = default;
};

// A colour from its red, green and blue parts, each 0 to 255.
Color RGB(int red, int green, int blue);

// How the packed property text stores a value: Integer as 4 bytes big-endian two's complement,
// Color as 3 bytes (red, green, blue), String as a 4-byte big-endian byte count and the UTF-8
// bytes, Boolean as one byte 0 or 1.
enum class PropertyKind { Integer, Color, String, Boolean };

using PropertyValue = std::variant<std::int32_t, Color, std::string, bool>;

struct Property {
    std::string name;
    PropertyValue value;

    bool operator==(const Property&) const = default;
};

using PropertyList = std::vector<Property>;
using PropertyKindOf = std::function<PropertyKind(std::string_view name)>;

PropertyKind KindOf(const PropertyValue& value);

// The kind of a design property by its name, shared by every window and control class; a class
// whose property of the same name is stored otherwise says so itself.
PropertyKind StandardPropertyKind(std::string_view name);

// Each entry is its name, one blank, then the value in its kind's form; entries follow one
// another with nothing between them. Raises RuntimeException when a value's kind differs from
// the kind its name calls for.
std::string EncodeProperties(const PropertyList& properties,
                             const PropertyKindOf& kindOf = StandardPropertyKind);

// The entries of a packed property text, in order. Raises RuntimeException on a malformed text.
PropertyList DecodeProperties(std::string_view text,
                              const PropertyKindOf& kindOf = StandardPropertyKind);

} // namespace framework
