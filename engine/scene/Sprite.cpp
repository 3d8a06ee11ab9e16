/*
 * Keeps a picture name with a matching content size, and hands both to the renderer along with the
 * flip flags.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"

namespace engine {

Size pictureSize(const std::string& picture) {
  if (picture.empty()) return {};
  Runtime* rt = Runtime::current();
  // With no runtime there is no catalog to ask, so a fixed fallback size is used.
  if (!rt) return PictureCatalog::kUnknownSize;
  return rt->catalog().sizeOf(picture, rt->log());
}

Sprite* Sprite::create(const std::string& picture) {
  auto* s = new Sprite();
  if (s->initWithPicture(picture)) {
    s->autorelease();
    return s;
  }
  // Only a successful sprite reaches the autorelease pool, so a failed one is deleted here.
  delete s;
  return nullptr;
}

bool Sprite::initWithPicture(const std::string& picture) {
  setAnchorPoint({0.5f, 0.5f});
  setTexture(picture);
  return init();
}

void Sprite::setTexture(const std::string& picture) { setTexture(picture, pictureSize(picture)); }

void Sprite::setTexture(const std::string& picture, Size size) {
  picture_ = picture;
  setContentSize(size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
  // An empty name leaves a valid node that draws nothing itself.
  if (picture_.empty()) return;
  const Size s = getContentSize();
  renderer.drawPicture(picture_, s, Rect(0, 0, s.width, s.height), Rect(0, 0, s.width, s.height),
                       flipX_, flipY_, state);
}

}  // namespace engine
