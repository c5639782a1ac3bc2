/*
 * Sends the visitor requests of one visitor kind and turns the server's pushes for that kind into
 * callback records. Each request method fills a message from its arguments and passes it to
 * FeatureClient::Send with the caller's handle; for the visitor list, GetVisitorListResult later
 * reads the answer through that handle. The constructor registers three push ids for the kind, and
 * OnPush compares an incoming id with the same table row to choose the message, the record and the
 * callback type. Nothing but the kind and the push core is kept between calls.
 */
#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"

#include "Belko/common/src/Marn2/Marn2PushIds.h"
#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

// The numbers start at 0 and the string draws on the context allocator, not on the message
// allocator that the requests and responses here use.
VisitorData::VisitorData() : area_id(0), domain_id(0), player_id(0), user_id(0, nullptr, 0, GetContextAllocator()) {}

VisitPushRecord::VisitPushRecord()
    : applicant_player_id(0),
      applicant_user_id(0, nullptr, 0, GetContextAllocator()),
      reserved(0),
      area_id(0),
      domain_id(0),
      session_info() {}

// The kind is stored even when it is out of range, so the object still exists afterwards and
// OnPush has to test the kind again.
Marn2VisitorImpl::Marn2VisitorImpl(RequestManager* manager, zk_uint32 visitorType)
    : m_core(manager), m_visitorType(visitorType) {
    // The test must come before the table access below, because visitorType is the index into
    // kVisitorPushIds.
    if (visitorType >= static_cast<zk_uint32>(Marn2RequestMessage::kVisitorTypeCount)) {
        FeatureClient::LogError(u"プッシュコールバックの紐づけに失敗しました");
        return;
    }
    const Marn2RequestMessage::VisitorPushIds& own = Marn2RequestMessage::kVisitorPushIds[visitorType];
    // The order of the ids does not matter, since OnPush compares by value, but the count passed
    // to Register must match the array.
    const zk_uint32 ids[] = {own.visit, own.reject, own.remove};
    m_core.Register(this, &Marn2VisitorImpl::OnPush, ids, 3);
}

Marn2VisitorImpl::~Marn2VisitorImpl() {}

// Both checks run before a message is built, so a refused call returns kFailed without handing the
// handle to Send.
zk_int32 Marn2VisitorImpl::GetVisitorList(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 maxCount,
                                          const Marn2Sv::MatchingParameter& parameter, zk_uint8 flag) {
    if (!FeatureClient::CheckMatchingParameter(parameter, false)) return FeatureClient::kFailed;
    if (maxCount == 0) {
        FeatureClient::LogError(u"取得上限が0です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetVisitorList request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_max_count(maxCount);
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    request.set_visitor_type(m_visitorType);
    // The byte becomes a bool on the wire: 0 gives false, and 1 or 200 both give true.
    request.set_session_state_flag(flag != 0);
    return FeatureClient::Send(m_core.Manager(), kRequestGetVisitorList, request, handle,
                               u"訪問取得リクエストの送信に失敗しました");
}

// Reads the answer to GetVisitorList and copies it into the caller's list. On kFailed the list may
// already be resized and only partly filled, so its contents count only when kSent comes back.
zk_int32 Marn2VisitorImpl::GetVisitorListResult(Status* handle, Marn2Vector<VisitorData>* visitors) {
    const zk_wchar* storageFailed = u"訪問情報の格納領域の確保に失敗しました";
    Marn2RequestMessage::RequestGetVisitorListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetVisitorList, response);
    // A null list is allowed: the caller then gets just the outcome of the read. A read that did
    // not succeed leaves the list untouched.
    if (read != FeatureClient::kSent || visitors == nullptr) return read;
    const int count = response.visitors_size();
    // The list gets its full size first, so that the loop can fill the elements by index; with no
    // visitors the loop does not run and the result is kSent.
    if (!FeatureClient::ResizeList(visitors, count, storageFailed)) return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::VisitorData& record = response.visitors(i);
        VisitorData& entry = (*visitors)[static_cast<zk_size_t>(i)];
        // Area and domain stand once in the answer and not in each visitor's record, so they are
        // repeated into every element.
        entry.area_id = response.area_id();
        entry.domain_id = response.domain_id();
        entry.player_id = record.player_id();
        // The text has to be copied, because the response is a local object and is gone when this
        // method returns.
        if (!FeatureClient::CopyText(record.user_id(), &entry.user_id)) {
            FeatureClient::LogError(storageFailed);
            return FeatureClient::kFailed;
        }
    }
    return FeatureClient::kSent;
}

