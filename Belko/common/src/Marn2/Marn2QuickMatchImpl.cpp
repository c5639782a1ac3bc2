/*
 * Client for one kind of quick match, fixed at construction, which stamps its kind on each request
 * and registers only the push ids of that kind. A player registers, updates or withdraws an entry,
 * or searches for entries and asks to join one. The owner of the entry gets the join push and
 * answers either with a reject request or with an allow push that this client builds itself and
 * has relayed to the applicant. The request methods check what they can locally, fill a message
 * and send it; SearchQuickMatchResult later reads the answer through the same handle. Incoming
 * pushes run through OnPush, which turns them into records for the callback.
 */
#include "Belko/common/src/Marn2/Marn2QuickMatchImpl.h"

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

// Starts with zeroed ids; the user id text takes its storage from the context allocator.
QuickMatchSearchData::QuickMatchSearchData()
    : player_id(0), area_id(0), domain_id(0), matching_parameter(), user_id(0, nullptr, 0, GetContextAllocator()) {}

// OnPush fills the applicant and the place but doesn't write reserved, which is set to 0 here.
QuickMatchJoinPushRecord::QuickMatchJoinPushRecord()
    : applicant_player_id(0), applicant_user_id(0, nullptr, 0, GetContextAllocator()), reserved(0), area_id(0),
      domain_id(0) {}

}  // namespace Marn2ClientLib

namespace Marn2Sv {

// A kind outside the table is logged and registers no push, since it has no row to take ids from.
// Kind 0 registers 993, 995, 997 and 999, kind 1 the even ids 992 to 998, so a client of each kind
// can exist side by side without receiving the other's pushes.
Marn2QuickMatchImpl::Marn2QuickMatchImpl(Marn2ClientLib::RequestManager* manager, zk_uint32 quickMatchType)
    : m_core(manager), m_quickMatchType(quickMatchType) {
    if (quickMatchType >= static_cast<zk_uint32>(Marn2RequestMessage::kQuickMatchTypeCount)) {
        Marn2ClientLib::FeatureClient::LogError(u"プッシュコールバックの紐づけに失敗しました");
        return;
    }
    const Marn2RequestMessage::QuickMatchPushIds& own = Marn2RequestMessage::kQuickMatchPushIds[quickMatchType];
    const zk_uint32 ids[] = {own.join, own.reject, own.allow, own.remove};
    m_core.Register(this, &Marn2QuickMatchImpl::OnPush, ids, 4);
}

Marn2QuickMatchImpl::~Marn2QuickMatchImpl() {}

// Ties the kind to the player's covenant: kind 0 needs kBlueDuelCovenant, kind 1 kRedDuelCovenant.
// The search flag only picks the wording of the logged error, not the result.
bool Marn2QuickMatchImpl::CheckCovenant(const MatchingParameter& parameter, bool search) const {
    if (m_quickMatchType == 0 && parameter.affiliation != kBlueDuelCovenant) {
        Marn2ClientLib::FeatureClient::LogError(search ? u"決闘青霊を検索できるのは誓約が守護の騎士の場合だけです"
                                       : u"決闘青霊として登録できるのは誓約が守護の騎士の場合だけです");
        return false;
    }
    if (m_quickMatchType == 1 && parameter.affiliation != kRedDuelCovenant) {
        Marn2ClientLib::FeatureClient::LogError(search ? u"決闘赤霊を検索できるのは誓約が血の闇霊の場合だけです"
                                       : u"決闘赤霊として登録できるのは誓約が血の闇霊の場合だけです");
        return false;
    }
    return true;
}

zk_int32 Marn2QuickMatchImpl::RegisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                                 const MatchingParameter& parameter) {
    // The covenant is tested first, so a mismatch logs only the covenant error. Either refusal
    // returns before a message is built and leaves handle unwritten.
    if (!CheckCovenant(parameter, false) || !Marn2ClientLib::FeatureClient::CheckMatchingParameter(parameter, true)) return Marn2ClientLib::FeatureClient::kFailed;
    Marn2RequestMessage::RequestRegisterQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    // Both kinds use the same message, so this field is what tells their entries apart.
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestRegisterQuickMatch, request, handle,
                               u"クイックマッチ登録リクエストの送信に失敗しました");
}

// The request carries no entry id, only area, domain and kind. The covenant isn't checked, so a
// player who has changed covenant since registering is not stopped here from withdrawing the
// entry.
zk_int32 Marn2QuickMatchImpl::UnregisterQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) {
    Marn2RequestMessage::RequestUnregisterQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestUnregisterQuickMatch, request, handle,
                               u"クイックマッチ登録解除リクエストの送信に失敗しました");
}

// Carries no matching parameter, so a changed one doesn't reach the server through this request.
zk_int32 Marn2QuickMatchImpl::UpdateQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId) {
    Marn2RequestMessage::RequestUpdateQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestUpdateQuickMatch, request, handle,
                               u"クイックマッチ定期更新リクエストの送信に失敗しました");
}

