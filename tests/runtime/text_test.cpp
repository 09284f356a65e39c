/*
 * Tests the text helpers. Str formats doubles with at most 15 significant digits and int32 values
 * as plain decimal. Val reads the longest decimal number at the start of a text, while ParseNumber
 * accepts only a text that is wholly one finite number. NthField splits on a separator, counting
 * from 1, and Chr encodes a code point as UTF-8.
 */
#include "runtime/text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

using runtime::Chr;
using runtime::NthField;
using runtime::ParseNumber;
using runtime::Str;
using runtime::Val;

TEST(Str, DoubleShowsUpToFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.3 * 3, "0.9"},
                 {15.0, "15"},
                 {5.5, "5.5"},
                 {-0.0, "0"},
                 {-2.25, "-2.25"},
                 {1e20, "1e+20"},
                 {1.0 / 3, "0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.value), c.text) << c.text;
}

TEST(Str, Int32IsPlainDecimal) {
    EXPECT_EQ(Str(std::int32_t{0}), "0");
    EXPECT_EQ(Str(std::int32_t{-42}), "-42");
    EXPECT_EQ(Str(std::numeric_limits<std::int32_t>::max()), "2147483647");
    EXPECT_EQ(Str(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

TEST(Val, ReadsTheLongestLeadingDecimalNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1950", 1950},  {"  12.5abc", 12.5},
        {"\t-3", -3},    {"+7", 7},
        {".5", 0.5},     {"5.", 5},
        {"1e3", 1000},   {"-.5e-1x", -0.05},
        {"1e", 1},       {"1e+", 1},
        {"1,5", 1},      {"1.5.3", 1.5},
        {"1950 ", 1950}, {"", 0},
        {"   ", 0},      {"abc", 0},
        {".", 0},        {"-", 0},
        {"- 5", 0},      {"0x10", 0},
        {"inf", 0},      {"nan", 0},
        {"e5", 0},       {"00012", 12},
        {"1e-400", 0.0}, // underflow to zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(Val(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseNumber, AcceptsOnlyAWholeFiniteDecimalNumber) {
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {" 3.5 ", 3.5},
        {"\t-1e2\t", -100},
        {"+.5", 0.5},
        {"1e-400", 0.0},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12a", std::nullopt},
        {"1e", std::nullopt},
        {"1 2", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x1p3", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NthField, CountsFieldsFromOneAndGivesEmptyTextPastTheLast) {
    const struct {
        const char* text;
        const char* separator;
        std::int32_t n;
        const char* field;
    } cases[] = {
        {"a\tb\tc", "\t", 1, "a"}, {"a\tb\tc", "\t", 3, "c"}, {"a\tb\tc", "\t", 4, ""},
        {"a\t\tc", "\t", 2, ""},   {"a\t", "\t", 2, ""},      {"a\t", "\t", 3, ""},
        {"", "\t", 1, ""},         {"abc", "\t", 1, "abc"},   {"a::b::c", "::", 2, "b"},
        {"a\tb", "\t", 0, ""},     {"a\tb", "\t", -1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NthField(c.text, c.separator, c.n), c.field)
            << '"' << c.text << "\" field " << c.n;
}

TEST(Chr, GivesOneCharacterAsUtf8) {
    EXPECT_EQ(Chr(9), "\t");
    EXPECT_EQ(Chr(13), "\r");
    EXPECT_EQ(Chr(233), "\xC3\xA9");
    // 233 needs two UTF-8 bytes and 0x20AC needs three.
    EXPECT_EQ(Chr(0x20AC), "\xE2\x82\xAC");
}

} // namespace
