/*
 * Computes the keyboard tab order of a window's controls from each control's group and tab index.
 * framedControls turns the group names into a list of children for each group box, plus one list
 * for the window. Visit then walks those lists depth first and marks each control as seen, so no
 * control appears twice and frame cycles end.
 */
#include "framework/tab_order.h"

#include <algorithm>
#include <unordered_map>

namespace framework {

namespace {

// The controls each group frames, in tab order; the last entry holds the window's own.
std::vector<std::vector<std::size_t>> framedControls(const std::vector<TabPlace>& places) {
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < places.size(); ++i)
        byName.try_emplace(places[i].name, i);
    const std::size_t window = places.size();
    std::vector<std::vector<std::size_t>> framed(places.size() + 1);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto group = places[i].group.empty() ? byName.end() : byName.find(places[i].group);
        const bool inGroup = group != byName.end() && group->second != i;
        framed[inGroup ? group->second : window].push_back(i);
    }
    for (auto& controls : framed)
        std::stable_sort(controls.begin(), controls.end(), [&places](std::size_t a, std::size_t b) {
            return places[a].tabIndex < places[b].tabIndex;
        });
    return framed;
}

class Visit {
  public:
    explicit Visit(const std::vector<TabPlace>& places)
        : framed_(framedControls(places)), seen_(places.size(), false) {}

    // Each control once: a group box, then what it frames.
    void Control(std::size_t control) {
        if (seen_[control])
            return;
        seen_[control] = true;
        order_.push_back(control);
        Framed(control);
    }

    void Framed(std::size_t group) {
        for (const std::size_t control : framed_[group])
            Control(control);
    }

    std::vector<std::size_t> Take() { return std::move(order_); }

  private:
    std::vector<std::vector<std::size_t>> framed_;
    std::vector<bool> seen_;
    std::vector<std::size_t> order_;
};

} // namespace

std::vector<std::size_t> TabOrder(const std::vector<TabPlace>& places) {
    Visit visit(places);
    // With A and C in the window at tab indexes 1 and 0, and B framed by A, the order is C, A, B.
    visit.Framed(places.size());
    for (std::size_t control = 0; control < places.size(); ++control)
        visit.Control(control); // those that frame each other, out of the window's reach
    return visit.Take();
}

} // namespace framework
