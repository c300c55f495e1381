// What the terminal library writes to the terminal, less the sequences that would change the
// user's cursor: the library sets the cursor's shape and colours as it starts and forces its own
// as it ends, with no option to leave them.
#pragma once

#include <string>
#include <string_view>

namespace mw::tui {

/// Passes output on, dropping the sequences that set the cursor's shape (CSI Ps SP q) and the
/// colours of the text cursor and the mouse pointer (OSC 12, 13 and 14, and the resets OSC 112,
/// 113 and 114), also where they come wrapped for tmux or screen. Everything else passes as it
/// came; a sequence split over several calls is held until it is whole.
class CursorKeeper {
 public:
  /// Appends to `out` what of `bytes` reaches the terminal.
  void Put(std::string_view bytes, std::string& out);

 private:
  enum class State { Text, Escape, Csi, Osc, OscEscape, Dcs, DcsEscape };
  /// Ends the sequence held: it passes unless it is one that changes the cursor.
  void Finish(std::string& out);
  /// Passes the sequence held as it is, a piece that is not the sequence it began as.
  void Release(std::string& out);
  /// Passes the sequence held but for its last byte, an ESC that begins a sequence of its own.
  void Restart(std::string& out);

  State state_ = State::Text;
  std::string held_;
};

/// Whether `sequence`, one whole escape sequence, changes the cursor's shape or colours.
bool ChangesCursor(std::string_view sequence);

/// Sends everything the library writes to the terminal through a CursorKeeper; called once the
/// library has taken the terminal, before it draws.
void KeepTerminalCursor();

}  // namespace mw::tui
