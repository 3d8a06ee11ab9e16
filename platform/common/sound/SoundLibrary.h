// Where the mixer's sounds come from: the file NAME in the sound folder when it exists and
// decodes (WAV, Ogg Vorbis or MP3, told apart by their contents), otherwise the synthesized
// stand-in the window plays too (a chirp for an effect, a looping tune for music). Each sound is
// decoded once and kept for the rest of the run. A file that is there but cannot be decoded is
// named on the log once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/common/sound/Mixer.h"

namespace sound {

class SoundLibrary {
 public:
  using LogSink = std::function<void(const std::string&)>;

  // `dir`: the asset folder's "sounds" folder (it need not exist).
  explicit SoundLibrary(std::string dir, LogSink log = {});

  // Never null. `music`: a name the game plays as music gets a tune when synthesized.
  std::shared_ptr<const Pcm> get(const std::string& name, bool music);
  // True when that sound was decoded from its file (false for a stand-in or one not yet asked).
  bool fromFile(const std::string& name, bool music) const;

 private:
  struct Entry {
    std::shared_ptr<const Pcm> pcm;
    bool fromFile = false;
  };
  std::shared_ptr<const Pcm> load(const std::string& name, bool music, bool& fromFile);

  std::string dir_;
  LogSink log_;
  mutable std::mutex mutex_;
  std::map<std::pair<bool, std::string>, Entry> cache_;
};

}  // namespace sound
