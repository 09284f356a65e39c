/*
 * Tests for reading a tab-delimited data file into an AnalysisState. They cover every kind of file
 * that loads, with its record length, direction, events and log rows, and what a load must leave
 * untouched. They also check large and long files, the background-task calls, and each refusal
 * with its exact message. The helpers feed bytes through an in-memory TextInputStream and flatten
 * the event table back into one vector per record. Refusal tests compare a
 * reference::StateSnapshot taken before the load with one taken after, so a refused file must
 * leave every field as it was.
 */
#include "analysis/data_file.h"
#include "analysis/limits.h"
#include "reference/state_snapshot.h"
#include "runtime/background.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

using analysis::AnalysisState;
using analysis::ReadData;
using analysis::ReadDataResult;
using runtime::TextInputStream;
using Events = std::vector<std::vector<double>>;
using Texts = std::vector<std::string>;

// Feeds the bytes to ReadData as if they were a file, so no case needs a file on disk; integer
// data is off unless a case asks for it.
ReadDataResult load(AnalysisState& state, const std::string& bytes, bool integerData = false) {
    TextInputStream stream(bytes);
    return ReadData(state, stream, integerData);
}

// Rebuilds the events record by record. n(i) is the upper bound of record i's row, so the row
// holds n(i)+1 values, and an empty record, with n(i) of -1, gives an empty vector.
Events eventsOf(const AnalysisState& state) {
    Events events;
    // Gn is the last record's index, not a count, hence the inclusive bound; a file of no records
    // leaves Gn at -1 and the loop does not run.
    for (std::int32_t i = 0; i <= state.Gn; ++i)
        events.emplace_back(state.X.row(i), state.X.row(i) + state.n(i) + 1);
    return events;
}

using Snapshot = reference::StateSnapshot;

// The bounds before any file is read. simk's -1 bounds mean no simulation has been sized yet.
TEST(AnalysisState, StartsWithTheInitialBounds) {
    const AnalysisState state;
    EXPECT_EQ(state.Xsim.Ubound1(), 5);
    EXPECT_EQ(state.Xsim.Ubound2(), 5000);
    EXPECT_EQ(state.h.Ubound(), 50);
    EXPECT_EQ(state.simk.Ubound1(), -1);
    EXPECT_EQ(state.simk.Ubound2(), -1);
    EXPECT_EQ(state.khat.Ubound(), 50);
    EXPECT_EQ(state.n.Ubound(), 5);
    EXPECT_EQ(state.Ka.Ubound1(), 50);
    EXPECT_EQ(state.Ka.Ubound2(), 50);
    EXPECT_EQ(state.X.Ubound1(), 5);
    EXPECT_EQ(state.X.Ubound2(), 5000);
    EXPECT_EQ(state.Name.Ubound(), 100);
    EXPECT_EQ(state.I_val.Ubound(), 100);
    EXPECT_EQ(state.Gn, 0);
    EXPECT_EQ(state.alen, 0);
    EXPECT_FALSE(state.direction);
}

// One file that must load: alen is the expected record length, direction is true when the period's
// start comes before its end, events are the expected offsets per record, and log is the expected
// logRows.
struct LoadCase {
    const char* what;
    std::string bytes;
    bool integerData;
    std::int32_t alen;
    bool direction;
    Events events;
    Texts log;
};

