// The mirror-knight sign client: signs of players who offer to be summoned as the mirror knight,
// not tied to a map cell. Create, refresh, remove, the periodic list, summon and reject, and the
// summons, rejection and removal pushes (933, 934, 935), shaped as the summon-sign client's; the
// playthrough number of the matching parameter is not checked here.
#pragma once

#include "Belko/common/src/Marn2/Marn2SignImpl.h"

namespace Marn2ClientLib {

class Marn2MirrorKnightSign {
public:
    typedef Marn2Sv::RequestStatusEntityBase Status;
    enum CallbackType : zk_int32 { kSummonPush = 0, kRejectPush = 1, kRemovePush = 2 };
    typedef FeatureCallback<CallbackType> Callback;

    virtual ~Marn2MirrorKnightSign() {}
    virtual zk_int32 CreateMirrorKnightSign(Status** handle, const Marn2Sv::MatchingParameter& parameter,
                                            const Marn2Vector<zk_uint8>& signData) = 0;
    virtual zk_int32 CreateMirrorKnightSignResult(Status* handle, zk_uint32* signId) = 0;
    virtual zk_int32 UpdateMirrorKnightSign(Status** handle, zk_uint32 signId) = 0;
    virtual zk_int32 RemoveMirrorKnightSign(Status** handle, zk_uint32 signId) = 0;
    virtual zk_int32 GetMirrorKnightSignList(Status** handle, zk_uint32 maxCount,
                                             const Marn2Sv::MatchingParameter& parameter) = 0;
    virtual zk_int32 GetMirrorKnightSignListResult(Status* handle, Marn2Vector<SignData>* signs) = 0;
    virtual zk_int32 SummonMirrorKnightSign(Status** handle, zk_uint32 ownerPlayerId, zk_uint32 signId,
                                            const Marn2Vector<zk_uint8>& sessionInfo) = 0;
    virtual zk_int32 RejectMirrorKnightSign(Status** handle, zk_uint32 signId, zk_uint32 summonerPlayerId,
                                            Marn2Sv::Marn2RejectCode rejectCode) = 0;
    virtual void SetCallback(Callback callback) = 0;
};

class Marn2MirrorKnightSignImpl : public Marn2MirrorKnightSign, public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kPushSummon = 933;
    static constexpr zk_uint32 kPushReject = 934;
    static constexpr zk_uint32 kPushRemove = 935;

    // Registers pushes 933, 934 and 935 with the request manager (not owned).
    explicit Marn2MirrorKnightSignImpl(RequestManager* manager);
    ~Marn2MirrorKnightSignImpl() override;

    // Covenant, region, NAT type and level checks, then the data must not be empty.
    zk_int32 CreateMirrorKnightSign(Status** handle, const Marn2Sv::MatchingParameter& parameter,
                                    const Marn2Vector<zk_uint8>& signData) override;
    zk_int32 CreateMirrorKnightSignResult(Status* handle, zk_uint32* signId) override;
    zk_int32 UpdateMirrorKnightSign(Status** handle, zk_uint32 signId) override;
    zk_int32 RemoveMirrorKnightSign(Status** handle, zk_uint32 signId) override;
    // The four parameter checks, then the number must not be 0.
    zk_int32 GetMirrorKnightSignList(Status** handle, zk_uint32 maxCount,
                                     const Marn2Sv::MatchingParameter& parameter) override;
    zk_int32 GetMirrorKnightSignListResult(Status* handle, Marn2Vector<SignData>* signs) override;
    // Refused for the player's own sign and for empty session information.
    zk_int32 SummonMirrorKnightSign(Status** handle, zk_uint32 ownerPlayerId, zk_uint32 signId,
                                    const Marn2Vector<zk_uint8>& sessionInfo) override;
    zk_int32 RejectMirrorKnightSign(Status** handle, zk_uint32 signId, zk_uint32 summonerPlayerId,
                                    Marn2Sv::Marn2RejectCode rejectCode) override;
    void SetCallback(Callback callback) override;

    void OnPush(zk_uint32 pushId, const void* body, zk_uint32 size);

private:
    FeaturePushCore<CallbackType> m_core;
};

}  // namespace Marn2ClientLib
