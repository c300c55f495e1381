// Shared helpers of the tests: a fresh temporary folder and whole-file reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/programparts.h"
#include "framework/pageframework.h"

namespace mw::testing {

/// A fresh, empty folder that is removed with everything in it when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  /// Writes `content` to the file `name` inside the folder, creating folders as needed.
  std::filesystem::path Write(const std::string& name, const std::string& content) const;
  /// The whole content of the file `name` inside the folder, or "<missing>".
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

/// What the start of a run prints when there is no CONFIG.SYS: the file dialog that it offers,
/// cancelled.
inline const std::string kOpenConfigSysCancelled = "filedialog\tOpen CONFIG.SYS\tcancel\n";

/// A fixture whose fresh folder stands for drive C:, the only drive mapped.
class DriveCTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TempFolder folder_;
};

/// What a run of the program printed and returned.
struct RunResult {
  int status = 0;
  std::string output;  ///< the event lines on standard output, but for the write events
  std::string writes;  ///< the write events: which files the run replaced, in order
  std::string errors;  ///< standard error
};

/// Runs the whole program in this process, as `marrowind ARGUMENTS...` would with `script` on
/// standard input when the arguments say `--script -`. MW.HLP is the one the build made.
RunResult RunProgram(const std::vector<std::string>& arguments, const std::string& script = "",
                     const ProgramWindows& windows = ProgramParts);

/// Runs `script` on the boot drive in `drive`: drive C: is that folder, the profile is MW.INI in
/// it, the files edited are its CONFIG.SYS and AUTOEXEC.BAT, and the clock is fixed.
RunResult RunScript(const TempFolder& drive, const std::string& script,
                    const std::vector<std::string>& extraArguments = {},
                    const ProgramWindows& windows = ProgramParts);

/// The exit status of a script run that ended its script, for the boxes it showed: 1 when one of
/// them was an error or a warning, which say that something was not written, else 0.
int StatusForBoxes(const RunResult& result);

/// The whole content of a file, byte for byte, or "<missing>" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace mw::testing
