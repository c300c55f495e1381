// What a front end does for the window layer: show windows and their state, run modal loops, and
// answer message boxes, file dialogs, help and editor starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/window.h"

namespace mw {

/// A message box the program asks for.
struct MessageBoxRequest {
  HWND owner;
  std::string_view title;
  std::string_view text;
  unsigned style;  ///< MB_* bits: buttons and icon
};

/// One panel of the help library.
struct HelpPanel {
  int number;
  std::string title;
  std::string text;
  /// The panel of the window that the help serves (the main window), for the help window to link
  /// to; empty when this is that panel or the library has none.
  std::vector<HelpPanel> links;
};

/// What the front ends mark of the user's work.
struct WorkState {
  std::vector<HWND> unsavedPages;  ///< the pages that show a value not yet saved, in page order
  /// "HH:MM" when the last Save wrote all it was asked to and nothing changed since; else empty.
  std::string savedAt;
  bool operator==(const WorkState&) const = default;
};

/// Abstract so that the Qt front end, the script runner and tests can each stand in.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  /// A dialog and its controls were created.
  virtual void DialogCreated(HWND /*dialog*/) {}
  /// The program changed the state of a window (text, check, enabled, items, pages).
  virtual void WindowChanged(HWND /*window*/) {}
  /// The program gave the keyboard focus to `window` (WinSetFocus).
  virtual void FocusSet(HWND /*window*/) {}
  /// A window is about to be forgotten.
  virtual void WindowDestroyed(HWND /*window*/) {}
  /// Runs the dialog modally; returns once it is dismissed (Window::dismissed).
  virtual void RunModal(HWND dialog) = 0;
  /// Shows a message box and returns MBID_OK, MBID_YES or MBID_NO.
  virtual unsigned MessageBox(const MessageBoxRequest& request) = 0;
  /// The standard file dialog: the chosen full path, or nothing when it was cancelled.
  virtual std::optional<std::string> FileDialog(HWND owner, std::string_view title,
                                                std::string_view initialName) = 0;
  /// Shows a help panel in the help window titled `windowTitle`.
  virtual void ShowHelp(std::string_view windowTitle, const HelpPanel& panel) = 0;
  /// Starts the user's editor on the arguments; true when it was started.
  virtual bool StartEditor(std::string_view program, std::string_view arguments) = 0;
  /// A step replaced the file `path` (as the program names it), or in a dry run would have.
  virtual void FileReplaced(std::string_view /*path*/) {}
  /// The screen size in the units of window rectangles.
  virtual int ScreenWidth() const { return 640; }
  virtual int ScreenHeight() const { return 480; }
  /// The title and icon of the program's main window in the desktop's task list.
  virtual void SetSwitchEntry(HWND /*window*/, std::string_view /*title*/, int /*iconId*/) {}
  /// The work state changed (see WinUpdateWorkState).
  virtual void WorkStateChanged(const WorkState& /*state*/) {}
  /// Shows `notice` while a step waits for another instance of the program to finish its own,
  /// and keeps the rest of the screen as it is; an empty notice ends it. No event loop runs
  /// while the step waits: the notice is to be drawn at once.
  virtual void ShowWaitNotice(std::string_view /*notice*/) {}
};

/// The front end and resources that the window layer works with for this run.
void WinInitialize(FrontEnd& frontEnd, DialogLookup dialogs);
/// Destroys every window still alive (each receives WM_DESTROY) and ends the run.
void WinTerminate();
/// Ends a run that stops on an error: forgets every window without sending it anything.
void WinAbandon();
/// The front end of this run; the window layer must be initialised.
FrontEnd& CurrentFrontEnd();

/// Where the window layer learns the work state: the program's pages and its last Save.
using WorkStateSource = WorkState (*)();
void WinSetWorkStateSource(WorkStateSource source);
/// Asks the source and tells the front end when the state differs from what it was last told;
/// every input (windows/input.h) ends with it.
void WinUpdateWorkState();
/// The work state the front end was last told.
const WorkState& WinQueryWorkState();

}  // namespace mw
