// A scripted multiplayer layer for the online manager: the base manager's online flag, the
// registry's disconnect-reason word, the platform connection, the session endings and summon
// resets it was asked for, a frame rate and clock the test sets, the map number and the local
// player's name and platform id, and the server messages shown. Also a network heap (heap 12) on
// a buffer of its own, registered for the fixture's lifetime.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/RequestStatusForDefault.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Source/Network/Server/NetSvrPlayerAppData.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrLoginManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrPlayerManager.h"
#include "Fixtures/RecordingBloodstainHost.h"
#include "Fixtures/RecordingNetClient.h"

namespace ZKTest {

// A request status on the client heap its last release frees it to, holding the caller's reference.
inline Marn2ClientLib::RequestStatusForDefault* NewRequestStatus() {
    void* block = ZKKR::HeapNew(sizeof(Marn2ClientLib::RequestStatusForDefault),
                                alignof(Marn2ClientLib::RequestStatusForDefault), Belko::System::GetClientAllocator());
    auto* status = ::new (block) Marn2ClientLib::RequestStatusForDefault();
    status->AddRef();
    return status;
}

class FakeNetLayer : public INetSvrManagerHost {
public:
    bool online = true;
    std::vector<zk_int32> storedReasons;
    zk_int32 offlineSwitches = 0;
    bool platformUp = true;
    std::vector<zk_int32> sessionEndings;
    zk_int32 summonResets = 0;
    zk_float32 frameRate = 30.0f;
    zk_float32 clock = 0.0f;
    zk_int32 mapNumber = 0;
    std::u16string playerName = u"Ashen";
    std::u16string platformId = u"0123456789ABCDEF";
    std::vector<std::u16string> shownMessages;
    RecordingBloodstainHost bloodstainHost;
    INetSvrBloodstainHost* GetBloodstainHost() override { return &bloodstainHost; }
    bool mirrorKnightGate = false;
    bool IsMirrorKnightGateOpen() override { return mirrorKnightGate; }

    bool IsBaseManagerOnline() override { return online; }
    void SetBaseManagerOffline() override {
        online = false;
        ++offlineSwitches;
    }
    void StoreDisconnectReason(zk_int32 reason) override { storedReasons.push_back(reason); }
    bool IsPlatformConnectionUp() override { return platformUp; }
    void EndSession(zk_int32 operation) override { sessionEndings.push_back(operation); }
    void ResetSummonManager() override { ++summonResets; }
    zk_float32 GetMeasuredFrameRate() override { return frameRate; }
    zk_float32 GetClockSeconds() override { return clock; }
    zk_int32 GetCurrentMapNumber() override { return mapNumber; }
    void FillLocalPlayerInfo(NetSvrPlayerAppData& record) override {
        for (zk_size_t i = 0; i < platformId.size() && i < NetSvrPlayerAppData::kPlatformIdUnits; ++i)
            record.platformUserId[i] = platformId[i];
        for (zk_size_t i = 0; i < playerName.size() && i < NetSvrPlayerAppData::kNameUnits; ++i)
            record.characterName[i] = playerName[i];
    }
    void ShowServerMessage(const NetSvrTextMessageRecord& record) override { shownMessages.push_back(record.text); }
    // A sign manager of at most three listeners.
    bool AddSignListener(SignEventListener* listener) override {
        if (signListeners.size() >= 3 || std::find(signListeners.begin(), signListeners.end(), listener) != signListeners.end())
            return false;
        signListeners.push_back(listener);
        return true;
    }
    void RemoveSignListener(SignEventListener* listener) override {
        signListeners.erase(std::remove(signListeners.begin(), signListeners.end(), listener), signListeners.end());
    }
    zk_int32 GetSummonSessionState() override { return sessionState; }
    zk_int32 GetSummonControlState() override { return controlState; }
    bool IsSummonBusy() override { return summonBusy; }
    bool GetMultiplayModeFlag() override { return modeFlag; }
    bool IsNonPlayerPhantomPresent() override { return nonPlayerPhantom; }
    bool IsLocalPlayerWorldOwner() override { return worldOwner; }
    void LeaveSummonSession() override { ++sessionLeaves; }
    void ShowReturnPrompt() override { ++returnPrompts; }

    // The login's questions: the local user's tag, the game data's save slots (none unless
    // hasSaveSlots) and the ids the character sync stored, as (slot, player id, character id).
    std::u16string userTag = u"0110000100000aaa";
    bool hasSaveSlots = true;
    NetSvrSaveSlotIds saveSlots;
    std::vector<std::vector<zk_uint32>> storedSlotIds;
    bool hasResourceManager = true;
    bool HasAppResourceManager() override { return hasResourceManager; }
    std::u16string GetLocalUserTag() override { return userTag; }
    bool ReadSaveSlotIds(NetSvrSaveSlotIds& out) override {
        if (hasSaveSlots) out = saveSlots;
        return hasSaveSlots;
    }
    void StoreSaveSlotIds(zk_int32 slot, zk_uint32 playerId, zk_uint32 characterId) override {
        storedSlotIds.push_back({zk_uint32(slot), playerId, characterId});
        saveSlots.playerId[slot] = playerId;
        saveSlots.characterId[slot] = characterId;
    }

