/*
 * Translates grabs between ChrGrabSyncRecord and the bytes of packet 50, in both directions. A
 * local grab runs from SendGrabStart through SendGrabPacket and PackGrabPacket to all peers. An
 * incoming one runs from OnReceivePacket through UnpackGrabPacket and an ownership check to the
 * grab synchroniser, as one throw message per side. The wire carries no field tags, so
 * PackGrabPacket and UnpackGrabPacket must keep the same order, widths and offsets.
 */
#include "Title/Source/Game/Character/Network/ChrGrabPacketReceiver.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowMessage.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Network/ChrPacketWire.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "Title/Source/Network/Session/NetPacketQuantizers.h"

namespace ChrGrabPacketReceiverDetail {

// The constructor passes sizeof of this table as the type count, which holds only while the
// elements are one byte wide.
constexpr zk_uint8 kTypes[] = {ChrGrabPacketReceiver::kTypeRecord, ChrGrabPacketReceiver::kTypeIgnored};

// The side's throw message: its facing turned into a horizontal direction.
ChrThrowMessage SideMessage(const ChrGrabSyncRecord& record, zk_uint32 side) {
    ChrThrowMessage message;
    message.throwId = record.grabId;
    message.grabParamId = record.grabParamId;
    message.grabState = record.grabStates[side];
    message.position = record.positions[side];
    // The yaw is measured from +Z towards +X: 0 gives (0, 0, 1) and a quarter turn gives (1, 0,
    // 0). The w of 0 marks a direction, not a point.
    message.direction = {std::sin(record.angles[side]), 0.0f, std::cos(record.angles[side]), 0.0f};
    return message;
}

}  // namespace ChrGrabPacketReceiverDetail

ChrGrabPacketReceiver::ChrGrabPacketReceiver()
    : ChrPacketReceiver(ChrGrabPacketReceiverDetail::kTypes, sizeof(ChrGrabPacketReceiverDetail::kTypes)) {}

void ChrGrabPacketReceiver::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace ChrGrabPacketReceiverDetail;
    if (type != kTypeRecord) return;
    ChrGrabSyncRecord record;
    // Past this point both character pointers are non-null, since unpacking fails when either id
    // does not resolve.
    if (!UnpackGrabPacket(body, size, &record)) return;
    // Only the machine that drives the grabbing character starts its grabs.
    if (!ChrPacketWire::IsSentByOwner(record.grabber, sender)) return;
    ChrGrabSync* sync = GetChrGrabSync();
    // Only the characters and the two side messages go on; the record's shorts and entries are not
    // passed.
    if (sync != nullptr) sync->ApplyRecord(record.grabber, record.grabbed, SideMessage(record, 0), SideMessage(record, 1));
}

zk_size_t PackGrabPacket(const ChrGrabSyncRecord& record, zk_uint8 (&out)[ChrGrabPacketReceiver::kMaxSize]) {
    // Clears the entry space that may stay unused, so no byte of the buffer is left indeterminate.
    std::memset(out, 0, sizeof(out));
    ZKUT::StoreLittleEndian32(out + 0, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(record.grabber)));
    ZKUT::StoreLittleEndian32(out + 4, static_cast<zk_uint32>(ChrPacketWire::ToNetCharacterId(record.grabbed)));
    ZKUT::StoreLittleEndian32(out + 8, static_cast<zk_uint32>(record.grabId));
    ZKUT::StoreLittleEndian32(out + 12, static_cast<zk_uint32>(record.grabParamId));
    ZKUT::StoreLittleEndian32(out + 16, static_cast<zk_uint32>(record.grabStates[0]));
    ZKUT::StoreLittleEndian32(out + 20, static_cast<zk_uint32>(record.grabStates[1]));
    ZKUT::StoreLittleEndian16(out + 24, static_cast<zk_uint16>(record.shorts[0]));
    ZKUT::StoreLittleEndian16(out + 26, static_cast<zk_uint16>(record.shorts[1]));
    // Side 0 lands at 28 and side 1 at 36, so the head ends at 44, which is kHeadSize.
    for (zk_uint32 side = 0; side < 2; ++side)
        ChrPacketWire::WritePlacement(ChrPacketWire::PackPlacement(record.positions[side], record.angles[side]),
                                      out + 28 + 8 * side);
    // This is the last used index plus one, not the number of used entries. Ids {0, 7, 0} give 2:
    // the blank entry 0 is sent too, so that entry 1 keeps its index on the receiving side.
    zk_uint32 count = 0;
    for (zk_uint32 i = 0; i < ChrGrabSyncRecord::kMaxEntries; ++i)
        if (record.entries[i].id != 0) count = i + 1;
    for (zk_uint32 i = 0; i < count; ++i) {
        zk_uint8* entry = out + ChrGrabPacketReceiver::kHeadSize + ChrGrabPacketReceiver::kEntrySize * i;
        const ChrGrabSyncEntry& source = record.entries[i];
        ZKUT::StoreLittleEndian32(entry, static_cast<zk_uint32>(source.id));
        // The floats fill bytes 4 to 55 of the entry and the three words bytes 56 to 67, which
        // adds up to kEntrySize.
        for (zk_uint32 v = 0; v < 13; ++v) ChrPacketWire::StoreF32(entry + 4 + 4 * v, source.values[v]);
        for (zk_uint32 w = 0; w < 3; ++w) ZKUT::StoreLittleEndian32(entry + 56 + 4 * w, static_cast<zk_uint32>(source.words[w]));
    }
    return ChrGrabPacketReceiver::kHeadSize + ChrGrabPacketReceiver::kEntrySize * count;
}

