#pragma once

#include "analysis/state.h"
#include "framework/menu.h"
#include "framework/window.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace ui {

struct ControlDesign;

// The main window: it holds the analysis state as its properties, its 33 controls (reached by
// name), and every control handler, menu handler and analysis routine of the program. The
// methods stand in their fixed order; each group is defined in the source file of its task.
class Window1 : public framework::Window, public analysis::AnalysisState {
  public:
    static constexpr const char* kClassName = "Window1.Window1";

    Window1();

    // The class record, built by ctblinit on first use.
    static const framework::ClassRecord& Lookup();
    static void ctblinit();

    // Construction (window1.cpp, window1_controls.cpp).
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    // Action buttons and option logic.
    void K12_Action();
    bool IntegerBox_MouseDown(std::int32_t x, std::int32_t y);
    bool Circle_Box_MouseDown(std::int32_t x, std::int32_t y);
    void Circle_Box_Action();
    bool Random_Box_MouseDown(std::int32_t x, std::int32_t y);
    void Random_Box_Action();
    void Intensity_button_Action();
    bool Shuffle_Box_MouseDown(std::int32_t x, std::int32_t y);
    void Shuffle_Box_Action();
    void IntensityBox_Action();
    void EnvK12_Action();
    void smoother_Action();
    void OutBox_Open();

    // The items of the window's menu bar, by name; nullptr for a name the bar lacks.
    framework::MenuItem* EditMenu();
    framework::AppleMenuItem* About();
    framework::MenuItem* EditClear();
    framework::MenuItem* EditPaste();
    framework::MenuItem* EditCopy();
    framework::MenuItem* EditCut();
    framework::MenuItem* UntitledMenu0();
    framework::MenuItem* EditUndo();
    framework::MenuItem* FileMenu();
    framework::QuitMenuItem* FileQuit();
    framework::MenuItem* FileClose();
    framework::MenuItem* FileOpen();
    framework::MenuItem* UntitledMenu1();

    // Menu handlers (window1_menus.cpp; _About_Action in window1_about.cpp).
    void AddMenuHandlers(framework::Window& window);
    bool _FileOpen_Action();
    bool _EditCopy_Action();
    bool _About_Action();

    // Analysis routines.
    void hvector();
    std::int32_t find_place(double d);
    void do_kr();
    double edge_correction(double x, double d);
    void do_kr_sim();
    void sortsims(std::int32_t count);
    void ReadData();
    void do_univariate();
    void do_foreback();
    void do_sim();
    void do_foreback_sim();
    void ReadIntensity();

  private:
    void createControl(const ControlDesign& design);

    // Runs the work of a handler that changes the data or the table, unless another such handler
    // is at work: a load or a run lets Qt paint and run its timers, and whatever delivers an
    // event meanwhile must not replace what the work reads. Running out of memory on the way is
    // told as "Not enough memory to TASK.", with everything as it was.
    void runAlone(const char* task, const std::function<void()>& work);

    // The model whose K table the results table holds, on the current grid and records; none
    // after a load, a smoother run or a model that writes no rows. Simulations need that table.
    std::optional<std::int32_t> kTableModel_;
    bool busy_ = false;
};

namespace shared {
// The open main window, made (and shown) first when none is open.
ui::Window1& Window1();
} // namespace shared

} // namespace ui
