/*
 * Implements the blood-message requests as pairs of steps: one method fills a protobuf message and
 * sends it, giving the caller a status handle, and a Result method later reads the answer through
 * that handle. Removing, re-entering and rating have no Result method, so the handle is all the
 * caller gets. The request id used for reading has to be the one used for sending. Rating pushes
 * take a separate path, from the registration in the constructor through OnPush to the callback
 * held by m_core.
 */
#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

namespace Marn2BloodMessageImplDetail {

// The three-number requests (remove, re-entry, rating, reading the ratings) share one layout.
template <class Request>
zk_int32 SendMessageAddress(RequestManager* manager, zk_uint32 requestId, Marn2Sv::RequestStatusEntityBase** handle,
                            zk_uint32 areaId, zk_uint32 cellId, zk_uint32 bloodMessageId, const zk_wchar* failureText) {
    // The request id is passed separately from the message type, and nothing here ties them
    // together: each caller has to name the matching pair. Request can be any message with these
    // three setters.
    Request request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    request.set_blood_message_id(bloodMessageId);
    return FeatureClient::Send(manager, requestId, request, handle, failureText);
}

}  // namespace Marn2BloodMessageImplDetail

// Gives an entry defined values before GetBloodMessageListResult fills it, so one left unfilled by
// a failure reads as zeros and empty data.
BloodMessageListData::BloodMessageListData()
    : area_id(0),
      cell_id(0),
      player_id(0),
      character_id(0),
      user_id(0, nullptr, 0, GetContextAllocator()),
      blood_message_id(0),
      evaluation_count(0),
      message_data() {}

Marn2BloodMessageImpl::Marn2BloodMessageImpl(RequestManager* manager) : m_core(manager) {
    const zk_uint32 ids[] = {kPushEvaluateBloodMessage};
    // The last argument is the length of ids and has to grow with it. A further push id also needs
    // its own branch in OnPush, which ignores ids it does not know.
    m_core.Register(this, &Marn2BloodMessageImpl::OnPush, ids, 1);
}

Marn2BloodMessageImpl::~Marn2BloodMessageImpl() {}

