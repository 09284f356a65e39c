/*
 * Converts design property lists to and from a packed byte text, and decides from a property's
 * name how its value is stored. Encoding checks every value against the kind its name calls for,
 * then appends the name, a blank and the value. Decoding runs a Reader that takes a name up to its
 * blank, asks the kind function how the value is stored, and reads exactly that many bytes. Both
 * directions take the kind function as a parameter, so a class that stores a name otherwise, such
 * as a progress bar's Value, reads and writes it the same way.
 */
#include "framework/property_text.h"

#include "runtime/exception.h"

#include <array>

namespace framework {

namespace {

// Names stored as 4-byte integers; a name in none of the three lists is a Boolean.
constexpr std::array kIntegerNames = {"Index",
                                      "Left",
                                      "Top",
                                      "Width",
                                      "Height",
                                      "TabPanelIndex",
                                      "TabIndex",
                                      "TextAlign",
                                      "LimitText",
                                      "Alignment",
                                      "ListIndex",
                                      "State",
                                      "ColumnCount",
                                      "HeadingIndex",
                                      "GridLinesHorizontal",
                                      "GridLinesVertical",
                                      "DefaultRowHeight",
                                      "_ScrollWidth",
                                      "SelectionType",
                                      "Placement",
                                      "MinWidth",
                                      "MinHeight",
                                      "MaxWidth",
                                      "MaxHeight",
                                      "Frame",
                                      "MacProcID"};
constexpr std::array kColorNames = {"TextColor", "BackColor"};
constexpr std::array kStringNames = {
    "Name", "Caption",    "Text",      "HelpTag",      "TextFont",     "InitialParent", "Format",
    "Mask", "DataSource", "DataField", "InitialValue", "ColumnWidths", "Title",         "URL"};

// A linear scan with an exact, case-sensitive comparison.
template <std::size_t N>
bool contains(const std::array<const char*, N>& names, std::string_view name) {
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// Every decoding error ends here, naming the byte offset where reading stopped.
[[noreturn]] void malformed(std::size_t offset, const std::string& what) {
    throw runtime::RuntimeException("Malformed property text at byte " + std::to_string(offset) +
                                    ": " + what + ".");
}

// Most significant byte first: 258 becomes 00 00 01 02.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

void appendValue(std::string& out, const PropertyValue& value) {
    if (const auto* integer = std::get_if<std::int32_t>(&value)) {
        // The cast keeps the two's complement bits, so -1 is written as FF FF FF FF.
        appendBigEndian(out, static_cast<std::uint32_t>(*integer));
    } else if (const auto* color = std::get_if<Color>(&value)) {
        out += static_cast<char>(color->red);
        out += static_cast<char>(color->green);
        out += static_cast<char>(color->blue);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // This is the byte count, not the character count, since size() counts UTF-8 bytes.
        appendBigEndian(out, static_cast<std::uint32_t>(text->size()));
        out += *text;
    } else {
        out += static_cast<char>(std::get<bool>(value) ? 1 : 0);
    }
}

const char* kindName(PropertyKind kind) {
    switch (kind) {
    case PropertyKind::Integer:
        return "Integer";
    case PropertyKind::Color:
        return "Color";
    case PropertyKind::String:
        return "String";
    case PropertyKind::Boolean:
        return "Boolean";
    }
    // Reached only for a value outside the four enumerators.
    return "?";
}

// Reads the packed text from front to back, checking every length against what is left.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return offset_ == text_.size(); }

    std::string Name() {
        const std::size_t blank = text_.find(' ', offset_);
        // The name is everything before the next blank, so a name can hold no blank; an empty name
        // or a missing blank is rejected.
        if (blank == std::string_view::npos || blank == offset_)
            malformed(offset_, "a property name followed by a blank is expected");
        std::string name(text_.substr(offset_, blank - offset_));
        offset_ = blank + 1;
        return name;
    }

    PropertyValue Value(PropertyKind kind) {
        switch (kind) {
        case PropertyKind::Integer:
            // Casting back reverses the encoding: FF FF FF FF reads as -1.
            return static_cast<std::int32_t>(bigEndian());
        case PropertyKind::Color: {
            const std::string_view bytes = take(3, "a colour needs 3 bytes");
            return Color{byte(bytes[0]), byte(bytes[1]), byte(bytes[2])};
        }
        case PropertyKind::String: {
            const std::uint32_t length = bigEndian();
            // take checks the count against the bytes left, so a count past the end throws instead
            // of reading beyond the text.
            return std::string(take(length, "the text is shorter than its byte count"));
        }
        case PropertyKind::Boolean: {
            const char flag = take(1, "a Boolean needs 1 byte")[0];
            // offset_ has already moved past the flag, so the error points one byte back, at the
            // flag.
            if (flag != 0 && flag != 1)
                malformed(offset_ - 1, "a Boolean must be 0 or 1");
            return flag == 1;
        }
        }
        malformed(offset_, "unknown kind");
    }

  private:
    static std::uint8_t byte(char c) { return static_cast<std::uint8_t>(c); }

    std::uint32_t bigEndian() {
        const std::string_view bytes = take(4, "a number needs 4 bytes");
        std::uint32_t value = 0;
        for (const char c : bytes)
            value = (value << 8) | byte(c);
        return value;
    }

    std::string_view take(std::size_t count, const char* what) {
        // offset_ never exceeds the text's size, so this subtraction cannot wrap.
        if (text_.size() - offset_ < count)
            malformed(offset_, what);
        const std::string_view bytes = text_.substr(offset_, count);
        offset_ += count;
        return bytes;
    }

    std::string_view text_;
    std::size_t offset_ = 0;
};

} // namespace

Color RGB(int red, int green, int blue) {
    const auto part = [](int value) {
        // Out-of-range parts are clamped: RGB(300, -4, 128) gives 255, 0, 128.
        return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    return {part(red), part(green), part(blue)};
}

PropertyKind KindOf(const PropertyValue& value) {
    static constexpr std::array kinds = {PropertyKind::Integer, PropertyKind::Color,
                                         PropertyKind::String, PropertyKind::Boolean};
    // The table follows the variant's alternative order (int32, Color, string, bool), so index()
    // picks the kind directly.
    return kinds[value.index()];
}

PropertyKind StandardPropertyKind(std::string_view name) {
    if (contains(kIntegerNames, name))
        return PropertyKind::Integer;
    if (contains(kColorNames, name))
        return PropertyKind::Color;
    if (contains(kStringNames, name))
        return PropertyKind::String;
    return PropertyKind::Boolean;
}

std::string EncodeProperties(const PropertyList& properties, const PropertyKindOf& kindOf) {
    std::string text;
    for (const Property& property : properties) {
        const PropertyKind expected = kindOf(property.name);
        // The check runs before the entry is written; on a mismatch the exception leaves nothing
        // returned.
        if (KindOf(property.value) != expected)
            throw runtime::RuntimeException("The design property " + property.name + " must be a " +
                                            kindName(expected) + " value.");
        text += property.name;
        text += ' ';
        appendValue(text, property.value);
    }
    return text;
}

PropertyList DecodeProperties(std::string_view text, const PropertyKindOf& kindOf) {
    PropertyList properties;
    Reader reader(text);
    // An empty text gives an empty list; the loop ends only when the last value ends exactly at
    // the text's end.
    while (!reader.AtEnd()) {
        std::string name = reader.Name();
        PropertyValue value = reader.Value(kindOf(name));
        properties.push_back({std::move(name), std::move(value)});
    }
    return properties;
}

} // namespace framework
