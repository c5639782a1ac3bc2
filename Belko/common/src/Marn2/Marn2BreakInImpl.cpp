/*
 * Turns the calls of one break-in type into request messages and turns that type's incoming pushes
 * into records for the game's callback. The constructor registers the type's push ids with m_core,
 * which calls OnPush; there the id is mapped to a kind, and the kind picks the message to parse
 * and the record to fill. Requests go out through FeatureClient with the request manager that
 * m_core holds, and the type is written into each of them. A target list takes two calls:
 * GetBreakInTargetList starts it, and GetBreakInTargetListResult reads it with the same handle.
 */
#include "Belko/common/src/Marn2/Marn2BreakInImpl.h"

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

namespace Marn2BreakInImplDetail {

// The kind of push an id is for any break-in type: 0 invasion request, 1 rejection, 2 allowance,
// -1 for the fourth ids and every other id.
int PushKind(zk_uint32 pushId) {
    // The search covers the rows of every type, so the answer tells the kind but not the type.
    // That is enough here because the constructor registers just the ids of its own row.
    for (const Marn2RequestMessage::BreakInPushIds& ids : Marn2RequestMessage::kBreakInPushIds) {
        if (pushId == ids.target) return 0;
        if (pushId == ids.reject) return 1;
        if (pushId == ids.allow) return 2;
    }
    return -1;
}

}  // namespace Marn2BreakInImplDetail

BreakInTargetData::BreakInTargetData()
    : area_id(0), domain_id(0), player_id(0), user_id(0, nullptr, 0, GetContextAllocator()) {}

Marn2BreakInImpl::Marn2BreakInImpl(RequestManager* manager, zk_uint32 breakInType)
    : m_core(manager), m_breakInType(breakInType) {
    // This test has to come before the table is indexed, since the type is used directly as the
    // row number. The type itself is kept either way and still goes into the requests.
    if (breakInType >= static_cast<zk_uint32>(Marn2RequestMessage::kBreakInTypeCount)) {
        FeatureClient::LogError(u"プッシュコールバックの紐づけに失敗しました");
        return;
    }
    const Marn2RequestMessage::BreakInPushIds& own = Marn2RequestMessage::kBreakInPushIds[breakInType];
    // The fourth id is taken too, so that it is not reported as a push without a handler.
    const zk_uint32 ids[] = {own.target, own.reject, own.remove, own.allow};
    // The last argument is the length of ids and must be changed together with that array.
    m_core.Register(this, &Marn2BreakInImpl::OnPush, ids, 4);
}

Marn2BreakInImpl::~Marn2BreakInImpl() {}

zk_int32 Marn2BreakInImpl::GetBreakInTargetList(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                                zk_uint32 maxCount, const Marn2Sv::MatchingParameter& parameter) {
    // Both checks run before a message is built, so a refused call sends nothing and does not
    // touch the handle here.
    if (!FeatureClient::CheckMatchingParameter(parameter, false)) return FeatureClient::kFailed;
    if (maxCount == 0) {
        FeatureClient::LogError(u"取得上限が0です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetBreakInTargetList request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_max_count(maxCount);
    request.set_break_in_type(m_breakInType);
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    return FeatureClient::Send(m_core.Manager(), kRequestGetBreakInTargetList, request, handle,
                               u"乱入ターゲット取得リクエストの送信に失敗しました");
}

zk_int32 Marn2BreakInImpl::GetBreakInTargetListResult(Status* handle, Marn2Vector<BreakInTargetData>* targets) {
    Marn2RequestMessage::RequestGetBreakInTargetListResponse response(GetMessageAllocator());
    // Any answer other than kSent goes back to the caller unchanged, and the target list stays as
    // it was.
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetBreakInTargetList, response);
    if (read != FeatureClient::kSent) return read;
    // A null list is allowed: the response has been read by now, so the caller still learns that
    // the request succeeded.
    if (targets == nullptr) return 0;
    const int count = response.break_in_targets_size();
    // The list gets its full size first because the loop writes by index: 3 records fill entries 0
    // to 2. With no records the loop is skipped and the answer is 0.
    if (!FeatureClient::ResizeList(targets, count, u"乱入ターゲット情報の格納領域の確保に失敗しました"))
        return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::BreakInTargetData& record = response.break_in_targets(i);
        BreakInTargetData& entry = (*targets)[static_cast<zk_size_t>(i)];
        // Area and domain stand once in the response, not in each record, so they are repeated
        // into every entry.
        entry.area_id = response.area_id();
        entry.domain_id = response.domain_id();
        entry.player_id = record.player_id();
        // Text without a guarded step of its own: a failure leaves it empty and answers 1.
        if (!FeatureClient::CopyText(record.user_id(), &entry.user_id)) {
            // The list is not rolled back: entries before this one are complete, this one has its
            // numbers but no online id, and later ones are not filled. Use the list only when the
            // answer is 0.
            FeatureClient::LogError(u"乱入ターゲット情報の格納領域の確保に失敗しました");
            return FeatureClient::kFailed;
        }
    }
    return 0;
}

