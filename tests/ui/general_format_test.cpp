// Numbers painted in a column too narrow for their texts, as a spreadsheet's General format
// paints them; and the shape of a number's three-digit form, read off its text.

#include "framework/general_format.h"
#include "framework/number_shape.h"
#include "runtime/text.h"
#include "support.h"

#include <charconv>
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
        {"1.82748538011696e-05", 7, "1.83e-5"},
        {"1.82748538011696e-05", 8, "1.827e-5"},
        {"1.82748538011696e-05", 10, "0.00001827"}, // fixed while it keeps three digits
        {"-0.00312345678901", 7, "-0.0031"},
        {"-0.00312345678901", 8, "-0.00312"},
        {"-1.82748538011696e-05", 7, "-1.8e-5"},
        {"-1.82748538011696e-05", 8, "-1.83e-5"},
        {"4.07523456789012", 6, "4.0752"},
        {"10.0678901234567", 6, "10.068"},
        {"12345678901234", 10, "1.23457e13"},
        {"12345678901234", 8, "1.235e13"},
        {"12345678901234", 6, "1.2e13"},
        {"-12345678901234", 5, "-1e13"},
        {"-12345678901234", 4, "-1e13"}, // clipped: not one digit fits
        {"10000000000000", 8, "1e13"},
        {"123456", 5, "1.2e5"},
        {"123456", 4, "1e5"},
        {"1234.5678", 4, "1235"},
        {"0.100000000001", 5, "0.1"}, // trailing zeros go
        {"0.125", 4, "0.13"},         // a tie of the exact value: away from zero
        {"0.375", 4, "0.38"},         // a tie of the exact value: away from zero
        {"0.0125", 4, "0.01"},        // no tie: 0.0125 is a little above it as a double
        {"9.996", 4, "10"},           // the carry
        {"-9.9996", 5, "-10"},        // the carry of a negative number
        {"99.96", 3, "100"},          // the carry makes the integer part longer
        {"0.00099996", 5, "0.001"},   // the carry makes a digit significant
        {"9.9996e-05", 7, "0.0001"},  // the carry: five digits, the last zeros dropped
        {"9.9996e-05", 4, "1e-4"},    // the carry raises the exponent
        {"-0.0001", 4, "-1e-4"},      // never "-0"
        {"-0.0000001", 2, "-1e-7"},   // never "-0"
        {"-0", 1, "0"},               // zero has no sign
        {"0.000000", 3, "0"},         //
        {" 0.00182748538011696 ", 7, "0.00183"},
        {"1.7976931348623e+308", 9, "1.798e308"},
        {"1.7976931348623e+308", 7, "1.8e308"},
        {"4.94065645841247e-324", 9, "4.94e-324"},
        {"0.4", 2, "4e-1"}, // "0" would keep no digit
        {"2013456.789", 6, "2.01e6"},
        {"2013456.789", 5, "2e6"}, // 2.0e6 without its trailing zero
        {"-263456.789", 7, "-263457"},
        {"-263456.789", 6, "-2.6e5"},
        {"107.8125", 7, "107.813"},   // a tie of the exact value: away from zero
        {"-107.8125", 8, "-107.813"}, // away from zero, below it too
        {"0.0625", 5, "0.063"},
        {"2.5", 1, "3"},
        {"0.5", 2, "5e-1"},    // "1", a tie away from zero, would keep no digit either
        {"2500000", 3, "3e6"}, // a tie in exponent form
        {"-2500000", 4, "-3e6"},
        {"1.25e+20", 6, "1.3e20"},
        {"999.5", 3, "1e3"},  // a tie whose rounding raises the exponent
        {"1.005", 4, "1"},    // no tie: 1.005 is a little below it as a double
        {"2.675", 4, "2.67"}, // no tie, for the same reason
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitNumber(c.text, room(c.room)), std::optional<std::string>(c.painted))
            << c.text << " in " << c.room;
}

// Room in a font whose digits are twice as wide as the other characters: the exponent form of a
// small number can be the narrower. A fixed form whose rounding carried up to a power of ten keeps
// no more digits of the value than its decimals reach ("-0.0100" keeps two of -0.00998977), so the
// exponent form that keeps three is painted.
TEST(FitNumber, CountsTheDigitsAFixedFormKeepsOfTheValueItself) {
    const auto narrowSigns = [](std::size_t width) {
        return [width](std::string_view text) {
            std::size_t drawn = 0;
            for (const char c : text)
                drawn += c >= '0' && c <= '9' ? 2 : 1;
            return drawn <= width;
        };
    };
    const struct {
        const char* text;
        std::size_t width;
        const char* painted;
    } cases[] = {
        {"-0.00998976608187141", 12, "-9.99e-3"}, // "-0.00999" draws 14
        {"-0.00998976608187141", 14, "-0.00999"},
        {"0.00099996", 10, "0.001"}, // a carry that the value keeps to four digits
        {"0.0096", 7, "0.01"},       // the carry makes the one digit
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitNumber(c.text, narrowSigns(c.width)), std::optional<std::string>(c.painted))
            << c.text << " in " << c.width;
}

TEST(FitNumber, LeavesTextsThatAreNotNumbersToTheCaller) {
    for (const char* text :
         {"", " ", "Lower Env", "1e", "1.5.2", "--1", "inf", "nan", "1e999", "12 34", "0x1A"})
        EXPECT_EQ(FitNumber(text, room(1)), std::nullopt) << text;
}

// A drawn value, negative for every other draw, written as Str writes it and painted in a room of
// 1 to `rooms` characters.
struct PaintedDraw {
    std::string text;
    double full; // the value the text holds
    std::size_t characters;
    std::string painted;
};

