// Texts between the program and Qt: the program's single-byte texts, mnemonics and typing.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace mw::gui {

/// The program's text for Qt: UTF-8 when it is valid UTF-8, else one character per byte, so that
/// every byte of a file's value shows and survives.
QString ToQt(std::string_view text);
/// Qt's text for the program, in the encoding of `like` (the text it replaces): UTF-8 when `like`
/// is valid UTF-8, else one byte per character.
std::string FromQt(const QString& text, std::string_view like);

/// A template text for a Qt button or label: "~Save" becomes "&Save", and "&" stays an "&".
QString MnemonicText(std::string_view text);
/// The mnemonic letter of a template text, upper case ("E~xit" gives 'X'); null without one.
QChar MnemonicLetter(std::string_view text);
/// A template text shown without its mnemonic: the "~" is dropped.
QString PlainText(std::string_view text);

/// What the user's edit of an entry field from `before` to `after` leaves when typing may not
/// take the text past `limit` bytes: an insertion is cut so that the text grows no further than
/// the limit, while a longer text that the program set stays whole where the user did not touch
/// it. `like` gives the encoding, as for FromQt.
QString BoundTyping(const QString& before, const QString& after, std::size_t limit,
                    std::string_view like);

}  // namespace mw::gui
