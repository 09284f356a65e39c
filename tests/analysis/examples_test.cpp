/*
 * Loads the bundled example files through real file paths. It checks the log rows each data file
 * produces and that the fire-weather intensity file lines up year by year with the fire record.
 */
#include "analysis/data_file.h"
#include "analysis/intensity.h"
#include "runtime/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Example files are found under the examples folder of the source tree named by TOLVEX_SOURCE_DIR.
runtime::FolderItem example(const std::string& name) {
    return runtime::FolderItem(TOLVEX_SOURCE_DIR "/examples/" + name);
}

TEST(Examples, DataFilesLoad) {
    const struct {
        const char* name;
        bool integerData;
        Texts log;
    } cases[] = {
        {"fire_years.txt",
         true,
         {"Record length = 301", "Cedar Ridge: 26 events", "Pine Flat: 22 events",
          "Aspen Creek: 16 events"}},
        {"spike_times.txt",
         false,
         {"Record length = 5", "neuron 1: 48 events", "neuron 2: 57 events"}},
    };
    for (const auto& c : cases) {
        analysis::AnalysisState state;
        const auto result = analysis::ReadData(state, example(c.name), c.integerData);
        // The message, and with it the dereference of refusal, is built only when the assertion
        // fails.
        ASSERT_TRUE(result.Loaded()) << c.name << ": " << *result.refusal;
        EXPECT_EQ(result.logRows, c.log) << c.name;
    }
}

// The fire-weather intensity gives one positive weight to each year of the fire record.
TEST(Examples, IntensityFileCoversTheFireRecord) {
    analysis::AnalysisState state;
    ASSERT_TRUE(analysis::ReadData(state, example("fire_years.txt"), true).Loaded());
    const auto stream = example("fire_weather.txt").OpenAsTextFile();
    ASSERT_NE(stream, nullptr);
    // Skips the header line before counting units.
    stream->ReadLine();
    std::int32_t units = 0;
    while (!stream->Eof()) {
        const std::string line = stream->ReadLine();
        ++units;
        const auto weight = runtime::ParseNumber(runtime::NthField(line, "\t", 2));
        ASSERT_TRUE(weight && *weight > 0) << "unit " << units << ": " << line;
        // The first field must count years up from 1700 one by one, and the number of units must
        // equal the record length.
        EXPECT_EQ(runtime::Val(line), 1700 + units - 1) << "unit " << units;
    }
    EXPECT_EQ(units, state.alen);

    // The file checked by hand above must also load through ReadIntensity and cover the whole
    // record.
    const auto read = analysis::ReadIntensity(state, example("fire_weather.txt"));
    ASSERT_TRUE(read.Loaded()) << *read.refusal;
    EXPECT_TRUE(read.coversRecord);
}

} // namespace
