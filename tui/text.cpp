#include "tui/text.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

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

namespace {

/// A paragraph of help text: its indentation, a table row's first column, and its words.
struct HelpParagraph {
  std::size_t lead = 0;      ///< blanks before its first line
  std::wstring_view column;  ///< a table row's first column, blanks after it included
  std::size_t joinAt = 0;    ///< the indentation of a source line that continues it
  std::vector<std::wstring_view> words;
};

void SplitWords(std::wstring_view text, std::vector<std::wstring_view>& words) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t start = text.find_first_not_of(L' ', at);
    if (start == std::wstring_view::npos) break;
    std::size_t end = std::min(text.find(L' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
}

/// Where a table row's first column ends in `line` (a gap of two blanks or more, after which its
/// text begins), or npos. An unindented line is a row only where its first column is short and
/// does not end a sentence: two blanks after a full stop part sentences.
std::size_t TableGap(std::wstring_view line, std::size_t indent) {
  constexpr std::size_t kWidestColumn = 32;
  std::size_t gap = line.find(L"  ", indent);
  if (gap == std::wstring_view::npos || indent > 0) return gap;
  if (gap > kWidestColumn ||
      std::wstring_view(L".!?").find(line[gap - 1]) != std::wstring_view::npos)
    return std::wstring_view::npos;
  return gap;
}

/// The smallest room a line keeps for its words after its indentation.
constexpr std::size_t kLeastRoom = 10;

void AppendWrapped(HelpParagraph paragraph, std::size_t width, std::wstring& out) {
  std::size_t lead = paragraph.lead + kLeastRoom > width ? 0 : paragraph.lead;
  std::size_t indent = lead + paragraph.column.size();
  std::wstring line(lead, L' ');
  if (indent + kLeastRoom > width) {
    // A table's first column that leaves too little room is wrapped as words of its own.
    std::vector<std::wstring_view> words;
    SplitWords(paragraph.column, words);
    words.insert(words.end(), paragraph.words.begin(), paragraph.words.end());
    paragraph.words = std::move(words);
    indent = lead;
  } else {
    line += paragraph.column;
  }
  bool bare = true;  // no word on the line yet
  auto endLine = [&] {
    out += line;
    out += L'\n';
    line.assign(indent, L' ');
    bare = true;
  };
  for (std::wstring_view word : paragraph.words) {
    if (!bare && line.size() + 1 + word.size() > width) endLine();
    if (!bare) line += L' ';
    // A word wider than the room left is cut where the line ends.
    while (line.size() + word.size() > width) {
      std::size_t room = width - line.size();
      line += word.substr(0, room);
      word.remove_prefix(room);
      endLine();
    }
    line += word;
    bare = false;
  }
  if (!bare) endLine();
}

}  // namespace

std::wstring WrapHelp(std::wstring_view text, std::size_t width) {
  width = std::max(width, kLeastRoom);
  std::wstring out;
  std::optional<HelpParagraph> paragraph;
  auto flush = [&] {
    if (paragraph) AppendWrapped(std::move(*paragraph), width, out);
    paragraph.reset();
  };
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find(L'\n', start), text.size());
    std::wstring_view line = text.substr(start, end - start);
    start = end + 1;
    std::size_t indent = std::min(line.find_first_not_of(L' '), line.size());
    if (indent == line.size()) {
      flush();
      if (end < text.size()) out += L'\n';
      continue;
    }
    std::size_t from = indent;
    std::size_t gap = TableGap(line, indent);
    std::size_t words = gap != std::wstring_view::npos ? line.find_first_not_of(L' ', gap)
                                                       : std::wstring_view::npos;
    bool row = words != std::wstring_view::npos;
    if (!paragraph || indent != paragraph->joinAt || (row && paragraph->column.empty())) {
      flush();
      paragraph.emplace();
      paragraph->lead = paragraph->joinAt = indent;
      if (row) {
        paragraph->column = line.substr(indent, words - indent);
        paragraph->joinAt = from = words;
      }
    }
    SplitWords(line.substr(from), paragraph->words);
  }
  flush();
  if (!out.empty() && out.back() == L'\n') out.pop_back();
  return out;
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
