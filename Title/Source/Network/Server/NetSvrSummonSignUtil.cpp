/*
 * Answers what a sign kind may do, moves summon signs between server blobs and the game world, and
 * picks the notice for each outcome. Kind questions are settled by constant tables; sign handles,
 * the player's name and notices go through Game(), whose installed pointer is the state these
 * functions share. For a list answer, DropRejectedSigns trims the lists, RemoveUnlistedServerSigns
 * clears what the server no longer lists, and CreateListedSigns decodes and places the rest. In
 * the other direction, BuildSignData fills a record that WriteSignData turns into bytes.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"

namespace NetSvrSummonSignUtil {

namespace Tables {

// Stands in while no game is installed, so callers of Game() need no null check and simply get the
// defaults' refusals.
INetSvrSummonSignGame g_noGame;
INetSvrSummonSignGame* g_game = nullptr;

constexpr zk_int32 kKindCount = 20;
// Indexed by kind. Kinds 1 and 3 share class 0, 2 and 4 class 1, 7 and 9 class 2; 15, 13 and 14
// have classes 3, 4 and 5 to themselves.
constexpr zk_int32 kClassOfKind[kKindCount] = {6, 0, 1, 0, 1, 6, 6, 2, 6, 2, 6, 6, 6, 4, 5, 3, 6, 6, 6, 6};

struct ClassRow {
    bool kindFlag;
    bool hostingFlag;
    zk_int32 noticeRows[3];
};
// Indexed by class 0-5. Class 6 has no row, so an index must be checked before it is used here.
constexpr ClassRow kClassRows[6] = {
    {false, false, {45, 17, 49}}, {false, false, {46, 18, 50}}, {true, true, {47, 19, 51}},
    {true, true, {47, 19, 51}},   {true, false, {48, 20, 52}},  {true, false, {0, 0, 0}},
};
// The variant notices of the notice service.
constexpr zk_int32 kVariantNotices[3] = {33, 5, 34};

// Matches every covenant when it stands in a row; it is compared with the row's value, not with
// the caller's.
constexpr zk_int32 kAnyCovenant = -1;
struct Substitution {
    zk_int32 kind;
    zk_int32 covenant;
    zk_int32 locationValue;
    zk_int32 newKind;
};
// A match needs kind, covenant and location value together: kind 7 with covenant 9 becomes 15 at
// location value 1, but stays 7 at location value 0.
constexpr Substitution kTableOne[] = {
    {1, 1, 0, 3}, {2, 1, 0, 4}, {7, 3, 0, 9}, {1, 1, 2, 3}, {2, 1, 2, 4},
    {7, 3, 2, 9}, {7, 9, 1, 15}, {1, 1, 4, 3}, {2, 1, 4, 4}, {7, 3, 4, 9},
};
constexpr Substitution kTableTwo[] = {{7, kAnyCovenant, 4, 14}, {9, kAnyCovenant, 4, 14}};

template <zk_size_t N>
zk_int32 LookUp(const Substitution (&table)[N], zk_int32 kind, zk_int32 covenant, zk_int32 locationValue) {
    // The first matching row wins, so the order of rows would matter if two could match the same
    // input.
    for (const Substitution& row : table)
        if (row.kind == kind && (row.covenant == kAnyCovenant || row.covenant == covenant) &&
            row.locationValue == locationValue)
            return row.newKind;
    // Without a match the kind passes through unchanged, which lets the two tables be chained.
    return kind;
}

// Null for class 6, which covers both unusable kinds and kinds outside 0-19; the flag functions
// turn that into false.
inline const ClassRow* RowOf(zk_int32 kind) {
    const zk_int32 summonClass = SummonClass(kind);
    return summonClass >= 0 && summonClass < 6 ? &kClassRows[summonClass] : nullptr;
}

}  // namespace Tables

void SetGame(INetSvrSummonSignGame* game) { Tables::g_game = game; }

INetSvrSummonSignGame& Game() { return Tables::g_game != nullptr ? *Tables::g_game : Tables::g_noGame; }

zk_int32 SummonClass(zk_int32 kind) {
    return kind >= 0 && kind < Tables::kKindCount ? Tables::kClassOfKind[kind] : kUnusableClass;
}

bool IsUsableKind(zk_int32 kind) { return SummonClass(kind) != kUnusableClass; }

bool KindFlag(zk_int32 kind) {
    const Tables::ClassRow* row = Tables::RowOf(kind);
    return row != nullptr && row->kindFlag;
}

bool HostingFlag(zk_int32 kind) {
    const Tables::ClassRow* row = Tables::RowOf(kind);
    return row != nullptr && row->hostingFlag;
}

bool IsGroupOneKind(zk_int32 kind) { return kind >= 1 && kind <= 4; }

bool IsGroupTwoKind(zk_int32 kind) { return kind == 7 || kind == 9 || kind == 13 || kind == 14 || kind == 15; }

zk_int32 NoticeRow(zk_int32 summonClass, zk_int32 variant) {
    // A result of 0 is ambiguous: it comes from a bad class or variant, but also from class 5,
    // whose row holds zeros. Callers have to treat it as no row.
    if (summonClass < 0 || summonClass >= 6 || variant < 0 || variant > 2) return 0;
    return Tables::kClassRows[summonClass].noticeRows[variant];
}

zk_int32 SubstituteKindByTableOne(zk_int32 kind, zk_int32 covenant, zk_int32 locationValue) {
    return Tables::LookUp(Tables::kTableOne, kind, covenant, locationValue);
}

zk_int32 SubstituteKind(zk_int32 kind, zk_int32 covenant, zk_int32 locationValue, zk_int32 percent) {
    const zk_int32 first = SubstituteKindByTableOne(kind, covenant, locationValue);
    // The remainder is 0-99 and the added 1 makes it 1-100, so percent 0 never reaches table two
    // and percent 100 always does.
    const zk_int32 draw = zk_int32(NetSvrQuery::GameReader().NextRandom() % 100u) + 1;
    if (percent < draw) return first;
    // Looks up the result of table one, not the original kind. Kind 7, covenant 3, location value
    // 4 first becomes 9, then 14 when the draw allows it.
    return Tables::LookUp(Tables::kTableTwo, first, covenant, locationValue);
}

bool WriteSignData(const NetSvrSummonSignAppData& record, std::vector<zk_uint8>& blob) {
    return NetSvrSummonSignAppData::Write(record, blob);
}

bool ReadSignData(const zk_uint8* blob, zk_size_t size, NetSvrSummonSignAppData& record) {
    return NetSvrSummonSignAppData::Read(blob, size, record);
}

bool BuildSignData(const NetSvrSignPlacement& placement, zk_uint8 kind, zk_uint8 matchingValue, zk_uint8 floorByte,
                   NetSvrSummonSignAppData& out) {
    // A placement's position is local to its area already, as the sign sets keep it; the area
    // must be loaded.
    const zk_float32 local[3] = {placement.x, placement.y, placement.z};
    // Filled by ToWorld but not used afterwards: the conversion serves as the test that the area
    // is loaded, and the record keeps the local position.
    zk_float32 world[3] = {0.0f, 0.0f, 0.0f};
    // The sign test comes first because the cast to unsigned would turn a negative id into a large
    // one.
    if (placement.mapId < 0 ||
        !NetSvrQuery::ToWorld(NetSvrQuery::MapNumber(zk_uint32(placement.mapId)), local, world))
        return false;
    // Built aside and copied at the end, so out is untouched when the function returns false.
    NetSvrSummonSignAppData record;
    for (int i = 0; i < 3; ++i) record.position[i] = local[i];
    record.yaw = placement.yaw;
    record.kind = kind;
    record.matchingValue = matchingValue;
    record.floorByte = floorByte;
    std::u16string name;
    // A missing name does not fail the call; the record then keeps the name it was constructed
    // with.
    if (Game().GetPlayerName(name)) record.SetName(name.data(), name.size());
    out = record;
    return true;
}

NetSvrSummonSignInfo GetSignInfo(zk_uint32 handle) {
    NetSvrSummonSignInfo info;
    // Returns a fresh record on failure, so that fields ReadSign may have filled before giving up
    // do not reach the caller.
    if (handle == 0 || !Game().ReadSign(handle, info)) return NetSvrSummonSignInfo();
    info.valid = true;
    return info;
}

NetSvrCharacterSignInfo GetCharacterSignInfo(zk_uint32 handle) {
    NetSvrCharacterSignInfo info;
    if (handle == 0 || !Game().ReadCharacterSign(handle, info)) return NetSvrCharacterSignInfo();
    info.valid = true;
    return info;
}

zk_uint32 CreateOwnWorldSign(zk_uint32 kind, const NetSvrSignPlacement& placement, const NetSvrPlayerIdentity& identity,
                             zk_uint32 floor) {
    return Game().CreateOwnSign(kind, placement, identity, floor);
}

void RemoveWorldSign(zk_uint32 handle) {
    if (handle != 0) Game().RemoveSign(handle);
}

zk_uint32 CreateServerWorldSign(const Marn2ClientLib::SignData& sign, const NetSvrSummonSignAppData& record) {
    const zk_int32 mapNumber = zk_int32(sign.area_id);
    // The sign set keeps positions local to the area, as the blob carries it; the area must be
    // loaded.
    const zk_float32 local[3] = {record.position[0], record.position[1], record.position[2]};
    zk_float32 world[3] = {0.0f, 0.0f, 0.0f};
    // Leaves before anything is created, and the 0 keeps CreateListedSigns from counting the sign.
    if (!NetSvrQuery::ToWorld(mapNumber, local, world)) return 0;
    NetSvrSignPlacement placement;
    // The server names areas by map number while placements carry a map id, so the number is
    // converted back here, the reverse of the step in BuildSignData.
    placement.mapId = zk_int32(NetSvrQuery::MapIdFromNumber(mapNumber));
    placement.x = local[0];
    placement.y = local[1];
    placement.z = local[2];
    placement.yaw = record.yaw;
    placement.cellId = sign.cell_id;
    const NetSvrPlayerIdentity owner = NetSvrPlayerIdentity::FromText(sign.user_id.data(), sign.user_id.size());
    return Game().CreateServerSign(record.kind, placement, sign.sign_info.sign_id, sign.sign_info.player_id, owner,
                                   record.matchingValue, record.floorByte, record.name);
}

// Appends to out without clearing it; handles whose sign is gone are skipped, so the result can be
// shorter than the input.
void HeldSignInfos(const std::vector<zk_uint32>& handles, std::vector<Marn2Sv::SignInfo>& out) {
    for (zk_uint32 handle : handles) {
        const NetSvrSummonSignInfo info = GetSignInfo(handle);
        if (!info.valid) continue;
        Marn2Sv::SignInfo held;
        held.player_id = info.secondValue;
        held.sign_id = info.firstValue;
        out.push_back(held);
    }
}

// Done ahead of the other two list steps, this makes a rejected sign count as unlisted, so it is
// removed from the world, and keeps it from being placed again.
void DropRejectedSigns(const std::vector<zk_uint32>& rejectedIds, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>& validSigns,
                       Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>& newSigns) {
    auto rejected = [&rejectedIds](zk_uint32 id) {
        for (zk_uint32 r : rejectedIds)
            if (r == id) return true;
        return false;
    };
    // Going backwards, an erase shifts only elements already examined. With three entries i runs
    // 2, 1, 0; with none the test fails at once, before the unsigned index is used.
    for (zk_size_t i = validSigns.size(); i-- > 0;)
        if (rejected(validSigns[i].sign_id)) validSigns.erase(validSigns.begin() + std::ptrdiff_t(i));
    for (zk_size_t i = newSigns.size(); i-- > 0;)
        if (rejected(newSigns[i].sign_info.sign_id)) newSigns.erase(newSigns.begin() + std::ptrdiff_t(i));
}

void RemoveUnlistedServerSigns(zk_uint32 mapId, const Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>& validSigns) {
    std::vector<zk_uint32> handles;
    // The handles are gathered before any removal, so removing signs does not disturb the walk.
    Game().CollectServerSigns(mapId, handles);
    for (zk_uint32 handle : handles) {
        const NetSvrSummonSignInfo info = GetSignInfo(handle);
        bool listed = false;
        // A sign that can no longer be read never counts as listed, and its handle goes to
        // RemoveWorldSign as well.
        for (const Marn2Sv::SignInfo& valid : validSigns)
            if (info.valid && valid.sign_id == info.firstValue) listed = true;
        if (!listed) RemoveWorldSign(handle);
    }
}

zk_int32 CreateListedSigns(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>& newSigns, zk_uint32 ownPlayerId) {
    zk_int32 placed = 0;
    for (const Marn2ClientLib::SignData& sign : newSigns) {
        NetSvrSummonSignAppData record;
        // The owner is compared first, so the player's own blob is not even decoded. A blob that
        // fails to read costs only its own sign; the loop goes on.
        if (sign.sign_info.player_id == ownPlayerId ||
            !ReadSignData(sign.sign_data.data(), sign.sign_data.size(), record))
            continue;
        if (CreateServerWorldSign(sign, record) != 0) ++placed;
    }
    return placed;
}

void ShowKindNotice(zk_int32 kind, zk_int32 variant, zk_int32 textId) {
    const zk_int32 summonClass = SummonClass(kind);
    if (summonClass == kUnusableClass || variant < 0 || variant > 2) return;
    // The notice is requested for the lowest kind of the class: kind 3 is in class 0 and is shown
    // as kind 1, kind 9 as kind 7.
    zk_int32 firstKind = kind;
    for (zk_int32 k = 0; k < Tables::kKindCount; ++k) {
        if (Tables::kClassOfKind[k] == summonClass) {
            firstKind = k;
            break;
        }
    }
    INetSvrSummonSignGame& game = Game();
    const std::u16string text = game.GetMessageText(kMessageGroup, textId);
    // The system message is only a fallback for a notice that was not shown. For kind 7 and
    // variant 1 that means notice 5 first, then row 19.
    if (game.ShowNotice(zk_uint32(firstKind), Tables::kVariantNotices[variant], text.c_str())) return;
    // Class 5 has no fallback row.
    const zk_int32 row = NoticeRow(summonClass, variant);
    if (row != 0) game.ShowSystemMessage(row, text.c_str());
}

void ShowSummonFailure(zk_int32 kind, NetSvrJobResult result) {
    zk_int32 notice = -1;
    // The order ranks the causes: code 7 and code 3 win over subcode 12, which wins over the
    // detail. A detail other than 1 or 2 leaves notice at -1, and nothing is shown.
    if (result.IsCode7()) notice = 8;
    else if (result.IsCode3()) notice = 46;
    else if (result.GetSubcode() == 12) notice = 7;
    else if (result.GetDetail() == 1) notice = 45;
    else if (result.GetDetail() == 2) notice = 56;
    else if (!result.HasDetail()) notice = 6;
    if (notice >= 0) Game().ShowNotice(zk_uint32(kind), notice, nullptr);
}

void ShowRejection(zk_int32 kind, zk_uint32 code) {
    static constexpr zk_int32 kNotices[3] = {9, 7, 6};
    // Code 0 gives notice 9, 1 gives 7 and 2 gives 6; larger codes are silent. The code is
    // unsigned, so one comparison bounds the index.
    if (code < 3) Game().ShowNotice(zk_uint32(kind), kNotices[code], nullptr);
}

void ShowMonitorFailure(zk_int32 kind, zk_uint32 detail) {
    INetSvrSummonSignGame& game = Game();
    if (detail == 1) {
        // Shown directly only when the first query is false and the second true; in the other
        // cases the summon manager receives the notice instead.
        if (!game.GameManagerQuery() && game.PlayerCharacterQuery()) game.ShowNotice(zk_uint32(kind), 4, nullptr);
        else game.HandNoticeToSummonManager(zk_uint32(kind), 4);
        return;
    }
    // Details above 1 show nothing. For detail 0 the text below is used only when notice 3 could
    // not be shown, and kinds such as 14 and 15 have no such text.
    if (detail != 0 || game.ShowNotice(zk_uint32(kind), 3, nullptr)) return;
    zk_int32 text = 0;
    if (kind == 1 || kind == 3) text = 110201;
    else if (kind == 2 || kind == 4) text = 110211;
    else if (kind == 7 || kind == 9) text = 110221;
    else if (kind == 13) text = 110231;
    if (text != 0) game.ShowTextById(text);
}

namespace Tables {

// Shared by the create and update failures, which differ in their three notice numbers and the
// line given to the error text. Only the last branch carries an error code; the other two use the
// notice's own text.
void ShowServerFailure(zk_int32 kind, NetSvrJobResult result, zk_int32 onCode7, zk_int32 onCode3, zk_int32 otherwise,
                       zk_int32 line) {
    INetSvrSummonSignGame& game = Game();
    if (result.IsCode7()) {
        game.ShowNotice(zk_uint32(kind), onCode7, nullptr);
    } else if (result.IsCode3()) {
        game.ShowNotice(zk_uint32(kind), onCode3, nullptr);
    } else {
        const std::u16string code = game.FormatErrorCode(result, kSourceFile, line);
        game.ShowNotice(zk_uint32(kind), otherwise, code.c_str());
    }
}

}  // namespace Tables

void ShowCreateFailure(zk_int32 kind, NetSvrJobResult result) {
    Tables::ShowServerFailure(kind, result, 0, 49, 1, kCreateFailureLine);
}

void ShowUpdateFailure(zk_int32 kind, NetSvrJobResult result) {
    Tables::ShowServerFailure(kind, result, 50, 51, 2, kUpdateFailureLine);
}

}  // namespace NetSvrSummonSignUtil
