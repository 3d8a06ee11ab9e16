/*
 * Funnels the four wrappers through call(), which looks up a static method on the host class and
 * invokes it with no argument or one string.
 */
#include "game/app/HostBridge.h"

#include <vector>

#include "engine/base/Runtime.h"

namespace {
constexpr const char* kVoid = "()V";
constexpr const char* kText = "(Ljava/lang/String;)V";
// isHostMethod() answers from this table, while the wrappers pass their own name and signature to
// call(); a method added or renamed in one place only would no longer be recognised.
const char* const kMethods[][2] = {
    {"showInterstitial", kVoid},
    {"showMore", kVoid},
    {"PlayTextToSpeech", kText},
    {"StopTextToSpeech", kVoid},
};
}  // namespace

bool HostBridge::isHostMethod(const std::string& className, const std::string& name,
                              const std::string& signature) {
  if (className != kHostClass) return false;
  for (const auto& m : kMethods) {
    if (name == m[0] && signature == m[1]) return true;
  }
  return false;
}

void HostBridge::call(const char* method, const char* signature, const std::string* text) {
  engine::Runtime* rt = engine::Runtime::current();
  engine::HostCalls* host = rt ? rt->host() : nullptr;
  // Without a current runtime or a host the request is dropped silently, and the caller gets no
  // sign of it.
  if (!host) return;
  engine::HostMethod m;
  if (!host->findStaticMethod(kHostClass, method, signature, m)) return;
  std::vector<std::string> args;
  if (text) args.push_back(*text);
  host->callStaticVoid(m, args);
}

void HostBridge::showInterstitial() { call("showInterstitial", kVoid, nullptr); }
void HostBridge::showMore() { call("showMore", kVoid, nullptr); }
void HostBridge::PlayTextToSpeech(const std::string& text) {
  call("PlayTextToSpeech", kText, &text);
}
void HostBridge::StopTextToSpeech() { call("StopTextToSpeech", kVoid, nullptr); }
