/*
 * Fetches and uploads player characters, and registers and reads the power-stone ranking. Most
 * requests come in two steps: the first method builds the message and sends it, giving the caller
 * a status handle, and the method with the same name plus Result later reads the answer from that
 * handle into the caller's variables. The request id ties the two steps together and must be the
 * same in both. Character data and player status are uploaded differently: they go to
 * m_synchronizer, take no handle and have no Result step. Both roads use the one manager given to
 * the constructor.
 */
#include "Belko/common/src/Marn2/Marn2PlayerImpl.h"

#include "Belko/common/src/Marn2/Marn2RequestIds.h"
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

namespace Marn2ClientLib {

namespace Marn2PlayerImplDetail {

// Shared by the readers of lists and rankings, for a list that cannot be resized as well as for
// bytes that cannot be copied.
constexpr const zk_wchar* kStorageFailed = u"結果格納領域の確保に失敗しました";

// The three numbers and the data of a character answer: the numbers first, so that they stand
// even when the data cannot be stored.
template <class Response>
zk_int32 ReadCharacter(RequestManager* manager, Marn2Sv::RequestStatusEntityBase* handle, zk_uint32 requestId,
                       zk_uint32* playerId, zk_uint32* characterId, Marn2Vector<zk_uint8>* characterData) {
    // Response must be the answer type that belongs to requestId; the two Result methods below
    // choose both together.
    Response response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(manager, handle, requestId, response);
    // Any other code goes back unchanged, and the caller's variables keep what they held.
    if (read != FeatureClient::kSent) return read;
    if (playerId != nullptr) *playerId = response.player_id();
    if (characterId != nullptr) *characterId = response.character_id();
    // Each output may be null when the caller has no use for it. A null here skips the copy, and
    // the read still counts as a success.
    if (characterData != nullptr && !FeatureClient::CopyBytes(response.character_data(), characterData)) {
        FeatureClient::LogError(u"キャラクタデータの格納用バッファ確保に失敗しました");
        return FeatureClient::kFailed;
    }
    return FeatureClient::kSent;
}

// Used for a ranking page and for a single character's entry. The numbers are written before the
// bytes, so after false the record holds new numbers without dependable player info, and both
// callers answer kFailed.
bool CopyRanking(const Marn2RequestMessage::PowerStoneRankingData& from, PowerStoneRankingRecord* to) {
    to->player_id = from.player_id();
    to->character_id = from.character_id();
    to->ranking_value_3 = from.ranking_value_3();
    to->ranking_value_4 = from.ranking_value_4();
    to->ranking_value_5 = from.ranking_value_5();
    if (FeatureClient::CopyBytes(from.player_info(), &to->player_info)) return true;
    FeatureClient::LogError(kStorageFailed);
    return false;
}

}  // namespace Marn2PlayerImplDetail

// The synchronizer receives the same manager as the requests sent from here, so the manager has to
// outlive both.
Marn2PlayerImpl::Marn2PlayerImpl(RequestManager* manager) : m_manager(manager), m_synchronizer(manager) {}

Marn2PlayerImpl::~Marn2PlayerImpl() {}

zk_int32 Marn2PlayerImpl::UpdatePlayerCharacter(zk_uint32 characterId, const Marn2Vector<zk_uint8>& characterData) {
    // Refused before the synchronizer is called, so an empty upload never reaches it.
    if (characterData.empty()) {
        FeatureClient::LogError(u"キャラクタバイナリデータが空です");
        return FeatureClient::kFailed;
    }
    // The synchronizer takes the character id last, after the bytes and their length. Its bool
    // becomes kSent or kFailed; kSent therefore reports what the synchronizer answered, with no
    // server reply read here.
    return m_synchronizer.UpdatePlayerCharacter(characterData.data(), characterData.size(), characterId)
               ? FeatureClient::kSent
               : FeatureClient::kFailed;
}

// Needs both ids. The handle filled here is the one to give to GetPlayerCharacterResult.
zk_int32 Marn2PlayerImpl::GetPlayerCharacter(Status** handle, zk_uint32 playerId, zk_uint32 characterId) {
    Marn2RequestMessage::RequestGetPlayerCharacter request(GetMessageAllocator());
    request.set_player_id(playerId);
    request.set_character_id(characterId);
    return FeatureClient::Send(m_manager, kRequestGetPlayerCharacter, request, handle,
                               u"プレイヤーキャラクタデータの取得リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                                   Marn2Vector<zk_uint8>* characterData) {
    // The id repeats the one used for sending. A handle from GetLoginPlayerCharacter belongs to
    // another request and goes to the method for that one, even though the outputs are the same.
    return Marn2PlayerImplDetail::ReadCharacter<Marn2RequestMessage::RequestGetPlayerCharacterResponse>(
        m_manager, handle, kRequestGetPlayerCharacter, playerId, characterId, characterData);
}

// Only the player is named; which character it is comes back in the answer, through the
// characterId output of the Result method.
zk_int32 Marn2PlayerImpl::GetLoginPlayerCharacter(Status** handle, zk_uint32 playerId) {
    Marn2RequestMessage::RequestGetLoginPlayerCharacter request(GetMessageAllocator());
    request.set_player_id(playerId);
    return FeatureClient::Send(m_manager, kRequestGetLoginPlayerCharacter, request, handle,
                               u"ログイン中プレイヤーキャラクタデータ取得リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetLoginPlayerCharacterResult(Status* handle, zk_uint32* playerId, zk_uint32* characterId,
                                                        Marn2Vector<zk_uint8>* characterData) {
    // Differs from GetPlayerCharacterResult only in the answer type and the request id, and both
    // must be changed together.
    return Marn2PlayerImplDetail::ReadCharacter<Marn2RequestMessage::RequestGetLoginPlayerCharacterResponse>(
        m_manager, handle, kRequestGetLoginPlayerCharacter, playerId, characterId, characterData);
}

zk_int32 Marn2PlayerImpl::GetPlayerCharacterList(Status** handle, const Marn2Vector<PlayerCharacterID>& ids) {
    const zk_wchar* failure = u"プレイヤーキャラデータ一括取得リクエストの送信に失敗しました";
    Marn2RequestMessage::RequestGetPlayerCharacterList request(GetMessageAllocator());
    // The pairs go out in the order given, repeats included. An empty list is not refused: the
    // loop does nothing and a request without pairs is sent.
    for (const PlayerCharacterID& id : ids) {
        Marn2RequestMessage::PlayerCharacterID* entry = request.add_player_character_ids();
        // One entry that cannot be added ends the whole call. Sending comes after the loop, so the
        // server never gets a shortened list that looks complete.
        if (entry == nullptr) {
            FeatureClient::LogError(failure);
            return FeatureClient::kFailed;
        }
        entry->set_player_id(id.player_id);
        entry->set_character_id(id.character_id);
    }
    return FeatureClient::Send(m_manager, kRequestGetPlayerCharacterList, request, handle, failure);
}

zk_int32 Marn2PlayerImpl::GetPlayerCharacterListResult(Status* handle, Marn2Vector<PlayerCharacterRecord>* characters) {
    Marn2RequestMessage::RequestGetPlayerCharacterListResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetPlayerCharacterList, response);
    // With no list to fill, the outcome of the read is still reported, so a caller can pass null
    // just to learn whether the request worked.
    if (read != FeatureClient::kSent || characters == nullptr) return read;
    const int count = response.player_characters_size();
    // The list gets its full length first, so that the loop can fill the entries in place by
    // index.
    if (!FeatureClient::ResizeList(characters, count, Marn2PlayerImplDetail::kStorageFailed))
        return FeatureClient::kFailed;
    for (int i = 0; i < count; ++i) {
        const Marn2RequestMessage::PlayerCharacterData& record = response.player_characters(i);
        // The message counts in int and the list in zk_size_t; the cast cannot meet a negative
        // number because i runs from 0.
        PlayerCharacterRecord& entry = (*characters)[static_cast<zk_size_t>(i)];
        entry.player_id = record.player_id();
        entry.character_id = record.character_id();
        // A failure leaves the list partly filled. With three characters and a failure at i = 1,
        // entry 0 is complete, entry 1 has its ids but not its data, and entry 2 has not been
        // written. The contents should be used only after kSent.
        if (!FeatureClient::CopyBytes(record.character_data(), &entry.character_data)) {
            FeatureClient::LogError(Marn2PlayerImplDetail::kStorageFailed);
            return FeatureClient::kFailed;
        }
    }
    return FeatureClient::kSent;
}

zk_int32 Marn2PlayerImpl::UpdateLoginPlayerCharacter(Status** handle, zk_uint32 value,
                                                     const Marn2Vector<zk_uint32>& list) {
    const zk_wchar* failure = u"ログインプレイヤーキャラクタ情報更新リクエストの送信に失敗しました";
    Marn2RequestMessage::RequestUpdateLoginPlayerCharacter request(GetMessageAllocator());
    // The value is sent as the character id, and the list as the ids of other characters.
    request.set_character_id(value);
    for (zk_uint32 id : list) {
        // Adding a plain number answers with a bool, where adding a message above answers with a
        // pointer; a failure again stops the call before anything is sent.
        if (!request.add_other_character_ids(id)) {
            FeatureClient::LogError(failure);
            return FeatureClient::kFailed;
        }
    }
    return FeatureClient::Send(m_manager, kRequestUpdateLoginPlayerCharacter, request, handle, failure);
}

zk_int32 Marn2PlayerImpl::UpdateLoginPlayerCharacterResult(Status* handle, zk_uint32* value) {
    Marn2RequestMessage::RequestUpdateLoginPlayerCharacterResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestUpdateLoginPlayerCharacter, response);
    // The answer carries a character id, stored only after a good read; otherwise the caller's
    // variable is left alone.
    if (read == FeatureClient::kSent && value != nullptr) *value = response.character_id();
    return read;
}

zk_int32 Marn2PlayerImpl::UpdatePlayerStatus(const PlayerStatusRecord& record) {
    // As with the character data, the synchronizer does the work and its bool is turned into a
    // code. There is no handle to wait on.
    return m_synchronizer.UpdatePlayerStatus(record) ? FeatureClient::kSent : FeatureClient::kFailed;
}

zk_int32 Marn2PlayerImpl::GetTotalDeathCount(Status** handle) {
    // The request has no fields to fill; its id alone says what is wanted.
    Marn2RequestMessage::RequestGetTotalDeathCount request(GetMessageAllocator());
    return FeatureClient::Send(m_manager, kRequestGetTotalDeathCount, request, handle,
                               u"総死亡回数取得リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetTotalDeathCountResult(Status* handle, zk_uint64* count) {
    Marn2RequestMessage::RequestGetTotalDeathCountResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetTotalDeathCount, response);
    // The total is 64 bits wide, unlike the 32-bit record count further down. It is written only
    // when the read succeeded.
    if (read == FeatureClient::kSent && count != nullptr) *count = response.total_death_count();
    return read;
}

zk_int32 Marn2PlayerImpl::RegisterPowerStoneData(Status** handle, zk_uint32 characterId, zk_uint32 powerStoneCount,
                                                 const Marn2Vector<zk_uint8>& playerInfo) {
    Marn2RequestMessage::RequestRegisterPowerStoneData request(GetMessageAllocator());
    request.set_character_id(characterId);
    request.set_power_stone_count(powerStoneCount);
    // Pointer and length are passed together, so the player info may contain bytes of value 0.
    // Unlike UpdatePlayerCharacter, this method does not refuse empty data.
    request.set_player_info(FeatureClient::BytesOf(playerInfo), playerInfo.size());
    return FeatureClient::Send(m_manager, kRequestRegisterPowerStoneData, request, handle,
                               u"力石データ登録リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetPowerStoneRanking(Status** handle, zk_uint32 startRank, zk_uint32 count) {
    Marn2RequestMessage::RequestGetPowerStoneRanking request(GetMessageAllocator());
    // Neither the first rank nor the count is checked here. The answer may hold a different number
    // of entries, so the Result method goes by the size of the answer and not by this count.
    request.set_start_rank(startRank);
    request.set_count(count);
    return FeatureClient::Send(m_manager, kRequestGetPowerStoneRanking, request, handle,
                               u"力石ランキング取得リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetPowerStoneRankingResult(Status* handle, Marn2Vector<PowerStoneRankingRecord>* ranking) {
    Marn2RequestMessage::RequestGetPowerStoneRankingResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetPowerStoneRanking, response);
    // A failed read and a null list leave by the same line: the first returns its error code, the
    // second kSent.
    if (read != FeatureClient::kSent || ranking == nullptr) return read;
    const int count = response.ranking_data_size();
    if (!FeatureClient::ResizeList(ranking, count, Marn2PlayerImplDetail::kStorageFailed)) return FeatureClient::kFailed;
    // Entries keep the order of the answer. The first one that cannot be copied ends the loop: if
    // entry 4 of 10 fails, entries 0 to 3 are complete and those from 5 on are untouched.
    for (int i = 0; i < count; ++i)
        if (!Marn2PlayerImplDetail::CopyRanking(response.ranking_data(i), &(*ranking)[static_cast<zk_size_t>(i)]))
            return FeatureClient::kFailed;
    return FeatureClient::kSent;
}

zk_int32 Marn2PlayerImpl::GetPowerStoneMyRanking(Status** handle, zk_uint32 characterId) {
    // Asks by character id instead of by rank, so the answer is one entry and not a list.
    Marn2RequestMessage::RequestGetPowerStoneMyRanking request(GetMessageAllocator());
    request.set_character_id(characterId);
    return FeatureClient::Send(m_manager, kRequestGetPowerStoneMyRanking, request, handle,
                               u"力石ランキング取得（キャラクターID指定）リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetPowerStoneMyRankingResult(Status* handle, PowerStoneRankingRecord* entry) {
    Marn2RequestMessage::RequestGetPowerStoneMyRankingResponse response(GetMessageAllocator());
    const zk_int32 read = FeatureClient::ReadResponse(m_manager, handle, kRequestGetPowerStoneMyRanking, response);
    if (read != FeatureClient::kSent || entry == nullptr) return read;
    // Here ranking_data is a single message, where the page answer has an indexed list of the same
    // type; that is why CopyRanking can serve both. On kFailed the caller's entry may already hold
    // new numbers.
    return Marn2PlayerImplDetail::CopyRanking(response.ranking_data(), entry) ? FeatureClient::kSent
                                                                               : FeatureClient::kFailed;
}

zk_int32 Marn2PlayerImpl::GetPowerStoneRankingRecordCount(Status** handle) {
    // Asks for the number of ranking records only, without any entry, and so needs no rank or
    // character id.
    Marn2RequestMessage::RequestGetPowerStoneRankingRecordCount request(GetMessageAllocator());
    return FeatureClient::Send(m_manager, kRequestGetPowerStoneRankingRecordCount, request, handle,
                               u"力石ランキングレコード数取得リクエストの送信に失敗しました");
}

zk_int32 Marn2PlayerImpl::GetPowerStoneRankingRecordCountResult(Status* handle, zk_uint32* count) {
    Marn2RequestMessage::RequestGetPowerStoneRankingRecordCountResponse response(GetMessageAllocator());
    const zk_int32 read =
        FeatureClient::ReadResponse(m_manager, handle, kRequestGetPowerStoneRankingRecordCount, response);
    // A null output still lets the caller learn the outcome of the read, which is returned as it
    // came.
    if (read == FeatureClient::kSent && count != nullptr) *count = response.record_count();
    return read;
}

}  // namespace Marn2ClientLib
