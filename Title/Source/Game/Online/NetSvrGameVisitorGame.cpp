/*
 * Answers the visitor feature's questions by passing each to the part of the game that holds the
 * answer: the query reader for the player, the parameter row for tuning values, the summon manager
 * and its sessions for guests and joins. No answer is cached here, so each one describes the
 * moment of the call and may differ at the next. On the host's side PrepareGuest announces an
 * expected visitor under its identity text, and GiveUpGuest withdraws it by the same text. On the
 * visitor's side JoinHost turns the visit's code into a request and enters the host's session with
 * it.
 */
#include "Title/Source/Game/Online/NetSvrGameVisitorGame.h"

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Online/NetGameSummonManager.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

NetSvrGameVisitorGame& NetSvrGameVisitorGame::Instance() {
    // Built on the first call and kept until the program ends, so the reference may be held.
    static NetSvrGameVisitorGame game;
    return game;
}

bool NetSvrGameVisitorGame::HasLocalPlayer() {
    // The three values are read only because the reader demands them; whether the read succeeds is
    // the whole answer.
    zk_int32 type = 0, locationType = 0, locationValue = 0;
    return NetSvrQuery::GameReader().GetPlayerCharacter(&type, &locationType, &locationValue);
}

bool NetSvrGameVisitorGame::IsInGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame();
}

bool NetSvrGameVisitorGame::HasOnlineBootstrap() { return NetGetBasicManagerGame() != nullptr; }

bool NetSvrGameVisitorGame::GetAvailabilityInputs(AvailabilityInputs& out) {
    zk_int32 type = 0, locationType = 0, locationValue = 0;
    // Without a player character nothing is written, so out keeps the caller's values and must not
    // be used after false.
    if (!NetSvrQuery::GameReader().GetPlayerCharacter(&type, &locationType, &locationValue)) return false;
    out.covenant = NetSvrQuery::Covenant();
    out.side = false;
    out.locationValue = locationValue;
    return true;
}

bool NetSvrGameVisitorGame::GetParamU32(zk_uint32 offset, zk_uint32& out) { return NetSvrGameParams::ReadU32(offset, out); }

bool NetSvrGameVisitorGame::GetParamFloat(zk_uint32 offset, zk_float32& out) {
    return NetSvrGameParams::ReadFloat(offset, out);
}

bool NetSvrGameVisitorGame::GetParamU8(zk_uint32 offset, zk_uint8& out) {
    const NetParamRow row = NetSvrGameParams::CurrentRow();
    // The offset must lie inside the row: with a row of 100 bytes, 99 is the last that reads and
    // 100 is refused. An empty row is refused whatever the offset, and out stays unwritten in both
    // cases.
    if (row.IsEmpty() || offset >= row.size) return false;
    out = row.data[offset];
    return true;
}

bool NetSvrGameVisitorGame::IsSummonManagerBusy() {
    return NetGetSummonManager() == nullptr || NetIsSummonBusy();
}

void NetSvrGameVisitorGame::ShowMultiplayNotice(zk_uint8 code, zk_int32 number) {
    // The format takes the number first and the code second, the reverse of the parameters.
    ZKKR::TraceWithCategory("Online", "multiplay notice %d for visitor kind %d", number, zk_int32(code));
}

void NetSvrGameVisitorGame::ShowFrontEndMessage(zk_int32 id) {
    ZKKR::TraceWithCategory("Online", "front-end message %d", id);
}

namespace NetSvrGameVisitorGameDetail {

// The request records' kind byte of the visitor feature.
constexpr zk_uint8 kVisitorKind = 3;

}  // namespace NetSvrGameVisitorGameDetail

// The host's session came from another player through the game server: one that does not read
// joins nothing.
bool NetSvrGameVisitorGame::JoinHost(const SessionSearchResult& session, zk_uint8 code) {
    const NetPartnerRecord request = NetGameRequestRecordFromJoin(
        NetSvrQuery::BuildJoinRecord(code, NetSvrGameVisitorGameDetail::kVisitorKind, 0));
    return NetGameSummonSessions::JoinHostSession(session, request, 0);
}

bool NetSvrGameVisitorGame::FillOwnSession(SessionSearchResult& out) { return NetGameSummonSessions::FillOwnSession(out); }

bool NetSvrGameVisitorGame::PrepareGuest(const NetSvrPlayerIdentity& identity, zk_uint8 code, zk_uint32 playerId,
                                         zk_uint32 domainId, zk_int32 mode) {
    (void)domainId, (void)mode;
    // The identity's text is the key of the expectation; code and player id travel together in the
    // request. The domain and the mode do not affect the result.
    return NetGameSummonSessions::ExpectGuest(identity.Text(), NetGameSummonSessions::RequestOf(code, playerId), nullptr);
}

void NetSvrGameVisitorGame::GiveUpGuest(const NetSvrPlayerIdentity& identity) {
    // Needs the same identity that PrepareGuest was given, as nothing else names the guest.
    NetGameSummonSessions::ForgetGuest(identity.Text());
}

bool NetSvrGameVisitorGame::IsVisitorCodeFree(zk_uint8 code, bool secondQuery) {
    (void)secondQuery;
    NetSummonManager* summons = NetGetSummonManager();
    // Taken means that a flow of this very type is held: with one of type 6, code 6 answers false
    // while code 8 can still be free. Without a manager no code is free, in line with
    // IsSummonManagerBusy, which then reports busy.
    return summons != nullptr && summons->FindAcceptByType(code) == nullptr;
}

bool NetSvrGameVisitorGame::KnowsPlayer(const NetSvrPlayerIdentity& identity) {
    NetSummonManager* summons = NetGetSummonManager();
    return summons != nullptr && summons->IsAcceptKnown(identity.Text());
}

bool NetSvrGameVisitorGame::CanAcceptRequest(zk_uint32 playerId, zk_uint8 code, zk_int32 mode) {
    return NetGameSummonSessions::CanAcceptRequest(playerId, code, mode);
}

bool NetSvrGameVisitorGame::IsMultiplayAreaUsable(zk_uint8 code) {
    return NetGameSummonSessions::IsMultiplayAreaUsable(code, false);
}

bool NetSvrGameVisitorGame::CanAcceptMultiplayRequest(zk_uint8 code) {
    return NetGameSummonSessions::CanAcceptMultiplayRequest(code);
}

zk_uint8 NetSvrGameVisitorGame::MultiplayTypeByte(zk_uint8 code) {
    return NetMultiplayTypeTable::Column(code, NetMultiplayTypeRow::kCategory);
}
