// The bloodstain feature (sub-manager 6): fetches the bloodstains of the cells about the player
// and places them through the sign set; at the player's death records the last seconds and sends
// them with the place of death as a bloodstain (a statue bloodstain without a replay for death
// kind 3); fetches and plays the death replay of a touched bloodstain; keeps the player's own
// bloodstain with the currency lost at death in the online save record, and its retrieval.
//
// Contract: main thread only. The game is reached through INetSvrBloodstainHost (null: every
// operation that needs the game does nothing), the server through NetSvrBloodstainInterface
// (null: no request is made). Open fails without the host or when a buffer cannot be allocated.
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodstainImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrBloodstainBlob.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
struct NetSvrOnlineSaveRecord;
class NetSvrBloodstainInterface;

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

    // The list, the create sequence at death and touching; the defaults answer as a game without
    // a world, where none of them starts.
    // Column 1 of the character-type row of the player character's mode is not 3.
    virtual bool MaySignsBeShown() { return false; }
    // Bit value 1 of the flag byte of the player's area's online parameter record.
    virtual bool IsBloodstainAreaOn() { return false; }
    // The game manager is in its in-game state.
    virtual bool IsInGame() { return false; }
    // The player character's death kind (3: it becomes a statue).
    virtual zk_int32 GetPlayerDeathKind() { return 0; }
    // Fields of the current network parameter row by byte offset; false without parameters.
    virtual bool GetParamU32(zk_uint32 offset, zk_uint32& out) {
        (void)offset, (void)out;
        return false;
    }
    virtual bool GetParamFloat(zk_uint32 offset, zk_float32& out) {
        (void)offset, (void)out;
        return false;
    }
    // The logged-in player's id (0 without a login).
    virtual zk_uint32 GetOwnPlayerId() { return 0; }
    // The map number of the player's current map block, the cells about the player's cell in
    // request order, and whether a map number's block is loaded.
    virtual zk_int32 GetPlayerMapNumber();
    virtual void GetCellsAboutPlayer(zk_int32 radius, zk_int32 above, zk_int32 below, std::vector<zk_uint32>& out);
    virtual bool IsMapLoaded(zk_int32 mapNumber);
    // The sign set: whether it (and the map manager) exists, its server bloodstains per cell and
    // by stain id, room for n more, placing (the hidden kind is never touchable), removing every
    // server bloodstain, reading a server bloodstain's stain id and placement (false unless the
    // handle is a server bloodstain's), and ending the use of the touched one.
    virtual bool HasSignSet() { return false; }
    virtual zk_uint32 CountServerBloodstains(zk_int32 mapId, zk_uint32 cellId) {
        (void)mapId, (void)cellId;
        return 0;
    }
    virtual bool HasServerBloodstain(zk_uint32 stainId) {
        (void)stainId;
        return false;
    }
    virtual void MakeRoomForServerBloodstains(zk_uint32 count) { (void)count; }
    virtual void CreateServerBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) {
        (void)place, (void)stainId;
    }
    virtual void CreateHiddenBloodstain(const NetSvrSignPlacement& place, zk_uint32 stainId) {
        (void)place, (void)stainId;
    }
    virtual void RemoveServerBloodstains() {}
    virtual bool IsServerBloodstainHandle(zk_uint32 handle) {
        (void)handle;
        return false;
    }
    virtual bool ReadServerBloodstain(zk_uint32 handle, zk_uint32& stainId, NetSvrSignPlacement& place) {
        (void)handle, (void)stainId, (void)place;
        return false;
    }
    virtual void RequestSignUseEnd() {}
    // The player's placement lifted onto the surface above (map id -1 without a player).
    virtual void GetPlayerPlacementLifted(NetSvrSignPlacement& out) { out = NetSvrSignPlacement(); }
    // The replay system's death replays (kind 4): the newest seconds of the recording into out
    // with the placement where it starts (0 bytes: none), playing one, and whether one plays.
    virtual zk_uint32 ExportDeathReplay(zk_uint8* out, zk_uint32 capacity, zk_float32 seconds,
                                        NetSvrSignPlacement& start) {
        (void)out, (void)capacity, (void)seconds, (void)start;
        return 0;
    }
    virtual void PlayDeathReplay(const zk_uint8* data, zk_uint32 size) { (void)data, (void)size; }
    virtual bool IsDeathReplayActive() { return false; }
    virtual void EndDeathReplays() {}
};

