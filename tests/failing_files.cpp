#include "tests/failing_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace mw::testing {

FailingFileSystem::FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds,
                                     bool links)
    : ForwardingFileSystem(HostFiles()),
      failAt_(failAt),
      error_(error),
      kinds_(std::move(kinds)),
      links_(links) {}

bool FailingFileSystem::Fails(FileOperation kind) {
  // Giving a file a new name counts as making a new file.
  if (kind == FileOperation::kLink) kind = FileOperation::kCreateNew;
  if (!kinds_.empty() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
    return false;
  return ++count_ == failAt_ || (onward_ && count_ > failAt_);
}

// A file closed is closed even when the close is to fail, so Close is counted once it ran.
int FailingFileSystem::Before(const Operation& operation) {
  if (operation.kind == FileOperation::kClose || operation.kind == FileOperation::kOpenFolder)
    return 0;
  if (Fails(operation.kind)) return error_;
  return operation.kind == FileOperation::kLink && !links_ ? EPERM : 0;
}

int FailingFileSystem::After(const Operation& operation, int result) {
  return operation.kind == FileOperation::kClose && Fails(operation.kind) ? error_ : result;
}

// A call on a descriptor concerns the file that it was opened for, and one on a name in a folder
// the file of that name in the folder's path. A folder opened is no call of its own.
int RecordingFileSystem::Before(const Operation& operation) {
  if (operation.kind == FileOperation::kOpenFolder) return 0;
  calls_.push_back(
      {operation.kind,
       operation.path != nullptr         ? *operation.path
       : operation.named.name != nullptr ? PathOf(operation.named)
                                         : paths_[operation.fd],
       operation.namedTo.name != nullptr ? PathOf(operation.namedTo) : std::filesystem::path()});
  return 0;
}

// A descriptor opened stands for the file the call concerns (a folder for its path), and a
// linked file is known by its new name from then on.
int RecordingFileSystem::After(const Operation& operation, int result) {
  if (operation.kind == FileOperation::kClose) paths_.erase(operation.fd);
  if (result != 0) return result;
  if (operation.opened != nullptr)
    paths_[*operation.opened] =
        operation.kind == FileOperation::kOpenFolder ? *operation.path : calls_.back().path;
  if (operation.kind == FileOperation::kLink) paths_[operation.fd] = calls_.back().path;
  return result;
}

std::filesystem::path RecordingFileSystem::PathOf(const Name& named) {
  return named.folder == kNoFolder ? std::filesystem::path(*named.name)
                                   : paths_[named.folder] / *named.name;
}

}  // namespace mw::testing
