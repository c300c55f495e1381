// The baseline of the desktop front end's start-up: a Qt program that opens one empty window.
// Run it, like the program, with the first-paint probe preloaded (qt_first_paint.cpp), which
// ends the process once the window has been painted.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(400, 300);
  window.show();
  return application.exec();
}
