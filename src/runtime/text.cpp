/*
 * Converts between numbers and text whatever the process locale, and splits and builds text.
 * numberLength decides how much of a text is a decimal number. Val converts that prefix, while
 * ParseNumber demands that it be the whole trimmed text; both go through strtod_l under a C
 * locale.
 */
#include "runtime/text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace runtime {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Length of the decimal number (sign, digits, point, exponent) at the start of text; 0 if none.
std::size_t numberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    // Signs and points alone are no number: "+", "." and "-." give 0, while ".5" and "5." give 2.
    if (digits == 0)
        return 0;
    // An exponent counts only with a digit after it: "12e" and "12e+" give 2, and "1e+5x" gives 4.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

locale_t cLocale() {
    // Made once and kept for the process, so '.' is the decimal point whatever LC_NUMERIC says.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

double convert(std::string_view number) {
    // strtod_l needs a terminated string, which a string_view does not promise.
    const std::string copy(number);
    return strtod_l(copy.c_str(), nullptr, cLocale());
}

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string Str(double value) {
    // Also true for -0.0, which to_chars would write as "-0".
    if (value == 0.0)
        return "0";
    // to_chars gives the text of "%.15g" several times faster, which a table of a million
    // cells notices.
    char buffer[40];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end.ptr);
}

std::string Str(std::int32_t value) {
    return std::to_string(value);
}

double Val(std::string_view text) {
    text = skipBlanks(text);
    const std::size_t length = numberLength(text);
    // Trailing text is ignored: "  12abc" gives 12, "abc" gives 0, and "1e400" gives an infinity.
    return length == 0 ? 0.0 : convert(text.substr(0, length));
}

std::optional<double> ParseNumber(std::string_view text) {
    text = skipBlanks(text);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    const std::size_t length = numberLength(text);
    if (length == 0 || length != text.size())
        return std::nullopt;
    const double value = convert(text);
    // Refuses overflow such as "1e400", which Val accepts.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string NthField(std::string_view text, std::string_view separator, std::int32_t n) {
    // Without a usable n or separator, only field 1 exists, and it is the whole text.
    if (n < 1 || separator.empty())
        return n == 1 ? std::string(text) : std::string();
    std::size_t start = 0;
    for (std::int32_t field = 1; field < n; ++field) {
        const std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos)
            return {};
        start = next + separator.size();
    }
    const std::size_t end = text.find(separator, start);
    // With ",", "a,b" gives "b" for n = 2 and the empty text for n = 3; "a,,b" gives the empty
    // text for n = 2.
    return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

std::string Chr(std::int32_t code) {
    std::string out;
    const auto c = static_cast<std::uint32_t>(code);
    // Codes below 0x80 take one byte, below 0x800 two, below 0x10000 three, and four otherwise;
    // 0xE9 gives C3 A9, and 0x20AC gives E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

} // namespace runtime
