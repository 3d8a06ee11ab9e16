// The phone module's drawing, headless: Mesa's EGL on its surfaceless platform with the llvmpipe
// software rasteriser gives an OpenGL ES 2 context on a pbuffer; the game session draws into it
// through the calls a host makes (surfaceCreated, surfaceChanged, frame, draw) and the pixels
// read back must show what the window's renderer snaps at the same moments, block by block.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Render.h"
#include "game/app/AppDelegate.h"
#include "platform/common/FontTable.h"
#include "platform/common/gles/Gles2Renderer.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/jni/GameSession.h"
#include "tests/support/Harness.h"
#include "tests/support/HeadlessEgl.h"

namespace {

namespace fs = std::filesystem;

// RGB pixels, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const std::uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

Picture readPng(const fs::path& file) {
  Picture p;
  int channels = 0;
  stbi_uc* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return {};
  p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

// The current pbuffer's pixels.
Picture readBack(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k)
        p.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + k] =
            rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4 + k];
  return p;
}

void save(const Picture& p, const fs::path& file) {
  stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3);
}

// Mean colour of a block.
std::array<double, 3> mean(const Picture& p, int x0, int y0, int side) {
  std::array<double, 3> s{0, 0, 0};
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x)
      for (int k = 0; k < 3; ++k) s[k] += p.at(x, y)[k];
  for (double& v : s) v /= side * side;
  return s;
}

// Compares the region of `drawn` at (ox, oy), `scale` times the snap's size, with the snap in
// blocks of 16 snap pixels: the largest channel difference of any block and the mean over all
// of them, within the limits the browser test uses for two text rasterisers. Empty when they
// match, else what differs.
std::string compare(const Picture& drawn, int ox, int oy, int scale2, const Picture& snap,
                    double blockLimit = 32, double meanLimit = 1.5) {
  const int block = 16;
  const int drawnBlock = block * scale2 / 2;  // scale2: twice the scale (1 = half size)
  double worst = 0, total = 0;
  int count = 0, wx = 0, wy = 0;
  for (int by = 0; by + block <= snap.height; by += block)
    for (int bx = 0; bx + block <= snap.width; bx += block) {
      const auto a = mean(snap, bx, by, block);
      const auto b = mean(drawn, ox + bx * scale2 / 2, oy + by * scale2 / 2, drawnBlock);
      double d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(a[k] - b[k]));
      total += d;
      ++count;
      if (d > worst) worst = d, wx = bx, wy = by;
    }
  const double m = total / std::max(1, count);
  if (worst <= blockLimit && m <= meanLimit) return {};
  return "blocks differ by up to " + std::to_string(worst) + " (at " + std::to_string(wx) + "," +
         std::to_string(wy) + ") and by " + std::to_string(m) + " on average";
}

bool blackRows(const Picture& p, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (p.at(x, y)[0] > 2 || p.at(x, y)[1] > 2 || p.at(x, y)[2] > 2) return false;
  return true;
}

support::HeadlessEgl& egl() {
  static support::HeadlessEgl e;
  return e;
}

class GlSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!egl().ok) GTEST_SKIP() << "no OpenGL ES context from EGL: " << egl().why;
    surface = egl().pbuffer(1024, 768);
    context = egl().context();
    ASSERT_NE(surface, EGL_NO_SURFACE);
    ASSERT_NE(context, EGL_NO_CONTEXT);
    ASSERT_TRUE(egl().makeCurrent(surface, context));
    out = fs::path(FK_TEST_OUTPUT_DIR);
    fs::create_directories(out);
  }
  void TearDown() override {
    if (!egl().ok) return;
    session.stop();
    egl().release();
    if (context != EGL_NO_CONTEXT) eglDestroyContext(egl().display, context);
    if (surface != EGL_NO_SURFACE) eglDestroySurface(egl().display, surface);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) session.frame(headless::HeadlessGame::kTick);
  }
  // frame then draw, as a host's onDrawFrame does.
  void play(double seconds) {
    const int n = static_cast<int>(std::llround(seconds * 60));
    for (int i = 0; i < n; ++i) {
      session.frame(headless::HeadlessGame::kTick);
      session.draw();
    }
  }
  void scene(const std::string& name) {
    ASSERT_TRUE(session.startScene(name));
    play(1.0 / 60);
  }
  void startGame() {
    ASSERT_TRUE(session.start(engine::assetDirectory(AppDelegate::kAssetsVariable),
                              dir.file("settings.json").string(), 1))
        << session.drainLog();
    session.surfaceCreated();
    session.surfaceChanged(1024, 768);
  }
  std::string refusals() {
    std::string lines;
    std::istringstream in(session.drainLog());
    for (std::string line; std::getline(in, line);)
      if (line.find(": refused: ") != std::string::npos) lines += line + "\n";
    return lines;
  }

  support::TempDir dir;
  fs::path out;
  jnihost::GameSession session;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
};

