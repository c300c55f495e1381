// The desktop front end on the real widgets, offscreen: what the program shows and what the
// user's clicks and keys do, compared with the script runner doing the same on the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/programparts.h"
#include "gui/desktop.h"
#include "gui/notebook.h"
#include "gui/text.h"
#include "pages/statements/ids.h"
#include "pages/user/comments.h"
#include "resources/dialogs.h"
#include "script/program.h"
#include "tests/gui_testing.h"
#include "windows/help.h"

namespace mw::testing {
namespace {

/// The class of widget that stands for each kind of control.
const char* WidgetClassOf(const ControlTemplate& control) {
  // The strings are compared through QObject::inherits, so a widget of a class derived from the
  // named Qt class passes too. An entry field is the one kind split by its style: with
  // ES_MULTILINE it is a text editor, without it a single line. Whatever falls to the default must
  // be a QLabel, which stands both for static text and for kinds shown as a picture.
  switch (control.kind) {
    case WindowClass::Entry:
      return (control.style & ES_MULTILINE) != 0 ? "QPlainTextEdit" : "QLineEdit";
    case WindowClass::Check:
      return "QCheckBox";
    case WindowClass::Radio:
      return "QRadioButton";
    case WindowClass::Combo:
      return "QComboBox";
    case WindowClass::Button:
      return "QPushButton";
    case WindowClass::GroupBox:
      return "QGroupBox";
    case WindowClass::Notebook:
      return "QTabWidget";
    case WindowClass::CheckList:
      return "QListView";
    default:
      return "QLabel";
  }
}

// Loads each dialog template straight through the window layer, with no program run around it, and
// holds each widget against the template entry it came from: place, size, class, enabled state and
// text. The expected values are computed from the template, so a changed template needs no change
// here.
TEST(DesktopTemplates, EveryControlOfEveryTemplateIsShownFromItsTemplate) {
  gui::QtFrontEnd frontEnd;
  WinInitialize(frontEnd, FindDialogTemplate);
  int templates = 0;
  // Ids without a template are skipped, so gaps in the numbering are fine. A template with an id
  // above 20 is not reached unless this bound is raised.
  for (int id = 1; id <= 20; ++id) {
    const DialogTemplate* dialogTemplate = FindDialogTemplate(id);
    if (dialogTemplate == nullptr) continue;
    ++templates;
    // The dialog gets the default procedure instead of a page's own, so no page code fills or
    // disables a control before it is compared with its template.
    HWND dialog = WinLoadDlg(nullptr, nullptr, WinDefDlgProc, id, nullptr);
    gui::DialogView* view = frontEnd.View(dialog);
    ASSERT_NE(view, nullptr) << "dialog " << id;
    // Templates are measured in dialog units, whose size in pixels follows the font. Taking the
    // view's own font gives the same conversion as the view used, whatever fonts the machine has.
    gui::DialogUnits units(view->font());
    EXPECT_EQ(view->size(),
              QSize(units.Width(dialogTemplate->rect.cx), units.Height(dialogTemplate->rect.cy)));
    std::size_t index = 0;
    for (const ControlTemplate& control : dialogTemplate->controls) {
      // The counter behind "static-N" runs over all the controls, those with an id included. With
      // ids 3, none, 5 the middle control is therefore "static-1", not "static-0".
      QString name = control.id == kNoId ? QString("static-%1").arg(index)
                                         : QString("control-%1").arg(control.id);
      ++index;
      SCOPED_TRACE("dialog " + std::to_string(id) + " " + name.toStdString());
      // Ids repeat from one dialog to the next (3 is a field on several of them), so the search
      // stays with the direct children and does not go down into widgets nested inside a control.
      auto* widget = view->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
      ASSERT_NE(widget, nullptr);
      EXPECT_TRUE(widget->inherits(WidgetClassOf(control))) << widget->metaObject()->className();
      // Every control lies in its template's rectangle, at its top left and of its width (a
      // button that touches or overlaps the next by a unit gives up that unit and a pixel); a
      // combo box's rectangle
      // also holds its drop-down list, so the box may take its natural height, which depends on
      // the fonts.
      const QRect rect = units.ToPixels(control.rect, dialogTemplate->rect.cy);
      EXPECT_TRUE(rect.contains(widget->geometry()));
      EXPECT_EQ(widget->pos(), rect.topLeft());
      if (control.kind == WindowClass::Button)
        EXPECT_GE(widget->width(), rect.width() - units.Width(1) - 2);
      else
        EXPECT_EQ(widget->width(), rect.width());
      // For a combo box the smaller of the two heights counts: a rectangle of 80 pixels with a
      // natural height of 24 gives 24, while a rectangle of 20 holds the box to 20.
      if (qobject_cast<QComboBox*>(widget) == nullptr)
        EXPECT_EQ(widget->height(), rect.height());
      else
        EXPECT_EQ(widget->height(), std::min(rect.height(), widget->sizeHint().height()));
      EXPECT_TRUE(view->rect().contains(widget->geometry()));
      EXPECT_EQ(widget->isEnabled(), (control.style & WS_DISABLED) == 0);
      // A screen reader has a name for every control the user can reach.
      if (widget->focusPolicy() != Qt::NoFocus && control.kind != WindowClass::Notebook) {
        EXPECT_FALSE(widget->accessibleName().isEmpty());
      }
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        EXPECT_EQ(button->text(), gui::MnemonicText(control.text));
      }
      if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        EXPECT_EQ(group->title(), gui::MnemonicText(control.text));
      }
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        EXPECT_EQ(combo->isEditable(), (control.style & CBS_DROPDOWN) != 0);
      }
      auto* label = qobject_cast<QLabel*>(widget);
      if (label != nullptr && control.kind == WindowClass::Static) {
        // QLabel reads an ampersand as a mnemonic only while it has a buddy to pass the focus to.
        // A label without a buddy would print the ampersand, so its text is expected with no
        // mnemonic in it.
        EXPECT_EQ(label->text(), label->buddy() != nullptr ? gui::MnemonicText(control.text)
                                                           : gui::PlainText(control.text));
      }
      if (label != nullptr && control.kind != WindowClass::Static) {
        EXPECT_FALSE(label->pixmap().isNull()) << "a picture";
      }
    }
    // After the destruction the handle serves just as a key for the lookup: the front end must
    // have forgotten the view, or a later lookup would hand out a widget that is gone.
    WinDestroyWindow(dialog);
    EXPECT_EQ(frontEnd.View(dialog), nullptr);
  }
  WinTerminate();
  // Guards against a pass that proves nothing: if the lookup found no template at all, the loop
  // would check no control and the test would still succeed.
  EXPECT_GE(templates, 1);
}

// The pattern of most tests below: two drives that start alike, one worked on through widgets and
// one through a script with the same steps. The message boxes must agree in order and answer, and
// the files must end up the same.
TEST(Desktop, TypingAndSaveWriteWhatTheScriptWrites) {
  TwoDrives drives;
  DesktopUser user;
  // The steps run inside the desktop's run, while its widgets exist. Whatever a test wants to
  // compare afterwards has to be copied out of the lambda into a local, because the views belong
  // to the run.
  RunResult desktop = RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "50");
    Click(MainButton(frontEnd, 990));
  });
  RunResult script = RunScript(drives.script, "page System\ntext 3 50\nmain 990\n");
  EXPECT_EQ(desktop.status, 0);
  // EventsOf picks the lines of the named kinds out of the script's output, so that they can be
  // compared with what the desktop user noted in the same format. Other output of the runner does
  // not matter here.
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  // The comparison of the two drives alone would also pass if both front ends wrote the same wrong
  // thing or nothing, so the expected statement is checked literally as well.
  EXPECT_NE(drives.desktop.Read("CONFIG.SYS").find("BUFFERS=50\r\n"), std::string::npos);
  drives.ExpectSameFiles();
}

