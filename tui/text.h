// Texts between the program and the terminal library: the program's single-byte texts and the
// library's wide strings, and the templates' mnemonics.
#pragma once

#include <final/final.h>

#include <string>
#include <string_view>

namespace mw::tui {

/// The program's text for the terminal: UTF-8 when it is valid UTF-8, else one character per
/// byte, so that every byte of a file's value shows and survives.
finalcut::FString ToTerminal(std::string_view text);
/// The terminal's text for the program, in the encoding of `like` (the text it replaces): UTF-8
/// when `like` is valid UTF-8, else one byte per character.
std::string FromTerminal(const finalcut::FString& text, std::string_view like);

/// Help text wrapped at word boundaries to lines of at most `width` columns. A line of the source
/// that continues a paragraph joins it: an unindented line after an unindented one, and a line
/// indented to where a table row's text begins (after two blanks or more). Each paragraph's
/// lines after its first take that indentation; a word wider than a line is cut.
std::wstring WrapHelp(std::wstring_view text, std::size_t width);

/// A template text for a widget that shows its mnemonic: "~Save" becomes "&Save".
finalcut::FString MnemonicText(std::string_view text);
/// A template text without its mnemonic: the "~" is dropped.
finalcut::FString PlainText(std::string_view text);
/// The mnemonic letter of a template text in lower case ("~Save": 's'), or 0 when it has none.
char MnemonicOf(std::string_view text);

}  // namespace mw::tui
