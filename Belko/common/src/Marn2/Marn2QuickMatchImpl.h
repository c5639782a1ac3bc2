// The quick-match client of one duel kind: 0 the blue duel spirit (covenant 2), 1 the red duel
// spirit (covenant 3). It registers the player as waiting for a duel, keeps the entry alive and
// withdraws it, searches for waiting players, asks to join one, rejects a join, and sends its
// allowance straight to the joining player through the server's relay (800). The server's join,
// allowance, rejection and removal pushes of its kind go to the game's callback. A client of a kind
// other than 0 or 1 registers no push.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2Sv {
// The game's reason for a rejection, passed through as a number.
typedef zk_uint32 Marn2RejectCode;
}  // namespace Marn2Sv

namespace Marn2ClientLib {

// One waiting player of a search answer, with the matching parameter it registered with.
struct QuickMatchSearchData {
    QuickMatchSearchData();

    zk_uint32 player_id;
    zk_uint32 area_id;
    zk_uint32 domain_id;
    Marn2Sv::MatchingParameter matching_parameter;
    ZKTX::ZKString user_id;
};

// The records of the quick-match pushes.
struct QuickMatchJoinPushRecord {
    QuickMatchJoinPushRecord();

    zk_uint32 applicant_player_id;
    ZKTX::ZKString applicant_user_id;
    zk_uint8 reserved;  // stays 0
    zk_uint32 area_id;
    zk_uint32 domain_id;
};
struct QuickMatchAllowPushRecord {
    zk_uint32 target_player_id = 0;
    Marn2Vector<zk_uint8> session_info;
};
struct QuickMatchRejectPushRecord {
    zk_uint32 target_player_id;
    zk_uint32 reject_code;
};
struct QuickMatchRemovePushRecord {
    zk_uint32 player_id;
};

class Marn2QuickMatch {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kJoinPush = 0, kAllowPush = 1, kRejectPush = 2, kRemovePush = 3 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2QuickMatch() {}
    virtual zk_int32 RegisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                        const Marn2Sv::MatchingParameter& parameter) = 0;
    virtual zk_int32 UnregisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) = 0;
    virtual zk_int32 UpdateQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) = 0;
    virtual zk_int32 SearchQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                                      const Marn2Sv::MatchingParameter& parameter) = 0;
    virtual zk_int32 SearchQuickMatchResult(Status* handle, Marn2Vector<QuickMatchSearchData>* results) = 0;
    virtual zk_int32 JoinQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                    zk_uint32 targetPlayerId) = 0;
    virtual zk_int32 RejectQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId,
                                      Marn2Sv::Marn2RejectCode rejectCode) = 0;
    virtual zk_int32 SendAllowQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                         zk_uint32 receivingPlayerId, const Marn2Vector<zk_uint8>& sessionInfo) = 0;
    virtual void SetCallback(Callback callback) = 0;
};

}  // namespace Marn2ClientLib

namespace Marn2Sv {

class Marn2QuickMatchImpl : public Marn2ClientLib::Marn2QuickMatch, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kBlueDuelCovenant = 2;
    static constexpr zk_uint32 kRedDuelCovenant = 3;

    // Registers the kind's join, rejection, allowance and removal pushes with the request manager
    // (not owned).
    Marn2QuickMatchImpl(Marn2ClientLib::RequestManager* manager, zk_uint32 quickMatchType);
    ~Marn2QuickMatchImpl() override;

    // The kind's covenant first, then the five matching-parameter checks.
    zk_int32 RegisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                const MatchingParameter& parameter) override;
    zk_int32 UnregisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) override;
    zk_int32 UpdateQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) override;
    // As RegisterQuickMatch, with the search's own covenant texts.
    zk_int32 SearchQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                              const MatchingParameter& parameter) override;
    zk_int32 SearchQuickMatchResult(Status* handle,
                                    Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData>* results) override;
    // Refused for the player's own id.
    zk_int32 JoinQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId) override;
    zk_int32 RejectQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId,
                              Marn2RejectCode rejectCode) override;
    // The allowance push of this kind from the player's own id, relayed to the one receiver;
    // refused for empty session information. The relay's answer is never read.
    zk_int32 SendAllowQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 receivingPlayerId,
                                 const Marn2ClientLib::Marn2Vector<zk_uint8>& sessionInfo) override;
    void SetCallback(Callback callback) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);
    zk_uint32 GetQuickMatchType() const { return m_quickMatchType; }

private:
    // The covenant check of the kind; false (logged) when the covenant is not the kind's.
    bool CheckCovenant(const MatchingParameter& parameter, bool search) const;

    Marn2ClientLib::FeaturePushCore<CallbackType> m_core;
    zk_uint32 m_quickMatchType;
};

}  // namespace Marn2Sv
