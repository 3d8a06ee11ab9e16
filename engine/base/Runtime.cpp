#include "engine/base/Runtime.h"

#include <cstdlib>

#include "engine/base/Ref.h"

namespace engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime(std::unique_ptr<AudioBackend> audio, const std::string& settingsPath,
                 HostCalls* host, std::uint32_t seed)
    : random_(seed),
      effectsRandom_(seed ^ 0x5EED5EEDu),
      audio_(std::move(audio)),
      settings_(std::make_unique<SettingsStore>(settingsPath, &log_)),
      host_(host),
      assetDir_(sourceAssetDirectory()),
      previous_(g_current) {
  g_current = this;
  director_ = std::make_unique<Director>();
}

Runtime::~Runtime() {
  // Scenes go first: their nodes may still talk to the director while they are released.
  purgeScenes();
  director_.reset();
  ReleasePool::instance().drain();
  g_current = previous_;
}

Runtime* Runtime::current() { return g_current; }

void Runtime::purgeScenes() {
  // The scenes' last words (a looped sound stopped as an activity exits) are this runtime's,
  // whichever runtime is current when this one goes.
  Runtime* const was = g_current;
  g_current = this;
  director_->purge();
  g_current = was;
}

void Runtime::loadCatalog(const std::string& assetDir) {
  assetDir_ = assetDir;
  catalog_.loadFile(assetDir + "/catalog.tsv", log_);
  // The pictures that particle files draw with.
  catalog_.loadFile(assetDir + "/particles/textures.tsv", log_);
}

std::string sourceAssetDirectory() { return std::string(FK_SOURCE_DIR) + "/assets"; }

std::string assetDirectory(const std::string& variable) {
  if (const char* dir = std::getenv(variable.c_str()); dir && *dir) return dir;
  return sourceAssetDirectory();
}

}  // namespace engine
