/*
 * Tests ReadIntensity, which reads a header line and then one weight per record unit from the
 * second tab-separated field. It stores running sums in I_val, starting from 0. The cases check
 * the sums, whether the file reached the whole record, and the refusals, which must leave an
 * earlier intensity as it was.
 */
#include "analysis/intensity.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using analysis::AnalysisState;
using analysis::ReadIntensity;

// Collects every entry of I_val from index 0, the leading 0 included.
std::vector<double> runningSums(const AnalysisState& state) {
    std::vector<double> sums;
    for (std::int32_t u = 0; u <= state.I_val.Ubound(); ++u)
        sums.push_back(state.I_val(u));
    return sums;
}

// Reads from in-memory text instead of a file.
analysis::ReadIntensityResult read(AnalysisState& state, const std::string& text) {
    runtime::TextInputStream stream(text);
    return ReadIntensity(state, stream);
}

// Only the first alen lines after the header are read, so a bad line past them is ignored. Weights
// are stored unscaled. A short file repeats its last sum, as 0.75 for unit 3.
TEST(ReadIntensity, StoresRunningSumsOfTheSecondField) {
    const struct {
        const char* name;
        std::int32_t alen;
        const char* file;
        std::vector<double> sums;
        bool covers;
    } cases[] = {
        {"exact cover", 3, "unit\tw\n1\t0.25\n2\t0.5\n3\t0.25\n", {0, 0.25, 0.75, 1.0}, true},
        {"extra lines ignored", 2, "h\n1\t1\n2\t1\n3\tnot read\n", {0, 1, 2}, true},
        {"unscaled total", 2, "h\n1\t1.5\n2\t0.5\n", {0, 1.5, 2}, true},
        {"short file", 3, "h\n1\t0.25\n2\t0.5\n", {0, 0.25, 0.75, 0.75}, false},
        {"only the header", 2, "h\n", {}, false},
        {"one unit", 1, "h\r\n1\t3\r\n", {0, 3}, true},
    };
    for (const auto& c : cases) {
        AnalysisState state;
        state.alen = c.alen;
        const auto result = read(state, c.file);
        // An empty sums list marks a file that must be refused.
        if (c.sums.empty()) {
            EXPECT_FALSE(result.Loaded()) << c.name;
            continue;
        }
        ASSERT_TRUE(result.Loaded()) << c.name << ": " << result.refusal.value_or("");
        EXPECT_EQ(runningSums(state), c.sums) << c.name;
        EXPECT_EQ(result.coversRecord, c.covers) << c.name;
        EXPECT_EQ(state.I_n, c.alen + 1) << c.name;
    }
}

// The second, shorter read must give the missing units weight 0. It must not keep the sums 15 and
// 20 left by the first read.
TEST(ReadIntensity, UnitsAShortFileDoesNotReachAreZeroNotLeftOvers) {
    AnalysisState state;
    state.alen = 4;
    ASSERT_TRUE(read(state, "h\n1\t5\n2\t5\n3\t5\n4\t5\n").Loaded());
    ASSERT_FALSE(read(state, "h\n1\t1\n2\t1\n").coversRecord);
    EXPECT_EQ(runningSums(state), (std::vector<double>{0, 1, 2, 2, 2}));
}

// Text of ASCII characters as UTF-16 bytes, little endian.
std::string utf16LittleEndian(const std::string& ascii) {
    std::string bytes;
    for (const char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

constexpr const char* kUtf16 =
    "Line 1: the file is UTF-16 text; save it as UTF-8 or Latin-1 and set it again.";

TEST(ReadIntensity, RefusalsLeaveTheIntensityAsItWas) {
    // Strings with an embedded NUL are built with an explicit length, since a C string would end
    // there. A NUL in the header alone is not taken for UTF-16.
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"h\n1\t0.5\n2\tlots\n", "Line 3: the intensity \"lots\" is not a number."},
        {"h\n1\t" + std::string(5'000'000, '7') + "x\n",
         "Line 2: the intensity \"" + std::string(60, '7') + "\xE2\x80\xA6\" is not a number."},
        {std::string("h\n1\t\0\x1B\n", 7), "Line 2: the intensity \"\\0\\x1B\" is not a number."},
        {"h\n1\t0.5\n2\n", "Line 3: the intensity \"\" is not a number."},
        {"h\n1\t-0.5\n2\t1\n", "Line 2: an intensity must not be negative."},
        {"h\n1\t0\n2\t0\n", "The intensity file gives no unit a positive intensity."},
        {"h\n1\t1e308\n2\t1e308\n", "The intensity weights add up to too large a number."},
        {"\xFF\xFE" + utf16LittleEndian("year\tw\n1\t1\n2\t1\n"), kUtf16},
        {utf16LittleEndian("year\tw\r\n1\t1\r\n2\t1\r\n"), kUtf16},
        {std::string("year\0\tweight\n1\tx\n", 17), "Line 2: the intensity \"x\" is not a number."},
    };
    for (const auto& c : cases) {
        AnalysisState state;
        state.alen = 2;
        ASSERT_TRUE(read(state, "h\n1\t7\n2\t7\n").Loaded());
        const auto result = read(state, c.file);
        EXPECT_EQ(result.refusal.value_or(""), c.message);
        EXPECT_EQ(runningSums(state), (std::vector<double>{0, 7, 14}));
        EXPECT_EQ(state.I_n, 3);
    }
}

// The file does not exist. The refusal names only its file name, and I_val is expected still to
// have upper bound 100.
TEST(ReadIntensity, AFileThatCannotBeReadIsRefusedByName) {
    AnalysisState state;
    state.alen = 2;
    const auto missing = std::filesystem::temp_directory_path() / "tolvex-no-such-intensity.txt";
    const auto result = ReadIntensity(state, runtime::FolderItem(missing));
    EXPECT_EQ(result.refusal.value_or(""),
              "Could not read the file \"tolvex-no-such-intensity.txt\".");
    EXPECT_EQ(state.I_val.Ubound(), 100);
}

} // namespace
