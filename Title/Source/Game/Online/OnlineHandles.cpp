/*
 * Puts small handles in front of the online managers, so that callers can ask about duels,
 * penalties and online services without testing for a missing manager themselves. The Make
 * functions look up the current object and hand its pointer, possibly null, to the handle; the
 * handle's methods test it before use and answer false or zero without it. A duel request passes
 * CanStartDuel and IsDuelBusy before the join starts, and CancelDuel undoes it while multiplay is
 * still idle. Penalty limits come from the parameter block on each question. The rest resets sign
 * ids, builds message texts and prepares the network's start settings.
 */
#include "Title/Source/Game/Online/OnlineHandles.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "ClassLibrary/Network/ZKNetworkService.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Network/Server/NetSvrDuelManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageComposer.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"

namespace OnlineHandlesDetail {
constexpr zk_int32 kDuelAffiliation = 16;
constexpr zk_int32 kDuelItem = 62100000;
// Byte positions in the penalty block: the limit takes bytes 34 and 35, the time bytes 20 to 23.
// The block must therefore hold at least 36 bytes.
constexpr zk_size_t kCounterLimitOffset = 34;
constexpr zk_size_t kPenaltyTimeOffset = 20;
// QueryService's table: kind 0 asks the summon-sign manager, kind 1 the break-in manager.
constexpr zk_int32 kServiceTable[6][2] = {{0, 1}, {0, 2}, {0, 7}, {0, 13}, {1, 6}, {1, 8}};
constexpr zk_uint32 kLookedUpKind = 0xC0000000u;
// Unequipped and equipped pieces of the item's list.
constexpr zk_uint8 kHeldScope = 3;

// The player's item inventory of the game data manager (null without one).
ItemInventory2* PlayerInventory() {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    return data != nullptr ? data->GetItemInventory() : nullptr;
}

// The online properties of the online service manager (null without either).
NetSvrProperties* Properties() {
    NetSvrManager* server = NetGetSvrManager();
    return server != nullptr ? server->GetProperties() : nullptr;
}
}  // namespace OnlineHandlesDetail

bool DuelManagerHandle::CanStartDuel() const {
    const PlayerGameData* local = GetLocalPlayerGameData();
    if (m_duelManager == nullptr || local == nullptr) return false;
    // Players of this affiliation need at least one of the duel item, held or equipped. Other
    // affiliations skip the count, and so does a game without an inventory; the duel manager has
    // the last word either way.
    if (local->GetAffiliation() == OnlineHandlesDetail::kDuelAffiliation) {
        ItemInventory2* inventory = OnlineHandlesDetail::PlayerInventory();
        if (inventory != nullptr && inventory->CountHeld(OnlineHandlesDetail::kDuelItem, OnlineHandlesDetail::kHeldScope) < 1)
            return false;
    }
    return m_duelManager->CanStartDuel();
}

bool QueryOnlineState(zk_int32 flag, bool fallback) {
    // Only flag 0 is answered from the running game. A nonzero flag, or a missing world, basic
    // manager or server manager, gives the caller's fallback, so a returned true need not mean
    // online.
    if (flag != 0) return fallback;
    GameWorld* game = GetGameWorld();
    const NetSvrManager* server = NetGetSvrManager();
    if (game == nullptr || game->GetNetBasicManager() == nullptr || server == nullptr) return fallback;
    return server->IsOnline();
}

bool DuelManagerHandle::RequestDuel(zk_int32 value) const {
    // CanStartDuel must come first: its success also proves that m_duelManager is not null, which
    // the next line relies on.
    if (!CanStartDuel() || IsDuelBusy()) return false;
    return m_duelManager->StartDuelJoin(DuelBattleMap(value));
}

