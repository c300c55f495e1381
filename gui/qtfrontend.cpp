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
#include <QSocketNotifier>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#endif

#include "gui/editor.h"
#include "gui/notebook.h"
#include "gui/text.h"
#include "os/drivemap.h"
#include "os/system.h"
#include "resources/images.h"
#include "windows/input.h"

namespace mw::gui {
namespace {

/// The font that desktop positions and the screen size are measured in: the frames' font.
constexpr const char* kDesktopFont = "10.Helv";

// The fixed rectangle stands in when Qt reports no screen, so that positions and the screen size
// can still be worked out.
QRect DesktopArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

DialogUnits DesktopUnits() {
  return DialogUnits(FontFromName(kDesktopFont));
}

/// Where a frame stands in the window layer's terms: its lower left corner in units from the
/// screen's lower left corner, rounded to the nearest unit.
QPoint UnitPosition(const QWidget* view) {
  DialogUnits units = DesktopUnits();
  QRect area = DesktopArea();
  int frame = view->frameGeometry().height() - view->height();
  int fromBottom = area.bottom() + 1 - view->y() - view->height() - frame;
  return QPoint(static_cast<int>(std::lround((view->x() - area.left()) / units.x)),
                static_cast<int>(std::lround(fromBottom / units.y)));
}

// The first match wins: a style with both MB_ERROR and MB_WARNING gets the critical icon.
QMessageBox::Icon IconOf(unsigned style) {
  if ((style & MB_ERROR) != 0) return QMessageBox::Critical;
  if ((style & MB_WARNING) != 0) return QMessageBox::Warning;
  if ((style & MB_QUERY) != 0) return QMessageBox::Question;
  return QMessageBox::NoIcon;
}

/// The picture that an Icon or Bitmap control names by resource id ("#1"); null when there is
/// none.
QPixmap Picture(WindowClass kind, std::string_view text) {
  // Only "#1" has a picture, and each kind other than Icon gets the about bitmap.
  if (text != "#1") return {};
  return QPixmap(kind == WindowClass::Icon ? kProgramIcon : kAboutBitmap);
}

/// The frame of a window of the program's: a title and a close button; a main window also has
/// its minimize button, a dialog nothing more. The windows keep their size, so none maximizes.
Qt::WindowFlags FrameFlags(HWND dialog) {
  constexpr Qt::WindowFlags kDialogFrame = Qt::Dialog | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                           Qt::WindowCloseButtonHint;
  if (dialog == nullptr || dialog->owner != nullptr) return kDialogFrame;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((dialog->style & FCF_MINBUTTON) != 0) flags |= Qt::WindowMinimizeButtonHint;
  return flags;
}

}  // namespace

/// Enter, Esc and the help key reach the program as its dialogs expect them (windows/input.h),
/// before any widget can act on them itself.
class QtFrontEnd::Keys : public QObject {
 public:
  // The filter sits on the application object, so a QApplication must exist before the front end
  // is built.
  explicit Keys(QtFrontEnd& frontEnd) : frontEnd_(frontEnd) { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // While a popup such as a drop-down list is open, the keys belong to it. Returning false lets
    // an event go on to its receiver.
    if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    HWND dialog = widget != nullptr ? frontEnd_.DialogOf(widget) : nullptr;
    // A message box is a window of its own without a DialogView, so DialogOf finds nothing there
    // and Enter and Esc keep their Qt meaning.
    if (dialog == nullptr) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries KeypadModifier; unless it is masked out, the test below
    // would take that key for a modified one.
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
        // With main window A alone the call is PressHelp(nullptr, A); with dialog B running on top
        // of it, PressHelp(B, A).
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

/// SIGTERM and SIGHUP end the run as they end the terminal's. The handler only writes the signal
/// into a pipe that the event loop watches, so that nothing is cut off halfway.
class QtFrontEnd::Signals {
 public:
  explicit Signals(QtFrontEnd& frontEnd) {
#if defined(Q_OS_UNIX)
    if (pipe(pipe_) != 0) return;
    for (int end : pipe_) fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(pipe_[1], F_SETFL, O_NONBLOCK);
    WriteEnd = pipe_[1];
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &frontEnd] {
      unsigned char signal = 0;
      if (read(pipe_[0], &signal, 1) == 1) frontEnd.Ended(signal);
    });
    struct sigaction action {};
    action.sa_handler = Note;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &action, &previous_[i]);
#else
    static_cast<void>(frontEnd);
#endif
  }
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;
  ~Signals() {
#if defined(Q_OS_UNIX)
    if (notifier_ == nullptr) return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
      sigaction(kSignals[i], &previous_[i], nullptr);
    WriteEnd = -1;
    notifier_.reset();
    for (int end : pipe_) close(end);
#endif
  }

 private:
#if defined(Q_OS_UNIX)
  static constexpr std::array<int, 2> kSignals = {SIGTERM, SIGHUP};
  static void Note(int signal) {
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (WriteEnd >= 0) static_cast<void>(!write(WriteEnd, &byte, 1));
  }
  static inline volatile std::sig_atomic_t WriteEnd = -1;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  std::array<struct sigaction, 2> previous_{};
#endif
};

