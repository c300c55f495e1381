/*
 * Links the code page converter to the CODEPAGE line of the CONFIG.SYS in use, which is looked up
 * again on each conversion.
 */
#include "framework/file_text.h"

#include "engine/entries.h"
#include "framework/codepage.h"
#include "framework/settings.h"

namespace mw {

int FilesCodePage() {
  return FileCodePage(GetEntryValue(ConfigSysPath, "CODEPAGE=").value);
}

std::string ShownText(std::string_view bytes) {
  return FromCodePage(bytes, FilesCodePage());
}

std::string FileText(std::string_view shown) {
  return ToCodePage(shown, FilesCodePage()).value_or(std::string(shown));
}

}  // namespace mw
