/*
 * Reads and writes whole files through POSIX descriptors, turning each failure into a phrase or
 * system message for the caller instead of logging it. Reading opens first, then asks the open
 * descriptor what it is, and only then reads in pieces under the cap. Writing goes on until every
 * byte is taken and counts the close as part of the result.
 */
#include "engine/base/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

std::string cannot(const char* what, int err) {
  return std::string("cannot be ") + what + " (" + std::strerror(err) + ")";
}

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

const char* fileKindName(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  // Comes up only for modes from lstat; stat and fstat, as used here, report what a link points
  // to.
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISREG(mode)) return "a regular file";
  return "something unknown";
}

FileRead readRegularFile(const std::string& path, std::size_t maxBytes) {
  FileRead r;
  if (path.empty()) {
    r.status = FileReadStatus::Missing;
    r.error = "is an empty name";
    return r;
  }
  int fd = -1;
  for (;;) {
    // O_NOCTTY keeps a terminal at the path from becoming the controlling one, and O_CLOEXEC keeps
    // the descriptor out of programs started later.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0) {
    // Saved at once, because the stat call below may overwrite errno.
    r.err = errno;
    if (r.err == ENOENT || r.err == ENOTDIR) {
      r.status = FileReadStatus::Missing;
      r.error = "does not exist";
    } else if (struct stat st; ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      // A socket cannot be opened at all (ENXIO): say what it is rather than why the open failed.
      r.status = FileReadStatus::NotRegular;
      r.error = std::string("is ") + fileKindName(st.st_mode) + ", not a regular file";
    } else {
      r.status = FileReadStatus::Failed;
      r.error = cannot("opened", r.err);
    }
    return r;
  }
  Fd guard{fd};
  struct stat st;
  // Asks the descriptor, not the path, so the file checked is the one read even if the path is
  // replaced meanwhile. On failure the status keeps its default, Failed.
  if (::fstat(fd, &st) != 0) {
    r.err = errno;
    r.error = cannot("read", r.err);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    r.status = FileReadStatus::NotRegular;
    r.error = std::string("is ") + fileKindName(st.st_mode) + ", not a regular file";
    return r;
  }
  const auto tooLarge = [&] {
    r.status = FileReadStatus::TooLarge;
    r.error = "is larger than " + std::to_string(maxBytes) + " bytes";
    r.text.clear();
    // clear() alone would keep the buffer, which may be close to the cap in size.
    r.text.shrink_to_fit();
    return r;
  };
  // A file of exactly maxBytes is accepted.
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return tooLarge();
  // The size is a hint (the file may grow while it is read): the cap is checked as it is read.
  r.text.reserve(static_cast<std::size_t>(st.st_size));
  char piece[1 << 14];
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      r.err = errno;
      r.status = FileReadStatus::Failed;
      r.error = cannot("read", r.err);
      r.text.clear();
      return r;
    }
    // Checked before the append, so the text never grows past the cap even when the file does.
    if (r.text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
    r.text.append(piece, static_cast<std::size_t>(n));
  }
  r.status = FileReadStatus::Ok;
  return r;
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  int fd = -1;
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd >= 0 || errno != EINTR) break;
  }
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  // If fstat fails this is false, and a failed write then leaves the path alone.
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int err = 0;
  // A write may take fewer bytes than offered: if 6 of 10 are taken, the next starts at byte 6
  // with 4 left. After EINTR the same bytes are offered again. With no bytes the loop is skipped
  // and an empty file counts as success.
  for (std::size_t done = 0; done < bytes.size() && err == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno != EINTR) err = errno;
    } else {
      done += static_cast<std::size_t>(n);
    }
  }
  // Closes after a failed write too, but the earlier error is the one reported.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return true;
  error = std::strerror(err);
  if (regular) ::unlink(path.c_str());
  return false;
}

}  // namespace engine
