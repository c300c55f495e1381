// Shared helpers of the desktop front end's tests: the program run on the Qt front end, and a
// person at the desktop who answers message boxes and file dialogs.
#pragma once

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "gui/qtfrontend.h"
#include "tests/testing.h"

namespace mw::testing {

/// Answers every message box and file dialog that opens, and writes down each one as the script
/// runner does: "box TITLE TEXT ANSWER" or "filedialog TITLE RESULT", fields TAB separated; the
/// icon, buttons, default button and file filters go to Details() as "ICON BUTTONS DEFAULT" and
/// "FILTERS". A question takes
/// the next queued answer, No when none is queued; a file dialog takes the next queued file, and is
/// cancelled when none is queued.
class DesktopUser {
 public:
  DesktopUser();
  void Answer(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
  void Choose(std::optional<std::string> hostFile) { files_.push_back(std::move(hostFile)); }
  /// The lines written down so far.
  const std::string& Seen() const { return seen_; }
  const std::string& Details() const { return details_; }

 private:
  void Look();

  QTimer timer_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::deque<std::optional<std::string>> files_;
  std::string seen_;
  std::string details_;
};

/// Runs the whole program on the Qt front end for the boot drive `drive`, as RunScript does for the
/// script runner, and calls `test` from the main window's event loop; the main window is then
/// closed as at the end of a script.
RunResult RunOnDesktop(const TempFolder& drive, const std::function<void(gui::QtFrontEnd&)>& test);

/// The widget of control `id` in a view, or null.
template <class Widget>
Widget* ControlWidget(QWidget* view, int id) {
  return view != nullptr ? view->findChild<Widget*>(QString("control-%1").arg(id)) : nullptr;
}

/// Turns the notebook to the page with tab text `tab` with a click on its tab, and returns the
/// page's view, or null when there is no such page.
gui::DialogView* TurnToPage(gui::QtFrontEnd& frontEnd, const QString& tab);

/// The state of a view's controls as its widgets show it, in the lines of the script runner's
/// `dump`: "control ID KIND ENABLED CHECK TEXT" and "item ID INDEX SELECTED TEXT".
std::string DumpWidgets(const gui::DialogView* view);

/// The lines of an event output that begin with one of `kinds` ("box", "help" ...).
std::string EventsOf(const std::string& output, std::initializer_list<std::string> kinds);

/// The sample boot drive of the project, with comments switched off.
void CopySample(const TempFolder& drive);

/// Two copies of the sample: one for the desktop, one for the script runner.
struct TwoDrives {
  TempFolder desktop, script;
  TwoDrives();
  void ExpectSameFiles() const;
};

/// The notebook control of the main window.
HWND NotebookOf(gui::QtFrontEnd& frontEnd);
/// A mouse click on a widget, which must exist.
void Click(QWidget* widget);
/// Types `text` into a line edit as a person does: select everything, then type over it.
void TypeOver(QLineEdit* edit, const QString& text);
/// The widget of a button of the main window.
QPushButton* MainButton(gui::QtFrontEnd& frontEnd, int id);
/// Acts in modal dialog `id` once it is shown, from the dialog's own event loop.
void WhenDialogShows(int id, std::function<void(QWidget*)> act);

/// A boot drive for the desktop tests: CONFIG.SYS and AUTOEXEC.BAT as given, comments off.
void WriteBootDrive(const TempFolder& drive, const std::string& configSys,
                    const std::string& autoexec = "");

}  // namespace mw::testing
