# The warnings every part of the project is built with, warnings as errors. Included by the
# main build and by the web build, so the list lives here once.
set(FK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Werror)
# GCC 12 reports std::string concatenation inside its own headers as overlapping copies when it
# optimises (a false alarm in the library, not in our code). Only GCC knows the flag, so clang
# and the tools built on it (clang-tidy reading compile_commands.json) never see it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND FK_WARNINGS -Wno-restrict)
endif()
