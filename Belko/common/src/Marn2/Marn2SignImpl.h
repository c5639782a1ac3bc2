// The summon-sign client: places, refreshes and removes the player's sign, fetches the signs of a
// set of map cells (reporting those already held, so that the answer says which stay valid and
// which are new), asks to summon a sign's owner and rejects a summons; the server's summons,
// rejection and removal pushes (923, 924, 925) go to the game's callback. The sign records and the
// push handling here are shared with the mirror-knight sign client.
#pragma once

#include "Belko/common/src/Marn2/Marn2FeatureClient.h"

namespace Marn2RequestMessage {
class SignData;
}

namespace Marn2Sv {

// A sign: its owner's player id and its id.
struct SignInfo {
    zk_uint32 player_id = 0;
    zk_uint32 sign_id = 0;
};

// The game's kinds of sign and reasons for a rejection, passed through as numbers.
typedef zk_uint32 Marn2SignType;
typedef zk_uint32 Marn2RejectCode;

}  // namespace Marn2Sv

namespace Marn2ClientLib {

// One cell of the sign list request: the cell, the largest number of signs wanted from it and the
// signs of it the caller already holds.
struct SignCellGetInfo {
    zk_uint32 cell_id = 0;
    zk_uint32 max_count = 0;
    Marn2Vector<Marn2Sv::SignInfo> held_signs;
};

// One new sign of a list answer.
struct SignData {
    SignData();

    Marn2Sv::SignInfo sign_info;
    zk_uint32 area_id;
    zk_uint32 cell_id;
    Marn2Sv::MatchingParameter matching_parameter;
    Marn2Vector<zk_uint8> sign_data;
    ZKTX::ZKString user_id;
    zk_uint32 sign_type;
};

// The records of the sign pushes (summon-sign and mirror-knight alike).
struct SignSummonPushRecord {
    zk_uint32 player_id = 0;  // the summoner
    ZKTX::ZKString user_id;   // the summoner's online id
    zk_uint32 sign_id = 0;
    Marn2Vector<zk_uint8> session_info;
};
struct SignRejectPushRecord {
    zk_uint32 sign_id;
    zk_uint32 reject_code;
};
struct SignRemovePushRecord {
    zk_uint32 player_id;
    zk_uint32 sign_id;
};

namespace SignClientShared {

// A list answer's sign record into an element; false (text logged) when its data cannot be stored.
bool CopySignData(const Marn2RequestMessage::SignData& record, SignData* entry, const zk_wchar* storageFailureText);

// A rejection push reads as a rejection without its sign when the sign is absent; every other
// field must be there.
template <class Push>
bool ParseRejection(FeatureClient::Message& message, const void* body, zk_uint32 size) {
    if (!FeatureClient::ParsePushPartial(message, body, size)) return false;
    const Push& push = static_cast<const Push&>(message);
    return push.has_request_id() && push.has_reject_code() && push.has_user_id() &&
           (!push.has_sign_info() || push.sign_info().IsInitialized());
}

// The three pushes of a sign client, one Push type each; kinds 0, 1, 2 of its callback.
template <class SummonPush, class CallbackType>
void DeliverSummons(FeaturePushCore<CallbackType>& core, const void* body, zk_uint32 size) {
    core.template Deliver<SummonPush, SignSummonPushRecord>(
        static_cast<CallbackType>(0), body, size, u"召喚メッセージが届きました. %hS",
        [](const SummonPush& push, SignSummonPushRecord& record) {
            record.player_id = push.player_id();
            record.sign_id = push.sign_id();
            if (!FeatureClient::CopyText(push.user_id(), &record.user_id) ||
                !FeatureClient::CopyBytes(push.session_info(), &record.session_info)) {
                FeatureClient::LogError(u"召喚メッセージのセッション情報の格納に失敗しました");
                return false;
            }
            return true;
        });
}
template <class RejectPush, class CallbackType>
void DeliverRejection(FeaturePushCore<CallbackType>& core, const void* body, zk_uint32 size) {
    core.template Deliver<RejectPush, SignRejectPushRecord>(
        static_cast<CallbackType>(1), body, size, u"召喚拒否メッセージが届きました. %hS",
        [](const RejectPush& push, SignRejectPushRecord& record) {
            record.sign_id = push.has_sign_info() ? push.sign_info().sign_id() : 0;
            record.reject_code = push.reject_code();
        },
        &ParseRejection<RejectPush>);
}
template <class RemovePush, class CallbackType>
void DeliverRemoval(FeaturePushCore<CallbackType>& core, const void* body, zk_uint32 size,
                    const zk_wchar* arrivalText) {
    core.template Deliver<RemovePush, SignRemovePushRecord>(
        static_cast<CallbackType>(2), body, size, arrivalText, [](const RemovePush& push, SignRemovePushRecord& record) {
            record.player_id = push.player_id();
            record.sign_id = push.sign_id();
        });
}

}  // namespace SignClientShared

class Marn2Sign {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kSummonPush = 0, kRejectPush = 1, kRemovePush = 2 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2Sign() {}
    virtual zk_int32 CreateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                const Marn2Sv::MatchingParameter& parameter, Marn2Sv::Marn2SignType signType,
                                const Marn2Vector<zk_uint8>& signData) = 0;
    virtual zk_int32 CreateSignResult(Status* handle, zk_uint32* signId) = 0;
    virtual zk_int32 UpdateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) = 0;
    virtual zk_int32 RemoveSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) = 0;
    virtual zk_int32 GetSignList(Status** handle, zk_uint32 areaId, const Marn2Vector<SignCellGetInfo>& cells,
                                 zk_uint32 totalCount, const Marn2Sv::MatchingParameter& parameter, zk_uint8 firstFlag,
                                 zk_uint8 secondFlag, zk_uint8 thirdFlag) = 0;
    virtual zk_int32 GetSignListResult(Status* handle, Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                                       Marn2Vector<SignData>* newSigns) = 0;
    virtual zk_int32 SummonSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 ownerPlayerId,
                                zk_uint32 signId, const Marn2Vector<zk_uint8>& sessionInfo) = 0;
    virtual zk_int32 RejectSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId,
                                zk_uint32 summonerPlayerId, Marn2Sv::Marn2RejectCode rejectCode) = 0;
    virtual void SetCallback(Callback callback) = 0;
};

