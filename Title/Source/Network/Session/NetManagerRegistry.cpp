/*
 * Holds the one published pointer to the manager record, and separately remembers the record made
 * here so that it can be freed to the heap it came from. The accessors read the published pointer
 * anew on each call and turn a missing record into null or an empty answer. The idle, busy and
 * connection queries at the end build on those accessors, so they also work offline.
 */
#include "Title/Source/Network/Session/NetManagerRegistry.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetManagerRegistryDetail {

NetManagerRegistry* g_registry = nullptr;
// The record NetCreateRegistry made and the heap it came from (null when the published one is
// someone else's).
NetManagerRegistry* g_created = nullptr;
ZKKR::ZKAllocator* g_createdFrom = nullptr;
// Gives NetGetEventListeners something lasting to refer to without a registry; a reference to a
// local vector would dangle.
const std::vector<NetEventListener*> kNoListeners;

}  // namespace NetManagerRegistryDetail

NetManagerRegistry* GetNetManagerRegistry() { return NetManagerRegistryDetail::g_registry; }

void SetNetManagerRegistry(NetManagerRegistry* registry) { NetManagerRegistryDetail::g_registry = registry; }

void NetCreateRegistry() {
    using namespace NetManagerRegistryDetail;
    if (g_registry != nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kAppHeapNetwork);
    void* block = heap != nullptr ? heap->Allocate(sizeof(NetManagerRegistry)) : nullptr;
    if (block == nullptr) return;
    // Built in place on raw heap memory, so NetDestroyRegistry has to run the destructor and free
    // the block as two steps.
    g_created = ::new (block) NetManagerRegistry();
    g_createdFrom = heap;
    g_registry = g_created;
}

void NetDestroyRegistry() {
    using namespace NetManagerRegistryDetail;
    if (g_created != nullptr) {
        // Unpublished before the destructor runs, so the accessors already answer null while the
        // record goes away.
        if (g_registry == g_created) g_registry = nullptr;
        g_created->~NetManagerRegistry();
        g_createdFrom->Free(g_created);
        g_created = nullptr;
        g_createdFrom = nullptr;
    }
    // Also takes away a record that was published from elsewhere, without freeing it.
    g_registry = nullptr;
}

INetSessionManager* NetGetSessionManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    // Null can mean either no registry or an empty slot; the caller cannot tell which. The other
    // accessors work the same way.
    return registry != nullptr ? registry->sessionManager : nullptr;
}

NetP2pPacketRegistry* NetGetP2pPacketRegistry() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->packets : nullptr;
}

NetSyncDataManager* NetGetSyncDataManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->syncData : nullptr;
}

NetSummonManager* NetGetSummonManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->summons : nullptr;
}

NetPlayerManager* NetGetPlayerManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->players : nullptr;
}

NetEnemyManager* NetGetEnemyManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->enemies : nullptr;
}

NetSvrManager* NetGetSvrManager() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->server : nullptr;
}

NetSvrStateChartManager* NetGetSvrStateChart() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->stateChart : nullptr;
}

NetParamContainer* NetGetParamContainer() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    return registry != nullptr ? registry->params : nullptr;
}

bool NetIsOnlineSetUp() { return GetNetManagerRegistry() != nullptr; }

void NetAddEventListener(NetEventListener* listener) {
    // Without a registry the listener is dropped, not kept for later. The list holds plain
    // pointers, so a listener has to be removed before it is destroyed. Appending may move the
    // storage, which invalidates iterators into the list.
    if (NetManagerRegistry* registry = GetNetManagerRegistry()) registry->eventListeners.push_back(listener);
}

void NetRemoveEventListener(NetEventListener* listener) {
    NetManagerRegistry* registry = GetNetManagerRegistry();
    if (registry == nullptr) return;
    std::vector<NetEventListener*>& listeners = registry->eventListeners;
    // One call undoes one add: from A, B, A, removing A leaves B, A, and A is still listed.
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

const std::vector<NetEventListener*>& NetGetEventListeners() {
    const NetManagerRegistry* registry = GetNetManagerRegistry();
    // This is the live list, not a copy, so the reference must not be kept past the registry's
    // destruction.
    return registry != nullptr ? registry->eventListeners : NetManagerRegistryDetail::kNoListeners;
}

bool NetIsMultiplayIdle() {
    NetSummonManager* summons = NetGetSummonManager();
    if (summons == nullptr) return true;
    // Looks at phases, while NetIsSummonBusy looks at whether flows exist. A held flow whose phase
    // group is 0 can therefore be idle and busy at once.
    return summons->GetAcceptPhaseGroup() == 0 && summons->GetJoinPhaseGroup() == 0;
}

bool NetIsSummonBusy() {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && (summons->GetJoinCtrl() != nullptr || !summons->GetAcceptCtrls().empty());
}

bool NetAnyRemoteConnected() {
    const NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return false;
    // A valid handle settles it without asking for characters. Otherwise one connected controller
    // among the remote characters is enough.
    if (players->AnyRemoteHandle()) return true;
    INetPlayerTableGame& game = NetGetPlayerTableGame();
    for (zk_int32 i = 0; i < NetPlayerManager::kRemoteCount; ++i) {
        CharacterCtrl* character = players->GetRemoteCharacter(i);
        if (character != nullptr && game.IsControllerConnected(character)) return true;
    }
    return false;
}

