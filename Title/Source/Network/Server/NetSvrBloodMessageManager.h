// The blood-message feature (sub-manager 5): the player's own and read messages, rating them
// (at most once while a message is among the last 100 rated), removing own ones, answering
// another player's rating of an own message with hit points, and the manager's parts of the
// online save record. The world, the player character and the server requests are reached
// through INetSvrBloodMessageGame so that the manager runs against the game or a test fake.
//
// Contract: main thread only; OnEvaluated is called from the push buffer's dispatch on the main
// thread. Without a game (or before the network parameters) the history is bounded by
// kFallbackCapacity; login takes the parameters' bounds.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"

class INetSvrJob;
class NetSvrBloodMessagePushNotifyBuffer;
struct NetSvrOnlineSaveRecord;

// Another player rated one of the player's messages.
struct NetSvrBloodMessageEvaluation {
    zk_uint32 playerId = 0;
    zk_uint32 messageId = 0;
};

// One message of a list answer, its position local to its map area.
struct App_BloodMessageData {
    zk_uint32 mapNumber = 0;
    zk_uint32 cellId = 0;
    zk_uint32 playerId = 0;
    zk_uint32 secondId = 0;
    char onlineId[17] = {};
    zk_uint32 messageId = 0;
    zk_uint32 ratingCount = 0;
    zk_float32 position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_uint8 floorIndex = 0;
    BloodMessageContent content;
};

// How many messages a list request asks for in one cell.
struct NetSvrBloodMessageCellLimit {
    zk_uint32 cellId = 0;
    zk_uint32 firstCount = 0;
    zk_uint32 secondCount = 0;
};

class INetSvrBloodMessageReceiver {
public:
    virtual ~INetSvrBloodMessageReceiver() = default;
    virtual void OnEvaluated(const NetSvrBloodMessageEvaluation& record) = 0;
};

// What the manager needs of the game and the server side.
class INetSvrBloodMessageGame : public INetSvrBloodMessageSignCounter {
public:
    // A u32 field of the current network parameter row; false without parameters.
    virtual bool GetParamU32(zk_uint32 offset, zk_uint32& out) const = 0;
    virtual bool GetParamByte(zk_uint32 offset, zk_uint8& out) const = 0;
    virtual bool IsInGame() const = 0;
    // The sign set's current writing placement, when it has one.
    virtual bool GetWritePlacement(NetSvrSignPlacement& placement, zk_uint8& floorIndex) const = 0;
    virtual void RemoveSign(zk_uint32 handle) = 0;
    // Builds the record of a used sign: false unless it is a server message sign.
    virtual bool ReadServerMessageSign(zk_uint32 handle, BloodMessageInfo& out) const = 0;
    // Player character: none gives false; column 1 of its mode's character-type row.
    virtual bool GetPlayerModeColumn1(zk_int32& out) const = 0;
    virtual zk_int32 GetHp() const = 0;
    virtual zk_int32 GetMaxHp() const = 0;
    virtual void SetHp(zk_int32 hp) = 0;
    virtual void RestartEffect(zk_int32 slot, zk_int32 effect, zk_int32 dummyPolygon) = 0;
    virtual void ShowNetMessage(zk_int32 messageId) = 0;
    virtual bool GetParamFloat(zk_uint32 offset, zk_float32& out) const = 0;
    // The player's map block and the cells about the player's cell, in request order.
    virtual bool GetCellsAboutPlayer(zk_int32& mapId, std::vector<zk_uint32>& cells) const = 0;
    // Sign set: server messages held in a cell, whether one has that id, room for more, adding.
    virtual bool CanPlaceMessages() const = 0;
    virtual zk_uint32 CountServerMessages(zk_uint32 cellId) const = 0;
    virtual bool HasServerMessage(zk_uint32 messageId) const = 0;
    virtual void MakeRoomForServerMessages(zk_uint32 count) = 0;
    virtual void CreateServerMessage(const NetSvrSignPlacement& placement, zk_uint32 messageId, zk_uint32 ratingCount,
                                     const BloodMessageContent& content, zk_uint8 floorIndex) = 0;
    virtual void RemoveAllServerMessages() = 0;
    virtual zk_uint32 GetOwnPlayerId() const = 0;
    virtual INetSvrJob* MakeListJob(zk_int32 mapNumber, const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                    zk_uint32 total, std::vector<App_BloodMessageData>* out) = 0;
    // The area parameter record has its bit value 2 (blood messages online) set.
    virtual bool IsAreaOnline() const = 0;
    virtual void EnterWritingState() = 0;
    // The origin of the loaded map area of a block; false when the block is not loaded.
    virtual bool GetAreaOrigin(zk_int32 mapId, zk_float32 origin[3]) const = 0;
    // Places an own message in the world: its sign handle, 0 when it cannot be placed.
    virtual zk_uint32 CreateOwnMessage(const NetSvrSignPlacement& placement, zk_uint8 floorIndex,
                                       const BloodMessageContent& content) = 0;
    // The record of a placed message sign (own or server); false when there is no such sign.
    virtual bool ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const = 0;
    // The server requests (null when the client is missing or the area is not online). The
    // create request writes the new message's id into newId when it succeeds.
    virtual INetSvrJob* MakeCreateJob(zk_int32 mapNumber, zk_uint32 cellId, const NetSvrBloodMessageAppData& appData,
                                      zk_uint32* newId) = 0;
    virtual INetSvrJob* MakeRemoveJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) = 0;
    virtual INetSvrJob* MakeEvaluateJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) = 0;
};