TEST(ReadData, LoadsTheRecordsOfAFile) {
    // Events are measured from whichever end of the period comes first. For "two records", 1900 to
    // 2000 gives alen 100, and 1950, 1990 and 1901 become 50, 90 and 1. With 2000 before 1900 the
    // direction is false and 1950 and 1910 become 50 and 10. For "the longest period",
    // 2147483647.25 - 0.5 = 2147483646.75 is cut to 2147483646, and integer data adds one unit,
    // giving 2147483647.
    const LoadCase cases[] = {
        {"two records",
         "2\t1900\t2000\nA\tB\n1950\t1901\n1990\t\n",
         false,
         100,
         true,
         {{50, 90}, {1}},
         {"Record length = 100", "A: 2 events", "B: 1 events"}},
        {"integer data adds one unit",
         "2\t1900\t2000\nA\tB\n1950\t1901\n",
         true,
         101,
         true,
         {{50}, {1}},
         {"Record length = 101", "A: 1 events", "B: 1 events"}},
        {"end before start measures from the end",
         "2\t2000\t1900\nA\tB\n1950\t1910\n",
         false,
         100,
         false,
         {{50}, {10}},
         {"Record length = 100", "A: 1 events", "B: 1 events"}},
        {"start equals end",
         "1\t1950\t1950\nA\n1950\n1951\n",
         false,
         0,
         false,
         {{0, 1}},
         {"Record length = 0", "A: 2 events"}},
        {"start equals end, integer data",
         "1\t1950\t1950\nA\n1950\n",
         true,
         1,
         false,
         {{0}},
         {"Record length = 1", "A: 1 events"}},
        {"the fraction of a unit is dropped",
         "1\t0\t2.5\nA\n1\n",
         false,
         2,
         true,
         {{1}},
         {"Record length = 2", "A: 1 events"}},
        {"a period shorter than one unit has length 0",
         "1\t0\t0.00005\nA\n0.00001\n",
         false,
         0,
         true,
         {{0.00001}},
         {"Record length = 0", "A: 1 events"}},
        {"the longest period",
         "1\t0.5\t2147483647.25\nA\n",
         true,
         2147483647,
         true,
         {{}},
         {"Record length = 2147483647", "A: 0 events"}},
        {"events outside the period are kept",
         "1\t1900\t2000\nA\n1850\n2100\n",
         false,
         100,
         true,
         {{-50, 200}},
         {"Record length = 100", "A: 2 events"}},
        {"gaps in columns are skipped",
         "2\t0\t10\nA\tB\n1\t\n\t2\n3\t\n\t\n4\t5\n",
         false,
         10,
         true,
         {{1, 3, 4}, {2, 5}},
         {"Record length = 10", "A: 3 events", "B: 2 events"}},
        {"short and long lines",
         "3\t0\t10\nA\tB\tC\n1\n2\t3\t4\t5\tnot read\n",
         false,
         10,
         true,
         {{1, 2}, {3}, {4}},
         {"Record length = 10", "A: 2 events", "B: 1 events", "C: 1 events"}},
        {"missing names are empty",
         "3\t0\t10\nA\n1\t2\t3\n",
         false,
         10,
         true,
         {{1}, {2}, {3}},
         {"Record length = 10", "A: 1 events", ": 1 events", ": 1 events"}},
        {"header and names only",
         "2\t0\t10\nA\tB\n",
         false,
         10,
         true,
         {{}, {}},
         {"Record length = 10", "A: 0 events", "B: 0 events"}},
        {"header and names, no line end",
         "2\t0\t10\nA\tB",
         false,
         10,
         true,
         {{}, {}},
         {"Record length = 10", "A: 0 events", "B: 0 events"}},
        {"header only", "1\t0\t10\n", false, 10, true, {{}}, {"Record length = 10", ": 0 events"}},
        {"trailing empty lines add nothing",
         "1\t0\t10\nA\n5\n\n\n",
         false,
         10,
         true,
         {{5}},
         {"Record length = 10", "A: 1 events"}},
        {"cells of blanks are empty",
         "2\t0\t10\nA\tB\n  \t3\n1\t \n \t\n",
         false,
         10,
         true,
         {{1}, {3}},
         {"Record length = 10", "A: 1 events", "B: 1 events"}},
        {"blanks around numbers",
         " 2 \t 0\t10 \tignored\nA\tB\n 1 \t2  \n",
         false,
         10,
         true,
         {{1}, {2}},
         {"Record length = 10", "A: 1 events", "B: 1 events"}},
        {"no record", "0\t0\t10\nnames\n1\t2\n", false, 10, true, {}, {"Record length = 10"}},
        {"real-valued data",
         "1\t0.5\t2\nspikes\n0.75\n1.875\n",
         false,
         1,
         true,
         {{0.25, 1.375}},
         {"Record length = 1", "spikes: 2 events"}},
        {"CR line ends",
         "1\t0\t10\rA\r5\r6\r",
         false,
         10,
         true,
         {{5, 6}},
         {"Record length = 10", "A: 2 events"}},
        {"CR LF line ends",
         "1\t0\t10\r\nA\r\n5\r\n6\r\n",
         false,
         10,
         true,
         {{5, 6}},
         {"Record length = 10", "A: 2 events"}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "1\t0\t10\nA\n5\n",
         false,
         10,
         true,
         {{5}},
         {"Record length = 10", "A: 1 events"}},
        {"Latin-1 names",
         "2\t0\t10\nPe\xF1\x61\tCaf\xE9\n1\t2\n",
         false,
         10,
         true,
         {{1}, {2}},
         {"Record length = 10",
          "Pe\xC3\xB1"
          "a: 1 events",
          "Caf\xC3\xA9: 1 events"}},
    };
    // A fresh state for each case, so no case depends on what an earlier one loaded.
    for (const auto& c : cases) {
        AnalysisState state;
        const auto result = load(state, c.bytes, c.integerData);
        ASSERT_TRUE(result.Loaded()) << c.what << ": " << *result.refusal;
        EXPECT_EQ(result.logRows, c.log) << c.what;
        EXPECT_EQ(eventsOf(state), c.events) << c.what;
        EXPECT_EQ(state.alen, c.alen) << c.what;
        EXPECT_EQ(state.direction, c.direction) << c.what;
        // One record fewer than the expected vectors, so "no record" expects Gn and both first
        // bounds to be -1.
        const auto Gn = static_cast<std::int32_t>(c.events.size()) - 1;
        EXPECT_EQ(state.Gn, Gn) << c.what;
        EXPECT_EQ(state.n.Ubound(), Gn) << c.what;
        EXPECT_EQ(state.X.Ubound1(), Gn) << c.what;
        // X and Xsim are sized by the longest record: its count less one, but never below 0. So 0
        // or 1 events give a bound of 0, and 2 events give 1.
        std::size_t mostEvents = 0;
        for (const auto& events : c.events)
            mostEvents = std::max(mostEvents, events.size());
        const std::int32_t eventBound = mostEvents > 1 ? std::int32_t(mostEvents) - 1 : 0;
        EXPECT_EQ(state.X.Ubound2(), eventBound) << c.what << ": rows as long as the longest";
        EXPECT_EQ(state.Xsim.Ubound1(), Gn) << c.what;
        EXPECT_EQ(state.Xsim.Ubound2(), eventBound) << c.what;
        // A file of few records leaves the name list at its first bound of 100.
        EXPECT_EQ(state.Name.Ubound(), 100) << c.what;
    }
}

