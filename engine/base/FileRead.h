// Reading a whole file that came from outside: an asset, a settings file, a script. Whatever
// stands at the path, the read never hangs and never takes more memory than asked for: the path
// is opened without blocking (a FIFO or a device cannot stall the game), only a regular file is
// read, and a file longer than the cap is refused before it is read whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class FileReadStatus {
  Ok,
  Missing,     // nothing at the path (or a folder on the way is missing)
  NotRegular,  // a directory, FIFO, socket or device stands there
  TooLarge,    // a regular file longer than the cap
  Failed,      // the open or a read failed (out of descriptors, an I/O error, ...)
};

struct FileRead {
  FileReadStatus status = FileReadStatus::Failed;
  std::string text;   // the whole file, when status is Ok
  std::string error;  // when it is not: a phrase to follow the file's name in a log line,
                      // such as "is a FIFO, not a regular file" or "cannot be read (I/O error)"
  int err = 0;        // errno of a failed open or read, 0 otherwise

  bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads the regular file at `path` whole if it holds at most `maxBytes`. A read interrupted by a
// signal is retried; a symbolic link is followed to what it names.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

// What kind of thing a stat mode describes, for messages: "a directory", "a FIFO", ...
const char* fileKindName(unsigned mode);

}  // namespace engine

namespace engine {

// Writes `bytes` to the file at `path` (created, or emptied first), checking every write and the
// close, so that a full disk or an I/O error is an error here and not a short file later. On
// failure `error` says why ("No space left on device") and a regular file begun here is removed
// rather than left cut short; something that is not a regular file (a device) is never removed.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace engine
