#pragma once

#include <optional>
#include <vector>

namespace framework::detail {

// What a column of a list asks for, in pixels.
struct ColumnDemand {
    int needed = 0;            // to show its widest text, heading included, in full
    bool holdsText = false;    // some cell of it is not empty
    std::optional<int> chosen; // the width the user gave it by hand
    int numbersReadable = 0;   // to show its widest number to three significant digits
    // The same with each number in whichever of its three-digit forms, fixed or exponent, draws
    // narrower; numbersReadable measures the form with fewer characters. Unset: the same.
    std::optional<int> numbersLeast = std::nullopt;
};

// The widths of a list's columns in a visible area of that width. The first of several columns
// holds the rows' keys and gets what it needs; a column the user sized keeps its width; the
// others share the rest: each gets what it needs while that fits, and when it does not, the
// narrower needs are met first and the wider columns split what is left equally, none below its
// readable width: what shows its numbers to three significant digits, or what `readable` pixels
// show of it if that is wider, never more than it needs. Its numbers are measured in their
// shorter three-digit forms while every readable width fits, and in their narrower forms
// (numbersLeast) when not, so that more of them keep three digits. When the readable widths do
// not all fit even so, the narrower ones are met first and the wider columns split what is left,
// none below what `readable` pixels show of it. An empty column takes no more than its heading
// needs; room to spare goes to the columns that hold text. The widths add up to more than the
// visible width only when the columns cannot fit at all.
std::vector<int> FitColumns(const std::vector<ColumnDemand>& columns, int visible, int readable);

// The widest the user may make the column: as wide as leaves every other column its room (its
// chosen width, the key column what it needs, the others their readable widths), and at least
// its own readable width. Nothing when the other columns do not fit even at what `readable`
// pixels show of them.
std::optional<int> WidestChoice(const std::vector<ColumnDemand>& columns, std::size_t column,
                                int visible, int readable);

} // namespace framework::detail
