/*
 * Joins the server side's summon-sign work to the running game. Sign records are read, made and
 * changed through the world's sign set, hosting and joining go to the summon sessions, and tuning
 * values come from the online parameters. Signs travel as 32-bit handles, and the record behind a
 * handle is looked up again on each call, so a sign that is gone gives a false, a zero or no
 * action. Install makes this object reachable for the server side, and Uninstall has to run before
 * the object goes away. Requests that the game has no taker for are logged or get a fixed answer.
 */
#include "Title/Source/Game/Online/NetSvrGameSummonSign.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Game/Online/NetGameSummonManager.h"
#include "Title/Source/Game/Online/NetGameSummonSessions.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignPreviewCtrl.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Server/NetSvrProperties.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Network/Session/NetSessionManager.h"
#include "Title/Source/Network/Session/NetSessionRecord.h"
#include "Title/Source/Network/Session/NetSummonManager.h"

namespace NetSvrGameSummonSignDetail {

// Handle 0 means no sign and is not passed to the set. A non-null result also proves that the sign
// set exists, which is why callers use GetSummonSignSetCtrl() after it without a null check of
// their own.
SummonSignParam* Find(zk_uint32 handle) {
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    return set != nullptr && handle != 0 ? set->FindSign(handle) : nullptr;
}

// The output is a reference to an array, so sizeof gives its full 16 bytes; with a plain pointer
// parameter it would give the pointer's size and cut the identity short.
void CopyIdentity(const NetSvrPlayerIdentity& identity, zk_uint8 (&out)[16]) {
    std::memcpy(out, identity.bytes, sizeof out);
}

zk_uint32 OwnMapId() {
    zk_uint32 mapId = 0;
    zk_int32 areaId = 0;
    // The reader fills both ids in one call; the area id is dropped, and 0 stands for an unknown
    // location.
    return NetSvrQuery::GameReader().GetOwnLocation(&mapId, &areaId) ? mapId : 0;
}

bool HasPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->GetLocalPlayerCharacter() != nullptr;
}

zk_uint32 ParamU32(zk_uint32 offset, zk_uint32 fallback) {
    zk_uint32 value = fallback;
    // On a failed read the fallback itself is returned and not value, so the answer does not
    // depend on what the failed read left in value.
    return NetSvrGameParams::ReadU32(offset, value) ? value : fallback;
}

zk_float32 ParamFloat(zk_uint32 offset, zk_float32 fallback) {
    zk_float32 value = fallback;
    return NetSvrGameParams::ReadFloat(offset, value) ? value : fallback;
}

}  // namespace NetSvrGameSummonSignDetail

// One object serves two interfaces, so it has to be set in two places; Uninstall undoes both.
void NetSvrGameSummonSign::Install() {
    NetSvrSummonSignUtil::SetGame(this);
    NetSvrSummonSignManager::SetGame(this);
}

void NetSvrGameSummonSign::Uninstall() {
    // Each place is cleared just when it still holds this object, so one installed later by
    // someone else stays. The cast gives the address of the interface part, which can differ from
    // the object's own address when a class has several bases.
    if (&NetSvrSummonSignUtil::Game() == static_cast<INetSvrSummonSignGame*>(this)) NetSvrSummonSignUtil::SetGame(nullptr);
    if (&NetSvrSummonSignManager::Game() == static_cast<INetSvrSummonSignManagerGame*>(this))
        NetSvrSummonSignManager::SetGame(nullptr);
}

// ---- The world's summon signs.

bool NetSvrGameSummonSign::ReadSign(zk_uint32 handle, NetSvrSummonSignInfo& out) {
    // The set is used below without a null check because a record that was found implies a set.
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    const SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle);
    if (record == nullptr) return false;
    // All fields are reset first, so nothing from an earlier read remains in out. When no sign is
    // found, out is not touched at all, and the return value is what tells the caller.
    out = NetSvrSummonSignInfo();
    out.valid = true;
    set->GetHandle(&out.handle, record);
    out.firstValue = set->GetFirstValue(record);
    out.secondValue = set->GetSecondValue(record);
    set->GetPlacement(&out.placement, record);
    out.kind = set->GetKind(record);
    zk_uint8 identity[16] = {};
    set->GetPlayerIdentity(identity, record);
    std::memcpy(out.owner.bytes, identity, sizeof identity);
    // Just the low 8 bits are kept: 0x101 would arrive as 1.
    out.thirdValue = zk_uint8(set->GetThirdValue(record));
    out.floorIndex = set->GetFloorIndex(record);
    return true;
}