zk_int32 Marn2QuickMatchImpl::SearchQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                               zk_uint32 maxCount, const MatchingParameter& parameter) {
    // The same checks as for registering, with the search wording. maxCount is passed on as given,
    // 0 included.
    if (!CheckCovenant(parameter, true) || !Marn2ClientLib::FeatureClient::CheckMatchingParameter(parameter, true)) return Marn2ClientLib::FeatureClient::kFailed;
    Marn2RequestMessage::RequestSearchQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    request.set_max_count(maxCount);
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestSearchQuickMatch, request, handle,
                               u"クイックマッチ検索リクエストの送信に失敗しました");
}

zk_int32 Marn2QuickMatchImpl::SearchQuickMatchResult(
    Status* handle, Marn2ClientLib::Marn2Vector<Marn2ClientLib::QuickMatchSearchData>* results) {
    const zk_wchar* storageFailed = u"クイックマッチ結果格納用バッファの確保に失敗しました";
    Marn2RequestMessage::RequestSearchQuickMatchResponse response(Marn2ClientLib::GetMessageAllocator());
    const zk_int32 read =
        Marn2ClientLib::FeatureClient::ReadResponse(m_core.Manager(), handle, Marn2ClientLib::kRequestSearchQuickMatch, response);
    // Anything but kSent is passed on unchanged and leaves results alone. With a null results the
    // caller learns the status only.
    if (read != Marn2ClientLib::FeatureClient::kSent || results == nullptr) return read;
    const int count = response.quick_matches_size();
    // An answer without matches gives a count of 0: the loop is skipped and the call still ends in
    // kSent.
    if (!Marn2ClientLib::FeatureClient::ResizeList(results, count, storageFailed)) return Marn2ClientLib::FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::QuickMatchData& record = response.quick_matches(i);
        Marn2ClientLib::QuickMatchSearchData& entry = (*results)[static_cast<zk_size_t>(i)];
        entry.player_id = record.player_id();
        entry.area_id = record.area_id();
        entry.domain_id = record.domain_id();
        // An absent parameter reads as the message's defaults.
        CopyMatchingParameterFromMessage(record.matching_parameter(), &entry.matching_parameter);
        // A failure here leaves the list already sized and partly filled. With 5 matches and a
        // failure at i = 2, entries 0 and 1 are complete, entry 2 lacks its user id, and 3 and 4
        // hold nothing from the response. The caller must not use the list after kFailed.
        if (!Marn2ClientLib::FeatureClient::CopyText(record.user_id(), &entry.user_id)) {
            Marn2ClientLib::FeatureClient::LogError(storageFailed);
            return Marn2ClientLib::FeatureClient::kFailed;
        }
    }
    return Marn2ClientLib::FeatureClient::kSent;
}

zk_int32 Marn2QuickMatchImpl::JoinQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                             zk_uint32 targetPlayerId) {
    // Joining one's own entry is refused locally, before any request is built.
    if (targetPlayerId == Marn2ClientLib::FeatureClient::OwnPlayerId(m_core.Manager())) {
        Marn2ClientLib::FeatureClient::LogError(u"自分自身のエントリに参加することはできません.");
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestJoinQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_target_player_id(targetPlayerId);
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestJoinQuickMatch, request, handle,
                               u"クイックマッチ参加リクエストの送信に失敗しました");
}

