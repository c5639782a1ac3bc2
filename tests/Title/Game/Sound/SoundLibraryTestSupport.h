// What the sound tests' fixtures share about the running sound library: its cycles counted, so a
// test waits on work done rather than on time, and the messages the main thread posted, read
// before the sound thread sees them.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace SoundLibraryTestSupport {

inline std::atomic<int>& Cycles() {
    static std::atomic<int> cycles{0};
    return cycles;
}
inline void CountCycle(void*) { Cycles().fetch_add(1); }

// Lets the sound thread run n more cycles, the clock moving a frame before each.
inline void RunCycles(ZKKR::ZKManualClock& clock, int n) {
    for (int i = 0; i < n; ++i) {
        const int target = Cycles().load() + 1;
        clock.Advance(16667);
        while (Cycles().load() < target) std::this_thread::yield();
    }
}

// Every message posted since the last read, whole, in order.
inline std::vector<std::vector<zk_uint8>> TakeMessages() {
    std::vector<std::vector<zk_uint8>> messages;
    ZKLY::LYMessageRingBuffer& ring = ZKLY::GetLibrarySoundManager()->GetMessages();
    while (ring.GetUsedSize() != 0) {
        const zk_uint32 size = ring.PeekMessageSize();
        if (size == 0) break;
        std::vector<zk_uint8> bytes(size);
        if (!ring.ReadMessage(bytes.data(), size)) break;
        messages.push_back(std::move(bytes));
    }
    return messages;
}

}  // namespace SoundLibraryTestSupport
