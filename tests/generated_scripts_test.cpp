// Generated scripts over the real controls of the nine configuration pages, on mutated copies of
// the sample boot drive: whatever a script types, clicks, answers and saves, every replacement of
// CONFIG.SYS or AUTOEXEC.BAT keeps, in order, every line that no page manages, and the tail of
// the file from a Ctrl-Z on byte for byte. MW_GENERATED_SCRIPTS sets how many scripts run.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "engine/entries.h"
#include "framework/settings.h"
#include "os/filesystem.h"
#include "resources/dialogs.h"
#include "script/program.h"
#include "tests/failing_files.h"
#include "tests/page_testing.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// The beginnings of the lines that a page reads and may rewrite or remove, in either file, taken
/// broadly (every IFS= and RUN= line, every line that begins with PATH or PROMPT).
constexpr std::string_view kManagedKeys[] = {
    "FILES=",
    "RMSIZE=",
    "BREAK=",
    "DOS=",
    "SET PATH=",
    "LIBPATH=",
    "SET DPATH=",
    "SET RUNWORKPLACE=",
    "SET COMSPEC=",
    "SET AUTOSTART=",
    "SET RESTARTOBJECTS=",
    "DISKCACHE=",
    "IFS=",
    "RUN=",
    "SWAPPATH=",
    "MAXWAIT=",
    "TIMESLICE=",
    "THREADS=",
    "PRIORITY=",
    "BUFFERS=",
    "SET PROMPT=",
    "SET KEYS=",
    "PROTECTONLY=",
    "PRIORITY_DISK_IO=",
    "SET DELDIR=",
    "PATH",
    "PROMPT",
    "DOSKEY",
    "LOADHIGH DOSKEY",
};

/// Whether a page may rewrite the line: it holds a managed key as the system reads it.
bool Managed(std::string_view line) {
  return std::any_of(std::begin(kManagedKeys), std::end(kManagedKeys),
                     [&](std::string_view key) { return MatchesKey(line, key); });
}

/// A file split where the rewrites see it: the lines before its first Ctrl-Z, and the tail from
/// the Ctrl-Z on.
struct Parts {
  std::vector<std::string> lines;
  std::string tail;
};

Parts Split(const std::string& content) {
  Parts parts;
  std::size_t cut = content.find('\x1a');
  std::string head = content.substr(0, cut);
  if (cut != std::string::npos) parts.tail = content.substr(cut);
  // A line ends at LF, and a CR right before the LF belongs to the line end.
  for (std::size_t start = 0; start < head.size();) {
    std::size_t end = head.find('\n', start);
    if (end == std::string::npos) {
      parts.lines.push_back(head.substr(start));
      break;
    }
    parts.lines.push_back(head.substr(start, end - start - (end > start && head[end - 1] == '\r')));
    start = end + 1;
  }
  return parts;
}

/// What a replacement of `before` must keep, checked against `after`; empty when it does.
std::string LostFrom(const std::string& before, const std::string& after) {
  Parts old = Split(before), now = Split(after);
  if (!now.tail.ends_with(old.tail) || (old.tail.empty() != now.tail.empty()))
    return "the tail from the Ctrl-Z changed";
  std::size_t at = 0;
  for (const std::string& line : old.lines) {
    if (Managed(line)) continue;
    while (at < now.lines.size() && now.lines[at] != line) ++at;
    if (at == now.lines.size()) return "lost or moved: \"" + line + "\"";
    ++at;
  }
  return {};
}

/// The host's files, checking every replacement of the two files of `folder` against the
/// content they had at start.
class CheckingFileSystem : public testing::FailingFileSystem {
 public:
  explicit CheckingFileSystem(const fs::path& folder) : FailingFileSystem(INT_MAX, 0) {
    for (const char* name : {"CONFIG.SYS", "AUTOEXEC.BAT"})
      watched_.push_back({folder / name, testing::ReadFile(folder / name)});
  }
  int Rename(int fromFolder, const std::string& from, int toFolder,
             const std::string& to) override {
    int error = FailingFileSystem::Rename(fromFolder, from, toFolder, to);
    for (const auto& [file, original] : watched_) {
      if (error != 0 || to != file.filename()) continue;
      ++replacements_;
      if (std::string lost = LostFrom(original, testing::ReadFile(file)); !lost.empty())
        problems_ += file.filename().string() + ": " + lost + "\n";
    }
    return error;
  }
  const std::string& problems() const { return problems_; }
  int replacements() const { return replacements_; }
  /// The content at start of the first (CONFIG.SYS) or the second (AUTOEXEC.BAT) file.
  const std::string& Original(std::size_t file) const { return watched_[file].second; }

