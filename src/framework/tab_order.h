#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// Where a control stands among its window's tab stops: the group box that frames it (empty for
// the window itself) and its tab index among the controls of that group.
struct TabPlace {
    std::string name;
    std::string group;
    std::int32_t tabIndex = 0;
};

// The order in which Tab visits the controls, as indexes into places: the window's own controls
// by tab index, each group box followed at once by the controls it frames in their tab order, and
// so on down. Equal tab indexes keep the order of places. A group that names no control, or the
// control itself, counts as the window; controls that frame each other come last, each once.
std::vector<std::size_t> TabOrder(const std::vector<TabPlace>& places);

} // namespace framework
