#include "engine/storage/SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>

#include "engine/base/FileRead.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A settings file is a handful of keys; anything much larger is not one of ours, and refusing it
// keeps a stray huge file from being read into memory.
constexpr off_t kMaxFileSize = off_t{4} * 1024 * 1024;
// Our own files nest one level deep. Values kept for other writers may nest a little, but a file
// nested deeper than this is treated as damaged (saving it again would recurse that deep).
constexpr int kMaxDepth = 64;
// How many PATH.corrupt.N names to try before giving up on keeping a bad file aside.
constexpr int kMaxCorruptCopies = 1000;
// How many symbolic links are followed from the path before it is taken for a loop.
constexpr int kMaxLinks = 40;

std::string errnoText(int err) { return std::strerror(err); }

// The shortest decimal that reads back as this float, as a double: saving 0.05f then shows 0.05
// in the file instead of the float's exact binary value 0.0500000007450580596923828125.
double widenShortest(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, f);
  double d = 0;
  const auto read = std::from_chars(buf, written.ptr, d);
  if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(d) != f) {
    return static_cast<double>(f);
  }
  return d;
}

// A number in the store is usable as a float when it is finite and within a float's range, or
// when it is a non-finite value the game itself stored during this run.
bool fitsFloat(double d) {
  return !std::isfinite(d) ||
         std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Moves the file at `from` to the first free name among FROM.corrupt, FROM.corrupt.1, ... and
// returns that name, or an empty string (with `error` set) when it could not be moved.
std::string moveAside(const std::string& from, std::string& error) {
  for (int i = 0; i < kMaxCorruptCopies; ++i) {
    std::string to = from + ".corrupt";
    if (i > 0) to += "." + std::to_string(i);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return to;
    int err = errno;
    if (err == EEXIST) continue;
    if (err == EINVAL || err == ENOSYS) {
      // The file system cannot rename without replacing: check for a free name first.
      struct stat st;
      if (::lstat(to.c_str(), &st) == 0) continue;
      if (std::rename(from.c_str(), to.c_str()) == 0) return to;
      err = errno;
    }
    error = errnoText(err);
    return {};
  }
  error = "every name up to \"" + from + ".corrupt." + std::to_string(kMaxCorruptCopies - 1) +
          "\" is taken";
  return {};
}

// Follows the symbolic links at the end of `path` to the name that is really read and written,
// so that a save renames its new file into the target's own folder and the link stays a link.
// Returns an empty string (with `error` set) for a chain too long to be anything but a loop.
std::string followLinks(const std::string& path, std::string& error) {
  fs::path p(path);
  for (int i = 0; i < kMaxLinks; ++i) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p.string();
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(p.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<size_t>(n) >= target.size()) {
      error = "is a symbolic link that cannot be read (" + errnoText(n < 0 ? errno : ENAMETOOLONG) +
              ")";
      return {};
    }
    target.resize(static_cast<size_t>(n));
    const fs::path t(target);
    p = t.is_absolute() ? t : p.parent_path() / t;
  }
  error = "is a chain of more than " + std::to_string(kMaxLinks) + " symbolic links";
  return {};
}

// Each store saves through a temporary of its own, PATH.tmp.PID.N, so that two games on one
// store never write into, unlink or rename each other's half-written file.
std::string temporaryName(const std::string& target) {
  static std::atomic<unsigned> stores{0};
  return target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(stores++);
}

// Removes the temporaries that writers killed in the middle of a save left beside `target`: those
// whose process is gone. Another live writer's temporary is left alone.
void removeStaleTemporaries(const std::string& target) {
  const fs::path t(target);
  const fs::path dir = t.has_parent_path() ? t.parent_path() : fs::path(".");
  const std::string prefix = t.filename().string() + ".tmp.";
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0) continue;
    long pid = 0;
    const auto [end1, bad] = std::from_chars(rest.data(), rest.data() + dot, pid);
    if (bad != std::errc() || end1 != rest.data() + dot || pid <= 0) continue;
    if (rest.find_first_not_of("0123456789", dot + 1) != std::string::npos) continue;
    if (static_cast<pid_t>(pid) == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      struct stat st;
      if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(it->path().c_str());
    }
  }
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// nlohmann-json's messages start with an internal tag such as "[json.exception.parse_error.101] ".
std::string plainMessage(const json::exception& e) {
  std::string m = e.what();
  if (!m.empty() && m[0] == '[') {
    const size_t close = m.find("] ");
    if (close != std::string::npos) m.erase(0, close + 2);
  }
  return m;
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath, Log* log)
    : path_(std::move(filePath)), log_(log) {
  load();
}

SettingsStore::~SettingsStore() {
  if (!dirty_ || inMemory_) return;
  try {
    std::string error;
    if (!writeFile(error) && log_) {
      log_->writef("settings: could not save \"%s\": %s", path_.c_str(), error.c_str());
    }
  } catch (...) {
    // Out of memory while shutting down: nothing sensible is left to do.
  }
}

std::string SettingsStore::defaultPath(const std::string& appName) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory convention says a relative XDG_DATA_HOME is invalid and is to be ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / appName / "settings.json").string();
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') {
    return (fs::path(home) / ".local" / "share" / appName / "settings.json").string();
  }
  return (fs::path(appName) / "settings.json").string();
}

