/*
 * Keeps, for each column of a list, the kKept texts with the largest estimated widths, plus the
 * number shapes found in it, so that widths can be measured from a few texts instead of every row.
 * An estimate adds up the byte advances of a text; widestAdvance_ is the largest of them and gives
 * a cheap upper bound on any text's estimate. Add holds each column's widest vector sorted from
 * widest down with at most kKept entries, and Replace and AddRows build on it. Shapes are kept
 * apart and merged per column by addShapes.
 */
#include "framework/widest_texts.h"

#include <algorithm>

namespace framework::detail {

// Until the list tells its font, every byte counts alike: the longest texts rank first.
WidestTexts::WidestTexts() {
    // An advance of 64 is one pixel in these 1/64-pixel units.
    advances_.fill(64);
    widestAdvance_ = 64;
}

void WidestTexts::SetAdvances(const ByteAdvances& advances) {
    advances_ = advances;
    // Kept so that Add can bound a text's estimate by its length alone, without summing its bytes.
    widestAdvance_ = *std::max_element(advances.begin(), advances.end());
    MarkAllStale();
}

WidestTexts WidestTexts::Emptied(std::int32_t columns) const {
    WidestTexts emptied;
    emptied.advances_ = advances_;
    emptied.widestAdvance_ = widestAdvance_;
    // The copy starts with a default Column for each index, with no texts, no shapes and not
    // stale.
    emptied.columns_.resize(index(columns));
    return emptied;
}

void WidestTexts::Clear() noexcept {
    for (Column& entry : columns_) {
        entry.widest.clear();
        entry.shapes = {};
        entry.stale = false;
    }
}

void WidestTexts::MarkAllStale() noexcept {
    for (Column& entry : columns_)
        entry.stale = true;
}

void WidestTexts::Invalidate() noexcept {
    MarkAllStale();
    ForgetShapes();
}

std::uint32_t WidestTexts::estimate(const std::string& text) const {
    std::uint32_t sum = 0;
    for (const char byte : text)
        sum += advances_[static_cast<unsigned char>(byte)];
    return sum;
}

WidestTexts::Column& WidestTexts::column(std::int32_t column) {
    // Grows the list on demand, so Add or addShapes on a new column index makes every column up to
    // it.
    if (index(column) >= columns_.size())
        columns_.resize(index(column) + 1);
    return columns_[index(column)];
}

// Ties keep the text seen first; a text already kept is not kept twice.
void WidestTexts::Add(std::int32_t columnIndex, const std::string& text) {
    if (text.empty())
        return;
    std::vector<Kept>& widest = column(columnIndex).widest;
    const bool full = widest.size() == kKept;
    // For example, with the last kept estimate at 640 and widestAdvance_ at 64, a 10-byte text can
    // reach at most 640 and is dropped before it is summed.
    if (full && text.size() * widestAdvance_ <= widest.back().estimate)
        return; // not even a text of its widest characters would rank
    const std::uint32_t width = estimate(text);
    if (full && width <= widest.back().estimate)
        return;
    // Stops at the first kept text that is strictly narrower, so a text of equal width goes after
    // those already kept.
    const auto place = std::find_if(widest.begin(), widest.end(),
                                    [width](const Kept& kept) { return kept.estimate < width; });
    // Only kept texts before place can match, because a duplicate has the same estimate and so is
    // never strictly narrower.
    const bool known = std::any_of(widest.begin(), place, [&](const Kept& kept) {
        return kept.estimate == width && kept.text == text;
    });
    if (known)
        return;
    widest.insert(place, Kept{width, text});
    // Dropping the narrowest keeps at most kKept texts.
    if (widest.size() > kKept)
        widest.pop_back();
}

// A kept text replaced by one at least as wide still leaves the widest texts kept: every text
// not kept is no wider than the one that goes. A narrower replacement leaves that unknown.
void WidestTexts::Replace(std::int32_t columnIndex, const std::string& old,
                          const std::string& now) {
    Column& entry = column(columnIndex);
    const auto kept = std::find_if(entry.widest.begin(), entry.widest.end(),
                                   [&old](const Kept& candidate) { return candidate.text == old; });
    if (kept != entry.widest.end()) {
        // If a kept text becomes narrower, a text that was never kept may now rank above it, so
        // the column must be gathered again.
        if (estimate(now) < kept->estimate)
            entry.stale = true;
        entry.widest.erase(kept);
    }
    // When old was kept, the column now has a free place, so now goes in whatever its width.
    Add(columnIndex, now);
}

void WidestTexts::AddRows(const std::vector<std::vector<std::string>>& rows, bool withShapes) {
    const auto rankTexts = [this, &rows] {
        for (const auto& cells : rows)
            for (std::size_t c = 0; c < cells.size(); ++c)
                Add(static_cast<std::int32_t>(c), cells[c]);
    };
    if (!withShapes) {
        rankTexts();
        return;
    }
    std::size_t columns = 0;
    for (const auto& cells : rows)
        columns = std::max(columns, cells.size());
    // Growing columns_ here means the Add calls in rankTexts never resize it while ColumnShapes
    // runs.
    if (columns > 0)
        column(static_cast<std::int32_t>(columns) - 1); // none is made while shapes are read
    addShapes(ColumnShapes(rows, 0, rows.size(), columns, rankTexts));
}

void WidestTexts::AddShapes(const std::vector<std::vector<std::string>>& rows, std::size_t first,
                            std::size_t end) {
    // Reads shapes only for the columns already made, and ranks no texts.
    addShapes(ColumnShapes(rows, first, end, columns_.size(), [] {}));
}

void WidestTexts::addShapes(const std::vector<ShapeSet>& shapes) {
    for (std::size_t c = 0; c < shapes.size(); ++c)
        column(static_cast<std::int32_t>(c)).shapes |= shapes[c];
}

void WidestTexts::ForgetShapes() noexcept {
    for (Column& entry : columns_)
        entry.shapes = {};
}

void WidestTexts::Restart(std::int32_t columnIndex) {
    Column& entry = column(columnIndex);
    entry.widest.clear();
    entry.stale = false;
}

std::vector<std::string> WidestTexts::Texts(std::int32_t columnIndex) const {
    std::vector<std::string> texts;
    if (index(columnIndex) < columns_.size())
        for (const Kept& kept : columns_[index(columnIndex)].widest)
            texts.push_back(kept.text);
    return texts;
}

std::vector<std::string> WidestTexts::ThreeDigitSamples(std::int32_t columnIndex,
                                                        SampleForm form) const {
    std::vector<Kept> samples;
    if (index(columnIndex) < columns_.size())
        for (const NumberShape shape : columns_[index(columnIndex)].shapes.Shapes()) {
            ThreeDigitForms forms = ShapeSamples(shape);
            const std::uint32_t fixed = estimate(forms.fixed), exponent = estimate(forms.exponent);
            // With Narrower, a tie in estimates keeps the fixed form.
            const bool takesExponent =
                form == SampleForm::Shorter ? ExponentFormShorter(forms) : exponent < fixed;
            if (takesExponent)
                samples.push_back({exponent, std::move(forms.exponent)});
            else
                samples.push_back({fixed, std::move(forms.fixed)});
        }
    // A stable sort leaves samples of equal width in the order of their shapes.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Kept& a, const Kept& b) { return a.estimate > b.estimate; });
    samples.resize(std::min(samples.size(), kKept));
    std::vector<std::string> texts;
    for (Kept& sample : samples)
        texts.push_back(std::move(sample.text));
    return texts;
}

} // namespace framework::detail