TEST(Desktop, ACheckListMarkAndMoveWriteWhatTheScriptWrites) {
  TwoDrives drives;
  DesktopUser user;
  RunResult desktop = RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    gui::DialogView* page = TurnToPage(frontEnd, "Statements");
    auto* list = ControlWidget<QListView>(page, ids::statements::kConfigList);
    // Space on the current line toggles its check mark, as a person does.
    list->setFocus();
    // Space acts on the current row, so the row is made current first. Rows count from 0, as they
    // do in the script's "mark 3 13 off".
    list->setCurrentIndex(list->model()->index(13, 0));
    QTest::keyClick(list, Qt::Key_Space);
    // A click on the mark at the left of a line toggles it too.
    const QRect line = list->visualRect(list->model()->index(14, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(line.left() + line.height() / 2, line.center().y()));
    // The current row decides what the Move button takes. Moving row 2 down by one touches rows 2
    // and 3, so the marks changed at rows 13 and 14 stay on their lines.
    list->setCurrentIndex(list->model()->index(2, 0));
    Click(ControlWidget<QPushButton>(page, ids::statements::kMoveDownButton));
    // A line with a note's glyph is as high as a line without.
    auto* autoexec = ControlWidget<QListView>(page, ids::statements::kAutoexecList);
    const int last = autoexec->model()->rowCount() - 1;
    EXPECT_FALSE(autoexec->model()->index(last, 0).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(autoexec->visualRect(autoexec->model()->index(last, 0)).height(), line.height());
    Click(MainButton(frontEnd, 990));
  });
  RunResult script =
      RunScript(drives.script,
                "page Statements\nmark 3 13 off\nmark 3 14 off\nselect 3 2\nclick 6\nmain 990\n");
  EXPECT_EQ(desktop.status, 0);
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  // The line that stood at row 2, SET USER_INI, now follows SET SYSTEM_INI directly, which shows a
  // move by exactly one place.
  EXPECT_NE(
      drives.desktop.Read("CONFIG.SYS").find("SET SYSTEM_INI=C:\\OS2\\OS2SYS.INI\r\nSET USER_INI="),
      std::string::npos);
  // Taking the mark off a line does not delete it: the statement stays where it was, with REM put
  // before it. The two neighbouring REM lines are rows 13 and 14, one from the key and one from
  // the mouse.
  EXPECT_NE(drives.desktop.Read("CONFIG.SYS")
                .find("\nREM SET HELP=C:\\OS2\\HELP;C:\\OS2\\HELP\\TUTORIAL;\r\nREM SET GLOSSARY="),
            std::string::npos);
  drives.ExpectSameFiles();
}

/// Pastes `text` from the clipboard over everything a line edit holds, as a person does.
void PasteOver(QLineEdit* edit, const QString& text) {
  // A failed ASSERT returns from this helper alone and the caller goes on. That is why callers
  // that read the field afterwards test the pointer again, or assert it before the call.
  ASSERT_NE(edit, nullptr);
  QApplication::clipboard()->setText(text);
  edit->setFocus();
  // Ctrl+A selects the old content so that the paste replaces it. Going through the clipboard and
  // the keys exercises the widget's handling of pasted input, which setText would pass by.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

TEST(Desktop, ANumberFieldTakesOnlyItsDigitsAsTheUserTypes) {
  TwoDrives drives;
  QString typed, pasted;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    QLineEdit* buffers = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3);
    // Typed one key at a time: a, the minus sign and b are dropped as they come, and 5 and 0
    // remain, giving "50".
    TypeOver(buffers, "a5-b0");
    typed = buffers != nullptr ? buffers->text() : QString();
    // U+FF15 is a full-width five, a digit by Unicode but not an ASCII one. It must be dropped
    // along with the x, so that "6", full-width five, "x", "0" becomes "60" and not "6" with a
    // foreign digit in the file. The script below sends the same character as its three UTF-8
    // bytes.
    PasteOver(buffers, QString::fromUtf8("6\uFF15x0"));
    pasted = buffers != nullptr ? buffers->text() : QString();
    Click(MainButton(frontEnd, 990));
  });
  RunScript(drives.script, "page System\ntext 3 6\xEF\xBC\x95x0\nmain 990\n");
  EXPECT_EQ(typed, "50");
  EXPECT_EQ(pasted, "60");
  EXPECT_NE(drives.desktop.Read("CONFIG.SYS").find("BUFFERS=60\r\n"), std::string::npos);
  drives.ExpectSameFiles();
}

TEST(Desktop, APasteLeavesItsControlCharactersOutOfFieldsAndComboBoxesAndALineBreakIsABlank) {
  TwoDrives drives;
  DesktopUser user;
  QString prompt, pathEntry;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    auto* field = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 10);
    // Traced through the paste: the Ctrl-Z goes, and the CR LF pair turns into one blank, so a
    // single line remains. Had the line break been kept, the rest of the text would stand in
    // CONFIG.SYS as a statement of its own.
    PasteOver(field,
              "$p\x1a"
              "X\r\nDEVICE=C:\\OS2\\EVIL.SYS");
    prompt = field->text();
    auto* combo = ControlWidget<QComboBox>(TurnToPage(frontEnd, "Paths"), 3);
    ASSERT_NE(combo, nullptr);
    // The tab is dropped without a substitute and the closing line feed becomes a blank, which
    // gives "C:\NEWPATH" with one blank after it.
    PasteOver(combo->lineEdit(), "C:\\NEW\tPATH\n");
    pathEntry = combo->lineEdit()->text();
    Click(MainButton(frontEnd, 990));
  });
  EXPECT_EQ(prompt.toStdString(), "$pX DEVICE=C:\\OS2\\EVIL.SYS");
  EXPECT_EQ(pathEntry.toStdString(), "C:\\NEWPATH ");
  // The script runner takes the same characters out of the same text.
  RunResult script =
      RunScript(drives.script, "page System\ntext 10 $p\x1aX DEVICE=C:\\OS2\\EVIL.SYS\nmain 990\n");
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  EXPECT_NE(drives.desktop.Read("CONFIG.SYS").find("SET PROMPT=$pX DEVICE=C:\\OS2\\EVIL.SYS\r\n"),
            std::string::npos);
  // The script does nothing on the Paths page. Equal files therefore also show that text merely
  // standing in the combo box there is not written by a Save.
  drives.ExpectSameFiles();
}

TEST(Desktop, ACheckBoxClickReachesThePage) {
  TwoDrives drives;
  std::string before, after;
  bool fieldEnabledBefore = false, fieldEnabledAfter = false;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    gui::DialogView* page = TurnToPage(frontEnd, "FAT Cache");
    // An ASSERT inside the lambda leaves the lambda, not the test. The run then ends normally, and
    // the expectations after it still execute with whatever the locals hold.
    ASSERT_NE(page, nullptr);
    before = DumpWidgets(page);
    fieldEnabledBefore = ControlWidget<QLineEdit>(page, 5)->isEnabled();
    Click(ControlWidget<QCheckBox>(page, 4));
    after = DumpWidgets(page);
    fieldEnabledAfter = ControlWidget<QLineEdit>(page, 5)->isEnabled();
  });
  RunResult script = RunScript(drives.script, "page FAT Cache\ndump\nclick 4\ndump\n");
  // Both dumps are compared in one string: the script dumps before and after its own click, and
  // its control and item lines come out in the same order as the two pieces joined here.
  EXPECT_EQ(before + after, EventsOf(script.output, {"control", "item"}));
  // The page answers its Enabled switch by enabling or disabling its fields.
  EXPECT_NE(fieldEnabledBefore, fieldEnabledAfter);
}

