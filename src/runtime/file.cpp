/*
 * Reads texts from memory or regular files as UTF-8 lines and names files by path. TextInputStream
 * pulls pieces from a Source through readPiece. Its constructor runs the whole source through
 * Utf8Check to choose UTF-8 or Latin-1, rewinds, then reads one line ahead so that Eof can answer.
 * FolderItem wraps a path, and OpenAsTextFile checks that the item is a regular file within a size
 * limit both before and after opening it.
 */
#include "runtime/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace runtime {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Pieces of 65536 bytes, the buffer's size, bound the memory used; only the line being built
// grows.
constexpr std::size_t kPieceSize = std::size_t(1) << 16;

// Follows UTF-8 across pieces of a text: valid as long as every sequence is complete, shortest
// and names a character.
class Utf8Check {
  public:
    // Stops at the first bad byte, so later pieces no longer change the result.
    void Feed(const char* bytes, std::size_t size) {
        for (std::size_t i = 0; i < size && valid_; ++i)
            take(static_cast<unsigned char>(bytes[i]));
    }
    // No sequence so far is wrong (the last may still be incomplete).
    bool Failed() const { return !valid_; }
    // A sequence still incomplete at the end of the text counts as invalid.
    bool Valid() const { return valid_ && pending_ == 0; }

  private:
    void take(unsigned char c) {
        if (pending_ > 0) {
            // A continuation byte must be 10xxxxxx and adds six bits; the finished code must be no
            // shorter than needed (C0 80 gives 0, below 0x80, and fails), at most 0x10FFFF and not
            // a surrogate.
            valid_ = (c & 0xC0) == 0x80;
            code_ = (code_ << 6) | (c & 0x3F);
            if (--pending_ == 0)
                valid_ = valid_ && code_ >= lowest_ && code_ <= 0x10FFFF &&
                         !(code_ >= 0xD800 && code_ <= 0xDFFF);
        } else if ((c & 0xE0) == 0xC0) {
            start(c & 0x1F, 1, 0x80);
        } else if ((c & 0xF0) == 0xE0) {
            start(c & 0x0F, 2, 0x800);
        } else if ((c & 0xF8) == 0xF0) {
            start(c & 0x07, 3, 0x10000);
        } else {
            // A stray continuation byte or a byte from F8 up is invalid.
            valid_ = c < 0x80;
        }
    }
    void start(std::uint32_t code, int pending, std::uint32_t lowest) {
        code_ = code;
        pending_ = pending;
        lowest_ = lowest;
    }

    bool valid_ = true;
    int pending_ = 0;
    std::uint32_t code_ = 0, lowest_ = 0;
};

