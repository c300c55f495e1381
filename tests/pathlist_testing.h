// Helpers of the tests of the pages that hold path lists.
#pragma once

#include <string>
#include <vector>

#include "pages/user/ids.h"
#include "tests/page_testing.h"

namespace mw::testing {

/// Adds `path` at the end of path list `list` (its "+" button is `add`) through the Add Path
/// dialog.
inline std::string Append(int list, int add, const std::string& path) {
  return "select " + std::to_string(list) + " none\nclick " + std::to_string(add) + "\ntext 3 " +
         path + "\nkey enter\n";
}
/// The Add Path dialog opened and closed with OK, as the event output shows it.
inline const std::string kDialogAccepted = "dialog\t19\topen\ndialog\t19\tclosed\t1\n";

/// The program's windows with the page of dialog template `dialog` and the User Settings page as
/// the only pages of the notebook: Save is followed by the Refresh that loads the page again, as
/// in the whole program.
inline ProgramWindows PageWithRefresh(int dialog) {
  ProgramWindows windows = OnlyPage(dialog);
  const PageIndex user = Row(ids::user_page::kDialog);
  windows.pages[user] = ProgramParts.pages[user];
  return windows;
}

/// A path list as `dump` prints it: the combo box with the text of its entry part, its items
/// (`selected` is the index of the selected one, or -1), then its "+" and "-" buttons.
inline std::string PathListDump(int list, int addButton, int removeButton, const std::string& text,
                                const std::vector<std::string>& items, int selected = 0) {
  std::string dump = "control\t" + std::to_string(list) + "\tcombo\tenabled\t-\t" + text + "\n";
  for (std::size_t i = 0; i < items.size(); ++i)
    dump += "item\t" + std::to_string(list) + "\t" + std::to_string(i) + "\t" +
            (static_cast<int>(i) == selected ? "selected" : "-") + "\t" + items[i] + "\n";
  return dump + DumpLine(addButton, "button", true, "-", "+") +
         DumpLine(removeButton, "button", true, "-", "-");
}

}  // namespace mw::testing
