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

// X and Xsim hold records times the events of the longest record.
void checkSize(std::int64_t records, std::size_t mostEvents, std::int64_t line) {
    const double values = double(records) * double(std::max<std::size_t>(mostEvents, 1));
    if (values > double(kMostEventValues))
        throw Refusal{AtLine(line) + ": the event table would hold " + CountText(values) +
                      " values, records times the events of the longest record (at most " +
                      CountText(double(kMostEventValues)) +
                      "); load fewer records or fewer events at a time."};
}

Header parseHeader(std::string_view line) {
    const auto fields = leadingFields(line, 3);
    const auto count = runtime::ParseNumber(fields[0]);
    if (!count || *count < 0 || *count != std::floor(*count))
        throw Refusal{"Line 1: the number of records must be a whole number of 0 or more."};
    const auto start = runtime::ParseNumber(fields[1]);
    const auto end = runtime::ParseNumber(fields[2]);
    if (!start || !end)
        throw Refusal{"Line 1: the start and the end of the observation period must be numbers."};
    // The record length is a 32-bit whole number of units.
    if (!(runtime::Abs(*end - *start) < 2147483647.0))
        throw Refusal{"Line 1: the observation period is too long."};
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
    throw Refusal{AtLine(line) + ", column " + std::to_string(column) + ": \"" + std::string(cell) +
                  "\" " + fault};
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

ParsedFile parseFile(runtime::TextInputStream& stream) {
    ParsedFile file;
    file.header = parseHeader(stream.ReadLine());
    const std::int32_t records = file.header.Gn + 1;
    const double origin = std::min(file.header.startyear, file.header.endyear);
    const std::string namesLine = stream.ReadLine();
    for (const auto name : leadingFields(namesLine, records)) {
        file.names.emplace_back(name);
        runtime::RuntimeBackgroundTask();
    }
    file.events.resize(static_cast<std::size_t>(records));
    std::size_t mostEvents = 0;
    for (std::int64_t line = 3; !stream.Eof(); ++line) {
        const std::string text = stream.ReadLine();
        const auto cells = leadingFields(text, records);
        for (std::int32_t i = 0; i < records; ++i) {
            if (isBlankCell(cells[i]))
                continue;
            auto& events = file.events[i];
            events.push_back(parseEvent(cells[i], line, i + 1, origin));
            mostEvents = std::max(mostEvents, events.size());
        }
        checkSize(records, mostEvents, line);
        runtime::RuntimeBackgroundTask();
    }
    return file;
}

std::int32_t recordLength(const Header& header, bool integerData) {
    const double length = runtime::Abs(header.endyear - header.startyear);
    return runtime::ToInt32(integerData ? length + 1.0 : length);
}

// The event index bound of X and Xsim, sized by the longest record the file holds.
std::int32_t eventUpperBound(const ParsedFile& file) {
    std::size_t mostEvents = 0;
    for (const auto& events : file.events)
        mostEvents = std::max(mostEvents, events.size());
    return EventUpperBound(static_cast<std::int32_t>(mostEvents));
}

// Builds every new array before the first property changes, so that running out of memory on
// the way leaves the state as it was; the commit at the end cannot fail.
void store(AnalysisState& state, ParsedFile& file, bool integerData) {
    const Header& header = file.header;
    const std::int32_t eventBound = eventUpperBound(file);
    Array1<std::int32_t> n(header.Gn);
    Array2<double> X(header.Gn, eventBound);
    Array1<std::string> Name = state.Name;
    if (Name.Ubound() < header.Gn)
        Name.Redim(header.Gn);
    for (std::int32_t i = 0; i <= header.Gn; ++i) {
        const auto& events = file.events[i];
        Name(i) = std::move(file.names[i]);
        n(i) = static_cast<std::int32_t>(events.size()) - 1;
        std::copy(events.begin(), events.end(), X.row(i));
        runtime::RuntimeBackgroundTask();
    }
    state.Xsim.Redim(header.Gn, eventBound);

    state.Gn = header.Gn;
    state.startyear = header.startyear;
    state.endyear = header.endyear;
    state.direction = header.startyear < header.endyear;
    state.alen = recordLength(header, integerData);
    state.n = std::move(n);
    state.X = std::move(X);
    state.Name = std::move(Name);
}

std::vector<std::string> logRows(const AnalysisState& state) {
    std::vector<std::string> rows{"Record length = " + Str(state.alen)};
    for (std::int32_t i = 0; i <= state.Gn; ++i)
        rows.push_back(state.Name(i) + ": " + Str(state.n(i) + 1) + " events");
    return rows;
}

} // namespace

ReadDataResult ReadData(AnalysisState& state, runtime::TextInputStream& stream, bool integerData) {
    ParsedFile file;
    try {
        file = parseFile(stream);
    } catch (const Refusal& refusal) {
        return {refusal.message, {}};
    }
    stream.Close();
    store(state, file, integerData);
    return {std::nullopt, logRows(state)};
}

ReadDataResult ReadData(AnalysisState& state, const runtime::FolderItem& file, bool integerData) {
    const OpenedFile opened = OpenForReading(file);
    if (!opened.stream)
        return {opened.refusal, {}};
    try {
        return ReadData(state, *opened.stream, integerData);
    } catch (const runtime::FileReadError&) {
        return {UnreadableFile(file), {}};
    }
}

} // namespace analysis
