// The file tests of the program's paths: whether a file or a folder is there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace mw {

/// Results of DosQueryPathInfo. The values are our own.
enum : int {
  kNoError = 0,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorAccessFailed = 31,  ///< the path or its folder cannot be looked at: not taken as missing
};

/// Whether a program path names a normal file: not a folder, not hidden (a name that begins with
/// '.'); read-only files count. With * or ? in the last name: whether any normal file matches.
/// A file test or a folder that fails with an error other than "no such file" answers true, so
/// that the error is never taken for a missing file (UnreadableReason tells it).
bool FileExists(std::string_view programPath);

/// kNoError when something exists at the program path, kErrorPathNotFound when the folder that
/// would hold it does not exist (or its drive is not mapped), kErrorAccessFailed when it or that
/// folder cannot be looked at (an I/O error, a permission refused), kErrorFileNotFound otherwise.
int DosQueryPathInfo(std::string_view programPath);

/// Why the file at a program path cannot be read although something is there: "it is a folder",
/// "it is not a regular file", or the system's text for the error (a file without read
/// permission, a symbolic link that leads nowhere or in a loop). Empty when the file can be read,
/// and when nothing is there.
std::string UnreadableReason(std::string_view programPath);

/// Notes that a lookup could not look at, open or read the host file `file` for `error`, so that
/// what it found is not taken for what the file holds; "no such file" is no error.
void NoteReadError(const std::filesystem::path& file, int error);
/// The first error noted for `file` since the last call for it, which forgets it; 0 for none.
int TakeReadError(const std::filesystem::path& file);
/// Whether an error is noted that no TakeReadError took yet.
bool ReadErrorsNoted();

}  // namespace mw
