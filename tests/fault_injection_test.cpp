// Every way a save can fail part way through. Each rewriting operation, the backup copy and the
// profile run with their Nth file operation failing, for N = 1, 2, ... until one runs through,
// and with each error a disk gives. After every failure the file is the whole old or the whole new
// version, nothing of ours is left beside it but the temporary file, and the result is the
// message of the step that failed; each sweep reaches every step of the failure table that its
// operation has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <span>
#include <tuple>

#include "engine/entries.h"
#include "os/change.h"
#include "os/drivemap.h"
#include "os/filesystem.h"
#include "os/profile.h"
#include "tests/engine_operations.h"
#include "tests/failing_files.h"
#include "tests/testing.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

/// The errors a failing operation gets: a full disk, a broken one, a refused permission, a file
/// system mounted read-only, and the two ways a rename is refused.
constexpr int kErrors[] = {ENOSPC, EIO, EACCES, EROFS, EXDEV, EPERM};

/// The files one run works on: it reads `source`, writes `temp` (none for a copy or the
/// profile), and puts the new version in place of `target`.
struct Job {
  fs::path source, temp, target;
  bool appends = false;  ///< whether the entry is appended after the last line
};

/// The step of the failure table (1 to 7) that a failure of call `n` of a clean run stops at, or
/// 0 when the run may go on without it (closing a file, telling an inode's generation, comparing
/// the new version with the file). A rewrite writes the temporary file (pass 1), then stages the
/// new version (pass 2), then puts it in place; a copy and the profile have no temporary file:
/// their new file is created at step 2 and written at step 3.
int StepOfFailure(const std::vector<testing::Call>& calls, std::size_t n, const Job& job) {
  using testing::FileOperation;
  const testing::Call& call = calls[n];
  bool hasTemp = !job.temp.empty();
  int create = hasTemp ? 6 : 2;
  int write = create + 1;
  std::size_t staging = calls.size(), compare = calls.size(), flush = calls.size();
  std::size_t lastTempWrite = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    FileOperation kind = calls[i].kind;
    bool creates = kind == FileOperation::kCreateNew || kind == FileOperation::kLink;
    if (staging == calls.size() && creates && calls[i].path != job.temp) staging = i;
    if (i > staging && compare == calls.size() && kind == FileOperation::kOpenRead) compare = i;
    if (i > staging && flush == calls.size() && kind == FileOperation::kSync) flush = i;
    if (kind == FileOperation::kWrite && calls[i].path == job.temp) lastTempWrite = i;
  }
  // A new version that surely differs from the file is not compared with it.
  compare = std::min(compare, flush);
  // Staging begins by asking what the file is.
  if (staging > 0 && calls[staging - 1].kind == FileOperation::kStat) --staging;
  bool temp = hasTemp && call.path == job.temp;
  if (call.kind == FileOperation::kClose || call.kind == FileOperation::kGeneration ||
      (n >= compare && n < flush))
    return 0;
  if (n < staging) {
    switch (call.kind) {
      case FileOperation::kOpenRead:
      case FileOperation::kRead:
        return 1;
      case FileOperation::kWrite:
        // The appended entry is the last write of the temporary file.
        return job.appends && n == lastTempWrite ? 4 : 3;
      default:
        return 2;
    }
  }
  if (n < compare) {
    switch (call.kind) {
      case FileOperation::kStat:
      case FileOperation::kCreateNew:
      case FileOperation::kLink:
        return create;
      case FileOperation::kRead:
        return temp ? 5 : 1;
      default:
        return write;
    }
  }
  return write;
}

/// The names of the files in a folder.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

/// What the failing runs of a sweep tried: how many there were and the failure steps they reached.
struct Tally {
  int runs = 0;
  std::set<int> steps;

  void Add(const Tally& other) {
    runs += other.runs;
    steps.insert(other.steps.begin(), other.steps.end());
  }
  /// The figures as the test prints them.
  std::string Text() const {
    std::string text = std::to_string(runs) + " failing runs, failure steps";
    for (int step : steps) text += " " + std::to_string(step);
    return text;
  }
};

