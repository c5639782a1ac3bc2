/*
 * Each update polls the borrowed online status, hides or shows the icon and its two marks to
 * match, and keeps the state used in m_state.
 */
#include "Title/Source/Game/FrontEnd/Hud/FeScenePlayerVoiceChatIcon.h"

#include "Title/Source/Game/FrontEnd/Hud/FeHudElement.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudOnlineStatus.h"

void FeScenePlayerVoiceChatIcon::Close() {
    // Starts the layout scene and holds it at the first frame of 101.
    FexScene::Close();
}

void FeScenePlayerVoiceChatIcon::Update(zk_float32 dt) {
    FexScene::Update(dt);
    using namespace FeHudElement;
    const zk_int32 state = m_online != nullptr ? m_online->GetVoiceChatState() : 0;
    // A value outside 0 to 3, such as 5, counts as 0 and hides the icon.
    m_state = state >= 0 && state <= 3 ? state : 0;
    SetHidden(Find(*this, kIcon), m_state == 0);
    SetHidden(Find(*this, kIcon, kMutedMark), m_state != 3);
    SetHidden(Find(*this, kIcon, kTalkingMark), m_state != 2);
}