// The start and end stay as written, fraction included. 2000 - 1900.5 = 99.5 is cut to a length of
// 99, and the end before the start sets direction to false.
TEST(ReadData, KeepsTheHeaderAsWritten) {
    AnalysisState state;
    ASSERT_TRUE(load(state, "2\t2000\t1900.5\nA\tB\n").Loaded());
    EXPECT_EQ(state.startyear, 2000);
    EXPECT_EQ(state.endyear, 1900.5);
    EXPECT_FALSE(state.direction);
    EXPECT_EQ(state.alen, 99);
}

// A second load replaces only the records, their names, events and length. The grid, the
// estimates, the simulations and the intensity stay as the first file left them.
TEST(ReadData, ReplacesOnlyTheEventTable) {
    AnalysisState state;
    ASSERT_TRUE(load(state, "3\t0\t100\nA\tB\tC\n1\t2\t3\n4\t5\t6\n").Loaded());
    // Marks put into every field that the second load must not touch.
    state.nh = 3;
    state.Dmax = 30;
    state.h(1) = 10;
    state.khat(1) = 0.5;
    state.Ka(0, 1) = 0.25;
    state.simk.Redim(2, 3);
    state.simk(2, 3) = 1.5;
    state.nsim = 2;
    state.s = 2;
    state.Xsim(0, 0) = 42;
    state.I_val(5) = 2.5;
    state.I_n = 101;

    // One record of one event replaces three records of two events each.
    ASSERT_TRUE(load(state, "1\t0\t50\nOnly\n7\n").Loaded());
    EXPECT_EQ(state.Gn, 0);
    EXPECT_EQ(state.n.Ubound(), 0);
    EXPECT_EQ(eventsOf(state), (Events{{7}}));
    EXPECT_EQ(state.alen, 50);
    EXPECT_EQ(state.Name(0), "Only");
    EXPECT_EQ(state.nh, 3);
    EXPECT_EQ(state.Dmax, 30);
    EXPECT_EQ(state.h(1), 10);
    EXPECT_EQ(state.khat(1), 0.5);
    EXPECT_EQ(state.Ka(0, 1), 0.25);
    EXPECT_EQ(state.simk(2, 3), 1.5);
    EXPECT_EQ(state.nsim, 2);
    EXPECT_EQ(state.s, 2);
    EXPECT_EQ(state.Xsim(0, 0), 42) << "the simulated values stay until the next run";
    EXPECT_EQ(state.I_val(5), 2.5);
    EXPECT_EQ(state.I_n, 101);
}

