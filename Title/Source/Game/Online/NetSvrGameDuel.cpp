/*
 * Answers the duel feature's questions about the running game and carries out its commands. It
 * keeps no state: managers, session and player data are looked up again on every call, and a
 * missing one turns into a plain false, 0, -1 or empty answer. On the host's side
 * RegisterDuelGuest starts the accept flow and WriteSessionData turns the session into locator
 * bytes. On the guest's side ParseSessionData tests such bytes, CanJoinDuel asks whether a join
 * may start, and JoinDuelSession decodes them and starts the join flow. The session and flow
 * states are then there to be polled.
 */
#include "Title/Source/Game/Online/NetSvrGameDuel.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSvrGameDuelDetail {

constexpr zk_int32 kGuardianCovenant = 2;
constexpr zk_int32 kBloodCovenant = 3;

// Walks from world to basic manager to session manager; a null at either of the first two steps
// ends as null, so callers test just the final pointer.
NetSessionManager* Session() {
    GameWorld* world = GetGameWorld();
    NetBasicManager* basic = world != nullptr ? world->GetNetBasicManager() : nullptr;
    return basic != nullptr ? basic->GetSessionManager() : nullptr;
}

// Session data came from another player through the game server: it joins only when it reads as
// a locator (the permission pads it with zeros to its fixed size).
bool ReadLocator(const zk_uint8* data, zk_size_t size, NetSessionRecord& out) {
    // The size is bounded before the copy below, so an oversized block is refused without being
    // read. A block of exactly kNetSessionLocatorSize bytes passes.
    if (data == nullptr || size == 0 || size > kNetSessionLocatorSize) return false;
    // The locator reader works on a vector and an offset, hence the copy. Offset 0 matches the
    // offset WriteSessionData writes at.
    const std::vector<zk_uint8> bytes(data, data + size);
    return NetReadSessionLocator(bytes, 0, out);
}

}  // namespace NetSvrGameDuelDetail

NetSvrGameDuel& NetSvrGameDuel::Instance() {
    // Built on the first call and shared by all later callers; the language makes this first
    // construction happen once.
    static NetSvrGameDuel instance;
    return instance;
}

// The 0 given to other covenants fails IsOnlineKind, so that one test also rules out players
// without a duel covenant.
zk_uint8 NetSvrGameDuel::KindOfCovenant(zk_int32 covenant) {
    if (covenant == NetSvrGameDuelDetail::kGuardianCovenant) return kBlueDuelKind;
    if (covenant == NetSvrGameDuelDetail::kBloodCovenant) return kRedDuelKind;
    return 0;
}

// Missing player data and a covenant without duels both give 0. The covenant is read on each call,
// so a change shows at the next one.
zk_uint8 NetSvrGameDuel::PlayerKindByte() {
    const PlayerGameData* player = GetLocalPlayerGameData();
    return player != nullptr ? KindOfCovenant(player->GetAffiliation()) : 0;
}

bool NetSvrGameDuel::IsOnlineKind(zk_uint8 kind) { return kind == kBlueDuelKind || kind == kRedDuelKind; }

bool NetSvrGameDuel::SlotAreaAccepts(zk_uint8 kind) { return NetGameSummonSessions::SlotAccepts(kind); }

bool NetSvrGameDuel::IsMultiplayFlowRunning() { return !NetIsMultiplayIdle(); }

// Only asks. RegisterDuelGuest does not repeat this test, so a caller that needs it must ask
// before registering the guest.
bool NetSvrGameDuel::CanAcceptDuelGuest(zk_uint8 kind) {
    return NetGameSummonSessions::CanAcceptRequest(0, kind, kDuelRequestMode);
}

// The joining player is expected as the partner of a duel accept flow; the own arena is the
// host's candidate field.
bool NetSvrGameDuel::RegisterDuelGuest(const std::string& userId, zk_uint32 playerId, DuelBattleMap battleMap) {
    NetSummonManager* summons = NetGetSummonManager();
    // A player who is joining another session cannot take a guest, so an existing join controller
    // refuses here. The arena is tested now because the flow below receives its bare value.
    if (summons == nullptr || summons->GetJoinCtrl() != nullptr || !battleMap.IsValid()) return false;
    // The kind handed over is the host's own, from PlayerKindByte, not one sent by the guest.
    return summons->StartDuelAccept(userId.c_str(), PlayerKindByte(), zk_int32(playerId), false, battleMap.value);
}

// Undoes RegisterDuelGuest and needs the same user id that was given there. Without a summon
// manager there is no accept flow to cancel, so nothing happens.
void NetSvrGameDuel::DropDuelGuest(const std::string& userId) {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->CancelAcceptById(userId.c_str());
}

bool NetSvrGameDuel::WriteSessionData(std::vector<zk_uint8>& out) {
    // Cleared first, so bytes from an earlier call cannot pass for the current session when there
    // is none.
    out.clear();
    NetSessionManager* session = NetSvrGameDuelDetail::Session();
    NetSessionRecord record;
    // The order matters: GetSessionInfo fills the record that the locator writer then reads, and a
    // failure stops the chain before that.
    return session != nullptr && session->GetSessionInfo(record) && NetWriteSessionLocator(out, 0, record);
}