// Run by the owner of the entry. targetPlayerId is the player being turned down, the
// applicant_player_id of the join push, and goes into the request under that name.
zk_int32 Marn2QuickMatchImpl::RejectQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                               zk_uint32 targetPlayerId, Marn2RejectCode rejectCode) {
    Marn2RequestMessage::RequestRejectQuickMatch request(Marn2ClientLib::GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_applicant_player_id(targetPlayerId);
    request.set_reject_code(rejectCode);
    request.set_type(m_quickMatchType);
    return Marn2ClientLib::FeatureClient::Send(m_core.Manager(), Marn2ClientLib::kRequestRejectQuickMatch, request, handle,
                               u"クイックマッチ参加拒否リクエストの送信に失敗しました");
}

// Unlike a rejection, permission has no request of its own. The finished push is serialised, put
// as bytes into a RequestSendMessageToPlayers and relayed to the one receiving player, so this
// client must fill in everything the receiver's OnPush reads.
zk_int32 Marn2QuickMatchImpl::SendAllowQuickMatch(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                                  zk_uint32 receivingPlayerId,
                                                  const Marn2ClientLib::Marn2Vector<zk_uint8>& sessionInfo) {
    const zk_wchar* sendFailed = u"プレイヤーに対する直接プッシュメッセージ送信に失敗しました";
    // The session info is what the applicant receives with the permission, so an empty one is
    // refused before any message is built.
    if (sessionInfo.empty()) {
        Marn2ClientLib::FeatureClient::LogError(u"セッション情報が空です");
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    Marn2RequestMessage::PushRequestAllowQuickMatch push(Marn2ClientLib::GetMessageAllocator());
    // The choice between 1 and 0 keeps the index inside the two-row table. Kind 0 sends id 997 and
    // kind 1 sends 996, the allow id that a receiving client of the same kind has registered.
    const Marn2RequestMessage::QuickMatchPushIds& ids = Marn2RequestMessage::kQuickMatchPushIds[m_quickMatchType == 1 ? 1 : 0];
    push.set_request_id(ids.allow);
    // This is the sender's own id: seen from the applicant, the target is the player whose entry
    // was to be joined. The receiver's id goes only into the relay message; swapping the two would
    // tell the applicant that it had been allowed by itself.
    push.set_target_player_id(Marn2ClientLib::FeatureClient::OwnPlayerId(m_core.Manager()));
    push.set_area_id(areaId);
    push.set_domain_id(domainId);
    push.set_session_info(sessionInfo.data(), sessionInfo.size());
    ZKTX::ZKString serialised(Marn2ClientLib::GetMessageAllocator());
    if (!push.SerializeToString(&serialised)) {
        Marn2ClientLib::FeatureClient::LogError(u"プッシュメッセージのシリアライズに失敗しました");
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestSendMessageToPlayers relay(Marn2ClientLib::GetMessageAllocator());
    // Adding the recipient can fail, and the relay would then go out with no one to deliver to.
    if (!relay.add_player_id(receivingPlayerId)) {
        Marn2ClientLib::FeatureClient::LogError(sendFailed);
        return Marn2ClientLib::FeatureClient::kFailed;
    }
    relay.set_push_message(serialised);
    return Marn2ClientLib::FeatureClient::SendNoResult(m_core.Manager(), Marn2ClientLib::kRequestSendMessageToPlayers, relay, handle,
                                       sendFailed);
}

void Marn2QuickMatchImpl::SetCallback(Callback callback) {
    // The cast hands the by-value parameter over as an rvalue, so the core can take the callable
    // without another copy.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

// Matches the id against this kind's row and lets Deliver pair the message type with the record
// type handed to the callback. For kind 0, 993 is a join, 997 an allow, 995 a reject and 999 a
// remove. An id outside the row matches no branch and is dropped.
void Marn2QuickMatchImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    // The constructor accepts a kind outside the table, so the range is tested again before the
    // row is taken.
    if (m_quickMatchType >= static_cast<zk_uint32>(Marn2RequestMessage::kQuickMatchTypeCount)) return;
    const Marn2RequestMessage::QuickMatchPushIds& own = Marn2RequestMessage::kQuickMatchPushIds[m_quickMatchType];
    if (pushId == own.join) {
        m_core.Deliver<Marn2RequestMessage::PushRequestJoinQuickMatch, Marn2ClientLib::QuickMatchJoinPushRecord>(
            kJoinPush, body, size, u"クイックマッチ参加希望メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestJoinQuickMatch& push,
               Marn2ClientLib::QuickMatchJoinPushRecord& record) {
                record.applicant_player_id = push.applicant_player_id();
                record.area_id = push.area_id();
                record.domain_id = push.domain_id();
                // Copying text needs storage and can fail. The false result tells Deliver that the
                // record is incomplete.
                if (Marn2ClientLib::FeatureClient::CopyText(push.applicant_user_id(), &record.applicant_user_id)) return true;
                Marn2ClientLib::FeatureClient::LogError(u"結果格納領域の確保に失敗しました");
                return false;
            });
    } else if (pushId == own.allow) {
        m_core.Deliver<Marn2RequestMessage::PushRequestAllowQuickMatch, Marn2ClientLib::QuickMatchAllowPushRecord>(
            kAllowPush, body, size, u"クイックマッチ参加許可メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestAllowQuickMatch& push,
               Marn2ClientLib::QuickMatchAllowPushRecord& record) {
                // Holds the id of the player who gave permission, as SendAllowQuickMatch puts its
                // own player id there. The area and domain that it also sends are not passed on in
                // the record.
                record.target_player_id = push.target_player_id();
                if (Marn2ClientLib::FeatureClient::CopyBytes(push.session_info(), &record.session_info)) return true;
                Marn2ClientLib::FeatureClient::LogError(u"クイックマッチ参加許可メッセージのセッション情報の格納に失敗しました");
                return false;
            });
    } else if (pushId == own.reject) {
        m_core.Deliver<Marn2RequestMessage::PushRequestRejectQuickMatch, Marn2ClientLib::QuickMatchRejectPushRecord>(
            kRejectPush, body, size, u"クイックマッチ参加拒否メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestRejectQuickMatch& push,
               Marn2ClientLib::QuickMatchRejectPushRecord& record) {
                // Only numbers are copied here and in the remove branch, so these two lambdas have
                // no failure to report and return nothing.
                record.target_player_id = push.target_player_id();
                record.reject_code = push.reject_code();
            });
    } else if (pushId == own.remove) {
        m_core.Deliver<Marn2RequestMessage::PushRequestRemoveQuickMatch, Marn2ClientLib::QuickMatchRemovePushRecord>(
            kRemovePush, body, size, u"クイックマッチエントリ削除メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestRemoveQuickMatch& push,
               Marn2ClientLib::QuickMatchRemovePushRecord& record) { record.player_id = push.player_id(); });
    }
}

}  // namespace Marn2Sv
