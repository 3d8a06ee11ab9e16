// The browser's stand-in for the host activity. It answers the game's four host methods:
//   PlayTextToSpeech  speaks the text with the browser's speech synthesis when it has a voice,
//                     else shows it as a caption on the canvas; when the voice fails the text
//                     shows as a caption and later speech goes straight to captions;
//   StopTextToSpeech  cancels the speech (and takes the caption down);
//   showMore          a web page has no more-apps page: a short notice and a log line;
//   showInterstitial  a web page shows no ads: a short notice and a log line.
#pragma once

#include <string>

#include "platform/common/StandInHost.h"

namespace web {

class WebHost : public desktop::StandInHost {
 public:
  WebHost(Clock clock, Report report)
      : StandInHost({"a web page", std::move(clock), std::move(report), nullptr}) {}

 private:
  bool startVoice(const std::string& text) override;
  void stopVoice() override;
  // Once a frame, before the caption: notices a voice that has ended or failed.
  void checkVoice() override;
};

}  // namespace web
