/*
 * Builds the parts of one-sentence refusals: quoting a user's text, spotting UTF-16 text from its
 * first line, and opening a file within the size limit. Quoted walks the text one UTF-8 character
 * at a time through characterAt, asks controlCode whether that character is a control character,
 * and writes escapeOf's escape in its place when it is. OpenForReading checks the reported size
 * before opening, and gives the opener the same limit.
 */
#include "analysis/refusal.h"

#include "analysis/limits.h"

#include <optional>

namespace analysis {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The bytes of the UTF-8 character that starts at `at`: its lead byte and the continuation bytes
// after it.
std::string_view characterAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    // Continuation bytes have the top bits 10. Stopping at the text's end means a cut-off last
    // character yields only the bytes that remain.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return text.substr(at, end - at);
}

// The code of a control character: C0, DEL, or C1 (two bytes in UTF-8, C2 80 to C2 9F).
std::optional<unsigned char> controlCode(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1 && (lead < 0x20 || lead == 0x7F))
        return lead;
    if (character.size() == 2 && lead == 0xC2) {
        const auto code = static_cast<unsigned char>(character[1]);
        // With lead C2, continuation bytes 80 to 9F are the C1 controls; higher ones are
        // printable.
        if (code <= 0x9F)
            return code;
    }
    return std::nullopt;
}

std::string escapeOf(unsigned char code) {
    switch (code) {
    case 0:
        return "\\0";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    default:
        static constexpr char kHex[] = "0123456789ABCDEF";
        // For example, code 0x85 shows as "\x85".
        return {'\\', 'x', kHex[code >> 4], kHex[code & 0xF]};
    }
}

} // namespace

bool IsUtf16Text(std::string_view firstLine) {
    if (firstLine.starts_with("\xC3\xBF\xC3\xBE") || firstLine.starts_with("\xC3\xBE\xC3\xBF"))
        return true;
    std::size_t characters[2] = {0, 0}, nuls[2] = {0, 0}, index = 0;
    for (const char byte : firstLine) {
        if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80)
            continue;
        // index counts characters, not bytes, so a multibyte character takes only one parity slot.
        const std::size_t parity = index++ % 2;
        ++characters[parity];
        nuls[parity] += byte == '\0' ? 1 : 0;
    }
    for (const std::size_t parity : {0, 1})
        if (nuls[parity] > 0 && nuls[1 - parity] == 0 && 2 * nuls[parity] >= characters[parity])
            return true;
    return false;
}

// Only the characters shown are visited, so a text of any length is quoted at once.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    std::size_t shown = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = characterAt(text, at);
        const auto control = controlCode(character);
        const std::string escape = control ? escapeOf(*control) : std::string();
        const std::size_t width = control ? escape.size() : 1;
        // If 59 characters are shown and a tab comes next, its width of 2 makes 61, so the quote
        // ends with the ellipsis and no escape is split.
        if (shown + width > kLongestQuote) {
            quoted += kEllipsis;
            break;
        }
        quoted += control ? std::string_view(escape) : character;
        shown += width;
        at += character.size();
    }
    return quoted + "\"";
}

OpenedFile OpenForReading(const runtime::FolderItem& file) {
    const auto size = file.RegularFileSize();
    // When the size is unknown, only the limit passed to OpenAsTextFile applies.
    if (size && *size > kMostFileBytes)
        return {nullptr, "The file " + Quoted(file.Name()) + " is too large (more than " +
                             MegabytesText(double(kMostFileBytes)) + ")."};
    auto stream = file.OpenAsTextFile(kMostFileBytes);
    if (!stream)
        return {nullptr, UnreadableFile(file)};
    return {std::move(stream), std::nullopt};
}

} // namespace analysis