// Return, keypad Enter and Esc would normally press a default button or dismiss a dialog, but a
// page is a dialog inside a notebook. Each page with a view is tried in turn and must stay on top,
// visible and unchanged, with neither it nor the main window dismissed.
TEST(Desktop, EnterAndEscOnEveryPageChangeNothing) {
  TempFolder drive;
  CopySample(drive);
  std::string config = drive.Read("CONFIG.SYS"), autoexec = drive.Read("AUTOEXEC.BAT");
  DesktopUser user;
  int pages = 0;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    for (int i = 0; i < notebook->count(); ++i) {
      auto* page = dynamic_cast<gui::DialogView*>(notebook->widget(i));
      // A tab whose widget is not a dialog view has nothing to send keys to, so it is passed over.
      // The count of the pages really tried is checked at the end.
      if (page == nullptr) continue;
      ++pages;
      SCOPED_TRACE(notebook->tabText(i).toStdString());
      TurnToPage(frontEnd, notebook->tabText(i));
      std::string before = DumpWidgets(page);
      auto* field = page->findChild<QLineEdit*>();
      // The first line edit gets the keys where the page has one, since a key pressed in a field
      // may be handled there before it reaches the dialog. A page without a field receives them
      // itself.
      QWidget* target = field != nullptr ? static_cast<QWidget*>(field) : page;
      target->setFocus();
      // Qt reports the main Return key and the keypad's Enter as different keys, so both are sent.
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(target, key);
      EXPECT_EQ(DumpWidgets(page), before);
      EXPECT_EQ(notebook->currentIndex(), i);
      EXPECT_TRUE(page->isVisible());
      EXPECT_FALSE(page->Dialog()->dismissed);
      EXPECT_FALSE(frontEnd.MainView()->Dialog()->dismissed);
    }
  });
  EXPECT_GE(pages, 1);
  EXPECT_EQ(user.Seen(), "");
  EXPECT_EQ(drive.Read("CONFIG.SYS"), config);
  EXPECT_EQ(drive.Read("AUTOEXEC.BAT"), autoexec);
}

TEST(Desktop, AnErrorBoxShowsTheProgramsTitleTextIconAndButton) {
  TwoDrives drives;
  DesktopUser user;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    // Typing an empty text over the field clears it. In the script the same step is "text 5" with
    // no value after the number.
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "SwapFile"), 5), "");
    Click(MainButton(frontEnd, 990));
  });
  RunResult script = RunScript(drives.script, "page SwapFile\ntext 5\nmain 990\n");
  EXPECT_NE(user.Seen().find("box\tError\tSWAPPATH setting can not be blank.\tok\n"),
            std::string::npos);
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  // Each line of the details gives the icon, then the buttons, then the default button, while Seen
  // gives the title, the text and the answer taken.
  EXPECT_NE(user.Details().find("error\tok\tok\n"), std::string::npos);
  drives.ExpectSameFiles();
}

TEST(Desktop, AQuestionBoxHasYesAndNoAndItsAnswerIsUsed) {
  TwoDrives drives;
  DesktopUser user;
  // Answers are queued before the run, because a box opens in the middle of a click and has to be
  // answered before that click returns. They are used in this order: the first question gets No
  // and the second Yes.
  user.Answer(QMessageBox::No);
  user.Answer(QMessageBox::Yes);
  QString afterNo, afterYes, loaded;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    auto* buffers = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3);
    loaded = buffers->text();
    TypeOver(buffers, "77");
    Click(MainButton(frontEnd, 994));
    afterNo = buffers->text();
    Click(MainButton(frontEnd, 994));
    afterYes = buffers->text();
  });
  RunResult script = RunScript(
      drives.script, "page System\ntext 3 77\nanswer no\nmain 994\nanswer yes\nmain 994\n");
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  // Restart discards work: Enter answers No.
  EXPECT_EQ(user.Details(), "question\tyes/no\tno\nquestion\tyes/no\tno\n");
  // No leaves the typed 77 in the field. Yes brings back the value read before the typing, which
  // is compared with what the page had loaded and not with a number fixed in the test.
  EXPECT_EQ(afterNo, "77");
  EXPECT_EQ(afterYes, loaded);
}

TEST(Desktop, OnlyAQuestionThatDestroysWorkHasNoAsItsDefault) {
  TempFolder drive;
  CopySample(drive);
  DesktopUser user;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    // The handler has to be set before the click on 981. That click runs the modal dialog and does
    // not return until the dialog is left, so code after it would come too late.
    WhenDialogShows(19, [](QWidget* dialog) {
      TypeOver(ControlWidget<QLineEdit>(dialog, 3), "C:\\NOWHERE\\NEW");
      Click(ControlWidget<QPushButton>(dialog, 1));
      Click(ControlWidget<QPushButton>(dialog, 2));
    });
    Click(ControlWidget<QPushButton>(TurnToPage(frontEnd, "Paths"), 981));
    Click(ControlWidget<QPushButton>(TurnToPage(frontEnd, "User Settings"), 13));
  });
  // No answer is queued here, and both questions are noted as answered no. The default button in
  // the details is a separate matter: it is yes for the path question, which destroys nothing,
  // although the answer was no.
  EXPECT_EQ(user.Seen(),
            "box\tPath not found\tSpecified path does not exist; Add it anyway?\tno\n"
            "box\tSet backups\tSet the current files as the backup files?\tno\n");
  EXPECT_EQ(user.Details(), "question\tyes/no\tyes\nquestion\tyes/no\tno\n");
}

TEST(Desktop, AQuestionAboutAnotherProgramsChangeHasNoAsItsDefault) {
  // Yes would write over what the other program wrote: Enter keeps it.
  TempFolder drive;
  CopySample(drive);
  // With comments enabled a Save would bring up the comments dialog first. Turning them off leaves
  // the question about the changed file as the one thing that opens.
  drive.Write("MW.INI", "[MW]\nEnable Comments=0\n");
  DesktopUser user;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "40");
    std::string config = drive.Read("CONFIG.SYS");
    // "BUFFERS=30" is 10 characters long and so is its replacement, so nothing else in the file
    // moves. The sample must contain that text: a find without a result would make replace throw.
    config.replace(config.find("BUFFERS=30"), 10, "BUFFERS=77");
    drive.Write("CONFIG.SYS", config);
    // Three values are in play at this point: 30 as loaded, 77 on the disk and 40 in the field.
    // The disk no longer matches what was loaded, which raises the question, and No leaves the 77
    // there.
    Click(MainButton(frontEnd, 990));
  });
  EXPECT_EQ(user.Seen(),
            "box\tSave\tC:\\CONFIG.SYS was changed by another program since it was loaded: "
            "BUFFERS now reads 77. Write your value over it?\tno\n");
  EXPECT_EQ(user.Details(), "question\tyes/no\tno\n");
  EXPECT_NE(drive.Read("CONFIG.SYS").find("BUFFERS=77\r\n"), std::string::npos);
}

TEST(Desktop, TheCloseButtonAsksBeforeDiscardingChangesThatAreNotSaved) {
  TwoDrives drives;
  DesktopUser user;
  user.Answer(QMessageBox::No);
  user.Answer(QMessageBox::Yes);
  // Both flags start as the opposite of what is expected, so a run that never reached the steps
  // fails instead of passing on its initial values.
  bool closedAfterNo = true, closedAfterYes = false;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "77");
    // The first close is answered No and must leave the dialog undismissed, which is what allows
    // the second close to ask again and be answered Yes.
    frontEnd.MainView()->close();
    closedAfterNo = frontEnd.MainView()->Dialog()->dismissed;
    frontEnd.MainView()->close();
    closedAfterYes = frontEnd.MainView()->Dialog()->dismissed;
  });
  // The first exit takes the answer no without being told, and the second follows "answer yes".
  // The Save after it must have no effect: had it been carried out, BUFFERS=77 would be in the
  // script's file and not in the desktop's.
  RunResult script =
      RunScript(drives.script, "page System\ntext 3 77\nexit\nanswer yes\nexit\nmain 990\n");
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  EXPECT_EQ(user.Details(), "question\tyes/no\tno\nquestion\tyes/no\tno\n");
  EXPECT_NE(user.Seen().find("box\tExit\tDiscard the changes that are not saved and exit?\tno\n"),
            std::string::npos);
  EXPECT_FALSE(closedAfterNo);
  EXPECT_TRUE(closedAfterYes);
  drives.ExpectSameFiles();
}

