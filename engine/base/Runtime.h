// Everything one run of the game needs from the engine, in one place: the director, the audio
// engine, the settings store, the picture catalog, the log, the random numbers and the host.
// A front end (window, headless player, test) builds one and installs it; game code reaches it
// through Runtime::current() or the short accessors below.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/assets/PictureCatalog.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/HostCalls.h"
#include "engine/scene/Director.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

struct ParticleConfig;
struct SkeletonData;

class Runtime {
 public:
  // The settings store is opened at `settingsPath`; its warnings go to this runtime's log.
  Runtime(std::unique_ptr<AudioBackend> audio, const std::string& settingsPath, HostCalls* host,
          std::uint32_t seed = 1);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* current();
  // Releases every scene with this runtime current (runtimes may be torn down in any order).
  void purgeScenes();

  Director& director() { return *director_; }
  AudioEngine& audio() { return audio_; }
  SettingsStore& settings() { return *settings_; }
  PictureCatalog& catalog() { return catalog_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  // The random numbers of visual effects (particles): a stream of their own, so that how long a
  // burst runs never changes what the game's own draws give.
  Random& effectsRandom() { return effectsRandom_; }
  HostCalls* host() { return host_; }
  void setHost(HostCalls* host) { host_ = host; }

  // Particle files read and parsed in this run, by path: each file is parsed once, however many
  // bursts show it.
  std::map<std::string, std::shared_ptr<const ParticleConfig>>& particleConfigs() {
    return particleConfigs_;
  }

  // Skeletons read in this run, by their files and scale: each is read once, however many
  // nodes show it.
  std::map<std::string, std::shared_ptr<const SkeletonData>>& skeletons() { return skeletons_; }

  // Loads the picture catalog (assets/catalog.tsv and the particle textures) from a directory,
  // which becomes the directory the other asset files are read from.
  void loadCatalog(const std::string& assetDir);
  // Where this run reads its asset files: the directory given to loadCatalog, else the source
  // tree's assets/.
  const std::string& assetDir() const { return assetDir_; }

  // Asset files that could not be loaded (missing or damaged). A loader names such a file on the
  // log the first time and, once it is marked here, neither tries it nor logs it again: a scene
  // that asks for the same missing file every time it is entered costs one log line in all.
  bool hasFailedAsset(const std::string& path) const { return failedAssets_.count(path) > 0; }
  void markFailedAsset(const std::string& path) { failedAssets_.insert(path); }

 private:
  Log log_;
  Random random_;
  Random effectsRandom_;
  PictureCatalog catalog_;
  AudioEngine audio_;
  std::unique_ptr<SettingsStore> settings_;
  std::map<std::string, std::shared_ptr<const ParticleConfig>> particleConfigs_;
  std::map<std::string, std::shared_ptr<const SkeletonData>> skeletons_;
  HostCalls* host_;
  std::string assetDir_;
  std::set<std::string> failedAssets_;
  std::unique_ptr<Director> director_;
  Runtime* previous_;
};

inline Director& director() { return Runtime::current()->director(); }
inline AudioEngine& audio() { return Runtime::current()->audio(); }
inline SettingsStore& settings() { return Runtime::current()->settings(); }
inline Log& log() { return Runtime::current()->log(); }
inline Random& random() { return Runtime::current()->random(); }

// The directory holding the assets: the one the environment variable `variable` names (the
// application says which), else the source tree's assets/.
std::string assetDirectory(const std::string& variable);
// The source tree's assets/ directory.
std::string sourceAssetDirectory();

}  // namespace engine
