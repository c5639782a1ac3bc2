// Test control of the physics kit's memory system: what the game asked of it. Game code never
// includes this header.
#pragma once

#include <cstdint>

namespace plat::havok::testing {

struct MemoryCounters {
    int32_t threadInits = 0;
    int32_t threadQuits = 0;
    int32_t threadCollections = 0;
    int32_t sharedCollections = 0;
};

// Every counter 0. Routers already installed on threads stay.
void Reset();
MemoryCounters GetMemoryCounters();

}  // namespace plat::havok::testing