 private:
  std::vector<std::pair<fs::path, std::string>> watched_;
  std::string problems_;
  int replacements_ = 0;
};

/// Mutated boot drive files and scripts from one seed.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  /// The lines of `sample` shuffled a little, doubled, lower-cased, joined by extra lines and
  /// bytes, with mixed line ends, and now and then a Ctrl-Z with a tail.
  std::string MutatedFile(const std::string& sample) {
    std::vector<std::string> lines = Split(sample).lines;
    std::vector<std::string> out;
    for (std::string& line : lines) {
      int what = Below(20);
      if (what == 0) continue;
      if (what == 1) out.push_back(line);
      if (what == 2)
        std::transform(line.begin(), line.end(), line.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
      if (what == 3) line += std::string(Below(400), 'x');
      if (what == 4) out.push_back(JunkLine());
      if (what == 5) out.push_back("  " + line);
      out.push_back(line);
    }
    if (Below(3) == 0) std::swap(out[Below(out.size())], out[Below(out.size())]);
    std::string content;
    for (const std::string& line : out) content += line + (Below(6) == 0 ? "\n" : "\r\n");
    if (Below(5) == 0) content.resize(content.size() - 1 - Below(2));
    if (Below(6) == 0) {
      std::size_t at = content.find('\n', Below(content.size()));
      content.insert(at == std::string::npos ? content.size() : at + 1,
                     "\x1a" + JunkLine() + "\r\nDEVICE=C:\\AFTER\\CTRLZ.SYS\r\n");
    }
    return content;
  }

  /// The next step of a script: a few lines on the nine configuration pages and the main window,
  /// made for the windows as the steps before it left them.
  std::string NextStep() {
    switch (Below(12)) {
      case 0:
        // Save; the comments dialog that follows gets its two comments and OK, or Esc.
        return Below(2) == 0
                   ? "main 990\ntext 3 " + Value() + "\ntext 4 " + Value() + "\nkey enter\n"
                   : "main 990\nkey esc\n";
      case 1: {
        const int buttons[] = {992, 994, 995, 996, 997, 998};
        return "main " + std::to_string(buttons[Below(std::size(buttons))]) + "\n";
      }
      case 2:
        return Below(2) == 0 ? "answer yes\n" : "answer no\n";
      default: {
        std::size_t page = Below(9);
        return "page " + std::string(ProgramParts.pages[page].tabText) + "\n" + ControlAction(page);
      }
    }
  }

  std::size_t Below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  std::string JunkLine() {
    std::string line;
    for (std::size_t i = 0, n = Below(60); i < n; ++i) {
      char c = static_cast<char>(Below(256));
      if (c != '\r' && c != '\n' && c != '\x1a') line += c;
    }
    return line;
  }

  /// What a user might type: numbers, paths, lists, long texts, and control characters.
  std::string Value() {
    switch (Below(9)) {
      case 0:
        return std::to_string(Below(400));
      case 1:
        return "C:\\OS2\\" + std::string(1, static_cast<char>('A' + Below(26))) + ".EXE";
      case 2:
        return "C:\\A;C:\\B\\C;;D:\\";
      case 3:
        return std::string(Below(300), 'y');
      case 4:
        return "";
      case 5:
        return "  " + std::to_string(Below(100)) + " \t";
      case 6:
        return "x\x1a"
               "DEVICE=C:\\EVIL.SYS\r";
      case 7:
        return JunkLine();
      default:
        return "$p$g";
    }
  }

  /// One action on a control of page `page` that takes it as it stands (enabled, and not read
  /// only for text), followed by Esc when it is a push button, which may open a dialog. A page's
  /// Undo button is left to the main window's Undo buttons.
  std::string ControlAction(std::size_t page) {
    const DialogTemplate* dialog = ProgramParts.pages[page].dialog;
    // No page window stands before the main window made the pages.
    const HWND pageWindow = page < PageWindows.size() ? PageWindows[page] : nullptr;
    std::vector<HWND> controls;
    for (const ControlTemplate& control : dialog->controls) {
      HWND window = WinWindowFromID(pageWindow, control.id);
      if (control.id != kNoId && control.id != kUndoButton && WinIsWindowEnabled(window) &&
          control.kind != WindowClass::Static && control.kind != WindowClass::GroupBox &&
          (window->style & ES_READONLY) == 0)
        controls.push_back(window);
    }
    if (controls.empty()) return "";
    HWND control = controls[Below(controls.size())];
    const std::string id = std::to_string(control->id);
    switch (control->kind) {
      case WindowClass::Entry:
        return "text " + id + " " + Value() + "\n";
      case WindowClass::Combo:
        return Below(3) == 0 ? "select " + id + " none\n" : "text " + id + " " + Value() + "\n";
      case WindowClass::Button:
        return "click " + id + "\nkey esc\n";
      default:
        return "click " + id + "\n";
    }
  }

  std::mt19937 random_;
};