TEST(Desktop, ARefusedValueKeepsThePageAndTheFocusGoesToItsField) {
  TwoDrives drives;
  DesktopUser user;
  user.Answer(QMessageBox::No);
  std::string shown, shownByScript;
  QString focus, topPage;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    // Three edits on one page, one of them out of range, and then a different page on top. A
    // refused Save has to come back to System from there and must not lose the two edits that were
    // fine.
    gui::DialogView* system = TurnToPage(frontEnd, "System");
    TypeOver(ControlWidget<QLineEdit>(system, 10), "$p$g");
    TypeOver(ControlWidget<QLineEdit>(system, 3), "999");
    // On its box: the widget is wider than its box and label.
    auto* keys = ControlWidget<QCheckBox>(system, 8);
    ASSERT_NE(keys, nullptr);
    QTest::mouseClick(keys, Qt::LeftButton, {}, QPoint(4, keys->height() / 2));
    TurnToPage(frontEnd, "Shell");
    Click(MainButton(frontEnd, 990));
    // The window's own focusWidget is asked and not the application's, because it names the child
    // that would have the focus even when the window is not the active one.
    QWidget* focused = frontEnd.MainView()->focusWidget();
    focus = focused != nullptr ? focused->objectName() : QString();
    auto* tabs = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    topPage = tabs != nullptr ? tabs->tabText(tabs->currentIndex()) : QString();
    // Dumped after the refusal, so it shows whether the refused 999 and the other two edits are
    // still in the controls.
    shown = DumpWidgets(system);
    // Closing now raises the exit question, which shows that the program still counts the page as
    // unsaved after the refused Save.
    frontEnd.MainView()->close();
  });
  RunResult script = RunScript(drives.script,
                               "page System\ntext 10 $p$g\ntext 3 999\nclick 8\npage Shell\n"
                               "main 990\npage System\ndump\nexit\n");
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  EXPECT_EQ(user.Seen(),
            "box\tError\tBUFFERS value must not be over 100.\tok\n"
            "box\tExit\tDiscard the changes that are not saved and exit?\tno\n");
  EXPECT_EQ(focus, "control-3");
  // Tab texts may hold ampersands as mnemonic marks. They are taken out before the comparison.
  EXPECT_EQ(topPage.remove('&'), "System");
  EXPECT_EQ(shown, EventsOf(script.output, {"control", "item"}));
  EXPECT_NE(shown.find("control\t3\tentry\tenabled\t-\t999\n"), std::string::npos);
  drives.ExpectSameFiles();
}

TEST(Desktop, TheMainWindowMinimizesButNeverMaximizesAndDialogsAndBoxesOnlyClose) {
  TempFolder drive;
  CopySample(drive);
  DesktopUser user;
  Qt::WindowFlags main, dialog, box;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    main = frontEnd.MainView()->windowFlags();
    WhenDialogShows(19, [&](QWidget* shown) {
      dialog = shown->windowFlags();
      // The timer is armed before the click on button 1, which opens the question and stays inside
      // the question's own event loop. The timer fires in that loop, while the box is the active
      // modal widget and its flags can be read.
      QTimer::singleShot(0, [&] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
          box = question->windowFlags();
      });
      TypeOver(ControlWidget<QLineEdit>(shown, 3), "C:\\NOWHERE\\NEW");
      Click(ControlWidget<QPushButton>(shown, 1));
      Click(ControlWidget<QPushButton>(shown, 2));
    });
    Click(ControlWidget<QPushButton>(TurnToPage(frontEnd, "Paths"), 981));
  });
  EXPECT_TRUE(main.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(main.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(main.testFlag(Qt::WindowMaximizeButtonHint));
  // Flags that were never captured stay empty and fail the test for the close button, so a dialog
  // or box that did not open is noticed here.
  for (Qt::WindowFlags flags : {dialog, box}) {
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  }
  EXPECT_EQ(user.Seen(),
            "box\tPath not found\tSpecified path does not exist; Add it anyway?\tno\n");
}

TEST(Desktop, TheTitleAndTheTabsMarkUnsavedPagesAndTheTitleSaysWhenASaveWroteAll) {
  TempFolder drive;
  CopySample(drive);
  DesktopUser user;
  struct Seen {
    bool modified;
    std::string note;  ///< what the title says after the files
    std::vector<int> marked;
  };
  std::vector<Seen> seen;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    gui::DialogView* main = frontEnd.MainView();
    auto* notebook = ControlWidget<gui::NotebookWidget>(main, 2);
    auto look = [&] {
      // The title has the form "Marrowind - file (folder)[*]note". Cutting at ")[*]" and taking
      // the second part leaves the note alone, which is empty when the title ends there.
      Seen now{main->isWindowModified(), main->windowTitle().section(")[*]", 1).toStdString(), {}};
      for (int i = 0; i < notebook->count(); ++i)
        if (notebook->Tabs()->TabMarked(i)) now.marked.push_back(i);
      seen.push_back(now);
    };
    // The five looks are, in order: as loaded, after typing 50, after saving it, after typing
    // 5000, and after the Save that refused it. The indexes of the expectations below follow this
    // order.
    look();
    auto* buffers = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3);
    TypeOver(buffers, "50");
    look();
    Click(MainButton(frontEnd, 990));
    look();
    TypeOver(buffers, "5000");
    look();
    Click(MainButton(frontEnd, 990));
    look();
  });
  ASSERT_EQ(seen.size(), 5u);
  // The place of the System tab, counted from 0. It has to follow the order of the notebook's
  // pages.
  const int system = 4;
  EXPECT_FALSE(seen[0].modified);
  EXPECT_EQ(seen[0].note, "");
  EXPECT_TRUE(seen[0].marked.empty());
  EXPECT_TRUE(seen[1].modified);
  EXPECT_EQ(seen[1].marked, std::vector<int>{system});
  EXPECT_FALSE(seen[2].modified);
  // The expected time is a constant, so this holds because a desktop run under test shows a fixed
  // clock. After the next typed text the note has to vanish again.
  EXPECT_EQ(seen[2].note, " - Saved 09:05");
  EXPECT_TRUE(seen[2].marked.empty());
  EXPECT_TRUE(seen[3].modified);
  EXPECT_EQ(seen[3].note, "");
  // A Save that refused a value says no time.
  EXPECT_EQ(seen[4].note, "");
  EXPECT_EQ(user.Seen(), "box\tError\tBUFFERS value must not be over 100.\tok\n");
}

/// Notes each title that a window takes, with whether the cursor then shows the program busy.
class TitleWatch : public QObject {
 public:
  // One entry for each title change, in order: the part of the title after the files, and whether
  // the wait cursor was set at that moment.
  std::vector<std::pair<std::string, bool>> seen;

 protected:
  // Qt sends WindowTitleChange once the new title is in place, so windowTitle already gives it.
  // The cast relies on the filter being installed on widgets alone. The event is passed on by
  // returning false, so watching does not alter the window's behaviour.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WindowTitleChange) {
      const QCursor* cursor = QApplication::overrideCursor();
      seen.emplace_back(
          static_cast<QWidget*>(watched)->windowTitle().section(")[*]", 1).toStdString(),
          cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    }
    return false;
  }
};

