// The online feature of summon signs: the player's own sign (placed on the server so that others
// can summon the player, kept up to date, withdrawn, and the summons that arrive for it answered),
// the other players' signs near the player (listed by cell and put into the world), and the
// summons of up to three touched signs at once. Every server step runs as a job of this
// sub-manager (runner key 2) under the kinds below; the results come back in OnJobFinished.
//
// Contract: main thread only (pushes are buffered by the sign interfaces and delivered in Update).
// What the manager needs of the game beyond the sign utilities' game comes through the installed
// INetSvrSummonSignManagerGame, whose defaults answer as a game that allows nothing. Each
// operation is O(signs of the map + ring sizes).
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightAvailability.h"
#include "Title/Source/Network/Server/NetSvrMirrorKnightSignSummonJob.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrSummonSignSummonJob.h"
#include "Title/Source/Network/Server/SignPreviewCache.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class INetSvrSummonSignInterface;
class NetSvrClientInterface;
struct NetSvrOnlineSaveRecord;
struct NetSvrSummonSignInfo;

// The decisions and world operations of the summon-sign manager that live in the game: the
// world's sign controller beyond the sign records, the multiplayer layer's answers, the
// properties' kind settings and the network parameters it reads.
class INetSvrSummonSignManagerGame {
public:
    virtual ~INetSvrSummonSignManagerGame() {}

    // ---- Sign controller.
    // The place the controller offers for the own sign; false when it has none.
    virtual bool GetPlacePlacement(NetSvrSignPlacement& out, zk_uint32& floor) {
        (void)out, (void)floor;
        return false;
    }
    virtual bool IsDisabled(zk_uint32 handle) {
        (void)handle;
        return false;
    }
    virtual void Disable(zk_uint32 handle) { (void)handle; }
    virtual void Enable(zk_uint32 handle) { (void)handle; }
    // The handles of the character signs (placed by the game) of a map.
    virtual void CollectCharacterSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) {
        (void)mapId;
        out.clear();
    }
    virtual void AdoptSign(zk_uint32 handle) { (void)handle; }
    virtual void SetKind(zk_uint32 handle, zk_uint32 kind) { (void)handle, (void)kind; }
    // The sign type the server knows for a kind.
    virtual zk_uint32 SignType(zk_uint32 kind) { return kind; }

    // ---- Game state.
    virtual bool IsOnlinePlayReady() { return false; }
    // Kind group one (1) or two (2) is allowed in the current area.
    virtual bool IsGroupAllowed(zk_int32 group) {
        (void)group;
        return false;
    }
    // The current area's network parameter record has the sign flag (bit value 8).
    virtual bool IsAreaSignFlagSet() { return false; }
    // The summon-slot area manager's placing check of a kind.
    virtual bool AcceptsPlacing(zk_uint32 kind) {
        (void)kind;
        return false;
    }
    // The value of the map hit under a placement at a floor index (0 when there is none).
    virtual zk_uint32 FloorValue(const NetSvrSignPlacement& placement, zk_uint32 floorIndex) {
        (void)placement, (void)floorIndex;
        return 0;
    }
    // The floor handle of a placement (-1 while its map is not loaded).
    virtual zk_int32 FloorHandle(const NetSvrSignPlacement& placement) {
        (void)placement;
        return -1;
    }
    // The properties enable the kind (character: the character-sign setting).
    virtual bool IsKindEnabled(zk_uint32 kind, bool character) {
        (void)kind, (void)character;
        return false;
    }
    virtual bool IsMultiplayAreaUsable(zk_uint32 kind) {
        (void)kind;
        return false;
    }
    // The properties' timed record of summoning runs (no summon may start).
    virtual bool IsSummonTimerRunning() { return false; }
    virtual zk_uint32 PropertiesMatchingValue() { return 0; }
    virtual zk_uint8 CovenantByte() { return 0; }
    virtual zk_uint8 SubstitutionPercent() { return 0; }

    // What the server-sign filter weighs for the own location: the map's area value, the
    // multiplay factors of rows 1-4, the area byte and flag and the four filter factors of the
    // network parameters. False without a location record (nothing is filtered then).
    struct FilterInputs {
        zk_float32 areaValue = 0.0f;
        zk_float32 rowFactor[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // index 1-4
        zk_uint8 areaByte = 0;
        bool areaFlag = true;
        zk_float32 filterFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    };
    virtual bool GetFilterInputs(FilterInputs& out) {
        (void)out;
        return false;
    }
    // The network base manager's online flag.
    virtual bool IsOnlineFlagSet() { return false; }

    // ---- Multiplayer layer.
    virtual bool CanAcceptMultiplayRequest(zk_uint32 kind) {
        (void)kind;
        return false;
    }
    virtual bool IsSummonManagerBusy() { return true; }
    virtual bool CanAcceptRequest(zk_uint32 playerId, zk_uint32 kind) {
        (void)playerId, (void)kind;
        return false;
    }
    virtual bool SummonSlotCheck(zk_uint32 kind) {
        (void)kind;
        return false;
    }
    // A character sign's generator entry to the multiplayer layer's phantom summon.
    virtual void SummonCharacterPhantom(zk_uint32 generatorEntry) { (void)generatorEntry; }
    // Joins the summoner's world through the push's session.
    virtual void JoinSummoner(const NetSvrSummonSignSummonsRecord& push, zk_uint32 kind, zk_uint8 first,
                              zk_uint8 second) {
        (void)push, (void)kind, (void)first, (void)second;
    }

    // ---- Network parameters (seconds and counts of the current row).
    struct Params {
        zk_float32 listMinInterval = 10.0f;
        zk_float32 listRefreshInterval = 60.0f;
        zk_uint32 listTotal = 30;
        zk_uint32 signsPerCell = 10;
        zk_float32 ownSignUpdateInterval = 30.0f;
        zk_uint32 cellRadius = 1;
        zk_uint32 cellsAbove = 1;
        zk_uint32 cellsBelow = 1;
        zk_float32 mirrorKnightSignLifetime = 300.0f;
        zk_float32 mirrorKnightListInterval = 30.0f;
        zk_uint32 mirrorKnightListValue = 10;
    };
    virtual Params GetParams() { return Params(); }
};

