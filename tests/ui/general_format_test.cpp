// Numbers painted in a column too narrow for their texts, as a spreadsheet's General format
// paints them; and the shape of a number's three-digit form, read off its text.

#include "framework/general_format.h"
#include "framework/number_shape.h"
#include "runtime/text.h"
#include "support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace tolvex_test {
namespace {

using framework::detail::FitNumber;
using framework::detail::ThreeDigitForm;

// Room for that many characters, as in a font whose characters are all equally wide.
framework::detail::FitsTest room(std::size_t characters) {
    return [characters](std::string_view text) { return text.size() <= characters; };
}

TEST(FitNumber, RoundsANumberToTheDigitsThatFit) {
    const struct {
        const char* text;
        std::size_t room;
        const char* painted;
    } cases[] = {
        {"0.00182748538011696", 19, "0.00182748538011696"},
        {"0.00182748538011696", 7, "0.00183"},
        {"0.00182748538011696", 6, "0.0018"}, // no exponent form keeps two digits in six
        {"1.82748538011696e-05", 8, "1.83e-05"},
        {"1.82748538011696e-05", 10, "0.00001827"}, // fixed while it keeps three digits
        {"-0.00312345678901", 7, "-0.0031"},
        {"-0.00312345678901", 8, "-0.00312"},
        {"-1.82748538011696e-05", 8, "-1.8e-05"},
        {"4.07523456789012", 6, "4.0752"},
        {"10.0678901234567", 6, "10.068"},
        {"12345678901234", 10, "1.2346e+13"},
        {"12345678901234", 8, "1.23e+13"},
        {"-12345678901234", 5, "-1e+13"}, // clipped: not one digit fits
        {"10000000000000", 8, "1e+13"},
        {"123456", 5, "1e+05"},
        {"1234.5678", 4, "1235"},
        {"0.100000000001", 5, "0.1"}, // trailing zeros go
        {"0.125", 4, "0.12"},         // a tie of the exact value: to even
        {"0.375", 4, "0.38"},         // a tie of the exact value: to even
        {"0.0125", 4, "0.01"},        // no tie: 0.0125 is a little above it as a double
        {"9.996", 4, "10"},           // the carry
        {"-9.9996", 5, "-10"},        // the carry of a negative number
        {"99.96", 3, "100"},          // the carry makes the integer part longer
        {"0.00099996", 5, "0.001"},   // the carry makes a digit significant
        {"9.9996e-05", 7, "0.0001"},  // the carry: five digits, the last zeros dropped
        {"9.9996e-05", 5, "1e-04"},   // the carry raises the exponent
        {"-0.0001", 4, "-1e-04"},     // never "-0"
        {"-0.0000001", 2, "-1e-07"},  // never "-0"
        {"-0", 1, "0"},               // zero has no sign
        {"0.000000", 3, "0"},         //
        {" 0.00182748538011696 ", 7, "0.00183"},
        {"1.7976931348623e+308", 9, "1.8e+308"},
        {"4.94065645841247e-324", 9, "4.94e-324"},
        {"2.5", 1, "2"},
        {"0.5", 2, "5e-01"}, // "0" would keep no digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitNumber(c.text, room(c.room)), std::optional<std::string>(c.painted))
            << c.text << " in " << c.room;
}

TEST(FitNumber, LeavesTextsThatAreNotNumbersToTheCaller) {
    for (const char* text :
         {"", " ", "Lower Env", "1e", "1.5.2", "--1", "inf", "nan", "1e999", "12 34", "0x1A"})
        EXPECT_EQ(FitNumber(text, room(1)), std::nullopt) << text;
}

// Over numbers of every magnitude in every room: each painted number fits (or is the shortest
// exponent form, clipped), lies within half a unit of its last digit of the value, and keeps
// three significant digits wherever the number's three-digit form fits.
TEST(FitNumber, PaintsEveryNumberCorrectlyRoundedAndReadable) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0), exponent(-320.0, 305.0);
    for (int draw = 0; draw < 20000; ++draw) {
        double value = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        if (draw % 2)
            value = -value;
        const std::string text = runtime::Str(value);
        const double full = *runtime::ParseNumber(text);
        const std::size_t characters = 1 + draw % 24;
        const std::string painted = *FitNumber(text, room(characters));
        SCOPED_TRACE(text + " in " + std::to_string(characters) + ": " + painted);
        if (text.size() <= characters) {
            EXPECT_EQ(painted, text);
            continue;
        }
        const bool clipped =
            painted.find('e') != std::string::npos && painted.find('.') == std::string::npos;
        EXPECT_TRUE(painted.size() <= characters || clipped);
        EXPECT_LE(UnitsOffLastDigit(painted, full), 0.5);
        EXPECT_NE(painted.substr(0, 2), "-0.") << "a negative number shows a digit";
        if (ThreeDigitForm(full).size() <= characters) {
            EXPECT_LE(UnitsOffThirdDigit(painted, full), 0.5 + 1e-9);
        }
    }
}

