/*
 * Reads lines out of one block at a time and writes bytes through a buffer. Fill loads a block and
 * finds where its lines end; the reading methods then move position_ through it and call Fill
 * again when it is used up, which ends the life of views into the old block. A line that crosses
 * blocks is gathered in spill_ up to the head size, and TakeRestOfLine passes on what follows.
 * OutputFile keeps its first error and refuses later writes, so a caller may check once at the
 * end, but it must call Close or Release to get the buffered bytes out.
 */
#include "os/lines.h"

#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "os/change.h"
#include "os/filesystem.h"

namespace mw {

LineReader::LineReader() = default;

LineReader::~LineReader() {
  if (fd_ >= 0 && !attached_) Files().Close(fd_);
}

int LineReader::Open(const std::filesystem::path& path) {
  // A staged version is looked for first; the disk is read only when there is none. A staged
  // descriptor is attached, not owned, so the destructor leaves it open.
  if (std::optional<StagedContent> staged = Changes().StagedVersion(path)) {
    if (staged->memory)
      Attach(std::move(staged->memory));
    else
      Attach(staged->fd);
    return 0;
  }
  return Files().OpenRead(path, &fd_);
}

std::optional<std::uint64_t> LineReader::Generation() const {
  std::uint64_t generation = 0;
  if (attached_ || fd_ < 0 || Files().Generation(fd_, &generation) != 0) return std::nullopt;
  return generation;
}

int LineReader::Status(FileStatus* status) const {
  if (!memory_) return Files().StatOpen(fd_, status);
  *status = {};
  status->regular = true;
  status->size = memory_->size();
  return 0;
}

// Resets only the offset, not the block, the counters or finished_, so it has to come before the
// first read.
void LineReader::Attach(int fd) {
  fd_ = fd;
  attached_ = true;
  offset_ = 0;
}

void LineReader::Attach(std::shared_ptr<const std::string> bytes) {
  memory_ = std::move(bytes);
  offset_ = 0;
}

// Replaces the block, so it is called once position_ has reached size_. offset_ then stands after
// the new block, which is what Position() counts back from. For a block "ab\n", Ctrl-Z, "xy",
// size_ is 6 and linesEnd_ is 3. The end of the file and an error both set finished_, and no read
// is tried after that.
bool LineReader::Fill() {
  if (finished_) return false;
  std::size_t got = 0;
  if (memory_) {
    // A block of the bytes, as a read would fill the buffer with them, without a copy.
    block_ = memory_->data() + offset_;
    got = static_cast<std::size_t>(
        std::min<std::uint64_t>(kFileBlockSize, memory_->size() - offset_));
  } else {
    if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kFileBlockSize);
    block_ = buffer_.get();
    // An attached descriptor is read at offset_, so its owner's position stays put; the reader's
    // own one moves along by itself.
    error_ = attached_ ? Files().ReadAt(fd_, offset_, buffer_.get(), kFileBlockSize, &got)
                       : Files().Read(fd_, buffer_.get(), kFileBlockSize, &got);
  }
  offset_ += got;
  position_ = 0;
  size_ = got;
  const void* stop = std::memchr(block_, '\x1a', got);
  linesEnd_ = stop ? static_cast<std::size_t>(static_cast<const char*>(stop) - block_) : got;
  finished_ = error_ != 0 || got == 0;
  return !finished_;
}

bool LineReader::NextHead(std::string_view& head) {
  // What is left of a long line is skipped first, or it would come out as a line of its own.
  if (inLine_ && !TakeRestOfLine(nullptr)) return false;
  ended_ = false;
  pendingCR_ = false;
  // Most lines lie whole in the buffer, and are shorter than a head, as the buffer is.
  static_assert(kLineHeadSize >= kFileBlockSize);
  const char* start = block_ + position_;
  if (const void* newline = std::memchr(start, '\n', linesEnd_ - position_)) {
    head = std::string_view(start,
                            static_cast<std::size_t>(static_cast<const char*>(newline) - start));
    // Moves past the line while `head` still has its CR: for "ab\r\n" that is 3 + 1 bytes, and
    // only then is `head` cut to "ab".
    position_ += head.size() + 1;
    const bool crlf = !head.empty() && head.back() == '\r';
    if (crlf) head.remove_suffix(1);
    ended_ = true;
    Ended(crlf);
    return true;
  }
  // The line runs past the end of the buffer: its head is gathered in spill_.
  spill_.clear();
  // tail_ is tested before Fill, so that no block after the Ctrl-Z is read as lines.
  while (!tail_ && (position_ < size_ || Fill())) {
    const char* begin = block_ + position_;
    std::size_t left = linesEnd_ - position_;
    std::size_t room = kLineHeadSize - spill_.size();
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', std::min(left, room)));
    if (newline) {
      position_ = static_cast<std::size_t>(newline - block_) + 1;
      head = spill_.append(begin, static_cast<std::size_t>(newline - begin));
      // Tested on the gathered head, not on the block, since the CR may have ended the block
      // before: "ab\r" in spill_ and a block starting with LF give "ab" with a CR LF end.
      const bool crlf = !head.empty() && head.back() == '\r';
      if (crlf) head.remove_suffix(1);
      ended_ = true;
      Ended(crlf);
      return true;
    }
    // A line of exactly 65536 bytes also ends up here, as its LF has not been looked at: whole()
    // is false although the rest is empty.
    if (left >= room) {
      // The head is full: the rest of the line waits in the file.
      position_ += room;
      spill_.append(begin, room);
      // Whether this CR belongs to the line end depends on the next byte, so it is held back for
      // TakeRestOfLine to decide.
      if (spill_.back() == '\r') {
        spill_.pop_back();
        pendingCR_ = true;
      }
      head = spill_;
      inLine_ = true;
      return true;
    }
    // The line goes on in the next block, or ends the lines: keep what the buffer holds of it.
    spill_.append(begin, left);
    position_ = linesEnd_;
    tail_ = linesEnd_ < size_;
  }
  // No LF was found before the lines ended. A last line "ab" is still returned, with ended()
  // false, while an empty head means that no line is left.
  head = spill_;
  // A read error loses the line: what was read of it is not a whole line.
  return !head.empty() && error_ == 0;
}

