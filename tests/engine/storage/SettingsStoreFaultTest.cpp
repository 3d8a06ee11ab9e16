// The settings store under faults: a writer killed at random moments during its saves, a disk
// that is full or read-only, and things in the way of the file's temporary. Whatever happens, the
// file must read back as one complete set of values (the old one or the new one), and a save
// that cannot be made must say so clearly and leave the old file as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "fk-store-faults-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The values the writer saves in generation `g`: every key follows from `g`, so a file holding
// keys from two different saves shows at once.
void writeGeneration(SettingsStore& store, int g) {
  store.setFloat("gen", static_cast<float>(g));
  store.setFloat("scaleRate", 0.25f * static_cast<float>(g % 8));
  store.setBool("banner_pos_top", g % 2 == 1);
  store.setBool("isFirstTime", true);
  store.setFloat("half", static_cast<float>(g / 2));
}

// Reads the file as a fresh launch would; returns the generation it holds, -1 for no file yet,
// and sets `problem` when the file is not one complete set of values.
int readGeneration(const fs::path& file, std::string& problem) {
  if (!fs::exists(file)) return -1;
  Log log;
  SettingsStore store(file.string(), &log);
  if (!log.lines().empty()) {
    problem = "the store rejected the file: " + log.lines().front();
    return -2;
  }
  const int g = static_cast<int>(store.getFloat("gen"));
  const bool complete =
      store.hasKey("gen") && store.getFloat("scaleRate") == 0.25f * static_cast<float>(g % 8) &&
      store.getBool("banner_pos_top") == (g % 2 == 1) && store.getBool("isFirstTime") &&
      store.getFloat("half") == static_cast<float>(g / 2);
  // A value another writer put in the file rides along with every save.
  const auto raw = nlohmann::json::parse(readText(file), nullptr, false);
  if (!complete || raw.is_discarded() || raw.value("note", "") != "kept by every save") {
    problem = "the file mixes saves or lost a key:\n" + readText(file);
    return -2;
  }
  return g;
}

// Whether a save's temporary (settings.json.tmp.*) is in the folder.
bool hasTemporary(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("settings.json.tmp", 0) == 0) return true;
  }
  return false;
}

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A writer process is killed at a random moment, again and again: during its first save, between
// saves, in the middle of writing or renaming. It reports each finished save with one byte on a
// pipe, so after the kill the file must hold exactly the generation of the last finished save
// or of the one after it (finished but not yet reported), never anything else. FK_STORE_KILL_CYCLES
// sets the number of cycles (the long form runs a thousand and more), FK_STORE_KILL_SEED the seed.
TEST(SettingsStoreFaultTest, AWriterKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
  const int cycles = envInt("FK_STORE_KILL_CYCLES", 80);
  const auto seed = static_cast<std::uint32_t>(envInt("FK_STORE_KILL_SEED", 19));
  std::mt19937 random(seed);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = dir.path() / "settings.json";
  // Generation 0, with a value of another writer's that every save must carry along.
  writeText(file,
            "{\"banner_pos_top\": false, \"gen\": 0, \"half\": 0, \"isFirstTime\": true, "
            "\"note\": \"kept by every save\", \"scaleRate\": 0}\n");

  int generation = 0;  // what the file holds
  int killedBeforeFirstSave = 0, killedMidSave = 0;
  for (int cycle = 0; cycle < cycles; ++cycle) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      SettingsStore store(file.string());
      int g = static_cast<int>(store.getFloat("gen"));
      for (;;) {
        writeGeneration(store, ++g);
        if (!store.flush()) ::_exit(3);
        const char done = 1;
        if (::write(pipeFds[1], &done, 1) != 1) ::_exit(4);
      }
    }
    ::close(pipeFds[1]);

    // Let a few saves finish (or none), then kill at a random point in the next one.
    const int savesFirst = std::uniform_int_distribution<int>(0, 3)(random);
    int reported = 0;
    char buf[4096];
    while (reported < savesFirst) {
      pollfd p{pipeFds[0], POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the writer stopped saving";
      const ssize_t n = ::read(pipeFds[0], buf, 1);
      ASSERT_EQ(n, 1) << "the writer stopped saving";
      ++reported;
    }
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status))
        << "the writer exited by itself with status " << WEXITSTATUS(status) << " (a save failed)";
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) reported += static_cast<int>(n);
    ::close(pipeFds[0]);

    // Looked at before reading: the reading store clears what a killed writer left.
    const bool temporaryLeft = hasTemporary(dir.path());
    std::string problem;
    const int found = readGeneration(file, problem);
    ASSERT_TRUE(problem.empty()) << "cycle " << cycle << " (seed " << seed << "): " << problem;
    ASSERT_TRUE(found == generation + reported || found == generation + reported + 1)
        << "cycle " << cycle << " (seed " << seed << "): the file holds generation " << found
        << " but " << reported << " saves after generation " << generation << " had finished";
    if (reported == 0 && found == generation) ++killedBeforeFirstSave;
    // A temporary left behind after a save of this cycle finished: the kill landed inside the
    // next save (the store clears a stale one when it starts saving).
    if ((reported > 0 || found > generation) && temporaryLeft) ++killedMidSave;
    generation = found;
  }
  // No damaged file was ever moved aside.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
  }
  std::printf(
      "[ store kill cycles ] %d cycles, %d inside a save, %d before the first save, %d saves "
      "finished, seed %u\n",
      cycles, killedMidSave, killedBeforeFirstSave, generation, seed);
  EXPECT_GT(generation, cycles / 2);  // the kills did not all land before the first save
}

