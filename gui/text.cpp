/*
 * Converts between the program's bytes and Qt's strings, and limits typing by encoded size. The
 * encoding is not stored anywhere: each call tests the bytes it is given, taking them as UTF-8 if
 * they are valid and as Latin-1 otherwise.
 */
#include "gui/text.h"

#include <QStringDecoder>
#include <algorithm>

namespace mw::gui {
namespace {

bool IsUtf8(std::string_view text) {
  // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
  // next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is turned into a QString, so this must precede
  // hasError.
  QString decoded = decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}

std::size_t EncodedSize(const QString& text, std::string_view like) {
  return FromQt(text, like).size();
}

}  // namespace

QString ToQt(std::string_view text) {
  auto size = static_cast<qsizetype>(text.size());
  return IsUtf8(text) ? QString::fromUtf8(text.data(), size)
                      : QString::fromLatin1(text.data(), size);
}

std::string FromQt(const QString& text, std::string_view like) {
  QByteArray bytes = IsUtf8(like) ? text.toUtf8() : text.toLatin1();
  return bytes.toStdString();
}

QString MnemonicText(std::string_view text) {
  QString result = ToQt(text);
  // The "&" is doubled first, or the one made from "~" would be doubled too: "~A&B" becomes
  // "&A&&B".
  result.replace('&', "&&");
  result.replace('~', '&');
  return result;
}

QChar MnemonicLetter(std::string_view text) {
  std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 == text.size()) return {};
  return ToQt(text.substr(tilde + 1, 1)).front().toUpper();
}

QString PlainText(std::string_view text) {
  QString result = ToQt(text);
  result.remove('~');
  return result;
}

QString BoundTyping(const QString& before, const QString& after, std::size_t limit,
                    std::string_view like) {
  std::size_t allowed = std::max(limit, EncodedSize(before, like));
  if (EncodedSize(after, like) <= allowed) return after;
  // The user inserted after[prefix, after.size() - suffix) in place of before's middle part.
  qsizetype prefix = 0;
  qsizetype shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  // The bound keeps the suffix from overlapping the prefix: from "aa" to "aaa" the prefix is 2 and
  // the suffix 0.
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  QString inserted = after.mid(prefix, after.size() - prefix - suffix);
  QString result;
  // With limit 4, "abcd" edited to "abXYcd" loses "Y", then "X", and ends as "abcd".
  do {
    inserted.chop(1);
    result = after.left(prefix) + inserted + after.right(suffix);
  } while (!inserted.isEmpty() && EncodedSize(result, like) > allowed);
  return result;
}

}  // namespace mw::gui
