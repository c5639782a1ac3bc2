// The bloodstain feature (sub-manager 6): the player's own bloodstain with the currency lost at
// death, kept in the online save record, and its retrieval; the death watch that marks each death
// handled once; the recording and playback buffers of the death replay.
//
// Contract: main thread only. The game is reached through INetSvrBloodstainHost (null: every
// operation that needs the game does nothing). Open fails without the host or when a buffer
// cannot be allocated.
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace ZKKR {
class ZKAllocator;
}
struct NetSvrOnlineSaveRecord;

// What the bloodstain feature asks of the running game.
class INetSvrBloodstainHost {
public:
    virtual ~INetSvrBloodstainHost() {}
    virtual bool HasReplaySystem() = 0;
    virtual bool HasSaveLoadSystem() = 0;
    virtual bool HasPlayerCharacter() = 0;
    // The player character's hit points and dead flag.
    virtual zk_int32 GetPlayerHitPoints() = 0;
    virtual bool IsPlayerDead() = 0;
    // False while the character's states 2 or 3 or its state flag 0x100000 are set.
    virtual bool IsDeathRecordable() = 0;
    virtual zk_uint32 GetCarriedCurrency() = 0;
    virtual void SetCarriedCurrency(zk_uint32 value) = 0;
    // The player data's keep flag: the carried currency does not change while it is set.
    virtual bool IsCurrencyKept() = 0;
    virtual bool GetGameManagerFlag(zk_int32 flag) = 0;
    // The sign set's death placement, and its own-bloodstain and sign operations.
    virtual void GetDeathPlacement(NetSvrSignPlacement& out) = 0;
    virtual void CreateOwnBloodstain(const NetSvrSignPlacement& place) = 0;
    virtual bool FindSign(zk_uint32 handle) = 0;
    virtual void RemoveSign(zk_uint32 handle) = 0;
    virtual void StartPlayerEffect(zk_int32 effect, zk_int32 slot, zk_int32 dummyPolygon) = 0;
    virtual void PlaySound(zk_int32 sound) = 0;
    virtual void ShowNotice(zk_int32 notice) = 0;
    virtual void RequestSave(zk_int32 code) = 0;
    virtual void EndAllReplays() = 0;
};

class NetSvrBloodstainManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 6;
    static constexpr zk_uint32 kBufferSize = 10240;
    static constexpr zk_uint32 kCurrencyCap = 999999999u;
    static constexpr zk_int32 kRetrieveEffect = 209, kRetrieveEffectSlot = 12003, kRetrieveDummyPolygon = 220;
    static constexpr zk_int32 kRetrieveSound = 100000022, kRetrieveNotice = 11, kRetrieveSaveCode = 8;
    static constexpr zk_int32 kOwnStainHiddenFlag = 6;

    NetSvrBloodstainManager(ZKKR::ZKAllocator* allocator, INetSvrBloodstainHost* host);
    ~NetSvrBloodstainManager() override;

    bool Open() override;
    void Close() override;
    bool OnLogin() override;
    void OnLogout() override;
    void Update(float seconds) override;
    zk_int32 GetId() override { return kId; }

    // (previous currency, new currency); (0, 0) when nothing was recorded. The previous own
    // bloodstain's currency is lost.
    void RecordDeath(zk_int32 out[2]);
    void RetrieveOwnBloodstain(zk_uint32 handle);
    void DiscardOwnBloodstain() { m_ownStainPresent = false; }
    void OnSignUseEnded(zk_uint32 handle);

    // The per-cell limits of a list request: for each cell in order (held[i] server bloodstains in
    // the world), skipped when it holds maxPerCell already, else perCell lowered so that the cell
    // never holds more than maxPerCell. Held counts beyond the cells count as 0.
    static void BuildCellLimits(const std::vector<zk_uint32>& cells, const std::vector<zk_uint32>& held,
                                zk_uint32 perCell, zk_uint32 maxPerCell,
                                std::vector<Marn2ClientLib::RequestCellLimit>& out);

    void SaveData(NetSvrOnlineSaveRecord& record) const;
    bool LoadData(const NetSvrOnlineSaveRecord& record);

    bool IsOpen() const { return m_open; }
    bool HasOwnBloodstain() const { return m_ownStainPresent; }
    zk_uint32 GetOwnCurrency() const { return m_ownCurrency; }
    const NetSvrSignPlacement& GetOwnPlacement() const { return m_ownPlacement; }
    bool IsDeathHandled() const { return m_deathHandled != 0; }

private:
    void FreeBuffers();

    ZKKR::ZKAllocator* m_allocator;
    INetSvrBloodstainHost* m_host;
    zk_uint32 m_mapNumber = 0;
    zk_uint32 m_deathHandled = 0;
    zk_uint8* m_recording = nullptr;
    bool m_listFetched = false;
    zk_uint32 m_touchedStain = 0;
    bool m_ownStainPresent = false;
    bool m_deathRecorded = false;
    zk_uint32 m_ownCurrency = 0;
    NetSvrSignPlacement m_ownPlacement;
    bool m_open = false;
    zk_uint8* m_playback = nullptr;
};
