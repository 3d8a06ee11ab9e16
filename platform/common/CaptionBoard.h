// The words a front end shows in place of a voice, and for how long: speech without a voice stays
// about as long as it would take to say it (at least 3 s) until the game stops the speech; the
// host's stand-in notices (no more-apps page, no advertisement) stay a moment. The window, the
// page and the headless player's snaps all show the same captions at the same moments.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace desktop {

class CaptionBoard {
 public:
  static constexpr const char* kMoreAppsText = "More games would open here";
  static constexpr double kMoreAppsSeconds = 2.5;
  static constexpr const char* kInterstitialText = "(an advertisement would show here)";
  static constexpr double kInterstitialSeconds = 1.5;
  // Where every renderer draws the caption: a dark rounded panel this wide (design points),
  // centred, this far below the top edge, between the corner buttons and clear of what a child
  // taps first.
  static constexpr float kPanelWidth = 700, kPanelTop = 10;
  static constexpr float kFontSize = 26, kMargin = 18, kTextWidth = kPanelWidth - 2 * kMargin;

  // The caption's text in pixels, for a canvas drawn at (kx, ky) pixels a design point: its
  // font size, line height and wrap width, and the mean scale they were taken at.
  struct Text {
    float scale;
    int pixelSize, linePixels, wrapPixels;
  };
  static Text text(float kx, float ky) {
    const float scale = std::sqrt(kx * ky);
    return {scale, std::max(1, static_cast<int>(std::lround(kFontSize * scale))),
            std::max(1, static_cast<int>(std::lround(kFontSize * 1.25f * scale))),
            static_cast<int>(kTextWidth * scale)};
  }
  // Where the panel and the text block (blockW x blockH pixels at `text`'s scale) go on a
  // designW x designH canvas: bottom-left corners and sizes in design points, and the panel's
  // size in pixels.
  struct Place {
    float panelX, panelY, panelW, panelH;
    float textX, textY, textW, textH;
    int panelPixelsW, panelPixelsH;
  };
  static Place place(float designW, float designH, float kx, float ky, const Text& text, int blockW,
                     int blockH) {
    Place p{};
    p.textW = static_cast<float>(blockW) / text.scale;
    p.textH = static_cast<float>(blockH) / text.scale;
    p.panelW = kTextWidth + 2 * kMargin;
    p.panelH = p.textH + 2 * kMargin;
    p.panelX = (designW - p.panelW) / 2;
    p.panelY = designH - kPanelTop - p.panelH;
    p.textX = (designW - p.textW) / 2;
    p.textY = p.panelY + kMargin;
    p.panelPixelsW = std::max(1, static_cast<int>(std::lround(p.panelW * kx)));
    p.panelPixelsH = std::max(1, static_cast<int>(std::lround(p.panelH * ky)));
    return p;
  }

  // About as long as it would take to say it.
  static double speechSeconds(const std::string& text) {
    return std::max(3.0, 0.07 * static_cast<double>(text.size()));
  }

  void show(const std::string& text, double now, double seconds, bool speech) {
    text_ = text;
    speech_ = speech;
    until_ = now + seconds;
  }
  void showSpeech(const std::string& text, double now) {
    show(text, now, speechSeconds(text), true);
  }
  // The game stopped speaking: spoken words go, a notice stays.
  void stopSpeech() {
    if (speech_) text_.clear();
  }
  // The caption to show now, or empty.
  const std::string& current(double now) {
    if (!text_.empty() && now >= until_) text_.clear();
    return text_;
  }

 private:
  std::string text_;
  double until_ = 0;
  bool speech_ = false;
};

}  // namespace desktop
