/*
 * Joins the script runner to the command line: MarrowindMain hands RunScript to RunCommandLine as
 * the front end for scripts, and RunScript turns the outcome of the run into an exit status.
 */
#include "script/program.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "resources/ids.h"
#include "script/scriptrunner.h"

namespace mw {

int RunScript(const StartOptions& options, std::istream& script, std::ostream& events,
              std::ostream& errors, const ProgramWindows& windows) {
  try {
    // The runner reads the answers at the head of the script as it is made.
    ScriptRunner runner(script, events, errors, ids::main_window::kExitButton);
    int status = RunMarrowind(options, runner, windows);
    // Status 0 becomes 1 if the runner met an error or warning box, while a higher status such as
    // 2 stays.
    return runner.Failed() ? std::max(status, 1) : status;
  } catch (const ScriptError& error) {
    // A ScriptError can come from the runner's constructor too, so the runner is made inside the
    // try block.
    errors << "marrowind: " << error.what() << "\n";
    return 2;
  }
}

int MarrowindMain(std::span<const std::string> arguments, const std::string& programFolder,
                  std::istream& input, std::ostream& output, std::ostream& errors,
                  const FrontEndRunner& desktop, const ProgramWindows& windows) {
  return RunCommandLine(arguments, programFolder, input, output, errors, desktop, RunScript,
                        windows);
}

}  // namespace mw
