// Per-state save stacks of the engine's 87 render states, eight places each, over one draw
// device (not owned). Push saves the device's cached value of a state; Pop puts the last saved
// value back on the device and in its cache, always, also when it equals the cached one. A push
// onto a full stack is counted and dropped, and so is its own pop, so every outer save still
// gets its value back; a pop with nothing saved and ids outside 0-86 do nothing. O(1), no
// allocation; one thread at a time.
#pragma once

#include "Framework/Source/Draw/Context/IDrawContext.h"

namespace ZKGR {
class ZKDrawDevice;
}

class RenderStateStack {
public:
    // Every depth starts at 0.
    explicit RenderStateStack(ZKGR::ZKDrawDevice* device) : m_device(device) {}

    void Push(zk_int32 id);
    void Pop(zk_int32 id);
    // Values saved for the id (0 outside 0-86).
    zk_int32 GetDepth(zk_int32 id) const;

private:
    ZKGR::ZKDrawDevice* m_device;
    zk_uint32 m_saved[DrawContextEnums::kRenderStateCount][DrawContextEnums::kSaveStackDepth] = {};
    zk_uint8 m_depths[DrawContextEnums::kRenderStateCount] = {};
    // Pushes made on a full stack whose pops are still to come.
    zk_uint32 m_droppedPushes[DrawContextEnums::kRenderStateCount] = {};
};
