/*
 * Shows at most one of four pointer pictures, driven by a request that menus renew before each
 * update. Update fills in look 0 when a pointer is needed and nobody asked, moves the scene's
 * root, applies the request through Refresh and then clears it. A menu that stops asking therefore
 * loses its look on the next update.
 */
#include "Title/Source/Game/FrontEnd/Common/FeSceneCommonCursor.h"

#include "Title/Source/Game/FrontEnd/Common/FeCommonWindowInput.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FePointerState.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeSceneCommonCursorDetail {
zk_int32& Requested() {
    static zk_int32 kind = FeSceneCommonCursor::kNone;
    return kind;
}
}  // namespace FeSceneCommonCursorDetail

FeSceneCommonCursor::~FeSceneCommonCursor() {
    // The hook is left at shown, so m_system must outlive the scene.
    if (m_system != nullptr) m_system->SetShown(true);
}

// A kind outside 0-3 becomes none; of several requests before one update, the last wins.
void FeSceneCommonCursor::Request(zk_int32 kind) {
    FeSceneCommonCursorDetail::Requested() = kind >= 0 && kind < kKinds ? kind : kNone;
}

zk_int32 FeSceneCommonCursor::GetRequested() { return FeSceneCommonCursorDetail::Requested(); }

FeManager* FeSceneCommonCursor::Manager() const { return FeCommonWindowInput::ManagerOr(m_manager); }

bool FeSceneCommonCursor::IsNeeded() const {
    const FeManager* manager = Manager();
    if (manager == nullptr) return false;
    if (manager->IsFrontendBusyEx()) return true;
    const AppPadState* input = manager->GetCurrentInputState();
    return input != nullptr && (input->buttons & kPointerWanted) != 0;
}

void FeSceneCommonCursor::Refresh() {
    const zk_int32 kind = GetRequested();
    for (zk_int32 i = 0; i < kKinds; ++i) {
        // The looks have consecutive ids: kind 2 shows 99992546 and hides the other three, while
        // none (-1) matches no index and hides all four.
        FeHudElement::SetHidden(FeCommonWindowInput::FindPath(*this, {kFirstLook + static_cast<zk_uint32>(i)}), i != kind);
    }
    m_kind = kind;
    // The hook is told of the need, not of the look: a menu's request alone still passes false.
    if (m_system != nullptr) m_system->SetShown(IsNeeded());
}

void FeSceneCommonCursor::Update(zk_float32 dt) {
    (void)dt;
    if (GetRequested() == kNone) {
        if (!IsNeeded()) {
            Refresh();
            return;
        }
        Request(0);
    }
    if (const FeManager* manager = Manager()) {
        const zk_float32* position = manager->GetPointerState()->GetPositionWords();
        FeCommonWindowInput::MoveTo(FeHudElement::Root(*this), position[0], position[1]);
    }
    Refresh();
    Request(kNone);
}

void FeSceneCommonCursor::Close() {
    FeSceneBase::Close();
    Refresh();
}
