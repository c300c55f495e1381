/*
 * Works the Qt desktop with clicks and keys as a user would, and records what it shows as
 * tab-separated lines that tests compare with the script runner's output. RunOnDesktop starts the
 * program with a desktop that calls the test once the main window runs, then dismisses that
 * window. A modal window holds up the click that opened it, so whatever answers it has to run from
 * a timer: DesktopUser for message boxes and file dialogs, WhenDialogShows for the program's own
 * dialogs. Both must therefore be set up before that click.
 */
#include "tests/gui_testing.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <sstream>

#include "script/program.h"

namespace mw::testing {
namespace {

const char* IconName(QMessageBox::Icon icon) {
  switch (icon) {
    case QMessageBox::Critical:
      return "error";
    case QMessageBox::Warning:
      return "warning";
    case QMessageBox::Question:
      return "question";
    default:
      return "none";
  }
}

std::string Line(std::initializer_list<QString> fields) {
  QStringList parts(fields);
  return parts.join('\t').toStdString() + "\n";
}

/// A Qt text with mnemonic back in the template's form: "&Save" is "~Save", "&&" is "&".
QString TemplateText(const QString& text) {
  QString result;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // An ampersand at the very end marks no letter and is kept as it is. Elsewhere the test below
    // moves on to the character after it: "S&ave && E&xit" becomes "S~ave & E~xit".
    if (text[i] != '&' || i + 1 == text.size()) {
      result += text[i];
    } else if (text[++i] == '&') {
      result += '&';
    } else {
      result += '~';
      result += text[i];
    }
  }
  return result;
}

}  // namespace

std::string DumpWidgets(const gui::DialogView* view) {
  std::string dump;
  for (const auto& [control, widget] : view->Controls()) {
    // A control without a number of its own could not be named in a line, so it is left out.
    if (control == nullptr || control->id == kNoId) continue;
    QString id = QString::number(control->id);
    QString kind = "static", check = "-", text;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      kind = "entry";
      text = edit->text();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      kind = "combo";
      text = combo->currentText();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      // Check boxes and radio buttons are QAbstractButtons as well, so they are asked for first
      // and "button" is what remains. Those two alone report a checked state; other controls keep
      // the "-".
      kind = qobject_cast<QCheckBox*>(button)      ? "check"
             : qobject_cast<QRadioButton*>(button) ? "radio"
                                                   : "button";
      if (kind != "button") check = button->isChecked() ? "checked" : "unchecked";
      text = TemplateText(button->text());
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A QLabel treats "&" as a mnemonic mark only when it has a buddy. Without one the ampersand
      // is plain text and must not be converted.
      text = label->buddy() != nullptr ? TemplateText(label->text()) : label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      text = group->title();
    }
    dump += Line({"control", id, kind, widget->isEnabled() ? "enabled" : "disabled", check, text});
    if (auto* combo = qobject_cast<QComboBox*>(widget))
      for (int i = 0; i < combo->count(); ++i)
        dump += Line({"item", id, QString::number(i), i == combo->currentIndex() ? "selected" : "-",
                      combo->itemText(i)});
  }
  return dump;
}

// The chosen lines keep their order in the output. The tab after the kind makes the match exact,
// so "item" does not pick up a line that begins with "items".
std::string EventsOf(const std::string& output, std::initializer_list<std::string> kinds) {
  std::istringstream lines(output);
  std::string line, events;
  while (std::getline(lines, line))
    for (const std::string& kind : kinds)
      if (line.starts_with(kind + "\t")) events += line + "\n";
  return events;
}

DesktopUser::DesktopUser() {
  // The timer also fires in the nested event loop of a modal window, which is how a box gets its
  // answer while the code that opened it is still waiting.
  QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
  timer_.start(5);
}

void DesktopUser::Look() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal); box != nullptr && box->isVisible()) {
    // A Yes button marks a question. It takes the next queued answer, or No when the queue is
    // empty; other boxes are answered with OK and leave the queue alone.
    bool question = box->button(QMessageBox::Yes) != nullptr;
    QMessageBox::StandardButton answer = question ? QMessageBox::No : QMessageBox::Ok;
    if (question && !answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    QString buttons;
    for (QAbstractButton* button : box->buttons())
      buttons += (buttons.isEmpty() ? "" : "/") + button->text().remove('&').toLower();
    QAbstractButton* pressed = box->button(answer);
    // The box is recorded before the click, because the click closes it. `seen_` has the form of
    // the script runner's lines, while the icon, the buttons and the preset button go to
    // `details_`.
    seen_ += Line({"box", box->windowTitle(), box->text(),
                   pressed != nullptr ? pressed->text().remove('&').toLower() : "none"});
    QAbstractButton* preset = box->defaultButton();
    details_ += Line({IconName(box->icon()), buttons,
                      preset != nullptr ? preset->text().remove('&').toLower() : "none"});
    if (pressed != nullptr) QTest::mouseClick(pressed, Qt::LeftButton);
  } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
             dialog != nullptr && dialog->isVisible()) {
    // Without a queued file the dialog is cancelled, and recorded as "cancel".
    std::optional<std::string> file;
    if (!files_.empty()) {
      file = files_.front();
      files_.pop_front();
    }
    seen_ += Line(
        {"filedialog", dialog->windowTitle(), file ? QString::fromStdString(*file) : "cancel"});
    details_ += Line({dialog->nameFilters().join(";")});
    if (file) {
      dialog->selectFile(QString::fromStdString(*file));
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    } else {
      dialog->reject();
    }
  }
}

