/*
 * Tests reading text and finding files. TextInputStream is fed bytes directly. It must split lines
 * on LF, CR and CR LF, drop a leading byte-order mark, and keep valid UTF-8. If any byte sequence
 * is not valid UTF-8, it must read the whole text as Latin-1. It must also give the same lines
 * however the text falls across its 64 KiB reading pieces. FolderItem is checked for its path,
 * name, parent and file URL, and for opening only regular files up to a given size; the files are
 * written into a temporary folder.
 */
#include "runtime/file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using runtime::FolderItem;
using runtime::TextInputStream;
namespace fs = std::filesystem;

// Reads until Eof. Because Eof turns true with the last line, no trailing empty line is added.
std::vector<std::string> allLines(TextInputStream& stream) {
    std::vector<std::string> lines;
    while (!stream.Eof())
        lines.push_back(stream.ReadLine());
    return lines;
}

TEST(TextInputStream, SplitsLinesAndDecodesText) {
    using Lines = std::vector<std::string>;
    // CR LF counts as one line end, but LF followed by CR counts as two. A final line end adds no
    // empty line, while a text made only of a line end yields one empty line.
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"LF", "a\tb\nc\n", {"a\tb", "c"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR alone", "a\rb\r", {"a", "b"}},
        {"mixed ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"no end after the last line", "a\nb", {"a", "b"}},
        {"empty text", "", {}},
        {"one empty line", "\n", {""}},
        {"empty lines kept", "a\n\nb\n", {"a", "", "b"}},
        {"empty lines with CR LF", "a\r\n\r\nb", {"a", "", "b"}},
        {"two CR", "\r\r", {"", ""}},
        {"CR LF is one end, LF CR two", "a\n\rb", {"a", "", "b"}},
        {"byte-order mark dropped",
         "\xEF\xBB\xBF"
         "1\t2\r\n",
         {"1\t2"}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"valid UTF-8 kept", "caf\xC3\xA9\n", {"caf\xC3\xA9"}},
        {"Latin-1", "caf\xE9\rna\xEFve\r", {"caf\xC3\xA9", "na\xC3\xAFve"}},
        {"overlong UTF-8 is Latin-1", "\xC0\xAF", {"\xC3\x80\xC2\xAF"}},
        {"surrogate is Latin-1", "\xED\xA0\x80", {"\xC3\xAD\xC2\xA0\xC2\x80"}},
        {"cut sequence is Latin-1", "a\xC3", {"a\xC3\x83"}},
    };
    // After the last line, the stream must stay at its end and keep giving empty text.
    for (const auto& c : cases) {
        TextInputStream stream(c.bytes);
        EXPECT_EQ(allLines(stream), c.lines) << c.what;
        EXPECT_TRUE(stream.Eof()) << c.what;
        EXPECT_EQ(stream.ReadLine(), "") << c.what;
    }
}

// The text is read in pieces of 64 KiB: lines, line ends and characters that straddle a piece,
// and an encoding that shows only late in the text, read as if the text came whole.
TEST(TextInputStream, ReadsLongTextsAsIfWhole) {
    using Lines = std::vector<std::string>;
    // The filler is one byte short of a piece, so the next byte is the last of the first piece. A
    // CR there has its LF in the next piece, and the two bytes of é are split between pieces.
    constexpr std::size_t kPiece = std::size_t(1) << 16;
    const std::string filler(kPiece - 1, 'x');
    // Three pieces plus five bytes, so this line spans four pieces.
    const std::string longLine(3 * kPiece + 5, 'y');
    // In the last case an invalid byte appears only in the final piece. Even so, the valid
    // two-byte character at the start is read as two Latin-1 characters, each written out as two
    // bytes.
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF across two pieces", filler + "\r\nb", {filler, "b"}},
        {"CR alone at the end of a piece", filler + "\rb", {filler, "b"}},
        {"CR at the very end", filler + "\r", {filler}},
        {"a line of several pieces", longLine + "\nz", {longLine, "z"}},
        {"UTF-8 across two pieces", filler + "\xC3\xA9", {filler + "\xC3\xA9"}},
        {"Latin-1 in the last piece decides for the first",
         "caf\xC3\xA9\n" + filler + "\xE9",
         {"caf\xC3\x83\xC2\xA9", filler + "\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        TextInputStream stream(c.bytes);
        const Lines lines = allLines(stream);
        EXPECT_EQ(lines.size(), c.lines.size()) << c.what;
        EXPECT_TRUE(lines == c.lines) << c.what; // whole lines would flood the report
    }
}

TEST(TextInputStream, EofTurnsTrueWithTheLastLine) {
    // Eof is already true right after the last line is read, not only after a further read fails.
    TextInputStream stream("first\nlast\n");
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.ReadLine(), "first");
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.ReadLine(), "last");
    EXPECT_TRUE(stream.Eof());
}

