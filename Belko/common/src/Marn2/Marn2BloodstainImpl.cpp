/*
 * Implements two request clients, one for bloodstains with the death replay belonging to them and
 * one for ghosts. Both fill a protobuf message, send it through FeatureClient and later read the
 * answer with the handle and the same request id. The bloodstain list returns ids and bloodstain
 * data but no replay; a replay is fetched one at a time with GetDeadingGhost, using an id from the
 * list. Both list requests share FillCellLimits. Neither client handles pushes here, so they work
 * directly on m_manager.
 */
#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

namespace Marn2BloodstainImplDetail {

// The list requests of both clients: area, total and one cell limit per element, in order.
template <class Request>
void FillCellLimits(Request& request, zk_uint32 areaId, zk_uint32 totalCount,
                    const Marn2Vector<RequestCellLimit>& limits) {
    // A template because the two list requests are separate message types with the same setters.
    // Area 10, total 20 and limits of 5 for cell 101 and 3 for cell 102 give list_limit 20 and two
    // entries in that order. The sum of the limits is not compared with the total. Both callers
    // turn away an empty list beforehand.
    request.set_area_id(areaId);
    request.set_list_limit(totalCount);
    for (const RequestCellLimit& limit : limits) {
        Marn2RequestMessage::CellLimitData* data = request.add_cell_limits();
        data->set_cell_id(limit.cell_id);
        data->set_max_count(limit.max_count);
    }
}

}  // namespace Marn2BloodstainImplDetail

