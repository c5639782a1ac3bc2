// Lets tests put the grab registry into states that would take many frames (or 2^32 grabs) to reach.
#pragma once

#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"

struct ChrGrabSyncTestAccess {
    static void SetIdCounter(ChrGrabSync& sync, zk_int32 counter) { sync.m_idCounter = counter; }
    // A pair as it stands, without the checks and the controls' start.
    static void Insert(ChrGrabSync& sync, const ChrGrabPair& pair) { sync.m_pairs.push_back(pair); }
};
