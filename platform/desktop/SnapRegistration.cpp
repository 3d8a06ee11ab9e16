// Built into the headless player: gives its `snap FILE` command the desktop renderer, drawing in
// software with no display.
#include "platform/desktop/Snap.h"
#include "platform/headless/Player.h"

namespace {
const bool kRegistered = [] {
  headless::setSnapFunction(
      [](headless::HeadlessGame& game, const std::string& file, std::string& error) {
        const headless::SnapCaption& caption = headless::snapCaption();
        return desktop::snapDirector(game.runtime().director(), file, error,
                                     headless::snapNameTags(), caption ? caption() : std::string());
      });
  return true;
}();
}  // namespace