zk_int32 Marn2VisitorImpl::Visit(Status** handle, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId,
                                 const Marn2Vector<zk_uint8>& sessionInfo) {
    // The own id is refused locally, before any request is built or sent.
    if (targetPlayerId == FeatureClient::OwnPlayerId(m_core.Manager())) {
        FeatureClient::LogError(u"自分自身に訪問することはできません.");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestVisit request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_visitor_type(m_visitorType);
    request.set_visitor_player_id(targetPlayerId);
    // The elements are single bytes, so the element count is also the length in bytes.
    request.set_session_info(FeatureClient::BytesOf(sessionInfo), sessionInfo.size());
    return FeatureClient::Send(m_core.Manager(), kRequestVisit, request, handle,
                               u"訪問希望リクエストの送信に失敗しました");
}

// Makes no check of its own: the ids and the reject code go into the request as given, together
// with the client's kind.
zk_int32 Marn2VisitorImpl::RejectVisit(Status** handle, zk_uint32 areaId, zk_uint32 domainId,
                                       zk_uint32 applicantPlayerId, Marn2Sv::Marn2RejectCode rejectCode) {
    Marn2RequestMessage::RequestRejectVisit request(GetMessageAllocator());
    request.set_applicant_player_id(applicantPlayerId);
    request.set_reject_code(rejectCode);
    request.set_area_id(areaId);
    request.set_domain_id(domainId);
    request.set_visitor_type(m_visitorType);
    return FeatureClient::Send(m_core.Manager(), kRequestRejectVisit, request, handle,
                               u"訪問拒否リクエストの送信に失敗しました");
}

void Marn2VisitorImpl::SetCallback(Callback callback) {
    // The cast makes the by-value parameter an rvalue, so it can be moved into the core instead of
    // copied.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

// Picks the message and record types from the push id and leaves parsing and the callback to
// Deliver. An id that is none of the kind's three is ignored.
void Marn2VisitorImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    // A client built with an out-of-range kind reaches this method too if it is called directly;
    // without the test the table would be read past its end.
    if (m_visitorType >= static_cast<zk_uint32>(Marn2RequestMessage::kVisitorTypeCount)) return;
    const Marn2RequestMessage::VisitorPushIds& own = Marn2RequestMessage::kVisitorPushIds[m_visitorType];
    if (pushId == own.visit) {
        m_core.Deliver<Marn2RequestMessage::PushRequestVisit, VisitPushRecord>(
            kVisitPush, body, size, u"訪問希望メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestVisit& push, VisitPushRecord& record) {
                // The record's reserved field is not written here and keeps the 0 from its
                // constructor.
                record.applicant_player_id = push.applicant_player_id();
                record.area_id = push.area_id();
                record.domain_id = push.domain_id();
                // The text and the byte block need memory and can fail, so this reader returns a
                // bool; the readers of the other two pushes copy plain numbers and return nothing.
                if (!FeatureClient::CopyText(push.applicant_user_id(), &record.applicant_user_id) ||
                    !FeatureClient::CopyBytes(push.session_info(), &record.session_info)) {
                    FeatureClient::LogError(u"セッション情報の格納に失敗しました");
                    return false;
                }
                return true;
            });
    } else if (pushId == own.reject) {
        m_core.Deliver<Marn2RequestMessage::PushRequestRejectVisit, VisitRejectPushRecord>(
            kRejectPush, body, size, u"訪問拒否メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestRejectVisit& push, VisitRejectPushRecord& record) {
                record.visitor_player_id = push.visitor_player_id();
                record.reject_code = push.reject_code();
            });
    } else if (pushId == own.remove) {
        m_core.Deliver<Marn2RequestMessage::PushRequestRemoveVisitor, VisitorRemovePushRecord>(
            kRemovePush, body, size, u"訪問者エントリ削除メッセージが届きました. %hS",
            [](const Marn2RequestMessage::PushRequestRemoveVisitor& push, VisitorRemovePushRecord& record) {
                record.visitor_player_id = push.visitor_player_id();
            });
    }
}

}  // namespace Marn2ClientLib
