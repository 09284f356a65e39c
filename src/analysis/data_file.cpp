#include "analysis/data_file.h"

#include "runtime/background.h"
#include "runtime/math.h"
#include "runtime/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace analysis {

namespace {

using runtime::NthField;
using runtime::Str;

const std::string kTab = "\t";

// Neither X nor Xsim may hold more values than this; beyond it the file is refused rather than
// exhausting memory.
constexpr std::int64_t kMostEventValues = 50'000'000;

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

struct Refusal {
    std::string message;
};

Header parseHeader(const std::string& line) {
    const auto count = runtime::ParseNumber(NthField(line, kTab, 1));
    if (!count || *count < 0 || *count != std::floor(*count) || *count > INT32_MAX)
        throw Refusal{"Line 1: the number of records must be a whole number of 0 or more."};
    const auto start = runtime::ParseNumber(NthField(line, kTab, 2));
    const auto end = runtime::ParseNumber(NthField(line, kTab, 3));
    if (!start || !end)
        throw Refusal{"Line 1: the start and the end of the observation period must be numbers."};
    return {static_cast<std::int32_t>(*count - 1.0), *start, *end};
}

bool isBlankCell(const std::string& cell) {
    return std::all_of(cell.begin(), cell.end(), [](char c) { return c == ' '; });
}

double parseEvent(const std::string& cell, std::int64_t line, std::int32_t column) {
    const auto value = runtime::ParseNumber(cell);
    if (!value)
        throw Refusal{"Line " + std::to_string(line) + ", column " + std::to_string(column) +
                      ": \"" + cell + "\" is not a number."};
    return *value;
}

void checkSize(std::int32_t Gn, std::size_t mostEvents) {
    const std::int64_t eventBound = std::max<std::int64_t>(mostEvents, kEventUpperBound + 1);
    if ((std::int64_t(Gn) + 1) * eventBound > kMostEventValues)
        throw Refusal{"The file holds more records and events than fit in memory."};
}

ParsedFile parseFile(runtime::TextInputStream& stream) {
    ParsedFile file;
    file.header = parseHeader(stream.ReadLine());
    const std::int32_t records = file.header.Gn + 1;
    checkSize(file.header.Gn, 0);
    const std::string namesLine = stream.ReadLine();
    const double origin = std::min(file.header.startyear, file.header.endyear);
    file.events.resize(records);
    for (std::int32_t i = 0; i < records; ++i) {
        file.names.push_back(NthField(namesLine, kTab, i + 1));
        runtime::RuntimeBackgroundTask();
    }
    std::size_t mostEvents = 0;
    for (std::int64_t line = 3; !stream.Eof(); ++line) {
        const std::string text = stream.ReadLine();
        for (std::int32_t i = 0; i < records; ++i) {
            const std::string cell = NthField(text, kTab, i + 1);
            if (isBlankCell(cell))
                continue;
            file.events[i].push_back(parseEvent(cell, line, i + 1) - origin);
            mostEvents = std::max(mostEvents, file.events[i].size());
        }
        checkSize(file.header.Gn, mostEvents);
        runtime::RuntimeBackgroundTask();
    }
    return file;
}

std::int32_t recordLength(const Header& header, bool integerData) {
    const double length = runtime::Abs(header.endyear - header.startyear);
    return runtime::ToInt32(integerData ? length + 1.0 : length);
}

void store(AnalysisState& state, ParsedFile& file, bool integerData) {
    const Header& header = file.header;
    std::size_t mostEvents = 0;
    for (const auto& events : file.events)
        mostEvents = std::max(mostEvents, events.size());
    const auto eventBound =
        std::max<std::int32_t>(kEventUpperBound, static_cast<std::int32_t>(mostEvents) - 1);

    state.Gn = header.Gn;
    state.startyear = header.startyear;
    state.endyear = header.endyear;
    state.direction = header.startyear < header.endyear;
    state.alen = recordLength(header, integerData);
    state.n.Redim(header.Gn);
    state.X.Redim(header.Gn, eventBound);
    state.Xsim.Redim(header.Gn, eventBound);
    if (state.Name.Ubound() < header.Gn)
        state.Name.Redim(header.Gn);
    for (std::int32_t i = 0; i <= header.Gn; ++i) {
        const auto& events = file.events[i];
        state.Name(i) = std::move(file.names[i]);
        state.n(i) = static_cast<std::int32_t>(events.size()) - 1;
        std::copy(events.begin(), events.end(), state.X.row(i));
        runtime::RuntimeBackgroundTask();
    }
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
    const auto stream = file.OpenAsTextFile();
    if (!stream)
        return {"Could not read the file \"" + file.Name() + "\".", {}};
    return ReadData(state, *stream, integerData);
}

} // namespace analysis
