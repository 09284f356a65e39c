// The scenario driver: starts Tolvex as its main does, on Qt's offscreen platform and with
// scripted dialogs, then runs commands read from standard input, one per line:
//
//   seed N                  seed the random generator
//   resources FOLDER        take FOLDER as the application's Resources folder (the about
//                           box's pictures; its link opens the README.md beside it)
//   choose PATH             the answer to the next open dialog (queued, in order)
//   choose cancel           the next open dialog is cancelled
//   menu NAME               choose the menu item of that name (FileOpen, EditCopy, ...)
//   click NAME              a real mouse click at the centre of the control
//   type NAME TEXT          replace the text of an edit field by typing (TEXT may be empty)
//   select NAME INDEX       choose an item of a popup menu
//   show NAME               print a list: its heading line (if any), then every row
//   show clipboard          print the clipboard text, each CR as a line end
//   shown NAME              print a list as it paints: its heading line (if any), then every
//                           row, each heading and cell as painted at the columns' present
//                           widths (a number rounded to the digits that fit, another text too
//                           wide ending in "…"), TAB-separated as by show
//   columns NAME            print a list's columns, one line each: COLUMN WIDTH NEEDED (its
//                           width and the width its widest text, heading included, needs, in
//                           pixels), then "view WIDTH": the width it shows, scroll bar apart
//   key KEYS                press and release a key or chord on the focused control of the
//                           active window (or on the window when none has the focus), as the
//                           keyboard does: Qt's shortcuts and focus chain act on it. KEYS is in
//                           Qt's portable form: Tab, Shift+Tab, Ctrl+Tab, Escape, Down, PgDown,
//                           Home, End, Return, Space, A, Ctrl+C, ...
//   focus                   print "focus: NAME", the control that has the keyboard focus
//                           (WINDOW.NAME for one of another window), or "focus: none"
//   state NAME              NAME enabled=0|1 value=... text=... url=... picture=WxH|none,
//                           as far as they apply
//   front WINDOW            show and activate the window main, progress or about (the about
//                           box stays in front of the main window)
//   windows                 print "windows:" and the open windows, the frontmost first
//   snapshot WINDOW PATH    save a PNG of the window main, progress or about
//   close WINDOW            click the close box of the window main, progress or about, as a
//                           user does: it does nothing while another window is modal
//   during MS COMMAND       run COMMAND from the event loop MS milliseconds after the next
//                           command starts, as a person acts while a run goes on; several in a
//                           row all act during the command after them, which ends once they ran
//
// A control NAME is the main window's; WINDOW.NAME names one of another window. A message box
// is answered at once and printed as "message: TEXT"; an address sent to the browser as
// "url: ADDRESS". Paths inside the working folder print relative to it ("./..."). Lines that
// start with # are comments. An unknown command or control prints "error: ..." and ends the
// run with exit status 2, also in a command run by during (once the command it ran beside
// ends); otherwise the status is 0.

#include "app/application.h"
#include "scenario.h"

#include <QtGlobal>
#include <iostream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto dialogs = std::make_unique<framework::ScriptedDialogHost>();
    driver::Scenario scenario(*dialogs, std::cin, std::cout);
    app::Platform platform{std::move(dialogs), [&scenario] { return scenario.Run(); }};
    return app::main(argc, argv, std::move(platform));
}
