#include "framework/general_format.h"

#include "runtime/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace framework::detail {

namespace {

// A double holds no more significant digits than these.
constexpr int kMostDigits = 17;

// The fixed form of any finite double fits: 309 integer digits, or 17 significant digits after
// the point and 323 zeros.
constexpr std::size_t kFormRoom = 400;

struct Form {
    std::string text;
    int digits = 0; // significant digits of the value it keeps, trailing zeros included
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string withoutTrailingZeros(std::string_view mantissa) {
    if (mantissa.find('.') == std::string_view::npos)
        return std::string(mantissa);
    std::size_t end = mantissa.find_last_not_of('0');
    if (mantissa[end] == '.')
        --end;
    return std::string(mantissa.substr(0, end + 1));
}

// Adds one to the last digit of a decimal text, carrying into the digits before it: "0.0625"
// gives "0.0626", "-9.99" gives "-10.00", "999" gives "1000".
void addUnitInLastPlace(std::string& text) {
    for (std::size_t i = text.size(); i-- > 0;) {
        if (!isDigit(text[i]))
            continue;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    text.insert(text[0] == '-' ? 1 : 0, 1, '1');
}

// Whether a positive finite value lies exactly halfway between two multiples of 10^unitExponent.
// Written as an odd whole number times 2^power, the value is such a tie when twice it over the
// unit is an odd whole number: when power is unitExponent - 1 and, for a unit above one, the odd
// number holds the unit's power of five (which no odd number of 53 bits does beyond 5^22).
bool isDecimalTie(double magnitude, int unitExponent) {
    int binaryExponent = 0;
    const double fraction = std::frexp(magnitude, &binaryExponent);
    const auto whole = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int zeros = std::countr_zero(whole);
    const std::uint64_t odd = whole >> zeros;
    if (binaryExponent - 53 + zeros != unitExponent - 1)
        return false;
    if (unitExponent <= 0)
        return true;
    constexpr int kLargestPowerOfFive = 22;
    if (unitExponent > kLargestPowerOfFive)
        return false;
    std::uint64_t powerOfFive = 1;
    for (int k = 0; k < unitExponent; ++k)
        powerOfFive *= 5;
    return odd % powerOfFive == 0;
}

// The fixed form with that many decimals, rounded to nearest and a tie away from zero, as a
// spreadsheet rounds: 107.8125 gives "107.813". (Conversion breaks a tie of the exact binary
// value to even; a tie shows exactly with one more decimal, whose 5 is then dropped.)
std::string fixedForm(double value, int decimals) {
    const bool tie = value != 0 && isDecimalTie(std::abs(value), -decimals);
    char buffer[kFormRoom];
    const char* end = std::to_chars(buffer, buffer + kFormRoom, value, std::chars_format::fixed,
                                    decimals + (tie ? 1 : 0))
                          .ptr;
    std::string text(static_cast<const char*>(buffer), end);
    if (tie) {
        text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        addUnitInLastPlace(text);
    }
    return withoutTrailingZeros(text);
}

// The exponent after the "e" at `e`, up to `end`.
int exponentIn(const char* e, const char* end) {
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    return exponent;
}

// A positive value's first significant digits and the decimal exponent of the first.
struct Rounded {
    std::string digits;
    int exponent = 0;
};

// The significant digits of the written scientific form at `text`, up to its "e".
Rounded scientificDigits(const char* text, const char* end) {
    const char* e = std::find(text, end, 'e');
    std::string digits(1, text[0]);
    if (e - text > 2)
        digits.append(text + 2, e);
    return {digits, exponentIn(e, end)};
}

// The value rounded to `count` significant digits, to nearest and a tie away from zero. A tie
// shows exactly with one more digit, a 5; otherwise the conversion rounds as well as can be.
Rounded roundedDigits(double magnitude, int count) {
    char buffer[32]; // "d.<18 digits>e-ddd"
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                    std::chars_format::scientific, count)
                          .ptr;
    Rounded longer = scientificDigits(buffer, end);
    if (longer.digits.back() == '5' && isDecimalTie(magnitude, longer.exponent - count + 1)) {
        longer.digits.pop_back();
        addUnitInLastPlace(longer.digits);
        if (longer.digits.size() > static_cast<std::size_t>(count)) { // 999.5 gives 1.00e3
            longer.digits.pop_back();
            ++longer.exponent;
        }
        return longer;
    }
    end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                        count - 1)
              .ptr;
    return scientificDigits(buffer, end);
}

std::string withoutTrailingZeroDigits(const std::string& digits) {
    return digits.substr(0, std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
}

// A significant digits' exponent form, compact as a cell has room for it: "1.83e-5", "1e13".
std::string exponentText(const std::string& digits, int exponent) {
    return digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + "e" +
           std::to_string(exponent);
}

Form exponentForm(double value, int digits) {
    const Rounded rounded = roundedDigits(std::abs(value), digits);
    return {(value < 0 ? "-" : "") +
                exponentText(withoutTrailingZeroDigits(rounded.digits), rounded.exponent),
            digits};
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

// Whether the value rounded to that many significant digits is 10^exponent.
bool roundsToPowerOfTen(double magnitude, int digits, int exponent) {
    const Rounded rounded = roundedDigits(magnitude, digits);
    return rounded.exponent == exponent && rounded.digits[0] == '1' &&
           rounded.digits.find_first_not_of('0', 1) == std::string::npos;
}

// How many significant digits of the value its fixed form with that many decimals keeps: those
// down to the last decimal; where rounding carried up to a power of ten ("-0.0100" for
// -0.00998976, "0.001" for 0.00099996), as many as the value still rounds to that power with.
int fixedDigitsKept(double value, int exponent, int decimals) {
    const double magnitude = std::abs(value);
    int kept = std::max(0, exponent + decimals + 1);
    while (kept < kMostDigits && roundsToPowerOfTen(magnitude, kept + 1, exponent + 1))
        ++kept;
    return kept;
}

// Fewer decimals keep no significant digit (a carry may make one of 0.0096 at two decimals);
// more add none.
std::optional<Form> widestFixedForm(double value, const FitsTest& fits) {
    const int exponent = exponentOf(value);
    const auto decimals =
        largestFitting(std::max(0, -exponent - 1), std::max(0, kMostDigits - 1 - exponent),
                       [&](int d) { return fits(fixedForm(value, d)); });
    if (!decimals)
        return std::nullopt;
    const int kept = fixedDigitsKept(value, exponent, *decimals);
    if (kept == 0)
        return std::nullopt;
    return Form{fixedForm(value, *decimals), kept};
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

ThreeDigitForms ThreeDigitFormsOf(bool negative, const std::string& digits, int exponent) {
    const std::string sign = negative ? "-" : "";
    return {sign + fixedText(digits, exponent), sign + exponentText(digits, exponent)};
}

ThreeDigitForms ThreeDigitFormsOf(double value) {
    if (value == 0)
        return {"0", "0"};
    const Rounded rounded = roundedDigits(std::abs(value), kReadableDigits);
    return ThreeDigitFormsOf(value < 0, rounded.digits, rounded.exponent);
}

bool ExponentFormShorter(const ThreeDigitForms& forms) {
    return forms.exponent.size() < forms.fixed.size();
}

std::string ThreeDigitForm(double value) {
    ThreeDigitForms forms = ThreeDigitFormsOf(value);
    return std::move(ExponentFormShorter(forms) ? forms.exponent : forms.fixed);
}

} // namespace framework::detail
