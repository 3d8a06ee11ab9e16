// Fuzz target for the settings store: whatever bytes lie in the settings file, opening the store
// must not crash, must read every key as a value or the default, and a write must still save and
// load back. Runs in a private scratch directory (on /dev/shm when there is one, so that the
// store's fsync calls stay cheap; FK_FUZZ_TMP chooses another place).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& scratchDir() {
  static const fs::path dir = [] {
    fs::path base = fs::temp_directory_path();
    if (const char* env = std::getenv("FK_FUZZ_TMP")) {
      base = env;
    } else if (std::error_code ec; fs::is_directory("/dev/shm", ec)) {
      base = "/dev/shm";
    }
    std::string pattern = (base / "fk-fuzz-settings-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) __builtin_trap();
    return fs::path(pattern);
  }();
  static const bool cleanupRegistered = [] {
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratchDir(), ec);
    });
    return true;
  }();
  (void)cleanupRegistered;
  return dir;
}

void clearScratch() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(scratchDir(), ec)) fs::remove_all(entry, ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = scratchDir() / "settings.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Log log;
  {
    engine::SettingsStore store(file.string(), &log);
    // A store that moved a bad file aside said so exactly once; a good one said nothing.
    if (log.lines().size() > 1) __builtin_trap();
    for (const char* key : {"isFirstTime", "scaleRate", "banner_pos_top", "rectads", ""}) {
      const bool b = store.getBool(key);
      const float f = store.getFloat(key);
      if (!store.hasKey(key) && (b || f != 0.0f)) __builtin_trap();
    }
    store.setBool("isFirstTime", true);
    store.setFloat("scaleRate", 0.75f);
    if (!store.flush()) __builtin_trap();
  }
  {
    engine::SettingsStore again(file.string(), &log);
    if (!again.getBool("isFirstTime") || again.getFloat("scaleRate") != 0.75f) __builtin_trap();
  }
  clearScratch();
  return 0;
}
