// The HUD's online keyword icon (HUD slot 1): of the keyword elements 99992544, 99992545, ... only
// the one of the local player's current keyword number shows (99992543 + number); number 0
// hides them all. The first element holds the others, so it stays shown for any number above 0
// (a hidden holder would hide its children with it) while only the number's own child shows.
//
// Contract: main thread only; a refresh is O(keyword elements), and runs only when the number
// changes. The online status is borrowed (none: offline, number 0).
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"

class FeHudOnlineStatus;

class FeScenePlayerNetCurrentKeyword : public FrontendEx::FexScene {
public:
    static constexpr zk_uint32 kFirstElement = 99992544;
    // Ids above this would leave the id space the layouts number their elements in.
    static constexpr zk_int32 kMaxElements = 64;

    explicit FeScenePlayerNetCurrentKeyword(const FeHudOnlineStatus* online = nullptr) : m_online(online) {}
    void SetOnlineStatus(const FeHudOnlineStatus* online) { m_online = online; }

    // Set-up: the base set-up, then the elements show the current number.
    void Close() override;
    void Update(zk_float32 dt) override;
    zk_int32 GetShownNumber() const { return m_number; }

private:
    zk_int32 ReadNumber() const;
    void Refresh();

    const FeHudOnlineStatus* m_online;
    zk_int32 m_number = 0;
};