TEST(ThreeDigitForm, IsTheShorterOfTheFixedAndTheExponentForm) {
    const struct {
        double value;
        const char* form;
    } cases[] = {
        {0.00182748538011696, "0.00183"},
        {1.82748538011696e-05, "1.83e-05"},
        {-0.0312345, "-0.0312"},
        {1.5, "1.50"},
        {12345.678, "12300"},
        {99950, "100000"},
        {12345678901234, "1.23e+13"},
        {999.6, "1000"},
        {0.00099996, "0.00100"},
        {1.7976931348623157e308, "1.80e+308"},
        {0.0, "0"},
        {-1e-300, "-1.00e-300"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThreeDigitForm(c.value), c.form) << c.value;
}

// The digits of a form made '#': what its width depends on in a font whose digits are equally
// wide.
std::string outline(std::string text) {
    for (char& c : text)
        if (c >= '0' && c <= '9')
            c = '#';
    return text;
}

// The shape read off a text must give the outline of the number's own three-digit form, read
// quickly or converted, whatever text a number comes as.
TEST(NumberShape, OutlinesTheThreeDigitFormOfTheNumberItReads) {
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.000",
                                      "1.235",
                                      "1.225",
                                      "-1.225",
                                      "999.5",
                                      "999.4999",
                                      "0.0009995",
                                      "9.995e-05",
                                      "99950",
                                      "1e-320",
                                      "5e-324",
                                      "1.5e308",
                                      "1.7976931348623157e308",
                                      "00012.5",
                                      ".5",
                                      "5.",
                                      "1E5",
                                      "+3.25",
                                      " 42 ",
                                      "1.2e+005",
                                      "0.1234999999999999999",
                                      "1.2345e-7",
                                      "123456789012345678"};
    std::mt19937_64 random(23);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0), exponent(-330.0, 310.0);
    for (int draw = 0; draw < 20000; ++draw) {
        const double value = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        texts.push_back(runtime::Str(draw % 2 ? -value : value));
    }
    for (const std::string& text : texts) {
        const std::optional<double> value = runtime::ParseNumber(text);
        const auto shape = framework::detail::ShapeOf(text);
        ASSERT_EQ(shape != framework::detail::kNoNumber, value.has_value()) << text;
        if (!value)
            continue;
        EXPECT_EQ(outline(framework::detail::ShapeSample(shape)), outline(ThreeDigitForm(*value)))
            << text;
    }
}

// A batch large enough to be read on several cores gives each column the shapes its cells have,
// and runs what is asked for meanwhile once.
TEST(NumberShape, OfTheColumnsOfALargeBatchAreThoseOfTheirCells) {
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0), exponent(-12.0, 12.0);
    std::vector<std::vector<std::string>> rows(150'000);
    std::vector<framework::detail::ShapeSet> expected(3);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row] = {runtime::Str(mantissa(random) * std::pow(10.0, std::floor(exponent(random)))),
                     row % 1000 ? "x" : runtime::Str(-std::pow(10.0, row % 97))};
        if (row % 3)
            rows[row].push_back(runtime::Str(mantissa(random) * 1e-6));
        for (std::size_t column = 0; column < rows[row].size(); ++column)
            expected[column].Add(framework::detail::ShapeOf(rows[row][column]));
    }
    int meanwhile = 0;
    const auto shapes =
        framework::detail::ColumnShapes(rows, 0, rows.size(), 3, [&meanwhile] { ++meanwhile; });
    EXPECT_EQ(meanwhile, 1);
    ASSERT_EQ(shapes.size(), 3U);
    for (std::size_t column = 0; column < 3; ++column)
        EXPECT_EQ(shapes[column].Shapes(), expected[column].Shapes()) << column;
    const auto last = framework::detail::ColumnShapes(rows, rows.size() - 1, rows.size(), 3, [] {});
    EXPECT_EQ(last[0].Shapes(), std::vector{framework::detail::ShapeOf(rows.back()[0])})
        << "of the rows asked for";
}

TEST(NumberShape, IsNoneForTextsThatAreNotNumbers) {
    for (const char* text : {"", "t", "Khat", "-", ".", "1e", "1e+", "1e1234", "1..2", "1-2",
                             "1e5x", "neuron 1: 48 events", "12345678x9", "1234567.89.1",
                             "-123456789012345\xc3\xa9", "1.23456789012345:"})
        EXPECT_EQ(framework::detail::ShapeOf(text), framework::detail::kNoNumber) << text;
}

} // namespace
} // namespace tolvex_test
