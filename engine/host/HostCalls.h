// The native-to-host call interface: how the module reaches static methods of its host (on a
// phone, the host activity's class through the platform's native interface; on the desktop and
// in the headless player, a stand-in). A method is looked up by class, name and signature before
// each call; a lookup that fails means the call is skipped.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct HostMethod {
  std::string className;
  std::string name;
  std::string signature;
  void* native = nullptr;  // what the platform needs to make the call
};

class HostCalls {
 public:
  virtual ~HostCalls() = default;
  // Fills `out` and returns true when the host has that static method.
  virtual bool findStaticMethod(const std::string& className, const std::string& name,
                                const std::string& signature, HostMethod& out) = 0;
  // Calls a static method that returns nothing; each string argument becomes a host string.
  virtual void callStaticVoid(const HostMethod& method, const std::vector<std::string>& args) = 0;
};

}  // namespace engine