TEST_F(GlSurface, TheTitleLevelOneDancePartyAndBathLookAsTheWindowSnapsThem) {
  const fs::path snaps = dir.file("snaps");
  fs::create_directories(snaps);
  const auto sim = support::runSim(
      {}, "wait 6\nsnap " + (snaps / "title.png").string() + "\nscene FindTheBird\nwait 2\nsnap " +
              (snaps / "level1.png").string() + "\nscene DancingView\nwait 3\nsnap " +
              (snaps / "dance.png").string() + "\nscene BathView\nwait 3\nsnap " +
              (snaps / "bath.png").string() + "\n");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  startGame();
  struct Moment {
    const char* name;
    const char* scene;  // null: the game's own start
    double seconds;
  };
  const Moment moments[] = {{"title", nullptr, 6},
                            {"level1", "FindTheBird", 2},
                            {"dance", "DancingView", 3},
                            {"bath", "BathView", 3}};
  for (const Moment& m : moments) {
    if (m.scene) scene(m.scene);
    play(m.seconds);
    const Picture drawn = readBack(1024, 768);
    save(drawn, out / (std::string("gl-") + m.name + ".png"));
    const Picture snap = readPng(snaps / (std::string(m.name) + ".png"));
    ASSERT_EQ(snap.width, 1024) << m.name;
    EXPECT_EQ(compare(drawn, 0, 0, 2, snap), "") << m.name << " (written to " << out << ")";
  }
  EXPECT_EQ(refusals(), "");
}

TEST_F(GlSurface, OtherSurfaceSizesLetterboxThePictureWithBlackBars) {
  // The level map: its scroll view clips, and the clip must move with the canvas between bars.
  const fs::path snap = dir.file("map.png");
  const auto sim = support::runSim({}, "scene LevelScreen\nwait 1\nsnap " + snap.string() + "\n");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const Picture reference = readPng(snap);
  startGame();
  scene("LevelScreen");
  frames(60);
  struct Size {
    int width, height;
    int x, y, scale2;  // where the canvas goes, and twice its scale
  };
  for (const Size& s : {Size{1280, 768, 128, 0, 2}, Size{512, 600, 0, 108, 1}}) {
    const EGLSurface other = egl().pbuffer(s.width, s.height);
    ASSERT_NE(other, EGL_NO_SURFACE);
    ASSERT_TRUE(egl().makeCurrent(other, context));
    session.surfaceChanged(s.width, s.height);
    session.draw();
    const Picture drawn = readBack(s.width, s.height);
    save(drawn, out / ("gl-letterbox-" + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       ".png"));
    const std::string size = std::to_string(s.width) + " x " + std::to_string(s.height);
    EXPECT_EQ(compare(drawn, s.x, s.y, s.scale2, reference), "") << size;
    // The bars, left and right or above and below.
    EXPECT_TRUE(blackRows(drawn, 0, 0, std::max(s.x, 1), std::max(s.y, 1))) << size;
    EXPECT_TRUE(blackRows(drawn, s.width - std::max(s.x, 1), s.height - std::max(s.y, 1), 1, 1))
        << size;
    ASSERT_TRUE(egl().makeCurrent(surface, context));
    eglDestroySurface(egl().display, other);
  }
  EXPECT_EQ(refusals(), "");
}

