/*
 * Gives the online blood message logic its access to the game: the sign set that holds placed
 * messages, the local player, the current parameter row and the client interface that makes server
 * jobs. Server messages enter the set through CreateServerMessage and own ones through
 * CreateOwnMessage; they are found again by sign handle or message id. The functions keep nothing
 * between calls: they look up what they need each time and fall back to false, null, zero or -1
 * when it is missing. Parameter reads share one bounds-checked reader.
 */
#include "Title/Source/Game/Online/NetSvrGameBloodMessage.h"

#include <cstring>
#include <map>

#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/NetSvrGameBloodstainHost.h"
#include "Title/Source/Network/Session/NetParamContainer.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignParam.h"
#include "Title/Source/Game/Sign/SignSetCtrlAccess.h"
#include "Title/Source/Game/Sign/SignSetCtrlInterfaces.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageInterface.h"
#include "Title/Source/Network/Server/NetSvrClientInterface.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

namespace NetSvrGameBloodMessageDetail {

CharacterCtrl* Player() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

const MapManager* Maps() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMapManager() : nullptr;
}

NetSvrBloodMessageInterface* Requests() {
    NetSvrClientInterface* client = NetSvrQuery::ClientInterface();
    return client != nullptr ? client->GetBloodMessageInterface() : nullptr;
}

// The record of a message sign of the set; false without the set or the sign.
bool ReadSign(zk_uint32 handle, BloodMessageInfo& out) {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    BloodMessageParam* record = set != nullptr ? set->FindSign(handle) : nullptr;
    if (record == nullptr) return false;
    // Reset first, so nothing of an earlier message remains in a field that is not filled below.
    out = BloodMessageInfo();
    out.valid = 1;
    // In this set a sign's first value is the message id and its second the rating count;
    // HasServerMessage and SetSignRatingCount depend on the same meaning.
    out.messageId = set->GetFirstValue(record);
    out.ratingCount = set->GetSecondValue(record);
    set->GetPlacement(&out.placement, record);
    set->GetMessageContent(&out.content, record);
    set->GetHandle(&out.signHandle, record);
    out.floorIndex = set->GetFloorIndex(record);
    return true;
}

// A little-endian field of the row; false when the row does not hold all of its bytes.
template <class T>
bool ReadField(zk_uint32 offset, T& out) {
    const zk_uint8* row = nullptr;
    zk_size_t size = 0;
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap. In a row of 160 bytes, a 4-byte field at 156 fits, one at 158 has only 2 bytes left
    // and is refused, and one at 200 stops at the first comparison. On false, out is untouched, so
    // a caller's default survives.
    if (!NetSvrGameBloodMessage::CurrentParamRow(row, size) || offset > size || sizeof(T) > size - offset) return false;
    zk_uint32 word = 0;
    // Goes from the last byte to the first, so the bytes 10 27 00 00 (hex) give 0x2710, or 10000,
    // whatever the host's byte order and the row's alignment.
    for (zk_size_t i = sizeof(T); i > 0; --i) word = (word << 8) | row[offset + i - 1];
    if constexpr (sizeof(T) == 4) {
        // Copies the bits, so that one path serves both integers and floats. The word 0x3F800000
        // becomes 1.0f this way; a conversion by value would make it 1065353216.0f.
        std::memcpy(&out, &word, 4);
    } else {
        // The loop has read just sizeof(T) bytes, so the narrowing loses nothing.
        out = T(word);
    }
    return true;
}

}  // namespace NetSvrGameBloodMessageDetail

// The row is borrowed, not copied, and nothing here extends its life. On false neither output is
// written.
bool NetSvrGameBloodMessage::CurrentParamRow(const zk_uint8*& data, zk_size_t& size) {
    const NetParamRow row = NetSvrGameParams::CurrentRow();
    if (row.IsEmpty()) return false;
    data = row.data;
    size = row.size;
    return true;
}

