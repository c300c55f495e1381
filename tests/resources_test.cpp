// The resources agree with each other: every window has its help panel in the help library, and
// every template is well formed.
#include <gtest/gtest.h>

#include <set>

#include "platform/help.h"
#include "resources/dialogs.h"
#include "resources/helptable.h"
#include "tests/testing.h"

namespace mw {
namespace {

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

}  // namespace
}  // namespace mw