/// This run's number among the desktop runs of this user that are open at once, 0 for the first:
/// each holds a name of its own in the abstract socket namespace (not a file) while it runs.
class QtFrontEnd::Instance {
 public:
  Instance() {
#if defined(Q_OS_LINUX)
    constexpr int kRuns = 10;
    for (int index = 0; index < kRuns; ++index) {
      int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (socket < 0) return;
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::string name =
          "marrowind-desktop-" + std::to_string(getuid()) + "-" + std::to_string(index);
      std::copy(name.begin(), name.end(), address.sun_path + 1);
      auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(socket, reinterpret_cast<sockaddr*>(&address), length) == 0) {
        socket_ = socket;
        index_ = index;
        return;
      }
      close(socket);
    }
#endif
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() {
#if defined(Q_OS_LINUX)
    if (socket_ >= 0) close(socket_);
#endif
  }
  int Index() const {
    return index_;
  }

 private:
  int socket_ = -1;
  int index_ = 0;
};

QtFrontEnd::QtFrontEnd()
    : keys_(std::make_unique<Keys>(*this)),
      signals_(std::make_unique<Signals>(*this)),
      instance_(std::make_unique<Instance>()) {}

int QtFrontEnd::RunIndex() const {
  return instance_->Index();
}

void QtFrontEnd::FrameMoved(DialogView* view) {
  auto placed = placed_.find(view);
  if (placed == placed_.end() || !view->isVisible()) return;
  // The window manager framing the window moves it too: it then stands anew where the window
  // layer says, now that the frame is known.
  QRect frame = view->frameGeometry(), inside = view->geometry();
  QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(),
                   frame.right() - inside.right(), frame.bottom() - inside.bottom());
  if (margins != frames_[view]) {
    frames_[view] = margins;
    if (userMoved_)
      placed->second = view->pos();
    else
      PlaceOnDesktop(view);
    return;
  }
  if (placed->second == view->pos()) return;
  QPoint at = UnitPosition(view);
  MoveFrame(view->Dialog(), at.x(), at.y());
  placed->second = view->pos();
  userMoved_ = true;
}

void QtFrontEnd::Ended(int signal) {
  ending_ = signal;
  if (help_ != nullptr) help_->close();
  if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
  for (auto& [dialog, loop] : loops_) loop->quit();
}

int RunOnQt(const StartOptions& options, QtFrontEnd& frontEnd) {
  try {
    return RunMarrowind(options, frontEnd);
  } catch (const DesktopEnded& ended) {
    return 128 + ended.signal;
  }
}

QtFrontEnd::~QtFrontEnd() {
  delete help_.data();
  // Views left by the window layer (they go with WinTerminate) are deleted with their events.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // A run that a signal or an error ended abandons its windows without destroying them: their
  // views go here, each window's with the one it stands in.
  std::vector<DialogView*> abandoned;
  for (const auto& [window, view] : views_)
    if (view->parentWidget() == nullptr) abandoned.push_back(view);
  views_.clear();
  for (DialogView* view : abandoned) delete view;
}

