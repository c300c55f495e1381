/*
 * Fills the widget library's colour fields from a small palette chosen by one flag. The
 * constructor stores the flag and applies the theme at once, so an object is complete when built;
 * a later call to setColorTheme sets the same values again. The environment check stands apart and
 * has the opposite sense: it answers true for no colours, while the constructor takes true for
 * colours.
 */
#include "tui/colors.h"

#include <cstdlib>

namespace mw::tui {

using finalcut::FColor;

// The flag must be stored before the theme is set, since setColorTheme reads it. The qualified
// call names this class's own version, the one that virtual dispatch would reach during
// construction anyway.
TerminalColors::TerminalColors(bool colour) : colour_(colour) {
  TerminalColors::setColorTheme();
}

void TerminalColors::setColorTheme() {
  // What shows the focus or the current element: bright white on blue. Fields, buttons, bars and
  // lists: black on light grey. Both read on any background; the rest is the terminal's own.
  const FColor strongFg = colour_ ? FColor::White : FColor::Default;
  // Text and background turn on the same flag, so a pair falls back together: white text left on
  // the terminal's own background could vanish on a light one.
  const FColor strongBg = colour_ ? FColor::Blue : FColor::Default;
  const FColor plainFg = colour_ ? FColor::Black : FColor::Default;
  const FColor plainBg = colour_ ? FColor::LightGray : FColor::Default;
  // Dim has no background of its own: inactive fields, buttons and menus keep the plain grey,
  // inactive labels and toggle buttons the terminal's background.
  const FColor dimFg = colour_ ? FColor::DarkGray : FColor::Default;
  const FColor none = FColor::Default;

  term_fg = term_bg = none;
  list_fg = list_bg = none;
  selected_list_fg = current_element_focus_fg = selected_current_element_focus_fg = strongFg;
  selected_list_bg = current_element_focus_bg = selected_current_element_focus_bg = strongBg;
  current_element_fg = selected_current_element_fg = plainFg;
  current_element_bg = selected_current_element_bg = plainBg;
  current_inc_search_element_fg = strongFg;
  label_fg = label_bg = label_hotkey_bg = none;
  label_hotkey_fg = label_emphasis_fg = label_ellipsis_fg = none;
  label_inactive_fg = dimFg;
  label_inactive_bg = none;
  inputfield_active_focus_fg = strongFg;
  inputfield_active_focus_bg = strongBg;
  inputfield_active_fg = plainFg;
  inputfield_active_bg = plainBg;
  inputfield_inactive_fg = dimFg;
  inputfield_inactive_bg = plainBg;
  dialog_fg = dialog_resize_fg = dialog_emphasis_fg = dialog_bg = none;
  error_box_fg = error_box_emphasis_fg = error_box_bg = none;
  tooltip_fg = plainFg;
  tooltip_bg = plainBg;
  shadow_fg = shadow_bg = none;
  toggle_button_active_focus_fg = strongFg;
  toggle_button_active_focus_bg = strongBg;
  toggle_button_active_fg = toggle_button_active_bg = none;
  toggle_button_inactive_fg = dimFg;
  toggle_button_inactive_bg = none;
  button_active_focus_fg = strongFg;
  button_active_focus_bg = strongBg;
  button_active_fg = plainFg;
  button_active_bg = plainBg;
  button_inactive_fg = dimFg;
  button_inactive_bg = plainBg;
  button_hotkey_fg = plainFg;
  titlebar_active_fg = strongFg;
  titlebar_active_bg = strongBg;
  titlebar_inactive_fg = plainFg;
  titlebar_inactive_bg = plainBg;
  titlebar_button_fg = titlebar_button_focus_fg = plainFg;
  titlebar_button_bg = titlebar_button_focus_bg = plainBg;
  menu_active_focus_fg = strongFg;
  menu_active_focus_bg = strongBg;
  menu_active_fg = menu_hotkey_fg = plainFg;
  menu_active_bg = menu_hotkey_bg = plainBg;
  menu_inactive_fg = dimFg;
  menu_inactive_bg = plainBg;
  statusbar_fg = statusbar_hotkey_fg = statusbar_separator_fg = plainFg;
  statusbar_bg = statusbar_hotkey_bg = plainBg;
  statusbar_active_fg = statusbar_active_hotkey_fg = strongFg;
  statusbar_active_bg = statusbar_active_hotkey_bg = strongBg;
  scrollbar_fg = scrollbar_button_fg = plainFg;
  scrollbar_bg = scrollbar_button_bg = plainBg;
  scrollbar_button_inactive_fg = dimFg;
  scrollbar_button_inactive_bg = plainBg;
  progressbar_fg = strongFg;
  progressbar_bg = strongBg;
}

bool NoColourWanted() {
  const char* value = std::getenv("NO_COLOR");
  // The null test comes first because getenv returns null for an unset variable. Only emptiness
  // counts, not the value: NO_COLOR=0 still turns colours off.
  return value != nullptr && *value != '\0';
}

}  // namespace mw::tui
