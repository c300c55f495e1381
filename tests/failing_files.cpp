#include "tests/failing_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace mw::testing {

FailingFileSystem::FailingFileSystem(int failAt, int error, std::vector<FileOperation> kinds,
                                     bool links)
    : failAt_(failAt), error_(error), kinds_(std::move(kinds)), links_(links) {}

bool FailingFileSystem::Fails(FileOperation kind) {
  if (!kinds_.empty() && std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
    return false;
  return ++count_ == failAt_ || (onward_ && count_ > failAt_);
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

int FailingFileSystem::OpenFolder(const std::filesystem::path& path, int* fd, FileStatus* status) {
  return HostFiles().OpenFolder(path, fd, status);
}

int FailingFileSystem::CreateNew(int folder, const std::string& name, int* fd) {
  if (Fails(FileOperation::kCreateNew)) return error_;
  return HostFiles().CreateNew(folder, name, fd);
}

int FailingFileSystem::CreateInMemory(int* fd) {
  if (Fails(FileOperation::kCreateNew)) return error_;
  return HostFiles().CreateInMemory(fd);
}

// Asking whether a folder takes new files counts as looking at it.
int FailingFileSystem::CheckWritable(int folder) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().CheckWritable(folder);
}

// Giving a file a new name counts as making a new file.
int FailingFileSystem::Link(int fd, int folder, const std::string& name) {
  if (Fails(FileOperation::kCreateNew)) return error_;
  return links_ ? HostFiles().Link(fd, folder, name) : EPERM;
}

int FailingFileSystem::Write(int fd, const char* data, std::size_t size) {
  if (Fails(FileOperation::kWrite)) return error_;
  return HostFiles().Write(fd, data, size);
}

// Taking a file to write it anew counts as making it, and cutting it as writing it.
int FailingFileSystem::Renew(int fd, int* copy, std::uint64_t* length) {
  *copy = -1;
  if (Fails(FileOperation::kCreateNew)) return error_;
  return HostFiles().Renew(fd, copy, length);
}

int FailingFileSystem::Truncate(int fd, std::uint64_t size) {
  if (Fails(FileOperation::kWrite)) return error_;
  return HostFiles().Truncate(fd, size);
}

int FailingFileSystem::Sync(int fd) {
  if (Fails(FileOperation::kSync)) return error_;
  return HostFiles().Sync(fd);
}

int FailingFileSystem::SetMode(int fd, unsigned mode) {
  if (Fails(FileOperation::kSetMode)) return error_;
  return HostFiles().SetMode(fd, mode);
}

// Setting the owner counts as setting the permission bits.
int FailingFileSystem::SetOwner(int fd, unsigned owner, unsigned group) {
  if (Fails(FileOperation::kSetMode)) return error_;
  return HostFiles().SetOwner(fd, owner, group);
}

int FailingFileSystem::Close(int fd) {
  int error = HostFiles().Close(fd);
  return Fails(FileOperation::kClose) ? error_ : error;
}

int FailingFileSystem::Rename(int fromFolder, const std::string& from, int toFolder,
                              const std::string& to) {
  if (Fails(FileOperation::kRename)) return error_;
  return HostFiles().Rename(fromFolder, from, toFolder, to);
}

int FailingFileSystem::SyncFolder(int folder) {
  if (Fails(FileOperation::kSyncFolder)) return error_;
  return HostFiles().SyncFolder(folder);
}

int FailingFileSystem::Remove(int folder, const std::string& name) {
  if (Fails(FileOperation::kRemove)) return error_;
  return HostFiles().Remove(folder, name);
}

int FailingFileSystem::Stat(const std::filesystem::path& path, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().Stat(path, status);
}

int FailingFileSystem::StatLink(int folder, const std::string& name, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().StatLink(folder, name, status);
}

int FailingFileSystem::StatOpen(int fd, FileStatus* status) {
  if (Fails(FileOperation::kStat)) return error_;
  return HostFiles().StatOpen(fd, status);
}

int RecordingFileSystem::OpenRead(const std::filesystem::path& path, int* fd) {
  return Opened(FileOperation::kOpenRead, path, fd, inner_.OpenRead(path, fd));
}

int RecordingFileSystem::Read(int fd, char* buffer, std::size_t size, std::size_t* got) {
  Note(FileOperation::kRead, fd);
  return inner_.Read(fd, buffer, size, got);
}

int RecordingFileSystem::ReadAt(int fd, std::uint64_t offset, char* buffer, std::size_t size,
                                std::size_t* got) {
  Note(FileOperation::kRead, fd);
  return inner_.ReadAt(fd, offset, buffer, size, got);
}

// A folder opened is no call of its own: the calls in it name their files by its path.
int RecordingFileSystem::OpenFolder(const std::filesystem::path& path, int* fd,
                                    FileStatus* status) {
  int error = inner_.OpenFolder(path, fd, status);
  if (error == 0) paths_[*fd] = path;
  return error;
}

int RecordingFileSystem::CreateNew(int folder, const std::string& name, int* fd) {
  return Opened(FileOperation::kCreateNew, PathIn(folder, name), fd,
                inner_.CreateNew(folder, name, fd));
}

int RecordingFileSystem::CreateInMemory(int* fd) {
  return Opened(FileOperation::kCreateNew, "", fd, inner_.CreateInMemory(fd));
}

int RecordingFileSystem::CheckWritable(int folder) {
  calls_.push_back({FileOperation::kStat, paths_[folder]});
  return inner_.CheckWritable(folder);
}

// The open file is known by its new name from then on.
int RecordingFileSystem::Link(int fd, int folder, const std::string& name) {
  const std::filesystem::path path = PathIn(folder, name);
  calls_.push_back({FileOperation::kLink, path});
  int error = inner_.Link(fd, folder, name);
  if (error == 0) paths_[fd] = path;
  return error;
}

int RecordingFileSystem::Write(int fd, const char* data, std::size_t size) {
  Note(FileOperation::kWrite, fd);
  return inner_.Write(fd, data, size);
}

int RecordingFileSystem::Renew(int fd, int* copy, std::uint64_t* length) {
  Note(FileOperation::kCreateNew, fd);
  int error = inner_.Renew(fd, copy, length);
  if (error == 0) paths_[*copy] = paths_[fd];
  return error;
}

int RecordingFileSystem::Truncate(int fd, std::uint64_t size) {
  Note(FileOperation::kWrite, fd);
  return inner_.Truncate(fd, size);
}

int RecordingFileSystem::Sync(int fd) {
  Note(FileOperation::kSync, fd);
  return inner_.Sync(fd);
}

int RecordingFileSystem::SetMode(int fd, unsigned mode) {
  Note(FileOperation::kSetMode, fd);
  return inner_.SetMode(fd, mode);
}

int RecordingFileSystem::SetOwner(int fd, unsigned owner, unsigned group) {
  Note(FileOperation::kSetMode, fd);
  return inner_.SetOwner(fd, owner, group);
}

int RecordingFileSystem::Close(int fd) {
  Note(FileOperation::kClose, fd);
  paths_.erase(fd);
  return inner_.Close(fd);
}

int RecordingFileSystem::Rename(int fromFolder, const std::string& from, int toFolder,
                                const std::string& to) {
  calls_.push_back({FileOperation::kRename, PathIn(fromFolder, from), PathIn(toFolder, to)});
  return inner_.Rename(fromFolder, from, toFolder, to);
}

int RecordingFileSystem::SyncFolder(int folder) {
  calls_.push_back({FileOperation::kSyncFolder, paths_[folder]});
  return inner_.SyncFolder(folder);
}

int RecordingFileSystem::Remove(int folder, const std::string& name) {
  calls_.push_back({FileOperation::kRemove, PathIn(folder, name)});
  return inner_.Remove(folder, name);
}

int RecordingFileSystem::Stat(const std::filesystem::path& path, FileStatus* status) {
  calls_.push_back({FileOperation::kStat, path});
  return inner_.Stat(path, status);
}

int RecordingFileSystem::StatLink(int folder, const std::string& name, FileStatus* status) {
  calls_.push_back({FileOperation::kStat, PathIn(folder, name)});
  return inner_.StatLink(folder, name, status);
}

int RecordingFileSystem::StatOpen(int fd, FileStatus* status) {
  Note(FileOperation::kStat, fd);
  return inner_.StatOpen(fd, status);
}

int RecordingFileSystem::Opened(FileOperation kind, const std::filesystem::path& path, int* fd,
                                int error) {
  calls_.push_back({kind, path});
  if (error == 0) paths_[*fd] = path;
  return error;
}

std::filesystem::path RecordingFileSystem::PathIn(int folder, const std::string& name) {
  return folder == kNoFolder ? std::filesystem::path(name) : paths_[folder] / name;
}

void RecordingFileSystem::Note(FileOperation kind, int fd) {
  calls_.push_back({kind, paths_[fd]});
}

}  // namespace mw::testing

namespace mw::testing {

int FailingFileSystem::Generation(int fd, std::uint64_t* generation) {
  if (Fails(FileOperation::kGeneration)) return error_;
  return HostFiles().Generation(fd, generation);
}

int RecordingFileSystem::Generation(int fd, std::uint64_t* generation) {
  Note(FileOperation::kGeneration, fd);
  return inner_.Generation(fd, generation);
}

}  // namespace mw::testing
