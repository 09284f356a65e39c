// The benchmarks' main: Google Benchmark's own, but a benchmark that reports an error, or a
// filter that matches none, ends the program with a failure; then the application's shut-down.

#include "offscreen_application.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

class ErrorCountingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            errors += run.error_occurred ? 1 : 0;
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorCountingReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    bench_support::ShutDownOffscreenApplication();
    return ran > 0 && reporter.errors == 0 ? 0 : 1;
}
