// The player's multiplay penalty: points that grow when the player drops out of a multiplay
// session, penalty levels of the network parameters' threshold, a penalty time started when a
// level is crossed, and the rule of which multiplay types a penalised player may still host or
// join. The online service properties own it: they reset, save, load and tick it.
//
// The parameters (points per event, threshold, duration) are read from the current network row
// at each use, so a replaced regulation takes effect at once; without parameters they are all 0
// and every player counts as penalised (the allowance table decides).
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/INetSvrPenalty.h"

struct NetSvrOnlineSaveRecord;

class MultiPlayPenaltyCtrl : public INetSvrPenalty {
public:
    // One allowance entry per multiplay type 0-19 and the variants 20 and 21: the low byte allows
    // hosting, the high byte joining while penalised.
    static constexpr zk_int32 kAllowanceCount = 22;
    static constexpr zk_int32 kVariantForKind2Category12 = 20;
    static constexpr zk_int32 kVariantForKind2Category6 = 21;

    struct Allowance {
        // 1: allowed.
        zk_uint8 allowed = 0;
        // The type's own table entry (0 for a player below the threshold).
        zk_uint16 entry = 0;
    };

    MultiPlayPenaltyCtrl() = default;
    ~MultiPlayPenaltyCtrl() override = default;
    MultiPlayPenaltyCtrl(const MultiPlayPenaltyCtrl&) = delete;
    MultiPlayPenaltyCtrl& operator=(const MultiPlayPenaltyCtrl&) = delete;

    // The entry of a type or variant; 0 outside 0-21.
    static zk_uint16 GetAllowanceEntry(zk_int32 index);

    // All fields 0, as after construction.
    void Reset() override;
    // Set while the player takes part in a multiplay session: dropping out then costs points.
    void Arm() { m_armed = 1; }
    void Disarm() { m_armed = 0; }
    bool IsArmed() const { return m_armed != 0; }
    zk_uint16 GetPoints() const { return m_points; }
    zk_float32 GetRemainingTime() const { return m_remainingTime; }

    // Whether adding the points crosses a level: (points / T) < ((points + added) / T) for the
    // threshold T; false when T is 0.
    bool WouldRaiseLevel(zk_uint16 added) const;
    // A crossed level starts the penalty duration; the points grow (held at 65535 rather than
    // wrapping back under the threshold); the penalty is disarmed.
    void AddPoints(zk_uint16 points);
    // Armed and signed out of the session (no session manager counts as signed out): the
    // sign-out points.
    void ApplyIfArmed();
    // Armed: the drop-out points.
    void ApplyDropOut();
    // While at or above the threshold with time left, the time runs down; then ApplyIfArmed.
    void Update(zk_float32 frameTime) override;
    // At or above the threshold.
    bool IsOverLimit() const;

    // Below the threshold: allowed with entry 0. Otherwise the type's entry (with kindIs2, a type
    // of category 6 uses variant 21 and one of category 12 variant 20), its low byte on the host
    // side and its high byte on the guest side; a type outside 0-19 (the variants included) is
    // never allowed.
    Allowance GetAllowance(zk_int32 type, bool hostSide, bool kindIs2) const;

    // The fields to and from the online record of the save data: the points at 1146, the time at
    // 1148, the armed flag as bit 0 of byte 1160 (the other bits kept). A time that is no finite
    // number loads as 0.
    void Save(NetSvrOnlineSaveRecord& record) const override;
    void Load(const NetSvrOnlineSaveRecord& record) override;

private:
    zk_uint8 m_armed = 0;
    zk_uint16 m_points = 0;
    zk_float32 m_remainingTime = 0.0f;
};