zk_int32 Marn2BloodstainImpl::CreateBloodstain(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                               const Marn2Vector<zk_uint8>& bloodstainData,
                                               const Marn2Vector<zk_uint8>& deathReplay) {
    Marn2RequestMessage::RequestCreateBloodstain request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    // The bloodstain and its replay travel in one request, so the server receives them together.
    // Unlike CreateGhostData, this method does not refuse empty data.
    request.set_bloodstain_data(FeatureClient::BytesOf(bloodstainData), bloodstainData.size());
    request.set_ghost_data(FeatureClient::BytesOf(deathReplay), deathReplay.size());
    // Sent with SendNoResult, unlike the other requests here: no answer is read for it, so the
    // caller does not learn the new bloodstain's id from this call.
    return FeatureClient::SendNoResult(m_manager, kRequestCreateBloodstain, request, handle,
                                       u"血痕データ・死亡幻影データ作成リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodstainImpl::GetBloodstainList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                                const Marn2Vector<RequestCellLimit>& limits) {
    // Checked before the request is built, so an empty list costs no message and leaves the handle
    // unwritten.
    if (limits.empty()) {
        FeatureClient::LogError(u"指定されたセル毎の取得上限リストが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetBloodstainList request(GetMessageAllocator());
    Marn2BloodstainImplDetail::FillCellLimits(request, areaId, totalCount, limits);
    return FeatureClient::Send(m_manager, kRequestGetBloodstainList, request, handle,
                               u"血痕データリスト取得リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodstainImpl::GetBloodstainListResult(Status* handle, Marn2Vector<BloodstainListData>* list) {
    Marn2RequestMessage::RequestGetBloodstainListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetBloodstainList, response);
    if (read != FeatureClient::kSent) return read;
    // A null list is no error: the answer has been read and its failure reported by then, and only
    // the copying is skipped.
    if (list == nullptr) return 0;
    const int count = response.bloodstains_size();
    // The list is sized once, and the loop then writes by index instead of appending.
    if (!FeatureClient::ResizeList(list, count, u"結果格納領域の確保に失敗しました")) return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::BloodstainInfo& record = response.bloodstains(i);
        BloodstainListData& entry = (*list)[static_cast<zk_size_t>(i)];
        entry.bloodstain_id = record.bloodstain_id();
        // Here each record carries its own area, whereas the ghost list takes one area from the
        // response for all its entries.
        entry.area_id = record.area_id();
        entry.cell_id = record.cell_id();
        // A failed copy stops at this entry. The ones before it are complete, the ones after it
        // unwritten, and the list keeps its full size, so its size says nothing about success.
        if (!FeatureClient::CopyBytes(record.bloodstain_data(), &entry.data)) {
            FeatureClient::LogError(u"血痕データ格納用バッファの確保に失敗しました");
            return FeatureClient::kFailed;
        }
    }
    return 0;
}

zk_int32 Marn2BloodstainImpl::GetDeadingGhost(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                              zk_uint32 bloodstainId) {
    Marn2RequestMessage::RequestGetDeadingGhost request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    // The id comes from a bloodstain_id in the list result; area and cell should be those of the
    // same entry, since the three together form the request.
    request.set_bloodstain_id(bloodstainId);
    return FeatureClient::Send(m_manager, kRequestGetDeadingGhost, request, handle,
                               u"死亡幻影データ取得リクエストの送信に失敗しました");
}

zk_int32 Marn2BloodstainImpl::GetDeadingGhostResult(Status* handle, DeadingGhostData* ghost) {
    Marn2RequestMessage::RequestGetDeadingGhostResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetDeadingGhost, response);
    if (read != FeatureClient::kSent) return read;
    if (ghost == nullptr) return 0;
    // The ids are written before the replay is copied, so after kFailed the structure may pair new
    // ids with data that does not belong to them.
    ghost->bloodstain_id = response.bloodstain_id();
    ghost->area_id = response.area_id();
    ghost->cell_id = response.cell_id();
    if (!FeatureClient::CopyBytes(response.ghost_data(), &ghost->data)) {
        FeatureClient::LogError(u"死亡幻影データ格納用バッファの確保に失敗しました");
        return FeatureClient::kFailed;
    }
    return 0;
}

zk_int32 Marn2GhostImpl::CreateGhostData(Status** handle, zk_uint32 areaId, zk_uint32 cellId,
                                         const Marn2Vector<zk_uint8>& ghostData) {
    // A ghost consists of its data alone, so an empty one is rejected before anything is sent.
    if (ghostData.empty()) {
        FeatureClient::LogError(u"幻影データが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestCreateGhostData request(GetMessageAllocator());
    request.set_area_id(areaId);
    request.set_cell_id(cellId);
    request.set_ghost_data(FeatureClient::BytesOf(ghostData), ghostData.size());
    // Goes through Send, not SendNoResult, so this request is sent as one that has an answer.
    return FeatureClient::Send(m_manager, kRequestCreateGhostData, request, handle,
                               u"幻影データ作成リクエストの送信に失敗しました");
}

zk_int32 Marn2GhostImpl::GetGhostDataList(Status** handle, zk_uint32 areaId, zk_uint32 totalCount,
                                          const Marn2Vector<RequestCellLimit>& limits) {
    if (limits.empty()) {
        FeatureClient::LogError(u"指定されたセル毎の取得上限リストが空です");
        return FeatureClient::kFailed;
    }
    Marn2RequestMessage::RequestGetGhostDataList request(GetMessageAllocator());
    // The same filling as for the bloodstain list; only the message type and the request id
    // differ, and the two must be changed together.
    Marn2BloodstainImplDetail::FillCellLimits(request, areaId, totalCount, limits);
    return FeatureClient::Send(m_manager, kRequestGetGhostDataList, request, handle,
                               u"幻影データリスト取得リクエストの送信に失敗しました");
}

zk_int32 Marn2GhostImpl::GetGhostDataListResult(Status* handle, Marn2Vector<GhostListData>* list) {
    Marn2RequestMessage::RequestGetGhostDataListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetGhostDataList, response);
    // The read status goes back unchanged, so the caller can tell its values apart; the list has
    // not been touched at this point.
    if (read != FeatureClient::kSent) return read;
    if (list == nullptr) return 0;
    const int count = response.ghosts_size();
    if (!FeatureClient::ResizeList(list, count, u"結果格納先のリサイズに失敗しました")) return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::GhostData& record = response.ghosts(i);
        GhostListData& entry = (*list)[static_cast<zk_size_t>(i)];
        // One area for the whole answer, copied into every entry so that each can be used without
        // the response.
        entry.area_id = response.area_id();
        entry.ghost_value_1 = record.ghost_value_1();
        entry.ghost_id = record.ghost_id();
        // The bytes are copied into the entry because the response, a local object, is gone when
        // the method returns.
        if (!FeatureClient::CopyBytes(record.ghost_data(), &entry.ghost_data)) {
            FeatureClient::LogError(u"幻影データの格納に失敗しました");
            return FeatureClient::kFailed;
        }
    }
    return 0;
}

}  // namespace Marn2ClientLib
