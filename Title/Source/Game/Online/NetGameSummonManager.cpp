/*
 * Connects the summon manager to the running game: it makes the join and accept flows, answers
 * questions about world, events and options, and passes results to the player table, the save
 * system and the front end. A summon manager has to be bound first, because each flow is made on
 * the flow owner of the bound manager. Join flows work on a copy of the chosen search result kept
 * here. One instance is made by the install function, registered as the summon manager's game, and
 * unregistered before it is deleted.
 */
#include "Title/Source/Game/Online/NetGameSummonManager.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Demo/DemoManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Online/NetGameSummonFlowOwner.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerContext.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayRecords.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetPlayerWatcher.h"
#include "Title/Source/Network/Session/NetSummonFlowMaker.h"
#include "Title/Source/Network/Session/NetSummonFlowRecords.h"
#include "Title/Source/Network/Session/NetSummonPackets.h"

namespace NetGameSummonManagerDetail {

// The game options' game-block byte whose non-zero value switches voice chat off.
constexpr zk_uint32 kVoiceChatOffByte = 11;

// Returns a reference to the pointer itself, so that install and uninstall can change it in place.
// It is null until the first install and again after an uninstall.
NetGameSummonManager*& Installed() {
    static NetGameSummonManager* installed = nullptr;
    return installed;
}

const NetManagerContext* Context() {
    GameWorld* world = GetGameWorld();
    const NetBasicManager* basic = world != nullptr ? world->GetNetBasicManager() : nullptr;
    return basic != nullptr ? basic->GetNetContext() : nullptr;
}

}  // namespace NetGameSummonManagerDetail

NetGameSummonManager::NetGameSummonManager() = default;

// Makes this manager the one that new flows are created for. Binding the same manager again finds
// its existing owner, so there is one owner per manager and flows already running on it keep a
// valid reference.
NetGameSummonFlowOwner& NetGameSummonManager::Bind(NetSummonManager& manager) {
    m_bound = &manager;
    for (const std::unique_ptr<NetGameSummonFlowOwner>& owner : m_owners)
        if (&owner->GetManager() == &manager) return *owner;
    // Owners are held by pointer, so growth of the list moves only the pointers, and references
    // returned earlier stay valid.
    m_owners.push_back(std::make_unique<NetGameSummonFlowOwner>(manager));
    return *m_owners.back();
}

// Null until a manager has been bound; each flow maker below tests for this and then makes no
// flow.
NetGameSummonFlowOwner* NetGameSummonManager::GetBoundOwner() const {
    if (m_bound == nullptr) return nullptr;
    for (const std::unique_ptr<NetGameSummonFlowOwner>& owner : m_owners)
        if (&owner->GetManager() == m_bound) return owner.get();
    return nullptr;
}

void NetGameSummonManager::Detach(NetSummonManager& manager) {
    // Drops the kept search result only when the bound manager leaves. Another manager's detach
    // must not take away the record that the bound manager's join flow may be reading.
    if (&manager == m_bound) m_joinSession.reset();
}

// ---- Flows: without a bound manager there is no owner to answer them, so none is made.

const void* NetGameSummonManager::KeepJoinSession(const void* searchResult) {
    // A null result passes through as null and leaves an earlier copy in place.
    if (searchResult == nullptr) return nullptr;
    const NetSessionRecord& session = *static_cast<const NetSessionRecord*>(searchResult);
    // The copy frees the join flow from the lifetime of the caller's search result. Later results
    // are assigned into the same object, so its address stays the same until Detach: a pointer
    // handed out earlier remains valid but then shows the newest session.
    if (m_joinSession == nullptr)
        m_joinSession = std::make_unique<NetSessionRecord>(session);
    else
        *m_joinSession = session;
    return m_joinSession.get();
}

NetJoinMultiplayCtrl* NetGameSummonManager::CreateDuelJoin(const NetPartnerRecord& request, const void* searchResult,
                                                           zk_int32 value) {
    (void)value;
    // The owner is checked before the search result is copied, so a call without a bound manager
    // leaves the kept session untouched.
    NetGameSummonFlowOwner* owner = GetBoundOwner();
    if (owner == nullptr) return nullptr;
    return NetSummonFlowMaker::MakeDuelJoin(*owner, request, KeepJoinSession(searchResult));
}

NetJoinMultiplayCtrl* NetGameSummonManager::CreateSummonJoin(const NetPartnerRecord& request,
                                                             const void* searchResult, zk_int32 value) {
    (void)value;
    NetGameSummonFlowOwner* owner = GetBoundOwner();
    if (owner == nullptr) return nullptr;
    return NetSummonFlowMaker::MakeSummonJoin(*owner, request, KeepJoinSession(searchResult));
}

// Unlike the joins, an accept needs no session record: the flow gets the owner, the slot areas and
// the partner.
NetAcceptMultiplayCtrl* NetGameSummonManager::CreateSummonAccept(NetSummonSlotAreaManager& slots,
                                                                 const NetPartnerRecord& partner) {
    NetGameSummonFlowOwner* owner = GetBoundOwner();
    return owner != nullptr ? NetSummonFlowMaker::MakeSummonAccept(*owner, slots, partner) : nullptr;
}

