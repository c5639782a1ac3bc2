// The HUD's voice chat icon (HUD slot 2): the local player's voice chat state picks its look:
// 0 nothing; 1 the icon (99992544) alone; 2 the icon with its talking mark (99992546); 3 the icon
// with its muted mark (99992545). The marks are children of the icon, which therefore shows in
// every state but 0.
//
// Contract: main thread only; O(1) element finds per update. The online status is borrowed (none:
// offline, state 0).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeHudOnlineStatus;

class FeScenePlayerVoiceChatIcon : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kIcon = 99992544;
    static constexpr zk_uint32 kMutedMark = 99992545;
    static constexpr zk_uint32 kTalkingMark = 99992546;

    explicit FeScenePlayerVoiceChatIcon(const FeHudOnlineStatus* online = nullptr) : m_online(online) {}
    void SetOnlineStatus(const FeHudOnlineStatus* online) { m_online = online; }

    // Set-up: the scene stops and rests at 101.
    void Close() override;
    void Update(zk_float32 dt) override;
    zk_int32 GetShownState() const { return m_state; }

private:
    const FeHudOnlineStatus* m_online;
    zk_int32 m_state = 0;
};
