/*
 * Drives a JSON settings store against real files and checks three things: what it loads, what a
 * save leaves on disk, and what it logs when either goes wrong. A typical test puts a file or
 * something else at the path, opens a store on it, changes values and flushes, then checks the
 * text on disk, the folder's entries or a second store opened on the same path. Stores opened with
 * the fixture's log add to one shared list, so its line count shows whether a problem was reported
 * once or a good run stayed silent. Inner scopes matter: a store also saves in its destructor, so
 * the scope must close before the file is judged. The last tests cover the paths taken from
 * environment variables, which are process-wide and so are put back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with expected text fails
// without an exception.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder must already exist, because a failed open is not reported. The stream closes on
// return, so the text is in the file before a store opens it.
void writeText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// Every test gets its own empty directory, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's in place, which is why it gets the string's own buffer. The settings
  // file is only named here, not created, so a test starts as a first launch unless it writes one.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fk-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    std::error_code ec;
    // A test that takes away write permission may stop at a failed assertion before giving it
    // back, and without that permission the folder's entries could not be deleted.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Names are sorted because directory iteration has no fixed order. Comparing the whole list also
  // catches leftover temporaries and copies moved aside.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  fs::path file_;
  // Shared by the stores of one test and not cleared between them, so a test that counts lines per
  // case has to clear it itself.
  Log log_;
};

TEST_F(SettingsStoreTest, RoundTripsAcrossInstancesInAReadableSortedFile) {
  {
    SettingsStore store(file_, &log_);
    store.setBool("isFirstTime", true);
    store.setFloat("scaleRate", 0.05f);
    store.setBool("banner_pos_top", false);
    store.setFloat("offset", -2.5f);
    store.setFloat("whole", 1.0f);
    ASSERT_TRUE(store.flush());
  }
  // The keys were set in another order, so this pins the sorting. It also pins the number format:
  // 0.05f is written as 0.05, not as the longer decimal its float value widens to, and 1.0f keeps
  // its ".0".
  EXPECT_EQ(readText(file_),
            "{\n"
            "  \"banner_pos_top\": false,\n"
            "  \"isFirstTime\": true,\n"
            "  \"offset\": -2.5,\n"
            "  \"scaleRate\": 0.05,\n"
            "  \"whole\": 1.0\n"
            "}\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});  // no temp file left

  SettingsStore again(file_, &log_);
  EXPECT_TRUE(again.getBool("isFirstTime"));
  EXPECT_FALSE(again.getBool("banner_pos_top"));
  // An absent key reads as false too, so only hasKey shows that the false was really saved.
  EXPECT_TRUE(again.hasKey("banner_pos_top"));
  // Exact equality is intended: the short decimal in the file must convert back to the very same
  // float.
  EXPECT_EQ(again.getFloat("scaleRate"), 0.05f);
  EXPECT_EQ(again.getFloat("offset"), -2.5f);
  EXPECT_EQ(again.getFloat("whole"), 1.0f);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, AbsentKeysReadAsDefaultsAndAFirstLaunchIsSilent) {
  {
    SettingsStore store(file_, &log_);
    EXPECT_FALSE(store.getBool("isFirstTime"));
    EXPECT_EQ(store.getFloat("scaleRate"), 0.0f);
    EXPECT_FALSE(store.hasKey("isFirstTime"));
    EXPECT_EQ(store.path(), file_.string());
  }
  EXPECT_TRUE(log_.lines().empty());
  // Checked after the scope has closed, so it covers the destructor as well as the reads: neither
  // may create a file.
  EXPECT_FALSE(fs::exists(file_));  // nothing written, so nothing saved
}

TEST_F(SettingsStoreTest, ValuesOfOtherTypesReadAsAbsentAndSurviveTheNextFlush) {
  writeText(file_, R"({"name": "Pip", "list": [1, {"a": null}], "none": null, "flag": true,
                       "num": 2.5, "count": 3, "huge": 1e300})");
  SettingsStore store(file_, &log_);
  EXPECT_TRUE(log_.lines().empty());
  EXPECT_FALSE(store.getBool("name"));
  EXPECT_FALSE(store.hasKey("name"));
  EXPECT_FALSE(store.hasKey("list"));
  EXPECT_FALSE(store.hasKey("none"));
  EXPECT_EQ(store.getFloat("flag"), 0.0f);  // a bool is not a number
  EXPECT_FALSE(store.getBool("num"));       // nor a number a bool
  EXPECT_TRUE(store.getBool("flag"));
  EXPECT_EQ(store.getFloat("num"), 2.5f);
  EXPECT_EQ(store.getFloat("count"), 3.0f);
  // The largest float is about 3.4e38, so 1e300 has no float value. It reads as absent here, yet
  // must still be 1e300 in the file after the flush below.
  EXPECT_EQ(store.getFloat("huge"), 0.0f);  // beyond a float
  EXPECT_FALSE(store.hasKey("huge"));

  store.setBool("name", true);  // a write replaces whatever was there
  ASSERT_TRUE(store.flush());
  // Parsed directly, since the store's own getters report the list, the null and the huge number
  // as absent and could not show that they survived.
  const auto saved = nlohmann::json::parse(readText(file_));
  EXPECT_EQ(saved["name"], true);
  EXPECT_EQ(saved["list"], nlohmann::json::parse(R"([1, {"a": null}])"));
  EXPECT_TRUE(saved["none"].is_null());
  EXPECT_EQ(saved["huge"], 1e300);
}

TEST_F(SettingsStoreTest, ADamagedFileGivesDefaultsOneWarningAndIsKeptAside) {
  struct Case {
    const char* name;
    std::string content;
  };
  // The array and the string are valid JSON but not an object of keys, and the last case is well
  // formed but nests 200 arrays. All must be treated like text that does not parse.
  const std::vector<Case> cases = {
      {"garbage", "this is not a settings file \x01\xff"},
      {"truncated", "{\n  \"isFirstTime\": tru"},
      {"array", "[true, 1.0]"},
      {"string", "\"isFirstTime\""},
      {"empty", ""},
      {"too deep", "{\"a\": " + std::string(200, '[') + std::string(200, ']') + "}"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Each case has its own numbered folder, so the name ending in ".corrupt" is still free and no
    // number is added to it.
    const fs::path file = dir_ / std::to_string(i) / "settings.json";
    const std::string aside = file.string() + ".corrupt";
    fs::create_directories(file.parent_path());
    writeText(file, c.content);
    log_.clear();
    {
      SettingsStore store(file, &log_);
      EXPECT_FALSE(store.getBool("isFirstTime"));
      EXPECT_FALSE(store.hasKey("isFirstTime"));
      // The warning comes from opening the store, before anything is written. The assertion must
      // stop the test here, as the next line takes the first element.
      ASSERT_EQ(log_.lines().size(), 1u);
      const std::string& warning = log_.lines()[0];
      EXPECT_NE(warning.find("\"" + file.string() + "\""), std::string::npos) << warning;
      EXPECT_NE(warning.find("\"" + aside + "\""), std::string::npos) << warning;
      // The damaged file is moved, not copied, so the path is free for the save that follows.
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(readText(aside), c.content);

      store.setBool("isFirstTime", true);
      ASSERT_TRUE(store.flush());
    }
    SettingsStore again(file, &log_);
    EXPECT_TRUE(again.getBool("isFirstTime"));
    // Still the single line from the first store: the new file loads without a complaint, and the
    // copy set aside is not touched again.
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(readText(aside), c.content);
  }
}

// Only a regular file that does not parse is ours to move aside. A directory (with whatever it
// holds), a FIFO, a socket or a device at the path is left exactly as it is: one line says so,
// the run keeps its settings in memory, and nothing is saved over it.
TEST_F(SettingsStoreTest, WhatIsNotARegularFileIsLeftAloneAndTheRunKeepsItsSettingsInMemory) {
  struct Case {
    const char* name;
    const char* said;  // the words the line must carry
    // Puts the object at the path, or returns false when this machine does not allow it; the loop
    // then prints errno as the reason.
    std::function<bool(const fs::path&)> make;
    // What the path must still be once the store has come and gone.
    fs::file_type type;
  };
  const std::vector<Case> cases = {
      {"directory", "is a directory",
       [](const fs::path& p) {
         fs::create_directory(p);
         writeText(p / "inside", "kept");
         return true;
       },
       fs::file_type::directory},
      {"FIFO", "is a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0644) == 0; },
       fs::file_type::fifo},
      {"socket", "is a socket",
       [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         // sun_path is a fixed array that must also hold the terminating zero, so a path exactly
         // as long as the array is already too long. Such a path makes the case count as
         // impossible here.
         if (fd < 0 || p.string().size() >= sizeof addr.sun_path) return false;
         std::strcpy(addr.sun_path, p.c_str());
         // Binding is what creates the socket's entry in the folder, and the entry stays after the
         // descriptor is closed.
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
         ::close(fd);
         return bound;
       },
       fs::file_type::socket},
      // The null device's own numbers; making one needs the superuser.
      {"device", "is a character device",
       [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       fs::file_type::character},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / std::to_string(i) / "settings.json";
    fs::create_directories(file.parent_path());
    if (!c.make(file)) {
      // Skips this one case; GTEST_SKIP would end the whole test and lose the cases after it.
      std::printf("[ skipped ] cannot make a %s here (%s)\n", c.name, std::strerror(errno));
      continue;
    }
    log_.clear();
    {
      SettingsStore store(file, &log_);
      ASSERT_EQ(log_.lines().size(), 1u);
      const std::string& line = log_.lines()[0];
      EXPECT_NE(line.find("\"" + file.string() + "\""), std::string::npos) << line;
      EXPECT_NE(line.find(c.said), std::string::npos) << line;
      EXPECT_NE(line.find("in memory"), std::string::npos) << line;
      store.setBool("isFirstTime", true);
      EXPECT_TRUE(store.getBool("isFirstTime"));  // the run goes on with its values
      // The value is held in memory, but false tells the caller that it did not reach the disk.
      EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(log_.lines().size(), 1u);  // neither the flush nor the destructor says more
    // symlink_status describes the entry itself and does not open it, which matters for a FIFO,
    // where opening can block.
    EXPECT_EQ(fs::symlink_status(file).type(), c.type);
    if (c.type == fs::file_type::directory) {
      EXPECT_EQ(readText(file / "inside"), "kept");
    }
    // Lists this case's own folder, which entries() does not look into, to show that neither a
    // temporary nor a copy moved aside was made.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
      names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"settings.json"});
  }
}

// A symbolic link is followed: the file it names is read, and each save replaces that file in
// its own folder, so the link stays a link and its target holds the new values. A link to
// nowhere yet is a first launch that creates the target; a loop of links is refused.
TEST_F(SettingsStoreTest, ASymbolicLinkIsFollowedAndNeverReplaced) {
  const fs::path real = dir_ / "real" / "settings.json";
  const fs::path link = dir_ / "link" / "settings.json";
  fs::create_directories(real.parent_path());
  fs::create_directories(link.parent_path());
  writeText(real, "{\"scaleRate\": 0.5}\n");
  // A relative link is resolved from the folder that holds it, not from the working directory:
  // from "link", "../real" leads to the folder made above.
  fs::create_symlink("../real/settings.json", link);
  {
    SettingsStore store(link, &log_);
    EXPECT_EQ(store.getFloat("scaleRate"), 0.5f);
    store.setFloat("scaleRate", 2.0f);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(SettingsStore(real).getFloat("scaleRate"), 2.0f);
  // One entry in each folder means that no temporary stayed behind beside the link or beside its
  // target.
  EXPECT_EQ(std::distance(fs::directory_iterator(link.parent_path()), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator()), 1);

  const fs::path dangling = dir_ / "dangling.json";
  fs::create_symlink(dir_ / "later.json", dangling);
  {
    SettingsStore store(dangling, &log_);
    store.setBool("isFirstTime", true);
    ASSERT_TRUE(store.flush());
  }
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_TRUE(SettingsStore(dir_ / "later.json").getBool("isFirstTime"));
  EXPECT_TRUE(log_.lines().empty());

  const fs::path loop = dir_ / "loop.json";
  // The link names itself, so following it can never reach a file.
  fs::create_symlink(loop.filename(), loop);
  SettingsStore store(loop, &log_);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("symbolic links"), std::string::npos) << log_.lines()[0];
  store.setBool("isFirstTime", true);
  // The loop is refused for saving as well as for loading; replacing the link with a file would
  // break the rule that links stay links.
  EXPECT_FALSE(store.flush());
  EXPECT_TRUE(fs::is_symlink(loop));
}

// An open that fails for a passing reason (here: out of descriptors) is not a damaged file: the
// good file is neither moved aside nor saved over, and the run says so once.
TEST_F(SettingsStoreTest, AFailedOpenKeepsTheGoodFileAndSavesNothingOverIt) {
  const std::string good = "{\n  \"isFirstTime\": false,\n  \"scaleRate\": 0.5\n}\n";
  writeText(file_, good);
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  // Descriptors run out in a child process, so the parent can still open files to check the
  // result.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    // Failed expectations in the child would be recorded in its own copy of the test and lost, so
    // it collects its complaints as text and sends them through the pipe. An empty text means
    // success.
    std::string result;
    {
      Log log;
      // Take every descriptor that is left, then let the store try.
      std::vector<int> taken;
      // dup fails once the process has reached its limit. Any errno but EMFILE means it failed for
      // another reason, and the store would then not be tested under the intended condition.
      for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
      if (errno != EMFILE) result = "could not run out of descriptors";
      {
        // The inner scope makes the destructor run while descriptors are still exhausted, so its
        // attempt to save is covered by the line count too.
        SettingsStore store(file_.string(), &log);
        store.setBool("isFirstTime", true);
        if (store.flush()) result += "the flush claimed to save; ";
      }
      for (const int fd : taken) ::close(fd);
      if (log.lines().size() != 1) {
        result += "expected one line, got " + std::to_string(log.lines().size()) + "; ";
      } else if (log.lines()[0].find("Too many open files") == std::string::npos) {
        result += "unclear line: " + log.lines()[0];
      }
    }
    // The pipe was opened before the descriptors ran out, so it still works. _exit ends the child
    // without running the test program's own exit handlers a second time.
    if (::write(pipeFds[1], result.data(), result.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string result;
  char buf[4096];
  // The read ends when the last write end closes, which is why the parent closed its own copy
  // first. Reading before waiting also keeps a long message from blocking the child on a full
  // pipe.
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) result.append(buf, n);
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(result, "");
  EXPECT_EQ(readText(file_), good);
  EXPECT_EQ(entries(), std::vector<std::string>{"settings.json"});
}

// With ".corrupt" and ".corrupt.1" taken, the damaged file must move to ".corrupt.2", the first
// free name, and the log line must give that name.
TEST_F(SettingsStoreTest, EarlierCorruptCopiesAreNotOverwritten) {
  writeText(file_.string() + ".corrupt", "first");
  writeText(file_.string() + ".corrupt.1", "second");
  writeText(file_, "third");
  SettingsStore store(file_, &log_);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("\"" + file_.string() + ".corrupt.2\""), std::string::npos)
      << log_.lines()[0];
  EXPECT_EQ(readText(file_.string() + ".corrupt"), "first");
  EXPECT_EQ(readText(file_.string() + ".corrupt.1"), "second");
  EXPECT_EQ(readText(file_.string() + ".corrupt.2"), "third");
}

// A temporary left by a writer killed in the middle of a save is cleared by the next store that
// opens the file; a live writer's temporary, and names that only look alike, are left alone.
TEST_F(SettingsStoreTest, FlushCreatesMissingParentDirectoriesAndClearsDeadWritersTemporaries) {
  const fs::path deep = dir_ / "a" / "b" / "settings.json";
  fs::create_directories(deep.parent_path());
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  // A finished child keeps its process id until it is waited for, so only after this line does the
  // id stand for a writer that is gone.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = deep.string() + ".tmp." + std::to_string(gone) + ".0";
  // Uses the id of the process that started this one, as a writer that is still running.
  const std::string live = deep.string() + ".tmp." + std::to_string(::getppid()) + ".3";
  // Has a word where the other two names have a process id, so it cannot be tied to a writer and
  // must stay.
  const std::string unlike = deep.string() + ".tmp.notes";
  for (const std::string& p : {dead, live, unlike}) writeText(p, "left over");
  SettingsStore store(deep, &log_);
  store.setBool("rectads", true);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(SettingsStore(deep).getBool("rectads"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(unlike));

  // Neither "x" nor "y" exists, so the flush has to create both levels before it can save.
  const fs::path fresh = dir_ / "x" / "y" / "settings.json";
  SettingsStore other(fresh, &log_);
  other.setBool("rectads", true);
  ASSERT_TRUE(other.flush());
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, FlushFailsWithALogLineWhenTheDirectoryCannotBeMade) {
  writeText(dir_ / "blocker", "a file where a directory should be");
  // The path runs through a regular file, so its parent folder can be neither found nor created.
  const fs::path path = dir_ / "blocker" / "settings.json";
  SettingsStore store(path, &log_);
  store.setBool("isFirstTime", true);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(path.string()), std::string::npos) << log_.lines()[0];
  EXPECT_TRUE(store.getBool("isFirstTime"));  // the value is still there for this run
}

TEST_F(SettingsStoreTest, FlushFailsWithALogLineInAReadOnlyDirectory) {
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  // Read and search permission let the store look for its file, while the missing write permission
  // stops it from creating a temporary.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  SettingsStore store(file_, &log_);
  store.setBool("isFirstTime", true);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(file_.string()), std::string::npos) << log_.lines()[0];
  // The store is still alive here: its destructor runs after this line, with the folder writable
  // again.
  fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(SettingsStoreTest, AFailedRenameLeavesNoTempFileAndKeepsWhatWasThere) {
  // Opened while the path is still empty, so loading finds nothing wrong. The directory made next
  // is met only by the save, unlike the directory case above, which is refused on opening.
  SettingsStore store(file_, &log_);
  // Something that a file cannot be renamed over appears at the path after loading.
  fs::create_directory(file_);
  writeText(file_ / "precious", "still here");
  store.setBool("isFirstTime", true);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(file_.string()), std::string::npos) << log_.lines()[0];
  EXPECT_FALSE(fs::exists(file_.string() + ".tmp"));
  EXPECT_EQ(readText(file_ / "precious"), "still here");
}

TEST_F(SettingsStoreTest, TheDestructorSavesUnflushedChanges) {
  {
    // There is no flush in this scope; closing it is what must write the value.
    SettingsStore store(file_, &log_);
    store.setBool("isFirstTime", true);
  }
  EXPECT_TRUE(SettingsStore(file_).getBool("isFirstTime"));
}

// JSON has no form for NaN or infinity, so these values last only as long as the store that holds
// them. The saved file must still load without a warning.
TEST_F(SettingsStoreTest, NonFiniteFloatsReadBackNowAndAsAbsentAfterReloading) {
  {
    SettingsStore store(file_, &log_);
    store.setFloat("nan", NAN);
    store.setFloat("inf", INFINITY);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(store.getFloat("nan")));
    EXPECT_EQ(store.getFloat("inf"), INFINITY);
    ASSERT_TRUE(store.flush());
  }
  SettingsStore again(file_, &log_);
  EXPECT_FALSE(again.hasKey("nan"));
  EXPECT_EQ(again.getFloat("inf"), 0.0f);
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, TheObserverSeesEveryWriteAndFlushButNotTheDestructorsSave) {
  // Keeps all calls in one list, so the order of writes and flushes is checked along with their
  // number.
  struct Recorder : SettingsStore::Observer {
    std::vector<std::string> events;
    void onSetBool(const std::string& key, bool v) override {
      events.push_back("set-bool " + key + (v ? " true" : " false"));
    }
    void onSetFloat(const std::string& key, float v) override {
      std::ostringstream s;
      s << "set-float " << key << " " << v;
      events.push_back(s.str());
    }
    void onFlush() override { events.push_back("flush"); }
  } recorder;
  {
    SettingsStore store(file_, &log_);
    // The store's destructor runs while the observer is still set, so the recorder is declared
    // outside this scope in order to outlive the store.
    store.setObserver(&recorder);
    store.setBool("isFirstTime", true);
    store.setBool("isFirstTime", true);  // the same value again is still a write
    store.setFloat("scaleRate", 0.5f);
    store.flush();
    // Left unflushed on purpose: the destructor saves it, and the list below must end with this
    // write, with no second "flush" after it.
    store.setBool("rectads", false);
  }
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "set-bool isFirstTime true", "set-bool isFirstTime true",
                                 "set-float scaleRate 0.5", "flush", "set-bool rectads false"}));
  // Shows that the destructor did save, so the missing event is not simply a missing save.
  EXPECT_TRUE(SettingsStore(file_).hasKey("rectads"));
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  // Guards on the same variable must end in reverse order of creation, as nested scopes do, or an
  // inner value would be put back last.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  // Holds nothing when the variable was unset, which is different from set but empty; the
  // destructor needs that difference to put back the right state.
  std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultPathTest, HonoursXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string want;
  };
  // XDG_DATA_HOME wins only when it is an absolute path: an empty value or "relative/dir" falls
  // through to HOME. With neither variable the result is relative to the working directory.
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/kid", "/data/xdg/lantern/settings.json"},
      {"/data/xdg", nullptr, "/data/xdg/lantern/settings.json"},
      {nullptr, "/home/kid", "/home/kid/.local/share/lantern/settings.json"},
      {"", "/home/kid", "/home/kid/.local/share/lantern/settings.json"},
      {"relative/dir", "/home/kid", "/home/kid/.local/share/lantern/settings.json"},
      {nullptr, nullptr, "lantern/settings.json"},
  };
  for (const auto& c : cases) {
    // Null pointers are replaced by a word because a std::string cannot be built from null.
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    // Both guards end with each round, so a case starts from the real environment and not from the
    // values of the case before.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SettingsStore::defaultPath("lantern"), c.want);
  }
}

// The asset directory comes from the variable the application names, and only from that one.
TEST(AssetDirectoryTest, ReadsTheVariableTheApplicationNames) {
  ScopedEnv mine("LANTERN_ASSETS", "/games/lantern/assets");
  // Set to a different folder, so reading the wrong variable would show in the result.
  ScopedEnv other("OTHER_ASSETS", "/games/other/assets");
  EXPECT_EQ(assetDirectory("LANTERN_ASSETS"), "/games/lantern/assets");
  // A variable that is set but empty must count as unset, so both names have to give the same
  // fallback folder.
  ScopedEnv empty("EMPTY_ASSETS", ""), none("NO_SUCH_ASSETS", nullptr);
  for (const char* unset : {"EMPTY_ASSETS", "NO_SUCH_ASSETS"})
    EXPECT_EQ(assetDirectory(unset), sourceAssetDirectory()) << unset;
}

}  // namespace
}  // namespace engine