void QtFrontEnd::DialogCreated(HWND dialog) {
  DialogView* view = nullptr;
  HWND parent = dialog->parent;
  // WinIsWindow must come before the access to kind, since the parent may be null. The notebook's
  // own dialog must have been created earlier, or its page would become a separate window.
  if (WinIsWindow(parent) && parent->kind == WindowClass::Notebook &&
      controlViews_.contains(parent)) {
    // A page lives inside the notebook; the notebook shows it once it is attached.
    QWidget* notebook = controlViews_.at(parent)->ControlWidget(parent);
    view = new DialogView(*this, dialog, notebook, Qt::Widget);
    view->hide();
  } else {
    view = new DialogView(*this, dialog, WindowFor(dialog->owner), FrameFlags(dialog));
    // Only frames without an owner are placed here; RunModal centres the others over their owner.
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
  // The position depends on the view's height, so it is worked out after Refresh.
  if (view->isWindow() && window->owner == nullptr) PlaceOnDesktop(view);
  if (window->dismissed)
    if (auto loop = loops_.find(window); loop != loops_.end()) loop->second->quit();
}

void QtFrontEnd::FocusSet(HWND window) {
  // The program gives the focus to a field it refused; the notebook and dialogs order their own.
  if (window->kind != WindowClass::Entry && window->kind != WindowClass::Combo) return;
  if (auto found = controlViews_.find(window); found != controlViews_.end())
    if (QWidget* widget = found->second->ControlWidget(window)) widget->setFocus();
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
  placed_.erase(view);
  frames_.erase(view);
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
  if (view == nullptr || !view->isWindow() || ending_ != 0) return;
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
  // Where the platform frames the window at once, it stands anew inside its frame.
  if (isMain) FrameMoved(view);
  view->raise();
  view->activateWindow();
  view->FocusFirstControl();
  if (isMain && mainTask_) QTimer::singleShot(0, &loop, std::exchange(mainTask_, {}));
  if (!dialog->dismissed) loop.exec();
  loops_.erase(dialog);
  modal_.pop_back();
  if (View(dialog) == view) view->hide();
  // The main window's run stops the program; the runs inside it end as their loops did.
  if (ending_ != 0 && isMain) throw DesktopEnded{ending_};
}

unsigned QtFrontEnd::MessageBox(const MessageBoxRequest& request) {
  bool question = (request.style & MB_YESNO) != 0;
  if (ending_ != 0) return question ? MBID_NO : MBID_OK;
  QMessageBox box(IconOf(request.style), ToQt(request.title), ToQt(request.text),
                  question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  WindowFor(request.owner));
  box.setObjectName("message-box");
  box.setWindowFlags(FrameFlags(nullptr));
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
  if (ending_ != 0) return std::nullopt;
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
  help_->ShowPanel(windowTitle, panel, owner);
}

bool QtFrontEnd::StartEditor(std::string_view program, std::string_view arguments) {
  // E.EXE, the system editor, stands for the user's editor; the argument is the file to edit.
  if (QString::fromLatin1(program.data(), static_cast<qsizetype>(program.size()))
          .compare("E.EXE", Qt::CaseInsensitive) != 0)
    return false;
  std::optional<std::filesystem::path> file = Drives().Resolve(arguments);
  // An empty argument is refused even if Resolve gives a path for it.
  if (!file || arguments.empty()) return false;
  EditorCommand editor =
      ChooseEditor(qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"));
  return StartEditorOn(editor, QString::fromStdString(file->string()));
}

// The size is in the units that PlaceOnDesktop uses, with fractions dropped: at 2 pixels a unit,
// 1280 pixels are 640 units.
int QtFrontEnd::ScreenWidth() const {
  return static_cast<int>(DesktopArea().width() / DesktopUnits().x);
}

int QtFrontEnd::ScreenHeight() const {
  return static_cast<int>(DesktopArea().height() / DesktopUnits().y);
}

void QtFrontEnd::SetSwitchEntry(HWND window, std::string_view title, int iconId) {
  DialogView* view = View(window);
  if (view == nullptr) return;
  // The task list shows the window's title.
  view->setWindowTitle(ToQt(title));
  view->Refresh(window);
  QPixmap icon = Picture(WindowClass::Icon, "#" + std::to_string(iconId));
  if (!icon.isNull()) view->setWindowIcon(icon);
}

void QtFrontEnd::WorkStateChanged(const WorkState& state) {
  if (DialogView* main = MainView()) main->ShowWorkState(state);
}

void QtFrontEnd::ShowWaitNotice(std::string_view notice) {
  if (!notice.empty() && !std::exchange(waiting_, true))
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else if (notice.empty() && std::exchange(waiting_, false))
    QApplication::restoreOverrideCursor();
  if (DialogView* main = MainView()) main->ShowWaitNotice(ToQt(notice));
  // No event loop runs while the step waits: the title and the cursor change now. The user's
  // input waits for the step.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
  // A page's view lies inside the notebook, so its enclosing window is returned, not the view
  // itself.
  if (DialogView* view = View(owner)) return view->window();
  if (auto found = controlViews_.find(owner); found != controlViews_.end())
    return found->second->window();
  if (!modal_.empty())
    if (DialogView* view = View(modal_.back())) return view;
  return nullptr;
}

// The walk goes upwards from the widget, so a control on a notebook page yields the page, not the
// main window.
HWND QtFrontEnd::DialogOf(QWidget* widget) const {
  QWidget* window = widget->window();
  for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    // A view that waits for deletion is no longer in views_, and its dialog handle must not be
    // handed out.
    if (auto* view = dynamic_cast<DialogView*>(at); view != nullptr && View(view->Dialog()) == view)
      return view->Dialog();
    if (at == window) break;
  }
  return nullptr;
}

void QtFrontEnd::PlaceOnDesktop(DialogView* view) {
  // The window layer places a frame by its lower left corner, in units from the screen's lower
  // left corner. A second run at the same time stands a title bar's height lower and further
  // right, inside the screen, until the user moves it.
  HWND dialog = view->Dialog();
  if (userMoved_ && UnitPosition(view) == QPoint(dialog->rect.x, dialog->rect.y)) return;
  DialogUnits units = DesktopUnits();
  QRect area = DesktopArea();
  int frame = view->frameGeometry().height() - view->height();
  QPoint at(area.left() + units.Width(dialog->rect.x),
            area.bottom() + 1 - units.Height(dialog->rect.y) - view->height() - frame);
  if (!userMoved_) {
    int step = 2 * QFontMetrics(FontFromName(kDesktopFont)).height() * RunIndex();
    at += QPoint(step, step);
    at.setX(
        std::max(area.left(), std::min(at.x(), area.right() + 1 - view->frameGeometry().width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - view->height() - frame)));
  }
  placed_[view] = at;
  view->move(at);
}

}  // namespace mw::gui