bool NetSvrGameSummonSign::ReadCharacterSign(zk_uint32 handle, NetSvrCharacterSignInfo& out) {
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    const SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle);
    // A sign of another origin is refused like an unknown handle, with out left as it was, so
    // false does not prove that the sign is gone.
    if (record == nullptr || set->GetOrigin(record) != kSignOriginGame) return false;
    out = NetSvrCharacterSignInfo();
    out.valid = true;
    out.kind = set->GetKind(record);
    set->GetPlacement(&out.placement, record);
    out.floorIndex = set->GetFloorIndex(record);
    set->GetGeneratorEntry(&out.generatorEntry, record);
    return true;
}

zk_uint32 NetSvrGameSummonSign::CreateOwnSign(zk_uint32 kind, const NetSvrSignPlacement& placement,
                                              const NetSvrPlayerIdentity& identity, zk_uint32 floor) {
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    if (set == nullptr) return 0;
    zk_uint8 bytes[16];
    NetSvrGameSummonSignDetail::CopyIdentity(identity, bytes);
    zk_uint32 handle = 0;
    // The handle counts just when a record came back. Failure gives 0, the same value Find treats
    // as no sign, so the result can be passed on to the other calls unchecked.
    return set->CreateOwnSign(&handle, kind, placement, bytes, floor) != nullptr ? handle : 0;
}

zk_uint32 NetSvrGameSummonSign::CreateServerSign(zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
                                                 zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner,
                                                 zk_uint32 matchingValue, zk_uint32 floor, const zk_wchar* name) {
    // The handle answered here, and not signId, is what the other calls of this class take.
    // Failure gives 0, as with CreateOwnSign.
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    if (set == nullptr) return 0;
    zk_uint8 bytes[16];
    NetSvrGameSummonSignDetail::CopyIdentity(owner, bytes);
    zk_uint32 handle = 0;
    return set->CreateServerSign(&handle, kind, placement, signId, ownerPlayerId, bytes, matchingValue, floor, name) !=
                   nullptr
               ? handle
               : 0;
}

void NetSvrGameSummonSign::RemoveSign(zk_uint32 handle) {
    if (SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle)) GetSummonSignSetCtrl()->RemoveSign(record);
}

void NetSvrGameSummonSign::CollectServerSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) {
    // Emptied before the set is checked, so without a sign set the caller gets an empty list and
    // not the one from the last call.
    out.clear();
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    if (set == nullptr) return;
    std::vector<SummonSignParam*> records;
    set->CollectServerSignsInArea(zk_int32(mapId), &records);
    for (const SummonSignParam* record : records) {
        zk_uint32 handle = 0;
        // Handles are given out instead of the record pointers, since a handle can be looked up
        // again later while a pointer may outlive its record.
        set->GetHandle(&handle, record);
        out.push_back(handle);
    }
}

bool NetSvrGameSummonSign::GetPlayerName(std::u16string& out) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const PlayerStatusRecord* player = data != nullptr ? data->GetPlayerStatus() : nullptr;
    const zk_wchar* name = player != nullptr ? player->GetName() : nullptr;
    if (name == nullptr) return false;
    // A full name field may lack its terminator.
    zk_size_t length = 0;
    while (length < PlayerStatusRecord::kNameLength && name[length] != 0) ++length;
    // The length found above is used instead of the terminator, so a full field of kNameLength
    // characters is copied whole and not read past. An empty name still answers true; false means
    // that there is no name to read.
    out.assign(name, name + length);
    return true;
}

// ---- The multiplayer layer.