zk_int32 NetSvrGameBloodMessage::CurrentMapId() {
    const MapManager* maps = NetSvrGameBloodMessageDetail::Maps();
    // -1 stands for no map. Callers that need a map test for a negative value before they turn the
    // id into an unsigned one.
    return maps != nullptr ? maps->GetCurrentMapId() : -1;
}

bool NetSvrGameBloodMessage::GetParamU32(zk_uint32 offset, zk_uint32& out) const {
    return NetSvrGameBloodMessageDetail::ReadField(offset, out);
}

bool NetSvrGameBloodMessage::GetParamByte(zk_uint32 offset, zk_uint8& out) const {
    return NetSvrGameBloodMessageDetail::ReadField(offset, out);
}

bool NetSvrGameBloodMessage::GetParamFloat(zk_uint32 offset, zk_float32& out) const {
    return NetSvrGameBloodMessageDetail::ReadField(offset, out);
}

bool NetSvrGameBloodMessage::IsInGame() const {
    GameWorld* game = GetGameWorld();
    return game != nullptr && game->IsInGame();
}

bool NetSvrGameBloodMessage::GetWritePlacement(NetSvrSignPlacement& placement, zk_uint8& floorIndex) const {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    zk_uint32 floor = 0;
    if (set == nullptr || !set->GetWritePlacement(&placement, &floor)) return false;
    // The set reports the floor in 32 bits and only the low 8 are kept, so floor 300 would come
    // out as 44. The output is written only on success.
    floorIndex = zk_uint8(floor);
    return true;
}

void NetSvrGameBloodMessage::RemoveSign(zk_uint32 handle) {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    // A handle whose sign has already gone finds no record, so removing it twice does nothing.
    if (BloodMessageParam* record = set != nullptr ? set->FindSign(handle) : nullptr) set->RemoveSign(record);
}

bool NetSvrGameBloodMessage::ReadServerMessageSign(zk_uint32 handle, BloodMessageInfo& out) const {
    // Type and origin are read from the handle's own bits, so a handle of another kind, or of a
    // message that did not come from the server, is refused without a search of the set.
    if (SignHandleBits::TypeOf(handle) != kSignTypeMessage || SignHandleBits::OriginOf(handle) != kSignOriginServer)
        return false;
    return NetSvrGameBloodMessageDetail::ReadSign(handle, out);
}

// Accepts a message of any origin; whether the handle names one rests on the set finding it.
bool NetSvrGameBloodMessage::ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const {
    return NetSvrGameBloodMessageDetail::ReadSign(handle, out);
}

bool NetSvrGameBloodMessage::GetPlayerModeColumn1(zk_int32& out) const {
    const CharacterCtrl* player = NetSvrGameBloodMessageDetail::Player();
    if (player == nullptr) return false;
    out = ChrType::GetRole(player->GetChrType());
    return true;
}

zk_int32 NetSvrGameBloodMessage::GetHp() const {
    const CharacterCtrl* player = NetSvrGameBloodMessageDetail::Player();
    // Without a player the answer is 0, the same as for a player with no hit points left.
    return player != nullptr ? player->GetHpCtrl()->GetHp() : 0;
}

zk_int32 NetSvrGameBloodMessage::GetMaxHp() const {
    const CharacterCtrl* player = NetSvrGameBloodMessageDetail::Player();
    return player != nullptr ? player->GetHpCtrl()->GetHpMax() : 0;
}

void NetSvrGameBloodMessage::SetHp(zk_int32 hp) {
    // The value goes on as given; without a player the call does nothing.
    if (CharacterCtrl* player = NetSvrGameBloodMessageDetail::Player()) player->GetHpCtrl()->SetHp(hp);
}

// The character's effect slots are not reached from the online layer yet: the rating's effect is
// noted only.
void NetSvrGameBloodMessage::RestartEffect(zk_int32 slot, zk_int32 effect, zk_int32 dummyPolygon) {
    ZKKR::TraceWithCategory("Online", "blood message rated: effect %d in slot %d at dummy polygon %d", effect, slot,
                            dummyPolygon);
}

