// The native-to-host bridge on the phone: host calls go through the Java native interface to
// static methods of the host activity's class. Each call looks its class and method up anew; a
// lookup that fails (no class, no method, another signature) is cleared and skipped, and an
// exception thrown by the host method is cleared and logged, so the game goes on.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "engine/host/HostCalls.h"

namespace engine {
class Log;
}

namespace jnihost {

class JniHostCalls : public engine::HostCalls {
 public:
  // The virtual machine the host runs on; calls from a thread it does not know attach it.
  explicit JniHostCalls(JavaVM* vm, engine::Log* log = nullptr) : vm_(vm), log_(log) {}

  bool findStaticMethod(const std::string& className, const std::string& name,
                        const std::string& signature, engine::HostMethod& out) override;
  void callStaticVoid(const engine::HostMethod& method,
                      const std::vector<std::string>& args) override;

 private:
  JNIEnv* env();
  JavaVM* vm_;
  engine::Log* log_;
};

// UTF-8 (as the game writes its texts) to the UTF-16 of a host string; invalid bytes become
// U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);

// A host string's UTF-16 to UTF-8; false when it holds a lone surrogate, which no UTF-8 text can
// hold (a path or name with one cannot be meant).
bool utf16ToUtf8(const std::u16string& text, std::string& out);

// The virtual machine handed over when the host loads the module (null before that).
JavaVM* loadedVm();

}  // namespace jnihost
