/*
 * Holds a text with its style and keeps the node's content size in step with them. Setters that
 * change the text, font size, box or line height call relayout, which takes a full box as it is or
 * estimates a size from the characters. Alignment and shadow do not affect the size, so their
 * setters only store values that draw passes on.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <sstream>

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& font, float size, Size box,
                            TextHAlignment h, TextVAlignment v) {
  auto* l = new Label();
  l->setAnchorPoint({0.5f, 0.5f});
  l->style_.font = font;
  l->style_.fontSize = size;
  l->style_.box = box;
  l->style_.hAlign = static_cast<int>(h);
  l->style_.vAlign = static_cast<int>(v);
  l->text_ = text;
  // Has to come after the style and text are set, since the size is worked out from them.
  l->relayout();
  l->autorelease();
  return l;
}

void Label::setString(const std::string& text) {
  text_ = text;
  relayout();
}
void Label::setFontSize(float size) {
  style_.fontSize = size;
  relayout();
}
void Label::setDimensions(float width, float height) {
  style_.box = {width, height};
  relayout();
}
void Label::setLineHeight(float h) {
  style_.lineHeight = h;
  relayout();
}
float Label::getLineHeight() const {
  // Without a positive line height, a font size of 20 gives 24.
  return style_.lineHeight > 0 ? style_.lineHeight : style_.fontSize * 1.2f;
}
void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  style_.hAlign = static_cast<int>(h);
  style_.vAlign = static_cast<int>(v);
}
void Label::setHorizontalAlignment(TextHAlignment h) { style_.hAlign = static_cast<int>(h); }
void Label::setVerticalAlignment(TextVAlignment v) { style_.vAlign = static_cast<int>(v); }
void Label::enableShadow(Color4B color, Size offset, int blur) {
  style_.shadow = true;
  style_.shadowColor = color;
  style_.shadowOffset = {offset.width, offset.height};
  style_.shadowBlur = blur;
}

void Label::relayout() {
  if (style_.box.width > 0 && style_.box.height > 0) {
    setContentSize(style_.box);
    return;
  }
  // Estimate: an average glyph is a little over half the font size wide.
  std::istringstream in(text_);
  std::string line;
  std::size_t widest = 0, lines = 0;
  // A closing newline adds no line: "a\n" counts as one, "a\n\n" as two.
  while (std::getline(in, line)) {
    ++lines;
    // Count code points, not bytes.
    std::size_t n = 0;
    // UTF-8 continuation bytes have the top bits 10 and are skipped, so a two-byte letter counts
    // once.
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    widest = std::max(widest, n);
  }
  // An empty text still gets the height of one line.
  if (lines == 0) lines = 1;
  // With no box, font size 20 and two lines of at most 10 characters, the size is 110 by 48.
  const float width = style_.box.width > 0 ? style_.box.width
                                           : static_cast<float>(widest) * style_.fontSize * 0.55f;
  setContentSize({width, static_cast<float>(lines) * getLineHeight()});
}

void Label::draw(Renderer& renderer, const DrawState& state) {
  if (text_.empty()) return;
  renderer.drawText(text_, style_, getContentSize(), state);
}

}  // namespace engine
