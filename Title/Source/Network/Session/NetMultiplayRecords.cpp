/*
 * Turns the records of a multiplay flow into the forms other code needs: a partner record into its
 * 28 wire bytes and back, and a stored return point into a warp request. A return point starts on
 * the default map, takes the world's state through Fill, and is read when a flow ends. The warp it
 * yields depends on the type's parameter row, which NetMultiplayUtil looks up at that moment, so
 * the same point can lead to different warps.
 */
#include "Title/Source/Network/Session/NetMultiplayRecords.h"

#include <cmath>

#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"

namespace NetMultiplayRecordsDetail {

// Shifting byte by byte keeps the wire order independent of the machine and needs no alignment:
// 0x01020304 is stored as 04 03 02 01.
void PutWord(zk_uint8* at, zk_uint32 value) {
    at[0] = zk_uint8(value);
    at[1] = zk_uint8(value >> 8);
    at[2] = zk_uint8(value >> 16);
    at[3] = zk_uint8(value >> 24);
}

zk_uint32 GetWord(const zk_uint8* at) {
    return zk_uint32(at[0]) | zk_uint32(at[1]) << 8 | zk_uint32(at[2]) << 16 | zk_uint32(at[3]) << 24;
}

// The default map a return point falls back to.
const char* const kDefaultMapName = "m10_02_00_00";

}  // namespace NetMultiplayRecordsDetail

void NetPartnerRecord::WriteWire(zk_uint8 (&out)[kWireBytes]) const {
    namespace D = NetMultiplayRecordsDetail;
    D::PutWord(out + 0, multiplayType);
    D::PutWord(out + 4, partnerId);
    D::PutWord(out + 8, zk_uint32(areaState));
    D::PutWord(out + 12, zk_uint32(areaFlag));
    out[16] = duelFieldA;
    out[17] = partnerRank;
    out[18] = zk_uint8(unread);
    out[19] = zk_uint8(unread >> 8);
    D::PutWord(out + 20, contextValue);
    out[24] = kind;
    out[25] = signFlag;
    out[26] = 0;
    out[27] = 0;
}

// The length is checked before the first assignment, so a refused body leaves the old record
// whole. A longer body is accepted and its tail ignored. The name, the place and duelFieldB are
// not on the wire and keep their earlier values.
bool NetPartnerRecord::ReadWire(const void* body, zk_uint32 length) {
    namespace D = NetMultiplayRecordsDetail;
    if (body == nullptr || length < kWireBytes) return false;
    const zk_uint8* at = static_cast<const zk_uint8*>(body);
    multiplayType = zk_uint8(D::GetWord(at + 0));
    partnerId = D::GetWord(at + 4);
    areaState = zk_int32(D::GetWord(at + 8));
    areaFlag = zk_int32(D::GetWord(at + 12));
    duelFieldA = at[16];
    partnerRank = at[17];
    unread = zk_uint16(at[18] | at[19] << 8);
    contextValue = D::GetWord(at + 20);
    kind = at[24];
    signFlag = at[25];
    return true;
}

ReturnPoint::ReturnPoint() { Clear(); }

void ReturnPoint::Clear() {
    currentMapId = -1;
    position[0] = position[1] = position[2] = 0.0f;
    zero = 0.0f;
    yaw = 0.0f;
    mapId = MapWorldHooks::ParseMapName(NetMultiplayRecordsDetail::kDefaultMapName);
    mapKind = 2;
    eventWord = 0;
    playerWord = 0;
}

void ReturnPoint::Fill(const NetReturnPointSource& source) {
    if (!source.complete) return;
    currentMapId = source.currentMapId;
    for (int i = 0; i < 3; ++i) position[i] = source.position[i];
    zero = 0.0f;
    yaw = NetYawFromRotation(source.rotation);
    mapId = source.mapId;
    mapKind = source.mapKind;
    eventWord = source.eventWord;
    playerWord = source.playerWord;
}

zk_int32 ReturnPoint::ReturnAnswer(zk_int32 multiplayType, zk_int32 resultKind) {
    return NetMultiplayUtil::GetTypeReturnAnswer(multiplayType, resultKind);
}

// Answer 1 sets a type just for map kinds 0 and 1. With kind 2, the value after Clear, the request
// carries the map id but its type stays kNone.
NetWarpRequest ReturnPoint::MakeWarpRequest(zk_int32 multiplayType, zk_int32 resultKind) const {
    NetWarpRequest request;
    switch (ReturnAnswer(multiplayType, resultKind)) {
        case 1:
            request.mapId = mapId;
            request.eventWord = eventWord;
            if (mapKind == 0) request.type = NetWarpRequest::kMapKind0;
            else if (mapKind == 1) request.type = NetWarpRequest::kMapKind1;
            break;
        case 2:
            request.type = NetWarpRequest::kBonfire;
            break;
        case 0:
            request.type = NetWarpRequest::kPosition;
            for (int i = 0; i < 3; ++i) request.position[i] = position[i];
            // The yaw becomes a unit direction in the XZ plane: yaw 0 gives (0, 0, 1), and a
            // quarter turn gives (1, 0, 0).
            request.direction[0] = std::sin(yaw);
            request.direction[1] = 0.0f;
            request.direction[2] = std::cos(yaw);
            request.usePosition = true;
            break;
        default:
            break;
    }
    return request;
}

// Takes the heading of the rotated Z axis. For (0, 0.7071, 0, 0.7071) the arguments are about 1
// and 0, so the yaw is about 1.5708. The formula relies on unit length.
zk_float32 NetYawFromRotation(const zk_float32 (&rotation)[4]) {
    const zk_float32 x = rotation[0], y = rotation[1], z = rotation[2], w = rotation[3];
    return std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
}
