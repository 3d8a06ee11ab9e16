// The game's speech front end: every spoken text first stops the one before it.
#pragma once

#include <string>

#include "engine/scene/Scene.h"

class TextToSpeechController : public engine::Layer {
 public:
  // The language is accepted for every caller's sake and not passed on to the host.
  static void text_To_Speech(const std::string& text, const std::string& language);
  static void stopSpeech();
};
