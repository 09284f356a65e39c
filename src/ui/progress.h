#pragma once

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

    // The phase closes the window when it ends; until then the close box does nothing.
    bool CancelClose() override { return phaseRunning_; }
    void SetPhaseRunning(bool running) { phaseRunning_ = running; }

  private:
    bool phaseRunning_ = false;
};

// One phase of a long run shown in a progress window of its own: made and shown with the bar at
// 0 (and the status text, when one is given, in place of "Running simulations"), moved on by
// Advance, and closed when the phase ends, by an exception too.
class ProgressPhase {
  public:
    explicit ProgressPhase(const char* status = nullptr);
    ~ProgressPhase();
    ProgressPhase(const ProgressPhase&) = delete;
    ProgressPhase& operator=(const ProgressPhase&) = delete;

    // Sets the bar to 100 x done / total and, when that moves it, redraws it at once.
    void Advance(std::int64_t done, std::int64_t total);

  private:
    Progress& window_;
};

} // namespace ui
