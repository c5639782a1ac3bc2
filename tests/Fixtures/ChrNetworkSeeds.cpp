/*
 * Builds named byte images in memory, placing plain examples beside variants with a changed
 * length, an extreme value or a non-finite float. Each list function rebuilds its list from
 * constants on every call, so there is no shared state and no required call order. The helpers put
 * fields at fixed offsets in zeroed buffers, leaving unwritten bytes zero. Where an image's length
 * varies, the whole layout is written first and cut afterwards, so a shortened image is a prefix
 * of the full one.
 */
#include "Fixtures/ChrNetworkSeeds.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

namespace ZKTest {

namespace ChrNetworkSeedsDetail {

// The size counts the object without its control byte, so the result holds size + 1 bytes.
Bytes SyncObject(zk_uint8 control, const ChrSyncRecord::Fields& fields, zk_size_t size) {
    // Write gets at least kSize bytes even when a shorter object is wanted; allocating only size
    // would let it run past the end.
    Bytes object(ChrSyncRecord::kSize > size ? ChrSyncRecord::kSize : size, 0);
    ChrSyncRecord::Write(fields, object.data());
    // Cuts the record when size is below kSize and otherwise keeps the zero padding after it.
    object.resize(size);
    object.insert(object.begin(), control);
    return object;
}

Bytes ActionRecord(zk_int32 onlineId, zk_uint16 yaw, zk_uint32 packed) {
    Bytes record(24, 0);
    ZKUT::StoreLittleEndian32(record.data(), 0x11223344u);
    // The cast keeps the two's complement bits, so -5 is stored as FB FF FF FF.
    ZKUT::StoreLittleEndian32(record.data() + 4, static_cast<zk_uint32>(onlineId));
    ZKUT::StoreLittleEndian16(record.data() + 8, 100);
    ZKUT::StoreLittleEndian16(record.data() + 14, yaw);
    ZKUT::StoreLittleEndian32(record.data() + 16, 7);
    ZKUT::StoreLittleEndian32(record.data() + 20, packed);
    return record;
}

// Scene byte, then an event of the size from the sender: index at 4, b5-b7, then the words.
Bytes Event(zk_uint8 scene, zk_uint8 index, zk_size_t size, zk_uint32 sender, zk_uint8 b5 = 0, zk_uint8 b6 = 0,
            zk_uint8 b7 = 0, zk_uint32 w8 = 0, zk_uint32 w12 = 0, zk_uint32 w16 = 0) {
    // Room for all three words whatever the size: the last ends at 17 + 4 = 21 = 1 + 20. Offsets
    // here are one higher than in the event because of the scene byte.
    Bytes event(1 + (size > 20 ? size : 20), 0);
    event[0] = scene;
    ZKUT::StoreLittleEndian32(event.data() + 1, sender);
    event[5] = index;
    event[6] = b5;
    event[7] = b6;
    event[8] = b7;
    ZKUT::StoreLittleEndian32(event.data() + 9, w8);
    ZKUT::StoreLittleEndian32(event.data() + 13, w12);
    ZKUT::StoreLittleEndian32(event.data() + 17, w16);
    // Words beyond the size are dropped: a 12-byte event keeps w8 but loses w12 and w16, and an
    // 8-byte one loses all three.
    event.resize(1 + size);
    return event;
}

// Copies the representation instead of converting the value, so 1.0f gives 0x3F800000 and not 1.
zk_uint32 FloatBits(zk_float32 value) {
    zk_uint32 bits = 0;
    __builtin_memcpy(&bits, &value, 4);
    return bits;
}

}  // namespace ChrNetworkSeedsDetail

std::vector<std::pair<std::string, Bytes>> ChrSyncObjectSeedImages() {
    namespace D = ChrNetworkSeedsDetail;
    ChrSyncRecord::Fields plain;
    plain.position[0] = 3.0f;
    plain.position[2] = -4.0f;
    plain.facing[0] = 1.0f;
    plain.facing[2] = 0.0f;
    plain.hitPoints = 400;
    plain.syncState = 2;
    plain.moving = true;
    plain.lookPitch = 0.3f;
    ChrSyncRecord::Fields far = plain;
    far.position[0] = 300.0f;
    far.hitPoints = -99999;
    far.lookPitch = -2.0f;
    // Copied from plain, not from far, so the NaN is the only difference from the remote-player
    // seed.
    ChrSyncRecord::Fields notFinite = plain;
    notFinite.position[1] = __builtin_nanf("");
    // Control 1 | 2 = 3 means data present with reader 1, and 1 | 6 = 7 means data present with
    // reader 3.
    return {
        {"remote-player", D::SyncObject(1, plain, ChrSyncRecord::kSize)},
        {"far-and-low", D::SyncObject(1, far, 48)},
        {"not-finite", D::SyncObject(1, notFinite, ChrSyncRecord::kSize)},
        {"never-had-data", D::SyncObject(0, plain, ChrSyncRecord::kSize)},
        {"short-object", D::SyncObject(1, plain, ChrSyncRecord::kSize - 1)},
        {"ghost-reader", D::SyncObject(1 | 2, plain, ChrSyncRecord::kSize)},
        {"enemy-reader", D::SyncObject(1 | 6, plain, ChrSyncRecord::kSize)},
    };
}

std::vector<std::pair<std::string, Bytes>> ChrNetActionRecordSeedImages() {
    namespace D = ChrNetworkSeedsDetail;
    // Dropping one of the 24 bytes leaves the packed word at 20 without its top byte.
    Bytes cut = D::ActionRecord(1, 0x4000, 0xFFFFFFFFu);
    cut.resize(23);
    return {
        {"names-the-player", D::ActionRecord(1, 0x4000, 0x12345678u)},
        {"names-an-enemy", D::ActionRecord(-5, 0x8001, 0xFFFFFFFFu)},
        {"names-no-character", D::ActionRecord(0x100, 0x7FFF, 0)},
        {"names-nobody", D::ActionRecord(42, 0, 0xA5A5A5A5u)},
        // One step beyond -pi: a fuzzer's finding against the target's own yaw bound.
        {"yaw-minus-32768", D::ActionRecord(-5, 0x8000, 0xFFFFFFFFu)},
        {"cut-record", cut},
    };
}

std::vector<std::pair<std::string, Bytes>> ChrEquipNoticeSeedImages() {
    Bytes slot(12, 0);
    // Bytes 4 and 5 form the little-endian id 0x3039, which is 12345; byte 8 holds the slot.
    slot[4] = 0x39;
    slot[5] = 0x30;
    slot[8] = 7;
    // Each bad copy changes one field and keeps the other valid, so a rejection can be traced to
    // that field.
    Bytes badSlot = slot;
    badSlot[8] = 200;
    Bytes badId = slot;
    ZKUT::StoreLittleEndian32(badId.data() + 4, 0xFFFFFFF0u);
    return {
        {"slot-notice", slot},
        {"slot-out-of-range", badSlot},
        {"id-out-of-range", badId},
        {"long-body", Bytes(20, 0x41)},
    };
}

std::vector<std::pair<std::string, Bytes>> PlayerNetworkEventSeedImages() {
    namespace D = ChrNetworkSeedsDetail;
    constexpr zk_uint8 kReady = 64;
    constexpr zk_uint32 kOwn = 7;
    Bytes arrow(1 + 16, 0);
    // 64 | 2 | 1 = 67: assembly ready, request and ghost. The 16 request bytes start at index 1,
    // so arrow[5] is request byte 4.
    arrow[0] = kReady | 2 | 1;
    arrow[1] = 1;
    arrow[5] = 0x21;
    arrow[9] = 0x10;
    arrow[13] = 4;
    arrow[14] = 5;
    arrow[15] = 6;
    Bytes target = arrow;
    // Only the request bit remains, with the ghost and ready bits clear; apart from the first
    // request byte, the rest is the arrow's.
    target[0] = 2;
    target[1] = 9;
    Bytes shortRequest = arrow;
    shortRequest.resize(1 + 15);
    // Sub-byte fields are packed by hand: in hand-attack b5 is (5 << 2) | 2 = 22 and b6 is (3 <<
    // 5) | 17 = 113. Negative words are given as their bits, such as 0xFFFFFFFC for -4.
    return {
        {"hand-attack", D::Event(kReady, 9, 12, kOwn, (5 << 2) | 2, (3 << 5) | 17, 2, 1001)},
        {"jump", D::Event(kReady, 20, 20, kOwn, 0, 0, 0, D::FloatBits(1.0f), D::FloatBits(6.0f), D::FloatBits(-2.0f))},
        {"jump-not-finite", D::Event(kReady, 20, 20, kOwn, 0, 0, 0, D::FloatBits(1.0f), 0x7FC00000u)},
        {"dodge-infinite", D::Event(kReady, 18, 12, kOwn, 3, 0, 0, 0x7F800000u)},
        {"foreign-sender", D::Event(kReady, 13, 8, 8)},
        {"hold-on-ladder", D::Event(kReady | 32, 1, 8, kOwn, 2)},
        {"held-pair", D::Event(kReady | 4, 33, 16, kOwn, 0, 0, 0, 5, 6)},
        {"down-value", D::Event(kReady | 16, 6, 8, kOwn, 9)},
        {"cast", D::Event(kReady, 14, 12, kOwn, 1 | 4 | (3 << 3), 7, 0, 4000)},
        {"turn", D::Event(kReady, 28, 20, kOwn, 0x59, 0, 0, 0x80017FFFu, 55, 0xFFFFFFFCu)},
        {"motion", D::Event(kReady, 26, 16, kOwn, 0, 0, 0x40, 0xFFFFFFE3u, 77)},
        {"target", D::Event(kReady, 4, 16, kOwn, 0, 0, 0, 0x1232, 0x80FFFFFEu)},
        {"wrong-size", D::Event(kReady, 0, 8, kOwn)},
        {"index-36", D::Event(kReady, 36, 8, kOwn)},
        {"not-ready-gesture", D::Event(0, 23, 8, kOwn, 0, 0x34, 0x12)},
        {"ghost-arrow-request", arrow},
        {"target-request", target},
        {"short-request", shortRequest},
    };
}

}  // namespace ZKTest
