// What every front end's stand-in for the host activity does alike. It answers the game's four
// host methods:
//   PlayTextToSpeech  hands the text to the front end's voice, when it has one that has not
//                     failed, else shows it as a caption for about as long as saying it takes;
//                     a voice that then fails shows its text as a caption, and later speech goes
//                     straight to captions;
//   StopTextToSpeech  ends the voice (and takes the spoken caption down);
//   showMore          no more-apps page here: a short caption and a log line;
//   showInterstitial  no ads here: a short caption and a log line.
// A front end with a voice gives it by overriding `startVoice` and `stopVoice`, and tells of its
// end with `voiceEnded` or `voiceCannotSpeak`. What the host does in normal play goes to `report`;
// real problems go to `problem` (to `report` when there is no problem sink).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/host/HostCalls.h"
#include "platform/common/CaptionBoard.h"

namespace desktop {

class StandInHost : public engine::HostCalls {
 public:
  using Clock = std::function<double()>;
  using Report = std::function<void(const std::string&)>;

  struct Setup {
    std::string place;  // what stands in for the phone, in log lines: "a desktop", "a web page"
    Clock clock;        // seconds, for how long captions stay
    Report report;      // log lines ("host showMore ...")
    Report problem;     // real problems, one line each
  };

  explicit StandInHost(Setup setup) : setup_(std::move(setup)) {}

  bool findStaticMethod(const std::string& className, const std::string& name,
                        const std::string& signature, engine::HostMethod& out) override;
  void callStaticVoid(const engine::HostMethod& method,
                      const std::vector<std::string>& args) override;

  void speak(const std::string& text);
  void stopSpeech();
  // The caption to show now, or empty; first asks the voice how it is doing (`checkVoice`).
  std::string caption();

 protected:
  // Starts saying `text`; false when there is no voice or it cannot start.
  virtual bool startVoice(const std::string& /*text*/) { return false; }
  // Silences the voice while it is saying something.
  virtual void stopVoice() {}
  // Looks whether the voice has ended, before each caption.
  virtual void checkVoice() {}

  // The text the voice is saying, or empty.
  const std::string& spoken() const { return spoken_; }
  bool voiceFailed() const { return voiceFailed_; }
  // The voice has finished what it was saying.
  void voiceEnded() { spoken_.clear(); }
  // The voice could not say it: the text shows as a caption and, from now on, so does all
  // speech. `why` is told (as a problem) the first time only.
  void voiceCannotSpeak(const std::string& why);

  double now() const { return setup_.clock ? setup_.clock() : 0.0; }
  void report(const std::string& line) const {
    if (setup_.report) setup_.report(line);
  }
  void problem(const std::string& line) const {
    if (setup_.problem) {
      setup_.problem(line);
    } else {
      report(line);
    }
  }

 private:
  void showCaption(const std::string& text, double seconds, bool speech);

  Setup setup_;
  std::string spoken_;
  bool voiceFailed_ = false;
  CaptionBoard captions_;
};

}  // namespace desktop