// Each byte from 0x80 up becomes two bytes: 0xE9 gives C3 A9.
void appendLatin1AsUtf8(std::string& out, const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += bytes[i];
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

class MemorySource : public TextInputStream::Source {
  public:
    explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t Read(char* into, std::size_t most) override {
        const std::size_t count = std::min(most, bytes_.size() - at_);
        std::memcpy(into, bytes_.data() + at_, count);
        at_ += count;
        return count;
    }
    void Rewind() override { at_ = 0; }

  private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// An open regular file, read to the size it had when it was opened: a file that grows meanwhile
// cannot make the reading endless.
class FileSource : public TextInputStream::Source {
  public:
    FileSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
    ~FileSource() override { ::close(descriptor_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Asks for no more than is left of the size recorded at opening; a read cut short by a signal
    // is retried, other failures raise FileReadError, and a file that shrank ends the reading
    // early with 0.
    std::size_t Read(char* into, std::size_t most) override {
        const std::size_t wanted = std::size_t(std::min<std::uint64_t>(most, size_ - at_));
        for (;;) {
            const ::ssize_t count = wanted ? ::read(descriptor_, into, wanted) : 0;
            if (count >= 0) {
                at_ += std::uint64_t(count);
                return std::size_t(count);
            }
            if (errno != EINTR)
                throw FileReadError(std::strerror(errno));
        }
    }
    void Rewind() override {
        if (::lseek(descriptor_, 0, SEEK_SET) != 0)
            throw FileReadError(std::strerror(errno));
        at_ = 0;
    }

  private:
    int descriptor_;
    std::uint64_t size_;
    std::uint64_t at_ = 0;
};

// Fills into with up to `most` bytes; fewer only at the end of the source.
std::size_t readPiece(TextInputStream::Source& source, char* into, std::size_t most) {
    // Loops because a source may return less than asked; a result below most means the source is
    // exhausted.
    std::size_t filled = 0;
    while (filled < most) {
        const std::size_t count = source.Read(into + filled, most - filled);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

bool startsWithByteOrderMark(const std::vector<char>& piece, std::size_t size) {
    return size >= kByteOrderMark.size() &&
           std::equal(kByteOrderMark.begin(), kByteOrderMark.end(), piece.begin());
}

// Whether the text after a byte-order mark is valid UTF-8, reading no further than it must.
bool isValidUtf8(TextInputStream::Source& source, std::vector<char>& piece) {
    Utf8Check check;
    // Only the first piece can begin with the mark, which is left out of the check.
    for (bool first = true;; first = false) {
        const std::size_t size = readPiece(source, piece.data(), piece.size());
        const std::size_t from =
            first && startsWithByteOrderMark(piece, size) ? kByteOrderMark.size() : 0;
        check.Feed(piece.data() + from, size - from);
        // Returns at the first failure without reading further, or at a short piece, which is the
        // last one.
        if (check.Failed() || size < piece.size())
            return check.Valid();
    }
}

// The characters a URL carries as they are.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

TextInputStream::TextInputStream(std::string bytes)
    : TextInputStream(std::make_unique<MemorySource>(std::move(bytes))) {}

// The first reading decides the encoding of the whole text; the second starts after the mark.
TextInputStream::TextInputStream(std::unique_ptr<Source> source)
    : source_(std::move(source)), buffer_(kPieceSize) {
    // One encoding holds for every line, so the whole text is checked before the first line is
    // read.
    latin1_ = !isValidUtf8(*source_, buffer_);
    source_->Rewind();
    end_ = readPiece(*source_, buffer_.data(), buffer_.size());
    at_ = startsWithByteOrderMark(buffer_, end_) ? kByteOrderMark.size() : 0;
    fetchLine();
}

TextInputStream::~TextInputStream() = default;

bool TextInputStream::refill() {
    if (!source_)
        return false;
    at_ = 0;
    end_ = readPiece(*source_, buffer_.data(), buffer_.size());
    return end_ > 0;
}

// Reads ahead one line, so that Eof knows whether one is left.
void TextInputStream::fetchLine() {
    std::string line;
    for (;;) {
        if (at_ == end_ && !refill())
            break;
        // A CR may have been the last byte of a piece, so the LF that completes CR LF is sought at
        // the start of the next piece.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (buffer_[at_] == '\n') {
                ++at_;
                continue;
            }
        }
        const char* from = buffer_.data() + at_;
        const char* last = buffer_.data() + end_;
        const char* stop = std::find_if(from, last, [](char c) { return c == '\n' || c == '\r'; });
        // Latin-1 maps each byte on its own, and UTF-8 sequences split between pieces rejoin in
        // the line, so the text can be converted piece by piece.
        if (latin1_)
            appendLatin1AsUtf8(line, from, std::size_t(stop - from));
        else
            line.append(from, stop);
        at_ += std::size_t(stop - from);
        // A line end lies in the buffer: it is consumed, and a CR arms the skip of a following LF.
        if (at_ < end_) {
            skipLineFeed_ = buffer_[at_++] == '\r';
            next_ = std::move(line);
            return;
        }
    }
    // An empty remainder at the end means no line is left, so a final line end adds no empty line,
    // while "a\n\n" still gives "a" and "".
    if (line.empty())
        next_.reset();
    else
        next_ = std::move(line);
}

std::string TextInputStream::ReadLine() {
    if (!next_)
        return std::string();
    std::string line = std::move(*next_);
    // Reading ahead lets Eof answer without touching the source.
    fetchLine();
    return line;
}

bool TextInputStream::Eof() const {
    return !next_;
}

void TextInputStream::Close() {
    // Without a source, refill fails, so no further line is read.
    source_.reset();
    next_.reset();
    at_ = end_ = 0;
}

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

std::string FolderItem::AbsolutePath() const {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path_, error);
    // When the absolute path cannot be made, the path as given is used.
    return (error ? path_ : absolute).string();
}

std::string FolderItem::URLPath() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char byte : AbsolutePath()) {
        const auto code = static_cast<unsigned char>(byte);
        // A space, 0x20, becomes %20.
        if (isUnreserved(byte) || byte == '/')
            url += byte;
        else
            url += {'%', kHex[code >> 4], kHex[code & 0xF]};
    }
    return url;
}

std::string FolderItem::Name() const {
    return path_.filename().string();
}

bool FolderItem::Exists() const {
    std::error_code error;
    return std::filesystem::exists(path_, error);
}

FolderItem FolderItem::Child(const std::string& name) const {
    return FolderItem(path_ / name);
}

FolderItem FolderItem::Parent() const {
    // "a/b/" has no filename, so it first becomes "a/b", whose parent is "a".
    const std::filesystem::path item = path_.has_filename() ? path_ : path_.parent_path();
    return FolderItem(item.parent_path());
}

std::optional<std::uint64_t> FolderItem::RegularFileSize() const {
    struct ::stat status {};
    if (::stat(path_.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return std::uint64_t(status.st_size);
}

// Asked before opening, as opening a device or a FIFO may block or act; asked again of the open
// file, which may have been replaced in between.
std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile(std::uint64_t mostBytes) const {
    const auto size = RegularFileSize();
    if (!size || *size > mostBytes)
        return nullptr;
    // O_NONBLOCK keeps open from waiting should the path have become a FIFO since the size check;
    // fstat then checks the opened file itself.
    const int descriptor = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct ::stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        std::uint64_t(status.st_size) > mostBytes) {
        ::close(descriptor);
        return nullptr;
    }
    // The FileSource owns the descriptor from here and closes it when destroyed, also when the
    // stream's constructor throws.
    auto source = std::make_unique<FileSource>(descriptor, std::uint64_t(status.st_size));
    try {
        return std::make_unique<TextInputStream>(std::move(source));
    } catch (const FileReadError&) {
        return nullptr;
    }
}

} // namespace runtime
