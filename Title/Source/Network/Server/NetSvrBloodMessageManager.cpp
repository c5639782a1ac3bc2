#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"

#include <algorithm>
#include <cstring>

#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

NetSvrBloodMessageManager::NetSvrBloodMessageManager(INetSvrBloodMessageGame* game) : m_game(game) {
    m_rated.reserve(kRatedCapacity);
}

NetSvrBloodMessageManager::~NetSvrBloodMessageManager() { Finalize(); }

bool NetSvrBloodMessageManager::Initialize() {
    if (m_game == nullptr) return false;
    zk_uint32 own = 0, read = 0;
    if (!m_game->GetParamU32(kOwnCapacityParam, own) || !m_game->GetParamU32(kReadCapacityParam, read)) return false;
    delete m_history;
    m_history = new NetSvrBloodMessageHistory(own, read);
    m_history->SetSignCounter(m_game);
    return true;
}

void NetSvrBloodMessageManager::Finalize() {
    delete m_history;
    m_history = nullptr;
}

void NetSvrBloodMessageManager::Close() {
    if (m_history != nullptr) m_history->Clear();
    m_rated.clear();
}

void NetSvrBloodMessageManager::KeepWritePlacement() {
    NetSvrSignPlacement placement;
    zk_uint8 floor = 0;
    if (m_game != nullptr && m_game->GetWritePlacement(placement, floor)) {
        m_fallback = placement;
        m_fallbackFloor = floor;
    }
}

void NetSvrBloodMessageManager::OnLogout() {
    KeepWritePlacement();
    CancelAllJobs();
    if (m_history != nullptr && IsActivityAllowed(kShowOwnAfterLogin))
        for (zk_uint32 i = 0; i < m_history->GetOwnCount(); ++i) m_history->SetSignHandle(i, 0);
}

void NetSvrBloodMessageManager::OnReset() { CancelAllJobs(); }

void NetSvrBloodMessageManager::RemoveBloodMessage(zk_uint32 messageId) {
    if (m_history == nullptr || !IsActivityAllowed(kRemoveActivity)) return;
    BloodMessageInfo* own = m_history->FindOwn(messageId);
    if (own != nullptr) {
        if (own->signHandle != 0) m_game->RemoveSign(own->signHandle);
        StartJob(kRemoveKind, kRemoveActivity,
                 m_game->MakeRemoveJob(NetSvrQuery::MapNumber(zk_uint32(own->placement.mapId)), own->placement.cellId,
                                       messageId));
    }
    m_history->RemoveOwn(messageId);
}

bool NetSvrBloodMessageManager::CanEvaluateBloodMessage(zk_uint32 messageId) {
    if (!IsActivityAllowed(kRateActivity)) return false;
    return std::find(m_rated.begin(), m_rated.end(), messageId) == m_rated.end();
}

bool NetSvrBloodMessageManager::EvaluateBloodMessage(zk_uint32 messageId) {
    if (!CanEvaluateBloodMessage(messageId) || m_history == nullptr) return false;
    // A message the player has not read cannot be rated: nothing is sent, so say so.
    BloodMessageInfo* read = m_history->FindRead(messageId);
    if (read == nullptr) return false;
    const zk_int32 mapNumber = NetSvrQuery::MapNumber(zk_uint32(read->placement.mapId));
    const zk_uint32 cellId = read->placement.cellId;
    m_history->CountRating(messageId);
    if (m_rated.size() >= kRatedCapacity) m_rated.erase(m_rated.begin());
    m_rated.push_back(messageId);
    StartJob(kRateKind, kRateActivity, m_game->MakeEvaluateJob(mapNumber, cellId, messageId));
    return true;
}

void NetSvrBloodMessageManager::OnSignUsed(zk_uint32 handle) {
    if (m_history == nullptr || m_game == nullptr) return;
    BloodMessageInfo record;
    if (m_game->ReadServerMessageSign(handle, record)) m_history->AddRead(record);
}

