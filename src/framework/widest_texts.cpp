#include "framework/widest_texts.h"

#include <algorithm>

namespace framework::detail {

// Until the list tells its font, every byte counts alike: the longest texts rank first.
WidestTexts::WidestTexts() {
    advances_.fill(64);
    widestAdvance_ = 64;
}

void WidestTexts::SetAdvances(const ByteAdvances& advances) {
    advances_ = advances;
    widestAdvance_ = *std::max_element(advances.begin(), advances.end());
    MarkAllStale();
}

void WidestTexts::Reset(std::int32_t columns) {
    columns_.assign(index(columns), Column{});
}

void WidestTexts::MarkAllStale() {
    for (Column& entry : columns_)
        entry.stale = true;
}

std::uint32_t WidestTexts::estimate(const std::string& text) const {
    std::uint32_t sum = 0;
    for (const char byte : text)
        sum += advances_[static_cast<unsigned char>(byte)];
    return sum;
}

WidestTexts::Column& WidestTexts::column(std::int32_t column) {
    if (index(column) >= columns_.size())
        columns_.resize(index(column) + 1);
    return columns_[index(column)];
}

void WidestTexts::Add(std::int32_t columnIndex, const std::string& text) {
    if (text.empty())
        return;
    Column& entry = column(columnIndex);
    entry.shapes.Add(ShapeOf(text));
    addText(entry, text);
}

void WidestTexts::AddRows(const std::vector<std::vector<std::string>>& rows) {
    std::size_t columns = 0;
    for (const auto& cells : rows)
        columns = std::max(columns, cells.size());
    for (std::size_t c = 0; c < columns; ++c)
        column(static_cast<std::int32_t>(c)); // no column is made while the shapes are read
    const std::vector<ShapeSet> shapes = ColumnShapes(rows, columns, [&] {
        for (const auto& cells : rows)
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (!cells[c].empty())
                    addText(columns_[c], cells[c]);
    });
    for (std::size_t c = 0; c < columns; ++c)
        columns_[c].shapes |= shapes[c];
}

// Ties keep the text seen first; a text already kept is not kept twice.
void WidestTexts::addText(Column& entry, const std::string& text) {
    std::vector<Kept>& widest = entry.widest;
    const bool full = widest.size() == kKept;
    if (full && text.size() * widestAdvance_ <= widest.back().estimate)
        return; // not even a text of its widest characters would rank
    const std::uint32_t width = estimate(text);
    if (full && width <= widest.back().estimate)
        return;
    const auto place = std::find_if(widest.begin(), widest.end(),
                                    [width](const Kept& kept) { return kept.estimate < width; });
    const bool known = std::any_of(widest.begin(), place, [&](const Kept& kept) {
        return kept.estimate == width && kept.text == text;
    });
    if (known)
        return;
    widest.insert(place, Kept{width, text});
    if (widest.size() > kKept)
        widest.pop_back();
}

// A kept text replaced by one at least as wide still leaves the widest texts kept: every text
// not kept is no wider than the one that goes. A narrower replacement leaves that unknown, as
// does a number replaced by one of another shape: no other may be of its shape.
void WidestTexts::Replace(std::int32_t columnIndex, const std::string& old,
                          const std::string& now) {
    Column& entry = column(columnIndex);
    if (!old.empty()) {
        const NumberShape shape = ShapeOf(old);
        if (shape != kNoNumber && shape != ShapeOf(now))
            entry.stale = true;
    }
    const auto kept = std::find_if(entry.widest.begin(), entry.widest.end(),
                                   [&old](const Kept& candidate) { return candidate.text == old; });
    if (kept != entry.widest.end()) {
        if (estimate(now) < kept->estimate)
            entry.stale = true;
        entry.widest.erase(kept);
    }
    Add(columnIndex, now);
}

void WidestTexts::Restart(std::int32_t columnIndex) {
    Column& entry = column(columnIndex);
    entry.widest.clear();
    entry.shapes = {};
    entry.stale = false;
}

std::vector<std::string> WidestTexts::Texts(std::int32_t columnIndex) const {
    std::vector<std::string> texts;
    if (index(columnIndex) < columns_.size())
        for (const Kept& kept : columns_[index(columnIndex)].widest)
            texts.push_back(kept.text);
    return texts;
}

std::vector<std::string> WidestTexts::ThreeDigitSamples(std::int32_t columnIndex) const {
    std::vector<Kept> samples;
    if (index(columnIndex) < columns_.size())
        for (const NumberShape shape : columns_[index(columnIndex)].shapes.Shapes()) {
            std::string sample = ShapeSample(shape);
            samples.push_back({estimate(sample), std::move(sample)});
        }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Kept& a, const Kept& b) { return a.estimate > b.estimate; });
    samples.resize(std::min(samples.size(), kKept));
    std::vector<std::string> texts;
    for (Kept& sample : samples)
        texts.push_back(std::move(sample.text));
    return texts;
}

} // namespace framework::detail
