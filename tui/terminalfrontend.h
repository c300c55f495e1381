// The terminal front end of the window layer, on the FINAL CUT widget library.
#pragma once

#include <final/final.h>

#include <csignal>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tui/views.h"
#include "windows/frontend.h"

namespace mw::tui {

/// Thrown out of the modal run that is open when a signal or a closed terminal ends the program:
/// the run stops as on an error, storing nothing, and start-up's clean-up deletes the temporary
/// files.
struct TerminalEnded {
  int signal;
};

class TerminalFrontEnd : public FrontEnd, public ViewHost {
 public:
  explicit TerminalFrontEnd(finalcut::FApplication& application);
  ~TerminalFrontEnd() override;

  void DialogCreated(HWND dialog) override;
  void WindowChanged(HWND window) override;
  void FocusSet(HWND window) override;
  void WindowDestroyed(HWND window) override;
  void RunModal(HWND dialog) override;
  unsigned MessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> FileDialog(HWND owner, std::string_view title,
                                        std::string_view initialName) override;
  void ShowHelp(std::string_view windowTitle, const HelpPanel& panel) override;
  bool StartEditor(std::string_view program, std::string_view arguments) override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  void WorkStateChanged(const WorkState& state) override;
  void ShowWaitNotice(std::string_view notice) override;

  bool Key(finalcut::FWidget* focus, finalcut::FKey key) override;
  PageSurface* PageOf(HWND page) const override;
  bool ShowsUnsaved(HWND page) const override;
  void Focused(finalcut::FWidget* widget) override;

  /// A signal that arrived: SIGINT presses Exit, SIGHUP and SIGTERM end the run.
  void Signalled(int signal);

 private:
  class SignalWatch;
  static void WatchSignals();
  /// The controls of a dialog, or null.
  DialogContent* ContentOf(HWND dialog) const;
  DialogContent* ContentHolding(HWND control) const;
  HWND DialogOf(finalcut::FWidget* widget) const;
  /// The widgets that Tab visits in the active window, in order.
  std::vector<finalcut::FWidget*> FocusChain() const;
  void MoveFocus(int step);
  /// Gives the focus to a widget, brought into view.
  void Focus(finalcut::FWidget* widget);
  /// Gives the focus to the first control of the active window.
  void FocusFirst();
  bool Mnemonic(char letter);
  /// Acts on a key as Key says, for the widget that it came to.
  bool Act(finalcut::FWidget* focus, finalcut::FKey key);
  NotebookView* MainNotebook() const;
  /// The widget that new windows belong to: the main window once there is one.
  finalcut::FWidget* Owner() const;
  void PressExit();
  /// Shows on the key bar the keys of what has the focus, and the work state.
  void ShowKeys();
  /// The keys of what has the focus, most useful first.
  std::vector<std::string> KeyHints() const;
  /// Gives the widgets the front end's colours, or none (NO_COLOR, a terminal without colours).
  void UseTerminalColours();
  /// Throws TerminalEnded once the run is to end.
  void StopIfEnded() const;

  finalcut::FApplication& application_;
  std::unique_ptr<SignalWatch> watch_;
  finalcut::FStatusBar* keyBar_ = nullptr;  ///< the bottom row, owned by the main window
  /// The box that shows a wait notice while there is no key bar to show it on.
  std::unique_ptr<finalcut::FToolTip> waitBox_;
  WorkState work_;
  finalcut::FWidget* keysShownFor_ = nullptr;  ///< the window whose keys the bar shows
  WindowSurface* main_ = nullptr;
  std::unordered_map<HWND, WindowSurface*> windows_;
  std::unordered_map<HWND, PageSurface*> pages_;
  std::vector<HWND> modal_;  ///< running modal dialogs, the main window first
  int ending_ = 0;           ///< the signal that ends the run, or 0
  /// The widget that had the focus before a key moved it, to which the library still hands the
  /// keys that came with that one; null once a key came to another widget.
  finalcut::FWidget* movedFrom_ = nullptr;
  bool redirecting_ = false;  ///< a key is being handed on to where the focus is now
};

}  // namespace mw::tui
