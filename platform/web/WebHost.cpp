#include "platform/web/WebHost.h"

#include "game/app/HostBridge.h"
#include "platform/web/WebJs.h"

namespace web {

using desktop::CaptionBoard;

bool WebHost::findStaticMethod(const std::string& className, const std::string& name,
                               const std::string& signature, engine::HostMethod& out) {
  if (!HostBridge::isHostMethod(className, name, signature)) return false;
  out = {className, name, signature, nullptr};
  return true;
}

void WebHost::callStaticVoid(const engine::HostMethod& method,
                             const std::vector<std::string>& args) {
  if (method.name == "PlayTextToSpeech") {
    speak(args.empty() ? "" : args[0]);
  } else if (method.name == "StopTextToSpeech") {
    stopSpeech();
  } else if (method.name == "showMore") {
    report("host showMore: a web page has no more-apps page");
    showCaption(CaptionBoard::kMoreAppsText, CaptionBoard::kMoreAppsSeconds, false);
  } else if (method.name == "showInterstitial") {
    report("host showInterstitial: a web page shows no ads");
    showCaption(CaptionBoard::kInterstitialText, CaptionBoard::kInterstitialSeconds, false);
  }
}

void WebHost::speak(const std::string& text) {
  stopSpeech();
  if (text.empty()) return;
  report("host PlayTextToSpeech \"" + text + "\"");
  if (!voiceFailed_ && fkjs_speak(text.c_str())) {
    spoken_ = text;
    return;
  }
  showCaption(text, CaptionBoard::speechSeconds(text), true);
}

void WebHost::stopSpeech() {
  if (!spoken_.empty()) fkjs_stop_speech();
  spoken_.clear();
  captions_.stopSpeech();
}

void WebHost::showCaption(const std::string& text, double seconds, bool speech) {
  captions_.show(text, now(), seconds, speech);
}

std::string WebHost::caption() {
  if (!spoken_.empty()) {
    const int state = fkjs_speech_state();
    if (state == 2) {
      if (!voiceFailed_) report("host: the browser's voice cannot speak; speech shows as captions");
      voiceFailed_ = true;
      showCaption(spoken_, CaptionBoard::speechSeconds(spoken_), true);
      spoken_.clear();
    } else if (state == 0) {
      spoken_.clear();
    }
  }
  return captions_.current(now());
}

}  // namespace web