// The event table is sized by what the file holds, so thousands of short records take little.
TEST(ReadData, TakesThousandsOfRecordsOfOneEvent) {
    // 2000 names and a single event line, the event of site i being i % 100. So record 1998 (site
    // 1999) holds 99, and every row has one event, giving a second bound of 0.
    std::string names, events;
    for (int i = 1; i <= 2000; ++i) {
        names += "site " + std::to_string(i) + "\t";
        events += std::to_string(i % 100) + "\t";
    }
    AnalysisState state;
    const auto result = load(state, "2000\t0\t100\n" + names + "\n" + events + "\n");
    ASSERT_TRUE(result.Loaded()) << *result.refusal;
    EXPECT_EQ(state.Gn, 1999);
    // The name list grows past its first bound of 100 to hold every record.
    EXPECT_GE(state.Name.Ubound(), 1999);
    EXPECT_EQ(state.Name(1999), "site 2000");
    EXPECT_EQ(state.X(1998, 0), 99);
    EXPECT_EQ(state.X.Ubound2(), 0);
    EXPECT_EQ(state.Xsim.Ubound2(), 0);
    EXPECT_EQ(result.logRows.back(), "site 2000: 1 events");
}

// Only the first line has a value in the second column, so record 1 ("few") has one event, 7, at
// index 0, while record 0 holds 0 to 12344.
TEST(ReadData, HasNoLimitOnEventsInARecord) {
    const int events = 12345;
    std::string file = "2\t0\t100000\nmany\tfew\n";
    for (int k = 0; k < events; ++k)
        file += std::to_string(k) + (k == 0 ? "\t7\n" : "\n");
    AnalysisState state;
    const auto result = load(state, file);
    ASSERT_TRUE(result.Loaded()) << *result.refusal;
    EXPECT_EQ(state.n(0), events - 1);
    EXPECT_EQ(state.n(1), 0);
    EXPECT_EQ(state.X.Ubound2(), events - 1);
    EXPECT_EQ(state.Xsim.Ubound2(), events - 1);
    EXPECT_EQ(state.X(0, events - 1), events - 1);
    EXPECT_EQ(state.X(1, 0), 7);
    EXPECT_EQ(result.logRows[1], "many: 12345 events");
}