void Marn2BloodMessageImpl::SetCallback(Callback callback) {
    // The cast does the work of std::move: the by-value parameter is passed on as an rvalue and is
    // not used again.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

zk_int32 Marn2BloodMessageImpl::CreateBloodMessage(Status** handle, zk_uint32 characterId, zk_uint32 areaId,
                                                   zk_uint32 cellId, const Marn2Vector<zk_uint8>& content) {
    // Refused before a request exists, so nothing is sent and the handle is not written.
    if (content.empty()) {
        FeatureClient::LogError(u"血文字メッセージデータが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestCreateBloodMessage request(GetMessageAllocator());
    // The character id comes first in the parameter list, ahead of area and cell. All three have
    // the same type, so swapped arguments would compile without complaint.
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    request.set_character_id(characterId);
    // The length is given explicitly, so zero bytes inside the content do not cut it short.
    request.set_message_data(FeatureClient::BytesOf(content), content.size());
    return FeatureClient::Send(m_core.Manager(), kRequestCreateBloodMessage, request, handle,
                               u"血文字データ作成リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::CreateBloodMessageResult(Status* handle, zk_uint32* bloodMessageId) {
    Marn2RequestMessage::RequestCreateBloodMessageResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestCreateBloodMessage, response);
    if (read != FeatureClient::kSent) return read;
    // A caller that only wants to know whether the creation succeeded may pass null; the answer is
    // read and checked either way.
    if (bloodMessageId != nullptr) *bloodMessageId = response.blood_message_id();
    return 0;
}

zk_int32 Marn2BloodMessageImpl::RemoveBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                                   zk_uint32 bloodMessageId) {
    return Marn2BloodMessageImplDetail::SendMessageAddress<Marn2RequestMessage::RequestRemoveBloodMessage>(
        m_core.Manager(), kRequestRemoveBloodMessage, handle, areaId, cellId, bloodMessageId,
        u"血文字データ削除リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::ReentryBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                                    zk_uint32 bloodMessageId) {
    return Marn2BloodMessageImplDetail::SendMessageAddress<Marn2RequestMessage::RequestReentryBloodMessage>(
        m_core.Manager(), kRequestReentryBloodMessage, handle, areaId, cellId, bloodMessageId,
        u"血文字データ再登録リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::GetBloodMessageList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                                    const Marn2Vector<BloodMessageCellLimit>& limits) {
    // An empty limit list fails here, before anything is sent.
    if (limits.empty()) {
        FeatureClient::LogError(u"セル毎の取得上限設定が空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetBloodMessageList request(GetMessageAllocator());
    request.set_area_id(areaId);
    // The total and the limits per cell are sent side by side and not compared. A total of 20 with
    // one limit of cell 101, counts 5 and 3, gives list_limit 20 and one entry holding 101, 5 and
    // 3. Repeated cells are sent as repeated entries.
    request.set_list_limit(totalCount);
    for (const BloodMessageCellLimit& limit : limits) {
        Marn2RequestMessage::BloodMessageCellLimitData* data = request.add_cell_limits();
        data->set_cell_id(limit.cell_id);
        data->set_max_count(limit.first_count);
        data->set_second_max_count(limit.second_count);
    }
    return FeatureClient::Send(m_core.Manager(), kRequestGetBloodMessageList, request, handle,
                               u"血文字データリスト取得リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::GetBloodMessageListResult(Status* handle, Marn2Vector<BloodMessageListData>* list) {
    Marn2RequestMessage::RequestGetBloodMessageListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetBloodMessageList, response);
    if (read != FeatureClient::kSent) return read;
    // Tested only after the read, so a failed request is reported even to a caller that wants no
    // list.
    if (list == nullptr) return 0;
    const int count = response.blood_messages_size();
    // The list gets its final size first and is then filled by index, so count and list size must
    // agree for the indexing below.
    if (!FeatureClient::ResizeList(list, count, u"結果格納用の領域確保に失敗しました")) return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::BloodMessageData& record = response.blood_messages(i);
        BloodMessageListData& entry = (*list)[static_cast<zk_size_t>(i)];
        // The area comes from the response and is the same for all entries; the cell comes from
        // the individual record.
        entry.area_id = response.area_id();
        entry.cell_id = record.cell_id();
        entry.player_id = record.player_id();
        entry.character_id = record.character_id();
        entry.blood_message_id = record.blood_message_id();
        entry.evaluation_count = record.evaluation_count();
        // The first copy that fails ends the whole read. If the third of five records fails,
        // entries 0 and 1 are complete, entry 2 is partly filled and the last two have not been
        // written, so the list must not be used after kFailed.
        if (!FeatureClient::CopyText(record.user_id(), &entry.user_id) ||
            !FeatureClient::CopyBytes(record.message_data(), &entry.message_data)) {
            FeatureClient::LogError(u"血文字データの格納に失敗しました");
            return FeatureClient::kFailed;
        }
    }
    return 0;
}

zk_int32 Marn2BloodMessageImpl::EvaluateBloodMessage(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                                     zk_uint32 bloodMessageId) {
    return Marn2BloodMessageImplDetail::SendMessageAddress<Marn2RequestMessage::RequestEvaluateBloodMessage>(
        m_core.Manager(), kRequestEvaluateBloodMessage, handle, areaId, cellId, bloodMessageId,
        u"血文字データ評価リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::GetBloodMessageEvaluation(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                                          zk_uint32 bloodMessageId) {
    return Marn2BloodMessageImplDetail::SendMessageAddress<Marn2RequestMessage::RequestGetBloodMessageEvaluation>(
        m_core.Manager(), kRequestGetBloodMessageEvaluation, handle, areaId, cellId, bloodMessageId,
        u"血文字データ評価取得リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodMessageImpl::GetBloodMessageEvaluationResult(Status* handle, BloodMessageEvaluationData* evaluation) {
    Marn2RequestMessage::RequestGetBloodMessageEvaluationResponse response(GetMessageAllocator());
    const zk_int32 read =
        FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetBloodMessageEvaluation, response);
    if (read != FeatureClient::kSent) return read;
    if (evaluation != nullptr) {
        evaluation->first_value = response.blood_message_id();
        // The flag tells a count of 0 from a count that was not sent: a sent 0 gives value 0 with
        // flag 1, an absent one gives value 0 with flag 0.
        evaluation->second_value = response.has_evaluation_count() ? response.evaluation_count() : 0;
        evaluation->has_second_value = response.has_evaluation_count() ? 1 : 0;
    }
    return 0;
}

void Marn2BloodMessageImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    if (pushId != kPushEvaluateBloodMessage) return;
    // The template arguments name the wire message and the plain record made from it; the lambda
    // is the only place that maps one to the other, so a new record field must be filled there.
    m_core.Deliver<Marn2RequestMessage::PushRequestEvaluateBloodMessage, BloodMessageEvaluationPushRecord>(
        kEvaluationPush, body, size, u"血文字評価メッセージが届きました. %hS",
        [](const Marn2RequestMessage::PushRequestEvaluateBloodMessage& push, BloodMessageEvaluationPushRecord& record) {
            record.player_id = push.player_id();
            record.blood_message_id = push.blood_message_id();
        });
}

}  // namespace Marn2ClientLib
