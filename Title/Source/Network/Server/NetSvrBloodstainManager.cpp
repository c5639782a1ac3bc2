#include "Title/Source/Network/Server/NetSvrBloodstainManager.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrOnlineSaveRecord.h"

NetSvrBloodstainManager::NetSvrBloodstainManager(ZKKR::ZKAllocator* allocator, INetSvrBloodstainHost* host)
    : m_allocator(allocator), m_host(host) {}

NetSvrBloodstainManager::~NetSvrBloodstainManager() { FreeBuffers(); }

void NetSvrBloodstainManager::FreeBuffers() {
    if (m_allocator == nullptr) return;
    if (m_recording != nullptr) m_allocator->Free(m_recording);
    if (m_playback != nullptr) m_allocator->Free(m_playback);
    m_recording = m_playback = nullptr;
}

// The replay system is asked for where a replay is recorded or played, not here: the running game
// opens the online manager before its world has one, and a refusal here would keep every online
// feature closed.
bool NetSvrBloodstainManager::Open() {
    if (m_host == nullptr || m_allocator == nullptr) return false;
    FreeBuffers();
    m_recording = static_cast<zk_uint8*>(m_allocator->Allocate(kBufferSize));
    m_playback = static_cast<zk_uint8*>(m_allocator->Allocate(kBufferSize));
    if (m_recording == nullptr || m_playback == nullptr) {
        FreeBuffers();
        return false;
    }
    m_open = true;
    return true;
}

void NetSvrBloodstainManager::Close() {
    FreeBuffers();
    m_open = false;
    m_ownStainPresent = false;
    m_touchedStain = 0;
}

bool NetSvrBloodstainManager::OnLogin() {
    m_mapNumber = 0;
    m_listFetched = false;
    m_deathRecorded = false;
    if (m_ownStainPresent && m_host != nullptr && !m_host->GetGameManagerFlag(kOwnStainHiddenFlag))
        m_host->CreateOwnBloodstain(m_ownPlacement);
    return true;
}

void NetSvrBloodstainManager::OnLogout() {
    CancelAllJobs();
    if (m_host != nullptr) m_host->EndAllReplays();
}

void NetSvrBloodstainManager::Update(float) {
    if (!m_open || m_host == nullptr || !m_host->HasPlayerCharacter()) return;
    // Each death is handled once: the flag holds until the character is alive again.
    if (m_host->GetPlayerHitPoints() > 0) {
        m_deathHandled = 0;
    } else if (m_host->IsPlayerDead()) {
        m_deathHandled = 1;
    }
}

void NetSvrBloodstainManager::RecordDeath(zk_int32 out[2]) {
    out[0] = out[1] = 0;
    if (m_deathRecorded || m_host == nullptr || !m_host->HasPlayerCharacter() || !m_host->IsDeathRecordable()) return;
    const zk_uint32 previous = m_ownStainPresent ? m_ownCurrency : 0;
    m_ownStainPresent = true;
    m_ownCurrency = m_host->GetCarriedCurrency();
    if (!m_host->IsCurrencyKept()) m_host->SetCarriedCurrency(0);
    m_host->GetDeathPlacement(m_ownPlacement);
    m_deathRecorded = true;
    out[0] = zk_int32(previous);
    out[1] = zk_int32(m_ownCurrency);
}

void NetSvrBloodstainManager::RetrieveOwnBloodstain(zk_uint32 handle) {
    if (!m_ownStainPresent || m_host == nullptr || !m_host->FindSign(handle) || !m_host->HasPlayerCharacter() ||
        !m_host->HasSaveLoadSystem())
        return;
    m_host->StartPlayerEffect(kRetrieveEffect, kRetrieveEffectSlot, kRetrieveDummyPolygon);
    m_host->RemoveSign(handle);
    m_host->PlaySound(kRetrieveSound);
    m_host->ShowNotice(kRetrieveNotice);
    if (!m_host->IsCurrencyKept()) {
        const zk_uint64 sum = zk_uint64(m_host->GetCarriedCurrency()) + m_ownCurrency;
        m_host->SetCarriedCurrency(sum > kCurrencyCap ? kCurrencyCap : zk_uint32(sum));
    }
    m_ownStainPresent = false;
    m_host->RequestSave(kRetrieveSaveCode);
}

void NetSvrBloodstainManager::OnSignUseEnded(zk_uint32 handle) {
    if (handle == m_touchedStain) m_touchedStain = 0;
}

void NetSvrBloodstainManager::BuildCellLimits(const std::vector<zk_uint32>& cells, const std::vector<zk_uint32>& held,
                                              zk_uint32 perCell, zk_uint32 maxPerCell,
                                              std::vector<Marn2ClientLib::RequestCellLimit>& out) {
    out.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        const zk_uint32 holds = i < held.size() ? held[i] : 0;
        if (holds >= maxPerCell) continue;
        const zk_uint32 room = maxPerCell - holds;
        out.push_back({cells[i], perCell > room ? room : perCell});
    }
}

namespace NetSvrBloodstainSave {

void PutPlacement(NetSvrOnlineSaveRecord& record, zk_uint32 at, const NetSvrSignPlacement& place) {
    const zk_float32 floats[4] = {place.x, place.y, place.z, place.yaw};
    record.WriteU32(at, zk_uint32(place.mapId));
    for (int i = 0; i < 4; ++i) {
        zk_uint32 bits;
        std::memcpy(&bits, &floats[i], 4);
        record.WriteU32(at + 4 + 4 * i, bits);
    }
    record.WriteU32(at + 20, place.cellId);
}

void GetPlacement(const NetSvrOnlineSaveRecord& record, zk_uint32 at, NetSvrSignPlacement& place) {
    zk_float32 floats[4];
    place.mapId = zk_int32(record.ReadU32(at));
    for (int i = 0; i < 4; ++i) {
        const zk_uint32 bits = record.ReadU32(at + 4 + 4 * i);
        std::memcpy(&floats[i], &bits, 4);
    }
    place.x = floats[0];
    place.y = floats[1];
    place.z = floats[2];
    place.yaw = floats[3];
    place.cellId = record.ReadU32(at + 20);
}

}  // namespace NetSvrBloodstainSave

void NetSvrBloodstainManager::SaveData(NetSvrOnlineSaveRecord& record) const {
    typedef NetSvrOnlineSaveRecord R;
    record.bytes[R::kOwnBloodstainPresent] = m_ownStainPresent ? 1 : 0;
    record.WriteU32(R::kOwnBloodstainCurrency, m_ownCurrency);
    NetSvrBloodstainSave::PutPlacement(record, R::kOwnBloodstainPlacement, m_ownPlacement);
}

bool NetSvrBloodstainManager::LoadData(const NetSvrOnlineSaveRecord& record) {
    typedef NetSvrOnlineSaveRecord R;
    m_ownStainPresent = record.bytes[R::kOwnBloodstainPresent] != 0;
    m_ownCurrency = record.ReadU32(R::kOwnBloodstainCurrency);
    NetSvrBloodstainSave::GetPlacement(record, R::kOwnBloodstainPlacement, m_ownPlacement);
    return true;
}
