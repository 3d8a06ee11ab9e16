// The four static methods of the host activity that the game calls: interstitial ads, the
// more-apps page and text-to-speech. Each call looks its method up first; a host that does not
// have it is skipped and the game goes on. Calls return at once; the host does the rest.
#pragma once

#include <string>

class HostBridge {
 public:
  static constexpr const char* kHostClass = "com/glimmerwoodplay/FeatherkinNursery/AppActivity";

  static void showInterstitial();
  static void showMore();
  static void PlayTextToSpeech(const std::string& text);
  static void StopTextToSpeech();

 private:
  static void call(const char* method, const char* signature, const std::string* text);
};
