/*
 * Reads files line by line and writes them through a buffer, with all input and output going
 * through Files(). Fill loads one block, Next cuts lines out of it, and CopyRest passes on what
 * Next left unread. When writing, Check keeps the first error and later writes do nothing, so a
 * caller may test the result of Close alone.
 */
#include "platform/lines.h"

#include <cstring>
#include <optional>

#include "platform/change.h"
#include "platform/filesystem.h"

namespace mw {

LineReader::LineReader() : buffer_(std::make_unique_for_overwrite<char[]>(kFileBlockSize)) {}

LineReader::~LineReader() {
  // An attached descriptor is only borrowed, so it stays open.
  if (fd_ >= 0 && !attached_) Files().Close(fd_);
}

int LineReader::Open(const std::filesystem::path& path) {
  if (std::optional<int> staged = StagedVersion(path)) {
    Attach(*staged);
    return 0;
  }
  return Files().OpenRead(path, &fd_);
}

void LineReader::Attach(int fd) {
  fd_ = fd;
  attached_ = true;
  offset_ = 0;
}

bool LineReader::Fill() {
  if (finished_) return false;
  std::size_t got = 0;
  error_ = attached_ ? Files().ReadAt(fd_, offset_, buffer_.get(), kFileBlockSize, &got)
                     : Files().Read(fd_, buffer_.get(), kFileBlockSize, &got);
  offset_ += got;
  position_ = 0;
  size_ = got;
  const void* stop = std::memchr(buffer_.get(), '\x1a', got);
  // With 100 bytes read and a Ctrl-Z at index 40, linesEnd_ is 40 and size_ is 100: Next stops at
  // 40, while CopyRest can go on to 100.
  linesEnd_ = stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - buffer_.get()) : got;
  finished_ = error_ != 0 || got == 0;
  return !finished_;
}

bool LineReader::Next(std::string_view& line) {
  spill_.clear();
  bool spilled = false;
  ended_ = false;
  // Without tail_ the loop would spin at a Ctrl-Z, where position_ stays below size_ but no line
  // bytes are left.
  while (!tail_ && (position_ < size_ || Fill())) {
    const char* begin = buffer_.get() + position_;
    std::size_t left = linesEnd_ - position_;
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', left));
    if (!newline) {
      // The line goes on in the next block, or ends the lines: keep what the buffer holds of it.
      spill_.append(begin, left);
      spilled = true;
      position_ = linesEnd_;
      tail_ = linesEnd_ < size_;
      continue;
    }
    position_ = static_cast<std::size_t>(newline - buffer_.get()) + 1;
    line = std::string_view(begin, static_cast<std::size_t>(newline - begin));
    if (spilled) line = spill_.append(line);
    // Done after the pieces are joined, so a CR and LF split between two blocks still make one
    // line end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ended_ = true;
    return true;
  }
  line = spill_;
  // A read error loses the line: what was read of it is not a whole line.
  return !line.empty() && error_ == 0;
}

bool LineReader::Next(std::string& line) {
  std::string_view view;
  bool read = Next(view);
  line.assign(view);
  return read;
}

bool LineReader::CopyRest(OutputFile& out) {
  while (position_ < size_ || Fill()) {
    if (!out.Write(std::string_view(buffer_.get() + position_, size_ - position_))) return false;
    position_ = size_;
  }
  return error_ == 0;
}

// Bytes still in the buffer are dropped here; Close or Flush must come first to keep them.
OutputFile::~OutputFile() {
  if (fd_ >= 0) Files().Close(fd_);
}

// On success the caller owns the descriptor and must close it; -1 means the flush failed and the
// file is already closed.
int OutputFile::Release() {
  if (!Flush()) {
    Close();
    return -1;
  }
  int fd = fd_;
  fd_ = -1;
  return fd;
}

int OutputFile::CreateNew(const std::filesystem::path& path) {
  error_ = Files().CreateNew(path, &fd_);
  return error_;
}

bool OutputFile::Check(int error) {
  if (error_ == 0) error_ = error;
  return error_ == 0;
}

bool OutputFile::SetMode(unsigned mode) {
  return error_ == 0 && Check(Files().SetMode(fd_, mode));
}

bool OutputFile::Write(std::string_view data) {
  if (error_ != 0) return false;
  // A whole block goes out as it is, without a copy through the buffer.
  if (buffer_.empty() && data.size() >= kFileBlockSize)
    return Check(Files().Write(fd_, data.data(), data.size()));
  // With 65,000 bytes held, 1,000 more make 66,000, which reaches the block size of 65,536, so
  // everything goes out in one write.
  buffer_.append(data);
  return buffer_.size() < kFileBlockSize || Flush();
}

bool OutputFile::Flush() {
  if (error_ != 0) return false;
  if (buffer_.empty()) return true;
  int error = Files().Write(fd_, buffer_.data(), buffer_.size());
  buffer_.clear();
  return Check(error);
}

bool OutputFile::Sync() {
  return Flush() && Check(Files().Sync(fd_));
}

bool OutputFile::Close() {
  if (fd_ < 0) return error_ == 0;
  // The result can be ignored: a failure stays in error_ for the last Check, and the descriptor
  // must be closed either way.
  Flush();
  int error = Files().Close(fd_);
  fd_ = -1;
  return Check(error);
}

}  // namespace mw
