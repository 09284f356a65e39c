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
class KFunctionDisabled {
  public:
    explicit KFunctionDisabled(Window1& window)
        : button_(window.ControlByName<framework::PushButton>("K12")) {
        button_.SetEnabled(false);
    }
    ~KFunctionDisabled() { button_.SetEnabled(true); }
    KFunctionDisabled(const KFunctionDisabled&) = delete;
    KFunctionDisabled& operator=(const KFunctionDisabled&) = delete;

  private:
    framework::PushButton& button_;
};

// The simulated values of each class sorted on their own; the bar shows the classes done. A
// stop asked for (by closing the window) ends the sort with RunStopped after the class at hand.
void sortWithProgress(runtime::Array2<double>& simk, std::int32_t count, std::int32_t nh,
                      analysis::StopRequest* stop) {
    ProgressPhase phase(stop, "Sorting simulations");
    analysis::SortSimulations(simk, count, nh, [&](std::int32_t t) {
        phase.Advance(t, nh);
        runtime::RuntimeBackgroundTask();
        if (stop)
            stop->ThrowIfAsked();
    });
}

// The simulations of the run, sorted. Closing either progress window stops the run: RunStopped
// then comes out before the sort or the envelope is made.
analysis::Simulations sortedSimulations(const analysis::AnalysisState& state,
                                        analysis::SimulationRun run) {
    analysis::StopRequest stop;
    run.stop = &stop;
    analysis::Simulations simulations = [&] {
        ProgressPhase phase(&stop);
        return analysis::Simulate(state, run,
                                  [&](std::int32_t done) { phase.Advance(done, run.nsim); });
    }();
    sortWithProgress(simulations.simk, run.nsim, state.nh, &stop);
    return simulations;
}

// The envelope cells of every row, columns 3 and 4.
std::vector<std::vector<std::string>>
envelopeTexts(const std::vector<analysis::EnvelopeRow>& rows) {
    std::vector<std::vector<std::string>> texts(rows.size());
    for (std::size_t t = 0; t < rows.size(); ++t) {
        texts[t].reserve(2);
        texts[t].push_back(runtime::Str(rows[t].lower));
        texts[t].push_back(runtime::Str(rows[t].upper));
        runtime::RuntimeBackgroundTask();
    }
    return texts;
}

} // namespace

// A run that randomizes no record is the first thing do_sim refuses.
void Window1::EnvK12_Action() {
    runAlone("run the simulations", [this] { do_sim(); });
}

void Window1::do_kr_sim() {
    analysis::do_kr_sim(*this);
}

// The state's own simulations are sorted in place: the sort cannot stop halfway.
void Window1::sortsims(std::int32_t count) {
    sortWithProgress(simk, count, nh, nullptr);
}

// Every refusal comes before anything changes: no progress window then, and "K function" as it
// was. The run draws one seed from the program's generator; each simulation then draws from its
// own stream of that seed. The simulations are run, sorted (sortsims) and their envelope
// formatted apart from the state and the table. The table takes every envelope cell at once, or
// none, and then the state the simulations. A run the user stops ends there quietly, with
// everything as it was.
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
    const KFunctionDisabled scope(*this);
    analysis::Simulations simulations;
    try {
        simulations = sortedSimulations(*this, run);
    } catch (const analysis::RunStopped&) {
        return;
    }
    auto texts = envelopeTexts(analysis::EnvelopeValues(
        simulations.simk, *this, analysis::EnvelopeRanksFor(ci, run.nsim), run.model));
    ResultsTable(*this).SetCells(3, std::move(texts));
    analysis::AdoptSimulations(*this, simulations);
}

void Window1::do_foreback_sim() {
    analysis::do_foreback_sim(*this, SelectedModel(*this));
}

} // namespace ui
