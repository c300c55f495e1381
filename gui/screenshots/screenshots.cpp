// Makes the pictures of the README: the main window and two pages, drawn offscreen from the
// sample boot drive. Usage: mw_screenshots DRIVE_FOLDER OUTPUT_FOLDER, where DRIVE_FOLDER is a
// copy of the sample boot drive (the program keeps its profile MW.INI there).
#include <QApplication>
#include <QTabWidget>
#include <filesystem>
#include <iostream>

#include "app/program.h"
#include "gui/qtfrontend.h"

namespace {

/// The pictures: a file name and the tab text of the page to turn to (empty: the page on top).
struct Picture {
  const char* file;
  const char* page;
};
constexpr Picture kPictures[] = {
    {"main-window.png", ""},
    {"page-startup.png", "Startup"},
    {"page-hpfs-cache.png", "HPFS Cache"},
};

bool SavePictures(mw::gui::QtFrontEnd& frontEnd, const std::filesystem::path& output) {
  mw::gui::DialogView* main = frontEnd.MainView();
  auto* notebook = main != nullptr ? main->findChild<QTabWidget*>("control-2") : nullptr;
  if (notebook == nullptr) return false;
  bool saved = true;
  for (const Picture& picture : kPictures) {
    for (int i = 0; i < notebook->count() && *picture.page != '\0'; ++i)
      if (notebook->tabText(i) == picture.page) notebook->setCurrentIndex(i);
    QString file = QString::fromStdString((output / picture.file).string());
    saved = main->grab().save(file) && saved;
    std::cout << file.toStdString() << "\n";
  }
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mw_screenshots SAMPLE_DRIVE_FOLDER OUTPUT_FOLDER\n";
    return 2;
  }
  std::filesystem::path drive = std::filesystem::absolute(argv[1]);
  std::filesystem::path output = std::filesystem::absolute(argv[2]);
  std::filesystem::path program = std::filesystem::absolute(argv[0]).parent_path();
  QApplication application(argc, argv);
  std::vector<std::string> arguments = {"--drive",        "C=" + drive.string(),
                                        "--profile",      (drive / "MW.INI").string(),
                                        "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
  bool saved = false;
  auto desktop = [&](const mw::StartOptions& options, std::ostream&) {
    mw::gui::QtFrontEnd frontEnd;
    frontEnd.WhenMainWindowRuns([&] {
      saved = SavePictures(frontEnd, output);
      if (frontEnd.MainView() != nullptr)
        mw::WinSendMsg(frontEnd.MainView()->Dialog(), mw::WM_CLOSE, 0, 0);
    });
    return mw::RunMarrowind(options, frontEnd);
  };
  int status =
      mw::MarrowindMain(arguments, program.string(), std::cin, std::cout, std::cerr, desktop);
  return status == 0 && saved ? 0 : 1;
}
