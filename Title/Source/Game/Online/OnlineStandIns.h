// What the penalty list, the watch and the handles ask of the online layer, the save system and
// the game data: one interface, and a recording fake the tests script. Stand-in until the online
// service managers, the basic manager and the save system's local player and inventory land; the
// process-wide services are null until one is installed.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/OnlineHandles.h"

class OnlineServices {
public:
    virtual ~OnlineServices() = default;
    virtual bool IsLoggedIn() = 0;                    // the game-server login flag
    virtual bool IsMultiplayIdle() = 0;               // no multiplay flow active
    virtual zk_uint32 GetLocalIdentity() = 0;         // the local player's id for penalties
    virtual void NotifyPenalty(zk_uint32 playerId) = 0;
    virtual void MarkPlayerStatusChanged(zk_int32 item) = 0;
    virtual bool HasLocalPlayer() = 0;
    virtual zk_int32 GetAffiliation() = 0;
    virtual bool HasInventory() = 0;
    virtual bool HasItem(zk_int32 item, zk_int32 count) = 0;
    virtual bool IsDuelAvailable() = 0;
    virtual bool HasServerManager() = 0;              // the basic manager and the server manager exist
    virtual bool QueryServerOnlineState() = 0;
    // The objects the handles stand for (null when missing).
    virtual void* GetDuelManager() = 0;
    virtual MultiplayPenaltyList* GetPenaltyList() = 0;
    virtual PenaltyCounterRecord* GetPenaltyCounter() = 0;
    virtual void* GetBasicManager() = 0;
    // The 56-byte penalty block of the current online parameter row; false without a row.
    virtual bool GetPenaltyParams(zk_uint8 (&out)[56]) = 0;
    // The duel manager's first request job and its request state.
    virtual bool IsDuelRequestRunning() = 0;   // either of its two request jobs runs
    virtual void StartDuelRequest(zk_int32 value) = 0;
    virtual void StopDuelRequest() = 0;
    virtual void ResetDuelRequestState() = 0;
    // The player character (false when absent) and its cancel permission.
    virtual bool HasPlayerCharacter() = 0;
    virtual bool PlayerMayCancel() = 0;
    // The summon manager's queue value and multiplay control, the phantom manager's check, the
    // multiplay state code.
    virtual zk_int32 GetSummonQueueValue() = 0;
    virtual bool IsMultiplayFlowRunning() = 0;
    virtual bool NpcPhantomCheck() = 0;
    virtual zk_int32 GetMultiplayStateCode() = 0;
    virtual bool QuerySummonSign(zk_int32 value) = 0;
    virtual bool QueryBreakIn(zk_int32 value) = 0;
    virtual void AddToServerCounter(zk_int32 n) = 0;
    // The map of an area index (-1 without a map manager), the front end's message repository
    // (false without one; found false when it has no such text) and its composer.
    virtual zk_int32 GetAreaMapId(zk_int32 areaIndex) = 0;
    virtual bool HasMessageRepository() = 0;
    virtual bool LookupMessage(zk_int32 mapId, zk_int32 number, std::u16string& text) = 0;
    virtual bool ComposeMessage(const zk_uint8* templateData, zk_size_t size, zk_size_t maxChars,
                                std::u16string& text) = 0;
};

OnlineServices* GetOnlineServices();
void SetOnlineServices(OnlineServices* services);