// The hook counts the calls and is cleared after the load, so it does not follow into later tests.
TEST(ReadData, CallsTheBackgroundTaskWhileReading) {
    int calls = 0;
    runtime::SetBackgroundTaskHook([&calls] { ++calls; });
    AnalysisState state;
    const auto result = load(state, "2\t0\t10\nA\tB\n1\t2\n3\t4\n5\t6\n");
    runtime::SetBackgroundTaskHook({});
    ASSERT_TRUE(result.Loaded());
    EXPECT_GE(calls, 3) << "at least once per event line";
}

// Whole-line refusals name only the line; refusals of a cell name the line and the column as well.
constexpr const char* kBadCount =
    "Line 1: the number of records must be a whole number of 0 or more.";
constexpr const char* kBadPeriod =
    "Line 1: the start and the end of the observation period must be numbers.";
constexpr const char* kLongPeriod =
    "Line 1: the observation period is too long (it must be shorter than 2147483647 units).";
constexpr const char* kUtf16 =
    "Line 1: the file is UTF-16 text; save it as UTF-8 or Latin-1 and open it again.";

// Text of Latin-1 characters as UTF-16 bytes, little or big endian.
std::string utf16(const std::string& latin1, bool bigEndian) {
    // Each Latin-1 byte becomes two bytes, the zero byte after it for little endian and before it
    // for big endian. No byte-order mark is added; the cases that need one prepend it.
    std::string bytes;
    for (const char c : latin1)
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

// count lines holding the event 1 in the first column.
std::string manyOnes(int count) {
    // Lines of a single event, used to push the event table past its size limit.
    std::string lines;
    for (int k = 0; k < count; ++k)
        lines += "1\n";
    return lines;
}

TEST(ReadData, RefusesABadFileAndChangesNothing) {
    // For the last case, 100000 records times the 201 events of the first column gives 20100000
    // values, over the 20000000 limit. The line named, 203, is the 201st event line after the
    // header line and the empty names line. In "1.7e308" the event's distance from a start of
    // -1.7e308 would be 3.4e308, beyond the range of a double.
    const struct {
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"", kBadCount},
        {"\n", kBadCount},
        {"two\t1900\t2000\nA\tB\n", kBadCount},
        {"-1\t1900\t2000\n", kBadCount},
        {"2.5\t1900\t2000\n", kBadCount},
        {"\t1900\t2000\n", kBadCount},
        {"1e400\t1900\t2000\n", kBadCount},
        {"2\tabc\t2000\n", kBadPeriod},
        {"2\t1900\n", kBadPeriod},
        {"2\t1900\t\n", kBadPeriod},
        {"2\t1900\t1e999\n", kBadPeriod},
        {"2\t1900 AD\t2000\n", kBadPeriod},
        {"2\t1900\t2000\nA\tB\n1950\t1960\n1970\tx7\n",
         "Line 4, column 2: \"x7\" is not a number."},
        {"2\t1900\t2000\r\nA\tB\r\n1,5\t\r\n", "Line 3, column 1: \"1,5\" is not a number."},
        {"1\t1900\t2000\rA\r1950\r\r 19 50 \r", "Line 5, column 1: \" 19 50 \" is not a number."},
        {"1\t0\t10\nA\n\xE9t\xE9\n", "Line 3, column 1: \"\xC3\xA9t\xC3\xA9\" is not a number."},
        {"1\t0\t10\nA\nnan\n", "Line 3, column 1: \"nan\" is not a number."},
        {"1\t0\t10\nA\n1e999\n", "Line 3, column 1: \"1e999\" is not a number."},
        {"1\t-1e308\t0\nA\n1e308\n", kLongPeriod},
        {"1\t0\t3e9\nA\n", kLongPeriod},
        {"1\t0\t2147483647\nA\n", kLongPeriod},
        {"1\t-1\t2147483646\nA\n", kLongPeriod},
        {"1\t0\t10\nA\n" + std::string(10 << 20, 'x') + "\n",
         "Line 3, column 1: \"" + std::string(60, 'x') + "\xE2\x80\xA6\" is not a number."},
        {std::string("1\t0\t10\nA\n1\0\n", 11), "Line 3, column 1: \"1\\0\" is not a number."},
        {"1\t0\t10\nA\n\x1B[2J\x85\n", "Line 3, column 1: \"\\x1B[2J\\x85\" is not a number."},
        {"\xFF\xFE" + utf16("2\t0\t10\r\nA\tB\r\n", false), kUtf16},
        {"\xFE\xFF" + utf16("2\t0\t10\r\nA\tB\r\n", true), kUtf16},
        {utf16("2\t0\t10\r\nA\tB\r\n", false), kUtf16},
        {utf16("2\t0\t10\nA\tB\n", true), kUtf16},
        {utf16("12\t1700\t2000\tsites \xE9t\xE9\n", false), kUtf16},
        {std::string("2\0\t0\t10\nA\tB\n", 13), kBadCount},
        {std::string(1000, '\0') + "\n", kBadCount},
        {"1\t-1.7e308\t-1.7e308\nA\n1.7e308\n",
         "Line 3, column 1: \"1.7e308\" lies too far from the observation period."},
        {"100001\t0\t10\n",
         "Line 1: the file announces 100001 records (at most 100000); load fewer records at a "
         "time."},
        {"1e12\t0\t10\n",
         "Line 1: the file announces 1000000000000 records (at most 100000); load fewer "
         "records at a time."},
        {"2\t0\t10\nA\t" + std::string(4097, 'b') + "\n",
         "Line 2, column 2: the record name has 4097 characters (at most 4096)."},
        {"1\t0\t10\n" + std::string(4097, '\xE9') + "\n",
         "Line 2, column 1: the record name has 4097 characters (at most 4096)."},
        {"100000\t0\t10\n\n" + manyOnes(201),
         "Line 203: the event table would hold 20100000 values, records times the events of the "
         "longest record (at most 20000000); load fewer records or fewer events at a time."},
    };
    for (const auto& c : cases) {
        AnalysisState state;
        // Each case starts from a loaded state with integer data and a set nh, so a refusal that
        // changed anything shows up in the snapshot.
        ASSERT_TRUE(load(state, "2\t1800\t1900\nold A\told B\n1850\t1860\n", true).Loaded());
        state.nh = 4;
        const Snapshot before(state);
        const auto result = load(state, c.bytes);
        // A refused file gives its message and no log rows at all.
        EXPECT_EQ(result.refusal, c.refusal) << '"' << c.bytes << '"';
        EXPECT_TRUE(result.logRows.empty()) << '"' << c.bytes << '"';
        EXPECT_TRUE(Snapshot(state) == before) << '"' << c.bytes << "\" changed the state";
    }
}