RunResult RunOnDesktop(const TempFolder& drive, const std::function<void(gui::QtFrontEnd&)>& test) {
  // Drive C and the profile are placed in the test's folder and the time is fixed, so that a run
  // can be repeated with the same result.
  std::vector<std::string> arguments = {
      "--drive", "C=" + drive.path().string(), "--profile",      (drive.path() / "MW.INI").string(),
      "--now",   "2026-12-22 09:05",           "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
  std::istringstream input;
  std::ostringstream output, errors;
  auto desktop = [&](const StartOptions& options, std::ostream&) {
    gui::QtFrontEnd frontEnd;
    // A window that nobody answers would keep the test waiting: after a while the test fails, and
    // the open windows are closed one after the other until the run ends.
    QTimer watchdog;
    // The interval doubles as a state. The first firing, at 30000 ms, reports the failure and sets
    // 500; the later ones find the short interval and just close what is open. Modal windows go
    // first, and the main window is dismissed once none is left.
    QObject::connect(&watchdog, &QTimer::timeout, [&frontEnd, &watchdog] {
      QWidget* modal = QApplication::activeModalWidget();
      if (watchdog.interval() > 1000)
        ADD_FAILURE() << "the desktop still waits for a window: "
                      << (modal != nullptr ? modal->windowTitle().toStdString() : "none");
      watchdog.setInterval(500);
      if (modal != nullptr)
        modal->close();
      else if (gui::DialogView* main = frontEnd.MainView())
        WinDismissDlg(main->Dialog(), DID_CANCEL);
    });
    watchdog.start(30000);
    // The callback has to be registered before RunOnQt, which runs the main window. The test may
    // have closed that window itself, so it is looked up again afterwards.
    frontEnd.WhenMainWindowRuns([&] {
      test(frontEnd);
      // The run ends as a script's end ends it, without the question about changes not saved.
      if (gui::DialogView* main = frontEnd.MainView()) WinDismissDlg(main->Dialog(), DID_CANCEL);
    });
    return gui::RunOnQt(options, frontEnd);
  };
  RunResult result;
  result.status = MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors, desktop);
  result.output = output.str();
  result.errors = errors.str();
  return result;
}

gui::DialogView* TurnToPage(gui::QtFrontEnd& frontEnd, const QString& tab) {
  auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
  if (notebook == nullptr) return nullptr;
  for (int i = 0; i < notebook->count(); ++i) {
    if (notebook->tabText(i) != tab) continue;
    QTabBar* tabs = notebook->tabBar();
    // A click takes the same path as a user's, unlike setting the index. The page is fetched after
    // it, so the caller gets what the tab holds once turned to.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
    return dynamic_cast<gui::DialogView*>(notebook->widget(i));
  }
  return nullptr;
}

void CopySample(const TempFolder& drive) {
  std::filesystem::copy(std::filesystem::path(MW_SOURCE_DIR) / "examples", drive.path(),
                        std::filesystem::copy_options::recursive);
  // Written after the copy, so that this setting stands even if the sample brings a profile along.
  drive.Write("MW.INI", "[MW]\nEnable Comments=0\n");
}

// Both folders start from the same files, so a difference at the end comes from the two runs.
TwoDrives::TwoDrives() {
  CopySample(desktop);
  CopySample(script);
}

void TwoDrives::ExpectSameFiles() const {
  for (const char* file : {"CONFIG.SYS", "AUTOEXEC.BAT"})
    EXPECT_EQ(desktop.Read(file), script.Read(file)) << file;
}

HWND NotebookOf(gui::QtFrontEnd& frontEnd) {
  for (HWND control : frontEnd.MainView()->Dialog()->controls)
    if (control->kind == WindowClass::Notebook) return control;
  return nullptr;
}

void Click(QWidget* widget) {
  // A failed ASSERT returns from this helper alone; the calling test goes on with the failure
  // recorded.
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton);
}

void TypeOver(QLineEdit* edit, const QString& text) {
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  // Selecting everything first lets the typed keys replace the old text. An empty text types no
  // key, so it needs Delete to clear the field.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

QPushButton* MainButton(gui::QtFrontEnd& frontEnd, int id) {
  return ControlWidget<QPushButton>(frontEnd.MainView(), id);
}

void WhenDialogShows(int id, std::function<void(QWidget*)> act) {
  // The call returns at once, and the timer waits for the dialog in whatever event loop runs next.
  // It acts a single time.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, id, act] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->objectName() == QString("dialog-%1").arg(id) && window->isVisible()) {
        // The timer is stopped before `act`, which may run events itself and would otherwise be
        // entered again. It is deleted later because its own signal is still being handled.
        poll->stop();
        poll->deleteLater();
        act(window);
        // The window list was taken before `act`, which may have closed some of its windows, so
        // the loop must not go on.
        return;
      }
  });
  poll->start(10);
}

void WriteBootDrive(const TempFolder& drive, const std::string& configSys,
                    const std::string& autoexec) {
  drive.Write("CONFIG.SYS", configSys);
  drive.Write("AUTOEXEC.BAT", autoexec);
  drive.Write("MW.INI", "[MW]\nEnable Comments=0\n");
}

}  // namespace mw::testing

int main(int argc, char** argv) {
  // The desktop tests draw offscreen, also when they are run by hand on a desktop.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication reads the platform when it is created, so the variable is set first; a value
  // already present is kept. It also has to exist before any test creates a widget.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
