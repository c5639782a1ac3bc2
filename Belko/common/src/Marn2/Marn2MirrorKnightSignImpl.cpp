/*
 * Sends the requests that create, update, remove, list, summon and reject mirror knight signs, and
 * passes three kinds of push on to the feature callback. Creating and listing are the two requests
 * with a result getter here: the caller keeps the handle from the send and polls the getter until
 * it stops answering -2. The sign id read after creation is what the update and remove requests
 * carry, while a summon names a sign by its owner and id together. All operations go through
 * m_core, which supplies the request manager and holds the callback that SetCallback replaces and
 * pushes are delivered to.
 */
#include "Belko/common/src/Marn2/Marn2MirrorKnightSignImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

Marn2MirrorKnightSignImpl::Marn2MirrorKnightSignImpl(RequestManager* manager) : m_core(manager) {
    const zk_uint32 ids[] = {kPushSummon, kPushReject, kPushRemove};
    // The count is written by hand and must match the array: a fourth id added without raising the
    // 3 would not be registered. Each id also needs its own case in OnPush.
    m_core.Register(this, &Marn2MirrorKnightSignImpl::OnPush, ids, 3);
}

Marn2MirrorKnightSignImpl::~Marn2MirrorKnightSignImpl() {}

zk_int32 Marn2MirrorKnightSignImpl::CreateMirrorKnightSign(Status** handle, const Marn2Sv::MatchingParameter& parameter,
                                                           const Marn2Vector<zk_uint8>& signData) {
    // Both checks run before the message is built, so bad input costs no allocation and sends
    // nothing. The false leaves the playthrough number unchecked, so a cycleCount of 0 is
    // accepted.
    if (!FeatureClient::CheckMatchingParameter(parameter, false)) return FeatureClient::kFailed;
    if (signData.empty()) {
        FeatureClient::LogError(u"ミラーナイト霊サインバイナリデータが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestCreateMirrorKnightSign request(GetMessageAllocator());
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    request.set_sign_data(FeatureClient::BytesOf(signData), signData.size());
    return FeatureClient::Send(m_core.Manager(), kRequestCreateMirrorKnightSign, request, handle,
                               u"ミラーナイト霊サインの作成リクエストの送信に失敗しました");
}

zk_int32 Marn2MirrorKnightSignImpl::CreateMirrorKnightSignResult(Status* handle, zk_uint32* signId) {
    Marn2RequestMessage::RequestCreateMirrorKnightSignResponse response(GetMessageAllocator());
    // The request id is the constant CreateMirrorKnightSign sends under; the two must change
    // together.
    const zk_int32 read =
        FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestCreateMirrorKnightSign, response);
    // Anything but 0 goes back as it came, -2 for unfinished or 1 for a refused answer, and signId
    // keeps its old value. On success a null signId is allowed and the id is dropped.
    if (read != FeatureClient::kSent) return read;
    if (signId != nullptr) *signId = response.sign_id();
    return 0;
}

// Carries nothing but the sign id, which is not checked here: even 0 goes out.
zk_int32 Marn2MirrorKnightSignImpl::UpdateMirrorKnightSign(Status** handle, zk_uint32 signId) {
    Marn2RequestMessage::RequestUpdateMirrorKnightSign request(GetMessageAllocator());
    request.set_sign_id(signId);
    return FeatureClient::Send(m_core.Manager(), kRequestUpdateMirrorKnightSign, request, handle,
                               u"ミラーナイト霊サインの定期更新リクエストの送信に失敗しました");
}

zk_int32 Marn2MirrorKnightSignImpl::RemoveMirrorKnightSign(Status** handle, zk_uint32 signId) {
    Marn2RequestMessage::RequestRemoveMirrorKnightSign request(GetMessageAllocator());
    request.set_sign_id(signId);
    return FeatureClient::Send(m_core.Manager(), kRequestRemoveMirrorKnightSign, request, handle,
                               u"ミラーナイト霊サインの削除リクエストの送信に失敗しました");
}

zk_int32 Marn2MirrorKnightSignImpl::GetMirrorKnightSignList(Status** handle, zk_uint32 maxCount,
                                                            const Marn2Sv::MatchingParameter& parameter) {
    if (!FeatureClient::CheckMatchingParameter(parameter, false)) return FeatureClient::kFailed;
    // Only 0 is refused; there is no upper limit here. The result getter sizes its list by the
    // answer, not by this number.
    if (maxCount == 0) {
        FeatureClient::LogError(u"取得上限が0です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetMirrorKnightSignList request(GetMessageAllocator());
    request.set_max_count(maxCount);
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    return FeatureClient::Send(m_core.Manager(), kRequestGetMirrorKnightSignList, request, handle,
                               u"ミラーナイト霊サイン定期取得リクエストの送信に失敗しました");
}

zk_int32 Marn2MirrorKnightSignImpl::GetMirrorKnightSignListResult(Status* handle, Marn2Vector<SignData>* signs) {
    Marn2RequestMessage::RequestGetMirrorKnightSignListResponse response(GetMessageAllocator());
    const zk_int32 read =
        FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetMirrorKnightSignList, response);
    if (read != FeatureClient::kSent) return read;
    // With no list to fill, the call still reads the answer and reports success.
    if (signs == nullptr) return 0;
    const int count = response.signs_size();
    // The list takes exactly the answer's size, so a reused list of 8 shrinks to 3 when three
    // signs came, and an empty answer leaves it empty with result 0.
    if (!FeatureClient::ResizeList(signs, count, u"ミラーナイト霊サイン格納領域の確保に失敗しました"))
        return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        // Stops at the first sign that cannot be stored, without undoing the resize. If the third
        // of five fails, the list still has five entries but only the first two were copied in
        // full, so its content counts only when the result is 0.
        if (!SignClientShared::CopySignData(response.signs(i), &(*signs)[static_cast<zk_size_t>(i)],
                                            u"ミラーナイト霊サインのバイナリデータ格納領域の確保に失敗しました"))
            return FeatureClient::kFailed;
    }
    return 0;
}

zk_int32 Marn2MirrorKnightSignImpl::SummonMirrorKnightSign(Status** handle, zk_uint32 ownerPlayerId, zk_uint32 signId,
                                                           const Marn2Vector<zk_uint8>& sessionInfo) {
    // Compares with the id held by the remote-call system. Without a manager that id is 0, so an
    // ownerPlayerId of 0 is then refused here as the player's own.
    if (ownerPlayerId == FeatureClient::OwnPlayerId(m_core.Manager())) {
        FeatureClient::LogError(u"自分自身を召喚することはできません.");
        return FeatureClient::kFailed;
    }
    if (sessionInfo.empty()) {
        FeatureClient::LogError(u"セッション情報が空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestSummonMirrorKnightSign request(GetMessageAllocator());
    // Both calls reach the same nested message: the first creates it, the second adds the sign id
    // to it.
    request.mutable_sign_info()->set_player_id(ownerPlayerId);
    request.mutable_sign_info()->set_sign_id(signId);
    request.set_session_info(FeatureClient::BytesOf(sessionInfo), sessionInfo.size());
    return FeatureClient::Send(m_core.Manager(), kRequestSummonMirrorKnightSign, request, handle,
                               u"ミラーナイト霊サイン召喚希望リクエストの送信に失敗しました");
}

// signId and summonerPlayerId have the same type and stand side by side, so swapping them still
// compiles. The summoner's id travels in the applicant_player_id field, and the reject code is
// passed on unchanged.
zk_int32 Marn2MirrorKnightSignImpl::RejectMirrorKnightSign(Status** handle, zk_uint32 signId,
                                                           zk_uint32 summonerPlayerId,
                                                           Marn2Sv::Marn2RejectCode rejectCode) {
    Marn2RequestMessage::RequestRejectMirrorKnightSign request(GetMessageAllocator());
    request.set_sign_id(signId);
    request.set_applicant_player_id(summonerPlayerId);
    request.set_reject_code(rejectCode);
    return FeatureClient::Send(m_core.Manager(), kRequestRejectMirrorKnightSign, request, handle,
                               u"ミラーナイト霊サイン召喚拒否リクエストの送信に失敗しました");
}

void Marn2MirrorKnightSignImpl::SetCallback(Callback callback) {
    // The core swaps callbacks under the lock it also holds while delivering, so a push already
    // being delivered finishes with the old callback before this call returns.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

// Runs on the remote-call thread, unlike the requests and getters above. It takes no lock itself
// and only picks the message type that belongs to the push id; a wrong pairing would parse the
// body as another message.
void Marn2MirrorKnightSignImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    switch (pushId) {
        case kPushSummon:
            SignClientShared::DeliverSummons<Marn2RequestMessage::PushRequestSummonMirrorKnightSign>(m_core, body,
                                                                                                    size);
            return;
        case kPushReject:
            SignClientShared::DeliverRejection<Marn2RequestMessage::PushRequestRejectMirrorKnightSign>(m_core, body,
                                                                                                      size);
            return;
        // This case hands in its own arrival text, which holds the single %hS that LogArrival
        // fills with the message's text form.
        case kPushRemove:
            SignClientShared::DeliverRemoval<Marn2RequestMessage::PushRequestRemoveMirrorKnightSign>(
                m_core, body, size, u"ミラーナイト霊サイン削除メッセージが届きました. %hS");
            return;
        // The constructor registers just the three ids above, so an id lands here only if it is
        // registered without a case of its own; the push is then dropped without a log line.
        default:
            return;
    }
}

}  // namespace Marn2ClientLib
