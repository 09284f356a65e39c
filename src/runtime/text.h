#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// The one text form of a number used everywhere a number is shown: up to 15 significant
// digits ("%.15g"), so 0.3 * 3 shows "0.9"; negative zero shows "0".
std::string Str(double value);
std::string Str(std::int32_t value);

// Reads the longest decimal number at the start of text (after blanks), whatever the locale;
// 0 when there is none. Never fails: use ParseNumber where bad input must be refused.
double Val(std::string_view text);

// The whole text, blanks trimmed, as a finite decimal number; nothing otherwise.
std::optional<double> ParseNumber(std::string_view text);

// Field n (from 1) of text split at separator; the empty text past the last field.
std::string NthField(std::string_view text, std::string_view separator, std::int32_t n);

// A text of one character with the given code (UTF-8 encoded).
std::string Chr(std::int32_t code);

} // namespace runtime
