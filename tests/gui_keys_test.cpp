// The keyboard on the desktop: what Enter, Tab, the arrow keys and the mnemonics do, offscreen on
// the real widgets, compared with the script runner where the program answers them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <set>

#include "app/programparts.h"
#include "gui/text.h"
#include "resources/dialogs.h"
#include "tests/gui_testing.h"

namespace mw::testing {
namespace {

/// The widgets of a view that Tab visits, in template order: enabled controls that take the
/// focus.
std::vector<QWidget*> FocusableControls(const gui::DialogView* view) {
  std::vector<QWidget*> widgets;
  for (const auto& [control, widget] : view->Controls())
    if (control != nullptr && widget->isEnabled() && widget->focusPolicy() & Qt::TabFocus &&
        control->kind != WindowClass::Notebook)
      widgets.push_back(widget);
  return widgets;
}

/// The mnemonic letter of a Qt text ("E&xit" gives 'X'), or null.
QChar Mnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1].toUpper();
    ++i;
  }
  return {};
}

TEST(DesktopKeys, EnterPressesTheFocusedButtonOfADialog) {
  struct EnterCase {
    const char* what;
    int dialog;
    int button;
    const char* script;  ///< the same steps in the script runner
  };
  // The comments dialog follows Save; the Add/Modify Path dialog follows + on the Paths page.
  const EnterCase cases[] = {
      {"Cancel in the comments dialog writes no comments", 15, 2,
       "main 990\ntext 3 first\nclick 2\n"},
      {"Help in the comments dialog shows its help and keeps it open", 15, 998,
       "main 990\ntext 3 first\nclick 998\nkey esc\n"},
      {"Cancel in the Add/Modify Path dialog adds no path", 19, 2,
       "page Paths\nclick 981\ntext 3 C:\\NEW\nclick 2\ndump\n"},
      {"OK in the Add/Modify Path dialog adds the path", 19, 1,
       "page Paths\nclick 981\ntext 3 C:\\NEW\nclick 1\ndump\n"},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.what);
    TwoDrives drives;
    for (const TempFolder* drive : {&drives.desktop, &drives.script})
      drive->Write("MW.INI", "[MW]\nEnable Comments=1\n");
    DesktopUser user;
    std::string events;
    RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
      WhenDialogShows(c.dialog, [&](QWidget* dialog) {
        TypeOver(ControlWidget<QLineEdit>(dialog, 3), c.dialog == 15 ? "first" : "C:\\NEW");
        auto* button = ControlWidget<QPushButton>(dialog, c.button);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        if (frontEnd.Help() != nullptr && frontEnd.Help()->isVisible())
          events += "help\t" + std::to_string(frontEnd.Help()->Panel()) + "\n";
        if (!static_cast<gui::DialogView*>(dialog)->Dialog()->dismissed)
          QTest::keyClick(dialog, Qt::Key_Escape);
      });
      if (c.dialog == 15) {
        Click(MainButton(frontEnd, 990));
      } else {
        gui::DialogView* page = TurnToPage(frontEnd, "Paths");
        Click(ControlWidget<QPushButton>(page, 981));
        events += DumpWidgets(page);
      }
    });
    RunResult script = RunScript(drives.script, c.script);
    EXPECT_EQ(events, EventsOf(script.output, {"help", "control", "item"}));
    EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
    drives.ExpectSameFiles();
  }
}

/// Runs the desktop on the sample and calls `test` with each page on top in turn, turned to by a
/// click on its tab.
void OnEveryPage(const std::function<void(gui::QtFrontEnd&, gui::DialogView* page)>& test) {
  TempFolder drive;
  CopySample(drive);
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    for (int i = 0; i < notebook->count(); ++i) {
      SCOPED_TRACE(notebook->tabText(i).toStdString());
      test(frontEnd, TurnToPage(frontEnd, notebook->tabText(i)));
    }
  });
}

TEST(DesktopKeys, TabVisitsThePageThenTheTabsThenTheMainButtons) {
  OnEveryPage([](gui::QtFrontEnd& frontEnd, gui::DialogView* page) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    std::vector<QWidget*> expected = FocusableControls(page);
    expected.push_back(notebook->tabBar());
    for (QWidget* button : FocusableControls(frontEnd.MainView())) expected.push_back(button);
    QWidget* window = frontEnd.MainView();
    MainButton(frontEnd, 998)->setFocus();
    std::vector<QWidget*> visited;
    for (std::size_t step = 0; step < expected.size(); ++step) {
      QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
      visited.push_back(window->focusWidget());
    }
    std::vector<std::string> names, expectedNames;
    for (QWidget* widget : visited) names.push_back(widget->objectName().toStdString());
    for (QWidget* widget : expected) expectedNames.push_back(widget->objectName().toStdString());
    EXPECT_EQ(names, expectedNames);
  });
}

TEST(DesktopKeys, TheFirstFieldOfThePageOnTopHasTheFocusAtStart) {
  TempFolder drive;
  CopySample(drive);
  QString focused;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    QWidget* widget = frontEnd.MainView()->focusWidget();
    focused = widget != nullptr ? widget->objectName() : "";
  });
  // The Shell page's Workplace Shell field.
  EXPECT_EQ(focused.toStdString(), "control-3");
}

