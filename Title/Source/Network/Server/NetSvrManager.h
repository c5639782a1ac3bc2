// The game's single entry into the server-backed online features. It owns the online memory, the
// job runner, the client interface and the eleven feature sub-managers; moves them through four
// phases (0 created, 1 initialised, 2 open, 3 in world), each operation refused outside its phase;
// steps them every frame; watches the connection and resets the online state when it is lost.
//
// Contract: main thread only. Created with the network heap's allocator; everything it builds
// lives there (jobs on the online memory's job heap). Destruction works from any phase. What it
// needs of the multiplayer layer comes through INetSvrManagerHost; without a host the base manager
// counts as offline and nothing is reset.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrLowFrameRateWatch.h"
#include "Title/Source/Network/Server/NetSvrSignEventListener.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Network/Server/NetSvrClientPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"
#include "Title/Source/Network/Server/NetSvrFeatureStandIns.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerRecord.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2Sv {
class RequestStatusEntityBase;
}
namespace Marn2ClientLib {
struct AnnounceMessage;
template <class T>
class Marn2Vector;
}  // namespace Marn2ClientLib
class AbstractNetSvrSubManager;
class NetSvrClientInterface;
class NetSvrLoginManager;
struct NetSvrClientMaker;
class NetSvrMirrorKnightAvailability;
class NetSvrBreakInManager;
class NetSvrProperties;
class NetSvrGhostManager;
class NetSvrVisitorManager;
class NetSvrBloodMessageManager;
class NetSvrBloodMessageHistory;
class INetSvrBloodMessageGame;
struct PlayerMessageContent;
class INetSvrGhostGame;
class INetSvrPreviewChrGame;
class NetSvrPreviewChrManager;
class NetSvrSummonSignManager;
class INetSvrSignPreviewGame;
class NetSvrDuelManager;
class INetSvrPropertiesHost;
class INetSvrBloodstainHost;
class NetSvrBloodstainManager;
class NetSvrMemory;
class NetSvrPlayerManager;
class INetSvrPlayerStatusSource;
struct NetSvrOnlineSaveRecord;
struct NetSvrPlayerAppData;

// The game data's save slots as the login's character sync reads them: the current slot (-1:
// none) and, per slot, whether it is in use and the server's player id and character id stored
// for it.
struct NetSvrSaveSlotIds {
    static constexpr zk_int32 kSlotCount = 10;
    zk_int32 currentSlot = -1;
    bool inUse[kSlotCount] = {};
    zk_uint32 playerId[kSlotCount] = {};
    zk_uint32 characterId[kSlotCount] = {};
};