    std::vector<SignEventListener*> signListeners;
    zk_int32 sessionState = 0;
    zk_int32 controlState = 0;
    bool summonBusy = false;
    bool modeFlag = false;
    bool nonPlayerPhantom = false;
    bool worldOwner = true;
    zk_int32 sessionLeaves = 0;
    zk_int32 returnPrompts = 0;
};

// Heap 12 ("NetworkHeap") of 2 MiB, registered while the object lives.
class NetworkHeapFixture {
public:
    static constexpr zk_size_t kSize = 2u << 20;
    NetworkHeapFixture() : m_block(kSize), m_heap(kAppHeapNetwork) {
        m_live = m_heap.CreateOnBuffer(m_block.data(), kSize, "NetworkHeap") && AppMemoryManager::RegisterHeap(&m_heap);
    }
    ~NetworkHeapFixture() {
        if (m_live) AppMemoryManager::UnregisterHeap(&m_heap);
        m_heap.Release();
    }
    bool IsLive() const { return m_live; }
    ZKKR::ZKAllocator* GetAllocator() { return m_heap.GetAllocator(); }
    RegularHeapMemory& GetHeap() { return m_heap; }

private:
    std::vector<zk_uint8> m_block;
    RegularHeapMemory m_heap;
    bool m_live = false;
};

}  // namespace ZKTest

namespace ZKTest {

// Gives the manager's login the status a login job's outcome leaves (1 success, 2 banned, 3 the
// version refused, 6 failed); 0 logs out.
inline void SetLoginStatus(NetSvrManager& manager, zk_int32 status) {
    NetSvrLoginManager* login = manager.GetLoginManager();
    if (login == nullptr) return;
    if (status == 0) {
        login->Logout();
        return;
    }
    const zk_uint32 codes[7] = {0, 0, 9, 5, 1, 1, 1};
    const NetSvrJobResult result =
        status == 1 ? NetSvrJobResult::Success() : NetSvrJobResult::StartError(zk_int32(codes[status < 7 ? status : 6]));
    login->OnJobFinished(NetSvrLoginManager::kJobLogin, result);
}

// The player-status items marked since the last call, in item order; the marks are cleared (a new
// player manager has all 91 marked).
inline std::vector<zk_int32> TakePlayerStatusMarks(const NetSvrManager& manager) {
    std::vector<zk_int32> marked;
    NetSvrPlayerManager* player = manager.GetPlayerManager();
    if (player == nullptr) return marked;
    for (zk_int32 item = 0; item < NetSvrPlayerManager::kItemCount; ++item)
        if (player->IsItemChanged(item)) marked.push_back(item);
    player->ClearChangedItems();
    return marked;
}

// An online service manager initialised on a network heap of its own, for tests of callers that
// read what its sub-managers keep (the player counter and record, the status upload requests, the
// bell). Its host is the fake layer; its client is a recording one.
class InitializedNetSvrManager : public NetworkHeapFixture, public FakeNetLayer, public NetSvrManager {
public:
    InitializedNetSvrManager() : NetSvrManager(NetworkHeapFixture::GetAllocator(), this) {
        SetClientMaker(&clientMaker.maker);
        m_initialised = NetworkHeapFixture::IsLive() && Initialize(nullptr);
    }
    ~InitializedNetSvrManager() override { Finalize(); }
    bool IsInitialised() const { return m_initialised; }
    RecordingNetClient* Client() const { return clientMaker.made; }
    // A bell another player rang reaches the properties at the next update.
    void PushBell() {
        if (Client() != nullptr) Client()->notify.Push(Marn2ClientLib::Marn2Notify::kRingBellPush);
    }

    RecordingNetClientMaker clientMaker;

private:
    bool m_initialised = false;
};

}  // namespace ZKTest

namespace ZKTest {

// An initialised online service manager in a registry of its own, installed while it lives (the
// registry a test installed before is put back afterwards).
class InstalledNetSvrManager : public InitializedNetSvrManager {
public:
    InstalledNetSvrManager() : m_previous(GetNetManagerRegistry()) {
        registry.server = this;
        SetNetManagerRegistry(&registry);
    }
    ~InstalledNetSvrManager() override { SetNetManagerRegistry(m_previous); }

    NetRegistryStandIn registry;

private:
    NetManagerRegistry* m_previous;
};

}  // namespace ZKTest
