// The headless player's snapshots, drawn with the desktop renderer in software: a few pixels at
// known places of known screens.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/common/Canvas.h"
#include "platform/desktop/PictureSource.h"
#include "tests/support/Harness.h"

namespace {

// A placeholder's art as the pictures source paints it by the placeholder table.
desktop::Canvas tableArt(const std::string& name, int width, int height) {
  static desktop::FontLibrary fonts;
  static desktop::PictureSource source(engine::assetDirectory(AppDelegate::kAssetsVariable), fonts);
  return source.placeholderArt(name, width, height);
}

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const std::string& file) {
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() { SDL_FreeSurface(s); }
  // The pixel under a design-canvas point (origin bottom left).
  desktop::Rgba at(float x, float y) const {
    const int px = static_cast<int>(x), py = static_cast<int>(768 - y);
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + py * s->pitch + px * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

int brightness(desktop::Rgba c) { return c.r + c.g + c.b; }

TEST(Snap, ScreensShowTheirPicturesAndTheFadeBetweenThemIsBlack) {
  support::TempDir dir;
  const std::string splash = dir.file("splash.png").string();
  const std::string fade = dir.file("fade.png").string();
  const std::string title = dir.file("title.png").string();
  // The splash fades to the title screen at 5.1 s over 0.5 s: black at 5.35 s.
  const auto r = support::runSim({}, "wait 1\nsnap " + splash + "\nwait 4.35\nsnap " + fade +
                                         "\nwait 1\nsnap " + title + "\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  Picture a(splash);
  ASSERT_NE(a.s, nullptr) << IMG_GetError();
  EXPECT_EQ(a.s->w, 1024);
  EXPECT_EQ(a.s->h, 768);
  // The splash icon (420 x 300, drawn at 0.8 x 0.85 around (512, 317)) shows its placeholder:
  // the middle of its card is the disc in its own colour.
  const desktop::Canvas icon = tableArt("StartScreen_Icon.png", 420, 300);
  const desktop::Rgba want = icon.pixel(210, 150);
  const desktop::Rgba got = a.at(512, 317);
  EXPECT_NEAR(got.r, want.r, 4);
  EXPECT_NEAR(got.g, want.g, 4);
  EXPECT_NEAR(got.b, want.b, 4);
  EXPECT_GT(brightness(a.at(20, 20)), 200);  // the background reaches the corners

  Picture b(fade);
  ASSERT_NE(b.s, nullptr);
  for (auto [x, y] : {std::pair{1.0f, 1.0f}, {512.0f, 317.0f}, {1000.0f, 700.0f}}) {
    EXPECT_LE(brightness(b.at(x, y)), 24) << x << "," << y;
  }

  Picture c(title);
  ASSERT_NE(c.s, nullptr);
  EXPECT_GT(brightness(c.at(20, 20)), 200);
  // The title screen is not the splash.
  EXPECT_NE(brightness(c.at(512, 317)), brightness(got));
}

// featherkin-sim links no drawing library and hands a script that snaps to the player that has
// one: the trace is the same as the script's without its snaps, from a file or standard input.
TEST(Snap, AScriptThatSnapsTracesAsItWouldWithoutItsSnaps) {
  support::TempDir dir;
  const std::string picture = dir.file("map.png").string();
  const std::string plain = "wait 6\ntap 512 200\nwait 1\n";
  const std::string snapping = "wait 6\nsnap " + picture + "\ntap 512 200\nwait 1\n";
  const auto without = support::runSim({}, plain);
  ASSERT_EQ(without.exitCode, 0) << without.err;
  const auto fromInput = support::runSim({}, snapping);
  EXPECT_EQ(fromInput.exitCode, 0) << fromInput.err;
  EXPECT_EQ(fromInput.out, without.out);
  EXPECT_NE(Picture(picture).s, nullptr);
  std::filesystem::remove(picture);

  const auto scriptFile = dir.file("snaps.txt");
  std::ofstream(scriptFile) << snapping;
  const auto fromFile = support::runSim({"--script", scriptFile.string()}, "");
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out, without.out);
  EXPECT_NE(Picture(picture).s, nullptr);
}

// With --captions a snap shows the words a window without a voice shows, at the top between the
// corner buttons, for as long as the window shows them; the trace stays the same.
TEST(Snap, CaptionsShowWhereTheWindowShowsThemAndOnlyWhenAskedFor) {
  support::TempDir dir;
  const std::string spoken = dir.file("spoken.png").string(),
                    later = dir.file("later.png").string();
  const std::string script =
      "wait 5.7\nsnap " + spoken + "\ntap 785 154\nwait 1.5\nwait 5\nsnap " + later + "\n";
  const auto with = support::runSim({"--captions"}, script);
  ASSERT_EQ(with.exitCode, 0) << with.err;
  // The title's words are being said: a dark panel at the top, across the middle; the map's
  // words are over long before the second snap.
  for (const float x : {200.0f, 512.0f, 820.0f})
    EXPECT_LT(brightness(Picture(spoken).at(x, 755)), 300) << x;
  EXPECT_GT(brightness(Picture(later).at(200, 755)), 400);
  const Picture panel(spoken);
  EXPECT_GT(brightness(panel.at(512, 660)), 400);  // below the panel the title shows
  const auto without = support::runSim({}, script);
  ASSERT_EQ(without.exitCode, 0) << without.err;
  EXPECT_GT(brightness(Picture(spoken).at(200, 755)), 400);
  EXPECT_EQ(with.out, without.out);
}

TEST(Snap, AFileThatCannotBeWrittenStopsTheScript) {
  struct Case {
    const char* file;
    const char* why;
  };
  // A full disk (the system's always-full device) used to pass as a written picture.
  const Case cases[] = {{"/nonexistent-dir/x.png", "No such file or directory"},
                        {"/dev/full", "No space left on device"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto r = support::runSim({}, std::string("snap ") + c.file + "\nwait 1\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(std::string("script:1: snap ") + c.file +
                         ": cannot write the picture: " + c.why),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
