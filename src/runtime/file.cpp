#include "runtime/file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace runtime {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence starting at bytes[i], or 0 when it is not a valid one.
std::size_t sequenceLength(const std::string& bytes, std::size_t i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0)
        length = 2, lowest = 0x80;
    else if ((c & 0xF0) == 0xE0)
        length = 3, lowest = 0x800;
    else if ((c & 0xF8) == 0xF0)
        length = 4, lowest = 0x10000;
    else
        return 0;
    if (i + length > bytes.size())
        return 0;
    std::uint32_t code = c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if (!isContinuation(next))
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < lowest || code > 0x10FFFF || surrogate ? 0 : length;
}

bool isValidUtf8(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = sequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c < 0x80) {
            out += byte;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The characters a URL carries as they are.
bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string DecodeText(std::string bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    return isValidUtf8(bytes) ? bytes : latin1ToUtf8(bytes);
}

TextInputStream::TextInputStream(std::string bytes)
    : lines_(splitLines(DecodeText(std::move(bytes)))) {}

std::string TextInputStream::ReadLine() {
    return next_ < lines_.size() ? lines_[next_++] : std::string();
}

bool TextInputStream::Eof() const {
    return next_ >= lines_.size();
}

void TextInputStream::Close() {
    lines_.clear();
    next_ = 0;
}

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

std::string FolderItem::AbsolutePath() const {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path_, error);
    return (error ? path_ : absolute).string();
}

std::string FolderItem::URLPath() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char byte : AbsolutePath()) {
        const auto code = static_cast<unsigned char>(byte);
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
    const std::filesystem::path item = path_.has_filename() ? path_ : path_.parent_path();
    return FolderItem(item.parent_path());
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
    std::error_code error;
    if (std::filesystem::is_directory(path_, error))
        return nullptr;
    std::ifstream file(path_, std::ios::binary);
    if (!file)
        return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return nullptr;
    return std::make_unique<TextInputStream>(std::move(bytes));
}

} // namespace runtime
