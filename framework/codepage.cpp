/*
 * Converts text between UTF-8 and the code page that CONFIG.SYS names, by way of iconv. The number
 * parsed from the CODEPAGE value becomes a converter name such as CP850, and both directions share
 * one conversion routine. Pure ASCII skips iconv, so it passes even when the code page is unknown.
 * The typing filter puts each character through the same conversion that a save uses.
 */
#include "framework/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

#include "windows/input.h"

namespace mw {
namespace {

constexpr int kDefaultCodePage = 437;

/// `text` converted by iconv from `from` to `to`; nothing when a character cannot be converted
/// or the conversion is not there.
std::optional<std::string> Convert(std::string_view text, const std::string& from,
                                   const std::string& to) {
  iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text), out;
  char* inAt = in.data();
  std::size_t inLeft = in.size();
  char buffer[256];
  bool converted = true;
  // E2BIG only means that the buffer is full, so the next pass goes on from inAt with an empty
  // one. Other errors, such as an invalid or cut-off sequence, end the conversion.
  while (inLeft > 0) {
    char* outAt = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outAt - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      converted = false;
      break;
    }
  }
  iconv_close(converter);
  if (!converted) return std::nullopt;
  return out;
}

std::string CodePageName(int codePage) {
  return "CP" + std::to_string(codePage);
}

}  // namespace

int FileCodePage(std::string_view codePages) {
  std::size_t at = codePages.find_first_not_of(" \t");
  int codePage = 0;
  // The limit stops the number long before an int could overflow: "850,437" gives 850, "100000"
  // gives 437. For a blank value `at` is npos and the loop does not run.
  for (; at < codePages.size() && codePages[at] >= '0' && codePages[at] <= '9'; ++at)
    if ((codePage = codePage * 10 + (codePages[at] - '0')) > 99999) return kDefaultCodePage;
  return codePage > 0 ? codePage : kDefaultCodePage;
}

std::optional<std::string> ToCodePage(std::string_view text, int codePage) {
  // The UTF-32 result is thrown away: converting to it only tests whether the text is valid UTF-8.
  if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; }) ||
      !Convert(text, "UTF-8", "UTF-32LE"))
    return std::string(text);
  return Convert(text, "UTF-8", CodePageName(codePage));
}

void HoldTypingToCodePage(std::string_view codePages) {
  const int codePage = FileCodePage(codePages);
  HoldTypingTo([codePage](std::string_view character) {
    return ToCodePage(character, codePage).has_value();
  });
}

std::string FromCodePage(std::string_view bytes, int codePage) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(bytes);
  return Convert(bytes, CodePageName(codePage), "UTF-8").value_or(std::string(bytes));
}

}  // namespace mw