/// Runs `job` clean and then with each call in turn failing with each error, and tells what the
/// failing runs tried. `prepare` writes the files as they are before the run; `run` runs it
/// and returns its message ("" for success); `messages` are the messages of steps 1 to 7.
/// Without `links` the files lie on a file system without hard links, where a rewrite copies
/// its temporary file rather than giving it a new name.
Tally Sweep(const std::string& what, const Job& job, const std::function<void()>& prepare,
            const std::function<std::string()>& run, std::span<const char* const> messages,
            bool links = true) {
  Tally tally;
  prepare();
  std::string before = testing::ReadFile(job.target);
  std::set<std::string> names = Names(job.target.parent_path());
  if (!job.temp.empty()) names.insert(job.temp.filename().string());
  testing::FailingFileSystem files(0, 0, {}, links);
  testing::RecordingFileSystem clean(files);
  {
    ScopedFileSystem use(clean);
    EXPECT_EQ(run(), "") << what;
  }
  std::string after = testing::ReadFile(job.target);
  EXPECT_NE(before, after) << what;
  const std::vector<testing::Call>& calls = clean.calls();

  for (int error : kErrors) {
    for (std::size_t n = 0; n <= calls.size(); ++n) {
      std::string where =
          what + ", call " + std::to_string(n + 1) + " failing with " + std::strerror(error);
      prepare();
      testing::FailingFileSystem failing(static_cast<int>(n + 1), error, {}, links);
      std::string result;
      {
        ScopedFileSystem use(failing);
        result = run();
      }
      if (n == calls.size()) {
        // One call more than the clean run made: nothing fails.
        EXPECT_FALSE(failing.failed()) << where;
        EXPECT_EQ(result, "") << where;
        break;
      }
      // Where a file cannot get a second name, it is copied instead.
      bool copied = calls[n].kind == testing::FileOperation::kLink && LinksUnsupported(error);
      int point = copied ? 0 : StepOfFailure(calls, n, job);
      ++tally.runs;
      if (point != 0) tally.steps.insert(point);
      EXPECT_EQ(result, point == 0 ? "" : messages[point - 1]) << where;
      // Compared without a diff, which would take long on the larger files.
      EXPECT_TRUE(testing::ReadFile(job.target) == (point == 0 ? after : before)) << where;
      std::set<std::string> left = Names(job.target.parent_path());
      EXPECT_TRUE(std::includes(names.begin(), names.end(), left.begin(), left.end())) << where;
    }
  }
  return tally;
}

using FaultInjectionTest = testing::DriveCTest;

constexpr const char* kFile = "C:\\CONFIG.SYS";
constexpr const char* kTemp = "C:\\~CONFIG.TMP";

using testing::EngineOperation;
using testing::kEngineOperations;

const std::string kSmallFile = testing::kOperationFile;

/// A small file with a tail after a Ctrl-Z, which every rewrite and copy keeps.
const std::string kFileWithTail = kSmallFile + "\x1a" + "FILES=99\r\n";

/// Lines enough for several reads and writes of the file layer's buffers, and a long line.
std::string LargeFile() {
  std::string content = kSmallFile;
  for (int i = 0; i < 3000; ++i)
    content += "SET VARIABLE" + std::to_string(i) + "=C:\\SOME\\PATH\r\n";
  return content + "REM " + std::string(100000, 'x') + "\r\nLAST=1";
}

/// A file whose new version, a line more or less, is large enough to become the staged version
/// itself.
std::string AdoptedFile() {
  std::string content = kSmallFile;
  for (int i = 0; content.size() < kAdoptedVersionSize + 4096; ++i)
    content += "SET VARIABLE" + std::to_string(i) + "=C:\\SOME\\PATH\r\n";
  return content;
}

class RewriteFaultTest : public FaultInjectionTest,
                         public ::testing::WithParamInterface<EngineOperation> {};

TEST_P(RewriteFaultTest, FailingAtEveryCall) {
  const EngineOperation& operation = GetParam();
  Tally tally;
  // Files whose new version is copied into place, then one large enough to be put in place as
  // the temporary file itself, and that one again where files cannot get a second name.
  const std::string linked = AdoptedFile();
  const struct {
    const std::string& content;
    bool links;
  } files[] = {{kSmallFile, true},
               {kFileWithTail, true},
               {LargeFile(), true},
               {linked, true},
               {linked, false}};
  for (const auto& [content, links] : files) {
    Job job{folder_.path() / "CONFIG.SYS", folder_.path() / "~CONFIG.TMP",
            folder_.path() / "CONFIG.SYS", operation.appends};
    tally.Add(Sweep(
        std::string(operation.name) + " on " + std::to_string(content.size()) + " bytes" +
            (links ? "" : " without hard links"),
        job,
        [&] {
          folder_.Write("CONFIG.SYS", content);
          fs::remove(job.temp);
        },
        [&] { return testing::Said(operation.messages, operation.run(kFile, kTemp)); },
        operation.messages, links));
  }
  std::cout << operation.name << ": " << std::size(files) << " files, " << std::size(kErrors)
            << " errors: " << tally.Text() << "\n";
  // Every step of the failure table, the appended entry's only where there is one.
  std::set<int> steps = {1, 2, 3, 5, 6, 7};
  if (operation.appends) steps.insert(4);
  EXPECT_EQ(tally.steps, steps);
}

/// A file of many lines, every one short enough for the lookups to keep where it stands.
std::string ManyLines() {
  std::string content = kSmallFile;
  for (int i = 0; i < 3000; ++i)
    content += "SET VARIABLE" + std::to_string(i) + "=C:\\SOME\\PATH\r\n";
  return content + "LAST=1";
}

