/*
 * Keeps the pictures in a list by last use, with a map from each name to its list node, so a use,
 * a move to the front or a removal needs no search. Two running totals give the earlier scenes'
 * share by subtraction.
 */
#include "platform/common/TextureBudget.h"

namespace desktop {

void TextureBudget::used(const std::string& name, std::size_t bytes) {
  auto it = index_.find(name);
  if (it == index_.end()) {
    order_.push_front({name, bytes, scene_});
    index_.emplace(name, order_.begin());
    held_ += bytes;
    sceneBytes_ += bytes;
    return;
  }
  Entry& e = *it->second;
  // A picture from an earlier scene joins the running one, so its bytes stop counting against the
  // margin.
  if (e.scene != scene_) {
    e.scene = scene_;
    sceneBytes_ += e.bytes;
  }
  if (it->second != order_.begin()) order_.splice(order_.begin(), order_, it->second);
}

void TextureBudget::sceneChanged() {
  ++scene_;
  sceneBytes_ = 0;
}

bool TextureBudget::follow(std::uint64_t runningScene) {
  if (runningScene == followed_) return false;
  followed_ = runningScene;
  sceneChanged();
  return true;
}

std::vector<std::string> TextureBudget::frameEnded() {
  std::vector<std::string> release;
  // The running scene's pictures are all at the front; the rest follow, most recent first.
  while (!order_.empty() && held_ - sceneBytes_ > margin_) {
    // With 300 bytes held, 180 of them the scene's, and a margin of 100, the excess of 120
    // releases this one.
    Entry& last = order_.back();
    if (last.scene == scene_) break;
    held_ -= last.bytes;
    // Erased before the name is moved out, since the lookup needs it.
    index_.erase(last.name);
    release.push_back(std::move(last.name));
    order_.pop_back();
  }
  return release;
}

void TextureBudget::forget(const std::string& name) {
  auto it = index_.find(name);
  if (it == index_.end()) return;
  held_ -= it->second->bytes;
  if (it->second->scene == scene_) sceneBytes_ -= it->second->bytes;
  order_.erase(it->second);
  index_.erase(it);
}

}  // namespace desktop