// The network message window is not built yet: the notice goes to the log.
void NetSvrGameBloodMessage::ShowNetMessage(zk_int32 messageId) {
    ZKKR::TraceWithCategory("Online", "network message %d", messageId);
}

void NetSvrGameBloodMessage::SetSignRatingCount(zk_uint32 signHandle, zk_uint32 count) {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    if (BloodMessageParam* record = set != nullptr ? set->FindSign(signHandle) : nullptr)
        set->SetSecondValue(record, count);
}

bool NetSvrGameBloodMessage::GetCellsAboutPlayer(zk_int32& mapId, std::vector<zk_uint32>& cells) const {
    mapId = CurrentMapId();
    if (mapId < 0) return false;
    // The zeros matter because the results of the three reads are ignored: a missing or short row
    // leaves a field at 0.
    zk_uint32 radius = 0, above = 0, below = 0;
    GetParamU32(148, radius);
    GetParamU32(152, above);
    GetParamU32(156, below);
    // The parameters come from outside: a radius past the cell field's range asks for no more.
    constexpr zk_uint32 kMostCells = 16;
    // The limits are applied while the values are still unsigned, so 0xFFFFFFFF becomes 16;
    // converted first, it would turn into -1 and pass the comparison. The true returned below
    // means that the map is known, not that any cell was found.
    NetSvrQuery::NeighbourCells(zk_int32(radius < kMostCells ? radius : kMostCells),
                                zk_int32(above < kMostCells ? above : kMostCells),
                                zk_int32(below < kMostCells ? below : kMostCells), cells);
    return true;
}

bool NetSvrGameBloodMessage::CanPlaceMessages() const {
    // Both are needed: the set holds the signs, and the map manager supplies the map id under
    // which they are counted.
    return GetBloodMessageSetCtrl() != nullptr && NetSvrGameBloodMessageDetail::Maps() != nullptr;
}

zk_uint32 NetSvrGameBloodMessage::CountServerMessages(zk_uint32 cellId) const {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    if (set == nullptr) return 0;
    SignCellCounts counts;
    set->CountServerSignsByCell(CurrentMapId(), &counts);
    const auto found = counts.find(cellId);
    // A cell without an entry counts as 0. A count below zero is also given as 0, since as an
    // unsigned number -1 would read as 4294967295 messages.
    return found != counts.end() && found->second > 0 ? zk_uint32(found->second) : 0;
}

bool NetSvrGameBloodMessage::HasServerMessage(zk_uint32 messageId) const {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    if (set == nullptr) return false;
    std::vector<BloodMessageParam*> signs;
    set->CollectServerSigns(&signs);
    // Looks at the server signs one by one until an id matches, so the cost grows with the number
    // of signs placed.
    for (const BloodMessageParam* record : signs)
        if (set->GetFirstValue(record) == messageId) return true;
    return false;
}

void NetSvrGameBloodMessage::MakeRoomForServerMessages(zk_uint32 count) {
    if (IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl()) set->MakeRoomForServerSigns(count);
}

// The set resolves the floor itself when the sign comes into range.
void NetSvrGameBloodMessage::CreateServerMessage(const NetSvrSignPlacement& placement, zk_uint32 messageId,
                                                 zk_uint32 ratingCount, const BloodMessageContent& content,
                                                 zk_uint8 floorIndex) {
    (void)floorIndex;
    // The set wants somewhere to put the new handle, but it is not passed on: server messages are
    // found later by message id or by collecting the server signs.
    zk_uint32 handle = 0;
    if (IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl())
        set->CreateServerMessage(&handle, placement, messageId, ratingCount, content);
}

void NetSvrGameBloodMessage::RemoveAllServerMessages() {
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    if (set == nullptr) return;
    // The signs are gathered into a list of their own before the first removal, so that removing
    // one does not disturb a walk over the set's storage.
    std::vector<BloodMessageParam*> signs;
    set->CollectServerSigns(&signs);
    for (BloodMessageParam* record : signs) set->RemoveSign(record);
}

