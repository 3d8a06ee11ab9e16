#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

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

// Every test gets its own empty directory, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fk-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  fs::path file_;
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
  EXPECT_TRUE(again.hasKey("banner_pos_top"));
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
  EXPECT_EQ(store.getFloat("huge"), 0.0f);  // beyond a float
  EXPECT_FALSE(store.hasKey("huge"));

  store.setBool("name", true);  // a write replaces whatever was there
  ASSERT_TRUE(store.flush());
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
    const fs::path file = dir_ / std::to_string(i) / "settings.json";
    const std::string aside = file.string() + ".corrupt";
    fs::create_directories(file.parent_path());
    writeText(file, c.content);
    log_.clear();
    {
      SettingsStore store(file, &log_);
      EXPECT_FALSE(store.getBool("isFirstTime"));
      EXPECT_FALSE(store.hasKey("isFirstTime"));
      ASSERT_EQ(log_.lines().size(), 1u);
      const std::string& warning = log_.lines()[0];
      EXPECT_NE(warning.find("\"" + file.string() + "\""), std::string::npos) << warning;
      EXPECT_NE(warning.find("\"" + aside + "\""), std::string::npos) << warning;
      EXPECT_FALSE(fs::exists(file));
      EXPECT_EQ(readText(aside), c.content);

      store.setBool("isFirstTime", true);
      ASSERT_TRUE(store.flush());
    }
    SettingsStore again(file, &log_);
    EXPECT_TRUE(again.getBool("isFirstTime"));
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(readText(aside), c.content);
  }
}

TEST_F(SettingsStoreTest, ADirectoryInPlaceOfTheFileIsMovedAsideToo) {
  fs::create_directory(file_);
  writeText(file_ / "inside", "kept");
  SettingsStore store(file_, &log_);
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find("is a directory"), std::string::npos) << log_.lines()[0];
  EXPECT_EQ(readText(file_.string() + ".corrupt/inside"), "kept");
  store.setFloat("scaleRate", 1.0f);
  EXPECT_TRUE(store.flush());
}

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

TEST_F(SettingsStoreTest, FlushCreatesMissingParentDirectoriesAndReplacesAStaleTempFile) {
  const fs::path deep = dir_ / "a" / "b" / "settings.json";
  fs::create_directories(deep.parent_path());
  writeText(deep.string() + ".tmp", "left over from a crash");
  SettingsStore store(deep, &log_);
  store.setBool("rectads", true);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(SettingsStore(deep).getBool("rectads"));
  EXPECT_FALSE(fs::exists(deep.string() + ".tmp"));

  const fs::path fresh = dir_ / "x" / "y" / "settings.json";
  SettingsStore other(fresh, &log_);
  other.setBool("rectads", true);
  ASSERT_TRUE(other.flush());
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsStoreTest, FlushFailsWithALogLineWhenTheDirectoryCannotBeMade) {
  writeText(dir_ / "blocker", "a file where a directory should be");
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
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  SettingsStore store(file_, &log_);
  store.setBool("isFirstTime", true);
  EXPECT_FALSE(store.flush());
  ASSERT_EQ(log_.lines().size(), 1u);
  EXPECT_NE(log_.lines()[0].find(file_.string()), std::string::npos) << log_.lines()[0];
  fs::permissions(dir_, fs::perms::owner_all);
}

TEST_F(SettingsStoreTest, AFailedRenameLeavesNoTempFileAndKeepsWhatWasThere) {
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
    SettingsStore store(file_, &log_);
    store.setBool("isFirstTime", true);
  }
  EXPECT_TRUE(SettingsStore(file_).getBool("isFirstTime"));
}

TEST_F(SettingsStoreTest, NonFiniteFloatsReadBackNowAndAsAbsentAfterReloading) {
  {
    SettingsStore store(file_, &log_);
    store.setFloat("nan", NAN);
    store.setFloat("inf", INFINITY);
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
    store.setObserver(&recorder);
    store.setBool("isFirstTime", true);
    store.setBool("isFirstTime", true);  // the same value again is still a write
    store.setFloat("scaleRate", 0.5f);
    store.flush();
    store.setBool("rectads", false);
  }
  EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                 "set-bool isFirstTime true", "set-bool isFirstTime true",
                                 "set-float scaleRate 0.5", "flush", "set-bool rectads false"}));
  EXPECT_TRUE(SettingsStore(file_).hasKey("rectads"));
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsStoreDefaultPathTest, HonoursXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/kid", "/data/xdg/featherkin/settings.json"},
      {"/data/xdg", nullptr, "/data/xdg/featherkin/settings.json"},
      {nullptr, "/home/kid", "/home/kid/.local/share/featherkin/settings.json"},
      {"", "/home/kid", "/home/kid/.local/share/featherkin/settings.json"},
      {"relative/dir", "/home/kid", "/home/kid/.local/share/featherkin/settings.json"},
      {nullptr, nullptr, "featherkin/settings.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                 " HOME=" + (c.home ? c.home : "(unset)"));
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SettingsStore::defaultPath(), c.want);
  }
}

}  // namespace
}  // namespace engine