// A name is counted in characters, whatever their bytes, and only the names of the records the
// file announces are taken.
TEST(ReadData, TakesNamesUpToTheLongestAllowed) {
    // A name of exactly the longest allowed length in plain letters, and one of the same length in
    // Latin-1 characters.
    const std::string longest(analysis::kLongestRecordName, 'a');
    const std::string latin1(analysis::kLongestRecordName, '\xE9');
    AnalysisState state;
    ASSERT_TRUE(
        load(state, "2\t0\t10\n" + longest + "\t" + latin1 + "\t" + longest + "b\n").Loaded());
    EXPECT_EQ(state.Name(0), longest);
    // Each Latin-1 character is kept as two UTF-8 bytes, so the byte count doubles while the
    // character count stays at the limit.
    EXPECT_EQ(state.Name(1).size(), 2 * analysis::kLongestRecordName) << "two bytes as UTF-8";
}

// A load is made apart from the state, which takes it whole; the names an earlier file left past
// the new records stay.
TEST(ReadData, PreparesALoadApartFromTheState) {
    AnalysisState state;
    ASSERT_TRUE(load(state, "3\t0\t10\nA\tB\tC\n1\t2\t3\n").Loaded());
    state.Xsim(0, 0) = 42;
    const Snapshot before(state);
    TextInputStream stream("1\t0\t20\nOnly\n5\n6\n");
    // PrepareData returns the records without touching the state; AdoptData then moves them in.
    auto result = analysis::PrepareData(state, stream, false);
    ASSERT_TRUE(result.Loaded());
    EXPECT_TRUE(Snapshot(state) == before) << "preparing changed the state";
    analysis::AdoptData(state, result.records);
    EXPECT_EQ(state.Gn, 0);
    EXPECT_EQ(state.alen, 20);
    EXPECT_EQ(eventsOf(state), (Events{{5, 6}}));
    EXPECT_EQ(state.Xsim(0, 0), 42);
    // Xsim is resized to the new longest record, two events and so a bound of 1, yet keeps the
    // value at (0, 0).
    EXPECT_EQ(state.Xsim.Ubound2(), 1);
    EXPECT_EQ(state.Name(0), "Only");
    // The earlier file's third name stays past the single new record.
    EXPECT_EQ(state.Name(2), "C");
    EXPECT_EQ(state.Name.Ubound(), analysis::kNameUpperBound);
}

