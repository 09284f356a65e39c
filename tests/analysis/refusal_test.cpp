/*
 * Checks Quoted, which puts text in double quotes, shows NUL, tab, line feed and carriage return
 * as backslash escapes and other control characters as \x with two hex digits, and keeps at most
 * sixty characters before kEllipsis. Escapes count toward the sixty with every character they
 * print. characterCount gives the counts the last test compares.
 */
#include "analysis/refusal.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using analysis::Quoted;

const std::string kEllipsis = "\xE2\x80\xA6";

// The characters of UTF-8 text.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

TEST(Quoted, ShowsShortTextAsItIsAndCutsLongTextAfterSixtyCharacters) {
    const std::string sixty(60, 'a');
    const std::string accents60 = [] {
        std::string text;
        for (int k = 0; k < 60; ++k)
            text += "\xC3\xA9";
        return text;
    }();
    // Two cases work the limit through escapes. With 59 letters and a NUL, the two-character
    // escape would make 61, so it is dropped whole. With 100 NULs, 30 escapes fill exactly sixty
    // characters.
    const struct {
        const char* what;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"empty", "", "\"\""},
        {"short", "abc", "\"abc\""},
        {"blanks, quotes, backslashes and letters kept", " x\"\\\xC3\xA9\xC2\xA0",
         "\" x\"\\\xC3\xA9\xC2\xA0\""},
        {"sixty characters whole", sixty, "\"" + sixty + "\""},
        {"sixty-one characters cut", sixty + "b", "\"" + sixty + kEllipsis + "\""},
        {"cut between characters, never inside one", accents60 + "\xC3\xA9",
         "\"" + accents60 + kEllipsis + "\""},
        {"NUL", std::string("a\0b", 3), "\"a\\0b\""},
        {"tab, line feed, carriage return", "a\tb\nc\rd", "\"a\\tb\\nc\\rd\""},
        {"escape and delete", "\x1B[2J\x7F", "\"\\x1B[2J\\x7F\""},
        {"C1 control from Latin-1", "a\xC2\x85z", "\"a\\x85z\""},
        {"an escape that would pass sixty is left out", std::string(59, 'a') + '\0',
         "\"" + std::string(59, 'a') + kEllipsis + "\""},
        {"NULs only", std::string(100, '\0'),
         "\"" +
             [] {
                 std::string escapes;
                 for (int k = 0; k < 30; ++k)
                     escapes += "\\0";
                 return escapes;
             }() +
             kEllipsis + "\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Quoted(c.text), c.quoted) << c.what;
}

TEST(Quoted, QuotesTenMegabytesInSixtyCharacters) {
    // 10 << 20 is 10485760 bytes of input.
    const std::string quoted = Quoted(std::string(10 << 20, 'x'));
    EXPECT_EQ(characterCount(quoted), 63u) << "two quotes, sixty characters and the ellipsis";
    // The last four bytes are kEllipsis, three bytes long, and the closing quote.
    EXPECT_EQ(quoted.substr(quoted.size() - 4), kEllipsis + "\"");
}

} // namespace