TEST_F(GlSurface, AContextLostMidLevelDrawsTheSamePictureInTheNextOne) {
  startGame();
  scene("BathView");
  play(2);
  const Picture before = readBack(1024, 768);
  // The app is paused: its context goes, and a new one comes with the surface.
  egl().release();
  eglDestroyContext(egl().display, context);
  context = egl().context();
  ASSERT_NE(context, EGL_NO_CONTEXT);
  ASSERT_TRUE(egl().makeCurrent(surface, context));
  glClearColor(1, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  session.draw();  // the old context's textures are not this one's
  EXPECT_NE(session.drainLog().find("GameNative.draw: refused: the current GL context is not"),
            std::string::npos);
  session.surfaceCreated();
  session.surfaceChanged(1024, 768);
  session.draw();
  const Picture after = readBack(1024, 768);
  EXPECT_EQ(compare(after, 0, 0, 2, before, 1, 0.05), "");
  EXPECT_EQ(refusals(), "");
}

TEST_F(GlSurface, CallsWithoutAContextOrWithNoPixelsAreRefusedWithOneLineEach) {
  startGame();
  session.drainLog();
  session.surfaceChanged(0, 768);
  session.surfaceChanged(1024, -1);
  egl().release();
  session.surfaceCreated();
  session.surfaceChanged(1024, 768);
  session.draw();
  EXPECT_EQ(refusals(),
            "GameNative.surfaceChanged: refused: size 0 x 768 has no pixels\n"
            "GameNative.surfaceChanged: refused: size 1024 x -1 has no pixels\n"
            "GameNative.surfaceCreated: refused: no GL context is current on this thread\n"
            "GameNative.surfaceChanged: refused: no GL context is current on this thread\n"
            "GameNative.draw: refused: no GL context is current on this thread\n");
  ASSERT_TRUE(egl().makeCurrent(surface, context));
  // Before any frame of a game, and after it stopped, there is nothing to draw.
  session.stop();
  session.draw();
  EXPECT_EQ(refusals(), "GameNative.draw: refused: the game is not running\n");
}

TEST_F(GlSurface, PicturesOfScenesLeftBehindGoBeyondTheMarginAndAreUploadedAgainWhenDrawn) {
  const std::string assets = engine::assetDirectory(AppDelegate::kAssetsVariable);
  desktop::FontTable fonts;
  fonts.loadFile(assets + "/fonts.tsv", {});
  fonts.setFontDirectory(assets + "/fonts");
  desktop::TextRaster text;
  desktop::PicturePixels pictures(assets, fonts, text);
  const std::size_t margin = std::size_t{1} << 20;
  desktop::Gles2Renderer renderer(pictures, text, fonts, {1024, 768}, margin);
  renderer.setSurfaceSize(1024, 768);
  const desktop::TextureBudget& budget = renderer.pictureBudget();
  headless::HeadlessGame game;
  game.boot();
  engine::Director& director = game.runtime().director();
  auto enter = [&](const std::string& name) {
    std::string error;
    engine::Scene* scene = headless::createSceneNamed(name, error);
    ASSERT_NE(scene, nullptr) << error;
    director.replaceScene(scene);
    game.tick();
  };
  // A picture no scene below draws, alone on a grey canvas.
  auto drawBird = [&] {
    renderer.beginFrame();
    renderer.fillCanvas({90, 90, 90, 255});
    renderer.drawPicture("BT_Bird_anim_1.png", {200, 200}, {0, 0, 200, 200}, {412, 284, 200, 200},
                         false, false, engine::DrawState{});
    renderer.endFrame();
    return readBack(1024, 768);
  };

  enter("LevelScreen");
  const Picture first = drawBird();
  const std::uint64_t uploads = renderer.pictureUploads();
  // Kept while its scene runs.
  EXPECT_EQ(drawBird().rgb, first.rgb);
  EXPECT_EQ(renderer.pictureUploads(), uploads);

  // Each scene's own pictures are all kept; what the scenes before drew, only within the margin;
  // and the textures held are those the budget counts.
  for (const char* name : {"FindTheBird", "DancingView", "BathView", "LevelScreen"}) {
    enter(name);
    for (int i = 0; i < 20; ++i) {
      game.tick();
      engine::renderFrame(director, renderer);
      ASSERT_EQ(renderer.pictureBytes(), budget.heldBytes()) << name << " frame " << i;
      ASSERT_LE(budget.heldBytes(), budget.sceneBytes() + margin) << name << " frame " << i;
    }
  }
  EXPECT_GT(renderer.pictureUploads(), budget.heldCount()) << "nothing was released";

  // The bird is drawn again: uploaded again, and the same picture.
  enter("LevelScreen");
  const std::uint64_t before = renderer.pictureUploads();
  const Picture again = drawBird();
  EXPECT_EQ(renderer.pictureUploads(), before + 1) << "not uploaded again";
  EXPECT_EQ(again.rgb, first.rgb);

  // A lost context takes every texture with it, and the budget forgets them all.
  renderer.contextLost();
  EXPECT_EQ(budget.heldBytes(), 0u);
  EXPECT_EQ(renderer.pictureBytes(), 0u);
}

TEST_F(GlSurface, DrawsOnOneThreadWhileTouchesAndTheSoundComeFromOthers) {
  startGame();
  frames(330);
  egl().release();
  std::atomic<bool> done{false};
  std::thread drawer([&] {
    egl().makeCurrent(surface, context);
    for (int i = 0; i < 240; ++i) {
      session.frame(headless::HeadlessGame::kTick);
      session.draw();
    }
    egl().release();
    done = true;
  });
  std::vector<std::thread> fingers;
  for (int f = 0; f < 2; ++f) {
    fingers.emplace_back([&, f] {
      for (int i = 0; i < 4000 && !done; ++i) {
        session.touch(i % 4 == 3 ? 2 : i % 4 == 0 ? 0 : 1, f, 100.0f + i % 800, 300);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      }
    });
  }
  // The audio thread pulls a frame's worth of sound (735 stereo frames) at a time, as a phone's
  // does, for as long as the game draws.
  double loudest = 0;
  int pulls = 0;
  std::thread speaker([&] {
    std::vector<std::int16_t> samples(2 * 735);
    while (!done) {
      session.audio(samples.data(), samples.size());
      double sum = 0;
      for (std::int16_t v : samples) sum += static_cast<double>(v) * v;
      loudest = std::max(loudest, std::sqrt(sum / static_cast<double>(samples.size())));
      ++pulls;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  drawer.join();
  for (auto& t : fingers) t.join();
  speaker.join();
  std::printf("%d pulls while drawing, the loudest at %.0f RMS\n", pulls, loudest);
  // The title's music at least (it plays at volume 0.05).
  EXPECT_GT(pulls, 0);
  EXPECT_GT(loudest, 20) << "nothing was heard in " << pulls << " pulls";
  ASSERT_TRUE(egl().makeCurrent(surface, context));
  session.draw();
  EXPECT_EQ(refusals(), "");
  const Picture p = readBack(1024, 768);
  EXPECT_FALSE(blackRows(p, 0, 0, 1024, 768)) << "nothing was drawn";
}

}  // namespace
