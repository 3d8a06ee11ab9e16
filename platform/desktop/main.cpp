// featherkin: the game in a window.
#include <iostream>

#include "platform/desktop/DesktopApp.h"

int main(int argc, char** argv) {
  desktop::DesktopOptions options;
  std::string error;
  // argv + 1 skips the program's name.
  if (!desktop::parseDesktopCommandLine(std::vector<std::string>(argv + 1, argv + argc), options,
                                        error)) {
    // A false result without error text prints just the usage and exits with 0; a bad line exits
    // with 2.
    if (!error.empty()) std::cerr << "featherkin: " << error << "\n";
    std::cerr << desktop::kDesktopUsage;
    return error.empty() ? 0 : 2;
  }
  return desktop::runDesktop(options);
}
