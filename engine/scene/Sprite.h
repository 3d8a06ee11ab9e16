// A picture on the canvas. Its content size is the picture's size from the catalog; changing
// the picture changes the size. Anchor (0.5, 0.5) by default.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  static Sprite* create(const std::string& picture = "");
  bool initWithPicture(const std::string& picture);

  void setTexture(const std::string& picture);
  // The same with the picture's size already known (an animation that looked it up before).
  void setTexture(const std::string& picture, Size size);
  const std::string& getPictureName() const { return picture_; }
  void setFlippedX(bool f) { flipX_ = f; }
  void setFlippedY(bool f) { flipY_ = f; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  std::string picture_;
  bool flipX_ = false;
  bool flipY_ = false;
};

// The size the catalog gives a picture (logging unknown names once); 0 x 0 for no picture.
Size pictureSize(const std::string& picture);

}  // namespace engine