TEST(Desktop, ASaveThatWaitsForAnotherInstanceSaysSoInTheTitleWithABusyCursor) {
  TempFolder drive;
  CopySample(drive);
  // The backups' folder is the current one, which other tests' steps may lock meanwhile.
  const std::filesystem::path folderBefore = std::filesystem::current_path();
  // The folder is changed before the run and put back after it, since the temporary drive does not
  // outlive the test.
  std::filesystem::current_path(drive.path());
  TitleWatch watch;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    // The other instance: it holds the drive's lock until the Save waits for it.
    int held = ::open(drive.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A flock lock belongs to the open file, not to the process, so this separate open conflicts
    // with the one the Save makes even though both are in one process. The assertion stands before
    // the thread is started, because leaving the lambda with a thread not yet joined would end the
    // program.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    struct stat folder {};
    ::fstat(held, &folder);
    // This follows the layout of /proc/locks, double blanks included: an entry with an arrow is a
    // waiter, and the process id comes after the lock's type. The inode is matched separately, so
    // that a wait on some other folder is not taken for this one.
    const std::string waiter = " -> FLOCK  ADVISORY  WRITE " + std::to_string(::getpid()) + " ";
    const std::string inode = ":" + std::to_string(folder.st_ino) + " ";
    // The click on Save blocks this thread until the lock is free, so the lock has to be let go
    // from a second thread. That thread waits until the kernel lists the Save as waiting, which
    // makes sure that the waiting title has its chance to appear.
    std::thread other([&] {
      // For ten seconds at most: a Save that takes no lock waits for none.
      bool waits = false;
      for (int tries = 0; !waits && tries < 1000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);)
          waits = waits ||
                  (line.find(waiter) != std::string::npos && line.find(inode) != std::string::npos);
      }
      ::close(held);
    });
    // Installed before the typing. Marking the window as modified changes the sign drawn at "[*]"
    // but not the title text, so the typing adds no entry and the waiting title is the first one.
    frontEnd.MainView()->installEventFilter(&watch);
    TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "50");
    Click(MainButton(frontEnd, 990));
    // Joined before the lambda ends, since the thread uses the lambda's locals by reference. By
    // now the click has returned, so the lock has been released or was not waited for.
    other.join();
    frontEnd.MainView()->removeEventFilter(&watch);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  });
  std::filesystem::current_path(folderBefore);
  // The wait cursor goes with the waiting title alone. Once the lock is had, the note is cleared
  // with the normal cursor back, and the time of the Save comes as a title of its own.
  const std::vector<std::pair<std::string, bool>> expected = {
      {" - Waiting for another Marrowind to finish saving...", true},
      {"", false},
      {" - Saved 09:05", false},
  };
  EXPECT_EQ(watch.seen, expected);
  EXPECT_NE(drive.Read("CONFIG.SYS").find("BUFFERS=50\r\n"), std::string::npos);
}

TEST(Desktop, SigtermAndSighupEndTheRunWithNothingSavedAndNoTemporaryFileLeft) {
  for (int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempFolder drive;
    CopySample(drive);
    const std::string profile = drive.Read("MW.INI");
    DesktopUser user;
    bool boxOpen = false;
    RunResult result = RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
      TypeOver(ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3), "50");
      // A temporary file of the engine's, as a Save in progress leaves it.
      drive.Write("~CONFIG.TMP", "BUFFERS=50\r\n");
      // The signal comes while the question about the changes not saved is open.
      QTimer::singleShot(0, [&] {
        boxOpen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr;
        // The signal is delivered to this thread before raise returns. The call to processEvents
        // then lets the event loop act on whatever the handler left for it.
        std::raise(signal);
        QCoreApplication::processEvents();
      });
      frontEnd.MainView()->close();
    });
    // The shell's convention for a program ended by a signal: 143 for SIGTERM, which is 15, and
    // 129 for SIGHUP, which is 1.
    EXPECT_EQ(result.status, 128 + signal);
    EXPECT_TRUE(boxOpen);
    EXPECT_FALSE(drive.Exists("~CONFIG.TMP"));
    // The typed BUFFERS=50 must appear nowhere: the file still equals the example that the drive
    // was copied from, byte for byte.
    EXPECT_EQ(drive.Read("CONFIG.SYS"),
              ReadFile(std::filesystem::path(MW_SOURCE_DIR) / "examples" / "CONFIG.SYS"));
    EXPECT_EQ(drive.Read("MW.INI"), profile);
  }
}

TEST(Desktop, TheMainWindowStartsWhereTheProfileKeepsItWhenThatIsOnTheScreen) {
  struct Case {
    const char* what;
    const char* stored;
    bool used;
  };
  // One stored position that can be used and three that cannot. The last begins with two good
  // numbers, yet the third makes the whole value unusable and not just its end.
  const Case cases[] = {
      {"on the screen", "10 20", true},
      {"off the screen", "5000 20", false},
      {"below the screen's corner", "-3 20", false},
      {"not two numbers", "10 20 30", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder drive;
    CopySample(drive);
    drive.Write("MW.INI",
                std::string("[MW]\nEnable Comments=0\nWindow Position=") + c.stored + "\n");
    const std::string profile = drive.Read("MW.INI");
    Rect placed;
    RunOnDesktop(drive,
                 [&](gui::QtFrontEnd& frontEnd) { placed = frontEnd.MainView()->Dialog()->rect; });
    // One comparison serves both outcomes: the window stands at 10, 20 exactly when the case says
    // the stored value is used. Where else it stands otherwise is left open.
    EXPECT_EQ(placed.x == 10 && placed.y == 20, c.used) << placed.x << " " << placed.y;
    // Not moved, so nothing to keep.
    EXPECT_EQ(drive.Read("MW.INI"), profile);
  }
}

TEST(Desktop, AMovedMainWindowIsKeptInTheProfileForTheNextStart) {
  TempFolder drive;
  CopySample(drive);
  Rect moved, next;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    gui::DialogView* main = frontEnd.MainView();
    // A move of 40 to the left and 30 down, relative to where the window opened. The dialog's own
    // rectangle has to follow the widget, since that is what is compared with the profile.
    main->move(main->pos() + QPoint(-40, 30));
    moved = main->Dialog()->rect;
  });
  EXPECT_NE(drive.Read("MW.INI").find("Window Position=" + std::to_string(moved.x) + " " +
                                      std::to_string(moved.y) + "\n"),
            std::string::npos)
      << drive.Read("MW.INI");
  int nextIndex = 0;
  // The second run uses the same drive, and so the profile that the first one wrote when it ended.
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    next = frontEnd.MainView()->Dialog()->rect;
    nextIndex = frontEnd.RunIndex();
  });
  // Other test programs may run desktops of their own at the same time, and a run that is not
  // the only one may stand offset, as a second instance does: the position is compared only for
  // a run alone.
  if (nextIndex == 0) {
    EXPECT_EQ(next.x, moved.x);
    EXPECT_EQ(next.y, moved.y);
  }
}

TEST(Desktop, ASecondRunOpensOffsetFromTheFirst) {
  TempFolder drive;
  CopySample(drive);
  QPoint alone, beside;
  int aloneIndex = 0, besideIndex = 0;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    alone = frontEnd.MainView()->pos();
    aloneIndex = frontEnd.RunIndex();
  });
  {
    // This front end takes an index and keeps it while the block lasts, so the run inside finds
    // that index in use and has to take another. At the end of the block it is given back.
    gui::QtFrontEnd first;
    RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
      beside = frontEnd.MainView()->pos();
      besideIndex = frontEnd.RunIndex();
      // The lowest index free: a desktop of another test that ended meanwhile frees a lower one.
      EXPECT_NE(besideIndex, first.RunIndex());
    });
  }
  // Other test programs may run desktops of their own at the same time; a run of theirs that
  // stands many steps down and right is held inside the screen, where a second one stands too.
  if (aloneIndex == 0 && besideIndex > aloneIndex) {
    EXPECT_GT(beside.x(), alone.x());
    EXPECT_GT(beside.y(), alone.y());
  }
}

TEST(Desktop, WithoutACONFIGSYSTheFileDialogComesFirstAndTheTitleNamesTheFile) {
  TempFolder drive;
  WriteBootDrive(drive, "");
  // The boot drive is first written whole and then loses its CONFIG.SYS, so that this one file is
  // what differs from an ordinary start.
  std::filesystem::remove(drive.path() / "CONFIG.SYS");
  drive.Write("BOOT/CONFIG.SYS", "BUFFERS=40\r\n");
  DesktopUser user;
  // The choice has to be queued before the run starts, since the file dialog comes during startup,
  // ahead of the steps in the lambda.
  user.Choose((drive.path() / "BOOT" / "CONFIG.SYS").string());
  QString title, buffers;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    title = frontEnd.MainView()->windowTitle();
    buffers = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "System"), 3)->text();
  });
  EXPECT_EQ(user.Seen(), "filedialog\tOpen CONFIG.SYS\t" +
                             (drive.path() / "BOOT" / "CONFIG.SYS").string() + "\n");
  EXPECT_EQ(user.Details(), "CONFIG.*;*\n");
  // The file chosen by its host path is named as the program's path, with the drive's folder in
  // brackets after it. "[*]" is Qt's placeholder for the sign of a modified window, and
  // windowTitle returns it as written.
  EXPECT_EQ(title.toStdString(),
            "Marrowind - C:\\BOOT\\CONFIG.SYS (" + drive.path().string() + ")[*]");
  EXPECT_EQ(buffers, "40");
}

