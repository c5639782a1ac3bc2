// Stand-in for: events
// Recording stand-ins for what the script hosts ask of modules that come later: the event system's
// flags (the character's AI and its search controller are in Character/Ai/ChrAiStandIns.h). Each answers from
// public fields that tests set and keeps what it was handed.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <set>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

// The event system's flags (delete when the event system lands): the ids tests switch on.
class EventFlagManager {
public:
    static bool GetFlag(zk_int32 flagId);
    static void SetFlag(zk_int32 flagId, bool on);
    // Every flag off.
    static void Reset();

private:
    static std::set<zk_int32>& Flags();
};