// The summons is hosted: the summon manager expects the sign's owner as the guest of an accept
// flow (the session the guest joins is opened by the summon job as it starts). A player who is
// joining someone else's world, or has no summon manager, hosts nothing.
bool NetSvrGameSummonSign::PrepareSummonHost(const NetSvrPlayerIdentity& identity, zk_uint32 kind, zk_uint32 playerId,
                                             zk_uint32 areaValue, zk_uint32 flag, const NetSvrSignPlacement* place) {
    (void)areaValue, (void)flag;
    // The partner record is built from the kind and the player id alone; the area value and the
    // flag take no part in hosting.
    const NetPartnerRecord request = NetGameSummonSessions::RequestOf(zk_int32(kind), playerId);
    NetSummonGuestPlace guestPlace;
    if (place != nullptr) {
        guestPlace.position[0] = place->x;
        guestPlace.position[1] = place->y;
        guestPlace.position[2] = place->z;
        // The fourth component carries the yaw, so this position must not be treated as a
        // homogeneous point; the map id travels separately in extra.
        guestPlace.position[3] = place->yaw;
        guestPlace.extra = place->mapId;
    }
    // A missing place is passed as null and not as the default guestPlace, so it cannot be
    // mistaken for a real place at those coordinates.
    if (NetGameSummonSessions::ExpectGuest(identity.Text(), request,
                                           place != nullptr ? &guestPlace : nullptr))
        return true;
    ZKKR::TraceWithCategory("Online", "summon of player %u (kind %u) refused: the summon manager takes no guest now",
                            playerId, kind);
    return false;
}

void NetSvrGameSummonSign::DropPendingSummon(const NetSvrPlayerIdentity& identity) {
    // The guest is named by the same identity text that PrepareSummonHost gave to ExpectGuest; a
    // different text form would not match it.
    NetGameSummonSessions::ForgetGuest(identity.Text());
}

// The host's own session as the guest joins it: the session's locator (its search data and the
// key of its packet stream), carried through the game server in the summons request.
bool NetSvrGameSummonSign::FillOwnSession(SessionSearchResult& out) { return NetGameSummonSessions::FillOwnSession(out); }

// Stand-in for: online services — the multiplayer layer's summon-sign answers: every kind may be placed and is enabled; non-player summons are logged and refused
bool NetSvrGameSummonSign::AcceptsPlacing(zk_uint32 kind) {
    (void)kind;
    return true;
}

bool NetSvrGameSummonSign::IsKindEnabled(zk_uint32 kind, bool character) {
    (void)kind, (void)character;
    return true;
}

bool NetSvrGameSummonSign::IsMultiplayAreaUsable(zk_uint32 kind) {
    return NetGameSummonSessions::IsMultiplayAreaUsable(zk_int32(kind), false);
}

bool NetSvrGameSummonSign::CanAcceptMultiplayRequest(zk_uint32 kind) {
    return NetGameSummonSessions::CanAcceptMultiplayRequest(zk_int32(kind));
}

// The sessions answer whether multiplay can be taken now, which is the opposite of the question
// asked here, hence the negation.
bool NetSvrGameSummonSign::IsSummonManagerBusy() { return !NetGameSummonSessions::TakesMultiplayNow(); }

bool NetSvrGameSummonSign::CanAcceptRequest(zk_uint32 playerId, zk_uint32 kind) {
    return NetGameSummonSessions::CanAcceptRequest(playerId, zk_int32(kind), kSummonSignMode);
}

bool NetSvrGameSummonSign::SummonSlotCheck(zk_uint32 kind) { return NetGameSummonSessions::SlotAccepts(zk_int32(kind)); }

void NetSvrGameSummonSign::SummonCharacterPhantom(zk_uint32 generatorEntry) {
    ZKKR::TraceWithCategory("Online", "non-player summon of generator entry %08x: no phantom manager takes it", generatorEntry);
}

