// A ghost replay system on a test world that records a placeholder character from the start, for
// the tests of what the character packet senders record. The newest one made (or installed again)
// is the one the senders record into, until it is destroyed.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Title/Game/Ghost/GhostTestWorld.h"
#include "Title/Source/Game/Ghost/GhostReplaySystem.h"

namespace GhostRecordingTestSupport {

class GhostRecording {
public:
    GhostRecording() { Install(); }
    GhostRecording(const GhostRecording&) = delete;
    GhostRecording& operator=(const GhostRecording&) = delete;

    // Makes this the recording the senders reach, emptied.
    void Install() {
        system.Initialize(GetSystemHeapAllocator(), &world);
        Clear();
    }
    // Forgets the records so far.
    void Clear() {
        const zk_uint32 session[2] = {1, 2};
        system.GetRecorder().Start(reinterpret_cast<CharacterCtrl*>(&m_character), session);
    }
    const GhostReplayRecorder& GetRecorder() const { return system.GetRecorder(); }

    GhostTest::World world;
    GhostReplaySystem system;

private:
    int m_character = 0;
};

}  // namespace GhostRecordingTestSupport
