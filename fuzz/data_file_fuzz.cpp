// Feeds arbitrary bytes to the event data file reader (as integer data when their number is
// odd). Besides crashes and sanitizer reports it stops on a broken promise of the reader: a load
// must leave a consistent event table and its log rows, a refusal one sentence and the state as
// it was.
#include "analysis/data_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

// A state holding one earlier load, so that a refusal has something to leave alone.
analysis::AnalysisState loadedState() {
    analysis::AnalysisState state;
    runtime::TextInputStream earlier("2\t1800\t1900\nA\tB\n1850\t1860\n1870\t\n");
    require(analysis::ReadData(state, earlier, false).Loaded());
    return state;
}

void checkLoad(const analysis::AnalysisState& state, const analysis::ReadDataResult& result) {
    require(state.Gn >= -1);
    require(state.n.Ubound() == state.Gn);
    require(state.X.Ubound1() == state.Gn && state.Xsim.Ubound1() == state.Gn);
    require(state.X.Ubound2() == analysis::EventUpperBound(analysis::LongestRecord(state)));
    require(state.Xsim.Ubound2() == state.X.Ubound2());
    require(state.Name.Ubound() >= state.Gn && state.Name.Ubound() >= analysis::kNameUpperBound);
    require(state.alen >= 0);
    for (std::int32_t i = 0; i <= state.Gn; ++i)
        require(state.n(i) >= -1 && state.n(i) <= state.X.Ubound2());
    require(result.logRows.size() == std::size_t(state.Gn) + 2);
}

void checkRefusal(const analysis::AnalysisState& state, const analysis::ReadDataResult& result) {
    require(!result.refusal->empty() && result.refusal->back() == '.');
    require(result.logRows.empty());
    require(state.Gn == 1 && state.alen == 100 && state.n(0) == 1 && state.n(1) == 0);
    require(state.X(0, 1) == 70 && state.Name(1) == "B");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const analysis::AnalysisState earlier = loadedState();
    auto state = earlier;
    runtime::TextInputStream stream(std::string(reinterpret_cast<const char*>(data), size));
    const auto result = analysis::ReadData(state, stream, size % 2 == 1);
    if (result.Loaded())
        checkLoad(state, result);
    else
        checkRefusal(state, result);
    return 0;
}
