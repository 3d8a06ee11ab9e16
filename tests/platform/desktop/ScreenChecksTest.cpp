// What a child and a parent see on every screen the game builds: no two buttons a child can tap
// are drawn over each other, and every label can be read against what is drawn behind it (a
// contrast of at least 4.5:1, the WCAG measure). The screens are those of every end-to-end
// script, looked at after each of its waits, and every screen started directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/base/Runtime.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderTable.h"
#include "platform/desktop/Snap.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Player.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/headless/Script.h"

namespace {

constexpr float kWidth = 1024, kHeight = 768;

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // design points, origin bottom left
  float area() const { return std::max(0.0f, x1 - x0) * std::max(0.0f, y1 - y0); }
};

Box intersect(const Box& a, const Box& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// A node's local box (content coordinates) in world points, as the box around its corners.
Box toWorld(const engine::Node* n, const Box& local) {
  Box out{1e30f, 1e30f, -1e30f, -1e30f};
  for (const engine::Vec2 c :
       {engine::Vec2{local.x0, local.y0}, engine::Vec2{local.x1, local.y0},
        engine::Vec2{local.x0, local.y1}, engine::Vec2{local.x1, local.y1}}) {
    const engine::Vec2 w = n->convertToWorldSpace(c);
    out.x0 = std::min(out.x0, w.x);
    out.y0 = std::min(out.y0, w.y);
    out.x1 = std::max(out.x1, w.x);
    out.y1 = std::max(out.y1, w.y);
  }
  return out;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the placeholder pictures are, and where each button picture is drawn inside its box.
class Pictures {
 public:
  Pictures() {
    const auto dir = std::filesystem::path(engine::assetDirectory(AppDelegate::kAssetsVariable));
    table_ = desktop::PlaceholderTable(
        desktop::parsePlaceholderTable(readFile(dir / "placeholders.tsv"), "placeholders.tsv")
            .rows);
  }

  desktop::PlaceholderKind kind(const std::string& name, const engine::Size& size) const {
    return look(name, size).kind;
  }

  // Whether the picture is painted (alpha at least half) at a point of its content.
  bool paintedAt(const std::string& name, const engine::Size& size, engine::Vec2 local) {
    const desktop::Canvas& c = canvas(name, size);
    const float x = local.x * static_cast<float>(c.width()) / size.width;
    const float y = (size.height - local.y) * static_cast<float>(c.height()) / size.height;
    if (x < 0 || y < 0 || x >= static_cast<float>(c.width()) || y >= static_cast<float>(c.height()))
      return false;
    return c.pixel(static_cast<int>(x), static_cast<int>(y)).a >= 128;
  }

  // The part of the picture that is painted (alpha at least half), in content coordinates.
  Box drawnBox(const std::string& name, const engine::Size& size) {
    const int w = std::max(1, static_cast<int>(std::lround(size.width)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height)));
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
    if (auto it = drawn_.find(key); it != drawn_.end()) return it->second;
    const desktop::Canvas& c = canvas(name, size);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (c.pixel(x, y).a < 128) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    Box b;
    if (x1 >= 0) {
      const float sx = size.width / static_cast<float>(w), sy = size.height / static_cast<float>(h);
      // Canvas rows run top down; content coordinates bottom up.
      b = {static_cast<float>(x0) * sx, static_cast<float>(h - 1 - y1) * sy,
           static_cast<float>(x1 + 1) * sx, static_cast<float>(h - y0) * sy};
    }
    return drawn_[key] = b;
  }

 private:
  const desktop::Canvas& canvas(const std::string& name, const engine::Size& size) {
    const int w = std::max(1, static_cast<int>(std::lround(size.width)));
    const int h = std::max(1, static_cast<int>(std::lround(size.height)));
    const std::string key = name + "@" + std::to_string(w) + "x" + std::to_string(h);
    auto it = canvases_.find(key);
    if (it == canvases_.end())
      it = canvases_.emplace(key, desktop::paintPlaceholder(name, w, h, look(name, size))).first;
    return it->second;
  }

  desktop::PlaceholderLook look(const std::string& name, const engine::Size& size) const {
    const int w = static_cast<int>(std::lround(size.width));
    const int h = static_cast<int>(std::lround(size.height));
    return desktop::lookOf(name, w, h, table_.find(name), nullptr);
  }

  desktop::PlaceholderTable table_;
  std::map<std::string, Box> drawn_;
  std::map<std::string, desktop::Canvas> canvases_;
};

Pictures& pictures() {
  static Pictures p;
  return p;
}

struct Tappable {
  const engine::Node* node;
  std::string name;
  Box box;  // around the painted part, in world points

  bool paintedAt(engine::Vec2 world) const {
    return pictures().paintedAt(name, node->getContentSize(), node->convertToNodeSpace(world));
  }
};

// Whether two buttons' painted parts share a point, looked at every point of the world.
bool overlap(const Tappable& a, const Tappable& b) {
  const Box both = intersect(a.box, b.box);
  for (float y = std::floor(both.y0) + 0.5f; y < both.y1; y += 1) {
    for (float x = std::floor(both.x0) + 0.5f; x < both.x1; x += 1) {
      if (a.paintedAt({x, y}) && b.paintedAt({x, y})) return true;
    }
  }
  return false;
}

// The buttons in the order they are drawn. A veil drawn later over a button (a popup's dimming)
// takes it out: while the popup is up, the child taps the popup, not what lies under it.
void collectButtons(engine::Node* n, std::vector<Tappable>& out) {
  if (!n->isVisible() || n->getOpacity() == 0) return;
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectButtons(kids[i], out);
  std::string picture;
  if (auto* b = dynamic_cast<engine::Button*>(n)) {
    if (b->isTouchEnabled()) picture = b->getNormalPicture();
  } else if (auto* s = dynamic_cast<engine::Sprite*>(n)) {
    picture = s->getPictureName();
  }
  const engine::Size size = n->getContentSize();
  if (!picture.empty() && size.width > 0 && size.height > 0) {
    const desktop::PlaceholderKind kind = pictures().kind(picture, size);
    const Box world =
        intersect(toWorld(n, pictures().drawnBox(picture, size)), {0, 0, kWidth, kHeight});
    if (kind == desktop::PlaceholderKind::Button && world.area() > 0) {
      out.push_back({n, picture, world});
    } else if (kind == desktop::PlaceholderKind::Veil) {
      std::erase_if(out, [&](const Tappable& t) { return intersect(t.box, world).area() > 0; });
    }
  }
  for (; i < kids.size(); ++i) collectButtons(kids[i], out);
}

void collectLabels(engine::Node* n, std::vector<engine::Label*>& out) {
  if (!n->isVisible() || n->getOpacity() == 0) return;
  if (auto* l = dynamic_cast<engine::Label*>(n)) {
    if (!l->getString().empty() && l->getString().find_first_not_of(' ') != std::string::npos)
      out.push_back(l);
  }
  for (engine::Node* c : n->getChildren()) collectLabels(c, out);
}

double channel(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(engine::Color4B c) {
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

int difference(engine::Color4B a, engine::Color4B b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class ScreenChecks {
 public:
  ScreenChecks() : frame_(engine::assetDirectory(AppDelegate::kAssetsVariable)) {}

  bool ready() const { return frame_.ok(); }

  // Every fault on the screen now, one line each; `where` says which screen and moment.
  void check(headless::HeadlessGame& game, const std::string& where) {
    engine::Scene* scene = game.runningScene();
    if (!scene) return;
    checkButtons(scene, where);
    checkLabels(game, scene, where);
  }

  // Each fault once, with the first moment it was seen.
  const std::map<std::string, std::string>& faults() const { return faults_; }

 private:
  void checkButtons(engine::Scene* scene, const std::string& where) {
    std::vector<Tappable> buttons;
    collectButtons(scene, buttons);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      for (std::size_t j = i + 1; j < buttons.size(); ++j) {
        if (overlap(buttons[i], buttons[j])) {
          faults_.emplace(scene->screenName() + ": buttons " + buttons[i].name + " and " +
                              buttons[j].name + " overlap",
                          where);
        }
      }
    }
  }

  void checkLabels(headless::HeadlessGame& game, engine::Scene* scene, const std::string& where) {
    std::vector<engine::Label*> labels;
    collectLabels(scene, labels);
    if (labels.empty()) return;
    engine::Director& director = game.runtime().director();
    frame_.render(director);
    std::vector<engine::Color4B> with(static_cast<std::size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x)
        with[static_cast<std::size_t>(y * 1024 + x)] = frame_.pixel(x, y);
    }
    for (engine::Label* l : labels) l->setVisible(false);
    frame_.render(director);
    for (engine::Label* l : labels) l->setVisible(true);
    for (engine::Label* l : labels) {
      const engine::Size size = l->getContentSize();
      const Box world =
          intersect(toWorld(l, {0, 0, size.width, size.height}), {0, 0, kWidth, kHeight});
      if (world.area() <= 0) continue;
      const engine::Color4B text = l->getTextColor();
      // The text's pixels are those that change when it is drawn; of those, the ones drawn in
      // (nearly) the label's own colour are its letters as a reader sees them. A label with
      // hardly any such (under a twentieth of what changed) is covered by something in front of
      // it, a popup's veil, and is not read there.
      double behind = 0;
      int letters = 0, changed = 0;
      double br = 0, bg = 0, bb = 0;
      for (int y = static_cast<int>(kHeight - world.y1); y < static_cast<int>(kHeight - world.y0);
           ++y) {
        for (int x = static_cast<int>(world.x0); x < static_cast<int>(world.x1); ++x) {
          const engine::Color4B a = with[static_cast<std::size_t>(y * 1024 + x)];
          const engine::Color4B b = frame_.pixel(x, y);
          if (difference(a, b) < 24) continue;
          ++changed;
          if (difference(a, text) > 24) continue;
          ++letters;
          behind += luminance(b);
          br += b.r;
          bg += b.g;
          bb += b.b;
        }
      }
      if (letters < 4 || letters * 5 < changed / 4) continue;
      const double lb = behind / letters, lt = luminance(text);
      const double ratio = (std::max(lt, lb) + 0.05) / (std::min(lt, lb) + 0.05);
      if (ratio < 4.5) {
        std::ostringstream line;
        line.precision(2);
        line << scene->screenName() << ": label \"" << l->getString() << "\" has contrast "
             << std::fixed << ratio << ":1 (text " << int(text.r) << "," << int(text.g) << ","
             << int(text.b) << " on " << int(br / letters) << "," << int(bg / letters) << ","
             << int(bb / letters) << ")";
        faults_.emplace(line.str(), where);
      }
    }
  }

  desktop::SoftwareFrame frame_;
  std::map<std::string, std::string> faults_;
};

std::vector<std::string> scriptArgs(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#! ", 0) != 0) continue;
    std::istringstream in(line.substr(3));
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

// Plays one script and checks the screen after each wait and each screen started directly.
void checkScript(ScreenChecks& checks, const std::string& name, const std::string& text) {
  headless::PlayerArgs args;
  std::string error;
  ASSERT_TRUE(headless::parsePlayerArgs(scriptArgs(text), args, error)) << name << ": " << error;
  headless::ParseResult parsed = headless::parseScript(text);
  headless::checkSceneNames(parsed);
  ASSERT_TRUE(parsed.errors.empty()) << name;
  args.options.keepTrace = false;
  headless::HeadlessGame game(args.options, [](const std::string&) {});
  game.boot();
  std::ostringstream err;
  for (const headless::Command& c : parsed.commands) {
    if (c.kind == headless::CommandKind::Snap) continue;
    ASSERT_EQ(headless::runScript(game, {c}, err), 0) << name << ": " << err.str();
    if (game.ended()) break;
    if (c.kind == headless::CommandKind::Wait || c.kind == headless::CommandKind::Scene) {
      checks.check(game, name + ":" + std::to_string(c.line));
    }
  }
}

std::string report(const std::map<std::string, std::string>& faults) {
  std::string out;
  for (const auto& [what, where] : faults) out += what + " (" + where + ")\n";
  return out;
}

class ScreenLooks : public ::testing::Test {
 protected:
  static ScreenChecks& checks() {
    static ScreenChecks c;
    return c;
  }
};

TEST_F(ScreenLooks, EveryScreenOfThePlayedScriptsAndEveryScreenStartedDirectly) {
  ASSERT_TRUE(checks().ready());
  const auto dir = std::filesystem::path(FK_SOURCE_DIR) / "tests" / "e2e";
  std::vector<std::filesystem::path> scripts;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() == ".txt") scripts.push_back(e.path());
  }
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (const auto& p : scripts) checkScript(checks(), p.stem().string(), readFile(p));
  for (const std::string& screen : headless::sceneNames()) {
    checkScript(checks(), "scene " + screen,
                "#! --returning\nscene " + screen + "\nwait 0.5\nwait 1.5\nwait 3\n");
  }
  EXPECT_TRUE(checks().faults().empty()) << report(checks().faults());
}

}  // namespace
