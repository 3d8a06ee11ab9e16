#include "platform/common/sound/SoundLibrary.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/common/Synth.h"
#include "platform/common/sound/SoundDecoder.h"

namespace sound {

namespace {
// Larger files are not read: no sound the game plays needs that much, and a phone has no room
// for what it would decode to.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
}  // namespace

SoundLibrary::SoundLibrary(std::string dir, LogSink log)
    : dir_(std::move(dir)), log_(std::move(log)) {}

std::shared_ptr<const Pcm> SoundLibrary::get(const std::string& name, bool music) {
  const auto key = std::make_pair(music, name);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second.pcm;
  }
  // Decoded outside the lock; two threads asking at once decode twice, and the first one kept
  // wins.
  bool fromFile = false;
  std::shared_ptr<const Pcm> pcm = load(name, music, fromFile);
  std::lock_guard<std::mutex> lock(mutex_);
  return cache_.try_emplace(key, Entry{pcm, fromFile}).first->second.pcm;
}

bool SoundLibrary::fromFile(const std::string& name, bool music) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = cache_.find(std::make_pair(music, name));
  return it != cache_.end() && it->second.fromFile;
}

std::shared_ptr<const Pcm> SoundLibrary::load(const std::string& name, bool music, bool& fromFile) {
  namespace fs = std::filesystem;
  // A plain file name inside the folder; anything else is not looked for.
  const bool plain = !name.empty() && name.find('/') == std::string::npos &&
                     name.find('\\') == std::string::npos && name != "." && name != "..";
  std::error_code ec;
  const fs::path path = fs::path(dir_) / name;
  if (plain && !dir_.empty() && fs::is_regular_file(path, ec)) {
    std::string why;
    const std::uintmax_t bytes = fs::file_size(path, ec);
    if (ec || bytes > kMaxFileBytes) {
      why = ec ? ec.message() : "larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
      auto pcm = std::make_shared<Pcm>();
      if (!in.bad() && decodeSound(data.data(), data.size(), *pcm, why)) {
        fromFile = true;
        return pcm;
      }
      if (in.bad()) why = "cannot be read";
    }
    if (log_) log_("sounds/" + name + ": " + why + "; a synthesized sound plays instead");
  }
  auto pcm = std::make_shared<Pcm>();
  pcm->rate = Mixer::kRate;
  pcm->samples = music || desktop::soundsLikeMusic(name) ? desktop::synthTune(name, Mixer::kRate)
                                                         : desktop::synthEffect(name, Mixer::kRate);
  return pcm;
}

}  // namespace sound
