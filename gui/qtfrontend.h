// The Qt 6 Widgets front end of the window layer.
#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "app/startup.h"
#include "gui/dialogview.h"
#include "gui/helpwindow.h"
#include "windows/frontend.h"

class QEventLoop;

namespace mw::gui {

/// What ends a run on the desktop from outside: SIGTERM or SIGHUP. Nothing is saved; the run
/// ends as a run that stops on an error does, its temporary files deleted.
struct DesktopEnded {
  int signal;
};

class QtFrontEnd : public FrontEnd, public DialogHost {
 public:
  QtFrontEnd();
  ~QtFrontEnd() override;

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
  void SetSwitchEntry(HWND window, std::string_view title, int iconId) override;
  void WorkStateChanged(const WorkState& state) override;
  void ShowWaitNotice(std::string_view notice) override;

  /// The view of a dialog, or null.
  DialogView* View(HWND dialog) const;
  DialogView* PageView(HWND page) const override { return View(page); }
  /// The view of the main window once it runs, or null.
  DialogView* MainView() const;
  /// The help window once help was shown, or null.
  HelpWindow* Help() const { return help_; }
  QWidget* CreatePicture(HWND control, QWidget* parent, QSize size) const override;
  /// This run's number among the desktop runs of this user open at once, 0 for the first.
  int RunIndex() const;
  void FrameMoved(DialogView* view) override;
  /// Runs `task` once, from the main window's event loop as soon as it runs (tests and the
  /// screenshots drive the program from there).
  void WhenMainWindowRuns(std::function<void()> task) { mainTask_ = std::move(task); }

 private:
  class Keys;
  class Signals;
  class Instance;
  /// A signal that ends the run arrived: every loop ends, and no window shows any more.
  void Ended(int signal);
  /// The window a message box or file dialog for `owner` belongs to.
  QWidget* WindowFor(HWND owner) const;
  /// The innermost dialog whose view holds `widget`.
  HWND DialogOf(QWidget* widget) const;
  void PlaceOnDesktop(DialogView* view);

  std::unique_ptr<Keys> keys_;
  std::unique_ptr<Signals> signals_;
  std::unique_ptr<Instance> instance_;
  /// Where each frame was last put by the program, in pixels; a frame elsewhere was moved.
  std::unordered_map<const DialogView*, QPoint> placed_;
  /// The frame around each frame window as last seen, which the window manager adds after a while.
  std::unordered_map<const DialogView*, QMargins> frames_;
  /// Whether the user moved the main window: it then stands where the window layer says, without
  /// the offset of a second run.
  bool userMoved_ = false;
  int ending_ = 0;        ///< the signal that ends the run, or 0
  bool waiting_ = false;  ///< a step waits for another instance: the cursor shows it busy
  std::unordered_map<HWND, DialogView*> views_;
  std::unordered_map<HWND, DialogView*> controlViews_;
  std::vector<HWND> modal_;  ///< running modal dialogs, the main window first
  std::unordered_map<HWND, QEventLoop*> loops_;
  QPointer<HelpWindow> help_;
  std::function<void()> mainTask_;
};

/// Runs the program on `frontEnd` and returns its exit status: 128 plus the signal's number when
/// SIGTERM or SIGHUP ended it, as in the terminal.
int RunOnQt(const StartOptions& options, QtFrontEnd& frontEnd);

}  // namespace mw::gui
