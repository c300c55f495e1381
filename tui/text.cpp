/*
 * Converts texts between the program's byte strings and the terminal library's wide strings, and
 * reads or rewrites the mnemonic marks in template texts. One strict UTF-8 check picks the path in
 * both directions: a text that passes is handled as code points, a text that fails as one
 * character for each byte. The functions keep no state, so the way back takes the earlier text to
 * learn which encoding to write.
 */
#include "tui/text.h"

#include <algorithm>
#include <cctype>

namespace mw::tui {
namespace {

/// The code points of `text` when it is valid UTF-8 (no overlong forms, no surrogates).
bool DecodeUtf8(std::string_view text, std::wstring& decoded) {
  decoded.clear();
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t length = byte < 0x80         ? 1
                         : (byte >> 5) == 6  ? 2
                         : (byte >> 4) == 14 ? 3
                         : (byte >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask strips the length bits from the lead byte: for C3 A9, 0x7F >> 2 leaves 3, and the
    // second byte makes it 3 << 6 | 0x29 = 0xE9.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Each length has a smallest code it may carry, so C0 80, which comes to 0 in two bytes, is
    // refused.
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return false;
    decoded.push_back(static_cast<wchar_t>(code));
    i += length;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

finalcut::FString ToTerminal(std::string_view text) {
  std::wstring decoded;
  if (!DecodeUtf8(text, decoded)) {
    // A failed decoding leaves the characters that came before the bad byte; without this they
    // would show twice.
    decoded.clear();
    for (char c : text) decoded.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  }
  return finalcut::FString(decoded);
}

std::string FromTerminal(const finalcut::FString& text, std::string_view like) {
  std::wstring unused;
  // Plain ASCII passes this check too, so a non-ASCII character typed into an ASCII text is
  // written as UTF-8.
  bool utf8 = DecodeUtf8(like, unused);
  std::string result;
  for (wchar_t c : text.toWString()) {
    auto code = static_cast<char32_t>(c);
    if (utf8)
      AppendUtf8(result, code);
    else
      result.push_back(code < 0x100 ? static_cast<char>(code) : '?');
  }
  return result;
}

finalcut::FString MnemonicText(std::string_view text) {
  std::string marked(text);
  std::replace(marked.begin(), marked.end(), '~', '&');
  return ToTerminal(marked);
}

finalcut::FString PlainText(std::string_view text) {
  std::string plain(text);
  std::erase(plain, '~');
  return ToTerminal(plain);
}

char MnemonicOf(std::string_view text) {
  std::size_t tilde = text.find('~');
  // A tilde at the very end marks no letter.
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[tilde + 1])));
}

}  // namespace mw::tui
