/*
 * Routes the game's calls by method name to speech, captions and log lines. A text goes first to
 * the voice hooks and, when they decline or have failed before, to the caption board with a time
 * to stay. Something must keep calling caption(), because checkVoice runs there.
 */
#include "platform/common/StandInHost.h"

#include "game/app/HostBridge.h"

namespace desktop {

bool StandInHost::findStaticMethod(const std::string& className, const std::string& name,
                                   const std::string& signature, engine::HostMethod& out) {
  if (!HostBridge::isHostMethod(className, name, signature)) return false;
  out = {className, name, signature, nullptr};
  return true;
}

// A name other than these four falls through and does nothing.
void StandInHost::callStaticVoid(const engine::HostMethod& method,
                                 const std::vector<std::string>& args) {
  if (method.name == "PlayTextToSpeech") {
    speak(args.empty() ? "" : args[0]);
  } else if (method.name == "StopTextToSpeech") {
    stopSpeech();
  } else if (method.name == "showMore") {
    report("host showMore: " + setup_.place + " has no more-apps page");
    showCaption(CaptionBoard::kMoreAppsText, CaptionBoard::kMoreAppsSeconds, false);
  } else if (method.name == "showInterstitial") {
    report("host showInterstitial: " + setup_.place + " shows no ads");
    showCaption(CaptionBoard::kInterstitialText, CaptionBoard::kInterstitialSeconds, false);
  }
}

void StandInHost::speak(const std::string& text) {
  // Runs before the empty check, so speaking an empty text acts as a plain stop.
  stopSpeech();
  if (text.empty()) return;
  report("host PlayTextToSpeech \"" + text + "\"");
  if (!voiceFailed_ && startVoice(text)) {
    spoken_ = text;
    return;
  }
  showCaption(text, CaptionBoard::speechSeconds(text), true);
}

void StandInHost::stopSpeech() {
  // stopVoice is called only while spoken_ holds a text, so not after voiceEnded or
  // voiceCannotSpeak.
  if (!spoken_.empty()) stopVoice();
  spoken_.clear();
  captions_.stopSpeech();
}

void StandInHost::voiceCannotSpeak(const std::string& why) {
  if (!voiceFailed_) problem(why);
  voiceFailed_ = true;
  // Must come before the clear below, since the caption takes its text from spoken_.
  showCaption(spoken_, CaptionBoard::speechSeconds(spoken_), true);
  spoken_.clear();
}

std::string StandInHost::caption() {
  checkVoice();
  return captions_.current(now());
}

void StandInHost::showCaption(const std::string& text, double seconds, bool speech) {
  captions_.show(text, now(), seconds, speech);
}

}  // namespace desktop
