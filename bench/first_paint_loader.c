// Preloaded (LD_PRELOAD) into every process of a timed desktop start-up, it loads the first-paint
// probe (bench/qt_first_paint.cpp) into those that are Qt programs only. The program that starts
// the desktop front end uses no Qt: the probe, which needs Qt, would make it load Qt for nothing
// before it becomes the desktop's program, and the figure would count that.
#include <dlfcn.h>
#include <stddef.h>

__attribute__((constructor)) static void LoadProbeIntoQtPrograms(void) {
  // Every library the program needs is loaded before any of them starts, this one too.
  void* qt = dlopen("libQt6Core.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (qt == NULL) return;
  dlclose(qt);
  dlopen(MW_FIRST_PAINT_PROBE, RTLD_NOW);
}
