// The least a program must write to the disk for a Save, as a process of its own; scripts/bench
// times whole Saves against it. With two files or more, which change together: a record written
// beside the first file and flushed, the folder flushed, then each file's new version written to
// a new file and flushed, the new versions renamed over the files, the folder flushed and the
// record removed. With one file there is no record: its new version is written to a new file,
// flushed and renamed over it, and the folder flushed.
//
// usage: save_floor FILE NEW_CONTENT [FILE NEW_CONTENT]...
// Each NEW_CONTENT is read once, block by block as it is written; the FILEs lie in one folder.
#include <fcntl.h>
#include <limits.h>
#include <stdbool.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static bool Fail(const char* what) {
  perror(what);
  return false;
}

/// `file` with `suffix` appended, into `path` of PATH_MAX bytes.
static bool NameBeside(const char* file, const char* suffix, char* path) {
  int length = snprintf(path, PATH_MAX, "%s%s", file, suffix);
  if (length < 0 || length >= PATH_MAX) {
    fprintf(stderr, "save_floor: %s: name too long\n", file);
    return false;
  }
  return true;
}

/// Writes all of `size` bytes at `data` to `fd`.
static bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, data, size);
    if (put <= 0) return false;
    data += put;
    size -= (size_t)put;
  }
  return true;
}

/// Creates `path`, which must not exist, for writing; -1 on failure.
static int CreateNew(const char* path) {
  return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

/// Flushes `fd`, created as `path`, to the disk and closes it; `written` tells whether writing
/// it succeeded.
static bool Finish(int fd, const char* path, bool written) {
  if (fd < 0) return Fail(path);
  written = fsync(fd) == 0 && written;
  return close(fd) == 0 && written ? true : Fail(path);
}

/// Creates `path` with the bytes of the file `source`, read block by block as they are written,
/// and flushes it to the disk.
static bool CopyDurably(const char* source, const char* path) {
  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return Fail(source);
  int out = CreateNew(path);
  bool written = out >= 0;
  char block[65536];
  ssize_t got = 0;
  while (written && (got = read(in, block, sizeof block)) > 0)
    written = WriteAll(out, block, (size_t)got);
  close(in);
  return Finish(out, path, written && got == 0);
}

/// Flushes the folder that holds `file`.
static bool SyncFolder(const char* file) {
  char folder[PATH_MAX];
  if (!NameBeside(file, "", folder)) return false;
  char* slash = strrchr(folder, '/');
  if (slash == NULL)
    strcpy(folder, ".");
  else
    slash[slash == folder ? 1 : 0] = '\0';
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(folder);
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced ? true : Fail(folder);
}

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    fprintf(stderr, "usage: save_floor FILE NEW_CONTENT [FILE NEW_CONTENT]...\n");
    return 2;
  }
  int files = (argc - 1) / 2;
  char** file = argv + 1;  // file[2 * i] is a file, file[2 * i + 1] its new content
  const char* first = file[0];
  char record[PATH_MAX], fresh[PATH_MAX];
  if (files > 1) {
    char names[4096] = "";
    for (int i = 0; i < files; ++i) {
      size_t used = strlen(names);
      int length = snprintf(names + used, sizeof names - used, "%s.new\n", file[2 * i]);
      if (length < 0 || (size_t)length >= sizeof names - used) {
        fprintf(stderr, "save_floor: too many files\n");
        return 2;
      }
    }
    if (!NameBeside(first, ".record", record)) return 1;
    int fd = CreateNew(record);
    if (!Finish(fd, record, fd >= 0 && WriteAll(fd, names, strlen(names))) || !SyncFolder(first))
      return 1;
  }
  for (int i = 0; i < files; ++i)
    if (!NameBeside(file[2 * i], ".new", fresh) || !CopyDurably(file[2 * i + 1], fresh)) return 1;
  for (int i = 0; i < files; ++i) {
    if (!NameBeside(file[2 * i], ".new", fresh)) return 1;
    if (rename(fresh, file[2 * i]) != 0) {
      Fail(file[2 * i]);
      return 1;
    }
  }
  if (!SyncFolder(first)) return 1;
  if (files > 1 && unlink(record) != 0) {
    Fail(record);
    return 1;
  }
  return 0;
}
