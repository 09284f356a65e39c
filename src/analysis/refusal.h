#pragma once

// What the file readers share to refuse a file in one sentence.

#include "runtime/file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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

inline std::string UnreadableFile(const runtime::FolderItem& file) {
    return "Could not read the file \"" + file.Name() + "\".";
}

// A data or intensity file opened for reading, or the sentence that refuses it: what is not a
// regular file cannot be read, and a file above the size limit is too large.
struct OpenedFile {
    std::unique_ptr<runtime::TextInputStream> stream;
    std::optional<std::string> refusal;
};

OpenedFile OpenForReading(const runtime::FolderItem& file);

} // namespace analysis