// The summoner's session comes from another player through the game server: a locator that does
// not read joins nothing, and neither does a summons while the summon manager holds a flow.
void NetSvrGameSummonSign::JoinSummoner(const NetSvrSummonSignSummonsRecord& push, zk_uint32 kind, zk_uint8 first,
                                        zk_uint8 second) {
    // The kind and the two bytes first become a join record and then the partner record that the
    // session layer takes.
    const NetPartnerRecord request = NetGameRequestRecordFromJoin(NetSvrQuery::BuildJoinRecord(kind, first, second));
    // Nothing is returned to the caller, so the log line is the one trace of a join that did not
    // start.
    if (!NetGameSummonSessions::JoinHostSession(push.session.session, request, zk_int32(push.summonerPlayerId)))
        ZKKR::TraceWithCategory("Online", "summoned by player %u through a sign of kind %u: no join flow starts",
                                push.summonerPlayerId, kind);
}

// ---- Notices: the network message window is not built yet, so they go to the log.

bool NetSvrGameSummonSign::ShowNotice(zk_uint32 kind, zk_int32 number, const zk_wchar* text) {
    // The log tells whether a text came, not what it says; the answer is true for each kind and
    // number.
    ZKKR::TraceWithCategory("Online", "summon-sign notice %d for kind %u%s", number, kind, text != nullptr ? " (with text)" : "");
    return true;
}

void NetSvrGameSummonSign::ShowSystemMessage(zk_int32 row, const zk_wchar* text) {
    ZKKR::TraceWithCategory("Online", "system message row %d%s", row, text != nullptr ? " (with text)" : "");
}

void NetSvrGameSummonSign::ShowTextById(zk_int32 id) { ZKKR::TraceWithCategory("Online", "online text %d", id); }

void NetSvrGameSummonSign::HandNoticeToSummonManager(zk_uint32 kind, zk_int32 number) {
    ZKKR::TraceWithCategory("Online", "summon manager notice %d for kind %u", number, kind);
}

std::u16string NetSvrGameSummonSign::FormatErrorCode(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
    zk_wchar text[64] = {};
    const zk_size_t length = FormatServerCode(text, 64, zk_int32(result.GetCode()), zk_int32(result.GetSubcode()),
                                              sourceFile, line);
    // The length may not fit the 64-character buffer, so it is capped at 63, the most that fits
    // beside a terminator: 20 gives 20 characters, 80 gives 63.
    return std::u16string(text, text + (length < 64 ? length : 63));
}

// ---- The sign controller beyond the records.

bool NetSvrGameSummonSign::GetPlacePlacement(NetSvrSignPlacement& out, zk_uint32& floor) {
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    // Without a sign set the call stops at the first test, and out and floor keep their earlier
    // values.
    return set != nullptr && set->GetPlacePlacement(&out, &floor);
}

bool NetSvrGameSummonSign::IsDisabled(zk_uint32 handle) {
    const SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle);
    // False also covers a handle that finds no sign, so it does not prove that the sign is there
    // and enabled; FindSign answers that.
    return record != nullptr && GetSummonSignSetCtrl()->IsDisabled(record);
}

void NetSvrGameSummonSign::Disable(zk_uint32 handle) {
    if (SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle)) GetSummonSignSetCtrl()->Disable(record);
}

void NetSvrGameSummonSign::Enable(zk_uint32 handle) {
    if (SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle)) GetSummonSignSetCtrl()->Enable(record);
}

void NetSvrGameSummonSign::CollectCharacterSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) {
    // Follows CollectServerSigns step by step, with the list emptied first and handles given out,
    // so a change to that contract belongs in both.
    out.clear();
    ISummonSignSetCtrl* set = GetSummonSignSetCtrl();
    if (set == nullptr) return;
    std::vector<SummonSignParam*> records;
    set->CollectCharacterSignsInArea(zk_int32(mapId), &records);
    for (const SummonSignParam* record : records) {
        zk_uint32 handle = 0;
        set->GetHandle(&handle, record);
        out.push_back(handle);
    }
}

void NetSvrGameSummonSign::AdoptSign(zk_uint32 handle) {
    // Unlike Enable and Disable, this passes the handle on without Find, so the set itself has to
    // deal with a zero or unknown one.
    if (ISummonSignSetCtrl* set = GetSummonSignSetCtrl()) set->AdoptSign(handle);
}

