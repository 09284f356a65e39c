#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace framework::detail {

// Whether a text fits the room it is to be painted in.
using FitsTest = std::function<bool(std::string_view)>;

// A number keeps this many significant digits in a column wide enough for its three-digit form.
inline constexpr int kReadableDigits = 3;

// What a cell paints of its text when that text is a number (runtime::ParseNumber), the way a
// spreadsheet paints a number in the General format; nothing for a text that is not a number,
// which is elided instead. A number that fits is painted as it is. One that does not is rounded
// to the most significant digits that fit:
// - in fixed form, with the most decimals that fit and without trailing zeros after the point
//   ("0.00183", "10.068"), as long as that keeps at least three significant digits;
// - otherwise in a compact exponent form, without a "+" or leading zeros in the exponent
//   ("1.83e-5", "2.01e6", "-2.63e5"), with the most mantissa digits that fit, when that keeps
//   more significant digits than the fixed form that fits (or no fixed form fits);
// - otherwise in that fixed form, if it keeps a significant digit at all;
// - and when not one significant digit fits either way, in the shortest exponent form ("2e-5"),
//   which the cell clips: a number never paints as a misleading "0", nor with an ellipsis.
// Every form is rounded to nearest from the number's exact binary value, and a value exactly
// halfway away from zero, as a spreadsheet rounds ("107.813" for 107.8125), so it lies within
// half a unit of its last digit of it. Zero paints "0", never "-0".
// The search for the widest form that fits takes a form with fewer digits never to be wider
// than one with more, as holds in fonts whose digits are all equally wide.
std::optional<std::string> FitNumber(std::string_view text, const FitsTest& fits);

// The value with three significant digits in fixed form and in exponent form: "0.00183" and
// "1.83e-3", "12300" and "1.23e4" for 12345.678, "1000" and "1.00e3" for 999.6; "0" for zero.
// A number painted in a room as wide as either keeps three significant digits (FitNumber).
struct ThreeDigitForms {
    std::string fixed, exponent;
};
ThreeDigitForms ThreeDigitFormsOf(double value);

// The same of a number given as its sign, its first three significant digits ("183") and the
// decimal exponent of the first.
ThreeDigitForms ThreeDigitFormsOf(bool negative, const std::string& digits, int exponent);

// The one with fewer characters, fixed on a tie: "0.00183", "1.83e-5", "1.50", "12300" for
// 12345.678, "1.23e6" for 1234567, "1000" for 999.6, "0" for zero.
bool ExponentFormShorter(const ThreeDigitForms& forms);
std::string ThreeDigitForm(double value);

} // namespace framework::detail
