// Text in a TTF font. Without a text box the content size is the text's own size, estimated from
// the font size the same way on every front end (so that layouts and hit tests do not depend on
// the machine); with a box the content size is the box and the text is aligned inside it.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Render.h"

namespace engine {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

class Label : public Node {
 public:
  static Label* createWithTTF(const std::string& text, const std::string& font, float size,
                              Size box = {}, TextHAlignment h = TextHAlignment::Left,
                              TextVAlignment v = TextVAlignment::Top);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontSize(float size);
  float getFontSize() const { return style_.fontSize; }
  const std::string& getFont() const { return style_.font; }
  void setDimensions(float width, float height);
  Size getDimensions() const { return style_.box; }
  void setLineHeight(float h);
  float getLineHeight() const;
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h);
  void setVerticalAlignment(TextVAlignment v);
  void setTextColor(Color4B c) { style_.color = c; }
  Color4B getTextColor() const { return style_.color; }
  void enableShadow(Color4B color = {0, 0, 0, 128}, Size offset = {2, -2}, int blur = 0);
  void disableShadow() { style_.shadow = false; }
  const LabelStyle& style() const { return style_; }

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  void relayout();
  std::string text_;
  LabelStyle style_;
};

}  // namespace engine
