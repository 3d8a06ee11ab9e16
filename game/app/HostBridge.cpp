#include "game/app/HostBridge.h"

#include <vector>

#include "engine/base/Runtime.h"

void HostBridge::call(const char* method, const char* signature, const std::string* text) {
  engine::Runtime* rt = engine::Runtime::current();
  engine::HostCalls* host = rt ? rt->host() : nullptr;
  if (!host) return;
  engine::HostMethod m;
  if (!host->findStaticMethod(kHostClass, method, signature, m)) return;
  std::vector<std::string> args;
  if (text) args.push_back(*text);
  host->callStaticVoid(m, args);
}

void HostBridge::showInterstitial() { call("showInterstitial", "()V", nullptr); }
void HostBridge::showMore() { call("showMore", "()V", nullptr); }
void HostBridge::PlayTextToSpeech(const std::string& text) {
  call("PlayTextToSpeech", "(Ljava/lang/String;)V", &text);
}
void HostBridge::StopTextToSpeech() { call("StopTextToSpeech", "()V", nullptr); }