// What the online manager asks of the multiplayer layer.
class INetSvrManagerHost {
public:
    virtual ~INetSvrManagerHost() {}
    virtual bool IsBaseManagerOnline() = 0;
    virtual void SetBaseManagerOffline() = 0;
    // The registry's disconnect-reason word.
    virtual void StoreDisconnectReason(zk_int32 reason) = 0;
    virtual bool IsPlatformConnectionUp() = 0;
    // Ends the player-to-player session through the session manager's first (0) or second (1)
    // ending operation.
    virtual void EndSession(zk_int32 operation) = 0;
    virtual void ResetSummonManager() = 0;
    // The frame timer's measured frames per second and the performance clock in seconds.
    virtual zk_float32 GetMeasuredFrameRate() = 0;
    virtual zk_float32 GetClockSeconds() = 0;
    virtual zk_int32 GetCurrentMapNumber() = 0;
    // The local player's fields of the 120-byte player-information record.
    virtual void FillLocalPlayerInfo(NetSvrPlayerAppData& record) = 0;
    // Text pushes from the server, for the front end's message display.
    virtual void ShowServerMessage(const NetSvrTextMessageRecord& record) = 0;
    // The world's sign manager: false when it is missing, already holds the listener or holds three.
    virtual bool AddSignListener(SignEventListener* listener) = 0;
    virtual void RemoveSignListener(SignEventListener* listener) = 0;
    // The summon manager of the multiplayer layer: its session state and its control's state (0:
    // none; 3: a session is running), whether its control or a remote player reports busy, and the
    // flag of the multiplayer parameter row of its current mode.
    virtual zk_int32 GetSummonSessionState() = 0;
    virtual zk_int32 GetSummonControlState() = 0;
    virtual bool IsSummonBusy() = 0;
    virtual bool GetMultiplayModeFlag() = 0;
    // A phantom that is not another player (a summoned character) is in the world.
    virtual bool IsNonPlayerPhantomPresent() = 0;
    // The player character's type owns the world (its row of the character-type table says so).
    virtual bool IsLocalPlayerWorldOwner() = 0;
    // Makes the summon manager leave: its control and every remote player are told.
    virtual void LeaveSummonSession() = 0;
    // The front end's prompt to return (to the own world or to end the session).
    virtual void ShowReturnPrompt() = 0;
    // The mirror-knight questions; the defaults are offline play's answers. The gate: the base
    // manager is online and the event value 21655 plus the playthrough round is 2 or more. The
    // kind-14 test: the summon manager's mode or a session member's mode is 14.
    virtual bool IsMirrorKnightGateOpen() { return false; }
    virtual bool IsKind14Session() { return false; }
    virtual bool HasKind14Member() { return false; }
    // A current id of the game world is the fixed mirror-knight world's.
    virtual bool IsFixedKind14World() { return false; }
    virtual zk_int32 GetSummonMode() { return 0; }
    virtual void PassToKind14Member(zk_int32 a, zk_int32 b) {
        (void)a;
        (void)b;
    }
    // The player's placement lifted to the surface; untouched without a player.
    virtual void GetPlayerPlacementLifted(NetSvrSignPlacement& out) { (void)out; }
    // The game manager has its application resource manager (the login needs it to start).
    virtual bool HasAppResourceManager() { return true; }
    // The local player's user tag as the session manager's player data gives it (16 lower-case
    // hexadecimal digits of the platform's user id; empty when there is none).
    virtual std::u16string GetLocalUserTag() { return std::u16string(); }
    // The game data's save slots; false when the game data has none.
    virtual bool ReadSaveSlotIds(NetSvrSaveSlotIds& out) {
        (void)out;
        return false;
    }
    // The server's player id and character id into one save slot (0-9).
    virtual void StoreSaveSlotIds(zk_int32 slot, zk_uint32 playerId, zk_uint32 characterId) {
        (void)slot;
        (void)playerId;
        (void)characterId;
    }
    // What the online properties ask of the game (null: offline answers).
    virtual INetSvrPropertiesHost* GetPropertiesHost() { return nullptr; }
    // The game as the bloodstain feature reads it (null: the feature cannot open).
    virtual INetSvrBloodstainHost* GetBloodstainHost() { return nullptr; }
    // The game as the blood-message feature reads it (null: the feature stays inert).
    virtual INetSvrBloodMessageGame* GetBloodMessageGame() { return nullptr; }
    // The world's signs as the sign-owner previews read them (null: no sign is previewed).
    virtual INetSvrSignPreviewGame* GetSignPreviewGame() { return nullptr; }
};

// What the multiplayer flows report of a session: the other player's character type, three
// values, and the channel it came through.
struct NetSvrSessionRecord {
    enum Channel : zk_uint8 { kChannelAll = 0, kChannelSummonSign = 1, kChannelBreakIn = 2, kChannelVisitor = 3, kChannelDuel = 4 };
    zk_uint8 characterType = 0;
    zk_int32 value1 = 0;
    zk_int32 value2 = 0;
    zk_int32 value3 = 0;
    zk_uint8 channel = kChannelAll;
};
// A step of joining another player's world (kind 0 none ... 6) with its values.
struct NetSvrJoinOutcome {
    zk_int32 kind = 0;
    zk_int32 first = 0;
    zk_int32 second = 0;
};
// A step of accepting a guest into the own world.
struct NetSvrAcceptOutcome {
    zk_int32 kind = 0;
    zk_int32 value = 0;
};

