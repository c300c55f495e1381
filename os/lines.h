// Files read line by line and written through a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mw {

/// How much a LineReader reads and an OutputFile writes at a time: enough that a big file costs
/// few system calls. A reader's block is not zeroed, so that a small file pays nothing for it.
inline constexpr std::size_t kFileBlockSize = std::size_t{64} * 1024;

class OutputFile;
struct FileStatus;

/// Whether two texts of `size` bytes are equal, compared a word at a time: lines are short, and
/// comparing them costs less than a call to compare them.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  if (size < 8) {
    for (std::size_t at = 0; at < size; ++at)
      if (a[at] != b[at]) return false;
    return true;
  }
  std::uint64_t wordA, wordB;
  for (std::size_t at = 0; at + 8 < size; at += 8) {
    std::memcpy(&wordA, a + at, 8);
    std::memcpy(&wordB, b + at, 8);
    if (wordA != wordB) return false;
  }
  std::memcpy(&wordA, a + size - 8, 8);
  std::memcpy(&wordB, b + size - 8, 8);
  return wordA == wordB;
}

/// How much of a line LineReader::NextHead holds: the first characters, by which a line is
/// matched. Every key the program looks for is shorter.
inline constexpr std::size_t kLineHeadSize = kFileBlockSize;

/// A file read line by line. A line ends at LF; a CR right before the LF belongs to the line end,
/// and a Ctrl-Z ends the lines: from it to the end of the file is the file's tail, which no line
/// holds and CopyRest copies as it stands. Every other byte (a lone CR, NUL, bytes above 127) is
/// part of the line, and a line may be of any length: it is held whole only when asked for, so
/// that a file's longest line costs no memory unless it is read.
class LineReader {
 public:
  LineReader();
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  /// Opens the file, or the staged version of it that the step in progress wrote; 0 or an errno
  /// value.
  int Open(const std::filesystem::path& path);
  /// Reads an open file from its start without moving its position; the descriptor stays the
  /// caller's.
  void Attach(int fd);
  /// Reads bytes in memory, a block at a time as it reads a file, with no system call.
  void Attach(std::shared_ptr<const std::string> bytes);
  /// Reads the start of the next line, up to kLineHeadSize bytes of it, without its line end:
  /// the whole line unless whole() says otherwise, when the rest is left for ReadRestOfLine or
  /// CopyRestOfLine, or else skipped by the next call. `head` is valid until the next call;
  /// false at the end of the lines or on a read error.
  bool NextHead(std::string_view& head);
  /// Takes the next line as NextHead would when it is `text`, which holds no LF, with a CR LF
  /// line end, and lies whole in what the reader holds; else takes nothing and returns false.
  /// Cheaper than NextHead for a line that is expected.
  bool TakeLineIf(std::string_view text) {
    const std::size_t end = position_ + text.size() + 2;
    if (inLine_ || end > linesEnd_) return false;
    const char* at = block_ + position_;
    if (at[text.size()] != '\r' || at[text.size() + 1] != '\n' ||
        !SameBytes(at, text.data(), text.size()))
      return false;
    position_ = end;
    ended_ = true;
    pendingCR_ = false;
    Ended(true);
    return true;
  }
  /// Whether the line last begun was all in its head, or its rest has been read.
  bool whole() const { return !inLine_; }
  /// Appends the rest of the line last begun, without its line end, to `line`; false on a read
  /// error.
  bool ReadRestOfLine(std::string& line);
  /// Writes the rest of the line last begun, without its line end, to `out`, a block at a time;
  /// false when reading or writing failed.
  bool CopyRestOfLine(OutputFile& out);
  /// Skips the rest of the line last begun, so that ended() and lineEnd() tell its line end; false
  /// on a read error.
  bool SkipRestOfLine() { return !inLine_ || TakeRestOfLine(nullptr); }
  /// Reads the next whole line without its line end; false at the end of the lines or on a read
  /// error.
  bool Next(std::string& line);
  /// As Next(std::string&), without a copy: `line` is valid until the next call.
  bool Next(std::string_view& line);
  /// Appends the bytes of the lines not read yet, line ends and all, up to the Ctrl-Z that ends
  /// them, to `text` a block at a time; false on a read error. Cheaper than Next for a caller that
  /// keeps every line. Not within a line that NextHead began and left unfinished.
  bool ReadLines(std::string& text);
  /// Writes the bytes not read yet to `out` as they stand (after the last line: the tail, Ctrl-Z
  /// and all); false when reading or writing failed.
  bool CopyRest(OutputFile& out);
  /// Copies the next lines to `out` while `copies` takes them, each with its own line end, as
  /// CopyRestOfLine would after NextHead: those that lie whole, with their line end, in what the
  /// reader holds, a run of them going out as it stands. It stops at the first line that `copies`
  /// does not take, or that goes on beyond what the reader holds, which the next NextHead reads.
  /// `copies` sees a line without its line end. False when writing failed.
  bool CopyLinesWhile(const std::function<bool(std::string_view)>& copies, OutputFile& out);
  /// The offset in the file of the next byte that the reader takes: after a line, where the next
  /// one begins.
  std::uint64_t Position() const { return offset_ - size_ + position_; }
  /// Copies the bytes from Position() up to the offset `end` to `out` as they stand, or skips
  /// them when `out` is null; false when reading or writing failed, or the file ended before.
  /// Not within a line that NextHead began and left unfinished.
  bool CopyBytesTo(std::uint64_t end, OutputFile* out);
  /// Whether the file holds `bytes` at offset `at`, read without moving the reader; false also
  /// when it cannot be read.
  bool Holds(std::uint64_t at, std::string_view bytes) const;
  /// Whether the line last read had a line end (the last line of a file may have none); for a
  /// line that was not whole, known once its rest was read, copied or skipped.
  bool ended() const { return ended_; }
  /// The line end of the line last read, when ended(): CR LF or LF.
  std::string_view lineEnd() const { return crlf_ ? "\r\n" : "\n"; }
  /// The line end that most of the lines read so far end with; `none` when none had one, CR LF
  /// when as many end in LF as in CR LF.
  std::string_view MostUsedLineEnd(std::string_view none) const {
    if (crlfEnds_ == 0 && lfEnds_ == 0) return none;
    return lfEnds_ > crlfEnds_ ? "\n" : "\r\n";
  }
  /// The read error that ended the file early, or 0.
  int error() const { return error_; }
  /// The generation of the inode of the file on the disk that Open opened (FileSystem::
  /// Generation); nothing for a staged version or where the file system keeps none.
  std::optional<std::uint64_t> Generation() const;
  /// Whether it reads the file on the disk that Open opened, rather than a staged version.
  bool onDisk() const { return fd_ >= 0 && !attached_; }
  /// The bytes in memory that it reads, or null when it reads a file.
  const std::string* memory() const { return memory_.get(); }
  /// The status of what it reads (FileSystem::StatOpen); 0 or an errno value. Of bytes in memory:
  /// a regular file of their size.
  int Status(FileStatus* status) const;