class NetSvrSummonSignManager : public AbstractNetSvrSubManager,
                                public INetSvrSummonSignReceiver,
                                public INetSvrMirrorKnightSigns {
public:
    static constexpr zk_int32 kId = 2;
    static constexpr zk_int32 kMirrorKnightKind = 14;
    static constexpr zk_int32 kSlotCount = 3;
    static constexpr zk_int32 kHistorySlots = 6;
    static constexpr zk_int32 kRejectedSlots = 32;

    // Job kinds.
    enum : zk_int32 {
        kCreateJob = 0,
        kRecreateJob = 1,
        kListJob = 2,
        kMirrorKnightListJob = 3,
        kUpdateJob = 4,
        kUpdateTimerJob = 5,
        kListMinTimerJob = 6,
        kListRefreshTimerJob = 7,
        kMirrorKnightListTimerJob = 8,
        kFirstSummonJob = 9,
        kMonitorJob = 12,
        kReplyJob = 13,
        kMonitorFollowJob = 14,
        kRemoveJob = 15,
    };
    // Activities.
    enum : zk_int32 {
        kTimerActivity = 1,
        kSummonActivity = 2,
        kLeftActivity = 3,
        kListActivity = 8,
        kRemoveActivity = 9,
        kUpdateActivity = 10,
        kCreateActivity = 11,
        kAwayActivity = 12,
        kBeingSummonedActivity = 13,
        kKeepSignActivity = 30,
        kShowSignsActivity = 33,
    };

    struct OwnSign {
        bool placed = false;
        zk_uint32 ownerPlayerId = 0;
        zk_uint32 signId = 0;
        zk_uint32 signHandle = 0;
        NetSvrSignPlacement placement;
        zk_uint8 kind = 0;
        zk_uint32 propertyValue = 0;
        zk_uint8 floorByte = 0;
    };
    struct HistoryEntry {
        SUMMON_SIGN_ID id;
        zk_uint8 kind = 0;
    };

    // None is owned; the client interface gives the sign interfaces, the player id and the
    // player interface the sign-owner previews fetch through; the previews are shown by the
    // preview-character manager over the world's signs as the preview game reads them.
    NetSvrSummonSignManager(ZKKR::ZKAllocator* allocator, NetSvrClientInterface* client,
                            NetSvrPreviewChrManager* previews = nullptr, INetSvrSignPreviewGame* previewGame = nullptr);
    ~NetSvrSummonSignManager() override;

    // Installs the game (not owned; null: the empty default).
    static void SetGame(INetSvrSummonSignManagerGame* game);
    static INetSvrSummonSignManagerGame& Game();

    bool Initialize() override { return true; }
    bool Open() override;
    void Close() override;
    bool OnLogin() override;
    void OnLogout() override;
    void Update(float frameSeconds) override;
    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    zk_int32 GetId() override { return kId; }

    void OnSummons(const NetSvrSummonSignSummonsRecord& record) override;
    void OnRejection(const NetSvrSummonSignRejectionRecord& record) override;
    void OnRemoval(const NetSvrSummonSignRemovalRecord& record) override;

    bool CanPlaceOwnSign(zk_int32 kind);
    bool CanPlaceOwnSignByCovenant(zk_int32 kind);
    bool PlaceOwnSign(zk_int32 kind);
    bool PlaceOwnSignByCovenant(zk_int32 kind);
    void WithdrawOwnSign();
    bool SummonSign(zk_uint32 handle);
    bool UseSign(zk_uint32 handle);
    // Event 1 arrived, 2 given up, 3 left, for the slot whose owner has the player id.
    void OnSummonEvent(zk_uint32 kind, zk_uint32 playerId, zk_int32 event);
    bool IsMirrorKnightSummonRunning() const override;
    // Whether a sign of the kind with the owner's matching value is shown: mode 2 a server sign,
    // mode 3 a character sign.
    bool AcceptsSign(zk_uint32 kind, zk_uint32 value, const INetSvrSummonSignManagerGame::FilterInputs& filter,
                     zk_uint32 matchingValue, zk_int32 mode);
    // While the player joins another world through the own sign: 2 joined, 3 leaving, 4 back
    // home, 0 and 1 the join failed.
    void OnJoinEvent(zk_uint32 kind, zk_int32 event);
    // Summons the last listed mirror knight to appear at the place.
    bool SummonMirrorKnightSign(const NetSvrSignPlacement& place) override;
    // Always taken.
    bool SetMirrorKnightListing(bool on) override {
        m_mirrorKnightListing = on;
        return true;
    }
    bool IsMirrorKnightListing() const override { return m_mirrorKnightListing; }
    bool HasPendingMirrorKnightSign() const override { return !m_pendingMirrorKnightSigns.empty(); }
    // The sign controller's place for the own sign and its floor index; map id -1 and zeros
    // without one. Always true.
    bool GetOwnSignPlace(NetSvrSignPlacement& out, zk_uint32& floor);
    // Keeps a place for the own sign with its floor handle (-1 while its map is not loaded).
    void SetOwnSignPlace(const NetSvrSignPlacement& placement);
    // Its part of the online save record: the kept place for the own sign and its floor value.
    void SaveData(NetSvrOnlineSaveRecord& record) const;
    bool LoadData(const NetSvrOnlineSaveRecord& record);
    const NetSvrSignPlacement& GetLastPlacePlacement() const { return m_lastPlacePlacement; }
    zk_uint32 GetLastPlaceFloor() const { return m_lastPlaceFloor; }

    // The sign-owner previews.
    bool RequestPreview(zk_uint32 handle) { return m_previews.RequestPreview(handle); }
    bool IsPreviewReady(zk_uint32 handle) { return m_previews.IsPreviewReady(handle); }
    bool CopyPreview(zk_uint32 handle, App_PlayerCharacterInfo& out) { return m_previews.CopyPreview(handle, out); }
    SignPreviewCache& GetPreviewCache() { return m_previews; }

    const OwnSign& GetOwnSign() const { return m_ownSign; }
    const NetSvrSummonSlot& GetSlot(zk_int32 index) const { return m_slots[index < 0 || index >= kSlotCount ? 0 : index]; }
    // The entries of the rings from the oldest.
    std::vector<HistoryEntry> GetOwnSignHistory() const;
    std::vector<zk_uint32> GetRejectedSigns() const;
    zk_uint32 GetListCell() const { return m_listCell; }
    zk_float32 GetMirrorKnightTimer() const { return m_mirrorKnightTimer; }
    zk_size_t CountPendingMirrorKnightSigns() const { return m_pendingMirrorKnightSigns.size(); }
    // Since construction: own signs the server took at placing (re-creations not counted), and
    // other players' signs that list answers put into the world.
    zk_uint32 GetOwnPlacedCount() const { return m_ownPlacedCount; }
    zk_uint32 GetListedCount() const { return m_listedCount; }

protected:
    // The request seams: the interface of a kind (14 the mirror-knight one), the list request
    // and a summon job; tests replace them.
    virtual INetSvrSummonSignInterface* InterfaceFor(zk_int32 kind);
    virtual INetSvrJob* NewListRequest(zk_uint32 mapNumber,
                                       const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells,
                                       zk_uint32 total, bool firstFlag,
                                       Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                                       Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns);
    virtual INetSvrJob* NewSummonJob(const NetSvrSummonSignInfo& sign, NetSvrSummonSlot* slot);
    virtual INetSvrJob* NewMonitorJob(zk_int32 kind);
    virtual INetSvrJob* NewMirrorKnightListRequest(zk_uint32 value,
                                                   Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* signs);
    virtual INetSvrJob* NewMirrorKnightSummonJob(const NetSvrMirrorKnightSignRecord& sign,
                                                 const NetSvrSignPlacement& place, NetSvrSummonSlot* slot);

private:
    void ClearOwnSign();
    void ClearSlot(NetSvrSummonSlot& slot);
    void AddHistory(const SUMMON_SIGN_ID& id, zk_uint8 kind);
    zk_int32 CovenantKind(zk_int32 kind);
    void AddRejectedId(zk_uint32 signId);
    bool IsRejected(zk_uint32 signId) const;
    bool IsInSlot(zk_uint32 handle) const;
    bool IsEitherGroupAllowed();
    bool IsListDue();
    void StartList();
    void OnListFinished(NetSvrJobResult result);
    void OnMirrorKnightListFinished(NetSvrJobResult result);
    void Recreate();
    void RecreateWithNewKind();
    void Upkeep();
    void FilterServerSigns();
    void Reply(INetSvrSummonSignInterface* signs, const SUMMON_SIGN_ID& id, zk_uint32 summoner, zk_uint32 code);
    SUMMON_SIGN_ID OwnSignId() const;

    ZKKR::ZKAllocator* m_allocator;
    NetSvrClientInterface* m_client;
    OwnSign m_ownSign;
    zk_uint32 m_listMapNumber = 0;
    zk_uint32 m_listCell = 0;
    NetSvrSummonSlot m_slots[kSlotCount];
    bool m_active = false;
    NetSvrSignPlacement m_lastPlacePlacement;
    zk_uint32 m_lastPlaceFloor = 0;
    zk_uint32 m_lastMatchingValue = 0;
    zk_uint8 m_pendingFailureKind = 0;
    HistoryEntry m_history[kHistorySlots];
    zk_int32 m_historyHead = 0, m_historyTail = 0;
    zk_uint32 m_rejected[kRejectedSlots] = {};
    zk_int32 m_rejectedHead = 0, m_rejectedTail = 0;
    zk_float32 m_mirrorKnightTimer = -1.0f;
    zk_uint32 m_createResultSignId = 0;
    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo> m_validSigns;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> m_newSigns;
    bool m_mirrorKnightListing = false;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData> m_mirrorKnightSigns;
    SignPreviewCache m_previews;
    std::vector<NetSvrMirrorKnightSignRecord> m_pendingMirrorKnightSigns;
    zk_uint32 m_ownPlacedCount = 0;
    zk_uint32 m_listedCount = 0;
};
