#include "gui/qtfrontend.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "gui/editor.h"
#include "gui/notebook.h"
#include "gui/text.h"
#include "platform/drivemap.h"
#include "platform/input.h"
#include "platform/system.h"
#include "resources/images.h"

namespace mw::gui {
namespace {

/// The font that desktop positions and the screen size are measured in: the frames' font.
constexpr const char* kDesktopFont = "10.Helv";

QRect DesktopArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

DialogUnits DesktopUnits() {
  return DialogUnits(FontFromName(kDesktopFont));
}

QMessageBox::Icon IconOf(unsigned style) {
  if ((style & MB_ERROR) != 0) return QMessageBox::Critical;
  if ((style & MB_WARNING) != 0) return QMessageBox::Warning;
  if ((style & MB_QUERY) != 0) return QMessageBox::Question;
  return QMessageBox::NoIcon;
}

/// The picture that an Icon or Bitmap control names by resource id ("#1"); null when there is
/// none.
QPixmap Picture(WindowClass kind, std::string_view text) {
  if (text != "#1") return {};
  return QPixmap(kind == WindowClass::Icon ? kProgramIcon : kAboutBitmap);
}

Qt::WindowFlags FrameFlags(HWND dialog) {
  if (dialog->owner != nullptr) return Qt::Dialog;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((dialog->style & FCF_MINBUTTON) != 0) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

/// Enter, Esc and the help key reach the program as its dialogs expect them (platform/input.h),
/// before any widget can act on them itself.
class QtFrontEnd::Keys : public QObject {
 public:
  explicit Keys(QtFrontEnd& frontEnd) : frontEnd_(frontEnd) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    HWND dialog = widget != nullptr ? frontEnd_.DialogOf(widget) : nullptr;
    if (dialog == nullptr) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) return false;
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Enter presses the push button that has the focus, which is the one that receives the
        // key (Cancel cancels, Help shows help); elsewhere it is the dialog's Enter.
        if (auto* button = qobject_cast<QPushButton*>(widget))
          button->click();
        else
          PressEnter(dialog);
        return true;
      case Qt::Key_Escape:
        PressEsc(dialog);
        return true;
      case Qt::Key_F1: {
        const std::vector<HWND>& modal = frontEnd_.modal_;
        if (!modal.empty()) PressHelp(modal.size() > 1 ? modal.back() : nullptr, modal.front());
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QtFrontEnd& frontEnd_;
};

QtFrontEnd::QtFrontEnd() : keys_(std::make_unique<Keys>(*this)) {}

QtFrontEnd::~QtFrontEnd() {
  delete help_.data();
  // Views left by the window layer (they go with WinTerminate) are deleted with their events.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtFrontEnd::DialogCreated(HWND dialog) {
  DialogView* view = nullptr;
  HWND parent = dialog->parent;
  if (WinIsWindow(parent) && parent->kind == WindowClass::Notebook &&
      controlViews_.contains(parent)) {
    // A page lives inside the notebook; the notebook shows it once it is attached.
    QWidget* notebook = controlViews_.at(parent)->ControlWidget(parent);
    view = new DialogView(*this, dialog, notebook, Qt::Widget);
    view->hide();
  } else {
    view = new DialogView(*this, dialog, WindowFor(dialog->owner), FrameFlags(dialog));
    if (dialog->owner == nullptr) PlaceOnDesktop(view);
  }
  views_[dialog] = view;
  for (HWND control : dialog->controls) controlViews_[control] = view;
}

void QtFrontEnd::WindowChanged(HWND window) {
  if (auto found = controlViews_.find(window); found != controlViews_.end()) {
    found->second->Refresh(window);
    return;
  }
  DialogView* view = View(window);
  if (view == nullptr) return;
  view->Refresh(window);
  if (view->isWindow() && window->owner == nullptr) PlaceOnDesktop(view);
  if (window->dismissed)
    if (auto loop = loops_.find(window); loop != loops_.end()) loop->second->quit();
}

void QtFrontEnd::WindowDestroyed(HWND window) {
  if (auto found = controlViews_.find(window); found != controlViews_.end()) {
    found->second->Forget(window);
    controlViews_.erase(found);
    return;
  }
  auto found = views_.find(window);
  if (found == views_.end()) return;
  if (auto loop = loops_.find(window); loop != loops_.end()) loop->second->quit();
  DialogView* view = found->second;
  views_.erase(found);
  if (help_ != nullptr && help_->parentWidget() == view) {
    // The help window outlives the dialog that asked for it: it goes to the main window.
    QWidget* main = modal_.empty() || modal_.front() == window ? nullptr : View(modal_.front());
    bool visible = help_->isVisible();
    QRect geometry = help_->geometry();
    help_->setParent(main, Qt::Window);
    help_->setGeometry(geometry);
    help_->setVisible(visible);
  }
  view->hide();
  view->deleteLater();
}

void QtFrontEnd::RunModal(HWND dialog) {
  DialogView* view = View(dialog);
  if (view == nullptr || !view->isWindow()) return;
  bool isMain = modal_.empty();
  if (!isMain) {
    view->setWindowModality(Qt::ApplicationModal);
    if (QWidget* owner = view->parentWidget())
      view->move(owner->window()->frameGeometry().center() - view->rect().center());
  }
  QEventLoop loop;
  modal_.push_back(dialog);
  loops_[dialog] = &loop;
  view->show();
  view->raise();
  view->activateWindow();
  view->FocusFirstControl();
  if (isMain && mainTask_) QTimer::singleShot(0, &loop, std::exchange(mainTask_, {}));
  if (!dialog->dismissed) loop.exec();
  loops_.erase(dialog);
  modal_.pop_back();
  if (View(dialog) == view) view->hide();
}

unsigned QtFrontEnd::MessageBox(const MessageBoxRequest& request) {
  bool question = (request.style & MB_YESNO) != 0;
  QMessageBox box(IconOf(request.style), ToQt(request.title), ToQt(request.text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  WindowFor(request.owner));
  box.setObjectName("message-box");
  // A message may quote a file's text: it is shown as it is, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.setDefaultButton(!question                              ? QMessageBox::Ok
                       : (request.style & MB_DEFBUTTON2) != 0 ? QMessageBox::No
                                                              : QMessageBox::Yes);
  int answer = box.exec();
  if (!question) return MBID_OK;
  return answer == QMessageBox::Yes ? MBID_YES : MBID_NO;
}

std::optional<std::string> QtFrontEnd::FileDialog(HWND owner, std::string_view title,
                                                  std::string_view initialName) {
  FileDialogStart start = FileDialogStartOf(initialName);
  QFileDialog dialog(
      WindowFor(owner), ToQt(title),
      start.folder ? QString::fromStdString(start.folder->string()) : QDir::currentPath());
  dialog.setObjectName("file-dialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QStringList filters;
  if (!start.pattern.empty()) filters << ToQt(start.pattern);
  filters << "*";
  dialog.setNameFilters(filters);
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ProgramPathOf(dialog.selectedFiles().front().toStdString());
}

void QtFrontEnd::ShowHelp(std::string_view windowTitle, const HelpPanel& panel) {
  // The help window belongs to the innermost modal dialog, so that it takes input beside it.
  QWidget* owner = WindowFor(nullptr);
  if (help_ == nullptr) help_ = new HelpWindow(owner);
  if (help_->parentWidget() != owner) help_->setParent(owner, Qt::Window);
  help_->ShowPanel(windowTitle, panel);
}

bool QtFrontEnd::StartEditor(std::string_view program, std::string_view arguments) {
  // E.EXE, the system editor, stands for the user's editor; the argument is the file to edit.
  if (QString::fromLatin1(program.data(), static_cast<qsizetype>(program.size()))
          .compare("E.EXE", Qt::CaseInsensitive) != 0)
    return false;
  std::optional<std::filesystem::path> file = Drives().Resolve(arguments);
  if (!file || arguments.empty()) return false;
  EditorCommand editor =
      ChooseEditor(qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"));
  return StartEditorOn(editor, QString::fromStdString(file->string()));
}

int QtFrontEnd::ScreenWidth() const {
  return static_cast<int>(DesktopArea().width() / DesktopUnits().x);
}

int QtFrontEnd::ScreenHeight() const {
  return static_cast<int>(DesktopArea().height() / DesktopUnits().y);
}

void QtFrontEnd::SetSwitchEntry(HWND window, std::string_view title, int iconId) {
  DialogView* view = View(window);
  if (view == nullptr) return;
  view->setWindowTitle(ToQt(title));
  QPixmap icon = Picture(WindowClass::Icon, "#" + std::to_string(iconId));
  if (!icon.isNull()) view->setWindowIcon(icon);
}

DialogView* QtFrontEnd::View(HWND dialog) const {
  auto found = views_.find(dialog);
  return found != views_.end() ? found->second : nullptr;
}

DialogView* QtFrontEnd::MainView() const {
  return modal_.empty() ? nullptr : View(modal_.front());
}

QWidget* QtFrontEnd::CreatePicture(HWND control, QWidget* parent, QSize size) const {
  auto* picture = new QLabel(parent);
  picture->setAlignment(Qt::AlignCenter);
  QPixmap pixmap = Picture(control->kind, control->text);
  if (pixmap.isNull())
    picture->setFrameShape(QFrame::Box);
  else
    picture->setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return picture;
}

QWidget* QtFrontEnd::WindowFor(HWND owner) const {
  if (DialogView* view = View(owner)) return view->window();
  if (auto found = controlViews_.find(owner); found != controlViews_.end())
    return found->second->window();
  if (!modal_.empty())
    if (DialogView* view = View(modal_.back())) return view;
  return nullptr;
}

HWND QtFrontEnd::DialogOf(QWidget* widget) const {
  QWidget* window = widget->window();
  for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* view = dynamic_cast<DialogView*>(at); view != nullptr && View(view->Dialog()) == view)
      return view->Dialog();
    if (at == window) break;
  }
  return nullptr;
}

void QtFrontEnd::PlaceOnDesktop(DialogView* view) const {
  // The window layer places a frame by its lower left corner, in units from the screen's lower
  // left corner.
  HWND dialog = view->Dialog();
  DialogUnits units = DesktopUnits();
  QRect area = DesktopArea();
  int frame = view->frameGeometry().height() - view->height();
  view->move(area.left() + units.Width(dialog->rect.x),
             area.bottom() + 1 - units.Height(dialog->rect.y) - view->height() - frame);
}

}  // namespace mw::gui
