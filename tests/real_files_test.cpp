// The whole program on start-up files written the way people write them: what the user did not
// change stays exactly as it was, line ends, spelling, blocks and all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entries.h"
#include "os/drivemap.h"
#include "tests/testing.h"

namespace mw {
namespace {

using testing::RunResult;
using testing::TempFolder;

/// A boot drive's two files, as a user's system holds them.
struct Fixture {
  const char* name;
  std::string config;
  std::optional<std::string> autoexec;  ///< none: the system has no AUTOEXEC.BAT
};

const std::string kLongLibPath =
    "LIBPATH=.;C:\\OS2\\DLL;C:\\MPTN\\DLL;C:\\TCPIP\\DLL;C:\\MMOS2\\DLL;" + std::string(320, 'L') +
    ";C:\\JAVA\\DLL;";

const Fixture kFixtures[] = {
    {"blocks of a boot menu",
     "[MENU]\r\nMENUITEM=WIN, Windows\r\nMENUITEM=NET, Network\r\nMENUDEFAULT=WIN,10\r\n\r\n"
     "[COMMON]\r\nDOS=HIGH,UMB\r\nFILES=40\r\n\r\n[WIN]\r\nDEVICE=C:\\DOS\\HIMEM.SYS\r\n"
     "BUFFERS=20\r\n\r\n[NET]\r\nDEVICE=C:\\NET\\IFSHLP.SYS\r\nBUFFERS=40\r\nLASTDRIVE=Z\r\n",
     "@ECHO OFF\r\nGOTO %CONFIG%\r\n:WIN\r\nPATH C:\\DOS;C:\\WINDOWS\r\nGOTO END\r\n:NET\r\n"
     "PATH C:\\DOS;C:\\NET\r\n:END\r\n"},
    {"a desktop system without AUTOEXEC.BAT",
     "IFS=C:\\OS2\\HPFS.IFS /CACHE:2048 /CRECL:4 "
     "/AUTOCHECK:C\r\nPROTSHELL=C:\\OS2\\PMSHELL.EXE\r\n" +
         kLongLibPath + "\r\nSET PATH=C:\\OS2;C:\\OS2\\SYSTEM;" + std::string(400, 'P') +
         ";\r\nSET DPATH=C:\\OS2;C:\\OS2\\SYSTEM;\r\nSWAPPATH=C:\\OS2\\SYSTEM 2048 4096\r\n"
         "THREADS=1024\r\n",
     std::nullopt},
    {"LF line ends and no final line end",
     "files=30\nbuffers=20\nDEVICE=C:\\DOS\\HIMEM.SYS\nSHELL=C:\\COMMAND.COM /P /E:512",
     "@echo off\nPATH=C:\\DOS;C:\\UTIL\nPROMPT $p$g"},
    {"an install kit's lowercase lines",
     "ifs=hpfs.ifs /c:2048 /autocheck:c\r\nrun=cache.exe /lazy:on /maxage:5000\r\n"
     "libpath=.;a:\\;\r\nset path=a:\\;\r\nprotshell=sysinst1.exe\r\nset os2_shell=cmd.exe\r\n",
     std::nullopt},
    {"blanks around the equals sign",
     "FILES = 30\r\nbuffers = 40\r\n\tSET PROMPT = $p$g\r\nBREAK =ON\r\n", "@ECHO OFF\r\n"},
    {"SET PATH= and %PATH% in AUTOEXEC.BAT", "FILES=30\r\n",
     "@echo off\r\nSET PATH=C:\\DOS;%PATH%\r\nset TEMP=C:\\TEMP\r\n"},
    {"a comment in code page 866",
     "CODEPAGE=866,437\r\nREM \x8f\xe0\xa8\xa2\xa5\xe2 \xac\xa8\xe0\r\nFILES=30\r\n",
     "REM \x8f\xe0\xa8\xa2\xa5\xe2\r\n"},
};

/// What identifies a file's version on the disk: a file replaced or written has another.
struct Identity {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const Identity& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<Identity> IdentityOf(const TempFolder& drive, const char* name) {
  struct stat status {};
  if (::stat((drive.path() / name).c_str(), &status) != 0) return std::nullopt;
  return Identity{status.st_ino, status.st_mtim};
}

class RealFilesTest : public ::testing::Test {
 protected:
  void Write(const Fixture& fixture) const {
    drive_.Write("MW.INI", "[MW]\r\nEnable Comments=0\r\n");
    drive_.Write("CONFIG.SYS", fixture.config);
    std::filesystem::remove(drive_.path() / "AUTOEXEC.BAT");
    if (fixture.autoexec) drive_.Write("AUTOEXEC.BAT", *fixture.autoexec);
  }
  std::optional<std::string> Autoexec() const {
    if (!drive_.Exists("AUTOEXEC.BAT")) return std::nullopt;
    return drive_.Read("AUTOEXEC.BAT");
  }

