// The front end's colours: the terminal's own background and text, and a few of its 16 colours
// for what must stand out, readable on a dark and on a light terminal alike.
#pragma once

#include <final/final.h>

namespace mw::tui {

/// The colours of every widget; with `colour` false (NO_COLOR) none but the terminal's own.
class TerminalColors final : public finalcut::FWidgetColors {
 public:
  explicit TerminalColors(bool colour = true);
  void setColorTheme() override;

 private:
  bool colour_;
};

/// Whether the user asked for no colours (NO_COLOR set and not empty).
bool NoColourWanted();

}  // namespace mw::tui