bool LineReader::TakeRestOfLine(const std::function<bool(std::string_view)>& sink) {
  inLine_ = false;
  // Empty pieces count as taken without a call, so the sink never sees one.
  auto take = [&](std::string_view piece) { return !sink || piece.empty() || sink(piece); };
  while (!tail_ && (position_ < size_ || Fill())) {
    const char* begin = block_ + position_;
    std::size_t left = linesEnd_ - position_;
    // One more byte settles the CR held back: before LF it is part of the line end and dropped,
    // before "x" it is passed on ahead of it. With nothing left before a Ctrl-Z it waits for the
    // code after the loop.
    if (pendingCR_ && left > 0) {
      pendingCR_ = false;
      if (*begin == '\n') {
        ++position_;
        ended_ = true;
        Ended(true);
        return true;
      }
      if (!take("\r")) return false;
    }
    const char* newline = static_cast<const char*>(std::memchr(begin, '\n', left));
    if (newline) {
      std::size_t length = static_cast<std::size_t>(newline - begin);
      position_ += length + 1;
      ended_ = true;
      const bool crlf = length > 0 && begin[length - 1] == '\r';
      // Position and line end are settled before the last piece is passed on, so they hold even if
      // the sink refuses it.
      Ended(crlf);
      return take(std::string_view(begin, crlf ? length - 1 : length));
    }
    position_ = linesEnd_;
    tail_ = linesEnd_ < size_;
    // A CR at the end of the block may be the line end's: that is known from the next byte.
    if (!tail_ && left > 0 && begin[left - 1] == '\r') {
      pendingCR_ = true;
      --left;
    }
    if (!take(std::string_view(begin, left))) return false;
  }
  // The lines end without a line end: a CR held back is part of the line.
  if (pendingCR_ && error_ == 0) {
    pendingCR_ = false;
    if (!take("\r")) return false;
  }
  return error_ == 0;
}

bool LineReader::ReadRestOfLine(std::string& line) {
  return !inLine_ || TakeRestOfLine([&](std::string_view piece) {
    line.append(piece);
    return true;
  });
}

bool LineReader::CopyRestOfLine(OutputFile& out) {
  // False may come from either side; error() of the reader and of `out` tells which.
  return !inLine_ || TakeRestOfLine([&](std::string_view piece) { return out.Write(piece); });
}

bool LineReader::Next(std::string_view& line) {
  if (!NextHead(line)) return false;
  if (whole()) return true;
  // The head of a line that goes on is in spill_, which takes the rest too.
  if (!ReadRestOfLine(spill_)) return false;
  // Appending may have moved the bytes of spill_, so the view that NextHead gave is not used
  // again.
  line = spill_;
  return true;
}

bool LineReader::Next(std::string& line) {
  std::string_view view;
  bool read = Next(view);
  // Assigned even when nothing was read, so `line` is empty at the end of the lines.
  line.assign(view);
  return read;
}

// Does not look at single lines, so ended(), lineEnd() and MostUsedLineEnd() know nothing of the
// lines taken here.
bool LineReader::ReadLines(std::string& text) {
  while (!tail_ && (position_ < size_ || Fill())) {
    text.append(block_ + position_, linesEnd_ - position_);
    position_ = linesEnd_;
    tail_ = linesEnd_ < size_;
  }
  return error_ == 0;
}

bool LineReader::CopyRest(OutputFile& out) {
  // Goes by size_, not linesEnd_, which is how the Ctrl-Z and what follows it are included.
  while (position_ < size_ || Fill()) {
    if (!out.Write(std::string_view(block_ + position_, size_ - position_))) return false;
    position_ = size_;
  }
  return error_ == 0;
}