  TempFolder drive_;
};

TEST_F(RealFilesTest, ASaveWithNothingChangedLeavesBothFilesAsTheyAre) {
  for (const Fixture& fixture : kFixtures) {
    Write(fixture);
    const auto config = IdentityOf(drive_, "CONFIG.SYS");
    const auto autoexec = IdentityOf(drive_, "AUTOEXEC.BAT");
    // Every page is loaded, and Save goes to every page.
    RunResult result = RunScript(drive_, "page DOS Settings\npage HPFS Cache\nmain 990\n");
    EXPECT_EQ(result.status, 0) << fixture.name << result.errors;
    EXPECT_EQ(result.output, "") << fixture.name;
    EXPECT_EQ(result.writes, "") << fixture.name;
    EXPECT_EQ(drive_.Read("CONFIG.SYS"), fixture.config) << fixture.name;
    EXPECT_EQ(Autoexec(), fixture.autoexec) << fixture.name;
    EXPECT_EQ(IdentityOf(drive_, "CONFIG.SYS"), config) << fixture.name;
    EXPECT_EQ(IdentityOf(drive_, "AUTOEXEC.BAT"), autoexec) << fixture.name;
  }
}

TEST_F(RealFilesTest, TextsAreShownAndWrittenInTheCodePageOfTheFiles) {
  // SET PROMPT=П$g in code page 866; the windows show and take UTF-8.
  const std::string config = "CODEPAGE=866,437\r\nSET PROMPT=\x8f$g\r\n";
  Write({"", config, std::nullopt});
  RunResult shown = RunScript(drive_, "page System\ndump\n");
  EXPECT_NE(shown.output.find("control\t10\tentry\tenabled\t-\t\xd0\x9f$g\n"), std::string::npos)
      << shown.output;
  RunResult typed = RunScript(drive_, "page System\ntext 10 \xd0\x9f\xd1\x80$g\nmain 990\n");
  EXPECT_EQ(typed.output, "");
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), "CODEPAGE=866,437\r\nSET PROMPT=\x8f\xe0$g\r\n");
  // A character that the code page lacks is refused as it is typed, as a control character is.
  Write({"", config, std::nullopt});
  RunResult refused = RunScript(drive_, "page System\ntext 10 \xd0\xa0\xe6\x97\xa5$g\nmain 990\n");
  EXPECT_EQ(refused.output, "");
  EXPECT_EQ(drive_.Read("CONFIG.SYS"), "CODEPAGE=866,437\r\nSET PROMPT=\x90$g\r\n");
}

/// The lines of a file, each with its line end.
std::vector<std::string> LinesOf(std::string_view content) {
  std::vector<std::string> lines;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::size_t length = end == std::string_view::npos ? content.size() : end + 1;
    lines.emplace_back(content.substr(0, length));
    content.remove_prefix(length);
  }
  return lines;
}

/// Whether `after` is `before` with one line changed, added or removed, and nothing else; a line
/// added after a last line without a line end gives that line one.
bool OneLineChanged(const std::string& before, const std::string& after) {
  std::vector<std::string> old = LinesOf(before), now = LinesOf(after);
  auto [oldEnd, nowEnd] = std::mismatch(old.begin(), old.end(), now.begin(), now.end());
  old.erase(old.begin(), oldEnd);
  now.erase(now.begin(), nowEnd);
  while (!old.empty() && !now.empty() && old.back() == now.back()) {
    old.pop_back();
    now.pop_back();
  }
  if (old.size() + now.size() == 0) return false;
  if (old.size() <= 1 && now.size() <= 1) return true;
  return old.size() == 1 && now.size() == 2 && now[0].starts_with(old[0]) &&
         now[0].size() > old[0].size() &&
         now[0].find_first_not_of("\r\n", old[0].size()) == std::string::npos;
}

/// One edit on one page, as a user makes it, and the file whose statement it changes.
struct Edit {
  const char* page;
  std::string script;
  const char* file;
  std::string boxes;  ///< what the run shows
  /// What CONFIG.SYS must hold, in any case, for the page to take the edit (its controls are
  /// off without it); empty: nothing.
  std::string needs = "";
};

const std::string kPathDialog = "dialog\t19\topen\ndialog\t19\tclosed\t1\n";