void NetSvrBloodMessageManager::OnEvaluated(const NetSvrBloodMessageEvaluation& record) {
    if (m_history == nullptr || m_game == nullptr) return;
    if (!IsActivityAllowed(kAnswerRatings) && m_game->IsInGame()) return;
    if (m_history->FindOwn(record.messageId) == nullptr) return;
    zk_int32 column = 0;
    if (!m_game->GetPlayerModeColumn1(column) || column != 0) return;
    m_game->ShowNetMessage(kRatedNotice);
    m_history->CountRating(record.messageId);
    zk_uint8 percent = 0;
    const zk_float32 share = m_game->GetParamByte(kHealPercentParam, percent) ? zk_float32(percent) / 100.0f : 1.0f;
    const zk_int32 maxHp = m_game->GetMaxHp();
    const zk_int64 wanted = zk_int64(m_game->GetHp()) + zk_int64(share * zk_float32(maxHp));
    m_game->SetHp(zk_int32(std::min<zk_int64>(maxHp, wanted)));
    m_game->RestartEffect(kHealEffectSlot, kHealEffect, kHealDummyPolygon);
}

namespace NetSvrBloodMessageSave {

inline void PutPlacement(NetSvrOnlineSaveRecord& r, zk_uint32 at, const NetSvrSignPlacement& p) {
    r.WriteU32(at, zk_uint32(p.mapId));
    const zk_float32 f[4] = {p.x, p.y, p.z, p.yaw};
    for (int i = 0; i < 4; ++i) {
        zk_uint32 u;
        std::memcpy(&u, &f[i], 4);
        r.WriteU32(at + 4 + 4 * i, u);
    }
    r.WriteU32(at + 20, p.cellId);
}

inline NetSvrSignPlacement GetPlacement(const NetSvrOnlineSaveRecord& r, zk_uint32 at) {
    NetSvrSignPlacement p;
    p.mapId = zk_int32(r.ReadU32(at));
    zk_float32* f[4] = {&p.x, &p.y, &p.z, &p.yaw};
    for (int i = 0; i < 4; ++i) {
        const zk_uint32 u = r.ReadU32(at + 4 + 4 * i);
        std::memcpy(f[i], &u, 4);
    }
    p.cellId = r.ReadU32(at + 20);
    return p;
}

}  // namespace NetSvrBloodMessageSave

void NetSvrBloodMessageManager::SaveData(NetSvrOnlineSaveRecord& record) {
    using R = NetSvrOnlineSaveRecord;
    if (m_history != nullptr) {
        std::memset(record.bytes + R::kHistoryStream, 0, R::kHistoryStreamSize);
        m_history->Save(record.bytes + R::kHistoryStream, R::kHistoryStreamSize);
    }
    KeepWritePlacement();
    NetSvrBloodMessageSave::PutPlacement(record, R::kMessageFallbackPlacement, m_fallback);
    record.bytes[R::kMessageFallbackByte] = m_fallbackFloor;
    for (zk_uint32 i = 0; i < R::kRatedListEntries; ++i)
        record.WriteU32(R::kRatedList + 4 * i, i < m_rated.size() ? m_rated[i] : 0);
}

bool NetSvrBloodMessageManager::LoadData(const NetSvrOnlineSaveRecord& record) {
    using R = NetSvrOnlineSaveRecord;
    m_fallback = NetSvrBloodMessageSave::GetPlacement(record, R::kMessageFallbackPlacement);
    m_fallbackFloor = record.bytes[R::kMessageFallbackByte];
    m_rated.clear();
    for (zk_uint32 i = 0; i < R::kRatedListEntries; ++i) {
        const zk_uint32 id = record.ReadU32(R::kRatedList + 4 * i);
        if (id == 0) break;
        m_rated.push_back(id);
    }
    return m_history != nullptr && m_history->Load(record.bytes + R::kHistoryStream, R::kHistoryStreamSize);
}