// Only regular files are read, and none larger than the limit: a FIFO without a writer would
// block for good, a device never ends. Neither is even opened.
TEST(ReadData, RefusesAFileItCannotRead) {
    // The folder is named by process id, so runs in parallel do not share it.
    const fs::path folder =
        fs::temp_directory_path() / ("tolvex-unreadable-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    std::ofstream(folder / "big.txt").close();
    fs::resize_file(folder / "big.txt", analysis::kMostFileBytes + 1); // sparse: no disk used
    std::ofstream(folder / "limit.txt").close();
    // A file of exactly the limit is opened and read. Its zero bytes then fail as a record count,
    // which shows that the size limit counts only bytes over it.
    fs::resize_file(folder / "limit.txt", analysis::kMostFileBytes);
    const struct {
        fs::path path;
        std::string refusal;
    } cases[] = {
        {"/nonexistent/fires.txt", "Could not read the file \"fires.txt\"."},
        {"/nonexistent/fires\tof\n1900.txt", "Could not read the file \"fires\\tof\\n1900.txt\"."},
        {"/nonexistent/" + std::string(200, 'f') + ".txt",
         "Could not read the file \"" + std::string(60, 'f') + "\xE2\x80\xA6\"."},
        {TOLVEX_SOURCE_DIR "/src", "Could not read the file \"src\"."},
        {folder / "fifo.txt", "Could not read the file \"fifo.txt\"."},
        {"/dev/zero", "Could not read the file \"zero\"."},
        {folder / "big.txt", "The file \"big.txt\" is too large (more than 256 MB)."},
        {folder / "limit.txt",
         "Line 1: the number of records must be a whole number of 0 or more."},
    };
    AnalysisState state;
    const Snapshot before(state);
    // The path overload of ReadData; every path must be refused before the state changes. A tab or
    // newline in a name is shown escaped, and a long name is shortened to 60 characters and a
    // trailing mark.
    for (const auto& c : cases) {
        const auto result = ReadData(state, runtime::FolderItem(c.path), false);
        EXPECT_EQ(result.refusal.value_or(""), c.refusal) << c.path;
    }
    // One snapshot for all the cases: no refusal may change the state.
    EXPECT_TRUE(Snapshot(state) == before);
    // Removes the FIFO and both sparse files along with their folder.
    fs::remove_all(folder);
}

} // namespace
