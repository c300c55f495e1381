#include "tui/cursorkeeper.h"

#include <final/final.h>

#include <algorithm>
#include <cstdio>

namespace mw::tui {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';
/// Longer than any sequence the library sends: what is held past it passes as it is.
constexpr std::size_t kLongestHeld = 1024;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

/// Whether an operating system command (what follows ESC ]) sets or resets the colour of the
/// text cursor or of the mouse pointer, and ends where the sequence ends.
bool SetsCursorColour(std::string_view command) {
  std::size_t digits = 0;
  while (digits < command.size() && IsDigit(command[digits])) ++digits;
  std::string_view number = command.substr(0, digits);
  constexpr std::string_view kCursorColours[] = {"12", "13", "14", "112", "113", "114"};
  if (std::find(std::begin(kCursorColours), std::end(kCursorColours), number) ==
      std::end(kCursorColours))
    return false;
  // One command only: its first terminator is its end.
  std::size_t end = command.find_first_of("\a\x1b", digits);
  return end != std::string_view::npos &&
         (command.substr(end) == "\a" || command.substr(end) == "\x1b\\");
}

}  // namespace

bool ChangesCursor(std::string_view sequence) {
  if (sequence.size() < 3 || sequence[0] != kEsc) return false;
  std::string_view body = sequence.substr(2);
  switch (sequence[1]) {
    case '[':
      // The cursor's shape: CSI, a number or none, a blank, q.
      return body.size() >= 2 && body.substr(body.size() - 2) == " q" &&
             std::all_of(body.begin(), body.end() - 2, IsDigit);
    case ']':
      return SetsCursorColour(body);
    case 'P': {
      // A sequence that tmux or screen is to pass on to the terminal outside: ESC P, for tmux
      // "tmux;" and the sequence with its ESCs doubled, then ESC backslash.
      if (body.size() < 2 || body.substr(body.size() - 2) != "\x1b\\") return false;
      std::string_view wrapped = body.substr(0, body.size() - 2);
      if (!wrapped.starts_with("tmux;")) return ChangesCursor(wrapped);
      std::string inner;
      wrapped.remove_prefix(5);
      for (std::size_t i = 0; i < wrapped.size(); ++i) {
        if (wrapped[i] == kEsc && i + 1 < wrapped.size() && wrapped[i + 1] == kEsc) ++i;
        inner += wrapped[i];
      }
      return ChangesCursor(inner);
    }
    default:
      return false;
  }
}

void CursorKeeper::Put(std::string_view bytes, std::string& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (state_ == State::Text) {
      if (c == kEsc) {
        held_ = c;
        state_ = State::Escape;
      } else {
        out += c;
      }
      continue;
    }
    held_ += c;
    switch (state_) {
      case State::Escape:
        if (c == kEsc)
          Restart(out);
        else if (c == '[')
          state_ = State::Csi;
        else if (c == ']')
          state_ = State::Osc;
        else if (c == 'P')
          state_ = State::Dcs;
        else
          Release(out);
        break;
      case State::Csi:
        if (c >= 0x40 && c <= 0x7e)
          Finish(out);
        else if (c == kEsc)
          Restart(out);
        else if (c < 0x20 || c > 0x7e)
          Release(out);
        break;
      case State::Osc:
        if (c == kBel)
          Finish(out);
        else if (c == kEsc)
          state_ = State::OscEscape;
        break;
      case State::OscEscape:
        if (c == '\\') {
          Finish(out);
        } else {
          // The command ended without its terminator, and another sequence begins at the ESC:
          // the byte after it is read again as that sequence's.
          held_.pop_back();
          Restart(out);
          --i;
        }
        break;
      case State::Dcs:
        if (c == kEsc) state_ = State::DcsEscape;
        break;
      case State::DcsEscape:
        // ESC backslash ends the string; a doubled ESC is one ESC of the sequence inside it.
        if (c == '\\')
          Finish(out);
        else
          state_ = State::Dcs;
        break;
      case State::Text:
        break;
    }
    if (held_.size() > kLongestHeld) Release(out);
  }
}

void CursorKeeper::Finish(std::string& out) {
  if (!ChangesCursor(held_)) out += held_;
  held_.clear();
  state_ = State::Text;
}

void CursorKeeper::Restart(std::string& out) {
  held_.pop_back();
  Release(out);
  held_ = kEsc;
  state_ = State::Escape;
}

void CursorKeeper::Release(std::string& out) {
  out += held_;
  held_.clear();
  state_ = State::Text;
}

namespace {

CursorKeeper& Keeper() {
  static CursorKeeper keeper;
  return keeper;
}

/// Writes what passes the keeper, as the library's own output does, to standard output.
int Write(std::string_view bytes) {
  static std::string passed;
  passed.clear();
  Keeper().Put(bytes, passed);
  if (passed.empty()) return 0;
  return std::fwrite(passed.data(), 1, passed.size(), stdout) == passed.size() ? 0 : EOF;
}

}  // namespace

void KeepTerminalCursor() {
  finalcut::FTermcap::setPutCharFunction([](int c) {
    const char byte = static_cast<char>(c);
    return Write({&byte, 1}) == EOF ? EOF : c;
  });
  finalcut::FTermcap::setPutStringFunction([](const std::string& text) { return Write(text); });
}

}  // namespace mw::tui
