#include "framework/number_shape.h"

#include "framework/general_format.h"
#include "runtime/text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <exception>
#include <thread>

namespace framework::detail {

namespace {

constexpr int kExponents = kHighestShapeExponent - kLowestShapeExponent + 1;

// An exponent this far from a double's limits is read without converting.
constexpr int kReadExponents = 300;

NumberShape shapeOf(bool negative, int exponent) {
    return static_cast<NumberShape>(1 + (negative ? kExponents : 0) + exponent -
                                    kLowestShapeExponent);
}

NumberShape convertedShape(std::string_view text) {
    const std::optional<double> value = runtime::ParseNumber(text);
    if (!value)
        return kNoNumber;
    if (*value == 0)
        return 0;
    char buffer[32]; // "-d.dde-ddd"
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::scientific, 2).ptr;
    const char* afterE = buffer + (*value < 0 ? 1 : 0) + 5;
    int exponent = 0;
    std::from_chars(afterE + (*afterE == '+' ? 1 : 0), end, exponent);
    return shapeOf(*value < 0, exponent);
}

bool isDigit(char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

// Eight bytes at a time where eight remain, a branch for each byte being what costs: the high
// bit of each byte of the mask is set where the byte is not a digit. The subtractions see each
// byte without its high bit, so that no byte borrows from the next; a byte from 0x80 up is never
// a digit.
std::uint64_t nonDigits(std::uint64_t bytes) {
    constexpr std::uint64_t highBits = 0x8080808080808080, zeros = 0x3030303030303030,
                            nines = 0xB9B9B9B9B9B9B9B9;
    const std::uint64_t atLeastZero = (bytes | highBits) - zeros;
    const std::uint64_t atMostNine = nines - (bytes & ~highBits);
    return ~(atLeastZero & atMostNine & ~bytes) & highBits;
}

const char* skipDigits(const char* from, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - from >= 8; from += 8) {
            std::uint64_t bytes = 0;
            std::memcpy(&bytes, from, sizeof bytes);
            if (const std::uint64_t stops = nonDigits(bytes))
                return from + std::countr_zero(stops) / 8;
        }
    }
    while (from != end && isDigit(*from))
        ++from;
    return from;
}

const char* skipZeros(const char* from, const char* end) {
    while (from != end && *from == '0')
        ++from;
    return from;
}

// "e-05", "e+13" or "e7" ends the text: at most three digits.
bool readExponent(const char* e, const char* end, int& exponent) {
    if (*e != 'e')
        return false;
    const char* digits = e + 1 + (e + 1 != end && (e[1] == '+' || e[1] == '-') ? 1 : 0);
    if (digits == end || end - digits > 3 || skipDigits(digits, end) != end)
        return false;
    int magnitude = 0;
    for (const char* digit = digits; digit != end; ++digit)
        magnitude = magnitude * 10 + (*digit - '0');
    exponent = e[1] == '-' ? -magnitude : magnitude;
    return true;
}

// Whether the first three significant digits, from `first`, are all 9: rounded to three digits,
// the number may then reach the next power of ten, as its double decides.
bool leadsWithNines(const char* first, const char* end) {
    int nines = 0;
    for (; first != end && nines < 3; ++first) {
        if (*first == '.')
            continue;
        if (*first != '9')
            return false;
        ++nines;
    }
    return nines == 3;
}

// What readShape gives for a text whose shape it leaves to its conversion.
constexpr int kUnread = -1;

// A number as Str writes it ("-0.00182748538011696", "1.82748538011696e-05"); kUnread for any
// other text, and for one whose shape its double decides. (A plain int and a few plain loops: a
// list of a million numbers notices each step more.)
int readShape(std::string_view text) {
    const char* end = text.data() + text.size();
    const bool negative = !text.empty() && text[0] == '-';
    const char* whole = text.data() + (negative ? 1 : 0);
    const char* wholeEnd = skipDigits(whole, end);
    const char *fraction = wholeEnd, *fractionEnd = wholeEnd;
    if (wholeEnd != end && *wholeEnd == '.')
        fractionEnd = skipDigits(fraction = wholeEnd + 1, end);
    int exponent = 0;
    if ((whole == wholeEnd && fraction == fractionEnd) ||
        (fractionEnd != end && !readExponent(fractionEnd, end, exponent)))
        return kUnread;
    const char* first = skipZeros(whole, wholeEnd);
    if (first != wholeEnd) {
        exponent += static_cast<int>(wholeEnd - first) - 1;
    } else {
        first = skipZeros(fraction, fractionEnd);
        if (first == fractionEnd)
            return 0;
        exponent -= static_cast<int>(first - fraction) + 1;
    }
    if (leadsWithNines(first, fractionEnd) || exponent < -kReadExponents ||
        exponent > kReadExponents)
        return kUnread;
    return shapeOf(negative, exponent);
}

