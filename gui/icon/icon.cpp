// Writes the program's icon as a PNG file for the desktop's icon theme: mw_icon FILE SIZE
#include <QImage>
#include <cstdlib>
#include <iostream>

#include "resources/images.h"

int main(int argc, char** argv) {
  int size = argc == 3 ? std::atoi(argv[2]) : 0;
  if (size <= 0) {
    std::cerr << "usage: mw_icon FILE SIZE\n";
    return 2;
  }
  // The icon is drawn on a pixel grid: it is scaled up without smoothing so it stays sharp.
  QImage icon = QImage(mw::kProgramIcon).scaled(size, size, Qt::KeepAspectRatio);
  return icon.save(argv[1], "PNG") ? 0 : 1;
}
