// The resources agree with each other: every window has its help panel in the help library, every
// template is well formed, every id the program names is a control of the kind it is used as, and
// every letter of every window is its own and stands in the table of letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/helptable.h"
#include "app/programparts.h"
#include "pages/dos_settings/ids.h"
#include "pages/fat_cache/ids.h"
#include "pages/hpfs_cache/ids.h"
#include "pages/paths/ids.h"
#include "pages/shell/ids.h"
#include "pages/startup/ids.h"
#include "pages/swap_file/ids.h"
#include "pages/system/ids.h"
#include "pages/tasking/ids.h"
#include "pages/user/ids.h"
#include "resources/dialogs.h"
#include "resources/ids.h"
#include "tests/testing.h"
#include "windows/help.h"

namespace mw {
namespace {

using enum WindowClass;
using ids::kUndoButton;

/// A named control id and the kind of control that the window's code takes it for.
struct NamedControl {
  int id;
  WindowClass kind;
};
using Controls = std::vector<NamedControl>;
/// Every control with an id of its own, window by window, by the names the program uses.
const std::pair<int, Controls> kNamedControls[] = {
    {ids::main_window::kDialog,
     [] {
       using namespace ids::main_window;
       return Controls{{kNotebook, Notebook}, {kSaveButton, Button},    {kUndoLastButton, Button},
                       {kExitButton, Button}, {kRestartButton, Button}, {kUndoAllButton, Button},
                       {kPageButton, Button}, {kGlobalButton, Button},  {kHelpButton, Button}};
     }()},
    {ids::fat_cache::kDialog,
     [] {
       using namespace ids::fat_cache;
       return Controls{{kLazyWriteBox, Check},   {kEnabledBox, Check},     {kSizeField, Entry},
                       {kThresholdField, Entry}, {kAutocheckField, Entry}, {kUndoButton, Button}};
     }()},
    {ids::startup::kDialog,
     [] {
       using namespace ids::startup;
       return Controls{
           {kProgramsBox, Check},          {kTaskListBox, Check},   {kFoldersBox, Check},
           {kConnectionsBox, Check},       {kYesButton, Radio},     {kNoButton, Radio},
           {kStartupFoldersButton, Radio}, {kRebootOnlyBox, Check}, {kUndoButton, Button}};
     }()},
    {ids::swap_file::kDialog,
     [] {
       using namespace ids::swap_file;
       return Controls{{kSwapPathField, Entry}, {kUndoButton, Button}};
     }()},
    {ids::shell::kDialog,
     [] {
       using namespace ids::shell;
       return Controls{{kWorkplaceShellField, Entry}, {kComspecField, Entry}};
     }()},
    {ids::paths::kDialog,
     [] {
       using namespace ids::paths;
       return Controls{
           {kProgramPathList, Combo},    {kLibraryPathList, Combo},    {kDataPathList, Combo},
           {kAddProgramPath, Button},    {kRemoveProgramPath, Button}, {kAddLibraryPath, Button},
           {kRemoveLibraryPath, Button}, {kAddDataPath, Button},       {kRemoveDataPath, Button}};
     }()},
    {ids::system_page::kDialog,
     [] {
       using namespace ids::system_page;
       return Controls{{kBuffersField, Entry},      {kProtectOnlyBox, Check},
                       {kPriorityDiskIoBox, Check}, {kKeysBox, Check},
                       {kUndeleteBox, Check},       {kPromptField, Entry},
                       {kUndoButton, Button}};
     }()},
    {ids::tasking::kDialog,
     [] {
       using namespace ids::tasking;
       return Controls{{kMaxWaitField, Entry},   {kDynamicButton, Radio},  {kThreadsField, Entry},
                       {kAbsoluteButton, Radio}, {kTimesliceField, Entry}, {kUndoButton, Button}};
     }()},
    {ids::dos_settings::kDialog,
     [] {
       using namespace ids::dos_settings;
       return Controls{{kPathList, Combo},   {kPromptField, Entry},  {kUndeleteBox, Check},
                       {kDosKeyBox, Check},  {kRamSizeField, Entry}, {kFilesField, Entry},
                       {kDosHighBox, Check}, {kUmbBox, Check},       {kBreakBox, Check},
                       {kAddPath, Button},   {kRemovePath, Button},  {kUndoButton, Button}};
     }()},
    {ids::hpfs_cache::kDialog,
     [] {
       using namespace ids::hpfs_cache;
       return Controls{
           {kLazyWriteBox, Check},      {kEnabledBox, Check},      {kCacheSizeField, Entry},
           {kAutocheckField, Entry},    {kRecordSizeField, Entry}, {kIfsFileField, Entry},
           {kMaxAgeField, Entry},       {kDiskIdleField, Entry},   {kBufferIdleField, Entry},
           {kCacheProgramField, Entry}, {kUndoButton, Button}};
     }()},
    {ids::user_page::kDialog,
     [] {
       using namespace ids::user_page;
       return Controls{
           {kConfigEdit, Button},     {kConfigSelect, Button},       {kAutoexecEdit, Button},
           {kAutoexecSelect, Button}, {kConfigField, Entry},         {kAutoexecField, Entry},
           {kRefreshButton, Button},  {kSaveSettingsButton, Button}, {kCommentsBox, Check},
           {kBackupsButton, Button},  {kSetBackupsButton, Button}};
     }()},
    {ids::comments::kDialog,
     [] {
       using namespace ids::comments;
       return Controls{{kConfigCommentField, Entry}, {kAutoexecCommentField, Entry},
                       {kSampleGroup, GroupBox},     {DID_OK, Button},
                       {DID_CANCEL, Button},         {ids::kHelpButton, Button}};
     }()},
    {ids::add_path::kDialog,
     [] {
       using namespace ids::add_path;
       return Controls{{kNewPathField, Entry},
                       {DID_OK, Button},
                       {DID_CANCEL, Button},
                       {ids::kHelpButton, Button}};
     }()},
    {ids::backups::kDialog,
     [] {
       using namespace ids::backups;
       return Controls{{kConfigState, Static},   {kConfigDiff, Entry},
                       {kConfigRestore, Button}, {kAutoexecState, Static},
                       {kAutoexecDiff, Entry},   {kAutoexecRestore, Button},
                       {DID_OK, Button},         {ids::kHelpButton, Button}};
     }()},
};

TEST(ResourcesTest, EveryWindowOfTheHelpTableHasAPanel) {
  std::vector<HelpPanel> panels =
      ParseHelpLibrary(testing::ReadFile(std::string(MW_BINARY_DIR) + "/MW.HLP"));
  std::set<int> numbers;
  for (const HelpPanel& panel : panels) {
    EXPECT_TRUE(numbers.insert(panel.number).second) << "panel " << panel.number << " twice";
    EXPECT_FALSE(panel.title.empty()) << "panel " << panel.number;
    EXPECT_FALSE(panel.text.empty()) << "panel " << panel.number;
  }
  for (const HelpTableEntry& row : HelpTable()) {
    EXPECT_EQ(row.panel, row.window);
    // Only windows that the program has need their panel.
    if (FindDialogTemplate(row.window) != nullptr) {
      EXPECT_TRUE(numbers.contains(row.panel)) << "no help panel " << row.panel;
    }
  }
}

TEST(ResourcesTest, TemplatesAreWellFormed) {
  for (int id = 1; id <= 20; ++id) {
    const DialogTemplate* dialog = FindDialogTemplate(id);
    if (dialog == nullptr) continue;
    EXPECT_EQ(dialog->id, id);
    std::set<int> ids;
    for (const ControlTemplate& control : dialog->controls) {
      if (control.id != kNoId) {
        EXPECT_TRUE(ids.insert(control.id).second) << "dialog " << id << " control " << control.id;
      }
      EXPECT_GE(control.rect.x, 0) << "dialog " << id << " control " << control.text;
      EXPECT_GE(control.rect.y, 0) << "dialog " << id << " control " << control.text;
      EXPECT_LE(control.rect.x + control.rect.cx, dialog->rect.cx)
          << "dialog " << id << " control " << control.text;
      EXPECT_LE(control.rect.y + control.rect.cy, dialog->rect.cy)
          << "dialog " << id << " control " << control.text;
    }
  }
}

TEST(ResourcesTest, EveryNamedIdIsAControlOfItsKind) {
  for (const auto& [dialogId, controls] : kNamedControls) {
    const DialogTemplate* dialog = FindDialogTemplate(dialogId);
    ASSERT_NE(dialog, nullptr) << "dialog " << dialogId;
    for (const NamedControl& named : controls) {
      auto found =
          std::find_if(dialog->controls.begin(), dialog->controls.end(),
                       [&](const ControlTemplate& control) { return control.id == named.id; });
      ASSERT_NE(found, dialog->controls.end()) << "dialog " << dialogId << " id " << named.id;
      EXPECT_EQ(found->kind, named.kind) << "dialog " << dialogId << " id " << named.id;
    }
    // And nothing in the template goes without a name.
    for (const ControlTemplate& control : dialog->controls) {
      if (control.id == kNoId) continue;
      EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                              [&](const NamedControl& named) { return named.id == control.id; }))
          << "dialog " << dialogId << " id " << control.id << " has no name";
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
