#include "app/helptable.h"

#include "app/programparts.h"
#include "pages/paths/ids.h"
#include "pages/user/ids.h"
#include "resources/ids.h"

namespace mw {

std::vector<HelpTableEntry> HelpTable() {
  // Every window has the subtable of its help panel's number; a page's panel is its row's.
  std::vector<HelpTableEntry> table = {
      {ids::main_window::kDialog, ids::main_window::kDialog, ids::main_window::kDialog}};
  for (const PageInfo& page : ProgramParts.pages)
    table.push_back({page.dialog->id, page.helpPanel, page.helpPanel});
  for (int dialog : {ids::comments::kDialog, ids::add_path::kDialog, ids::backups::kDialog})
    table.push_back({dialog, dialog, dialog});
  return table;
}

}  // namespace mw