bool LineReader::CopyBytesTo(std::uint64_t end, OutputFile* out) {
  while (Position() < end) {
    if (position_ == size_ && !Fill()) return false;
    // The piece stops at the end of the block or at `end`, whichever comes first. From position 10
    // in a first block of 65536 bytes, with `end` at 100000, the pieces are 65526 and 34464 bytes
    // if the next read is full. An `end` already passed copies nothing and succeeds.
    std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(size_ - position_, end - Position()));
    if (out && !out->Write(std::string_view(block_ + position_, piece))) return false;
    position_ += piece;
  }
  return true;
}

bool LineReader::Holds(std::uint64_t at, std::string_view bytes) const {
  if (memory_)
    return at <= memory_->size() && memory_->size() - at >= bytes.size() &&
           std::string_view(*memory_).substr(at, bytes.size()) == bytes;
  std::string read(bytes.size(), '\0');
  std::size_t got = 0;
  return Files().ReadAt(fd_, at, read.data(), read.size(), &got) == 0 && got == read.size() &&
         read == bytes;
}

bool LineReader::CopyLinesWhile(const std::function<bool(std::string_view)>& copies,
                                OutputFile& out) {
  // The block is not refilled in here, so `run` stays valid and the accepted lines lie side by
  // side. If "a" and "b" of "a\nb\nc\n" are taken, one write of 4 bytes covers both, line ends
  // included.
  const char* run = block_ + position_;
  std::size_t runLength = 0;
  while (!inLine_ && position_ < linesEnd_) {
    const char* start = block_ + position_;
    const void* found = std::memchr(start, '\n', linesEnd_ - position_);
    if (found == nullptr) break;
    const char* newline = static_cast<const char*>(found);
    std::string_view line(start, static_cast<std::size_t>(newline - start));
    const bool crlf = !line.empty() && line.back() == '\r';
    if (crlf) line.remove_suffix(1);
    // position_ has not moved yet, so a refused line is still there for NextHead.
    if (!copies(line)) break;
    position_ += static_cast<std::size_t>(newline - start) + 1;
    ended_ = true;
    Ended(crlf);
    runLength += static_cast<std::size_t>(newline - start) + 1;
  }
  return out.Write(std::string_view(run, runLength));
}

// Closes without writing out the buffer: what was not flushed before is dropped.
OutputFile::~OutputFile() {
  if (fd_ >= 0) Files().Close(fd_);
}

int OutputFile::Release() {
  if (!Finish()) {
    Close();
    return -1;
  }
  int fd = fd_;
  // Given up before it is handed over, so that the destructor does not close the caller's
  // descriptor.
  fd_ = -1;
  return fd;
}

int OutputFile::CreateNew(int folder, const std::string& name) {
  error_ = Files().CreateNew(folder, name, &fd_);
  return error_;
}

int OutputFile::Duplicate() const {
  // The buffer is not written out first, so bytes still held in it cannot be read through the
  // duplicate yet.
  return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
}

int OutputFile::Renew(int fd) {
  error_ = Files().Renew(fd, &fd_, &oldLength_);
  return error_;
}

bool OutputFile::Finish() {
  // The flush comes first, as it makes written_ final. With 100 old bytes, 40 new ones lead to a
  // cut at 40, while 120 have covered the old content and need none. A new file has an oldLength_
  // of 0 and is never cut.
  return Flush() && (written_ >= oldLength_ || Check(Files().Truncate(fd_, written_)));
}

bool OutputFile::Check(int error) {
  // A later error does not replace the first, and a success after a failure still returns false.
  if (error_ == 0) error_ = error;
  return error_ == 0;
}

bool OutputFile::SetMode(unsigned mode) {
  return error_ == 0 && Check(Files().SetMode(fd_, mode));
}

bool OutputFile::SetOwner(unsigned owner, unsigned group) {
  return error_ == 0 && Check(Files().SetOwner(fd_, owner, group));
}

bool OutputFile::Write(std::string_view data) {
  if (error_ != 0) return false;
  if (inMemory_) {
    buffer_.append(data);
    return true;
  }
  // A whole block goes out as it is, without a copy through the buffer.
  if (buffer_.empty() && data.size() >= kFileBlockSize) {
    written_ += data.size();
    return Check(Files().Write(fd_, data.data(), data.size()));
  }
  // Data joins a buffer that is not empty, whatever its size, to keep the bytes in order: 10 bytes
  // held and 65536 added go out as one write of 65546.
  buffer_.append(data);
  return buffer_.size() < kFileBlockSize || Flush();
}

bool OutputFile::Flush() {
  if (error_ != 0) return false;
  // In memory mode the buffer is the result itself and has to stay for TakeMemory.
  if (inMemory_ || buffer_.empty()) return true;
  int error = Files().Write(fd_, buffer_.data(), buffer_.size());
  written_ += buffer_.size();
  buffer_.clear();
  return Check(error);
}

bool OutputFile::Sync() {
  return Finish() && Check(Files().Sync(fd_));
}

bool OutputFile::Close() {
  if (fd_ < 0) return error_ == 0;
  // The result is not needed here: an error is kept in error_, and the descriptor has to be closed
  // either way.
  Finish();
  int error = Files().Close(fd_);
  fd_ = -1;
  return Check(error);
}

}  // namespace mw