TEST(Desktop, TheNotebookTurnsPagesByTabAndByTheProgram) {
  TempFolder drive;
  CopySample(drive);
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    HWND book = NotebookOf(frontEnd);
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    ASSERT_NE(notebook, nullptr);
    EXPECT_EQ(notebook->tabPosition(), QTabWidget::East);
    ASSERT_EQ(static_cast<std::size_t>(notebook->count()), book->pages.size());
    EXPECT_EQ(notebook->currentIndex(), 0);
    for (std::size_t i = 0; i < book->pages.size(); ++i) {
      int index = static_cast<int>(i);
      EXPECT_EQ(notebook->tabText(index), QString::fromStdString(book->pages[i].tabText));
      // A click on the tab must reach the notebook of the window layer too, which is asked for its
      // top page right after it. The turn by the program, further down, tests the other direction.
      QTest::mouseClick(notebook->tabBar(), Qt::LeftButton, Qt::NoModifier,
                        notebook->tabBar()->tabRect(index).center());
      EXPECT_EQ(BookQueryTopPage(book), book->pages[i].id);
      // A page may have no window of its own. In that case there is no view to compare with the
      // widget on top.
      if (book->pages[i].window != nullptr) {
        EXPECT_EQ(notebook->currentWidget(), frontEnd.PageView(book->pages[i].window));
      }
    }
    BookTurnToPage(book, book->pages[1].id);
    EXPECT_EQ(notebook->currentIndex(), 1);
  });
}

TEST(Desktop, HelpShowsThePanelOfThePageOnTop) {
  TwoDrives drives;
  DesktopUser user;
  std::string helpShown, script;
  HelpPanel lastPanel;
  std::string library = ReadFile(std::filesystem::path(MW_BINARY_DIR) / "MW.HLP");
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    auto* notebook = ControlWidget<QTabWidget>(frontEnd.MainView(), 2);
    for (int i = 0; i < notebook->count(); ++i) {
      auto* page = dynamic_cast<gui::DialogView*>(notebook->widget(i));
      if (page == nullptr) continue;
      // The script is put together while the desktop is worked on, with one pair of lines for each
      // page tried, so both sides go through the same pages in the same order.
      script += "page " + notebook->tabText(i).toStdString() + "\nkey help\n";
      TurnToPage(frontEnd, notebook->tabText(i));
      // Help is hidden before each key press. Otherwise a page for which no panel opens would be
      // credited with the panel still standing from the page before.
      if (frontEnd.Help() != nullptr) frontEnd.Help()->hide();
      QTest::keyClick(page, Qt::Key_F1);
      if (frontEnd.Help() != nullptr && frontEnd.Help()->isVisible()) {
        helpShown += "help\t" + std::to_string(frontEnd.Help()->Panel()) + "\n";
        // If the library has no panel of that number, lastPanel keeps the panel of the page
        // before, and the comparison of the titles below can catch it.
        for (const HelpPanel& panel : ParseHelpLibrary(library))
          if (panel.number == frontEnd.Help()->Panel()) lastPanel = panel;
        EXPECT_EQ(frontEnd.Help()->findChild<QLabel*>("help-title")->text().toStdString(),
                  lastPanel.title);
        // The text as prose: the words of the panel, each paragraph one line.
        QString shown = frontEnd.Help()->findChild<QTextBrowser*>("help-text")->toPlainText();
        // Simplified turns every run of blanks and line ends into one blank, so the words and
        // their order are compared and not the way the window breaks its lines.
        EXPECT_EQ(shown.simplified().toStdString(),
                  QString::fromStdString(lastPanel.text).simplified().toStdString());
      }
    }
    // The Help button asks for the same panel as the help key.
    if (frontEnd.Help() != nullptr) frontEnd.Help()->hide();
    // The page turned to last is still on top, so the button has to show that page's panel.
    Click(MainButton(frontEnd, 998));
    if (frontEnd.Help() != nullptr && frontEnd.Help()->isVisible())
      helpShown += "help\t" + std::to_string(frontEnd.Help()->Panel()) + "\n";
    script += "main 998\n";
  });
  RunResult expected = RunScript(drives.script, script);
  EXPECT_NE(helpShown, "");
  EXPECT_EQ(helpShown, EventsOf(expected.output, {"help"}));
  EXPECT_EQ(user.Seen(), EventsOf(expected.output, {"box"}));
}

TEST(DesktopHelp, ABlankLineSeparatesParagraphsAndALineBreakIsABlankTheIndentationStays) {
  struct Case {
    const char* what;
    const char* source;
    const char* shown;    ///< the paragraphs, one per line
    const char* indents;  ///< per paragraph: '-' flush left, '>' indented
  };
  // In the second case the two lines indented alike join into one paragraph, and the return to the
  // left edge starts a new one without a blank line. In the table each line at two blanks is a
  // row, while the line at twelve continues the row above it, and runs of blanks inside a row
  // shrink to one.
  const Case cases[] = {
      {"a line break is a blank, a blank line ends a paragraph, no markup",
       "Save writes\nevery page.\n\n\nExit <b>closes</b> &amp;\nends.\n",
       "Save writes every page.\nExit <b>closes</b> &amp; ends.", "--"},
      {"a heading, then its indented text",
       "Files (FILES)\n  The number of files,\n  from 20.\nNext",
       "Files (FILES)\nThe number of files, from 20.\nNext", "->-"},
      {"rows of a table, one continued by a hanging indent",
       "Buttons:\n"
       "  Save      writes every page, one\n"
       "            statement at a time.\n"
       "  Exit      closes.\n"
       "  Undo last takes back.",
       "Buttons:\nSave writes every page, one statement at a time.\nExit closes.\nUndo last takes "
       "back.",
       "->>>"},
  };
  for (const Case& c : cases) {
    QTextDocument document;
    // The prose goes through an HTML reader and comes back as plain text. "<b>" and "&amp;" in the
    // source must therefore be escaped on the way in, or they would vanish or change here.
    document.setHtml(gui::HelpProse(c.source));
    EXPECT_EQ(document.toPlainText().toStdString(), c.shown) << c.what;
    std::string indents;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      indents += block.blockFormat().leftMargin() > 0 ? '>' : '-';
    EXPECT_EQ(indents, c.indents) << c.what;
  }
}

