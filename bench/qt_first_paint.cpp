// A probe preloaded (LD_PRELOAD) into a Qt program to time its start-up to the first painted
// window: once the first paint event has been handled, the process ends at once with status 0,
// so that the whole process's time is the time to its first painted window. Needs nothing from
// the program it is loaded into.
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace {

/// Watches every event of the application for the first paint of a widget.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint && target->isWidgetType() && !seen_) {
      seen_ = true;
      // The filter runs before the paint; the timer's turn comes after it and after the
      // window's contents have been flushed to the screen.
      QTimer::singleShot(0, [] { ::_exit(0); });
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void InstallProbe() {
  QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
