// A flush with nothing new to write leaves the file alone; anything that did change is saved
// all or nothing, as every flush is.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsFlushTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fk-flush-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A save renames a new file over the old one, so the file's inode tells whether one happened.
  ino_t inode() const {
    struct stat st {};
    return ::stat(file_.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  fs::path dir_;
  fs::path file_;
  Log log_;
};

TEST_F(SettingsFlushTest, WritingWhatIsAlreadyThereSavesNothing) {
  {
    std::ofstream out(file_);
    out << "{\"count\": 1, \"isFirstTime\": true, \"scaleRate\": 0.05}\n";
  }
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> write;
  };
  const Case cases[] = {
      {"nothing", [](SettingsStore&) {}},
      {"the same bool", [](SettingsStore& s) { s.setBool("isFirstTime", true); }},
      {"the same float", [](SettingsStore& s) { s.setFloat("scaleRate", 0.05f); }},
      {"a whole number as a float", [](SettingsStore& s) { s.setFloat("count", 1.0f); }},
  };
  for (const Case& c : cases) {
    SettingsStore store(file_, &log_);
    const ino_t before = inode();
    c.write(store);
    EXPECT_TRUE(store.flush()) << c.what;
    EXPECT_EQ(inode(), before) << c.what;
  }
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(SettingsFlushTest, AChangeIsSavedAndTheObserverHearsEveryFlush) {
  struct Counter : SettingsStore::Observer {
    int flushes = 0;
    void onSetBool(const std::string&, bool) override {}
    void onSetFloat(const std::string&, float) override {}
    void onFlush() override { ++flushes; }
  } counter;
  SettingsStore store(file_, &log_);
  store.setObserver(&counter);
  store.setBool("rectads", false);
  ASSERT_TRUE(store.flush());
  const ino_t first = inode();
  ASSERT_NE(first, 0u);
  store.setBool("rectads", false);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(inode(), first);
  store.setBool("rectads", true);
  ASSERT_TRUE(store.flush());
  EXPECT_NE(inode(), first);
  EXPECT_TRUE(SettingsStore(file_).getBool("rectads"));
  EXPECT_EQ(counter.flushes, 3);
}

TEST_F(SettingsFlushTest, AFailedSaveIsTriedAgainByTheNextFlush) {
  SettingsStore store(file_, &log_);
  fs::create_directory(file_);  // something a file cannot be renamed over
  store.setBool("isFirstTime", true);
  EXPECT_FALSE(store.flush());
  fs::remove(file_);
  EXPECT_TRUE(store.flush());  // nothing new was written, but the last change never reached disk
  EXPECT_TRUE(SettingsStore(file_).getBool("isFirstTime"));
}

}  // namespace
}  // namespace engine