// A step that looks a statement up first keeps where the lines of the file stand, and its rewrites
// copy the bytes between the lines they change: the first in the file, the second in the version
// the first staged. With any call failing, each rewrite fails at a step of the failure table or
// not at all, and the file is the whole old version or the whole version of the
// rewrites that succeeded, written at the end of the step when that succeeded; after the next
// start nothing else is left beside it.
TEST_P(RewriteFaultTest, FailingAtEveryCallOfAStepThatLookedUpFirst) {
  const EngineOperation& operation = GetParam();
  const fs::path file = folder_.path() / "CONFIG.SYS", temp = folder_.path() / "~CONFIG.TMP";
  int runs = 0;
  for (const std::string& content : {kSmallFile, kFileWithTail, ManyLines()}) {
    auto prepare = [&] {
      folder_.Write("CONFIG.SYS", content);
      fs::remove(temp);
    };
    // The rewrites that succeeded, and how the end of the step went.
    auto run = [&](int rewrites) {
      Transaction step({folder_.path()});
      GetEntryValue(kFile, "FILES=");
      int done = 0;
      EngineResult result;
      while (done < rewrites && !(result = operation.run(kFile, kTemp))) ++done;
      return std::tuple(done, result, step.Commit());
    };
    // The file after no rewrite, after one and after two.
    std::string versions[3] = {content};
    prepare();
    const std::set<std::string> names = Names(folder_.path());
    std::size_t calls = 0;
    for (int rewrites : {1, 2}) {
      prepare();
      testing::RecordingFileSystem clean(HostFiles());
      {
        ScopedFileSystem use(clean);
        const auto [done, result, failure] = run(rewrites);
        EXPECT_EQ(done, rewrites);
        EXPECT_FALSE(failure);
      }
      versions[rewrites] = testing::ReadFile(file);
      calls = clean.calls().size();
    }
    for (int error : kErrors)
      for (std::size_t n = 1; n <= calls; ++n, ++runs) {
        const std::string where = std::to_string(content.size()) + " bytes, call " +
                                  std::to_string(n) + " failing with " + std::strerror(error);
        prepare();
        testing::FailingFileSystem failing(static_cast<int>(n), error);
        std::tuple<int, EngineResult, std::optional<ChangeFailure>> ran;
        {
          ScopedFileSystem use(failing);
          ran = run(2);
        }
        const auto& [done, result, failure] = ran;
        EXPECT_TRUE(!result || *operation.messages[*result] != '\0')
            << where << ": " << ::testing::PrintToString(result);
        EXPECT_TRUE(testing::ReadFile(file) == versions[failure ? 0 : done]) << where;
        // A staged version that could not be removed is removed at the next start.
        EXPECT_EQ(Changes().RecoverChanges({folder_.path()}, {file}), std::vector<std::string>())
            << where;
        std::set<std::string> left = Names(folder_.path());
        left.erase(temp.filename().string());
        EXPECT_TRUE(std::includes(names.begin(), names.end(), left.begin(), left.end())) << where;
      }
  }
  std::cout << operation.name << " twice in a step after a lookup: " << runs << " failing runs\n";
}

INSTANTIATE_TEST_SUITE_P(Operations, RewriteFaultTest, ::testing::ValuesIn(kEngineOperations),
                         [](const auto& instance) {
                           std::string name = instance.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(FaultInjectionTest, BackupCopyFailingAtEveryCall) {
  Tally tally;
  for (const std::string& content : {kSmallFile, kFileWithTail, LargeFile()}) {
    Job job{folder_.path() / "CONFIG.SYS", {}, folder_.path() / "CONFIG.SAV"};
    tally.Add(Sweep(
        "CopyFileLines of " + std::to_string(content.size()) + " bytes", job,
        [&] {
          folder_.Write("CONFIG.SYS", content);
          folder_.Write("CONFIG.SAV", "the old backup\r\n");
        },
        [] { return testing::Said(kCopyMessages, CopyFileLines(kFile, "C:\\CONFIG.SAV")); },
        kCopyMessages));
  }
  std::cout << "backup copy: 3 files, " << std::size(kErrors) << " errors: " << tally.Text()
            << "\n";
  EXPECT_EQ(tally.steps, (std::set<int>{1, 2, 3}));
}

/// What a write of the profile returns at steps 1 to 3: it reads no file of its own.
constexpr const char* kProfileMessages[] = {"", "false", "false"};

TEST_F(FaultInjectionTest, ProfileWriteFailingAtEveryCall) {
  Job job{{}, {}, folder_.path() / "MW.INI"};
  HINI profile = nullptr;
  Tally tally = Sweep(
      "PrfWriteProfileString", job,
      [&] {
        PrfCloseProfile(profile);
        folder_.Write("MW.INI", "[MW]\nEnable Comments=1\nCONFIG.SYS=C:\\CONFIG.SYS\n");
        profile = PrfOpenProfile("C:\\MW.INI");
      },
      [&] {
        return PrfWriteProfileString(profile, "MW", "CONFIG.SYS", "D:\\CONFIG.SYS") ? "" : "false";
      },
      kProfileMessages);
  PrfCloseProfile(profile);
  std::cout << "profile: " << std::size(kErrors) << " errors: " << tally.Text() << "\n";
  EXPECT_EQ(tally.steps, (std::set<int>{2, 3}));
}

}  // namespace
}  // namespace mw
