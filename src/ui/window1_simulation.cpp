// The simulation envelope: "Run simulations" runs the simulations in parallel, sorts them and
// writes "Lower Env" and "Upper Env" beside the observed values.

#include "analysis/envelope.h"
#include "analysis/simulation.h"
#include "framework/dialogs.h"
#include "runtime/background.h"
#include "runtime/random.h"
#include "runtime/text.h"
#include "ui/progress.h"
#include "ui/window1_lookup.h"

namespace ui {

namespace {

// Random placement follows the intensity only while its box is checked and a file is set.
bool intensityInForce(const Window1& window) {
    return Checked(window, "IntensityBox") &&
           LabelText(window, "Intensity_text") != kNoIntensityFile;
}

analysis::SimulationRequest simulationRequest(const Window1& window,
                                              std::optional<std::int32_t> kTableModel) {
    analysis::SimulationRequest request;
    analysis::RandomizationOptions& options = request.randomization;
    options.circular = Checked(window, "Circle_Box");
    options.random = Checked(window, "Random_Box");
    options.shuffle = Checked(window, "Shuffle_Box");
    options.record1 = Checked(window, "Record1Box");
    options.records2 = Checked(window, "Record2Box");
    options.integerData = Checked(window, "IntegerBox");
    options.weighted = intensityInForce(window);
    request.model = SelectedModel(window);
    request.nsimText = FieldText(window, "nsimbox");
    request.ciText = FieldText(window, "cibox");
    request.kTableReady = kTableModel == request.model;
    return request;
}

// "K function" stays disabled while a run goes on and is enabled when it ends, however it ends.
// The flag keeps a run from starting inside another should a click get through meanwhile.
class RunScope {
  public:
    explicit RunScope(Window1& window)
        : button_(window.ControlByName<framework::PushButton>("K12")) {
        running_ = true;
        button_.SetEnabled(false);
    }
    ~RunScope() {
        button_.SetEnabled(true);
        running_ = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

    static bool Running() { return running_; }

  private:
    framework::PushButton& button_;
    static inline bool running_ = false;
};

void writeEnvelope(Window1& window, const std::vector<analysis::EnvelopeRow>& rows) {
    auto& table = ResultsTable(window);
    for (std::size_t t = 0; t < rows.size(); ++t) {
        const auto row = static_cast<std::int32_t>(t);
        table.SetCell(row, 3, runtime::Str(rows[t].lower));
        table.SetCell(row, 4, runtime::Str(rows[t].upper));
        runtime::RuntimeBackgroundTask();
    }
}

} // namespace

// A run that randomizes no record is the first thing do_sim refuses.
void Window1::EnvK12_Action() {
    if (RunScope::Running())
        return;
    do_sim();
}

void Window1::do_kr_sim() {
    analysis::do_kr_sim(*this);
}

// Each class sorted on its own; the bar shows the classes done.
void Window1::sortsims(std::int32_t count) {
    ProgressPhase phase("Sorting simulations");
    analysis::sortsims(*this, count, [&](std::int32_t t) {
        phase.Advance(t, nh);
        runtime::RuntimeBackgroundTask();
    });
}

// Every refusal comes before anything changes: no progress window then, and "K function" as it
// was. The run draws one seed from the program's generator; each simulation then draws from its
// own stream of that seed.
void Window1::do_sim() {
    const analysis::SimulationRequest request = simulationRequest(*this, kTableModel_);
    if (const auto refusal = analysis::SimulationRefusal(*this, request)) {
        framework::MsgBox(*refusal);
        return;
    }
    const analysis::SimulationRun run{request.randomization, request.model,
                                      analysis::SimulationCount(request.nsimText),
                                      runtime::NextSeed()};
    const double ci = analysis::ConfidenceValue(request.ciText);
    const RunScope scope(*this);
    {
        ProgressPhase phase;
        analysis::do_sim(*this, run, [&](std::int32_t done) { phase.Advance(done, run.nsim); });
    }
    sortsims(nsim);
    writeEnvelope(*this,
                  analysis::EnvelopeValues(*this, analysis::EnvelopeRanksFor(ci, nsim), run.model));
}

void Window1::do_foreback_sim() {
    analysis::do_foreback_sim(*this, SelectedModel(*this));
}

} // namespace ui
