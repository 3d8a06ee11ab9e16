/*
 * Sends speech through HostBridge, stop before play, since the reverse order would silence the new
 * text.
 */
#include "game/app/TextToSpeechController.h"

#include "game/app/HostBridge.h"

void TextToSpeechController::text_To_Speech(const std::string& text, const std::string&) {
  stopSpeech();
  HostBridge::PlayTextToSpeech(text);
}

void TextToSpeechController::stopSpeech() { HostBridge::StopTextToSpeech(); }
