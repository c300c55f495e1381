// The resources agree with each other: every window has its help panel in the help library, every
// template is well formed, every id the program names is a control of the kind it is used as, and
// every letter of every window is its own and stands in the table of letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/helptable.h"
#include "app/programparts.h"
#include "pages/paths/ids.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "tests/testing.h"
#include "windows/help.h"

namespace mw {
namespace {

using enum WindowClass;
using ids::kUndoButton;

TEST(ResourcesTest, EveryWindowOfTheHelpTableHasAPanel) {
  // The library is read from the build folder, so MW.HLP must have been built before this test
  // runs.
  std::vector<HelpPanel> panels =
      ParseHelpLibrary(testing::ReadFile(std::string(MW_BINARY_DIR) + "/MW.HLP"));
  std::set<int> numbers;
  for (const HelpPanel& panel : panels) {
    // insert() returns false in second when the number is already in the set, which is how a
    // repeated panel is noticed.
    EXPECT_TRUE(numbers.insert(panel.number).second) << "panel " << panel.number << " twice";
    EXPECT_FALSE(panel.title.empty()) << "panel " << panel.number;
    EXPECT_FALSE(panel.text.empty()) << "panel " << panel.number;
  }
  // This goes from the table to the library only: a panel that no row names is not reported.
  for (const HelpTableEntry& row : HelpTable()) {
    // A panel has the number of its window, so one id serves for both lookups below.
    EXPECT_EQ(row.panel, row.window);
    // Only windows that the program has need their panel.
    if (FindDialogTemplate(row.window) != nullptr) {
      EXPECT_TRUE(numbers.contains(row.panel)) << "no help panel " << row.panel;
    }
  }
}

TEST(ResourcesTest, TemplatesAreWellFormed) {
  // Ids without a template are skipped, so the numbering may have gaps. A template with an id
  // above 20 is not looked at here, so the bound must grow with the ids.
  for (int id = 1; id <= 20; ++id) {
    const DialogTemplate* dialog = FindDialogTemplate(id);
    if (dialog == nullptr) continue;
    EXPECT_EQ(dialog->id, id);
    std::set<int> ids;
    for (const ControlTemplate& control : dialog->controls) {
      // kNoId may occur many times in one dialog; any other id must be unique, or a lookup by id
      // could find the wrong control.
      if (control.id != kNoId) {
        EXPECT_TRUE(ids.insert(control.id).second) << "dialog " << id << " control " << control.id;
      }
      EXPECT_GE(control.rect.x, 0) << "dialog " << id << " control " << control.text;
      EXPECT_GE(control.rect.y, 0) << "dialog " << id << " control " << control.text;
      // Control positions count from the dialog's own corner, so only its size matters here.
      // Touching the edge is allowed: a control at x 10 with width 40 fits a dialog 50 wide, but
      // not one 49 wide.
      EXPECT_LE(control.rect.x + control.rect.cx, dialog->rect.cx)
          << "dialog " << id << " control " << control.text;
      EXPECT_LE(control.rect.y + control.rect.cy, dialog->rect.cy)
          << "dialog " << id << " control " << control.text;
    }
  }
}

/// The controls with an id of their own, window by window, as the templates hold them: those of
/// every window of the help table that the program has.
std::map<int, std::vector<const ControlTemplate*>> NamedControls() {
  std::map<int, std::vector<const ControlTemplate*>> windows;
  for (const HelpTableEntry& row : HelpTable())
    if (const DialogTemplate* dialog = FindDialogTemplate(row.window)) {
      std::vector<const ControlTemplate*>& named = windows[row.window];
      for (const ControlTemplate& control : dialog->controls)
        if (control.id != kNoId) named.push_back(&control);
    }
  return windows;
}

// The ids that the main window names in itself and in every page are controls of the kind it
// takes them for: it turns its notebook, and it enables, asks about and presses a page's Undo.
TEST(ResourcesTest, EveryNamedIdIsAControlOfItsKind) {
  const std::map<int, std::vector<const ControlTemplate*>> windows = NamedControls();
  ASSERT_TRUE(windows.contains(ids::main_window::kDialog));
  const std::vector<const ControlTemplate*>& main = windows.at(ids::main_window::kDialog);
  EXPECT_TRUE(std::any_of(main.begin(), main.end(), [](const ControlTemplate* control) {
    return control->id == ids::main_window::kNotebook && control->kind == Notebook;
  }));
  for (const auto& [dialog, controls] : windows)
    for (const ControlTemplate* control : controls)
      if (control->id == kUndoButton) {
        EXPECT_EQ(control->kind, Button) << "dialog " << dialog;
      }
}

// Every page has its template, and no push button of its own sends a command that the main
// window or a key sends the page: Save, the optimize action, Enter and Esc.
TEST(ResourcesTest, NoPushButtonOfAPageSendsTheMainWindowsCommands) {
  for (const PageInfo& page : ProgramParts.pages) {
    ASSERT_NE(page.dialog, nullptr) << page.tabText;
    for (const ControlTemplate& control : page.dialog->controls)
      if (control.kind == Button && (control.style & BS_HELP) == 0) {
        for (int command : {kSaveCommand, kOptimizeCommand, int{DID_OK}, int{DID_CANCEL}})
          EXPECT_NE(control.id, command) << page.tabText << ": " << control.text;
      }
  }
}

/// A window whose letters the help and the README list, under the name they give it.
struct LetteredWindow {
  std::string name;
  const DialogTemplate* dialog;
};

/// The main window, then the pages in the notebook's order, then the dialogs above them.
std::vector<LetteredWindow> LetteredWindows() {
  std::vector<LetteredWindow> windows = {
      {"Main window", FindDialogTemplate(ids::main_window::kDialog)}};
  for (const PageInfo& page : ProgramParts.pages) windows.push_back({page.tabText, page.dialog});
  for (int id : {ids::comments::kDialog, ids::add_path::kDialog, ids::backups::kDialog})
    windows.push_back({FindDialogTemplate(id)->title, FindDialogTemplate(id)});
  return windows;
}

/// The letter of a template text in upper case, or 0 without one.
char Letter(std::string_view text) {
  std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 == text.size()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[tilde + 1])));
}