class Marn2SignImpl : public Marn2Sign, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kPushSummonSign = 923;
    static constexpr zk_uint32 kPushRejectSign = 924;
    static constexpr zk_uint32 kPushRemoveSign = 925;

    // Registers pushes 923, 924 and 925 with the request manager (not owned).
    explicit Marn2SignImpl(RequestManager* manager);
    ~Marn2SignImpl() override;

    // The five matching-parameter checks, then the data must not be empty.
    zk_int32 CreateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, const Marn2Sv::MatchingParameter& parameter,
                        Marn2Sv::Marn2SignType signType, const Marn2Vector<zk_uint8>& signData) override;
    zk_int32 CreateSignResult(Status* handle, zk_uint32* signId) override;
    zk_int32 UpdateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) override;
    zk_int32 RemoveSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) override;
    // Checks: the cell list is not empty, the five matching-parameter checks, the total is not 0.
    zk_int32 GetSignList(Status** handle, zk_uint32 areaId, const Marn2Vector<SignCellGetInfo>& cells,
                         zk_uint32 totalCount, const Marn2Sv::MatchingParameter& parameter, zk_uint8 firstFlag,
                         zk_uint8 secondFlag, zk_uint8 thirdFlag) override;
    zk_int32 GetSignListResult(Status* handle, Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                               Marn2Vector<SignData>* newSigns) override;
    // Refused for the player's own sign and for empty session information.
    zk_int32 SummonSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 ownerPlayerId, zk_uint32 signId,
                        const Marn2Vector<zk_uint8>& sessionInfo) override;
    zk_int32 RejectSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId,
                        zk_uint32 summonerPlayerId, Marn2Sv::Marn2RejectCode rejectCode) override;
    void SetCallback(Callback callback) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);

private:
    FeaturePushCore<CallbackType> m_core;
};

}  // namespace Marn2ClientLib