TEST(TextInputStream, CloseLeavesNoLine) {
    TextInputStream stream("a\nb\n");
    stream.Close();
    EXPECT_TRUE(stream.Eof());
    EXPECT_EQ(stream.ReadLine(), "");
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    // A random number in the folder name keeps separate runs from sharing one folder.
    TemporaryFolder() {
        std::random_device device;
        path_ = fs::temp_directory_path() / ("tolvex-test-" + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        // The error-code form of remove_all does not throw, so a failed cleanup cannot throw out
        // of the destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

    fs::path write(const std::string& name, const std::string& bytes) const {
        const fs::path file = path_ / name;
        // Binary mode writes the bytes as given, with no line-end translation. The unnamed stream
        // closes at the end of the statement, so the file is complete before its path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

  private:
    fs::path path_;
};

TEST(FolderItem, GivesItsPathAndName) {
    const FolderItem item("/some/folder/fire years.txt");
    EXPECT_EQ(item.AbsolutePath(), "/some/folder/fire years.txt");
    EXPECT_EQ(item.Name(), "fire years.txt");
    EXPECT_FALSE(item.Exists());
    const FolderItem child = FolderItem("/some/folder").Child("b.txt");
    EXPECT_EQ(child.AbsolutePath(), "/some/folder/b.txt");
    EXPECT_EQ(child.Name(), "b.txt");

    // For AbsolutePath, a relative path is resolved against the working folder.
    const FolderItem relative("examples/a.txt");
    EXPECT_EQ(relative.AbsolutePath(), (fs::current_path() / "examples/a.txt").string());
    EXPECT_EQ(relative.Name(), "a.txt");
}

TEST(FolderItem, GivesTheFolderThatHoldsIt) {
    EXPECT_EQ(FolderItem("/usr/share/tolvex/Resources").Parent().Path(), "/usr/share/tolvex");
    // A trailing slash does not count as an empty last part. Parent and Child keep a relative path
    // relative in Path.
    EXPECT_EQ(FolderItem("/usr/share/tolvex/Resources/").Parent().Path(), "/usr/share/tolvex");
    EXPECT_EQ(FolderItem("build/bin/Resources").Parent().Child("README.md").Path(),
              "build/bin/README.md");
}

TEST(FolderItem, GivesItsAddressAsAFileURL) {
    const struct {
        const char* path;
        const char* url;
    } cases[] = {
        {"/usr/share/tolvex/README.md", "file:///usr/share/tolvex/README.md"},
        {"/a b/c%d#e?f", "file:///a%20b/c%25d%23e%3Ff"},
        {"/Caf\xC3\xA9/x~y_z-1.txt", "file:///Caf%C3%A9/x~y_z-1.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderItem(c.path).URLPath(), c.url) << c.path;
    EXPECT_EQ(FolderItem("README.md").URLPath(),
              "file://" + (fs::current_path() / "README.md").string())
        << "a relative path is taken from the working folder";
}

TEST(FolderItem, OpensAFileAsText) {
    const TemporaryFolder folder;
    const FolderItem item(folder.write("sites.txt", "\xEF\xBB\xBF"
                                                    "3\t1700\t2000\r\nA\tB\tC\r\n"));
    EXPECT_TRUE(item.Exists());
    const auto stream = item.OpenAsTextFile();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(allLines(*stream), (std::vector<std::string>{"3\t1700\t2000", "A\tB\tC"}));
}

// What is not a regular file is refused before it is opened: a FIFO without a writer would
// block for good, a device never ends.
TEST(FolderItem, GivesNoStreamForWhatCannotBeRead) {
    const TemporaryFolder folder;
    const fs::path fifo = folder.path() / "fifo";
    // The FIFO gets owner read and write and has no writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A missing file, a folder, a FIFO and two devices: none has a regular-file size, so none
    // opens.
    const fs::path unreadable[] = {folder.path() / "missing.txt", folder.path(), fifo, "/dev/zero",
                                   "/dev/null"};
    for (const fs::path& path : unreadable) {
        EXPECT_EQ(FolderItem(path).RegularFileSize(), std::nullopt) << path;
        EXPECT_EQ(FolderItem(path).OpenAsTextFile(), nullptr) << path;
    }
    // An empty regular file, unlike those, opens and is at its end at once.
    const auto empty = FolderItem(folder.write("empty.txt", "")).OpenAsTextFile();
    ASSERT_NE(empty, nullptr) << "an empty file is readable";
    EXPECT_TRUE(empty->Eof());
}

TEST(FolderItem, OpensAFileOfAtMostTheSizeAsked) {
    const TemporaryFolder folder;
    const FolderItem item(folder.write("four.txt", "1\n2\n"));
    // The limit is inclusive: the four-byte file opens with a limit of 4 and is refused with 3.
    EXPECT_EQ(item.RegularFileSize(), 4u);
    EXPECT_NE(item.OpenAsTextFile(4), nullptr);
    EXPECT_EQ(item.OpenAsTextFile(3), nullptr);
}

} // namespace
