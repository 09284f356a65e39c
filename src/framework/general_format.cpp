#include "framework/general_format.h"

#include "runtime/text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace framework::detail {

namespace {

// A double holds no more significant digits than these.
constexpr int kMostDigits = 17;

// The fixed form of any finite double fits: 309 integer digits, or 17 significant digits after
// the point and 323 zeros.
constexpr std::size_t kFormRoom = 400;

struct Form {
    std::string text;
    int digits = 0; // significant digits it keeps, trailing zeros included
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// From the first nonzero digit to the end of the mantissa.
int significantDigits(std::string_view mantissa) {
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return 0;
    return static_cast<int>(std::count_if(mantissa.begin() + static_cast<std::ptrdiff_t>(first),
                                          mantissa.end(), isDigit));
}

std::string withoutTrailingZeros(std::string_view mantissa) {
    if (mantissa.find('.') == std::string_view::npos)
        return std::string(mantissa);
    std::size_t end = mantissa.find_last_not_of('0');
    if (mantissa[end] == '.')
        --end;
    return std::string(mantissa.substr(0, end + 1));
}

Form fixedForm(double value, int decimals) {
    char buffer[kFormRoom];
    const char* end =
        std::to_chars(buffer, buffer + kFormRoom, value, std::chars_format::fixed, decimals).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    return {withoutTrailingZeros(text), significantDigits(text)};
}

Form exponentForm(double value, int digits) {
    char buffer[kFormRoom];
    const char* end =
        std::to_chars(buffer, buffer + kFormRoom, value, std::chars_format::scientific, digits - 1)
            .ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    return {withoutTrailingZeros(text.substr(0, e)) + std::string(text.substr(e)), digits};
}

// The exponent after the "e" at `e`, up to `end`.
int exponentIn(const char* e, const char* end) {
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    return exponent;
}

// The decimal exponent of a nonzero finite value: 2 for 123.4, -5 for 0.0000183. The shortest
// text that reads back as the value never rounds it up to the next power of ten.
int exponentOf(double value) {
    char buffer[32];
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
    return exponentIn(std::find(static_cast<const char*>(buffer), end, 'e'), end);
}

// A number's significant digits, the first of the given exponent, in fixed form.
std::string fixedText(const std::string& digits, int exponent) {
    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole)
        return digits + std::string(whole - digits.size(), '0');
    return digits.substr(0, whole) + "." + digits.substr(whole);
}

// The same in exponent form, as the texts of numbers write it: "1.83e-05", "1e+13".
std::string exponentText(const std::string& digits, int exponent) {
    char power[8];
    std::snprintf(power, sizeof power, "e%+03d", exponent);
    return digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + power;
}

// The largest n from low to high for which fitsAt(n) holds, given that it holds below any n for
// which it holds; nothing when it holds for none.
template <typename Test> std::optional<int> largestFitting(int low, int high, const Test& fitsAt) {
    if (!fitsAt(low))
        return std::nullopt;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fitsAt(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Fewer decimals keep no significant digit (a carry may make one of 0.0096 at two decimals);
// more add none.
std::optional<Form> widestFixedForm(double value, const FitsTest& fits) {
    const int exponent = exponentOf(value);
    const auto decimals =
        largestFitting(std::max(0, -exponent - 1), std::max(0, kMostDigits - 1 - exponent),
                       [&](int d) { return fits(fixedForm(value, d).text); });
    if (!decimals)
        return std::nullopt;
    Form form = fixedForm(value, *decimals);
    if (form.digits == 0)
        return std::nullopt;
    return form;
}

std::optional<Form> widestExponentForm(double value, const FitsTest& fits) {
    const auto digits =
        largestFitting(1, kMostDigits, [&](int p) { return fits(exponentForm(value, p).text); });
    if (!digits)
        return std::nullopt;
    return exponentForm(value, *digits);
}

std::string roundedToFit(double value, const FitsTest& fits) {
    const std::optional<Form> fixed = widestFixedForm(value, fits);
    if (fixed && fixed->digits >= kReadableDigits)
        return fixed->text;
    const std::optional<Form> exponent = widestExponentForm(value, fits);
    if (exponent && (!fixed || exponent->digits > fixed->digits))
        return exponent->text;
    if (fixed)
        return fixed->text;
    return exponentForm(value, 1).text;
}

} // namespace

std::optional<std::string> FitNumber(std::string_view text, const FitsTest& fits) {
    const std::optional<double> value = runtime::ParseNumber(text);
    if (!value)
        return std::nullopt;
    if (fits(text))
        return std::string(text);
    if (*value == 0)
        return "0";
    return roundedToFit(*value, fits);
}

std::string ThreeDigitText(bool negative, const std::string& digits, int exponent) {
    const std::string sign = negative ? "-" : "";
    return sign +
           std::min(fixedText(digits, exponent), exponentText(digits, exponent),
                    [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
}

std::string ThreeDigitForm(double value) {
    if (value == 0)
        return "0";
    char buffer[32]; // "-d.dde-ddd"
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific, kReadableDigits - 1)
                          .ptr;
    const char* first = buffer + (value < 0 ? 1 : 0);
    return ThreeDigitText(value < 0, std::string{first[0], first[2], first[3]},
                          exponentIn(first + 4, end));
}

} // namespace framework::detail
