// Which pictures a renderer keeps as textures. Every picture drawn in the current frame is kept;
// of the others, the most recently drawn are kept while their bytes fit in a margin, and the
// least recently drawn beyond it are handed back to be released. A scene that is left therefore
// gives its textures back a frame after the next one is drawn, and a quick return to a recent
// screen finds its pictures still there.
//
// A renderer plugs in with three calls: used() each time it draws a picture it holds (with the
// picture's size in bytes the first time), frameEnded() after each frame (and releases the
// textures of the names it returns), and forget() when it drops a texture of its own accord.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace desktop {

class TextureBudget {
 public:
  explicit TextureBudget(std::size_t marginBytes) : margin_(marginBytes) {}

  // The picture `name` (of `bytes` bytes) was drawn in this frame.
  void used(const std::string& name, std::size_t bytes);
  // Ends the frame; returns the pictures to release, least recently drawn first.
  std::vector<std::string> frameEnded();
  // The renderer no longer holds the picture.
  void forget(const std::string& name);

  std::size_t heldBytes() const { return held_; }
  std::size_t heldCount() const { return index_.size(); }
  std::size_t marginBytes() const { return margin_; }
  bool holds(const std::string& name) const { return index_.count(name) > 0; }

 private:
  struct Entry {
    std::string name;
    std::size_t bytes = 0;
    std::uint64_t frame = 0;
  };

  std::size_t margin_;
  std::uint64_t frame_ = 0;
  std::size_t held_ = 0;
  std::size_t drawnThisFrame_ = 0;  // bytes of the pictures drawn in this frame
  std::list<Entry> order_;          // most recently drawn first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace desktop
