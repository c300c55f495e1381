/*
 * Converts values between the bytes of the start-up files and the text of the windows, looking up
 * the code page in CONFIG.SYS for each conversion.
 */
#include "pages/file_text.h"

#include "engine/entries.h"
#include "framework/codepage.h"
#include "framework/messages.h"
#include "framework/settings.h"

namespace mw {
namespace {

int FilesCodePage() {
  return FileCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
}

}  // namespace

std::string ShownText(std::string_view bytes) {
  return FromCodePage(bytes, FilesCodePage());
}

std::optional<std::string> FileText(HWND page, std::string_view shown) {
  const int codePage = FilesCodePage();
  std::optional<std::string> bytes = ToCodePage(shown, codePage);
  // Callers must test for a missing result, since an empty string is a value and not a failure.
  if (!bytes)
    ShowError(page, "The text \"" + std::string(shown) + "\" holds a character that code page " +
                        std::to_string(codePage) +
                        " of the files does not have; nothing of this page was saved.");
  return bytes;
}

}  // namespace mw