void NetSvrGameSummonSign::SetKind(zk_uint32 handle, zk_uint32 kind) {
    if (SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle)) GetSummonSignSetCtrl()->SetKind(record, kind);
}

zk_uint32 NetSvrGameSummonSign::SignType(zk_uint32 kind) { return SignKindClass(kind); }

// ---- Game state.

bool NetSvrGameSummonSign::IsOnlinePlayReady() {
    GameWorld* game = GetGameWorld();
    // Ready here means in game with a local player. The login to the game server is not part of it
    // and is asked through IsOnlineFlagSet.
    return game != nullptr && game->IsInGame() && game->GetLocalPlayerCharacter() != nullptr;
}

bool NetSvrGameSummonSign::IsGroupAllowed(zk_int32 group) {
    // Without this check the choice in the loop would treat each group other than 1, such as 3, as
    // group two.
    if (group != 1 && group != 2) return false;
    if (!IsAreaSignFlagSet()) return false;
    // Group one alone needs a local player; group two goes on without one.
    if (group == 1 && !NetSvrGameSummonSignDetail::HasPlayer()) return false;
    // One usable kind is enough for the group. Kinds 0 to 19 are tried, so a kind numbered 20 or
    // higher would go unseen unless this bound is raised with it.
    for (zk_uint32 kind = 0; kind < 20; ++kind) {
        const bool inGroup = group == 1 ? NetSvrSummonSignUtil::IsGroupOneKind(zk_int32(kind))
                                        : NetSvrSummonSignUtil::IsGroupTwoKind(zk_int32(kind));
        // Membership is tested first, so the area question is asked just for kinds that belong to
        // the group.
        if (inGroup && IsMultiplayAreaUsable(kind)) return true;
    }
    return false;
}

bool NetSvrGameSummonSign::IsAreaSignFlagSet() {
    zk_uint8 flags = 0;
    // The order of the tests matters: map id 0 (location unknown) stops before the lookup, and
    // flags is tested just after the lookup has succeeded.
    return NetSvrGameSummonSignDetail::OwnMapId() != 0 &&
           NetSvrGameParams::AreaFlagsOf(NetSvrGameSummonSignDetail::OwnMapId(), flags) && (flags & kAreaSummonSignsBit) != 0;
}

// The map collision under a placement is resolved by the sign set once the sign is in range: a
// loaded map gives floor handle 0.
zk_int32 NetSvrGameSummonSign::FloorHandle(const NetSvrSignPlacement& placement) {
    // The sign is tested before the cast, because a map id of -1 would turn into 4294967295 as an
    // unsigned number. Here 0 is the good answer and -1 the failure, unlike sign handles, where 0
    // means none.
    return placement.mapId >= 0 && NetSvrQuery::GameReader().IsLoadedMapId(zk_uint32(placement.mapId)) ? 0 : -1;
}

// The properties keep no matching value of their own yet.
zk_uint32 NetSvrGameSummonSign::PropertiesMatchingValue() { return 0; }

zk_uint8 NetSvrGameSummonSign::SubstitutionPercent() {
    const NetParamRow row = NetSvrGameParams::CurrentRow();
    constexpr zk_size_t kPercentAt = 436;
    // The value is a single byte at offset 436, so the row must be at least 437 bytes long; a
    // shorter row gives 0 percent.
    return row.Holds(kPercentAt, 1) ? row.U8(kPercentAt, 0) : 0;
}

// The map records' area values and the multiplay factors of the kinds' rows are not kept by any
// table yet: no location record, so no server sign is hidden by the filter.
bool NetSvrGameSummonSign::GetFilterInputs(FilterInputs& out) {
    (void)out;
    return false;
}

bool NetSvrGameSummonSign::IsOnlineFlagSet() {
    GameWorld* game = GetGameWorld();
    const NetBasicManager* basic = game != nullptr ? game->GetNetBasicManager() : nullptr;
    // This asks about the game-server login and can be true without a local player, so it does not
    // stand in for IsOnlinePlayReady.
    return basic != nullptr && basic->IsGameServerLoggedIn();
}