class NetSvrManager : public NetSvrFeatureStandIns,
                      public SignEventListener,
                      public INetSvrClientReceiver,
                      public INetSvrJobResultSink {
public:
    enum Phase : zk_int32 { kPhaseCreated = 0, kPhaseInitialised = 1, kPhaseOpen = 2, kPhaseInWorld = 3 };
    static constexpr zk_int32 kSubManagerCount = 11;
    static constexpr zk_uint8 kFlagFirstOnlineUpdate = 1;
    static constexpr zk_float32 kLowFrameRate = 15.0f;
    static constexpr zk_float32 kLowFrameRateSeconds = 30.0f;
    static constexpr zk_float32 kPowerStoneCoolDown = 2.0f;

    // Disconnect reasons the connection check stores.
    enum DisconnectReason : zk_int32 { kReasonRequested = 0, kReasonPlatformDown = 2, kReasonNotLoggedIn = 3, kReasonLowFrameRate = 7 };

    struct PowerStoneReport {
        Marn2Sv::RequestStatusEntityBase* status = nullptr;
        zk_int32 pending = 0;
        zk_int32 inFlight = 0;
        zk_float32 coolDown = 0.0f;
    };

    explicit NetSvrManager(ZKKR::ZKAllocator* allocator = nullptr, INetSvrManagerHost* host = nullptr);
    ~NetSvrManager() override;
    NetSvrManager(const NetSvrManager&) = delete;
    NetSvrManager& operator=(const NetSvrManager&) = delete;

    bool Initialize(const void* watcher);
    bool Open();
    void EnterWorld();
    void LeaveWorld();
    void Close();
    void Finalize();
    void Update(zk_float32 frameSeconds);

    void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) override;
    void AddPowerStone(zk_int32 count);
    // The multiplayer flows' session steps: the server is told first, then the feature of the
    // record's channel (all of them for channel 0, none above 4). The accept data goes to the
    // features as it is.
    void ReportJoinOutcome(const NetSvrSessionRecord& record, const NetSvrJoinOutcome& outcome);
    void ReportAcceptOutcome(const NetSvrSessionRecord& record, const void* data, const NetSvrAcceptOutcome& outcome);

    zk_int32 GetPhase() const { return m_phase; }
    zk_uint8 GetFlags() const { return m_flags; }
    NetSvrJobRunner* GetJobRunner() const { return m_runner; }
    NetSvrClientInterface* GetClientInterface() const { return m_client; }
    ZKKR::ZKAllocator* GetJobAllocator() const;
    NetSvrMemory* GetMemory() const { return m_memory; }
    // The network managers' chart (the registry's) when one was published as the manager was
    // initialised, else the manager's own: one chart answers every feature.
    NetSvrStateChartManager& GetStateChart() { return *m_activeChart; }
    // Exists only in the world (null outside phase 3 or when it could not be made).
    NetSvrMirrorKnightAvailability* GetMirrorKnightAvailability() const { return m_mirrorKnight; }
    const PowerStoneReport& GetPowerStoneReport() const { return m_powerStones; }
    const LowFrameRateWatch& GetWatchdog() const { return m_watchdog; }
    void SetHost(INetSvrManagerHost* host) { m_host = host; }
    INetSvrManagerHost* GetHost() const { return m_host; }
    // What the player manager reads of the game (null: nothing is collected); kept for a player
    // manager made later.
    void SetPlayerStatusSource(INetSvrPlayerStatusSource* source);
    // What the preview characters are made through (null: none is made).
    void SetPreviewChrGame(INetSvrPreviewChrGame* game);
    // What the ghost manager reads of the game (null: ghosts stay inert).
    void SetGhostGame(INetSvrGhostGame* game);
    // How Initialize gets the client library's client (not owned; null: the library's own).
    void SetClientMaker(const NetSvrClientMaker* maker) { m_clientMaker = maker; }

    // The sub-managers in creation order (null where one could not be made).
    const std::vector<AbstractNetSvrSubManager*>& GetSubManagers() const { return m_subManagers; }
    zk_int32 CountSubManagers() const;
    // How many of them are recording stand-ins in a feature's place (none in the game).
    zk_int32 CountFakeSubManagers() const;
    NetSvrLoginManager* GetLoginManager() const { return m_login; }
    NetSvrProperties* GetProperties() const { return m_properties; }
    NetSvrPlayerManager* GetPlayerManager() const { return m_player; }
    NetSvrBloodMessageManager* GetBloodMessageManager() const { return m_bloodMessage; }
    NetSvrBloodstainManager* GetBloodstainManager() const { return m_bloodstain; }
    NetSvrSummonSignManager* GetSummonSignManager() const { return m_summonSign; }
    NetSvrGhostManager* GetGhostManager() const { return m_ghost; }
    NetSvrBreakInManager* GetBreakInManager() const { return m_breakIn; }
    NetSvrVisitorManager* GetVisitorManager() const { return m_visitor; }
    NetSvrPreviewChrManager* GetPreviewChrManager() const { return m_previewChr; }
    NetSvrDuelManager* GetDuelManager() const { return m_duel; }

    // Operations the rest of the game calls.
    // The login manager's operations (false, none or 0 without it).
    bool StartLogin();
    bool IsLoginRunning() const;
    // The login manager's logout (the title's before it logs in again).
    void Logout();
    typedef Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> AnnounceList;
    // The announce lists while the last request succeeded, else null.
    const AnnounceList* GetAnnounceMessages() const;
    const AnnounceList* GetAnnounceMessages2() const;
    bool StartAnnounceMessageList(zk_uint32 value);
    bool IsAnnounceMessageListRunning() const;
    NetSvrJobResult GetAnnounceMessageListResult() const;
    bool StartLoginCharacterSync(bool asNewCharacter);
    bool IsLoginCharacterSyncRunning() const;
    NetSvrJobResult GetLoginCharacterSyncResult() const;
    // The multiplay penalty control of the properties takes the current network parameters again.
    void ReloadPenaltyParameters();
    zk_int32 GetLoginStatus() const;
    // The online-state query: the base manager is online and the client logged in (status 1).
    bool IsOnline() const;
    // Queued regulation differences are applied only while the manager is in the world: they
    // change the parameter tables the world's objects read.
    bool IsReadyForRegulationDiffs() const { return m_phase == kPhaseInWorld; }
    void ResetOnline();
    void NotifyRingBell();
    bool IsBellReceived() const;
    void ClearBellReceived();
    void MarkPlayerStatusChanged(zk_int32 item);
    void RequestPlayerStatusUpload();
    void SetMultiplayMode(zk_int32 value);
    // Operations forwarded to one feature; without it they do nothing and answer false, 0 or
    // an empty value.
    void GetLoginIds(zk_uint64 out[2]) const;
    static constexpr zk_size_t kUserNameBytes = 17;
    // The login's user name block while the base manager is online, else zeros.
    void GetLoginUserName(zk_uint8 (&out)[kUserNameBytes]) const;
    void PlaceSummonSign(zk_int32 signKind);
    bool CanPlaceSummonSign(zk_int32 signKind) const;
    void WithdrawSummonSign();
    void UseSign(zk_uint32 handle);
    // The summon sign window's yes: the summon sign feature uses the sign (its summons request
    // goes to the server); the window's call is recorded as well.
    void SummonFromSign(zk_int32 signHandle);
    // Refused by the break-in feature when its queue has no room for the search.
    void QueueBreakIn(zk_int32 phantomType);
    bool CanStartBreakIn(zk_int32 phantomType) const;
    void SetVisitKindEnabled(zk_int32 code, bool on);
    bool IsVisitKindFree(zk_int32 code) const;
    bool IsVisitKindEnabled(zk_int32 code) const;
    // Clears the flag, then lets the visitor feature set it.
    void HasAvailableVisitKind(bool* flag) const;
    // The blood-message feature's operations (false or null without it).
    bool CreateBloodMessage(const PlayerMessageContent& content);
    bool CanCreateBloodMessage() const;
    void RemoveBloodMessage(zk_uint32 messageId);
    bool EvaluateBloodMessage(zk_uint32 messageId);
    bool CanEvaluateBloodMessage(zk_uint32 messageId) const;
    NetSvrBloodMessageHistory* GetBloodMessageHistory() const;
    // (previous currency, new currency); (0, 0) without the bloodstain feature.
    void RecordDeath(zk_int32 out[2]);
    void RetrieveOwnBloodstain(zk_uint32 handle);
    // Marks player-status item 32, then the bloodstain feature discards the own bloodstain.
    void DiscardOwnBloodstain();
    static constexpr zk_int32 kOwnBloodstainStatusItem = 32;

    // Ends the current multiplayer situation: a guest that is idle leaves the session; otherwise,
    // with a summoned phantom or a session, the front end asks the player.
    void LeaveMultiplay();
    bool IsMultiplayIdle() const;
    // No session and no control state, and the state chart can start activity 35.
    bool CanStartMultiplay() const;
    static constexpr zk_int32 kMultiplayActivity = 35;
    static constexpr zk_int32 kSessionRunning = 3;
    zk_int32 GetOnlineCount() const;
    void ClearOnlineSaveRecord(NetSvrOnlineSaveRecord& record) const;
    bool SaveOnlineData(NetSvrOnlineSaveRecord& record);
    bool LoadOnlineData(const NetSvrOnlineSaveRecord& record);
    // The player manager's record and its counter (0 and null without it).
    typedef NetSvrPlayerRecord PlayerRecord;
    zk_uint16 GetPlayerCounter() const;
    void ResetPlayerCounter();
    const PlayerRecord* GetPlayerRecord() const;

    // SignEventListener: registered with the world's sign manager while open.
    void OnBlockEnter(const zk_int32& mapId, zk_int32 group) override;
    void OnBlockLeave(const zk_int32& mapId, zk_int32 group) override;
    void OnSignUsed(zk_uint32 handle) override;
    void OnSignUseEnded(zk_uint32 handle, zk_int32 reason) override;
    void OnPreviewStart(zk_uint32 handle) override;
    void OnPreviewEnd(zk_uint32 handle) override;

    // INetSvrClientReceiver
    void OnTextMessage(const NetSvrTextMessageRecord& record) override;
    // Queues the differences with the regulation manager (nothing without one); the resource
    // manager applies them in order under the regulation lock at its next update that the gate
    // above allows.
    void OnRegulationDiff(const NetSvrRegulationDiffList& diffs) override;

    // Which session-ending operation a reset of the reason uses (0 first, 1 second); reasons
    // outside 0-8 use the second.
    static zk_int32 SessionEndingOperation(zk_int32 reason);