void SettingsStore::load() {
  if (path_.empty()) return;  // kept in memory only, as asked: no file, no line
  std::string error;
  target_ = followLinks(path_, error);
  if (target_.empty()) {
    keepInMemory(error);
    return;
  }
  tmp_ = temporaryName(target_);
  const FileRead file = readRegularFile(target_, kMaxFileSize);
  switch (file.status) {
    case FileReadStatus::Ok:
      break;
    case FileReadStatus::Missing:
      removeStaleTemporaries(target_);
      return;  // a first launch
    default:
      // Something else stands at the path (a device, a FIFO, a directory), or the file could not
      // be read this time (out of descriptors, an I/O error): none of it is ours to replace.
      keepInMemory(file.error);
      return;
  }
  removeStaleTemporaries(target_);
  const std::string& text = file.text;
  bool tooDeep = false;
  json parsed;
  try {
    parsed = json::parse(text, [&tooDeep](int depth, json::parse_event_t, json&) {
      if (depth > kMaxDepth) tooDeep = true;
      return true;
    });
  } catch (const json::exception& e) {
    warn("is not valid JSON (" + plainMessage(e) + ")");
    return;
  }
  if (tooDeep) {
    warn("nests deeper than " + std::to_string(kMaxDepth) + " levels");
    return;
  }
  if (!parsed.is_object()) {
    warn(std::string("holds a JSON ") + parsed.type_name() + ", not an object");
    return;
  }
  values_ = std::move(parsed);
}

void SettingsStore::keepInMemory(const std::string& problem) {
  inMemory_ = true;
  if (log_) {
    log_->writef(
        "settings: \"%s\" %s; it is left as it is, and this run's settings are kept in memory "
        "only",
        path_.c_str(), problem.c_str());
  }
}

void SettingsStore::warn(const std::string& problem) {
  std::string error;
  const std::string aside = moveAside(target_, error);
  if (!log_) return;
  if (!aside.empty()) {
    log_->writef("settings: \"%s\" %s; starting from the defaults, the old file is kept as \"%s\"",
                 path_.c_str(), problem.c_str(), aside.c_str());
  } else {
    log_->writef(
        "settings: \"%s\" %s; starting from the defaults, the old file could not be moved "
        "aside (%s)",
        path_.c_str(), problem.c_str(), error.c_str());
  }
}

const json* SettingsStore::find(const std::string& key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

bool SettingsStore::getBool(const std::string& key) const {
  const json* v = find(key);
  return v && v->is_boolean() && v->get<bool>();
}

float SettingsStore::getFloat(const std::string& key) const {
  const json* v = find(key);
  if (!v || !v->is_number()) return 0.0f;
  const double d = v->get<double>();
  return fitsFloat(d) ? static_cast<float>(d) : 0.0f;
}

bool SettingsStore::hasKey(const std::string& key) const {
  const json* v = find(key);
  return v && (v->is_boolean() || (v->is_number() && fitsFloat(v->get<double>())));
}

void SettingsStore::setBool(const std::string& key, bool v) {
  assign(key, v);
  if (observer_) observer_->onSetBool(key, v);
}

void SettingsStore::setFloat(const std::string& key, float v) {
  assign(key, widenShortest(v));
  if (observer_) observer_->onSetFloat(key, v);
}

void SettingsStore::assign(const std::string& key, nlohmann::json value) {
  // Writing the value a key already holds changes nothing on disk. NaN never equals itself, so
  // it always counts as a change (it is saved as null).
  json& slot = values_[key];
  if (slot == value) return;
  slot = std::move(value);
  dirty_ = true;
}

bool SettingsStore::flush() {
  if (observer_) observer_->onFlush();
  // Nothing written since the last successful save: the file already holds all of it.
  if (!dirty_) return true;
  // What stands at the path is not ours to replace (the one line saying so was written when
  // the store was made).
  if (inMemory_) return false;
  std::string error;
  if (!writeFile(error)) {
    if (log_) log_->writef("settings: could not save \"%s\": %s", path_.c_str(), error.c_str());
    return false;
  }
  dirty_ = false;
  return true;
}

bool SettingsStore::writeFile(std::string& error) const {
  if (path_.empty()) return true;  // kept in memory only
  const fs::path target(target_);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (target.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
      error = "cannot create the directory \"" + dir.string() + "\" (" + ec.message() + ")";
      return false;
    }
  }

  // Keys come out sorted (the object is an ordered map). A key that is not valid UTF-8 cannot be
  // written as JSON as it is: its bad bytes are replaced rather than failing the whole save.
  const std::string text = values_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  // The temporary is this store's own; one left by an earlier save of this process that was cut
  // short is stale. Never write through whatever might be there.
  const std::string& tmp = tmp_;
  const int unlinkErr = ::unlink(tmp.c_str()) == 0 ? 0 : errno;
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    // Something that is not a file (a directory, say) sits where the temporary goes: say what,
    // rather than the bare "File exists" of the exclusive create.
    if (err == EEXIST && unlinkErr != 0 && unlinkErr != ENOENT) {
      error = "cannot create \"" + tmp + "\": something that cannot be removed is in the way (" +
              errnoText(unlinkErr) + ")";
    } else {
      error = "cannot create \"" + tmp + "\" (" + errnoText(err) + ")";
    }
    return false;
  }
  const auto fail = [&](const char* what, int err) {
    error = std::string(what) + " \"" + tmp + "\" (" + errnoText(err) + ")";
    ::unlink(tmp.c_str());
    return false;
  };
  if (!writeAll(fd, text)) {
    const int err = errno;
    ::close(fd);
    return fail("cannot write", err);
  }
  if (::fsync(fd) != 0) {
    const int err = errno;
    ::close(fd);
    return fail("cannot sync", err);
  }
  if (::close(fd) != 0) return fail("cannot close", errno);
  if (std::rename(tmp.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    ::unlink(tmp.c_str());
    error = "cannot rename \"" + tmp + "\" to it (" + errnoText(err) + ")";
    return false;
  }

  // Make the rename itself durable. The new file is already in place, so a directory that cannot
  // be synced (some file systems refuse) does not make the save a failure.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace engine
