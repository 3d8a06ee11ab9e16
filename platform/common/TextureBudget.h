// Which pictures a renderer keeps as textures. Every picture the running scene has drawn since it
// entered is kept (a scrolled map or a popup shown again finds its pictures); of the pictures of
// earlier scenes, the most recently drawn are kept while their bytes fit in a margin, and the
// least recently drawn beyond it are handed back to be released. A scene that is left therefore
// gives its textures back a frame after the next one is drawn, and a quick return to a recent
// screen finds its pictures still there.
//
// A renderer plugs in with four calls: used() each time it draws a picture it holds (with the
// picture's size in bytes), sceneChanged() when another scene starts running, frameEnded() after
// each frame (and releases the textures of the names it returns), and forget() when it drops a
// texture of its own accord.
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
  // The margin every renderer keeps: earlier scenes' pictures beside the running scene's, in
  // bytes (two or three full-screen backgrounds).
  static constexpr std::size_t kDefaultMarginBytes = std::size_t{8} << 20;

  explicit TextureBudget(std::size_t marginBytes) : margin_(marginBytes) {}

  // The picture `name` (of `bytes` bytes) was drawn by the running scene.
  void used(const std::string& name, std::size_t bytes);
  // Another scene runs: what the scenes before it drew is now held only within the margin.
  void sceneChanged();
  // Called each frame with the running scene's creation order (0: none): another scene than at
  // the last call is a scene change (sceneChanged). The order tells, not the scene's address,
  // which a new scene may take over from a released one. Returns whether it changed.
  bool follow(std::uint64_t runningScene);
  // Ends a frame; returns the pictures to release, least recently drawn first.
  std::vector<std::string> frameEnded();
  // The renderer no longer holds the picture.
  void forget(const std::string& name);

  std::size_t heldBytes() const { return held_; }
  // Of those, the bytes of the pictures the running scene drew: the rest stay within the margin.
  std::size_t sceneBytes() const { return sceneBytes_; }
  std::size_t heldCount() const { return index_.size(); }
  std::size_t marginBytes() const { return margin_; }
  bool holds(const std::string& name) const { return index_.count(name) > 0; }

 private:
  struct Entry {
    std::string name;
    std::size_t bytes = 0;
    std::uint64_t scene = 0;
  };

  std::size_t margin_;
  std::uint64_t scene_ = 0;
  std::uint64_t followed_ = 0;  // the running scene's creation order at the last follow()
  std::size_t held_ = 0;
  std::size_t sceneBytes_ = 0;  // bytes of the pictures the running scene drew
  std::list<Entry> order_;      // most recently drawn first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace desktop
