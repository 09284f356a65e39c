#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

// Lines of a text, read one at a time. A line ends at LF, CR LF or CR alone; a line end after
// the last line makes no extra line. A UTF-8 byte-order mark is dropped and text that is not
// valid UTF-8 is taken as Latin-1, so every line is UTF-8.
class TextInputStream {
  public:
    explicit TextInputStream(std::string bytes);

    // The next line without its line end; "" when no line is left.
    std::string ReadLine();
    // True when no line is left.
    bool Eof() const; // EOF is a C macro, hence the spelling
    void Close();

  private:
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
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

    // The whole file as a text stream; nullptr when it cannot be opened or read.
    std::unique_ptr<TextInputStream> OpenAsTextFile() const;

  private:
    std::filesystem::path path_;
};

// Decodes bytes to UTF-8: drops a UTF-8 byte-order mark, keeps valid UTF-8 as it is and reads
// anything else as Latin-1.
std::string DecodeText(std::string bytes);

} // namespace runtime