class NetSvrBloodstainManager : public AbstractNetSvrSubManager {
public:
    static constexpr zk_int32 kId = 6;
    static constexpr zk_uint32 kBufferSize = 10240;
    static constexpr zk_uint32 kCurrencyCap = 999999999u;
    static constexpr zk_int32 kRetrieveEffect = 209, kRetrieveEffectSlot = 12003, kRetrieveDummyPolygon = 220;
    static constexpr zk_int32 kRetrieveSound = 100000022, kRetrieveNotice = 11, kRetrieveSaveCode = 8;
    static constexpr zk_int32 kOwnStainHiddenFlag = 6;
    enum JobKind : zk_int32 { kCreateKind = 0, kListKind = 1, kListTimerKind = 2, kDeadingGhostKind = 3 };
    enum Activity : zk_int32 { kCreateActivity = 21, kListActivity = 22, kTouchActivity = 23, kClearActivity = 24 };
    static constexpr zk_int32 kDeathReplayKind = 4;
    static constexpr zk_int32 kStatueDeathKind = 3;
    // Offsets of the network parameter row.
    static constexpr zk_uint32 kListTotalParam = 180, kPerCellParam = 184, kCellMaximumParam = 192;
    static constexpr zk_uint32 kListIntervalParam = 196;
    static constexpr zk_uint32 kCellRadiusParam = 212, kCellsAboveParam = 216, kCellsBelowParam = 220;
    static constexpr zk_uint32 kRecordSecondsParam = 228, kCreateDelayParam = 232;
    // The widest cell range a list request walks (radius and levels each).
    static constexpr zk_uint32 kMostCellRange = 16;

    NetSvrBloodstainManager(ZKKR::ZKAllocator* allocator, INetSvrBloodstainHost* host);
    ~NetSvrBloodstainManager() override;

    bool Open() override;
    void Close() override;
    bool OnLogin() override;
    void OnLogout() override;
    void Update(float seconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    void SetBloodstainInterface(NetSvrBloodstainInterface* server) { m_server = server; }

    // Asks for the bloodstains of the cells about the player that still have room; refused
    // unless the list may start, signs may be shown and the area has bloodstains.
    void RequestBloodstainList();
    // The create sequence at death: a wait of parameter 232 s, then the request built from the
    // recording (normal) or from the player's lifted placement (statue). False when refused.
    bool _StartCreateBloodstainJob();
    bool _StartCreateStatueBloodstainJob();
    // What the sequence's proxy builds when the wait is over (null: nothing is sent).
    INetSvrJob* CreateBloodstainRequest();
    INetSvrJob* CreateStatueBloodstainRequest();
    // A touched server bloodstain: its death replay is fetched and played.
    void OnSignUsed(zk_uint32 handle);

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
    bool IsListFetched() const { return m_listFetched; }
    zk_uint32 GetMapNumber() const { return m_mapNumber; }
    zk_uint32 GetTouchedStain() const { return m_touchedStain; }
    std::vector<App_BloodstainData>& GetReceived() { return m_received; }
    const App_DeadingGhostData& GetDeadingGhostResult() const { return m_deadingGhost; }

private:
    void FreeBuffers();
    // Signs may be shown and the area has bloodstains.
    bool SignConditions();
    bool MayStart(zk_int32 activity);
    bool StartCreateSequence(bool statue);
    bool StartDeadingGhostRequest(zk_uint32 handle);
    void ApplyReceived();
    zk_uint32 ParamU32(zk_uint32 offset);
    zk_float32 ParamFloat(zk_uint32 offset);

    ZKKR::ZKAllocator* m_allocator;
    INetSvrBloodstainHost* m_host;
    NetSvrBloodstainInterface* m_server = nullptr;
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
    std::vector<App_BloodstainData> m_received;
    App_DeadingGhostData m_deadingGhost;
    zk_uint8* m_playback = nullptr;
};
