/*
 * Turns the game's sign calls into protobuf requests and the server's sign pushes into callback
 * records. A request method checks its arguments where it has rules for them, fills a message and
 * hands it to FeatureClient::Send with its kRequest id and the caller's handle. CreateSign and
 * GetSignList are each completed by a Result method that reads the answer through that handle.
 * Pushes take the other path: the constructor registers OnPush, which picks the message type by
 * push id and delivers through m_core, the one state the methods share, to the function given to
 * SetCallback.
 */
#include "Belko/common/src/Marn2/Marn2SignImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

// area_id, cell_id and sign_type have no default in the class, so leaving one out here would leave
// it indeterminate. The list follows the declaration order, which is the order members are really
// built in.
SignData::SignData()
    : sign_info(),
      area_id(0),
      cell_id(0),
      matching_parameter(),
      sign_data(),
      user_id(0, nullptr, 0, GetContextAllocator()),
      sign_type(0) {}

namespace SignClientShared {

// On failure the entry is left half written: ids and matching parameter are already replaced,
// while sign_type, set last, is not. The caller must not use it then.
bool CopySignData(const Marn2RequestMessage::SignData& record, SignData* entry, const zk_wchar* storageFailureText) {
    entry->sign_info.player_id = record.sign_info().player_id();
    entry->sign_info.sign_id = record.sign_info().sign_id();
    entry->area_id = record.area_id();
    entry->cell_id = record.cell_id();
    // An absent parameter reads as the message's defaults: all zero.
    Marn2Sv::CopyMatchingParameterFromMessage(record.matching_parameter(), &entry->matching_parameter);
    // The user id is not tried once the sign data has failed, and both failures log the same text.
    if (!FeatureClient::CopyBytes(record.sign_data(), &entry->sign_data) ||
        !FeatureClient::CopyText(record.user_id(), &entry->user_id)) {
        FeatureClient::LogError(storageFailureText);
        return false;
    }
    entry->sign_type = record.sign_type();
    return true;
}

}  // namespace SignClientShared

// The registration holds a pointer to this object, so it must stay at its address; the class is
// non-copyable.
Marn2SignImpl::Marn2SignImpl(RequestManager* manager) : m_core(manager) {
    const zk_uint32 ids[] = {kPushSummonSign, kPushRejectSign, kPushRemoveSign};
    // The 3 is the length of ids, kept by hand. Another push needs it raised, and a case in OnPush
    // as well.
    m_core.Register(this, &Marn2SignImpl::OnPush, ids, 3);
}

Marn2SignImpl::~Marn2SignImpl() {}

// A refused call returns before Send, so this method has written nothing to the handle.
zk_int32 Marn2SignImpl::CreateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                   const Marn2Sv::MatchingParameter& parameter, Marn2Sv::Marn2SignType signType,
                                   const Marn2Vector<zk_uint8>& signData) {
    if (!FeatureClient::CheckMatchingParameter(parameter, true)) return FeatureClient::kFailed;
    if (signData.empty()) {
        FeatureClient::LogError(u"サインバイナリデータが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestCreateSign request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    request.set_sign_type(signType);
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    // Passed with an explicit length, so zero bytes inside the data don't cut it short.
    request.set_sign_data(FeatureClient::BytesOf(signData), signData.size());
    return FeatureClient::Send(m_core.Manager(), kRequestCreateSign, request, handle,
                               u"サインの作成リクエストの送信に失敗しました");
}

// Takes the handle that CreateSign gave. The id read here is the one UpdateSign and RemoveSign
// need later.
zk_int32 Marn2SignImpl::CreateSignResult(Status* handle, zk_uint32* signId) {
    Marn2RequestMessage::RequestCreateSignResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestCreateSign, response);
    // Any status but kSent goes back unchanged, with the output untouched; a successful read
    // returns 0.
    if (read != FeatureClient::kSent) return read;
    if (signId != nullptr) *signId = response.sign_id();
    return 0;
}

zk_int32 Marn2SignImpl::UpdateSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) {
    Marn2RequestMessage::RequestUpdateSign request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_sign_id(signId);
    request.set_cell_id(cellId);
    return FeatureClient::Send(m_core.Manager(), kRequestUpdateSign, request, handle,
                               u"サインの定期更新リクエストの送信に失敗しました");
}

zk_int32 Marn2SignImpl::RemoveSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId) {
    Marn2RequestMessage::RequestRemoveSign request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_sign_id(signId);
    request.set_cell_id(cellId);
    return FeatureClient::Send(m_core.Manager(), kRequestRemoveSign, request, handle,
                               u"サインの削除リクエストの送信に失敗しました");
}

