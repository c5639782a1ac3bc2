#include "Fixtures/ChrNetworkSeeds.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Operator/ChrNetworkDataCtrl.h"

namespace ZKTest {

namespace ChrNetworkSeedsDetail {

Bytes SyncObject(zk_uint8 control, const ChrSyncRecord::Fields& fields, zk_size_t size) {
    Bytes object(ChrSyncRecord::kSize > size ? ChrSyncRecord::kSize : size, 0);
    ChrSyncRecord::Write(fields, object.data());
    object.resize(size);
    object.insert(object.begin(), control);
    return object;
}

Bytes ActionRecord(zk_int32 onlineId, zk_uint16 yaw, zk_uint32 packed) {
    Bytes record(24, 0);
    ZKUT::StoreLittleEndian32(record.data(), 0x11223344u);
    ZKUT::StoreLittleEndian32(record.data() + 4, static_cast<zk_uint32>(onlineId));
    ZKUT::StoreLittleEndian16(record.data() + 8, 100);
    ZKUT::StoreLittleEndian16(record.data() + 14, yaw);
    ZKUT::StoreLittleEndian32(record.data() + 16, 7);
    ZKUT::StoreLittleEndian32(record.data() + 20, packed);
    return record;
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
    ChrSyncRecord::Fields notFinite = plain;
    notFinite.position[1] = __builtin_nanf("");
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
    slot[4] = 0x39;
    slot[5] = 0x30;
    slot[8] = 7;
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

}  // namespace ZKTest
