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

NumberShape convertedShape(std::string_view text) {
    const std::optional<double> value = runtime::ParseNumber(text);
    if (!value)
        return kNoNumber;
    if (*value == 0)
        return 0;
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
    return static_cast<unsigned char>(c - '0') < 10;
}

const char* skipDigits(const char* from, const char* end) {
    while (from != end && isDigit(*from))
        ++from;
    return from;
}

const char* skipZeros(const char* from, const char* end) {
    while (from != end && *from == '0')
        ++from;
    return from;
}

// "e-05", "e+13" or "e7" ends the text: at most three digits.
bool readExponent(const char* e, const char* end, int& exponent) {
    if (*e != 'e')
        return false;
    const char* digits = e + 1 + (e + 1 != end && (e[1] == '+' || e[1] == '-') ? 1 : 0);
    if (digits == end || end - digits > 3 || skipDigits(digits, end) != end)
        return false;
    int magnitude = 0;
    for (const char* digit = digits; digit != end; ++digit)
        magnitude = magnitude * 10 + (*digit - '0');
    exponent = e[1] == '-' ? -magnitude : magnitude;
    return true;
}

// The digits of a mantissa, before and after its point, read in place.
struct Mantissa {
    const char *whole, *wholeEnd, *fraction, *fractionEnd;
    const char* first = nullptr; // the first significant digit

    // The digit `k` places after the first significant one, '0' past the last.
    char after(long k) const {
        if (first < wholeEnd) {
            if (k < wholeEnd - first)
                return first[k];
            k -= wholeEnd - first;
            return fraction + k < fractionEnd ? fraction[k] : '0';
        }
        return first + k < fractionEnd ? first[k] : '0';
    }
    long significant() const {
        return first < wholeEnd ? (wholeEnd - first) + (fractionEnd - fraction)
                                : fractionEnd - first;
    }
    // The decimal exponent of the first significant digit.
    int exponent() const {
        return static_cast<int>(first < wholeEnd ? wholeEnd - first - 1 : fraction - first - 1);
    }
    // Whether a digit from the fifth significant one on is not 0.
    bool restNonzero() const {
        for (long k = 4; k < significant(); ++k)
            if (after(k) != '0')
                return true;
        return false;
    }
};

// What readShape gives for a text whose shape it leaves to its conversion.
constexpr int kUnread = -1;

// A number as Str writes it ("-0.00182748538011696", "1.82748538011696e-05"); kUnread for any
// other text, and for one whose shape its double decides: a tie at the fourth significant digit,
// more digits than Str writes, an exponent near a double's limits. (A plain int and a few plain
// loops: a list of a million numbers notices each step more.)
int readShape(std::string_view text) {
    const char* end = text.data() + text.size();
    const bool negative = !text.empty() && text[0] == '-';
    Mantissa m{};
    m.whole = text.data() + (negative ? 1 : 0);
    m.wholeEnd = m.fraction = m.fractionEnd = skipDigits(m.whole, end);
    if (m.wholeEnd != end && *m.wholeEnd == '.')
        m.fractionEnd = skipDigits(m.fraction = m.wholeEnd + 1, end);
    int exponent = 0;
    if ((m.wholeEnd == m.whole && m.fractionEnd == m.fraction) ||
        (m.fractionEnd != end && !readExponent(m.fractionEnd, end, exponent)))
        return kUnread;
    m.first = skipZeros(m.whole, m.wholeEnd);
    if (m.first == m.wholeEnd)
        m.first = skipZeros(m.fraction, m.fractionEnd);
    if (m.first == m.fractionEnd)
        return 0;
    if (m.significant() > kReadDigits)
        return kUnread;
    const int leading = (m.after(0) - '0') * 100 + (m.after(1) - '0') * 10 + (m.after(2) - '0');
    const char fourth = m.after(3);
    if (fourth == '5' && !m.restNonzero())
        return kUnread;
    exponent += m.exponent();
    if (leading == 999 && fourth >= '5')
        return exponent + 1 > kReadExponents ? kUnread : shapeOf(negative, exponent + 1, 100);
    if (exponent < -kReadExponents || exponent > kReadExponents)
        return kUnread;
    return shapeOf(negative, exponent, leading + (fourth >= '5' ? 1 : 0));
}

} // namespace

NumberShape ShapeOf(std::string_view text) {
    const int read = readShape(text);
    if (read != kUnread)
        return static_cast<NumberShape>(read);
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
