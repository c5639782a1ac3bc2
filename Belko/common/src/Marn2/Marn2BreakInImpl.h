// The break-in client of one break-in type (0 to 3): lists the players that can be invaded, asks
// to invade one, lets the invaded player allow the invasion by relaying the session information
// straight to the invader, and rejects one. The invasion request, rejection and allowance pushes
// of its type go to the game's callback; every request carries the type.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"
#include "Belko/common/src/Marn2/Marn2SignImpl.h"

namespace Marn2ClientLib {

// One player that can be invaded: the list's area and domain, the player and the online id.
struct BreakInTargetData {
    BreakInTargetData();

    zk_uint32 area_id;
    zk_uint32 domain_id;
    zk_uint32 player_id;
    ZKTX::ZKString user_id;
};

// The records of the break-in pushes.
struct BreakInRequestPushRecord {
    zk_uint32 player_id = 0;  // the invader
    ZKTX::ZKString user_id;   // the invader's online id
    zk_uint32 area_id = 0;
    zk_uint32 domain_id = 0;
};
struct BreakInRejectPushRecord {
    zk_uint32 target_player_id;
    zk_uint32 reject_code;
};
struct BreakInAllowPushRecord {
    zk_uint32 target_player_id = 0;
    Marn2Vector<zk_uint8> session_info;
};

class Marn2BreakIn {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kRequestPush = 0, kRejectPush = 1, kAllowPush = 2 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2BreakIn() {}
    virtual zk_int32 GetBreakInTargetList(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                                          const Marn2Sv::MatchingParameter& parameter) = 0;
    virtual zk_int32 GetBreakInTargetListResult(Status* handle, Marn2Vector<BreakInTargetData>* targets) = 0;
    virtual zk_int32 BreakInTarget(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                   zk_uint32 targetPlayerId) = 0;
    virtual zk_int32 AllowBreakIn(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId,
                                  const Marn2Vector<zk_uint8>& sessionInfo) = 0;
    virtual zk_int32 RejectBreakIn(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 applicantPlayerId,
                                   Marn2Sv::Marn2RejectCode rejectCode) = 0;
    virtual void SetCallback(Callback callback) = 0;
};

class Marn2BreakInImpl : public Marn2BreakIn, public ZKUT::ZKNonCopyable {
public:
    // Registers the four push ids of its type (invasion request, rejection, the fourth id,
    // allowance); a type outside 0 to 3 registers none, which is logged, and still sends.
    Marn2BreakInImpl(RequestManager* manager, zk_uint32 breakInType);
    ~Marn2BreakInImpl() override;

    // The four parameter checks (no playthrough check), then the number must not be 0.
    zk_int32 GetBreakInTargetList(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                                  const Marn2Sv::MatchingParameter& parameter) override;
    zk_int32 GetBreakInTargetListResult(Status* handle, Marn2Vector<BreakInTargetData>* targets) override;
    // Refused for the player's own id.
    zk_int32 BreakInTarget(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId) override;
    // Relays an allowance push of this type, with the player's own id and the session information,
    // to the invader (request 800, not read). Area and domain are not sent.
    zk_int32 AllowBreakIn(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId,
                          const Marn2Vector<zk_uint8>& sessionInfo) override;
    zk_int32 RejectBreakIn(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 applicantPlayerId,
                           Marn2Sv::Marn2RejectCode rejectCode) override;
    void SetCallback(Callback callback) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);
    zk_uint32 GetBreakInType() const { return m_breakInType; }

private:
    FeaturePushCore<CallbackType> m_core;
    zk_uint32 m_breakInType;
};

}  // namespace Marn2ClientLib