zk_int32 Marn2SignImpl::GetSignList(Status** handle, zk_uint32 areaId, const Marn2Vector<SignCellGetInfo>& cells,
                                    zk_uint32 totalCount, const Marn2Sv::MatchingParameter& parameter,
                                    zk_uint8 firstFlag, zk_uint8 secondFlag, zk_uint8 thirdFlag) {
    if (cells.empty()) {
        FeatureClient::LogError(u"セル毎のサイン取得情報が空です");
        return FeatureClient::kFailed;
    }
    if (!FeatureClient::CheckMatchingParameter(parameter, true)) return FeatureClient::kFailed;
    if (totalCount == 0) {
        FeatureClient::LogError(u"取得上限が0です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetSignList request(GetMessageAllocator());
    request.set_area_id(areaId);
    // The limit for the whole request, beside the limit of each cell below. The two aren't
    // compared: a total of 10 with two cells of 8 is sent as it is.
    request.set_max_count(totalCount);
    // The flags are bytes, sent as booleans: 1 and 2 both become true.
    request.set_search_flag_1(firstFlag != 0);
    request.set_search_flag_2(secondFlag != 0);
    request.set_search_flag_3(thirdFlag != 0);
    for (const SignCellGetInfo& cell : cells) {
        // The request owns the added element; the pointer is only for filling it. Cells go out in
        // the caller's order, and repeated ones aren't merged.
        Marn2RequestMessage::SignCellInfo* info = request.add_sign_cells();
        info->set_cell_id(cell.cell_id);
        info->set_max_count(cell.max_count);
        for (const Marn2Sv::SignInfo& held : cell.held_signs) {
            Marn2RequestMessage::SignInfo* sign = info->add_held_signs();
            sign->set_player_id(held.player_id);
            sign->set_sign_id(held.sign_id);
        }
    }
    Marn2Sv::CopyMatchingParameterToMessage(parameter, request.mutable_matching_parameter());
    return FeatureClient::Send(m_core.Manager(), kRequestGetSignList, request, handle,
                               u"サイン定期取得リクエストの送信に失敗しました");
}

// Either output may be null, and that part of the answer is then skipped.
zk_int32 Marn2SignImpl::GetSignListResult(Status* handle, Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                                          Marn2Vector<SignData>* newSigns) {
    Marn2RequestMessage::RequestGetSignListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_core.Manager(), handle, kRequestGetSignList, response);
    if (read != FeatureClient::kSent) return read;
    const int validCount = response.valid_signs_size();
    const int newCount = response.signs_size();
    // Both lists get their size before either is filled, so the loops can write by index. If the
    // second resize fails, validSigns is already resized but not filled.
    if (validSigns != nullptr &&
        !FeatureClient::ResizeList(validSigns, validCount, u"有効サイン情報の格納領域の確保に失敗しました"))
        return FeatureClient::kFailed;
    if (newSigns != nullptr && !FeatureClient::ResizeList(newSigns, newCount, u"サイン格納領域の確保に失敗しました"))
        return FeatureClient::kFailed;
    if (validSigns != nullptr) {
        for (int i = 0; i < validCount; ++i) {
            Marn2Sv::SignInfo& entry = (*validSigns)[static_cast<zk_size_t>(i)];
            entry.player_id = response.valid_signs(i).player_id();
            entry.sign_id = response.valid_signs(i).sign_id();
        }
    }
    if (newSigns != nullptr) {
        for (int i = 0; i < newCount; ++i) {
            // A failure stops the copy midway: if the third of five signs fails, entries 0 and 1
            // are complete and the rest are not. Use newSigns only after a return of 0.
            if (!SignClientShared::CopySignData(response.signs(i), &(*newSigns)[static_cast<zk_size_t>(i)],
                                                u"サインのバイナリデータ格納領域の確保に失敗しました"))
                return FeatureClient::kFailed;
        }
    }
    return 0;
}

zk_int32 Marn2SignImpl::SummonSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 ownerPlayerId,
                                   zk_uint32 signId, const Marn2Vector<zk_uint8>& sessionInfo) {
    // Compared before anything is built, so a summons of one's own sign never reaches the server.
    if (ownerPlayerId == FeatureClient::OwnPlayerId(m_core.Manager())) {
        FeatureClient::LogError(u"自分自身を召喚することはできません.");
        return FeatureClient::kFailed;
    }
    if (sessionInfo.empty()) {
        FeatureClient::LogError(u"セッション情報が空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestSummonSign request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    // Both calls reach the same submessage; the first creates it, the second adds to it.
    request.mutable_sign_info()->set_player_id(ownerPlayerId);
    request.mutable_sign_info()->set_sign_id(signId);
    request.set_session_info(FeatureClient::BytesOf(sessionInfo), sessionInfo.size());
    return FeatureClient::Send(m_core.Manager(), kRequestSummonSign, request, handle,
                               u"サイン召喚希望リクエストの送信に失敗しました");
}

zk_int32 Marn2SignImpl::RejectSign(Status** handle, zk_uint32 areaId, zk_uint32 cellId, zk_uint32 signId,
                                   zk_uint32 summonerPlayerId, Marn2Sv::Marn2RejectCode rejectCode) {
    Marn2RequestMessage::RequestRejectSign request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    request.set_sign_id(signId);
    // The summoner goes into the applicant field; it is the player_id that the summons push
    // delivered.
    request.set_applicant_player_id(summonerPlayerId);
    request.set_reject_code(rejectCode);
    return FeatureClient::Send(m_core.Manager(), kRequestRejectSign, request, handle,
                               u"サイン召喚拒否リクエストの送信に失敗しました");
}

void Marn2SignImpl::SetCallback(Callback callback) {
    // The cast is a move: the parameter is already this method's own copy.
    m_core.SetCallback(static_cast<Callback&&>(callback));
}

// The push id chooses the message type and with it the callback kind: 923 gives 0, 924 gives 1,
// 925 gives 2.
void Marn2SignImpl::OnPush(zk_uint32 pushId, const void* body, zk_uint32 size) {
    switch (pushId) {
        case kPushSummonSign:
            SignClientShared::DeliverSummons<Marn2RequestMessage::PushRequestSummonSign>(m_core, body, size);
            return;
        case kPushRejectSign:
            // Accepts a rejection that lacks its sign; the record then carries sign id 0.
            SignClientShared::DeliverRejection<Marn2RequestMessage::PushRequestRejectSign>(m_core, body, size);
            return;
        case kPushRemoveSign:
            SignClientShared::DeliverRemoval<Marn2RequestMessage::PushRequestRemoveSign>(
                m_core, body, size, u"サイン削除メッセージが届きました. %hS");
            return;
        // Ids that the constructor didn't register are dropped without a log.
        default:
            return;
    }
}

}  // namespace Marn2ClientLib
