// The main window's menus, the results table's headings and its export to the clipboard.

#include "analysis/limits.h"
#include "framework/clipboard.h"
#include "framework/dialogs.h"
#include "runtime/background.h"
#include "ui/results_table.h"
#include "ui/window1_lookup.h"

namespace ui {

namespace {

template <typename Item> Item* lookup(const framework::Window& window, std::string_view name) {
    framework::MenuBar* bar = window.MenuBar();
    return bar ? dynamic_cast<Item*>(bar->_Lookup(name)) : nullptr;
}

// One line of the clipboard text: the cells of every column, TAB between them, CR at the end.
template <typename CellText>
void appendLine(std::string& text, std::int32_t columnCount, const CellText& cellText) {
    for (std::int32_t column = 0; column < columnCount; ++column) {
        if (column > 0)
            text += '\t';
        text += cellText(column);
    }
    text += '\r';
    runtime::RuntimeBackgroundTask();
}

// The length of the table's clipboard text: every cell and heading with the TAB or CR after it.
std::size_t tableTextLength(const framework::Listbox& table) {
    const std::int32_t columns = table.ColumnCount();
    std::size_t length = 0;
    for (std::int32_t column = 0; column < columns; ++column)
        length += table.Heading(column).size() + 1;
    for (std::int32_t row = 0; row < table.ListCount(); ++row)
        for (std::int32_t column = 0; column < columns; ++column)
            length += table.Cell(row, column).size() + 1;
    return length;
}

// The whole table as the clipboard takes it: the heading line, then every row, held once and not
// in ever larger copies.
std::string tableText(const framework::Listbox& table, std::size_t length) {
    const std::int32_t columns = table.ColumnCount();
    std::string text;
    text.reserve(length);
    appendLine(text, columns,
               [&](std::int32_t column) -> const std::string& { return table.Heading(column); });
    for (std::int32_t row = 0; row < table.ListCount(); ++row)
        appendLine(text, columns, [&](std::int32_t column) -> const std::string& {
            return table.Cell(row, column);
        });
    return text;
}

} // namespace

framework::MenuItem* Window1::EditMenu() {
    return lookup<framework::MenuItem>(*this, "EditMenu");
}
framework::AppleMenuItem* Window1::About() {
    return lookup<framework::AppleMenuItem>(*this, "About");
}
framework::MenuItem* Window1::EditClear() {
    return lookup<framework::MenuItem>(*this, "EditClear");
}
framework::MenuItem* Window1::EditPaste() {
    return lookup<framework::MenuItem>(*this, "EditPaste");
}
framework::MenuItem* Window1::EditCopy() {
    return lookup<framework::MenuItem>(*this, "EditCopy");
}
framework::MenuItem* Window1::EditCut() {
    return lookup<framework::MenuItem>(*this, "EditCut");
}
framework::MenuItem* Window1::UntitledMenu0() {
    return lookup<framework::MenuItem>(*this, "UntitledMenu0");
}
framework::MenuItem* Window1::EditUndo() {
    return lookup<framework::MenuItem>(*this, "EditUndo");
}
framework::MenuItem* Window1::FileMenu() {
    return lookup<framework::MenuItem>(*this, "FileMenu");
}
framework::QuitMenuItem* Window1::FileQuit() {
    return lookup<framework::QuitMenuItem>(*this, "FileQuit");
}
framework::MenuItem* Window1::FileClose() {
    return lookup<framework::MenuItem>(*this, "FileClose");
}
framework::MenuItem* Window1::FileOpen() {
    return lookup<framework::MenuItem>(*this, "FileOpen");
}
framework::MenuItem* Window1::UntitledMenu1() {
    return lookup<framework::MenuItem>(*this, "UntitledMenu1");
}

void Window1::AddMenuHandlers(framework::Window& window) {
    auto& self = static_cast<Window1&>(window);
    self._AddMenuHandler("FileOpen", framework::MakeDelegate(self, &Window1::_FileOpen_Action));
    self._AddMenuHandler("EditCopy", framework::MakeDelegate(self, &Window1::_EditCopy_Action));
    self._AddMenuHandler("About", framework::MakeDelegate(self, &Window1::_About_Action));
}

bool Window1::_FileOpen_Action() {
    runAlone("load the data file", [this] { ReadData(); });
    return false;
}

// The whole table: the heading line, then every row; cells joined by TAB, each line ended by
// CR. The text reaches the clipboard in one piece, so a copy that fails (running out of memory,
// say) leaves the clipboard as it was; a table whose text would not fit the memory budget is
// refused before it is copied.
bool Window1::_EditCopy_Action() {
    runAlone("copy the results table", [this] {
        framework::Clipboard clipboard;
        const auto& table = ResultsTable(*this);
        const std::size_t length = tableTextLength(table);
        if (const auto refusal = analysis::MemoryRefusal(
                analysis::ClipboardBytes(double(length)), "Copying the results table",
                "make it smaller first (a larger step size or fewer "
                "records)")) {
            framework::MsgBox(*refusal);
            return;
        }
        clipboard.SetText(tableText(table, length));
        clipboard.Close();
    });
    return false;
}

// The five headings; clicking a heading sorts nothing.
void Window1::OutBox_Open() {
    auto& table = ResultsTable(*this);
    const std::vector<std::string>& headings = KTableHeadings();
    for (std::size_t column = 0; column < headings.size(); ++column)
        table.SetHeading(static_cast<std::int32_t>(column), headings[column]);
    table.SetColumnSortDirection(-1, 0);
}

} // namespace ui