// A fake whose answers are fields and whose calls are recorded.
class RecordingOnlineServices : public OnlineServices {
public:
    RecordingOnlineServices() { SetPenaltyTime(600.0f); }
    // The penalty time is the float at byte 20 of the penalty block.
    void SetPenaltyTime(zk_float32 time) { std::memcpy(&penaltyBlock[20], &time, 4); }
    bool IsLoggedIn() override { return loggedIn; }
    bool IsMultiplayIdle() override { return multiplayIdle; }
    zk_uint32 GetLocalIdentity() override { return localIdentity; }
    void NotifyPenalty(zk_uint32 playerId) override { notified.push_back(playerId); }
    void MarkPlayerStatusChanged(zk_int32 item) override { statusItems.push_back(item); }
    bool HasLocalPlayer() override { return localPlayer; }
    zk_int32 GetAffiliation() override { return affiliation; }
    bool HasInventory() override { return inventory; }
    bool HasItem(zk_int32 item, zk_int32 count) override {
        for (zk_int32 held : items)
            if (held == item && count <= 1) return true;
        return false;
    }
    bool IsDuelAvailable() override { return duelAvailable; }
    bool HasServerManager() override { return serverManager; }
    bool QueryServerOnlineState() override { return serverOnline; }
    void* GetDuelManager() override { return duelManager; }
    MultiplayPenaltyList* GetPenaltyList() override { return penaltyList; }
    PenaltyCounterRecord* GetPenaltyCounter() override { return penaltyCounter; }
    void* GetBasicManager() override { return basicManager; }
    bool GetPenaltyParams(zk_uint8 (&out)[56]) override {
        for (int i = 0; i < 56; ++i) out[i] = penaltyBlock[i];
        return penaltyParams;
    }
    bool IsDuelRequestRunning() override { return duelRequestRunning; }
    void StartDuelRequest(zk_int32 value) override {
        duelValue = value;
        duelRequestRunning = true;
    }
    void StopDuelRequest() override {
        duelRequestRunning = false;
        ++duelStops;
    }
    void ResetDuelRequestState() override { ++duelResets; }
    bool HasPlayerCharacter() override { return playerCharacter; }
    bool PlayerMayCancel() override { return mayCancel; }
    zk_int32 GetSummonQueueValue() override { return summonQueue; }
    bool IsMultiplayFlowRunning() override { return flowRunning; }
    bool NpcPhantomCheck() override { return phantomCheck; }
    zk_int32 GetMultiplayStateCode() override { return multiplayState; }
    bool QuerySummonSign(zk_int32 value) override {
        queries.push_back({0, value});
        return serviceAnswer;
    }
    bool QueryBreakIn(zk_int32 value) override {
        queries.push_back({1, value});
        return serviceAnswer;
    }
    void AddToServerCounter(zk_int32 n) override { serverCounter += static_cast<zk_uint32>(n); }
    zk_int32 GetAreaMapId(zk_int32 areaIndex) override { return areaIndex < 0 ? -1 : mapIdBase + areaIndex; }
    bool HasMessageRepository() override { return repository; }
    bool LookupMessage(zk_int32 mapId, zk_int32 number, std::u16string& text) override {
        lookups.push_back({mapId, number});
        if (!messageFound) return false;
        text = messageText;
        return true;
    }
    bool ComposeMessage(const zk_uint8*, zk_size_t, zk_size_t maxChars, std::u16string& text) override {
        composeLimit = maxChars;
        if (!composeOk) return false;
        text = composedText;
        return true;
    }

    bool loggedIn = true;
    bool multiplayIdle = true;
    zk_uint32 localIdentity = 0;
    bool penaltyParams = true;
    bool localPlayer = true;
    zk_int32 affiliation = 0;
    bool inventory = true;
    std::vector<zk_int32> items;
    bool duelAvailable = true;
    bool serverManager = true;
    bool serverOnline = false;
    std::vector<zk_uint32> notified;
    std::vector<zk_int32> statusItems;
    void* duelManager = nullptr;
    MultiplayPenaltyList* penaltyList = nullptr;
    PenaltyCounterRecord* penaltyCounter = nullptr;
    void* basicManager = nullptr;
    zk_uint8 penaltyBlock[56] = {};
    bool duelRequestRunning = false;
    zk_int32 duelValue = 0;
    int duelStops = 0;
    int duelResets = 0;
    bool playerCharacter = false;
    bool mayCancel = true;
    zk_int32 summonQueue = 0;
    bool flowRunning = false;
    bool phantomCheck = false;
    zk_int32 multiplayState = 0;
    bool serviceAnswer = true;
    std::vector<std::pair<zk_int32, zk_int32>> queries;
    zk_uint32 serverCounter = 0;
    zk_int32 mapIdBase = 1000;
    bool repository = true;
    bool messageFound = true;
    std::u16string messageText = u"text";
    std::vector<std::pair<zk_int32, zk_int32>> lookups;
    bool composeOk = true;
    std::u16string composedText = u"composed";
    zk_size_t composeLimit = 0;
};
