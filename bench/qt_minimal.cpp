// The baselines of the desktop front end's start-up: a Qt program that opens one empty window,
// or with --text one window that shows a line of text (so that the fonts are loaded too). Run it,
// like the program, with the first-paint probe preloaded (qt_first_paint.cpp), which ends the
// process once the window has been painted.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QWidget empty;
  QLabel label("Marrowind");
  QWidget& window = text ? label : empty;
  window.resize(400, 300);
  window.show();
  return application.exec();
}
