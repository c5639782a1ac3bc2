#include "Framework/Source/Draw/Context/RenderStateStack.h"

#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace RenderStateStackDetail {
bool ValidId(zk_int32 id) { return id >= 0 && id < DrawContextEnums::kRenderStateCount; }
}  // namespace RenderStateStackDetail

void RenderStateStack::Push(zk_int32 id) {
    if (m_device == nullptr || !RenderStateStackDetail::ValidId(id)) return;
    // A full stack keeps what it holds rather than overwriting a place the matching pops need.
    if (m_depths[id] >= DrawContextEnums::kSaveStackDepth) {
        ++m_droppedPushes[id];
        return;
    }
    m_saved[id][m_depths[id]++] = m_device->GetRenderState(id);
}

void RenderStateStack::Pop(zk_int32 id) {
    if (m_device == nullptr || !RenderStateStackDetail::ValidId(id)) return;
    if (m_droppedPushes[id] != 0) {
        --m_droppedPushes[id];
        return;
    }
    if (m_depths[id] == 0) return;
    // The device's setter runs and the cache takes the value, also for states that are cache only.
    m_device->SetRenderState(id, m_saved[id][--m_depths[id]]);
}

zk_int32 RenderStateStack::GetDepth(zk_int32 id) const {
    return RenderStateStackDetail::ValidId(id) ? m_depths[id] : 0;
}