NetAcceptMultiplayCtrl* NetGameSummonManager::CreateDuelAccept(NetSummonSlotAreaManager& slots,
                                                               const NetPartnerRecord& partner, bool flag) {
    (void)flag;
    NetGameSummonFlowOwner* owner = GetBoundOwner();
    return owner != nullptr ? NetSummonFlowMaker::MakeDuelAccept(*owner, slots, partner) : nullptr;
}

NetPartnerRecord NetGameSummonManager::BuildRequestRecord(zk_int32 multiplayType) {
    // Takes the same join record that the server query builds and converts it, so a request made
    // here and one converted from a received join share one field mapping.
    return NetGameRequestRecordFromJoin(NetSvrQuery::BuildJoinRecord(zk_uint32(multiplayType), 0, 0));
}

NetPartnerRecord NetGameRequestRecordFromJoin(const NetSvrQuery::NetSvrJoinRecord& join) {
    NetPartnerRecord record;
    // The names on the two sides cross over: the join's kind becomes the multiplay type, while the
    // record's own kind is filled from first further down. The cast keeps only the low 8 bits, so
    // 14 stays 14 but 256 would become 0.
    record.multiplayType = static_cast<zk_uint8>(join.kind);
    record.partnerId = join.playerId;
    record.areaState = static_cast<zk_int32>(join.one);
    record.areaFlag = static_cast<zk_int32>(join.zero);
    record.partnerRank = join.covenantRank;
    record.contextValue = join.globalValue;
    record.kind = join.first;
    record.signFlag = join.second;
    return record;
}

// ---- The world

bool NetGameSummonManager::IsCutScenePlaying() {
    // Without a world or a demo manager no cutscene counts as playing, so the offline answer does
    // not hold up a summon.
    GameWorld* world = GetGameWorld();
    const DemoManager* demos = world != nullptr ? world->GetDemoManager() : nullptr;
    return demos != nullptr && demos->IsPlaying();
}

bool NetGameSummonManager::IsVoiceChatOff() {
    GameWorld* world = GetGameWorld();
    const GameDataManager* data = world != nullptr ? world->GetGameDataManager() : nullptr;
    const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr;
    // Without loaded options the answer is false, which means voice chat counts as on.
    return options != nullptr && options->GetGameBlock()[NetGameSummonManagerDetail::kVoiceChatOffByte] != 0;
}

// The :: is needed to reach the global function, as the plain name would make this method call
// itself.
bool NetGameSummonManager::IsFading() { return ::IsFading(); }

bool NetGameSummonManager::HasLocalCharacter() { return LocalPlayerCharacter() != nullptr; }

// Reads the same leaving flag that makes the flow owner's IsWorldBusy true, so both agree during a
// map change.
bool NetGameSummonManager::IsWarpPending() {
    GameWorld* world = GetGameWorld();
    return world != nullptr && world->IsLeaving();
}

bool NetGameSummonManager::IsInGame() {
    GameWorld* world = GetGameWorld();
    return world != nullptr && world->IsInGame();
}

// The hold event scripts keep while they must not be interrupted.
zk_int32 NetGameSummonManager::GetEventLockCount() {
    GameWorld* world = GetGameWorld();
    const EventManager* events = world != nullptr ? world->GetEventManager() : nullptr;
    return events != nullptr ? events->GetScriptHoldCount() : 0;
}

zk_int32 NetGameSummonManager::GetCurrentEventId() {
    zk_int32 id = 0;
    INetPlayerWatcherGame* watcher = NetGetPlayerWatcherGame();
    // The id counts only when the watcher reports success. Without a watcher, or when it reports
    // none, the result is 0, so callers see 0 as "no event".
    return watcher != nullptr && watcher->GetCurrentEventId(id) ? id : 0;
}

// Stand-in for: online services — every multiplay type is allowed for every affiliation (the affiliation's table of allowed types is not built)
bool NetGameSummonManager::IsTypeAllowed(zk_int32 type) { return type >= 0 && type < 20; }

// A character that the player table does not hold gives type 0, the same value as without a table.
zk_int32 NetGameSummonManager::GetCharacterType(const CharacterCtrl* character) {
    const NetPlayerManager* players = NetGetPlayerManager();
    const NetPlayerEntry* entry = players != nullptr ? players->FindEntryByCharacter(character) : nullptr;
    return entry != nullptr ? entry->GetType() : 0;
}

// Stand-in for: online services — the server features' decision takes every request the summon manager's own checks let through
bool NetGameSummonManager::DecideRequest(zk_int32 type, zk_int32 value) {
    (void)type;
    (void)value;
    return true;
}

void NetGameSummonManager::RequestSave(zk_int32 code) {
    GameWorld* world = GetGameWorld();
    // The code is cast to the save request enum unchecked, so callers must pass one of its values.
    // Without a save system the request is dropped and not kept for later.
    if (SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr)
        saves->RequestSave(static_cast<SaveRequestCode>(code));
}

