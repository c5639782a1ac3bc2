/*
 * Update redraws only when the polled number differs from the stored one, so Close has to draw
 * once itself to put the elements in step with the starting number.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerNetCurrentKeyword.h"

#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudOnlineStatus.h"

zk_int32 FeScenePlayerNetCurrentKeyword::ReadNumber() const {
    return m_online != nullptr ? m_online->GetKeywordNumber() : 0;
}

void FeScenePlayerNetCurrentKeyword::Close() {
    FexScene::Close();
    m_number = ReadNumber();
    Refresh();
}

void FeScenePlayerNetCurrentKeyword::Update(zk_float32 dt) {
    FexScene::Update(dt);
    const zk_int32 number = ReadNumber();
    if (number == m_number) return;
    m_number = number;
    Refresh();
}

void FeScenePlayerNetCurrentKeyword::Refresh() {
    using namespace FeHudElement;
    FeComponentBase* holder = Find(*this, kFirstElement);
    SetHidden(holder, m_number < 1);
    if (holder == nullptr) return;
    for (zk_int32 i = 1; i < kMaxElements; ++i) {
        const zk_uint32 id = kFirstElement + static_cast<zk_uint32>(i);
        FeComponentBase* element = Find(*this, kFirstElement, id);
        // The first missing id ends the walk, so the children must be numbered without gaps.
        if (element == nullptr) break;
        // Number 3 shows 99992546 alone; number 1 hides every child and leaves the holder. The
        // 64-bit comparison keeps a negative number from wrapping.
        SetHidden(element, static_cast<zk_int64>(id) != static_cast<zk_int64>(kFirstElement) - 1 + m_number);
    }
}