bool DuelManagerHandle::CancelDuel() const {
    // Once multiplay has left idle the duel can no longer be cancelled here.
    if (m_duelManager == nullptr || !NetIsMultiplayIdle()) return false;
    LocalPlayerServices* player = GetLocalPlayerServices();
    // The player can veto the cancel only while a character exists; without one the cancel goes
    // ahead.
    if (player != nullptr && player->HasPlayerCharacter() && !player->PlayerMayCancel()) return false;
    // The running request is stopped before the join state is reset. The reset happens even when
    // no request was running, so true means that the state is clear, not that something was
    // cancelled.
    if (m_duelManager->IsDuelRequestRunning()) m_duelManager->StopDuelRequest();
    m_duelManager->GetJoinManager().ResetJoin();
    return true;
}

bool DuelManagerHandle::IsDuelBusy() const {
    return m_duelManager != nullptr && (m_duelManager->IsDuelRequestRunning() || !NetIsMultiplayIdle());
}

// Looks only at multiplay having left idle, not at the request; whenever this is true, IsDuelBusy
// is true as well.
bool DuelManagerHandle::IsMatchingComplete() const { return m_duelManager != nullptr && !NetIsMultiplayIdle(); }

void CopyPenaltyParams(zk_uint8 (&out)[kPenaltyParamsBytes]) {
    NetParamContainer::ReadPenaltyBlock(NetGetParamContainer(), out);
}

namespace OnlineHandlesDetail {
zk_uint16 CounterLimit() {
    zk_uint8 params[kPenaltyParamsBytes];
    CopyPenaltyParams(params);
    // Assembled from single bytes, low byte first, so the host's byte order and the odd alignment
    // of a byte array do not matter: bytes 05 01 give 0x0105, which is 261.
    return ZKUT::LoadLittleEndian16(params + kCounterLimitOffset);
}
zk_float32 PenaltyTime() {
    zk_uint8 params[kPenaltyParamsBytes];
    CopyPenaltyParams(params);
    ZKUT::ZKSpanReader reader(params, sizeof params);
    reader.Seek(kPenaltyTimeOffset);
    return reader.ReadF32LE();
}
}  // namespace OnlineHandlesDetail

zk_float32 CurrentPenaltyTime() { return OnlineHandlesDetail::PenaltyTime(); }

void PenaltyCounterHandle::ResetCounter() const {
    if (m_record != nullptr) m_record->ResetCounter();
}

bool PenaltyCounterHandle::IsCounterReached() const {
    // The limit is read anew for each test, so a changed parameter row counts at once.
    return m_record != nullptr && m_record->IsCounterReached(OnlineHandlesDetail::CounterLimit());
}

bool PenaltyCounterHandle::IsForgivable() const {
    return m_record != nullptr && m_record->IsForgivable(OnlineHandlesDetail::CounterLimit());
}

bool NetBasicManagerHandle::IsLoggedIn() const {
    return m_basicManager != nullptr && m_basicManager->IsGameServerLoggedIn();
}

// The online context's activity: 1 while guests are being taken in (or an NPC phantom is there),
// 2 while the local player is in a guest flow, else 0. The summon manager's flows never leave the
// third role (a negative queue) reachable.
zk_int32 NetBasicManagerHandle::GetMultiplayRole() const {
    const NetManagerContext* context = m_basicManager != nullptr ? m_basicManager->GetNetContext() : nullptr;
    return context != nullptr ? context->GetActivityState() : 0;
}

bool NetBasicManagerHandle::IsMultiplayState6() const {
    const NetManagerContext* context = m_basicManager != nullptr ? m_basicManager->GetNetContext() : nullptr;
    return context != nullptr && context->GetMultiplayStateCode() == 6;
}