TEST(DesktopHelp, TheHelpWindowGoesBesideItsOwnerAndStaysInsideTheScreen) {
  const QRect screen(0, 0, 1920, 1080);
  struct Case {
    const char* what;
    QSize size;
    QRect owner;
    QRect placed;
  };
  // The window keeps 8 pixels from its owner. In the first case the owner ends at 100 + 532 = 632,
  // which puts the help at 640. In the second the right side has no room, so it goes to 1300 - 8 -
  // 600 = 692. In the third 788 pixels are free on the right and 600 on the left, both too few for
  // 800, so it lies against the right edge at 1920 - 800 = 1120. The fourth moves up to 1080 - 900
  // = 180.
  const Case cases[] = {
      {"room on the right", {600, 500}, {100, 200, 532, 439}, {640, 200, 600, 500}},
      {"room on the left only", {600, 500}, {1300, 200, 532, 439}, {692, 200, 600, 500}},
      {"room on neither side: against the roomier side's edge",
       {800, 500},
       {600, 100, 532, 439},
       {1120, 100, 800, 500}},
      {"taller than the room below the owner's top",
       {600, 900},
       {100, 400, 532, 439},
       {640, 180, 600, 900}},
      {"taller than the screen", {600, 1500}, {100, 400, 532, 439}, {640, 0, 600, 1080}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gui::HelpGeometry(c.size, c.owner, screen), c.placed) << c.what;
  // Narrower where that keeps it beside its owner, but never too narrow to read.
  const QRect owner(374, 181, 532, 460);
  // The owner spans 374 to 906. On the wide screen 1920 - 906 - 8 = 1006 pixels are free, so the
  // wanted 500 fits. On the screen of 1280 both sides leave 366: with a minimum of 300 the window
  // narrows to that, and with a minimum of 400 it keeps its 500.
  EXPECT_EQ(gui::HelpWidth(500, 300, owner, screen), 500);
  EXPECT_EQ(gui::HelpWidth(500, 300, owner, QRect(0, 0, 1280, 800)), 366);
  EXPECT_EQ(gui::HelpWidth(500, 400, owner, QRect(0, 0, 1280, 800)), 500);
}

TEST(Desktop, TheHelpWindowOpensBesideItsOwnerInsideTheScreenAndGoesBackAfterALink) {
  TempFolder drive;
  CopySample(drive);
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    QTest::keyClick(TurnToPage(frontEnd, "System"), Qt::Key_F1);
    gui::HelpWindow* help = frontEnd.Help();
    ASSERT_NE(help, nullptr);
    QRect screen = help->screen()->availableGeometry();
    QRect owner = frontEnd.MainView()->frameGeometry();
    EXPECT_EQ(help->frameGeometry(),
              gui::HelpGeometry(help->frameGeometry().size(), owner, screen));
    // Sized to the text: all of it shows without scrolling, or the window fills the screen.
    auto* text = help->findChild<QTextBrowser*>("help-text");
    EXPECT_TRUE(text->verticalScrollBar()->maximum() == 0 ||
                help->frameGeometry().height() >= screen.height() - 1);
    EXPECT_EQ(help->windowTitle().toStdString(), "System Settings - Marrowind Help");
    auto* back = help->findChild<QPushButton*>("help-back");
    EXPECT_FALSE(back->isVisible());
    // The target of the link is the panel's number as text, and "1" is the main window's panel.
    // Emitting the signal does what a click on the link would, without having to find its place in
    // the label.
    emit help->findChild<QLabel*>("help-links")->linkActivated("1");
    EXPECT_EQ(help->Panel(), 1);
    EXPECT_EQ(help->windowTitle().toStdString(), "Main window - Marrowind Help");
    ASSERT_TRUE(back->isVisible());
    Click(back);
    // 7 is the panel that F1 opened on the System page. Going back to it uses up the one step of
    // history, so the button hides again.
    EXPECT_EQ(help->Panel(), 7);
    EXPECT_FALSE(back->isVisible());
    // A narrower window wraps the same text anew.
    int lines = text->document()->size().height();
    help->resize(help->width() / 2, help->height());
    // Lets the events of the resize be handled, so that the document is laid out at its new width
    // before its height is read.
    QCoreApplication::processEvents();
    EXPECT_GT(text->document()->size().height(), lines);
  });
}

TEST(Desktop, TheHelpWindowWrapsLinksToTheMainPanelClosesWithEscAndOutlivesItsDialog) {
  TempFolder drive;
  CopySample(drive);
  drive.Write("MW.INI", "[MW]\nEnable Comments=1\n");
  int linkedPanel = 0, helpAfterDialog = 0;
  // The flag for the link on the main panel starts as true because false is expected, and the
  // others start as false. A run that stops early cannot pass by its initial values.
  bool wraps = false, linkShown = false, linkOnMainPanel = true, closedByEsc = false;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    QTest::keyClick(TurnToPage(frontEnd, "System"), Qt::Key_F1);
    gui::HelpWindow* help = frontEnd.Help();
    ASSERT_NE(help, nullptr);
    auto* text = help->findChild<QTextBrowser*>("help-text");
    wraps = text->lineWrapMode() == QTextEdit::WidgetWidth &&
            text->horizontalScrollBar()->maximum() == 0;
    auto* links = help->findChild<QLabel*>("help-links");
    linkShown = links->isVisible() && links->text().contains("Main window");
    emit links->linkActivated("1");
    linkedPanel = help->Panel();
    linkOnMainPanel = links->isVisible();
    QTest::keyClick(text, Qt::Key_Escape);
    closedByEsc = !help->isVisible();
    // Help asked for in the comments dialog stays open once the dialog is gone.
    WhenDialogShows(15, [&](QWidget* dialog) {
      QTest::keyClick(ControlWidget<QLineEdit>(dialog, 3), Qt::Key_F1);
      QTest::keyClick(ControlWidget<QLineEdit>(dialog, 3), Qt::Key_Escape);
    });
    Click(MainButton(frontEnd, 990));
    // The deletion of a closed dialog may be put off to the event loop. Sending those events now
    // makes sure that the dialog is really gone before the help window is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (frontEnd.Help() != nullptr && frontEnd.Help()->isVisible())
      helpAfterDialog = frontEnd.Help()->Panel();
  });
  EXPECT_TRUE(wraps);
  EXPECT_TRUE(linkShown);
  EXPECT_EQ(linkedPanel, 1);
  EXPECT_FALSE(linkOnMainPanel);
  EXPECT_TRUE(closedByEsc);
  EXPECT_EQ(helpAfterDialog, 15);
}

TEST(Desktop, TheTextLimitBoundsTypingButNotTheTextThatTheProgramSets) {
  // The folder's name is 40 characters long and the whole value 50, well over the 32 that the
  // field takes from typing. The expectations below rest on that difference.
  const std::string folder = "C:\\OS2\\A\\RATHER\\LONG\\FOLDER\\FOR\\SWAPPING";
  const std::string value = folder + " 2048 4096";
  TwoDrives drives;
  for (const TempFolder* drive : {&drives.desktop, &drives.script}) {
    // Writing a file into the folder creates the folder, so that the drive really has the path
    // that SWAPPATH names.
    drive->Write("OS2/A/RATHER/LONG/FOLDER/FOR/SWAPPING/.keep", "");
    std::string config = drive->Read("CONFIG.SYS");
    std::size_t at = config.find("SWAPPATH=");
    ASSERT_NE(at, std::string::npos);
    // Replaces the statement up to its line end and leaves the CR LF in place, on both drives
    // alike.
    config.replace(at, config.find("\r\n", at) - at, "SWAPPATH=" + value);
    drive->Write("CONFIG.SYS", config);
  }
  DesktopUser user;
  QString shown, afterTyping, afterDeleting, afterRetyping, typedFresh;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    auto* field = ControlWidget<QLineEdit>(TurnToPage(frontEnd, "SwapFile"), 5);
    ASSERT_NE(field, nullptr);
    shown = field->text();
    field->setFocus();
    field->end(false);
    QTest::keyClicks(field, "9");
    afterTyping = field->text();
    // Saved while the field still holds the overlong value. The edits after this are not saved, so
    // the files compared at the end show what happened to the 50 characters.
    Click(MainButton(frontEnd, 990));
    // Taking a character out keeps the rest whole; the field is still full for typing.
    field->home(false);
    QTest::keyClick(field, Qt::Key_Delete);
    afterDeleting = field->text();
    QTest::keyClicks(field, "C");
    afterRetyping = field->text();
    // The old text is replaced as a whole, so the limit applies from an empty field on: of the 40
    // characters typed the first 32 are kept.
    TypeOver(field, QString(40, 'x'));
    typedFresh = field->text();
  });
  EXPECT_EQ(shown.toStdString(), value);
  EXPECT_EQ(afterTyping.toStdString(), value);
  EXPECT_EQ(afterDeleting.toStdString(), value.substr(1));
  EXPECT_EQ(afterRetyping.toStdString(), value.substr(1));
  EXPECT_EQ(typedFresh, QString(32, 'x'));
  RunResult script = RunScript(drives.script, "main 990\n");
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  drives.ExpectSameFiles();
}