protected:
    // Called once the creation table is built, before the sub-managers are initialised.
    virtual void OnSubManagersCreated() {}
    // Appends a sub-manager made in the block given (from the manager's allocator, which frees it
    // with the others); a null block is ignored. For a derived manager's own additions.
    template <class T, class... Args>
    T* AddSubManager(Args&&... args) {
        void* block = AllocateSubManagerBlock(sizeof(T));
        if (block == nullptr) return nullptr;
        T* made = ::new (block) T(static_cast<Args&&>(args)...);
        m_subManagers.push_back(made);
        return made;
    }

private:
    void* AllocateSubManagerBlock(zk_size_t size);
    void DestroySubManagers();
    void CheckConnection();
    void Reset(zk_int32 reason);
    void StepPowerStones(zk_float32 frameSeconds);
    void ReleasePowerStoneStatus();

    ZKKR::ZKAllocator* m_allocator;
    INetSvrManagerHost* m_host;
    zk_int32 m_phase = kPhaseCreated;
    zk_uint8 m_flags = 0;
    std::vector<AbstractNetSvrSubManager*> m_subManagers;
    NetSvrMemory* m_memory = nullptr;
    NetSvrJobRunner* m_runner = nullptr;
    NetSvrClientInterface* m_client = nullptr;
    const NetSvrClientMaker* m_clientMaker = nullptr;
    NetSvrLoginManager* m_login = nullptr;
    NetSvrProperties* m_properties = nullptr;
    NetSvrPlayerManager* m_player = nullptr;
    INetSvrPlayerStatusSource* m_playerSource = nullptr;
    NetSvrSummonSignManager* m_summonSign = nullptr;
    NetSvrPreviewChrManager* m_previewChr = nullptr;
    INetSvrPreviewChrGame* m_previewChrGame = nullptr;
    NetSvrBloodMessageManager* m_bloodMessage = nullptr;
    NetSvrBloodstainManager* m_bloodstain = nullptr;
    NetSvrGhostManager* m_ghost = nullptr;
    INetSvrGhostGame* m_ghostGame = nullptr;
    NetSvrBreakInManager* m_breakIn = nullptr;
    NetSvrVisitorManager* m_visitor = nullptr;
    NetSvrDuelManager* m_duel = nullptr;
    const void* m_watcher = nullptr;
    NetSvrMirrorKnightAvailability* m_mirrorKnight = nullptr;
    PowerStoneReport m_powerStones;
    LowFrameRateWatch m_watchdog;
    bool m_watchdogLive = false;
    NetSvrStateChartManager m_chart;
    NetSvrStateChartManager* m_activeChart = &m_chart;
};
