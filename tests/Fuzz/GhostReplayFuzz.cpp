// Hands arbitrary bytes to the ghost replays as a downloaded replay of each kind: the checks, the
// store and, when stored, a playback of every frame on a test world whose ghosts appear and fade
// at once. Nothing crashes or reads outside the bytes, and a stored replay passes the checks.
#include <cstdint>
#include <cstdlib>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Game/Ghost/GhostTestWorld.h"
#include "Title/Source/Game/Ghost/GhostReplayData.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > GhostReplayData::kMaxReplaySize + 16) return 0;
    const zk_uint32 length = static_cast<zk_uint32>(size);
    GhostReplayData::GhostReplayInfo info;
    const bool valid = GhostReplayData::CheckGhostReplay(data, length, &info) == GhostReplayData::GhostReplayCheck::kOk;
    if (valid) {
        GhostReplayData::GhostReplayReader reader(data, length);
        GhostReplayData::GhostReplayRecord record;
        for (zk_uint32 frame = 0; frame < reader.GetFrameCount(); ++frame)
            for (zk_uint32 i = 0; i < reader.GetRecordCount(frame); ++i)
                if (!reader.GetRecord(frame, i, record) || record.payload + record.length > data + size) std::abort();
    }
    for (zk_int32 kind : {1, 2, 4}) {
        GhostTest::World world;
        world.regionSecond = true;
        GhostReplaySystem system;
        if (!system.Initialize(GetSystemHeapAllocator(), &world)) std::abort();
        const bool stored = system.Store(kind, data, length, 1, 2);
        if (stored && !valid) std::abort();
        // Enough frames to play the longest replay through and fade its ghost out.
        const zk_uint32 frames = stored ? info.durationUnits / 1000 + 8 : 1;
        for (zk_uint32 i = 0; i < frames; ++i) {
            system.Update(0.1f);
            for (auto& ghost : world.ghosts) ghost.second.fadedOut = ghost.second.fading;
        }
        system.Release();
    }
    return 0;
}