// A batch of fewer cells is read on one core: starting threads would cost more.
constexpr std::size_t kCellsPerThread = 1 << 16;

void addShapes(const std::vector<std::vector<std::string>>& rows, std::size_t first,
               std::size_t end, std::vector<ShapeSet>& shapes) {
    for (std::size_t row = first; row < end; ++row) {
        const std::vector<std::string>& cells = rows[row];
        for (std::size_t column = 0; column < cells.size() && column < shapes.size(); ++column)
            if (!cells[column].empty())
                shapes[column].Add(ShapeOf(cells[column]));
    }
}

} // namespace

ShapeSet& ShapeSet::operator|=(const ShapeSet& other) {
    for (std::size_t word = 0; word < words_.size(); ++word)
        words_[word] |= other.words_[word];
    return *this;
}

std::vector<NumberShape> ShapeSet::Shapes() const {
    std::vector<NumberShape> shapes;
    for (std::size_t word = 0; word < words_.size(); ++word)
        for (std::uint64_t bits = words_[word]; bits != 0; bits &= bits - 1)
            shapes.push_back(static_cast<NumberShape>(word * 64 + std::countr_zero(bits)));
    return shapes;
}

// Each thread reads rows of its own into shapes of its own; a failure in one is raised once all
// have ended. A reader that cannot start (no thread left, no memory for its state) leaves its
// rows to this thread.
std::vector<ShapeSet> ColumnShapes(const std::vector<std::vector<std::string>>& rows,
                                   std::size_t first, std::size_t end, std::size_t columns,
                                   const std::function<void()>& meanwhile) {
    const std::size_t count = end - first;
    // One core is left to `meanwhile`.
    const std::size_t threads = std::min<std::size_t>(
        count * columns / kCellsPerThread, std::max(std::thread::hardware_concurrency(), 1U) - 1);
    std::vector<std::vector<ShapeSet>> shapes(std::max<std::size_t>(threads, 1),
                                              std::vector<ShapeSet>(columns));
    if (threads < 2) {
        addShapes(rows, first, end, shapes[0]);
        meanwhile();
        return std::move(shapes[0]);
    }
    const auto share = [&](std::size_t t) {
        addShapes(rows, first + count * t / threads, first + count * (t + 1) / threads, shapes[t]);
    };
    std::vector<std::exception_ptr> failures(threads);
    {
        std::vector<std::jthread> readers;
        try {
            readers.reserve(threads);
            while (readers.size() < threads)
                readers.emplace_back([&, t = readers.size()] {
                    try {
                        share(t);
                    } catch (...) {
                        failures[t] = std::current_exception();
                    }
                });
        } catch (...) {
        }
        meanwhile();
        for (std::size_t t = readers.size(); t < threads; ++t)
            share(t);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    for (std::size_t t = 1; t < threads; ++t)
        for (std::size_t column = 0; column < columns; ++column)
            shapes[0][column] |= shapes[t][column];
    return std::move(shapes[0]);
}

NumberShape ShapeOf(std::string_view text) {
    const int read = readShape(text);
    if (read != kUnread)
        return static_cast<NumberShape>(read);
    return convertedShape(text);
}

ThreeDigitForms ShapeSamples(NumberShape shape) {
    if (shape == 0)
        return {"0", "0"};
    const int signAndExponent = shape - 1;
    return ThreeDigitFormsOf(signAndExponent >= kExponents, "888",
                             signAndExponent % kExponents + kLowestShapeExponent);
}

} // namespace framework::detail