void NetGameSummonManager::ReportMultiplayResult(zk_int32 type, zk_int32 flag, const std::u16string& id,
                                                 const std::u16string& name) {
    NetMultiplayUtil::ReportMultiplayResult(type, flag, id.c_str(), name.c_str());
}

// The guest's record waits in the table as a ready pending record until its character is made.
bool NetGameSummonManager::AddGuestToPlayerTable(const ZKJT::JTPlayerDataHandle& member,
                                                 const NetGuestCharacterRecord& record) {
    NetPlayerManager* players = NetGetPlayerManager();
    // False tells the caller that the guest was not added, either because there is no player table
    // or because the table refused the record.
    return players != nullptr && players->AddPendingRecord(member, record.record, true);
}

void NetGameSummonManager::MarkGuestArrived(const ZKJT::JTPlayerDataHandle& guest) {
    NetPlayerManager* players = NetGetPlayerManager();
    // An invalid handle has no usable member id, so it is turned away before the id text is built.
    if (players == nullptr || !guest.IsValid()) return;
    // The table is addressed by the member's id text and not by the handle. The text lives in this
    // local, which has to exist until the call below returns.
    const MemberIdText id = NetSummonPacketSend::IdFieldOf(guest);
    players->MarkRecordReady(reinterpret_cast<const char*>(id.text));
}

void NetGameSummonManager::RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member) {
    NetMultiplayUtil::RegisterPlayedWithPlaceholder(member);
}

void NetGameSummonManager::ShowNotice(const MultiplayNoticeKey& key, zk_int32 messageKind) {
    NetNotices::ShowNotice(key, messageKind);
}

void NetGameSummonManager::OpenSelection(zk_int32 titleGroup, zk_int32 title, zk_int32 textGroup, zk_int32 text,
                                         zk_int32 first, zk_int32 second) {
    GameWorld* world = GetGameWorld();
    // Each number pair becomes one front end text id, group first: the title pair, then the text
    // pair. The last two values are passed on unchanged.
    if (FeManager* frontEnd = world != nullptr ? world->GetFeManager() : nullptr)
        frontEnd->OpenCommonSelectWindow(FeTextId{titleGroup, title}, FeTextId{textGroup, text}, first, second);
}

// The player table keeps a type-14 guest's place as a position and a yaw.
void NetGameSummonManager::StoreGuestPlace(const zk_float32 (&position)[4], const zk_float32 (&rotation)[4]) {
    NetPlayerManager* players = NetGetPlayerManager();
    if (players == nullptr) return;
    // All four components are tested, including the fourth, which is not stored. One bad value
    // leaves the previously stored place as it is.
    for (zk_float32 value : position)
        if (!std::isfinite(value)) return;
    const zk_float32 place[4] = {position[0], position[1], position[2], NetYawFromRotation(rotation)};
    // The yaw is tested separately because the rotation was not checked above, and a bad rotation
    // shows up only after the conversion.
    if (std::isfinite(place[3])) players->SetType14Place(place);
}

// Appends to the list without clearing it, so earlier entries stay and a caller who wants only
// these types must pass an empty list. Without a network context nothing is added.
void NetGameSummonManager::GetGuestSideTypes(std::vector<zk_uint8>& out) {
    const NetManagerContext* context = NetGameSummonManagerDetail::Context();
    if (context == nullptr) return;
    const NetParticipantTypes types = context->ListPresentTypes();
    for (zk_uint8 type : types) out.push_back(type);
}

// Appends like GetGuestSideTypes, but from the context's phantom types instead of its present
// types.
void NetGameSummonManager::GetHostSideTypes(std::vector<zk_uint8>& out) {
    const NetManagerContext* context = NetGameSummonManagerDetail::Context();
    if (context == nullptr) return;
    const NetParticipantTypes types = context->ListPhantomTypes();
    for (zk_uint8 type : types) out.push_back(type);
}

// ---- Installation

void NetGameSummonInstall() {
    // Calling this again makes no second instance; it only registers the existing one again, so
    // its bindings and kept session survive.
    NetGameSummonManager*& installed = NetGameSummonManagerDetail::Installed();
    if (installed == nullptr) installed = new NetGameSummonManager();
    NetSetSummonManagerGame(installed);
}

void NetGameSummonUninstall() {
    NetGameSummonManager*& installed = NetGameSummonManagerDetail::Installed();
    if (installed == nullptr) return;
    // The registration is removed before the delete so that the summon manager's side does not
    // keep a pointer to a destroyed object. It is removed only if it still points to this
    // instance, so a game registered by someone else in the meantime stays in place.
    if (&NetGetSummonManagerGame() == installed) NetSetSummonManagerGame(nullptr);
    delete installed;
    installed = nullptr;
}

// Null while nothing is installed. The pointer must not be kept past an uninstall, which deletes
// the object.
NetGameSummonManager* NetGameSummonInstalled() { return NetGameSummonManagerDetail::Installed(); }