zk_uint32 NetSvrGameBloodMessage::GetOwnPlayerId() const {
    const NetSvrClientInterface* client = NetSvrQuery::ClientInterface();
    return client != nullptr ? client->GetPlayerId() : 0;
}

bool NetSvrGameBloodMessage::IsAreaOnline() const {
    const zk_int32 mapId = CurrentMapId();
    zk_uint8 flags = 0;
    // The sign test comes first, so a map id of -1 is not looked up as 4294967295. An area whose
    // flags cannot be read counts as offline.
    return mapId >= 0 && NetSvrGameParams::AreaFlagsOf(zk_uint32(mapId), flags) && (flags & kAreaMessagesBit) != 0;
}

// The player character's message-writing state is not reached from the online layer yet.
void NetSvrGameBloodMessage::EnterWritingState() {}

bool NetSvrGameBloodMessage::GetAreaOrigin(zk_int32 mapId, zk_float32 origin[3]) const {
    // Read into a local array first, so origin keeps its old values when the block is not loaded.
    zk_float32 at[3];
    if (!NetSvrQuery::GameReader().GetLoadedBlockOrigin(zk_uint32(mapId), at)) return false;
    for (int axis = 0; axis < 3; ++axis) origin[axis] = at[axis];
    return true;
}

zk_uint32 NetSvrGameBloodMessage::CreateOwnMessage(const NetSvrSignPlacement& placement, zk_uint8 floorIndex,
                                                   const BloodMessageContent& content) {
    (void)floorIndex;
    IBloodMessageSetCtrl* set = GetBloodMessageSetCtrl();
    // Stays 0 when there is no set, which tells the caller that no sign was made.
    zk_uint32 handle = 0;
    if (set != nullptr) set->CreateOwnMessage(&handle, placement, content, 0);
    return handle;
}

// Null means that there is no client interface and so no job. The result vector is handed on by
// pointer and must stay alive for as long as the job may write to it; the same holds for newId in
// MakeCreateJob.
INetSvrJob* NetSvrGameBloodMessage::MakeListJob(zk_int32 mapNumber, const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                                zk_uint32 total, std::vector<App_BloodMessageData>* out) {
    NetSvrBloodMessageInterface* requests = NetSvrGameBloodMessageDetail::Requests();
    return requests != nullptr ? requests->GetBloodMessageList(mapNumber, limits, total, out) : nullptr;
}

INetSvrJob* NetSvrGameBloodMessage::MakeCreateJob(zk_int32 mapNumber, zk_uint32 cellId,
                                                  const NetSvrBloodMessageAppData& appData, zk_uint32* newId) {
    NetSvrBloodMessageInterface* requests = NetSvrGameBloodMessageDetail::Requests();
    if (requests == nullptr) return nullptr;
    // LoginIds fills two ids, and the request carries the low 32 bits of the second. Starting from
    // zero keeps the value defined should nothing be written.
    zk_uint64 ids[2] = {0, 0};
    NetSvrQuery::LoginIds(ids);
    return requests->CreateBloodMessage(mapNumber, cellId, zk_uint32(ids[1]), appData, newId);
}

INetSvrJob* NetSvrGameBloodMessage::MakeRemoveJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    NetSvrBloodMessageInterface* requests = NetSvrGameBloodMessageDetail::Requests();
    // As with the other jobs, null reports that no request could be made, so the caller must test
    // it before use.
    return requests != nullptr ? requests->RemoveBloodMessage(mapNumber, cellId, messageId) : nullptr;
}

INetSvrJob* NetSvrGameBloodMessage::MakeEvaluateJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    NetSvrBloodMessageInterface* requests = NetSvrGameBloodMessageDetail::Requests();
    return requests != nullptr ? requests->EvaluateBloodMessage(mapNumber, cellId, messageId) : nullptr;
}
