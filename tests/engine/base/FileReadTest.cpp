// Asset files read from outside: whatever stands at an asset's path, every reader returns at once
// with one line naming the file, and a file larger than its reader's cap is refused unread.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/PictureCatalog.h"
#include "engine/assets/SkeletonData.h"
#include "engine/assets/TextureAtlas.h"
#include "engine/base/FileRead.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleConfig.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "fk-fileread-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FileReadTest, ReadsOnlyRegularFilesWithinTheCap) {
  const fs::path file = dir_ / "a.txt", fifo = dir_ / "pipe", big = dir_ / "big";
  std::ofstream(file, std::ios::binary) << "hello";
  std::ofstream(big, std::ios::binary) << std::string(101, 'x');
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    fs::path path;
    FileReadStatus status;
    const char* error;
  };
  const Case cases[] = {
      {file, FileReadStatus::Ok, ""},
      {dir_ / "none", FileReadStatus::Missing, "does not exist"},
      {dir_, FileReadStatus::NotRegular, "is a directory, not a regular file"},
      {fifo, FileReadStatus::NotRegular, "is a FIFO, not a regular file"},
      {big, FileReadStatus::TooLarge, "is larger than 100 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const FileRead r = readRegularFile(c.path.string(), 100);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.text, c.status == FileReadStatus::Ok ? "hello" : "");
  }
}

// A FIFO where an asset belongs used to block its reader for ever (a stream opened on it waits
// for a writer). Each reader now returns with one line naming the file.
TEST_F(FileReadTest, EveryAssetReaderRefusesAFifoAtOnce) {
  const fs::path fifo = dir_ / "asset";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string path = fifo.string();
  struct Case {
    const char* reader;
    std::function<void(Log&)> read;
  };
  const std::vector<Case> cases = {
      {"particle file", [&](Log& log) { EXPECT_FALSE(loadParticleConfig(path, log)); }},
      {"catalog", [&](Log& log) { EXPECT_FALSE(PictureCatalog().loadFile(path, log)); }},
      {"atlas", [&](Log& log) { EXPECT_FALSE(loadTextureAtlas(path, log)); }},
      {"skeleton", [&](Log& log) { EXPECT_FALSE(loadSkeleton(path, path, 1.0f, log)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reader);
    Log log;
    c.read(log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind(path + ": ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("FIFO"), std::string::npos) << log.lines()[0];
  }
}

// The catalog had no cap: a 113 MB file was taken whole.
TEST_F(FileReadTest, AnOversizedCatalogIsRefusedUnread) {
  const fs::path file = dir_ / "catalog.tsv";
  std::ofstream(file, std::ios::binary) << std::string(PictureCatalog::kMaxFileBytes + 1, '#');
  Log log;
  PictureCatalog catalog;
  EXPECT_FALSE(catalog.loadFile(file.string(), log));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("is larger than"), std::string::npos) << log.lines()[0];
}

}  // namespace
}  // namespace engine
