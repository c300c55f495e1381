// Makes the pictures of the README: the main window on every page, in the desktop's palette and
// in a dark one, drawn offscreen from the sample boot drive. Usage: mw_screenshots DRIVE_FOLDER
// OUTPUT_FOLDER, where DRIVE_FOLDER is a copy of the sample boot drive (the program keeps its
// profile MW.INI there).
#include <QApplication>
#include <QPalette>
#include <QTabWidget>
#include <filesystem>
#include <iostream>

#include "app/program.h"
#include "gui/qtfrontend.h"

namespace {

/// Saves the main window as it opens as `prefix`main-window.png, then turns to each page of the
/// notebook in turn and saves it as `prefix`page-NAME.png, NAME the page's tab text in lower case
/// with dashes (page-fat-cache.png).
bool SavePictures(mw::gui::QtFrontEnd& frontEnd, const std::filesystem::path& output,
                  const QString& prefix) {
  mw::gui::DialogView* main = frontEnd.MainView();
  auto* notebook = main != nullptr ? main->findChild<QTabWidget*>("control-2") : nullptr;
  if (notebook == nullptr) return false;
  auto save = [&](const QString& name) {
    QString file = QString::fromStdString((output / (prefix + name).toStdString()).string());
    std::cout << file.toStdString() << "\n";
    return main->grab().save(file);
  };
  bool saved = save("main-window.png");
  for (int i = 0; i < notebook->count(); ++i) {
    notebook->setCurrentIndex(i);
    QString page = notebook->tabText(i).toLower().replace(' ', '-');
    saved = save("page-" + page + ".png") && saved;
  }
  return saved;
}

/// A dark palette, as a dark desktop theme gives the program.
QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
  dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  dark.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
  dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
  dark.setColor(QPalette::HighlightedText, Qt::white);
  dark.setColor(QPalette::Light, QColor(0x55, 0x55, 0x55));
  dark.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x48));
  dark.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
  dark.setColor(QPalette::Shadow, Qt::black);
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
  return dark;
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
  bool saved = true;
  // The desktop's own palette, then a dark one: every page in each.
  for (const QString prefix : {"", "dark-"}) {
    if (!prefix.isEmpty()) QApplication::setPalette(DarkPalette());
    bool run = false;
    auto desktop = [&](const mw::StartOptions& options, std::ostream&) {
      mw::gui::QtFrontEnd frontEnd;
      frontEnd.WhenMainWindowRuns([&] {
        run = SavePictures(frontEnd, output, prefix);
        if (frontEnd.MainView() != nullptr)
          mw::WinDismissDlg(frontEnd.MainView()->Dialog(), mw::DID_CANCEL);
      });
      return mw::RunMarrowind(options, frontEnd);
    };
    int status = mw::RunCommandLine(arguments, program.string(), std::cin, std::cout, std::cerr,
                                    desktop, nullptr);
    saved = saved && status == 0 && run;
  }
  return saved ? 0 : 1;
}
