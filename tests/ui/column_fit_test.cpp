// How a list shares its width among its columns, and how it finds the widest texts of a column,
// and the widest three-digit forms of its numbers, without measuring every row.

#include "framework/column_fit.h"
#include "framework/listbox_model.h"
#include "framework/number_shape.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace tolvex_test {
namespace {

using framework::detail::ColumnDemand;

// The helpers fill ColumnDemand in its field order: the width the column needs, whether it holds
// any cell text, and a width fixed beforehand. `numbers` also adds the widths of its three-digit
// forms.
ColumnDemand text(int needed) {
    return {needed, true, std::nullopt};
}
ColumnDemand empty(int needed) {
    return {needed, false, std::nullopt};
}
// A chosen width wins over the need: chosen(20, 30) below gets 20, not 30.
ColumnDemand chosen(int width, int needed = 100) {
    return {needed, true, width};
}
// A column of numbers whose shorter three-digit forms take `threeDigits`, and their narrower
// forms `least`.
ColumnDemand numbers(int needed, int threeDigits, std::optional<int> least = std::nullopt) {
    return {needed, true, std::nullopt, threeDigits, least};
}

// Every case fits a list 300 pixels wide and lets no value column drop below 40 unless its need is
// smaller.
constexpr int kVisible = 300;
constexpr int kReadable = 40;

// Worked example for the first case: the key column takes its 30 and leaves 270. The values need
// 100 + 80 = 180, and the 90 to spare goes 45 to each, giving 145 and 125. In the fifth case, 126
// + 126 + 74 + 74 = 400 exceeds 270, so all four share 67.5 each, rounded to 68, 68, 67 and 67 so
// that the sum stays 270.
TEST(FitColumns, GivesTheKeysTheirNeedAndSharesTheRest) {
    const struct {
        const char* what;
        std::vector<ColumnDemand> columns;
        std::vector<int> widths;
    } cases[] = {
        {"room to spare goes to the values", {text(30), text(100), text(80)}, {30, 145, 125}},
        {"squeezed values share equally",
         {text(30), text(200), text(200), text(200)},
         {30, 90, 90, 90}},
        {"a narrow need is met first",
         {text(30), text(50), text(200), text(200)},
         {30, 50, 110, 110}},
        {"empty columns get their headings, no more",
         {text(30), text(60), text(60), empty(70), empty(70)},
         {30, 65, 65, 70, 70}},
        {"empty columns share equally with squeezed values",
         {text(30), text(126), text(126), empty(74), empty(74)},
         {30, 68, 68, 67, 67}},
        {"without values the empty columns take the room",
         {empty(10), empty(40), empty(40)},
         {10, 145, 145}},
        {"a chosen width stays", {text(30), chosen(150), text(100), text(100)}, {30, 150, 60, 60}},
        {"a chosen key width stays", {chosen(20, 30), text(100)}, {20, 280}},
        {"too many columns keep a few characters each and overflow",
         {text(30), text(100), text(100), text(100), text(100), text(100), text(100), text(100),
          text(100)},
         {30, 40, 40, 40, 40, 40, 40, 40, 40}},
        {"a needing less than readable gets its need",
         {text(30), text(20), text(900)},
         {30, 20, 250}},
        {"keys wider than the list", {text(400), text(100)}, {400, 40}},
        {"one column fills the list", {text(500)}, {300}},
        {"one narrow column fills the list", {text(50)}, {300}},
        {"numbers keep three digits, the others share the rest",
         {text(30), numbers(200, 100), text(200), text(200)},
         {30, 100, 85, 85}},
        {"three digits take no more than the need",
         {text(30), numbers(50, 80), text(300)},
         {30, 50, 220}},
        {"short of room for three digits everywhere, the narrower are met first",
         {text(42), numbers(149, 60), numbers(161, 75), numbers(153, 65), numbers(149, 60)},
         {42, 60, 73, 65, 60}},
        {"room for the shorter three-digit forms: they are kept",
         {text(30), numbers(200, 120, 60), text(200), text(200)},
         {30, 120, 75, 75}},
        {"short of room for the shorter forms: room for the narrower",
         {text(30), numbers(200, 100, 60), numbers(200, 100, 100), numbers(200, 100, 100)},
         {30, 70, 100, 100}},
        {"short of room even so, a few characters each and overflow",
         {text(30), numbers(100, 60), numbers(100, 60), numbers(100, 60), numbers(100, 60),
          numbers(100, 60), numbers(100, 60), numbers(100, 60), numbers(100, 60)},
         {30, 40, 40, 40, 40, 40, 40, 40, 40}},
    };
    // The streamed text names the failing case, since one loop runs every case under a single
    // test.
    for (const auto& c : cases)
        EXPECT_EQ(framework::detail::FitColumns(c.columns, kVisible, kReadable), c.widths)
            << c.what;
}

// WidestChoice gives the most the column may take while each other column shrinks only to its
// floor: 40, a smaller need, a chosen width, the key's need or a three-digit width. In the first
// case that is 300 - 30 - 40 = 230. In the last case, 30 + 7 × 40 = 310 already overflows 300, so
// no limit is given.
TEST(FitColumns, LetsAColumnGrowAsFarAsTheOthersCanGiveWay) {
    const struct {
        const char* what;
        std::vector<ColumnDemand> columns;
        std::size_t column;
        std::optional<int> widest;
    } cases[] = {
        {"others down to a few characters", {text(30), text(100), text(100)}, 1, 230},
        {"the keys keep their need", {text(90), text(100), text(100)}, 2, 170},
        {"another chosen width stays", {text(30), text(100), chosen(150)}, 1, 120},
        {"a need below readable stays", {text(30), text(100), text(20)}, 1, 250},
        {"the keys may grow too", {text(30), text(100), text(100)}, 0, 220},
        {"others keep three digits", {text(30), numbers(100, 60), numbers(100, 60)}, 1, 210},
        {"others keep their narrower three digits when the shorter do not fit",
         {text(30), numbers(100, 100, 60), numbers(100, 100, 60), numbers(100, 100, 60)},
         1,
         150},
        {"its own three digits when the others have no room to give",
         {text(30), numbers(100, 80), numbers(100, 80), numbers(100, 80), numbers(100, 80)},
         1,
         80},
        {"no limit once nothing fits",
         {text(30), text(100), text(100), text(100), text(100), text(100), text(100), text(100)},
         1,
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(framework::detail::WidestChoice(c.columns, c.column, kVisible, kReadable),
                  c.widest)
            << c.what;
}

// A font in which a digit is wider than a point or a minus and a W widest of all: the widest
// text is not always the longest.
framework::detail::ByteAdvances testAdvances() {
    // Every byte not set below draws 64 wide, so a single W at 230 is wider than the two digits
    // "11" at 200.
    framework::detail::ByteAdvances advances{};
    advances.fill(64);
    for (char digit = '0'; digit <= '9'; ++digit)
        advances[static_cast<unsigned char>(digit)] = 100;
    advances['.'] = 40;
    advances['-'] = 50;
    advances['W'] = 230;
    return advances;
}

// The estimate is the plain sum of the bytes' advances: for example, "1.5" gives 100 + 40 + 100 =
// 240. The model is given the same table, so its ordering can be checked against this sum.
std::uint32_t estimate(const std::string& text) {
    static const auto advances = testAdvances();
    std::uint32_t sum = 0;
    for (const char byte : text)
        sum += advances[static_cast<unsigned char>(byte)];
    return sum;
}

// The kept texts are the widest by estimate of the distinct texts held, widest first.
void expectWidestOf(const std::set<std::string>& held, const std::vector<std::string>& kept) {
    // The model keeps at most kKept texts, and a column with fewer distinct texts than that must
    // have all of them kept.
    ASSERT_EQ(kept.size(), std::min(held.size(), framework::detail::WidestTexts::kKept));
    if (kept.empty())
        return;
    std::uint32_t widest = 0;
    for (const std::string& text : held)
        widest = std::max(widest, estimate(text));
    EXPECT_EQ(estimate(kept.front()), widest);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_TRUE(held.count(kept[i])) << kept[i] << " is no longer in the column";
        if (i > 0) {
            EXPECT_GE(estimate(kept[i - 1]), estimate(kept[i]));
        }
    }
    // A text left out may tie with the last kept one but never exceed it, so texts of equal width
    // at the cut may fall either way.
    for (const std::string& text : held) {
        if (std::find(kept.begin(), kept.end(), text) == kept.end()) {
            EXPECT_LE(estimate(text), estimate(kept.back()))
                << text << " is wider than a kept text";
        }
    }
}

using SampleForm = framework::detail::WidestTexts::SampleForm;

// Of a number's three-digit forms, the one with fewer characters or the one that draws narrower,
// fixed on a tie.
std::string sample(const framework::detail::ThreeDigitForms& forms, SampleForm form) {
    const bool exponent = form == SampleForm::Shorter
                              ? forms.exponent.size() < forms.fixed.size()
                              : estimate(forms.exponent) < estimate(forms.fixed);
    return exponent ? forms.exponent : forms.fixed;
}

// The same of the column's texts and of the three-digit forms of its numbers.
void expectWidestKept(const framework::detail::ListboxModel& model, std::int32_t column) {
    // The sets drop repeated cells, matching the distinct texts the model keeps. Empty cells are
    // skipped, and cells in which ShapeOf finds no number add to the texts alone.
    std::set<std::string> texts, shorter, narrower;
    for (std::int32_t row = 0; row < model.RowCount(); ++row)
        if (const std::string& cell = model.Cell(row, column); !cell.empty()) {
            texts.insert(cell);
            if (const auto shape = framework::detail::ShapeOf(cell);
                shape != framework::detail::kNoNumber) {
                shorter.insert(sample(framework::detail::ShapeSamples(shape), SampleForm::Shorter));
                narrower.insert(
                    sample(framework::detail::ShapeSamples(shape), SampleForm::Narrower));
            }
        }
    {
        SCOPED_TRACE("texts");
        expectWidestOf(texts, model.WidestCellTexts(column));
    }
    {
        SCOPED_TRACE("shorter three-digit forms");
        expectWidestOf(shorter, model.WidestThreeDigitForms(column, SampleForm::Shorter));
    }
    {
        SCOPED_TRACE("narrower three-digit forms");
        expectWidestOf(narrower, model.WidestThreeDigitForms(column, SampleForm::Narrower));
    }
}

std::string randomText(std::mt19937& random) {
    static const std::string alphabet = "0123456789.-Wx";
    // Lengths run from 0 to 9, so some cells are empty and count in none of the expectations.
    std::string text(std::uniform_int_distribution<std::size_t>(0, 9)(random), ' ');
    for (char& c : text)
        c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
}

TEST(WidestTexts, AreTheWidestTheColumnHoldsAsRowsAreAddedAndCellsReplaced) {
    // A fixed seed makes every run see the same cells, so a failure repeats.
    std::mt19937 random(5);
    framework::detail::ListboxModel model;
    model.SetColumns(3);
    // Giving the model the same advances as estimate() lets its choice of the widest match the
    // test's own arithmetic.
    model.SetByteAdvances(testAdvances());
    for (int round = 0; round < 4; ++round) {
        for (std::int32_t c = 0; c < 3; ++c)
            expectWidestKept(model, c);
        model.AddRows({}); // batches without cells change nothing, the shapes read or not
        model.AddRows({{}});
        std::vector<std::vector<std::string>> rows(200);
        for (auto& cells : rows)
            for (int column = 0; column < 3; ++column)
                cells.push_back(randomText(random));
        // Two hundred rows of three random cells arrive in one AddRows call, then one more row
        // arrives through AddRow, which gives only its first cell a text.
        model.AddRows(std::move(rows));
        model.AddRow(randomText(random));
        // Replacing cells at random can overwrite a kept widest text, so the model must find the
        // next widest. The lists are checked at changes 0, 50, ..., 250 of each round.
        for (int change = 0; change < 300; ++change) {
            const auto row =
                std::uniform_int_distribution<std::int32_t>(0, model.RowCount() - 1)(random);
            const auto column = std::uniform_int_distribution<std::int32_t>(0, 2)(random);
            model.SetCell(row, column, randomText(random));
            if (change % 50 == 0)
                for (std::int32_t c = 0; c < 3; ++c)
                    expectWidestKept(model, c);
        }
    }
    // After the model drops to two columns, column 1 is still checked against the cells it holds.
    model.SetColumns(2);
    expectWidestKept(model, 1);
    model.RemoveAllRows();
    EXPECT_TRUE(model.WidestCellTexts(0).empty());
}

} // namespace
} // namespace tolvex_test