PaintedDraw paintedDraw(double value, int draw, int rooms) {
    const std::string text = runtime::Str(draw % 2 ? -value : value);
    const std::size_t characters = 1 + static_cast<std::size_t>(draw % rooms);
    return {text, *runtime::ParseNumber(text), characters, *FitNumber(text, room(characters))};
}

// Over numbers of every magnitude in every room: each painted number fits (or is the shortest
// exponent form, clipped), lies within half a unit of its last digit of the value, and keeps
// three significant digits wherever the number's three-digit form fits.
TEST(FitNumber, PaintsEveryNumberCorrectlyRoundedAndReadable) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0), exponent(-320.0, 305.0);
    for (int draw = 0; draw < 20000; ++draw) {
        const double value = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        const auto [text, full, characters, painted] = paintedDraw(value, draw, 24);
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

// A decimal number as its sign, its digits without leading or trailing zeros, and the power of
// ten of its last digit: worked out in text, apart from the conversions the painter uses.
struct Decimal {
    bool negative = false;
    std::string digits;
    int scale = 0;
    bool operator==(const Decimal&) const = default;
};

Decimal normalized(bool negative, std::string digits, int scale) {
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    if (digits.empty())
        return {};
    return {negative, digits, scale};
}

// "-1.83e-5", "107.813", "2e6", or the fixed form of a double with every digit it has.
Decimal decimalOf(const std::string& text) {
    const std::size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    std::string digits;
    for (const char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    return normalized(text[0] == '-', digits, exponent - decimals);
}

// A double's exact value: every double is a binary fraction of at most 1074 places.
Decimal exactValueOf(double value) {
    std::string text(1500, '\0');
    const char* end =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1100)
            .ptr;
    text.resize(static_cast<std::size_t>(end - text.data()));
    return decimalOf(text);
}

// The value rounded to a multiple of 10^scale, a tie away from zero: up in magnitude whenever
// the first digit dropped is 5 or more.
Decimal roundedAwayFromZero(const Decimal& exact, int scale) {
    if (exact.digits.empty() || exact.scale >= scale)
        return exact;
    const auto dropped = static_cast<std::size_t>(scale - exact.scale);
    if (dropped > exact.digits.size())
        return {};
    std::string kept = exact.digits.substr(0, exact.digits.size() - dropped);
    if (exact.digits[exact.digits.size() - dropped] >= '5') {
        std::size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(0, 1, '1');
        else
            ++kept[i - 1];
    }
    return normalized(exact.negative, kept, scale);
}

// Exact ties of every kind (halves of small binary fractions, and of large whole numbers such
// as 2500000) among near ties and ordinary numbers: each painted number is the exact value
// rounded at its last digit, a tie away from zero, in fixed and in exponent form alike.
TEST(FitNumber, RoundsAnExactTieAwayFromZeroAndAllElseToNearest) {
    std::mt19937_64 random(31);
    std::uniform_int_distribution<std::int64_t> whole(1, (std::int64_t{1} << 24) - 1);
    std::uniform_int_distribution<int> power(-14, 40);
    std::uniform_real_distribution<double> ordinary(-1e7, 1e7);
    int ties = 0;
    for (int draw = 0; draw < 30000; ++draw) {
        const double value = draw % 5 == 4
                                 ? ordinary(random)
                                 : std::ldexp(static_cast<double>(whole(random)), power(random));
        const auto [text, full, characters, painted] = paintedDraw(value, draw, 12);
        if (painted == text)
            continue;
        SCOPED_TRACE(text + " in " + std::to_string(characters) + ": " + painted);
        const Decimal shown = decimalOf(painted), exact = exactValueOf(full);
        ASSERT_EQ(shown, roundedAwayFromZero(exact, shown.scale));
        const auto halfway = static_cast<std::size_t>(shown.scale - exact.scale);
        ties += halfway >= 1 && halfway <= exact.digits.size() &&
                exact.digits.size() - halfway == exact.digits.find_last_not_of('0') &&
                exact.digits.back() == '5';
    }
    EXPECT_GT(ties, 200) << "exact ties are among the numbers painted";
}

TEST(ThreeDigitForm, IsTheShorterOfTheFixedAndTheExponentForm) {
    const struct {
        double value;
        const char* form;
    } cases[] = {
        {0.00182748538011696, "0.00183"},
        {1.82748538011696e-05, "1.83e-5"},
        {-0.0312345, "-0.0312"},
        {1.5, "1.50"},
        {12345.678, "12300"},
        {99950, "100000"},
        {12345678901234, "1.23e13"},
        {1234567, "1.23e6"},
        {-2634567.89, "-2.63e6"},
        {1.125, "1.13"}, // a tie: away from zero
        {-1.125, "-1.13"},
        {999.5, "1000"},
        {999.6, "1000"},
        {0.00099996, "0.00100"},
        {1.7976931348623157e308, "1.80e308"},
        {0.0, "0"},
        {-1e-300, "-1.00e-300"},
        {4.9406564584124654e-324, "4.94e-324"},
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

// The shape read off a text must give the outlines of the number's own three-digit forms, read
// quickly or converted, whatever text a number comes as.
TEST(NumberShape, OutlinesTheThreeDigitFormsOfTheNumberItReads) {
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
        const auto samples = framework::detail::ShapeSamples(shape);
        const auto forms = framework::detail::ThreeDigitFormsOf(*value);
        EXPECT_EQ(outline(samples.fixed), outline(forms.fixed)) << text;
        EXPECT_EQ(outline(samples.exponent), outline(forms.exponent)) << text;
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
