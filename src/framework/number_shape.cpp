#include "framework/number_shape.h"

#include "framework/general_format.h"
#include "runtime/text.h"

#include <charconv>

namespace framework::detail {

namespace {

constexpr int kExponents = kHighestShapeExponent - kLowestShapeExponent + 1;

// A text of at most this many significant digits, as Str writes them, lies too far from a
// rounding boundary of its fourth digit for its double to lie on the other side.
constexpr int kReadDigits = 15;

// An exponent this far from a double's limits is read without converting.
constexpr int kReadExponents = 300;

// `leading` holds the first three significant digits (100 to 999).
NumberShape shapeOf(bool negative, int exponent, int leading) {
    const int kept = leading % 100 == 0 ? 1 : leading % 10 == 0 ? 2 : 3;
    return static_cast<NumberShape>(
        1 + ((negative ? kExponents : 0) + exponent - kLowestShapeExponent) * 3 + kept - 1);
}

std::optional<NumberShape> convertedShape(std::string_view text) {
    const std::optional<double> value = runtime::ParseNumber(text);
    if (!value)
        return std::nullopt;
    if (*value == 0)
        return NumberShape{0};
    char buffer[32]; // "-d.dde-ddd"
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::scientific, 2).ptr;
    const char* digits = buffer + (*value < 0 ? 1 : 0);
    const char* afterE = digits + 5;
    int exponent = 0;
    std::from_chars(afterE + (*afterE == '+' ? 1 : 0), end, exponent);
    return shapeOf(*value < 0, exponent,
                   (digits[0] - '0') * 100 + (digits[2] - '0') * 10 + (digits[3] - '0'));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "e-05", "e+13" or "e7" ends the text: at most three digits.
bool readExponent(std::string_view text, int& exponent) {
    if (text.size() < 2 || text[0] != 'e')
        return false;
    std::size_t i = text[1] == '+' || text[1] == '-' ? 2 : 1;
    if (i == text.size() || text.size() - i > 3)
        return false;
    int magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    exponent = text[1] == '-' ? -magnitude : magnitude;
    return true;
}

// The first four significant digits of a mantissa and what follows them.
struct Mantissa {
    int digits = 0, pointAt = -1, firstSignificant = -1, significant = 0;
    int leading = 0;          // the first four significant digits, as a number
    bool restNonzero = false; // a nonzero digit follows them
    std::size_t end = 0;

    void add(char digit) {
        if (firstSignificant < 0 && digit != '0')
            firstSignificant = digits;
        if (firstSignificant >= 0) {
            if (significant < 4)
                leading = leading * 10 + (digit - '0');
            else
                restNonzero = restNonzero || digit != '0';
            ++significant;
        }
        ++digits;
    }
};

Mantissa readMantissa(std::string_view text, std::size_t from) {
    Mantissa mantissa;
    std::size_t i = from;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            mantissa.add(text[i]);
        else if (text[i] == '.' && mantissa.pointAt < 0)
            mantissa.pointAt = mantissa.digits;
        else
            break;
    }
    mantissa.end = i;
    return mantissa;
}

// A number as Str writes it ("-0.00182748538011696", "1.82748538011696e-05"); nothing for any
// other text, and for one whose shape its double decides: a tie at the fourth significant digit,
// more digits than Str writes, an exponent near a double's limits.
std::optional<NumberShape> readShape(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    Mantissa mantissa = readMantissa(text, negative ? 1 : 0);
    int exponent = 0;
    if (mantissa.digits == 0 ||
        (mantissa.end < text.size() && !readExponent(text.substr(mantissa.end), exponent)))
        return std::nullopt;
    if (mantissa.firstSignificant < 0)
        return NumberShape{0};
    if (mantissa.significant > kReadDigits)
        return std::nullopt;
    for (int s = mantissa.significant; s < 4; ++s)
        mantissa.leading *= 10;
    const int fourth = mantissa.leading % 10;
    if (fourth == 5 && !mantissa.restNonzero)
        return std::nullopt;
    int leading = mantissa.leading / 10 + (fourth >= 5 ? 1 : 0);
    exponent +=
        (mantissa.pointAt < 0 ? mantissa.digits : mantissa.pointAt) - 1 - mantissa.firstSignificant;
    if (leading == 1000) {
        leading = 100;
        ++exponent;
    }
    if (exponent < -kReadExponents || exponent > kReadExponents)
        return std::nullopt;
    return shapeOf(negative, exponent, leading);
}

} // namespace

std::optional<NumberShape> ShapeOf(std::string_view text) {
    if (const std::optional<NumberShape> read = readShape(text))
        return read;
    return convertedShape(text);
}

std::string ShapeSample(NumberShape shape) {
    if (shape == 0)
        return "0";
    const int index = shape - 1;
    const int signAndExponent = index / 3;
    return ThreeDigitText(signAndExponent >= kExponents,
                          std::string(static_cast<std::size_t>(index % 3 + 1), '8'),
                          signAndExponent % kExponents + kLowestShapeExponent);
}

} // namespace framework::detail
