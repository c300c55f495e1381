/*
 * Finds a dialog's template by its id, through a linear search of one table.
 */
#include "resources/dialogs.h"

namespace mw {
namespace {

// A template that is defined but not listed here cannot be found by FindDialogTemplate.
const DialogTemplate* const kDialogs[] = {
    &kMainDialogTemplate,       &kAboutDialogTemplate,    &kCommentsDialogTemplate,
    &kUserDialogTemplate,       &kBackupsDialogTemplate,  &kTaskingDialogTemplate,
    &kStartupDialogTemplate,    &kShellDialogTemplate,    &kFatCacheDialogTemplate,
    &kHpfsCacheDialogTemplate,  &kSwapFileDialogTemplate, &kSystemDialogTemplate,
    &kPathsDialogTemplate,      &kAddPathDialogTemplate,  &kDosSettingsDialogTemplate,
    &kStatementsDialogTemplate,
};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  // Ids must be unique, since the first match wins: 20 gives the Backups template.
  for (const DialogTemplate* dialog : kDialogs)
    if (dialog->id == id) return dialog;
  // Callers must be ready for null when the id is unknown.
  return nullptr;
}

}  // namespace mw
