// The event system's packet controllers: the receivers and senders of the event packets of a
// multiplayer session (conditions 68-70, results 71-74, boss battles 75 and 76, event values 33 and
// 34). Until they handle those packets they register nothing with the session, so no packet of
// theirs is taken from the session and none is sent; registration answers false.
//
// Contract: main thread only.
#pragma once

#include "Title/Source/Game/Event/EventSubManager.h"

// What the four have in common: registration with the session, and the world's reset.
class EventPacketCtrl : public EventSubManager {
public:
    // True only when every packet id of the controller was registered.
    bool Register() { return false; }
    void Unregister() {}
    void Reset() {}
};

class EventPacketConditionCtrl : public EventPacketCtrl {};
class EventPacketResultCtrl : public EventPacketCtrl {};
class EventPacketBossBattleCtrl : public EventPacketCtrl {
public:
    // Packets 75 (the host's phantom count) and 76 (a victory): nothing is sent yet.
    void SendPhantomCount(zk_uint8 count) { (void)count; }
    void SendVictoryReport(zk_int32 battleId, zk_int32 mapIndex) {
        (void)battleId;
        (void)mapIndex;
    }
};
class EventPacketFlagCtrl : public EventPacketCtrl {};
