// The browser's stand-in for the host activity. It answers the game's four host methods:
//   PlayTextToSpeech  speaks the text with the browser's speech synthesis when it has a voice,
//                     else shows it as a caption on the canvas; when the voice fails the text
//                     shows as a caption and later speech goes straight to captions;
//   StopTextToSpeech  cancels the speech (and takes the caption down);
//   showMore          a web page has no more-apps page: a short notice and a log line;
//   showInterstitial  a web page shows no ads: a short notice and a log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "platform/common/CaptionBoard.h"

namespace web {

class WebHost : public engine::HostCalls {
 public:
  using Clock = std::function<double()>;
  using Report = std::function<void(const std::string&)>;

  WebHost(Clock clock, Report report) : clock_(std::move(clock)), report_(std::move(report)) {}

  bool findStaticMethod(const std::string& className, const std::string& name,
                        const std::string& signature, engine::HostMethod& out) override;
  void callStaticVoid(const engine::HostMethod& method,
                      const std::vector<std::string>& args) override;

  void speak(const std::string& text);
  void stopSpeech();
  // Call once a frame: notices a failed voice and shows its text. The caption to show now, or
  // empty.
  std::string caption();

 private:
  void showCaption(const std::string& text, double seconds, bool speech);
  double now() const { return clock_ ? clock_() : 0.0; }
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  Clock clock_;
  Report report_;
  std::string spoken_;  // the text the voice is saying
  bool voiceFailed_ = false;
  desktop::CaptionBoard captions_;
};

}  // namespace web