// Runs `body` in a child process with its own mount namespace, where it may mount a small file
// system over `dir`; returns what went wrong (empty: nothing), or "skip: why" when this machine
// cannot give the child a mount of its own.
std::string inOwnMountNamespace(const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child < 0) return "fork failed";
  if (child == 0) {
    ::close(pipeFds[0]);
    std::string result;
    // As the superuser a mount namespace is enough; otherwise a user namespace grants the right
    // to mount inside it, with this process's own user and group mapped so that it can still
    // create files.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const bool root = uid == 0;
    const auto writeProc = [](const char* file, const std::string& text) {
      std::ofstream out(file);
      out << text;
      out.flush();
      return static_cast<bool>(out);
    };
    if (::unshare(root ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        (!root && (!writeProc("/proc/self/setgroups", "deny") ||
                   !writeProc("/proc/self/uid_map",
                              std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
                   !writeProc("/proc/self/gid_map",
                              std::to_string(gid) + " " + std::to_string(gid) + " 1\n"))) ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      result = std::string("skip: no mount namespace here (") + std::strerror(errno) + ")";
    } else {
      result = body();
    }
    if (::write(pipeFds[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) result.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child process died";
  return result;
}

// A full disk and a read-only disk: a tiny tmpfs, filled up or made read-only after the old file
// was saved on it. The save fails with one log line naming the file and the reason, the old
// file stays as it was, and no temporary is left behind.
TEST(SettingsStoreFaultTest, AFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy) {
  struct Case {
    const char* what;
    bool readOnly;
    const char* reason;  // strerror's words, as the log line must carry them
  };
  const Case cases[] = {
      {"full disk", false, "No space left on device"},
      {"read-only disk", true, "Read-only file system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path mountPoint = dir.path() / "disk";
    fs::create_directory(mountPoint);
    const std::string result = inOwnMountNamespace([&]() -> std::string {
      if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=16k,nr_inodes=64") != 0) {
        return std::string("skip: cannot mount a tmpfs (") + std::strerror(errno) + ")";
      }
      const fs::path file = mountPoint / "featherkin" / "settings.json";
      {
        SettingsStore old(file.string());
        old.setBool("isFirstTime", true);
        old.setFloat("scaleRate", 0.5f);
        if (!old.flush()) return "could not save the old file";
      }
      const std::string oldText = readText(file);
      if (c.readOnly) {
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
          return std::string("skip: cannot remount read-only (") + std::strerror(errno) + ")";
        }
      } else {
        // Fill every page that is left.
        std::FILE* filler = std::fopen((mountPoint / "filler").c_str(), "wb");
        if (!filler) return "cannot create the filler";
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
        }
        std::fclose(filler);
      }
      Log log;
      SettingsStore store(file.string(), &log);
      store.setBool("isFirstTime", false);
      store.setFloat("scaleRate", 2.0f);
      if (store.flush()) return "the save reported success";
      if (log.lines().size() != 1)
        return "expected one log line, got " + std::to_string(log.lines().size());
      const std::string& line = log.lines()[0];
      if (line.find(file.string()) == std::string::npos ||
          line.find(c.reason) == std::string::npos) {
        return "unclear log line: " + line;
      }
      if (readText(file) != oldText) return "the old file changed:\n" + readText(file);
      if (hasTemporary(file.parent_path())) return "the temporary was left behind";
      // The value is still there for the rest of this run.
      if (store.getFloat("scaleRate") != 2.0f) return "the new value was dropped";
      return "";
    });
    if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result.substr(6);
    EXPECT_EQ(result, "");
  }
}

// Two games on one store: two writer processes save again and again while a reader polls the
// file. Each writer saves through its own temporary, so the file is always one whole save (a
// shared temporary let one writer rename the other's half-written file into place).
// FK_STORE_TWO_WRITER_SAVES sets how many saves each writer makes.
TEST(SettingsStoreFaultTest, TwoWritersOnOneStoreAlwaysLeaveOneWholeSave) {
  const int saves = envInt("FK_STORE_TWO_WRITER_SAVES", 1500);
  TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  const fs::path file = dir.path() / "settings.json";
  writeText(file,
            "{\"banner_pos_top\": false, \"gen\": 0, \"half\": 0, \"isFirstTime\": true, "
            "\"note\": \"kept by every save\", \"scaleRate\": 0}\n");
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      SettingsStore store(file.string());
      // Long values make each save take a few writes, so that the two overlap.
      for (int k = 0; k < 40; ++k)
        store.setFloat("pad" + std::to_string(k) + std::string(200, 'x'), 1);
      for (int g = 1; g <= saves; ++g) {
        writeGeneration(store, 2 * g + w);
        if (!store.flush()) ::_exit(3);
      }
      ::_exit(0);
    }
  }
  int reads = 0, torn = 0, failedWriters = 0;
  std::string example;
  bool done[2] = {false, false};
  while (!done[0] || !done[1]) {
    const std::string text = readText(file);
    ++reads;
    if (nlohmann::json::parse(text, nullptr, false).is_discarded()) {
      if (torn++ == 0) example = text.substr(0, 200);
    }
    for (int w = 0; w < 2; ++w) {
      int status = 0;
      if (done[w] || ::waitpid(writers[w], &status, WNOHANG) != writers[w]) continue;
      done[w] = true;
      // A writer stops at its first save that fails (the other one took its temporary).
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWriters;
    }
  }
  EXPECT_EQ(failedWriters, 0) << "a save failed";
  EXPECT_EQ(torn, 0) << torn << " of " << reads
                     << " reads saw a file that does not parse, such as:\n"
                     << example;
  std::string problem;
  EXPECT_GT(readGeneration(file, problem), 0);
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(hasTemporary(dir.path()));
}

}  // namespace
}  // namespace engine
