// The notification client: tells the server of events of the player's sessions and life (a
// mirror-knight fight, guests joining and leaving, sessions joined, left and lost, a player
// killed, a bell rung, a death, the deaths while offline, an item bought). None of these answers
// is read: each goes out with a default status released at once, and answers 0 when sent, else
// 1. Enemy kills are counted and reported in batches by the embedded kill counter. The one push,
// another player's bell (1007), goes to the game's callback.
#pragma once

#include "Belko/common/src/Marn2/EnemyKillCountManager.h"
#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2ClientLib {

// The bell-ring push as the callback receives it.
struct RingBellPushRecord {
    zk_uint32 player_id = 0;
    zk_uint32 area_id = 0;
    Marn2Vector<zk_uint8> ring_bell_data;
};

// A position of the game as the notifications carry it.
struct NotifyPosition {
    zk_float32 x;
    zk_float32 y;
    zk_float32 z;
};

class Marn2Notify {
public:
    enum CallbackType : zk_int32 { kRingBellPush = 0 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2Notify() {}
    virtual void SetCallback(Callback callback) = 0;
    virtual zk_int32 NotifyMirrorKnight(zk_uint8 flag) = 0;
    virtual zk_int32 NotifyJoinGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4,
                                           zk_uint8 input5, zk_uint32 input6, zk_uint32 input7, zk_uint32 input8,
                                           const NotifyPosition& position) = 0;
    virtual zk_int32 NotifyLeaveGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) = 0;
    virtual zk_int32 NotifyJoinSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) = 0;
    virtual zk_int32 NotifyLeaveSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) = 0;
    virtual zk_int32 NotifyDisconnectSession(zk_uint32 value) = 0;
    virtual zk_int32 NotifyKillPlayer(zk_uint32 input1, zk_uint8 input2, zk_uint32 input3, zk_uint32 input4,
                                      zk_uint8 input5) = 0;
    virtual zk_int32 NotifyKillEnemy(zk_uint32 enemyId) = 0;
    virtual zk_int32 NotifyRingBell(zk_uint32 areaId, const Marn2Vector<zk_uint8>& bellData) = 0;
    virtual zk_int32 NotifyDeath(zk_uint32 input1, zk_uint32 input2, zk_uint32 input3, zk_uint32 input4,
                                 zk_uint32 input5, zk_uint32 input6, zk_uint32 input7,
                                 const NotifyPosition& position) = 0;
    virtual zk_int32 NotifyOfflineDeathCount(zk_uint64 count) = 0;
    virtual zk_int32 NotifyBuyItem(zk_uint32 shopId, zk_uint64 itemId, zk_uint32 totalValue, zk_uint32 buyCount) = 0;
};

}  // namespace Marn2ClientLib

namespace Marn2Sv {

class Marn2NotifyImpl : public Marn2ClientLib::Marn2Notify, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kPushRingBell = 1007;
    static constexpr zk_uint64 kMaximumOfflineDeathCount = 255;

    // Registers push 1007 with the request manager (not owned); the kill counter registers its
    // upload-settings receiver.
    explicit Marn2NotifyImpl(Marn2ClientLib::RequestManager* manager);
    ~Marn2NotifyImpl() override;

    void SetCallback(Callback callback) override;
    zk_int32 NotifyMirrorKnight(zk_uint8 flag) override;
    zk_int32 NotifyJoinGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4,
                                   zk_uint8 input5, zk_uint32 input6, zk_uint32 input7, zk_uint32 input8,
                                   const Marn2ClientLib::NotifyPosition& position) override;
    zk_int32 NotifyLeaveGuestPlayer(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) override;
    zk_int32 NotifyJoinSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) override;
    zk_int32 NotifyLeaveSession(zk_uint32 input1, zk_uint32 input2, zk_uint8 input3, zk_uint32 input4) override;
    zk_int32 NotifyDisconnectSession(zk_uint32 value) override;
    zk_int32 NotifyKillPlayer(zk_uint32 input1, zk_uint8 input2, zk_uint32 input3, zk_uint32 input4,
                              zk_uint8 input5) override;
    // Counted, and reported by the kill counter when due; 1 when the counter refuses.
    zk_int32 NotifyKillEnemy(zk_uint32 enemyId) override;
    zk_int32 NotifyRingBell(zk_uint32 areaId, const Marn2ClientLib::Marn2Vector<zk_uint8>& bellData) override;
    zk_int32 NotifyDeath(zk_uint32 input1, zk_uint32 input2, zk_uint32 input3, zk_uint32 input4, zk_uint32 input5,
                         zk_uint32 input6, zk_uint32 input7, const Marn2ClientLib::NotifyPosition& position) override;
    // Counts above 255 are refused.
    zk_int32 NotifyOfflineDeathCount(zk_uint64 count) override;
    zk_int32 NotifyBuyItem(zk_uint32 shopId, zk_uint64 itemId, zk_uint32 totalValue, zk_uint32 buyCount) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);
    Marn2ClientLib::EnemyKillCountManager& GetKillCounter() { return m_killCounter; }

private:
    Marn2ClientLib::FeaturePushCore<CallbackType> m_core;
    Marn2ClientLib::EnemyKillCountManager m_killCounter;
};

}  // namespace Marn2Sv
