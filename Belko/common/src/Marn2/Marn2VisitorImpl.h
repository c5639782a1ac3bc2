// The visitor client of one visitor kind (0 to 2): lists the players who may be visited, asks
// the server to visit one and rejects a visit; the server's visit, rejection and visitor-removal
// pushes of its kind (969 + 3k onwards) go to the game's callback. Its kind travels in every
// request that has a kind field. A client of a kind outside 0 to 2 registers no push.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2Sv {
// The game's reason for a rejection, passed through as a number.
typedef zk_uint32 Marn2RejectCode;
}  // namespace Marn2Sv

namespace Marn2ClientLib {

// One player of the visitor list; the place is the answer's, the same in every element.
struct VisitorData {
    VisitorData();

    zk_uint32 area_id;
    zk_uint32 domain_id;
    zk_uint32 player_id;
    ZKTX::ZKString user_id;
};

// The records of the visitor pushes.
struct VisitPushRecord {
    VisitPushRecord();

    zk_uint32 applicant_player_id;
    ZKTX::ZKString applicant_user_id;
    zk_uint32 reserved;  // stays 0
    zk_uint32 area_id;
    zk_uint32 domain_id;
    Marn2Vector<zk_uint8> session_info;
};
struct VisitRejectPushRecord {
    zk_uint32 visitor_player_id;
    zk_uint32 reject_code;
};
struct VisitorRemovePushRecord {
    zk_uint32 visitor_player_id;
};

class Marn2Visitor {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kVisitPush = 0, kRejectPush = 1, kRemovePush = 2 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2Visitor() {}
    virtual zk_int32 GetVisitorList(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                                    const Marn2Sv::MatchingParameter& parameter, zk_uint8 flag) = 0;
    virtual zk_int32 GetVisitorListResult(Status* handle, Marn2Vector<VisitorData>* visitors) = 0;
    virtual zk_int32 Visit(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId,
                           const Marn2Vector<zk_uint8>& sessionInfo) = 0;
    virtual zk_int32 RejectVisit(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 applicantPlayerId,
                                 Marn2Sv::Marn2RejectCode rejectCode) = 0;
    virtual void SetCallback(Callback callback) = 0;
};

class Marn2VisitorImpl : public Marn2Visitor, public ZKUT::ZKNonCopyable {
public:
    // Registers the kind's visit, rejection and removal pushes with the request manager (not owned).
    Marn2VisitorImpl(RequestManager* manager, zk_uint32 visitorType);
    ~Marn2VisitorImpl() override;

    // The covenant, region, NAT-type and level checks (no playthrough check), then a largest
    // number of at least 1.
    zk_int32 GetVisitorList(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                            const Marn2Sv::MatchingParameter& parameter, zk_uint8 flag) override;
    zk_int32 GetVisitorListResult(Status* handle, Marn2Vector<VisitorData>* visitors) override;
    // Refused for the player's own id.
    zk_int32 Visit(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId,
                   const Marn2Vector<zk_uint8>& sessionInfo) override;
    zk_int32 RejectVisit(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 applicantPlayerId,
                         Marn2Sv::Marn2RejectCode rejectCode) override;
    void SetCallback(Callback callback) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);
    zk_uint32 GetVisitorType() const { return m_visitorType; }

private:
    FeaturePushCore<CallbackType> m_core;
    zk_uint32 m_visitorType;
};

}  // namespace Marn2ClientLib
