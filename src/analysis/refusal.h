#pragma once

// What the readers and the runs share to refuse in one sentence.

#include "runtime/file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace analysis {

// Thrown by a reader's parsing when the file is refused; the reader catches it before anything
// changes and gives the sentence back.
struct Refusal {
    std::string message;
};

// The start of a sentence about line `line` of a file (from 1): "Line 3".
inline std::string AtLine(std::int64_t line) {
    return "Line " + std::to_string(line);
}

// The most characters of a user's text that a sentence quotes.
inline constexpr std::size_t kLongestQuote = 60;

// A cell, a field, a name as a sentence quotes it, between double quotes: a message box that lays
// out millions of characters holds the window for minutes, so a longer text shows its first
// kLongestQuote characters and then "…"; control characters, which a message box would show raw
// or not at all, show as escapes ("\0", "\t", "\x1B"), each counted as the characters it shows.
std::string Quoted(std::string_view text);

// The refusal of a run over a record length of 0, after the run's own opening ("The",
// "Smoothed frequencies: the").
inline std::string ZeroRecordLength(const std::string& opening) {
    return opening + " record length is 0 because the observation period is shorter than one "
                     "unit; give the period and the events in a smaller unit.";
}

// Text saved as UTF-16 reaches a reader byte by byte: its byte-order mark as "ÿþ" or "þÿ"
// (Latin-1), and the zero byte of each ASCII character as a NUL beside it, at every other
// character. A NUL here and there, or a line of NULs, is not taken for it.
bool IsUtf16Text(std::string_view firstLine);

// The refusal of a file that IsUtf16Text, with what to do next ("open", "set").
inline std::string Utf16Refusal(const std::string& action) {
    return "Line 1: the file is UTF-16 text; save it as UTF-8 or Latin-1 and " + action +
           " it again.";
}

inline std::string UnreadableFile(const runtime::FolderItem& file) {
    return "Could not read the file " + Quoted(file.Name()) + ".";
}

// A data or intensity file opened for reading, or the sentence that refuses it: what is not a
// regular file cannot be read, and a file above the size limit is too large.
struct OpenedFile {
    std::unique_ptr<runtime::TextInputStream> stream;
    std::optional<std::string> refusal;
};

OpenedFile OpenForReading(const runtime::FolderItem& file);

} // namespace analysis
