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

  // True for the host class and one of the four methods with its signature: what the stand-in
  // hosts of the desktop, the browser and the headless player answer to a lookup.
  static bool isHostMethod(const std::string& className, const std::string& name,
                           const std::string& signature);

 private:
  static void call(const char* method, const char* signature, const std::string* text);
};