bool UnpackGrabPacket(const zk_uint8* body, zk_size_t size, ChrGrabSyncRecord* out) {
    // The lower bound must be tested before the subtraction, and the upper bound keeps the entry
    // count within the record's array. Valid sizes are 44, 112, 180 and 248; a size of 100 leaves
    // 56 bytes after the head and is refused.
    if (body == nullptr || out == nullptr || size < ChrGrabPacketReceiver::kHeadSize ||
        size > ChrGrabPacketReceiver::kMaxSize || (size - ChrGrabPacketReceiver::kHeadSize) % ChrGrabPacketReceiver::kEntrySize != 0)
        return false;
    ZKUT::ZKSpanReader reader(body, size);
    // Filled locally and copied out only after the last check, so a refused packet never leaves a
    // half-written record in the caller's hands.
    ChrGrabSyncRecord record;
    record.grabber = ChrPacketWire::FromNetCharacterId(reader.ReadI32LE());
    record.grabbed = ChrPacketWire::FromNetCharacterId(reader.ReadI32LE());
    if (record.grabber == nullptr || record.grabbed == nullptr) return false;
    record.grabId = reader.ReadI32LE();
    record.grabParamId = reader.ReadI32LE();
    record.grabStates[0] = reader.ReadI32LE();
    record.grabStates[1] = reader.ReadI32LE();
    record.shorts[0] = reader.ReadI16LE();
    record.shorts[1] = reader.ReadI16LE();
    for (zk_uint32 side = 0; side < 2; ++side) {
        // The packer spaces placements 8 bytes apart, so kSize has to be 8 too; otherwise the
        // second placement and all entries would be read from the wrong offsets.
        const zk_uint8* placement = reader.Take(ChrPacketWire::NetPackedPlacement::kSize);
        if (placement == nullptr) return false;
        ChrPacketWire::UnpackPlacement(ChrPacketWire::ReadPlacement(placement), &record.positions[side],
                                       &record.angles[side]);
    }
    const zk_size_t count = (size - ChrGrabPacketReceiver::kHeadSize) / ChrGrabPacketReceiver::kEntrySize;
    for (zk_size_t i = 0; i < count; ++i) {
        ChrGrabSyncEntry& entry = record.entries[i];
        entry.id = reader.ReadI32LE();
        for (zk_float32& value : entry.values) {
            value = reader.ReadF32LE();
            // A single NaN or infinity rejects the whole packet, not just its entry.
            if (!std::isfinite(value)) return false;
        }
        for (zk_int32& word : entry.words) word = reader.ReadI32LE();
    }
    // Reader failures are tested once for all the reads above, before anything reaches the caller.
    if (reader.HasFailed()) return false;
    *out = record;
    return true;
}

bool SendGrabPacket(const ChrGrabSyncRecord& record) {
    zk_uint8 body[ChrGrabPacketReceiver::kMaxSize];
    const zk_size_t size = PackGrabPacket(record, body);
    return ChrPacketWire::SendToAll(ChrGrabPacketReceiver::kTypeRecord, body, size);
}

bool SendGrabStart(zk_int32 grabId, CharacterCtrl* grabber, CharacterCtrl* grabbed, zk_int32 grabParamId) {
    if (grabber == nullptr || grabbed == nullptr) return false;
    // The shorts and entries keep their zero defaults, so a grab start packs no entries and is
    // sent as the 44-byte head alone.
    ChrGrabSyncRecord record;
    record.grabber = grabber;
    record.grabbed = grabbed;
    record.grabId = grabId;
    record.grabParamId = grabParamId;
    CharacterCtrl* sides[2] = {grabber, grabbed};
    for (zk_uint32 side = 0; side < 2; ++side) {
        const ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(sides[side]);
        // A side without a grab controller is reported with state 0 instead of stopping the send.
        record.grabStates[side] = grab != nullptr ? grab->GetGrabState() : 0;
        // Starts as +Z so the yaw below has a defined input even if GetForward writes nothing.
        Vector4 forward = {0.0f, 0.0f, 1.0f, 0.0f};
        sides[side]->GetPosition(&record.positions[side]);
        sides[side]->GetForward(&forward);
        record.angles[side] = NetYawFromDirection(forward);
    }
    return SendGrabPacket(record);
}