zk_int32 Marn2BreakInImpl::BreakInTarget(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                         zk_uint32 targetPlayerId) {
    // Compared before anything is sent, so inviting oneself in costs no request.
    if (targetPlayerId == FeatureClient::OwnPlayerId(m_core.Manager())) {
        FeatureClient::LogError(u"自分自身に乱入することはできません.");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestBreakInTarget request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_target_player_id(targetPlayerId);
    request.set_break_in_type(m_breakInType);
    return FeatureClient::Send(m_core.Manager(), kRequestBreakInTarget, request, handle,
                               u"乱入希望リクエストの送信に失敗しました");
}

zk_int32 Marn2BreakInImpl::AllowBreakIn(Status** handle, zk_uint32, zk_uint32, zk_uint32 invaderPlayerId,
                                        const Marn2Vector<zk_uint8>& sessionInfo) {
    // The session information is the payload the invader receives with the allowance, so an empty
    // one is refused before any message is built.
    if (sessionInfo.empty()) {
        FeatureClient::LogError(u"セッション情報が空です");
        return FeatureClient::kFailed;
    }
    // A type outside the table falls back to row 0 so that the index stays in range. Type 2 uses
    // the allowance id of row 2; type 7 would use that of row 0, while the break_in_type field
    // below still says 7.
    const zk_uint32 allowId =
        m_breakInType < static_cast<zk_uint32>(Marn2RequestMessage::kBreakInTypeCount)
            ? Marn2RequestMessage::kBreakInPushIds[m_breakInType].allow
            : Marn2RequestMessage::kBreakInPushIds[0].allow;
    // Two messages are nested: this push is serialised to bytes, and the bytes become the body of
    // the relay request below.
    Marn2RequestMessage::PushRequestAllowBreakInTarget push(GetMessageAllocator());
    push.set_request_id(allowId);
    // In this push the target is the invaded player, that is, the sender. The receiving invader is
    // named only in the relay's player list.
    push.set_target_player_id(FeatureClient::OwnPlayerId(m_core.Manager()));
    push.set_session_info(FeatureClient::BytesOf(sessionInfo), sessionInfo.size());
    push.set_break_in_type(m_breakInType);
    ZKTX::ZKString serialised(GetMessageAllocator());
    if (!push.SerializeToString(&serialised)) {
        FeatureClient::LogError(u"プッシュメッセージのシリアライズに失敗しました");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestSendMessageToPlayers relay(GetMessageAllocator());
    // Adding to the list can fail, and without the entry the relay would name no receiver, so the
    // call stops here.
    if (!relay.add_player_id(invaderPlayerId)) {
        FeatureClient::LogError(u"プレイヤーに対する直接プッシュメッセージ送信に失敗しました");
        return FeatureClient::kFailed;
    }
    relay.set_push_message(serialised);
    return FeatureClient::SendNoResult(m_core.Manager(), kRequestSendMessageToPlayers, relay, handle,
                                       u"プレイヤーに対する直接プッシュメッセージ送信に失敗しました");
}

zk_int32 Marn2BreakInImpl::RejectBreakIn(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                         zk_uint32 applicantPlayerId, Marn2Sv::Marn2RejectCode rejectCode) {
    Marn2RequestMessage::RequestRejectBreakInTarget request(GetMessageAllocator());
    request.set_applicant_player_id(applicantPlayerId);
    request.set_reject_code(rejectCode);
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_break_in_type(m_breakInType);
    return FeatureClient::Send(m_core.Manager(), kRequestRejectBreakInTarget, request, handle,
                               u"訪問拒否リクエストの送信に失敗しました");
}

void Marn2BreakInImpl::SetCallback(Callback callback) {
    // The cast moves the callback on instead of copying it.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

void Marn2BreakInImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    // The kind decides which message type the body is parsed as, so message, record and callback
    // type must stay matched in each case. The kinds 0, 1 and 2 also equal the CallbackType
    // values, but the cases name those explicitly.
    switch (Marn2BreakInImplDetail::PushKind(pushId)) {
        case 0:
            m_core.Deliver<Marn2RequestMessage::PushRequestBreakInTarget, BreakInRequestPushRecord>(
                kRequestPush, body, size, u"乱入希望メッセージが届きました. %hS",
                [](const Marn2RequestMessage::PushRequestBreakInTarget& push, BreakInRequestPushRecord& record) {
                    record.player_id = push.player_id();
                    record.area_id = push.area_id();
                    record.domain_id = push.domain_id();
                    // A request whose online id cannot be held is dropped: the game could not answer it.
                    return FeatureClient::CopyText(push.user_id(), &record.user_id);
                });
            return;
        case 1:
            m_core.Deliver<Marn2RequestMessage::PushRequestRejectBreakInTarget, BreakInRejectPushRecord>(
                kRejectPush, body, size, u"乱入拒否メッセージが届きました. %hS",
                [](const Marn2RequestMessage::PushRequestRejectBreakInTarget& push, BreakInRejectPushRecord& record) {
                    // Only two numbers are copied, which cannot fail, so this function returns
                    // nothing where the other two return a bool.
                    record.target_player_id = push.target_player_id();
                    record.reject_code = push.reject_code();
                });
            return;
        case 2:
            m_core.Deliver<Marn2RequestMessage::PushRequestAllowBreakInTarget, BreakInAllowPushRecord>(
                kAllowPush, body, size, u"乱入許可メッセージが届きました. %hS",
                [](const Marn2RequestMessage::PushRequestAllowBreakInTarget& push, BreakInAllowPushRecord& record) {
                    record.target_player_id = push.target_player_id();
                    // Returning false drops the push, as with the invasion request, so the game is
                    // not handed an allowance that lacks its session information.
                    if (!FeatureClient::CopyBytes(push.session_info(), &record.session_info)) {
                        FeatureClient::LogError(u"セッション情報の格納に失敗しました");
                        return false;
                    }
                    return true;
                });
            return;
        default:
            // The fourth ids: registered, never read.
            return;
    }
}

}  // namespace Marn2ClientLib
