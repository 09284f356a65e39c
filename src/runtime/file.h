#pragma once

#include "runtime/exception.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

// Raised when a file that was opened cannot be read to its end.
class FileReadError : public RuntimeException {
  public:
    using RuntimeException::RuntimeException;
};

// Lines of a text, read one at a time. A line ends at LF, CR LF or CR alone; a line end after
// the last line makes no extra line. A UTF-8 byte-order mark is dropped and text that is not
// valid UTF-8 is taken as Latin-1, so every line is UTF-8. The bytes come a piece at a time, so
// the stream holds no more than the line it reads, however long the text.
class TextInputStream {
  public:
    // Where the bytes come from: a text in memory or an open file. Read gives the next bytes
    // (at most `most`, none at the end); Rewind starts again from the first byte.
    class Source {
      public:
        virtual ~Source() = default;
        virtual std::size_t Read(char* into, std::size_t most) = 0;
        virtual void Rewind() = 0;
    };

    explicit TextInputStream(std::string bytes);
    // Reads the source once to learn its encoding, then again line by line. Raises
    // FileReadError when the source cannot be read.
    explicit TextInputStream(std::unique_ptr<Source> source);
    ~TextInputStream();
    TextInputStream(const TextInputStream&) = delete;
    TextInputStream& operator=(const TextInputStream&) = delete;

    // The next line without its line end; "" when no line is left. Raises FileReadError when
    // the source fails on the way.
    std::string ReadLine();
    // True when no line is left.
    bool Eof() const; // EOF is a C macro, hence the spelling
    void Close();

  private:
    bool refill();
    void fetchLine();

    std::unique_ptr<Source> source_;
    bool latin1_ = false;
    std::vector<char> buffer_;
    std::size_t at_ = 0, end_ = 0;
    bool skipLineFeed_ = false; // the last line ended with CR: an LF right after belongs to it
    std::optional<std::string> next_;
};

// A file or folder by its path; it need not exist.
class FolderItem {
  public:
    explicit FolderItem(std::filesystem::path path);

    std::string AbsolutePath() const;
    // The item's address as a file URL ("file:///folder/a%20file.txt"): the absolute path with
    // every byte but letters, digits, "-._~" and "/" percent-encoded.
    std::string URLPath() const;
    std::string Name() const;
    const std::filesystem::path& Path() const { return path_; }
    bool Exists() const;
    FolderItem Child(const std::string& name) const;
    // The folder that holds the item ("a/b" and "a/b/" both give "a").
    FolderItem Parent() const;

    // The size in bytes of a regular file (links followed); nothing for a folder, a device, a
    // FIFO, a socket, or an item that does not exist.
    std::optional<std::uint64_t> RegularFileSize() const;

    // The file as a text stream, read a piece at a time; nullptr when it is not a regular file,
    // holds more than mostBytes bytes, or cannot be opened or read. Never blocks: a FIFO or a
    // device is refused before it is opened.
    std::unique_ptr<TextInputStream>
    OpenAsTextFile(std::uint64_t mostBytes = std::numeric_limits<std::uint64_t>::max()) const;

  private:
    std::filesystem::path path_;
};

} // namespace runtime