TEST(DesktopKeys, TheFocusedTabShowsAFocusFrameAndTheArrowKeysTurnThePages) {
  TempFolder drive;
  CopySample(drive);
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    QTabBar* tabs = notebook->tabBar();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frontEnd.MainView()));
    QRect current = tabs->tabRect(tabs->currentIndex());
    MainButton(frontEnd, 990)->setFocus();
    QImage unfocused = tabs->grab(current).toImage();
    // Shift+Tab from the first main button reaches the tabs, as a keyboard user gets there.
    QTest::keyClick(MainButton(frontEnd, 990), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(frontEnd.MainView()->focusWidget(), tabs);
    EXPECT_NE(tabs->grab(current).toImage(), unfocused);
    // The arrow keys turn the pages, Down and Up as the tabs stand.
    HWND book = NotebookOf(frontEnd);
    QTest::keyClick(tabs, Qt::Key_Down);
    QTest::keyClick(tabs, Qt::Key_Down);
    QTest::keyClick(tabs, Qt::Key_Up);
    EXPECT_EQ(BookQueryTopPage(book), book->pages[1].id);
  });
}

TEST(DesktopKeys, NoTwoControlsOfTheWindowShareAMnemonic) {
  OnEveryPage([](gui::QtFrontEnd& frontEnd, gui::DialogView*) {
    std::map<QChar, QString> seen;
    for (QWidget* widget : frontEnd.MainView()->findChildren<QWidget*>()) {
      if (!widget->isVisible()) continue;
      QString text;
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && label->buddy())
        text = label->text();
      if (auto* group = qobject_cast<QGroupBox*>(widget)) text = group->title();
      QChar letter = Mnemonic(text);
      if (letter.isNull()) continue;
      EXPECT_FALSE(seen.contains(letter))
          << "\"" << text.toStdString() << "\" and \"" << seen[letter].toStdString() << "\"";
      seen[letter] = text;
    }
  });
  // The dialogs that open above the main window: each a window of its own.
  gui::QtFrontEnd frontEnd;
  WinInitialize(frontEnd, FindDialogTemplate);
  for (int id = 1; id <= 20; ++id) {
    HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, id, nullptr);
    if (dialog == nullptr) continue;
    SCOPED_TRACE("dialog " + std::to_string(id));
    std::set<QChar> letters = frontEnd.View(dialog)->MnemonicLetters();
    std::size_t count = 0;
    for (HWND control : dialog->controls)
      if (!gui::MnemonicLetter(control->text).isNull()) ++count;
    EXPECT_EQ(letters.size(), count);
    WinDestroyWindow(dialog);
  }
  WinTerminate();
}

TEST(DesktopKeys, TheMainButtonsKeepTheirLettersOnEveryPage) {
  TwoDrives drives;
  DesktopUser user;
  bool fieldFocused = false;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(frontEnd.MainView()));
    // A group box's letter moves to the first control inside it.
    gui::DialogView* startup = TurnToPage(frontEnd, "Startup");
    QTest::keyClick(frontEnd.MainView(), Qt::Key_O, Qt::AltModifier);
    fieldFocused = ControlWidget<QCheckBox>(startup, 3)->hasFocus();
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "50");
    // On the page with "Save settings", Alt+S is still Save.
    TurnToPage(frontEnd, "User Settings");
    QTest::keyClick(frontEnd.MainView(), Qt::Key_S, Qt::AltModifier);
    // A mnemonic presses its button as a click that shows, after a moment.
    for (int wait = 0;
         wait < 100 && drives.desktop.Read("CONFIG.SYS").find("BUFFERS=50") == std::string::npos;
         ++wait)
      QTest::qWait(10);
  });
  RunResult script = RunScript(drives.script, "page System\ntext 3 50\nmain 990\n");
  EXPECT_TRUE(fieldFocused);
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  drives.ExpectSameFiles();
}

TEST(DesktopKeys, TheArrowKeysMoveThroughARadioGroupAndSelect) {
  TwoDrives drives;
  std::string desktop;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(frontEnd.MainView()));
    gui::DialogView* page = TurnToPage(frontEnd, "Startup");
    auto* yes = ControlWidget<QRadioButton>(page, 7);
    // A radio button takes clicks on its circle and its text.
    QTest::mouseClick(yes, Qt::LeftButton, Qt::NoModifier, QPoint(4, yes->height() / 2));
    QTest::keyClick(yes, Qt::Key_Down);
    EXPECT_TRUE(ControlWidget<QRadioButton>(page, 8)->hasFocus());
    desktop = DumpWidgets(page);
  });
  RunResult script = RunScript(drives.script, "page Startup\nclick 7\nclick 8\ndump\n");
  EXPECT_EQ(desktop, EventsOf(script.output, {"control", "item"}));
  EXPECT_NE(desktop.find("control\t8\tradio\tenabled\tchecked"), std::string::npos);
}

}  // namespace
}  // namespace mw::testing
