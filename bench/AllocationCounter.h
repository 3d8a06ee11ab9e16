// Counts the heap allocations the program makes (operator new replaced for the whole program).
#pragma once

#include <cstdint>

namespace bench {
std::uint64_t allocationCount();
}  // namespace bench
