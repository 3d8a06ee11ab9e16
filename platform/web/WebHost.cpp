/*
 * Passes speech to the page and, while a text is being spoken, polls its state to report a failure
 * (2) or the end (0).
 */
#include "platform/web/WebHost.h"

#include "platform/web/WebJs.h"

namespace web {

bool WebHost::startVoice(const std::string& text) { return fkjs_speak(text.c_str()) != 0; }

void WebHost::stopVoice() { fkjs_stop_speech(); }

void WebHost::checkVoice() {
  if (spoken().empty()) return;
  const int state = fkjs_speech_state();
  if (state == 2) {
    voiceCannotSpeak("host: the browser's voice cannot speak; speech shows as captions");
  } else if (state == 0) {
    voiceEnded();
  }
}

}  // namespace web