/// A generated script, made a step at a time as the script runner reads it, so that each step
/// sees the windows as the steps before it left them. The last step saves.
class GeneratedScript : public std::streambuf {
 public:
  explicit GeneratedScript(Generator& generator)
      : generator_(generator), steps_(6 + generator.Below(40)) {}
  /// The lines read so far.
  const std::string& text() const { return text_; }

 protected:
  int_type underflow() override {
    while (gptr() == egptr() && steps_ > 0) {
      step_ = --steps_ == 0 ? "main 990\nkey esc\n" : generator_.NextStep();
      text_ += step_;
      setg(step_.data(), step_.data(), step_.data() + step_.size());
    }
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }

 private:
  Generator& generator_;
  std::size_t steps_;
  std::string step_;
  std::string text_;
};

/// The scripts' boot drives go to a memory file system where the machine has one, so that the
/// flushes of thousands of replacements cost nothing.
void PreferMemoryFileSystem() {
  if (std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm"))
    ::setenv("TMPDIR", "/dev/shm", 0);
}

int ScriptCount() {
  const char* count = std::getenv("MW_GENERATED_SCRIPTS");
  return count != nullptr ? std::atoi(count) : 1000;
}

TEST(GeneratedScripts, EveryLineThatNoPageManagesSurvivesEverySave) {
  const std::string config = testing::SampleFile("CONFIG.SYS");
  const std::string autoexec = testing::SampleFile("AUTOEXEC.BAT");
  int stopped = 0, replacements = 0;
  const int count = ScriptCount();
  PreferMemoryFileSystem();
  for (int seed = 1; seed <= count; ++seed) {
    Generator generate(static_cast<unsigned>(seed));
    testing::TempFolder drive;
    testing::CopySampleBootDrive(drive);
    drive.Write("CONFIG.SYS", generate.MutatedFile(config));
    drive.Write("AUTOEXEC.BAT", generate.MutatedFile(autoexec));
    drive.Write("MW.INI", "[MW]\nEnable Comments=1\n");
    GeneratedScript script(generate);
    std::istream input(&script);
    std::ostringstream output, errors;
    CheckingFileSystem files(drive.path());
    int status = 0;
    {
      ScopedFileSystem use(files);
      const std::string arguments[] = {"--script",       "-",
                                       "--drive",        "C=" + drive.path().string(),
                                       "--profile",      (drive.path() / "MW.INI").string(),
                                       "C:\\CONFIG.SYS", "C:\\AUTOEXEC.BAT"};
      status = MarrowindMain(arguments, MW_BINARY_DIR, input, output, errors,
                             [](const StartOptions&, std::ostream&) { return 1; });
    }
    // A line that the runner cannot carry out (a click on a disabled control) ends the script;
    // a refused value or a file that could not be written makes the run fail.
    if (status == 2) ++stopped;
    replacements += files.replacements();
    ASSERT_TRUE(status == 0 || status == 1 || status == 2) << errors.str();
    ASSERT_EQ(files.problems(), "") << "seed " << seed << ", script:\n"
                                    << script.text() << "CONFIG.SYS at start:\n"
                                    << files.Original(0) << "AUTOEXEC.BAT at start:\n"
                                    << files.Original(1);
  }
  std::cout << count << " scripts, " << replacements << " replacements of the two files checked, "
            << stopped << " stopped at a line they could not carry out\n";
}

}  // namespace
}  // namespace mw
