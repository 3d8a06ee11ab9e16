// Built into the headless player: gives its `snap FILE` command the desktop renderer, drawing in
// software with no display.
#include "platform/desktop/Snap.h"
#include "platform/headless/Player.h"

namespace {
const bool kRegistered = [] {
  headless::setSnapFunction([](headless::HeadlessGame& game, const std::string& file,
                               std::string& error) {
    return desktop::snapDirector(game.runtime().director(), file, error, headless::snapNameTags());
  });
  return true;
}();
}  // namespace