// A trial read: the decoded record is thrown away, and JoinDuelSession decodes the bytes again for
// itself.
bool NetSvrGameDuel::ParseSessionData(const zk_uint8* data, zk_size_t size) {
    NetSessionRecord record;
    return NetSvrGameDuelDetail::ReadLocator(data, size, record);
}

bool NetSvrGameDuel::CanJoinDuel(zk_uint8 kind) {
    NetSummonManager* summons = NetGetSummonManager();
    // Both directions must be free, with no join under way and no guest being accepted, before the
    // kind itself is asked about. JoinDuelSession does not repeat these tests.
    return summons != nullptr && summons->GetJoinCtrl() == nullptr && summons->GetAcceptCtrls().empty() &&
           summons->CanStartType(kind);
}

// The join flow keeps its own copy of the host's session, so the record read here may go.
bool NetSvrGameDuel::JoinDuelSession(const zk_uint8* data, zk_size_t size, zk_uint8 kind, DuelBattleMap battleMap) {
    NetSummonManager* summons = NetGetSummonManager();
    NetSessionRecord host;
    // The manager and the arena are tested before the bytes are decoded. All three refusals share
    // the trace below.
    if (summons == nullptr || !battleMap.IsValid() || !NetSvrGameDuelDetail::ReadLocator(data, size, host)) {
        ZKKR::TraceWithCategory("Online", "duel of kind %u: the permission's session does not read", kind);
        return false;
    }
    // The arena is narrowed to a byte for a join, while RegisterDuelGuest passes its value as it
    // is.
    return summons->StartDuelJoin(&host, kind, zk_uint8(battleMap.value), 0);
}

// 0 no session, 2 a session of the own, 4 joined to a host's.
zk_int32 NetSvrGameDuel::SessionManagerState() {
    const NetSessionManager* session = NetSvrGameDuelDetail::Session();
    return session != nullptr ? session->GetSessionRole() : 0;
}

// The join flow's phase group: 2 while it joins the host's world.
zk_int32 NetSvrGameDuel::MultiplayFlowState() {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr ? summons->GetJoinPhaseGroup() : 0;
}

void NetSvrGameDuel::ShowNetworkMessage(zk_uint8 kind, zk_int32 number) {
    NetNotices::ShowNotice(MultiplayNoticeKey::Plain(kind), number);
}

void NetSvrGameDuel::ShowNetworkMessageWithText(zk_uint8 kind, zk_int32 number, const std::u16string& text) {
    NetNotices::ShowNoticeWithText(MultiplayNoticeKey::Plain(kind), number, text.c_str());
}

std::u16string NetSvrGameDuel::ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
    zk_wchar code[64];
    // The text is built from the returned length, not by searching for a terminator. The 64 must
    // stay equal to the buffer's size.
    const zk_size_t length = FormatServerCodeFromResult(code, 64, result.word, sourceFile, line);
    return std::u16string(code, length);
}

zk_int32 NetSvrGameDuel::CurrentAreaIndex() {
    GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    // -1 keeps a missing world or map manager apart from an area number of 0.
    return maps != nullptr ? maps->GetCurrentAreaNumber() : -1;
}

// The area index and event number together name the event; AreaEventState needs the same pair to
// follow it.
bool NetSvrGameDuel::StartAreaEvent(zk_int32 areaIndex, zk_int32 eventNumber) {
    return RestartTask(areaIndex, eventNumber);
}

// The duel event job waits for an ended state (stopped, 1, or stop requested, 5); an event still
// running or missing answers 0.
zk_uint8 NetSvrGameDuel::AreaEventState(zk_int32 areaIndex, zk_int32 eventNumber) {
    return IsTaskEnded(areaIndex, eventNumber) ? 1 : 0;
}

bool NetSvrGameDuel::RemoveInventoryItem(zk_int32 itemId) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    if (inventory == nullptr) return false;
    // Takes one piece per call. The true below means that the inventory was reached, not that the
    // item was in it.
    inventory->RemoveItem(itemId, 1);
    return true;
}

// The player table's name for the member when it has one, else the member's session name.
std::u16string NetSvrGameDuel::OpponentName(const void* playerHandle) {
    if (playerHandle == nullptr) return std::u16string();
    // The handle arrives untyped and the cast cannot check it, so the caller must pass a pointer
    // to a JTPlayerDataHandle.
    const ZKJT::JTPlayerDataHandle& member = *static_cast<const ZKJT::JTPlayerDataHandle*>(playerHandle);
    if (const NetPlayerManager* players = NetGetPlayerManager()) {
        const NetPlayerEntry* entry = players->FindEntryByHandle(member);
        // An entry with an empty name does not count as an answer; control falls through to the
        // session name.
        if (entry != nullptr && entry->name[0] != 0) {
            // A full name field may lack its terminator.
            zk_size_t length = 0;
            while (length < NetPlayerRecord::kNameUnits && entry->name[length] != 0) ++length;
            // Built from the counted range, so a name that fills the field gives exactly
            // kNameUnits units and the read stops at the field's end.
            return std::u16string(entry->name, entry->name + length);
        }
    }
    ZKTX::ZKWString name;
    member.GetName(&name);
    return std::u16string(name.c_str());
}

void NetSvrGameDuel::ShowFormattedNotice(zk_int32 textId, const std::u16string& name) {
    NetNotices::ShowMessageWithName(textId, name.c_str());
}