// Kind 0 asks the summon-sign manager whether an own sign of that kind may be placed now.
bool NetBasicManagerHandle::QueryService(zk_int32 k) const {
    // The range test guards the table lookup below, which has six rows, 0 to 5. The basic manager
    // is only required to exist; the answer comes from the server manager.
    if (m_basicManager == nullptr || k < 0 || k >= 6) return false;
    // The first column picks who is asked, the second what about: k = 2 asks the sign side about
    // 7, k = 4 the break-in side about 6.
    const zk_int32 kind = OnlineHandlesDetail::kServiceTable[k][0];
    const zk_int32 value = OnlineHandlesDetail::kServiceTable[k][1];
    NetSvrManager* server = NetGetSvrManager();
    if (server == nullptr) return false;
    if (kind == 0) return server->CanPlaceSummonSign(value);
    // The break-in entries ask the break-in manager whether a search of the phantom type can start.
    return server->CanStartBreakIn(value);
}

DuelManagerHandle MakeDuelManagerHandle() {
    NetSvrManager* server = NetGetSvrManager();
    return DuelManagerHandle(server != nullptr ? server->GetDuelManager() : nullptr);
}

PenaltyListHandle MakePenaltyListHandle() {
    NetSvrProperties* properties = OnlineHandlesDetail::Properties();
    // The handle points into the server manager's properties, so it must not be used after they
    // are gone.
    return PenaltyListHandle(properties != nullptr ? &properties->GetAreaLockTable() : nullptr);
}

PenaltyCounterHandle MakePenaltyCounterHandle() {
    NetSvrProperties* properties = OnlineHandlesDetail::Properties();
    return PenaltyCounterHandle(properties != nullptr ? &properties->GetPenaltyControl().counter : nullptr);
}

NetBasicManagerHandle MakeNetBasicManagerHandle() {
    const NetBasicManagerGame* game = NetGetBasicManagerGame();
    return NetBasicManagerHandle(game != nullptr ? game->GetBasicManager() : nullptr);
}

void AddToServerCounter(zk_int32 n) {
    // The power stones the script hands in go to the online service manager's report.
    if (NetSvrManager* server = NetGetSvrManager()) server->AddPowerStone(n);
}

void ResetIdFields(SignIdRecord& record) {
    // All bits set marks an id as unset; the record's other fields keep their values.
    for (zk_uint16& id : record.ids) id = 0xFFFF;
    record.tail = 0xFF;
}

std::u16string GetMessageText(const SignMessageRecord& record) {
    // Both top bits must be set: 0xC0000005 is looked up in the map texts, while 0x80000005 is
    // composed from the template.
    if ((record.kind & OnlineHandlesDetail::kLookedUpKind) == OnlineHandlesDetail::kLookedUpKind) {
        const FeMessageRepository* texts = FeMessageRepository::Current();
        if (texts == nullptr) return std::u16string();
        // Bits 8 to 13 hold the area index, 0 to 63: 0x3C1E00 shifts to 0x3C1E, and the mask
        // leaves 0x1E, area 30.
        const zk_int32 areaIndex = static_cast<zk_int32>((record.areaWord >> 8) & 0x3F);
        MapAreaServices* map = GetMapAreaServices();
        // Without map services the lookup still runs, with map id -1; a text that is not found
        // shows as question marks instead of an empty message.
        const zk_int32 mapId = map != nullptr ? map->GetAreaMapId(areaIndex) : -1;
        const zk_wchar* text = texts->GetMapMessage(mapId, record.messageNumber);
        return text != nullptr ? std::u16string(text) : std::u16string(u"???");
    }
    zk_wchar composed[kComposedMessageCapacity];
    // The buffer is read only after composing succeeded; a failure returns the fixed word instead.
    if (!ComposeMessageText(composed, kComposedMessageCapacity, record.templateData, record.templateSize))
        return u"ERROR";
    return std::u16string(composed);
}

ZKNW::NetworkServiceSettings& MakeDefaultNetworkStartParams(ZKNW::NetworkServiceSettings& out) {
    // The reset comes first because it overwrites the whole struct; done after the next line it
    // would wipe the allocator.
    out = ZKNW::NetworkServiceSettings{};
    out.parentAllocator = GetHeapAllocator(kAppHeapNetwork);
    return out;
}
