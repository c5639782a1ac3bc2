/*
 * Connects the break-in manager to the running game, mostly by forwarding: session and admission
 * questions go to NetGameSummonSessions, parameters and area flags come through NetSvrGameParams,
 * and notices go out through the query layer's game reader. It holds no state, so an expected
 * invader is remembered on the session side and is found again by online id. The remaining work is
 * adapting: filling in defaults, narrowing text and turning formatted codes into strings.
 */
#include "Title/Source/Game/Online/NetSvrGameBreakIn.h"

#include <cstdio>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Online/NetGameSummonManager.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Network/Session/NetLastResultTable.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSvrGameBreakInDetail {

// Byte offsets into the current parameter row. The first is read as a float, the second as a
// four-byte integer and the third as a single byte, so changing an offset also means checking the
// reader used in GetParams.
constexpr zk_uint32 kAnswerWaitAt = 8;
constexpr zk_uint32 kTargetCountAt = 92;
constexpr zk_size_t kOtherAreaPercentAt = 421;
// A bit of the same area byte that holds kAreaBloodstains (1) and kAreaGhosts (4), so the values
// must not overlap.
constexpr zk_uint8 kAreaBreakIn = 8;

std::u16string Widen(const char* text) {
    std::u16string out;
    for (const char* c = text; *c != '\0'; ++c) out.push_back(char16_t(static_cast<unsigned char>(*c)));
    return out;
}

std::string Narrow(const std::u16string& text) {
    std::string out;
    // Works on single UTF-16 units: anything outside ASCII becomes one question mark, and a
    // character stored as a surrogate pair becomes two.
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

}  // namespace NetSvrGameBreakInDetail

bool NetSvrGameBreakIn::IsInGame() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame();
}

zk_int32 NetSvrGameBreakIn::CharacterClass(zk_int32 characterType) {
    return ChrType::GetClass(characterType);
}

bool NetSvrGameBreakIn::IsAreaBreakInFlagSet() {
    return (NetSvrGameParams::AreaFlags() & NetSvrGameBreakInDetail::kAreaBreakIn) != 0;
}

INetSvrBreakInGame::Params NetSvrGameBreakIn::GetParams() {
    using namespace NetSvrGameBreakInDetail;
    Params params;
    // A failed read leaves its field as Params set it up, which is why the results of these two
    // calls can be ignored. The percentage below is assigned in every case, with 0 as its
    // fallback.
    NetSvrGameParams::ReadFloat(kAnswerWaitAt, params.answerWaitSeconds);
    NetSvrGameParams::ReadU32(kTargetCountAt, params.targetCount);
    params.otherAreaPercent = NetSvrGameParams::CurrentRow().U8(kOtherAreaPercentAt, 0);
    return params;
}

bool NetSvrGameBreakIn::IsSummonBusy() {
    // No summon manager counts as busy, so callers hold off instead of starting a flow that
    // nothing could run. The null test comes first and spares the second call.
    return NetGetSummonManager() == nullptr || NetIsSummonBusy();
}

void NetSvrGameBreakIn::StopSummonFlow() {
    if (NetSummonManager* summons = NetGetSummonManager()) summons->CancelJoin();
}

bool NetSvrGameBreakIn::CanAcceptMultiplayRequest(zk_uint8 phantomType) {
    return NetGameSummonSessions::CanAcceptMultiplayRequest(phantomType);
}

bool NetSvrGameBreakIn::IsMultiplayAreaUsable(zk_uint8 phantomType) {
    return NetGameSummonSessions::IsMultiplayAreaUsable(phantomType, false);
}

bool NetSvrGameBreakIn::DoPlayerTableAndAreaAccept() { return NetGameSummonSessions::PlayerTableAcceptsGuest(); }

bool NetSvrGameBreakIn::CanAcceptRequest(zk_uint32 playerId, zk_uint8 phantomType, zk_int32 mode) {
    return NetGameSummonSessions::CanAcceptRequest(playerId, phantomType, mode);
}

// The owner's session came from another player through the game server: one that does not read
// joins nothing.
void NetSvrGameBreakIn::JoinSession(const SessionSearchResult& session, const NetSvrQuery::NetSvrJoinRecord& join,
                                    zk_uint32 ownerPlayerId) {
    // The join record is turned into the summon layer's request form before the flow starts. A
    // refusal is only traced, since the method returns nothing; callers can't learn from it that
    // no join began.
    if (!NetGameSummonSessions::JoinHostSession(session, NetGameRequestRecordFromJoin(join), zk_int32(ownerPlayerId)))
        ZKKR::TraceWithCategory("Online", "invading player %u: no join flow starts", ownerPlayerId);
}

bool NetSvrGameBreakIn::ExpectInvader(const std::string& onlineId, zk_uint8 phantomType, zk_uint32 playerId,
                                      zk_uint32 domainId, zk_int32 mode) {
    (void)domainId, (void)mode;
    // Only the phantom type and player id go into the request; the domain id and mode play no
    // part. The online id is the key, so CancelExpectation must be given the same one to undo
    // this.
    return NetGameSummonSessions::ExpectGuest(onlineId.c_str(), NetGameSummonSessions::RequestOf(phantomType, playerId),
                                              nullptr);
}

void NetSvrGameBreakIn::CancelExpectation(const std::string& onlineId, zk_uint32 playerId) {
    (void)playerId;
    NetGameSummonSessions::ForgetGuest(onlineId.c_str());
}

bool NetSvrGameBreakIn::FillOwnSession(SessionSearchResult& out) { return NetGameSummonSessions::FillOwnSession(out); }

bool NetSvrGameBreakIn::ShowNotice(zk_uint8 phantomType, zk_int32 number, const std::u16string&) {
    // The text is not used, and the argument order changes: number first, then phantom type. Both
    // are integers, so a swap would compile unnoticed.
    return NetSvrQuery::GameReader().ShowMultiplayNotice(number, phantomType);
}

void NetSvrGameBreakIn::ShowSystemMessage(zk_int32 row, const std::u16string& text) {
    // The narrowed string is a temporary that lives until this call returns, so the pointer is
    // good only for the length of the call.
    NetSvrQuery::GameReader().ShowSystemMessage(row, NetSvrGameBreakInDetail::Narrow(text).c_str());
}

// The multiplayer layer's code of the local side's last result with the number and the code.
std::u16string NetSvrGameBreakIn::DiagnosticText(zk_int32 code) {
    zk_wchar text[64];
    const zk_size_t length = NetFormatLocalCode(text, 64, kDiagnosticNumber, code);
    // Built from the returned length, not by looking for a terminator, so that length must stay
    // within the 64 units of the buffer.
    return std::u16string(text, text + length);
}

std::u16string NetSvrGameBreakIn::ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
    zk_wchar text[64];
    // Only the result's word goes into the code, together with the caller's source file and line
    // number, so the same failure reported from two places can give different texts.
    const zk_size_t length = FormatServerCodeFromResult(text, 64, result.word, sourceFile, line);
    return std::u16string(text, text + length);
}
