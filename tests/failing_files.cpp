#include "tests/failing_files.h"

#include <algorithm>
#include <utility>

namespace mw::testing {

FailingFileSystem::FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds)
    : failAt_(failAt), error_(error), kinds_(std::move(kinds)) {}

bool FailingFileSystem::Fails(FileOperation kind) {
  if (!kinds_.empty() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
    return false;
  return ++count_ == failAt_;
}

int FailingFileSystem::OpenRead(const std::filesystem::path& path, int* fd) {
  if (Fails(FileOperation::kOpenRead)) return error_;
  return HostFiles().OpenRead(path, fd);
}

int FailingFileSystem::Read(int fd, char* buffer, std::size_t size, std::size_t* got) {
  if (Fails(FileOperation::kRead)) return error_;
  return HostFiles().Read(fd, buffer, size, got);
}

int FailingFileSystem::ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
                              std::size_t* got) {
  if (Fails(FileOperation::kRead)) return error_;
  return HostFiles().ReadAt(fd, offset, buffer, size, got);
}

int FailingFileSystem::CreateNew(const std::filesystem::path& path, int* fd) {
  if (Fails(FileOperation::kCreateNew)) return error_;
  return HostFiles().CreateNew(path, fd);
}

int FailingFileSystem::Write(int fd, const char* data, std::size_t size) {
  if (Fails(FileOperation::kWrite)) return error_;
  return HostFiles().Write(fd, data, size);
}

int FailingFileSystem::Sync(int fd) {
  if (Fails(FileOperation::kSync)) return error_;
  return HostFiles().Sync(fd);
}

int FailingFileSystem::SetMode(int fd, unsigned mode) {
  if (Fails(FileOperation::kSetMode)) return error_;
  return HostFiles().SetMode(fd, mode);
}

int FailingFileSystem::Close(int fd) {
  int error = HostFiles().Close(fd);
  return Fails(FileOperation::kClose) ? error_ : error;
}

int FailingFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (Fails(FileOperation::kRename)) return error_;
  return HostFiles().Rename(from, to);
}

int FailingFileSystem::SyncFolder(const std::filesystem::path& folder) {
  if (Fails(FileOperation::kSyncFolder)) return error_;
  return HostFiles().SyncFolder(folder);
}

int FailingFileSystem::Remove(const std::filesystem::path& path) {
  if (Fails(FileOperation::kRemove)) return error_;
  return HostFiles().Remove(path);
}

int FailingFileSystem::Stat(const std::filesystem::path& path, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().Stat(path, status);
}

int FailingFileSystem::StatLink(const std::filesystem::path& path, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().StatLink(path, status);
}

int FailingFileSystem::StatOpen(int fd, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().StatOpen(fd, status);
}

}  // namespace mw::testing
