#include "Title/Source/Game/Event/Scene/EventDrawCtrl.h"

#include "Framework/Source/Draw/System/DrawSystem.h"

// The mark is written on every call, not only on a change of mode, so that play start and stop
// always leave it clear, whatever set it before.
void EventDrawCtrl::SetDrawMode(zk_int32 mode) {
    m_mode = mode == 1 ? 1 : 0;
    if (DrawSystem* draw = DrawSystem::GetCurrent()) draw->SetEventDrawMark(static_cast<zk_uint8>(m_mode));
}
