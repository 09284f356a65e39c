#include "analysis/data_file.h"

#include "analysis/limits.h"
#include "analysis/refusal.h"
#include "runtime/background.h"
#include "runtime/math.h"
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace analysis {

namespace {

using runtime::Str;

struct Header {
    std::int32_t Gn = -1;
    double startyear = 0.0;
    double endyear = 0.0;
};

// Everything a file gives, read and checked before the state changes.
struct ParsedFile {
    Header header;
    std::vector<std::string> names;
    std::vector<std::vector<double>> events; // per record, in line order, origin subtracted
    std::size_t mostEvents = 0;              // of the longest record
};

// The first `count` tab-separated fields of line; fields past its last tab are empty. Splitting
// once keeps a long line linear in its length however many records there are.
std::vector<std::string_view> leadingFields(std::string_view line, std::int32_t count) {
    std::vector<std::string_view> fields(static_cast<std::size_t>(count));
    for (auto& field : fields) {
        const std::size_t tab = line.find('\t');
        field = line.substr(0, tab);
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    return fields;
}

constexpr const char* kLoadLess = "load fewer records or fewer events at a time";

// X and Xsim hold records times the events of the longest record.
void checkSize(std::int64_t records, std::size_t mostEvents, std::int64_t line,
               const MemoryBudget& budget) {
    const double values = double(records) * double(std::max<std::size_t>(mostEvents, 1));
    if (values > double(kMostEventValues))
        throw Refusal{AtLine(line) + ": the event table would hold " + CountText(values) +
                      " values, records times the events of the longest record (at most " +
                      CountText(double(kMostEventValues)) + "); " + kLoadLess + "."};
    // Checked on every line: the sentence is made only for a refusal.
    if (LoadBytes(values) > budget.bytes)
        throw Refusal{*MemoryRefusal(LoadBytes(values), AtLine(line) + ": loading this file",
                                     kLoadLess, budget)};
}

Header parseHeader(std::string_view line) {
    const auto fields = leadingFields(line, 3);
    const auto count = runtime::ParseNumber(fields[0]);
    if (!count || *count < 0 || *count != std::floor(*count)) {
        if (IsUtf16Text(line))
            throw Refusal{Utf16Refusal("open")};
        throw Refusal{"Line 1: the number of records must be a whole number of 0 or more."};
    }
    const auto start = runtime::ParseNumber(fields[1]);
    const auto end = runtime::ParseNumber(fields[2]);
    if (!start || !end)
        throw Refusal{"Line 1: the start and the end of the observation period must be numbers."};
    if (!(runtime::Abs(*end - *start) < kLongestPeriod))
        throw Refusal{"Line 1: the observation period is too long (it must be shorter than " +
                      CountText(kLongestPeriod) + " units)."};
    if (*count > kMostRecords)
        throw Refusal{"Line 1: the file announces " + CountText(*count) + " records (at most " +
                      CountText(kMostRecords) + "); load fewer records at a time."};
    return {static_cast<std::int32_t>(*count) - 1, *start, *end};
}

// A cell of blanks holds no event, like an empty one.
bool isBlankCell(std::string_view cell) {
    return cell.find_first_not_of(' ') == std::string_view::npos;
}

[[noreturn]] void refuseCell(std::string_view cell, std::int64_t line, std::int32_t column,
                             const char* fault) {
    throw Refusal{AtLine(line) + ", column " + std::to_string(column) + ": " + Quoted(cell) + " " +
                  fault};
}

// The event's position from the origin.
double parseEvent(std::string_view cell, std::int64_t line, std::int32_t column, double origin) {
    const auto value = runtime::ParseNumber(cell);
    if (!value)
        refuseCell(cell, line, column, "is not a number.");
    const double position = *value - origin;
    if (!std::isfinite(position))
        refuseCell(cell, line, column, "lies too far from the observation period.");
    return position;
}

// The characters of UTF-8 text: every byte but the continuation bytes of a longer character.
std::size_t characterCount(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

// The names of the records from line 2. A name too long to read in a list is refused: it would
// only be cut, and a list that lays out a line of millions of characters may not survive it.
std::vector<std::string> parseNames(const std::string& line, std::int32_t records) {
    std::vector<std::string> names;
    names.reserve(std::size_t(records));
    std::int32_t column = 1;
    for (const auto name : leadingFields(line, records)) {
        if (const std::size_t length = characterCount(name); length > kLongestRecordName)
            throw Refusal{AtLine(2) + ", column " + std::to_string(column) +
                          ": the record name has " + CountText(double(length)) +
                          " characters (at most " + CountText(double(kLongestRecordName)) + ")."};
        names.emplace_back(name);
        ++column;
        runtime::RuntimeBackgroundTask();
    }
    return names;
}

// The names are copied out of their line and each later makes a row of the log.
void checkNamesMemory(const std::string& line, const MemoryBudget& budget) {
    if (auto refusal =
            MemoryRefusal(2 * ArrayBytes<char>(double(line.size())),
                          AtLine(2) + ": the record names", "load fewer records at a time", budget))
        throw Refusal{*refusal};
}

ParsedFile parseFile(runtime::TextInputStream& stream) {
    const MemoryBudget budget = CurrentMemoryBudget();
    ParsedFile file;
    file.header = parseHeader(stream.ReadLine());
    const std::int32_t records = file.header.Gn + 1;
    const double origin = std::min(file.header.startyear, file.header.endyear);
    const std::string namesLine = stream.ReadLine();
    checkNamesMemory(namesLine, budget);
    file.names = parseNames(namesLine, records);
    file.events.resize(static_cast<std::size_t>(records));
    for (std::int64_t line = 3; !stream.Eof(); ++line) {
        const std::string text = stream.ReadLine();
        const auto cells = leadingFields(text, records);
        for (std::int32_t i = 0; i < records; ++i) {
            if (isBlankCell(cells[i]))
                continue;
            auto& events = file.events[i];
            events.push_back(parseEvent(cells[i], line, i + 1, origin));
            file.mostEvents = std::max(file.mostEvents, events.size());
        }
        checkSize(records, file.mostEvents, line, budget);
        runtime::RuntimeBackgroundTask();
    }
    return file;
}

std::int32_t recordLength(const Header& header, bool integerData) {
    const double length = runtime::Abs(header.endyear - header.startyear);
    return runtime::ToInt32(integerData ? length + 1.0 : length);
}

// The names are moved out of the parsed file and each record's events are released once they are
// in X, so that the file's contents are never held twice.
LoadedRecords makeRecords(const AnalysisState& state, ParsedFile& file, bool integerData) {
    const Header& header = file.header;
    // X and Xsim are sized by the longest record the file holds.
    const std::int32_t eventBound = EventUpperBound(static_cast<std::int32_t>(file.mostEvents));
    LoadedRecords records{header.Gn,
                          header.startyear,
                          header.endyear,
                          recordLength(header, integerData),
                          Array1<std::int32_t>(header.Gn),
                          Array2<double>(header.Gn, eventBound),
                          state.Xsim.Resized(header.Gn, eventBound),
                          Array1<std::string>(std::max(state.Name.Ubound(), header.Gn))};
    for (std::int32_t i = 0; i <= header.Gn; ++i) {
        auto& events = file.events[i];
        records.Name(i) = std::move(file.names[i]);
        records.n(i) = static_cast<std::int32_t>(events.size()) - 1;
        std::copy(events.begin(), events.end(), records.X.row(i));
        std::vector<double>().swap(events);
        runtime::RuntimeBackgroundTask();
    }
    return records;
}

ReadDataResult refused(std::string message) {
    ReadDataResult result;
    result.refusal = std::move(message);
    return result;
}

std::vector<std::string> logRows(const LoadedRecords& records) {
    std::vector<std::string> rows;
    rows.reserve(std::size_t(records.Gn) + 2);
    rows.push_back("Record length = " + Str(records.alen));
    for (std::int32_t i = 0; i <= records.Gn; ++i)
        rows.push_back(records.Name(i) + ": " + Str(records.n(i) + 1) + " events");
    return rows;
}

} // namespace

ReadDataResult PrepareData(const AnalysisState& state, runtime::TextInputStream& stream,
                           bool integerData) {
    ParsedFile file;
    try {
        file = parseFile(stream);
    } catch (const Refusal& refusal) {
        return refused(refusal.message);
    }
    stream.Close();
    ReadDataResult result;
    result.records = makeRecords(state, file, integerData);
    result.logRows = logRows(result.records);
    return result;
}

ReadDataResult PrepareData(const AnalysisState& state, const runtime::FolderItem& file,
                           bool integerData) {
    const OpenedFile opened = OpenForReading(file);
    if (!opened.stream)
        return refused(*opened.refusal);
    try {
        return PrepareData(state, *opened.stream, integerData);
    } catch (const runtime::FileReadError&) {
        return refused(UnreadableFile(file));
    }
}

// The names that an earlier file left past the new records stay, as Redim would keep them: they
// change places with the empty names of the new array.
void AdoptData(AnalysisState& state, LoadedRecords& records) noexcept {
    for (std::int32_t i = records.Gn + 1; i <= state.Name.Ubound(); ++i)
        std::swap(records.Name.data()[i], state.Name.data()[i]);
    state.Gn = records.Gn;
    state.startyear = records.startyear;
    state.endyear = records.endyear;
    state.direction = records.startyear < records.endyear;
    state.alen = records.alen;
    std::swap(state.n, records.n);
    std::swap(state.X, records.X);
    std::swap(state.Xsim, records.Xsim);
    std::swap(state.Name, records.Name);
}

namespace {

template <typename Source>
ReadDataResult prepareAndAdopt(AnalysisState& state, Source& source, bool integerData) {
    ReadDataResult result = PrepareData(state, source, integerData);
    if (result.Loaded())
        AdoptData(state, result.records);
    return result;
}

} // namespace

ReadDataResult ReadData(AnalysisState& state, runtime::TextInputStream& stream, bool integerData) {
    return prepareAndAdopt(state, stream, integerData);
}

ReadDataResult ReadData(AnalysisState& state, const runtime::FolderItem& file, bool integerData) {
    return prepareAndAdopt(state, file, integerData);
}

} // namespace analysis