const Edit kEdits[] = {
    {"Shell", "text 4 C:\\OS2\\CMD.EXE\nanswer yes\n", "CONFIG.SYS",
     "box\tWARNING\tUnable to find C:\\OS2\\CMD.EXE! Continue??\tyes\n"},
    {"Startup", "click 8\n", "CONFIG.SYS", ""},
    {"Task Settings", "text 5 512\n", "CONFIG.SYS", ""},
    {"Paths", "select 4 none\nclick 983\ntext 3 C:\\NEW\nkey enter\n", "CONFIG.SYS", kPathDialog},
    {"System", "text 3 60\n", "CONFIG.SYS", ""},
    {"System", "click 7\n", "CONFIG.SYS", ""},
    {"DOS Settings", "text 9 50\n", "CONFIG.SYS", ""},
    {"DOS Settings", "text 4 $n$g\n", "AUTOEXEC.BAT", ""},
    {"DOS Settings", "select 3 none\nclick 981\ntext 3 C:\\BIN\nkey enter\n", "AUTOEXEC.BAT",
     kPathDialog},
    {"SwapFile", "text 5 C:\\ 2048 4096\n", "CONFIG.SYS", ""},
    {"HPFS Cache", "text 5 1024\n", "CONFIG.SYS", "", "HPFS.IFS"},
};

TEST_F(RealFilesTest, AnEditOnAPageChangesOnlyItsStatementsLine) {
  for (const Fixture& fixture : kFixtures) {
    for (const Edit& edit : kEdits) {
      if (ToUpperAscii(fixture.config).find(edit.needs) == std::string::npos) continue;
      Write(fixture);
      const std::string what = std::string(fixture.name) + ": " + edit.page + ": " + edit.script;
      RunResult result =
          RunScript(drive_, "page " + std::string(edit.page) + "\n" + edit.script + "main 990\n");
      EXPECT_EQ(result.status, 0) << what << result.errors;
      EXPECT_EQ(result.output, edit.boxes) << what;
      const bool config = std::string_view(edit.file) == "CONFIG.SYS";
      EXPECT_TRUE(OneLineChanged(config ? fixture.config : fixture.autoexec.value_or(""),
                                 config ? drive_.Read("CONFIG.SYS") : Autoexec().value_or("")))
          << what << "\n"
          << drive_.Read(edit.file);
      if (config)
        EXPECT_EQ(Autoexec(), fixture.autoexec) << what;
      else
        EXPECT_EQ(drive_.Read("CONFIG.SYS"), fixture.config) << what;
    }
  }
}

/// The statement a line holds, as the system reads it: its key in upper case without the blanks
/// around it, and the variable's name for SET; empty for a comment, a label or a block's head.
std::string StatementOf(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return "";
  line.remove_prefix(start);
  std::string key = ToUpperAscii(line.substr(0, line.find_first_of(" \t=")));
  if (key == "REM" || key.starts_with(":") || key.starts_with("[") || key.starts_with("@"))
    return "";
  if (key == "SET") {
    std::string_view rest = line.substr(3);
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    key += " " + ToUpperAscii(rest.substr(0, rest.find_first_of(" \t=")));
  }
  // PATH x and PATH=x in AUTOEXEC.BAT set the same variable as SET PATH=x.
  return key == "PATH" ? "SET PATH" : key;
}

/// How many lines hold each statement.
std::map<std::string, int> StatementCounts(const std::string& content) {
  std::map<std::string, int> counts;
  for (const std::string& line : LinesOf(content))
    if (std::string key = StatementOf(line.substr(0, line.find_first_of("\r\n"))); !key.empty())
      ++counts[key];
  return counts;
}

TEST_F(RealFilesTest, GlobalThenSaveAddsNoSecondCopyOfAnyStatement) {
  for (const Fixture& fixture : kFixtures) {
    Write(fixture);
    RunResult result = RunScript(drive_, "main 997\nmain 990\n");
    EXPECT_EQ(result.status, 0) << fixture.name << result.errors;
    EXPECT_EQ(result.output, "") << fixture.name;
    // Global changes no statement of AUTOEXEC.BAT: a system without one still has none.
    EXPECT_EQ(Autoexec().has_value(), fixture.autoexec.has_value()) << fixture.name;
    for (const auto& [before, after] :
         {std::pair{fixture.config, drive_.Read("CONFIG.SYS")},
          std::pair{fixture.autoexec.value_or(""), Autoexec().value_or("")}}) {
      const std::map<std::string, int> held = StatementCounts(before);
      for (const auto& [key, count] : StatementCounts(after)) {
        auto found = held.find(key);
        EXPECT_LE(count, found == held.end() ? 1 : found->second)
            << fixture.name << ": " << key << "\n"
            << after;
      }
    }
  }
}

}  // namespace
}  // namespace mw