 private:
  bool Fill();
  /// Counts the line end of the line just read.
  void Ended(bool crlf) {
    crlf_ = crlf;
    ++(crlf ? crlfEnds_ : lfEnds_);
  }
  /// Passes the rest of the line begun, which is not whole, to `sink` piece by piece (nothing
  /// when there is no sink), up to its line end; false when reading failed or `sink` returned
  /// false.
  bool TakeRestOfLine(const std::function<bool(std::string_view)>& sink);

  int fd_ = -1;
  bool attached_ = false;  ///< reading a descriptor that is not ours, at offset_
  std::shared_ptr<const std::string> memory_;  ///< the bytes it reads, when not a file
  std::uint64_t offset_ = 0;
  std::unique_ptr<char[]> buffer_;  ///< the block read of a file, made by the first read
  const char* block_ = "";          ///< the block it reads: buffer_, or a block of memory_
  std::string spill_;               ///< the head of a line that runs past the end of the buffer
  std::size_t position_ = 0;
  std::size_t size_ = 0;
  std::size_t linesEnd_ = 0;  ///< where the lines of the buffer end: its size or its Ctrl-Z
  bool finished_ = false;
  bool tail_ = false;       ///< whether the lines ended at a Ctrl-Z
  bool inLine_ = false;     ///< whether the rest of the line begun is still to be read
  bool pendingCR_ = false;  ///< whether a CR that ended the head waits to see if a LF follows
  bool ended_ = false;
  bool crlf_ = false;  ///< whether the line end of the line last read is CR LF
  std::uint64_t crlfEnds_ = 0, lfEnds_ = 0;
  int error_ = 0;
};

/// A file written through a buffer. The first error is kept; writes after it do nothing.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Creates the file `name` in the open `folder`, which must not exist yet, never through a
  /// symbolic link; 0 or an errno value.
  int CreateNew(int folder, const std::string& name);
  /// Writes into memory rather than a file, with no system call: TakeMemory hands what it wrote
  /// over.
  void WriteToMemory() { inMemory_ = true; }
  /// Whether it writes into memory.
  bool inMemory() const { return inMemory_; }
  /// What it wrote into memory, taken from it.
  std::string TakeMemory() { return std::exchange(buffer_, {}); }
  /// Writes the open file `fd`, which stays the caller's, anew from its start, through a
  /// descriptor of this object's own; what is left of the old content is cut off once the new is
  /// written out (Release, Sync, Close). 0 or an errno value.
  int Renew(int fd);
  /// A second descriptor of the open file, the caller's to close; -1 when there is none.
  int Duplicate() const;
  /// Writes out the buffer and hands the open descriptor over to the caller; -1 once anything
  /// failed, the file then closed.
  int Release();
  /// Sets the permission bits of the open file; false on failure.
  bool SetMode(unsigned mode);
  /// Sets the owner and the group of the open file; false on failure.
  bool SetOwner(unsigned owner, unsigned group);
  /// Adds `data` to the file; false once anything failed.
  bool Write(std::string_view data);
  /// Writes out what the buffer holds; false once anything failed.
  bool Flush();
  /// Writes out the buffer and flushes the file to the disk; false once anything failed.
  bool Sync();
  /// Writes out the buffer and closes the file; false once anything failed.
  bool Close();
  /// The first errno value of a failure, or 0.
  int error() const { return error_; }
  /// The bytes written to the file, and to the buffer for it.
  std::uint64_t size() const { return written_ + buffer_.size(); }

 private:
  bool Check(int error);

  /// Writes out the buffer and, for a renewed file, cuts off what is left of its old content.
  bool Finish();

  int fd_ = -1;
  bool inMemory_ = false;
  std::string buffer_;  ///< what is not written out yet; in memory, everything written
  int error_ = 0;
  std::uint64_t written_ = 0;    ///< the bytes written to the file
  std::uint64_t oldLength_ = 0;  ///< a renewed file's old content, to be cut where it is left
};

}  // namespace mw