class NetSvrBloodMessageManager : public AbstractNetSvrSubManager, public INetSvrBloodMessageReceiver {
public:
    static constexpr zk_int32 kId = 5;
    static constexpr zk_uint32 kRatedCapacity = 100;
    enum JobKind : zk_int32 { kCreateKind = 0, kListKind = 1, kListTimerKind = 2, kRateKind = 4, kRemoveKind = 5 };
    enum Activity : zk_int32 {
        kShowOwnAfterLogin = 1,
        kCreateActivity = 14,
        kRemoveActivity = 15,
        kKeepOwnInWorld = 16,
        kListActivity = 17,
        kRateActivity = 18,
        kAnswerRatings = 19,
        kClearServerMessages = 20,
    };
    static constexpr zk_uint32 kOwnCapacityParam = 136;
    static constexpr zk_uint32 kReadCapacityParam = 140;
    static constexpr zk_uint32 kHealPercentParam = 423;
    static constexpr zk_uint32 kListTotalParam = 104;
    static constexpr zk_uint32 kFirstCountParam = 108;
    static constexpr zk_uint32 kSecondCountParam = 112;
    static constexpr zk_uint32 kCellLimitParam = 120;
    static constexpr zk_uint32 kListIntervalParam = 144;
    static constexpr zk_int32 kRatedNotice = 1300001;
    static constexpr zk_int32 kHealEffectSlot = 12004;
    static constexpr zk_int32 kHealEffect = 1130;
    static constexpr zk_int32 kHealDummyPolygon = 220;
    // The history's bounds until the network parameters are there: the own list as many records
    // as the saved area holds, the read list as many.
    static constexpr zk_uint32 kFallbackCapacity = 10;
    // How many ids the run's written and fetched lists keep.
    static constexpr zk_size_t kIdLogCapacity = 256;

    explicit NetSvrBloodMessageManager(INetSvrBloodMessageGame* game);
    ~NetSvrBloodMessageManager() override;

    bool Initialize() override;
    void Finalize() override;
    void Close() override;
    void OnLogout() override;
    void OnReset() override;
    zk_int32 GetId() override { return kId; }

    void OnJobFinished(zk_int32 kind, NetSvrJobResult result) override;
    bool OnLogin() override;
    void OnFirstOnlineUpdate() override;
    void Update(float frameSeconds) override;
    // Asks for the messages of the cells about the player that still have room.
    void RequestBloodMessageList();
    bool IsListFetched() const { return m_listFetched; }
    // The buffer the interface stores rating pushes in; Update dispatches it each in-game frame.
    void SetPushBuffer(NetSvrBloodMessagePushNotifyBuffer* buffer) { m_pushes = buffer; }

    // Writes a message at the sign set's writing placement (else the kept fallback): a 2 s wait,
    // then the create request; with a full own list the oldest own message leaves the world and
    // the history at once and the server after the create. False when writing is refused now.
    bool CreateBloodMessage(const BloodMessageContent& content);
    bool CanCreateBloodMessage();
    void RemoveBloodMessage(zk_uint32 messageId);
    bool EvaluateBloodMessage(zk_uint32 messageId);
    bool CanEvaluateBloodMessage(zk_uint32 messageId);
    NetSvrBloodMessageHistory* GetHistory() { return m_history; }
    void OnSignUsed(zk_uint32 handle);
    void OnEvaluated(const NetSvrBloodMessageEvaluation& record) override;

    // The fallback placement at 76, its floor index at 100, the rated list at 1164, and the
    // history's own list in the 538-byte area at 124; false without a history or when the own
    // list does not fit the area.
    bool SaveData(NetSvrOnlineSaveRecord& record);
    bool LoadData(const NetSvrOnlineSaveRecord& record);

    const std::vector<zk_uint32>& GetRatedIds() const { return m_rated; }
    // The ids of the messages this manager has written, and of the messages list answers brought
    // (each once), in order; at most kIdLogCapacity each.
    const std::vector<zk_uint32>& GetWrittenIds() const { return m_writtenIds; }
    const std::vector<zk_uint32>& GetFetchedIds() const { return m_fetchedIds; }
    const NetSvrSignPlacement& GetFallbackPlacement() const { return m_fallback; }
    zk_uint8 GetFallbackFloorIndex() const { return m_fallbackFloor; }

    // Used by the create request's builder.
    INetSvrBloodMessageGame* GetGame() const { return m_game; }
    void SetPendingSign(zk_uint32 handle) { m_pendingSign = handle; }
    zk_uint32* GetNewIdPlace() { return &m_newId; }
    zk_uint32 GetPendingSign() const { return m_pendingSign; }

private:
    void KeepWritePlacement();
    bool MayWrite() const;
    bool ReadCapacities(zk_uint32& own, zk_uint32& read) const;

    void ApplyReceived();
    void PlaceOwnMessages(bool onlyUnplaced);

    NetSvrBloodMessagePushNotifyBuffer* m_pushes = nullptr;
    zk_int32 m_listMapNumber = 0;
    bool m_listFetched = false;
    std::vector<App_BloodMessageData> m_received;
    zk_uint32 m_pendingSign = 0;
    zk_uint32 m_newId = 0;

    INetSvrBloodMessageGame* m_game;
    NetSvrBloodMessageHistory* m_history = nullptr;
    std::vector<zk_uint32> m_rated;
    NetSvrSignPlacement m_fallback;
    zk_uint8 m_fallbackFloor = 0;
    std::vector<zk_uint32> m_writtenIds;
    std::vector<zk_uint32> m_fetchedIds;
};