INetSvrSummonSignManagerGame::Params NetSvrGameSummonSign::GetParams() {
    using NetSvrGameSummonSignDetail::ParamFloat;
    using NetSvrGameSummonSignDetail::ParamU32;
    // The structure starts with its own defaults, and each field is passed as its own fallback, so
    // a parameter that cannot be read keeps its default. The first argument is a byte offset into
    // the parameters, not an index: neighbouring four-byte values are 4 apart, as 20, 24 and 28
    // are.
    Params params;
    params.listMinInterval = ParamFloat(20, params.listMinInterval);
    params.listRefreshInterval = ParamFloat(24, params.listRefreshInterval);
    params.listTotal = ParamU32(28, params.listTotal);
    params.signsPerCell = ParamU32(32, params.signsPerCell);
    params.ownSignUpdateInterval = ParamFloat(36, params.ownSignUpdateInterval);
    // The parameters come from outside: a radius past the cell field's range asks for no more.
    constexpr zk_uint32 kMostCells = 16;
    params.cellRadius = ParamU32(56, params.cellRadius);
    params.cellsAbove = ParamU32(60, params.cellsAbove);
    params.cellsBelow = ParamU32(64, params.cellsBelow);
    // The cap comes after the read, so it holds for defaults as well: 500 becomes 16, while 16 and
    // 0 stay. The fields are compared as unsigned numbers, so a negative value from outside shows
    // up as a huge one and is capped too.
    if (params.cellRadius > kMostCells) params.cellRadius = kMostCells;
    if (params.cellsAbove > kMostCells) params.cellsAbove = kMostCells;
    if (params.cellsBelow > kMostCells) params.cellsBelow = kMostCells;
    params.mirrorKnightListInterval = ParamFloat(440, params.mirrorKnightListInterval);
    params.mirrorKnightSignLifetime = ParamFloat(444, params.mirrorKnightSignLifetime);
    params.mirrorKnightListValue = ParamU32(448, params.mirrorKnightListValue);
    return params;
}

// ---- The sign-owner previews.

bool NetSvrGameSummonSign::IsSummonSignType(zk_uint32 handle) {
    // Type 0 is ruled out separately, whatever category it maps to. The answer comes from the
    // handle's bits without a lookup, so true does not mean that the sign still exists; FindSign
    // tells that.
    return SignCategory(SignHandleBits::TypeOf(handle)) == kSignCategorySummonSign && SignHandleBits::TypeOf(handle) != 0;
}

zk_uint32 NetSvrGameSummonSign::GetSignOrigin(zk_uint32 handle) {
    const SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle);
    // Zero is the answer for a handle that finds no record.
    return record != nullptr ? GetSummonSignSetCtrl()->GetOrigin(record) : 0;
}

bool NetSvrGameSummonSign::FindSign(zk_uint32 handle) { return NetSvrGameSummonSignDetail::Find(handle) != nullptr; }

bool NetSvrGameSummonSign::IsVisible(zk_uint32 handle) {
    const SummonSignParam* record = NetSvrGameSummonSignDetail::Find(handle);
    // A sign that is gone counts as not visible, so callers need no separate FindSign before this.
    return record != nullptr && GetSummonSignSetCtrl()->IsVisible(record);
}

// No table of non-player characters exists yet: no generator entry names a character.
bool NetSvrGameSummonSign::GetGeneratorParamId(zk_uint32 generatorEntry, zk_int32& paramId) {
    (void)generatorEntry, (void)paramId;
    return false;
}

void NetSvrGameSummonSign::EndPreview(zk_uint32 handle) {
    GameWorld* game = GetGameWorld();
    SignManager* signs = game != nullptr ? game->GetSignManager() : nullptr;
    // The handle goes straight to the preview controller without Find, so the end of a preview can
    // be requested even after its sign has left the set.
    if (SignPreviewCtrl* preview = signs != nullptr ? signs->GetPreviewCtrl() : nullptr) preview->RequestEnd(handle);
}