/// The letters of a window as the table lists them: "S Save, X Exit", or "none".
std::string LetterList(const DialogTemplate& dialog) {
  std::string list;
  for (const ControlTemplate& control : dialog.controls) {
    if (Letter(control.text) == 0) continue;
    std::string name = control.text;
    std::erase(name, '~');
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    list += (list.empty() ? "" : ", ") + std::string(1, Letter(control.text)) + " " + name;
  }
  return list.empty() ? "none" : list;
}

std::map<char, std::string> Letters(const DialogTemplate& dialog) {
  std::map<char, std::string> letters;
  for (const ControlTemplate& control : dialog.controls)
    if (char letter = Letter(control.text); letter != 0) {
      EXPECT_FALSE(letters.contains(letter))
          << "\"" << control.text << "\" and \"" << letters[letter] << "\"";
      letters[letter] = control.text;
    }
  return letters;
}

TEST(ResourcesTest, EveryMainButtonKeepsItsLetterOnEveryPage) {
  const DialogTemplate& main = *FindDialogTemplate(ids::main_window::kDialog);
  for (const ControlTemplate& control : main.controls)
    if (control.kind == Button) {
      EXPECT_NE(Letter(control.text), 0) << control.text;
    }
  std::map<char, std::string> mainLetters = Letters(main);
  for (const LetteredWindow& window : LetteredWindows()) {
    SCOPED_TRACE(window.name);
    std::map<char, std::string> letters = Letters(*window.dialog);
    bool isPage = std::any_of(ProgramParts.pages.begin(), ProgramParts.pages.end(),
                              [&](const PageInfo& page) { return page.tabText == window.name; });
    if (!isPage) continue;
    for (const auto& [letter, text] : letters)
      EXPECT_FALSE(mainLetters.contains(letter))
          << "\"" << text << "\" takes the letter of \"" << mainLetters[letter] << "\"";
  }
}

TEST(ResourcesTest, TheTableOfLettersInTheHelpAndTheReadmeIsTheTemplates) {
  std::string help;
  for (const HelpPanel& panel :
       ParseHelpLibrary(testing::ReadFile(std::string(MW_BINARY_DIR) + "/MW.HLP")))
    if (panel.number == ids::main_window::kDialog) help = panel.text;
  // A line break of the help source is a blank.
  std::replace(help.begin(), help.end(), '\n', ' ');
  std::string readme = testing::ReadFile(std::string(MW_SOURCE_DIR) + "/README.md");
  for (const LetteredWindow& window : LetteredWindows()) {
    std::string list = LetterList(*window.dialog);
    EXPECT_NE(help.find(window.name + ": " + list + "."), std::string::npos)
        << "help: " << window.name << ": " << list << ".";
    EXPECT_NE(readme.find("| " + window.name + " | " + list + " |"), std::string::npos)
        << "README: | " << window.name << " | " << list << " |";
  }
}

}  // namespace
}  // namespace mw