TEST(Desktop, TheFileDialogHasTheProgramsTitleAndFilterAndGivesAProgramPath) {
  TempFolder drive;
  CopySample(drive);
  DesktopUser user;
  user.Choose((drive.path() / "CONFIG.SYS").string());
  QString chosen, afterCancel;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    gui::DialogView* page = TurnToPage(frontEnd, "User Settings");
    auto* field = ControlWidget<QLineEdit>(page, 7);
    // A value unlike the one to be chosen, so that the field shows whether the dialog's answer
    // arrived.
    TypeOver(field, "D:\\OTHER.SYS");
    Click(ControlWidget<QPushButton>(page, 4));
    chosen = field->text();
    // One choice was queued and the first dialog used it up, so this second one is cancelled and
    // must leave the field as it is.
    Click(ControlWidget<QPushButton>(page, 4));
    afterCancel = field->text();
  });
  EXPECT_EQ(user.Seen(), "filedialog\tSelect a CONFIG.SYS file\t" +
                             (drive.path() / "CONFIG.SYS").string() +
                             "\nfiledialog\tSelect a CONFIG.SYS file\tcancel\n");
  EXPECT_EQ(user.Details(), "CONFIG.*;*\nCONFIG.*;*\n");
  // The dialog gives a path of the host, and the field receives it as the program's path on drive
  // C.
  EXPECT_EQ(chosen, "C:\\CONFIG.SYS");
  EXPECT_EQ(afterCancel, "C:\\CONFIG.SYS");
}

TEST(Desktop, TheCommentsDialogIsModalTakesHelpAndRunsUntilTheProgramDismissesIt) {
  TwoDrives drives;
  for (const TempFolder* drive : {&drives.desktop, &drives.script})
    drive->Write("MW.INI", "[MW]\nEnable Comments=1\n");
  DesktopUser user;
  bool modal = false, helpVisible = false;
  int helpPanel = 0;
  std::string title;
  RunOnDesktop(drives.desktop, [&](gui::QtFrontEnd& frontEnd) {
    WhenDialogShows(15, [&](QWidget* dialog) {
      modal = dialog->windowModality() == Qt::ApplicationModal;
      title = dialog->windowTitle().toStdString();
      auto* field = ControlWidget<QLineEdit>(dialog, 3);
      QTest::keyClick(field, Qt::Key_F1);
      helpVisible = frontEnd.Help() != nullptr && frontEnd.Help()->isVisible();
      helpPanel = helpVisible ? frontEnd.Help()->Panel() : 0;
      TypeOver(field, "first");
      // Return in the dialog accepts it, in contrast to its effect on a page. This is also what
      // lets the click on Save return.
      QTest::keyClick(field, Qt::Key_Return);
    });
    Click(MainButton(frontEnd, 990));
  });
  RunResult script = RunScript(drives.script, "main 990\nkey help\ntext 3 first\nkey enter\n");
  EXPECT_TRUE(modal);
  EXPECT_EQ(title, kCommentsDialogTemplate.title);
  EXPECT_TRUE(helpVisible);
  EXPECT_EQ("help\t" + std::to_string(helpPanel) + "\n", EventsOf(script.output, {"help"}));
  EXPECT_EQ(user.Seen(), EventsOf(script.output, {"box"}));
  EXPECT_NE(drives.desktop.Read("CONFIG.SYS").find("first"), std::string::npos);
  drives.ExpectSameFiles();
}

TEST(Desktop, TheMainWindowTakesNoInputBehindTheCommentsDialog) {
  // Neither Save's mnemonic nor a click on it starts a second Save while the dialog is open: a
  // second comments dialog would be counted and closed.
  TempFolder drive;
  CopySample(drive);
  drive.Write("MW.INI", "[MW]\nEnable Comments=1\n");
  DesktopUser user;
  int dialogs = 0;
  RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
    WhenDialogShows(15, [&](QWidget* dialog) {
      ++dialogs;
      // The timer looks every 10 ms for another visible window of the same name. It has to close
      // such a dialog as well as count it, since a second modal dialog would otherwise keep the
      // test waiting.
      QTimer second;
      QObject::connect(&second, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
          if (window != dialog && window->objectName() == "dialog-15" && window->isVisible()) {
            ++dialogs;
            QTest::keyClick(ControlWidget<QLineEdit>(window, 3), Qt::Key_Escape);
          }
      });
      second.start(10);
      QPushButton* save = MainButton(frontEnd, 990);
      // The events go to the native window, as those of the window system do, so Qt's check for a
      // blocking modal window applies to them. Sent to the button itself they would pass that
      // check by.
      QWindow* main = save->window()->windowHandle();
      QTest::keyClick(main, Qt::Key_S, Qt::AltModifier);
      QTest::mouseClick(main, Qt::LeftButton, {},
                        save->mapTo(save->window(), save->rect().center()));
      // Gives a second dialog about five turns of the timer to appear and be counted.
      QTest::qWait(50);
      second.stop();
      QTest::keyClick(ControlWidget<QLineEdit>(dialog, 3), Qt::Key_Escape);
    });
    Click(MainButton(frontEnd, 990));
  });
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(user.Seen(), "");
}

TEST(Desktop, TheEditButtonStartsTheUsersEditorOrSaysItCannot) {
  struct EditCase {
    const char* visual;
    const char* terminal;  ///< $TERMINAL; no other terminal emulator is on the PATH
    const char* file;
    const char* boxes;
  };
  const EditCase cases[] = {
      {"/bin/true", "", "C:\\CONFIG.SYS", ""},
      {"/nonexistent/editor", "", "C:\\CONFIG.SYS",
       "box\tError\tUnable to start the editor.\tok\n"},
      // An unmapped drive: no editor.
      {"/bin/true", "", "Q:\\CONFIG.SYS", "box\tError\tUnable to start the editor.\tok\n"},
      // An editor that needs a terminal runs in the terminal emulator, and without one it cannot.
      {"vim", "/bin/true", "C:\\CONFIG.SYS", ""},
      {"vim", "", "C:\\CONFIG.SYS", "box\tError\tUnable to start the editor.\tok\n"},
  };
  QByteArray visual = qgetenv("VISUAL"), terminal = qgetenv("TERMINAL"), path = qgetenv("PATH");
  // With this PATH no program can be found by name, so no terminal emulator of the machine gets
  // in. The cases that should start something give /bin/true by its full path, and for vim it is
  // the terminal that is started.
  qputenv("PATH", "/nonexistent");
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.visual) + " " + c.terminal + " " + c.file);
    qputenv("VISUAL", c.visual);
    qputenv("TERMINAL", c.terminal);
    TempFolder drive;
    CopySample(drive);
    DesktopUser user;
    RunOnDesktop(drive, [&](gui::QtFrontEnd& frontEnd) {
      gui::DialogView* page = TurnToPage(frontEnd, "User Settings");
      TypeOver(ControlWidget<QLineEdit>(page, 7), c.file);
      Click(ControlWidget<QPushButton>(page, 3));
    });
    EXPECT_EQ(user.Seen(), c.boxes);
  }
  qputenv("VISUAL", visual);
  qputenv("TERMINAL", terminal);
  qputenv("PATH", path);
}

TEST(Desktop, WithoutADisplayThatAnswersTheProgramSaysSoAndNamesScriptMode) {
  // No X server answers on display 97, and no Wayland socket has that name.
  const std::vector<std::vector<std::pair<const char*, const char*>>> cases = {
      {},
      {{"DISPLAY", ":97"}},
      {{"DISPLAY", "unix:97.0"}, {"WAYLAND_DISPLAY", "no-such-wayland-display"}},
      {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":97"}},
  };
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<QByteArray> saved;
  for (const char* name : names) saved.push_back(qgetenv(name));
  for (const auto& environment : cases) {
    // Each case begins with all three variables unset, so that nothing is carried over from the
    // case before or from the environment the tests were started in.
    for (const char* name : names) qunsetenv(name);
    for (const auto& [name, value] : environment) qputenv(name, value);
    std::istringstream input;
    std::ostringstream output, errors;
    std::vector<std::string> arguments;
    // Without arguments there is no script, so the program goes to the desktop. The function
    // passed last is the real one, which has to find out that no display answers and return
    // instead of ending the process.
    int status = MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors, RunDesktop);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output.str(), "");
    EXPECT_EQ(errors.str(),
              "marrowind: no display to open the desktop on (neither DISPLAY nor WAYLAND_DISPLAY "
              "names one that answers); to run without one, give a script with --script FILE\n");
  }
  // A variable that was empty or unset is removed and not set to an empty text. The platform of
  // the other desktop tests may come from these variables, so they have to be back before the next
  // test.
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (saved[i].isEmpty())
      qunsetenv(names[i]);
    else
      qputenv(names[i], saved[i]);
}

}  // namespace
}  // namespace mw::testing
