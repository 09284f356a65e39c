#pragma once

#include "analysis/stop.h"
#include "framework/window.h"

#include <cstdint>

namespace ui {

// The progress window "Calculating...": a bar (ProgressBar1) under a status line (StaticText1),
// both reached by name. Every phase of a long run makes a new one and closes it at its end.
class Progress : public framework::Window {
  public:
    static constexpr const char* kClassName = "Progress.Progress";

    Progress();

    static const framework::ClassRecord& Lookup();
    static void ctblinit();

    // Construction hooks.
    void Layout();
    void CreateControls();
    void _CreateControls0();

    // The phase closes the window when it ends. Until then the close box (or Escape) leaves it
    // open and asks the phase's run to stop, when it can be stopped: the phase then ends as the
    // run unwinds, and the window with it.
    bool CancelClose() override;
    void SetPhaseRunning(bool running, analysis::StopRequest* stop = nullptr);

  private:
    bool phaseRunning_ = false;
    analysis::StopRequest* stop_ = nullptr;
};

// One phase of a long run shown in a progress window of its own: made and shown with the bar at
// 0 (and the status text, when one is given, in place of "Running simulations"), moved on by
// Advance, and closed when the phase ends, by an exception too. Closing the window asks the run
// to stop through the given request; without one the close box does nothing.
class ProgressPhase {
  public:
    explicit ProgressPhase(analysis::StopRequest* stop, const char* status = nullptr);
    ~ProgressPhase();
    ProgressPhase(const ProgressPhase&) = delete;
    ProgressPhase& operator=(const ProgressPhase&) = delete;

    // Sets the bar to 100 x done / total and, when that moves it, redraws it at once.
    void Advance(std::int64_t done, std::int64_t total);

  private:
    Progress& window_;
};

} // namespace ui
