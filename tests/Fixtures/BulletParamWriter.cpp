/*
 * Feeds parameter tables to a live bullet manager and builds the byte images that stand for bullet
 * rows and packets. A loader must be attached before it can deliver: Deliver turns rows into an
 * image, and DeliverImage pushes that into the resource the manager already holds for the table.
 * The packet writers use a ChrParamRow as a plain byte buffer and then add the modifier block. The
 * seed functions at the end combine these writers into named inputs, mostly by changing one valid
 * sample.
 */
#include "Fixtures/BulletParamWriter.h"

#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Bullet/BulletNetPackets.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ZKTest {

// Both registrations are done here so that they precede the resource manager, which Attach creates
// later.
BulletTableLoader::BulletTableLoader() {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
}

BulletTableLoader::~BulletTableLoader() {
    Shutdown();
}

// The order matters: the manager drops its tables and its pointer to the resource manager while
// that object still exists, and only then is it destroyed. A second call finds both members empty
// and does nothing, so the destructor may follow an explicit call.
void BulletTableLoader::Shutdown() {
    if (m_bullets != nullptr) {
        m_bullets->ReleaseTables();
        m_bullets->SetResourceManager(nullptr);
        m_bullets = nullptr;
    }
    m_resources.reset();
}

// Null only clears the stored pointer, after which deliveries return false. The resource manager
// is kept and reused by later calls. A manager attached earlier is not detached here; Shutdown
// does that for the current one.
void BulletTableLoader::Attach(BulletManager* bullets) {
    m_bullets = bullets;
    if (bullets == nullptr) return;
    if (!m_resources)
        m_resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    bullets->SetResourceManager(m_resources.get());
    bullets->LoadTables();
}

bool BulletTableLoader::Deliver(zk_int32 table, const std::vector<ChrParamRow>& rows) {
    return DeliverImage(table, WriteChrParamTable(rows));
}

// Returns false when no manager is attached, the table index is out of range, the table has no
// resource yet, or the resource rejects the bytes. The load state changes only after the bytes
// were accepted.
bool BulletTableLoader::DeliverImage(zk_int32 table, const Bytes& image) {
    if (m_bullets == nullptr || table < 0 || table >= BulletManager::kTableCount) return false;
    ParamFileResourceObject* resource =
        m_bullets->GetTable(static_cast<BulletManager::Table>(table)).GetResource();
    if (resource == nullptr) return false;
    // The resource works on a copy, so the caller's image stays unchanged and can be delivered
    // again.
    Bytes copy = image;
    if (!resource->OnFileRead(copy.data(), static_cast<zk_uint32>(copy.size()))) return false;
    // As the loader marks a table whose bytes it handed over.
    resource->SetLoadState(kResourceLoadLoaded);
    return true;
}

// The fields fill bytes 0 to 51 and the modifier block starts at 52. The row id 0 is not part of
// the packet, since only row.data is returned.
Bytes WriteBulletPacket(const BulletPacketFields& f) {
    ChrParamRow row(0, BulletNetPacket::kBulletSize);
    for (zk_uint32 i = 0; i < 3; ++i) row.F32(4 * i, f.position[i]);
    row.F32(12, f.pitch).F32(16, f.yaw).I32(20, f.ownerId).I32(24, f.targetId);
    row.I32(28, f.bulletParamId).I32(32, f.damageParamId).F32(36, f.homingRange).F32(40, f.lifeScale);
    // The 16-bit id is stored low byte first: 0x0123 puts 0x23 at 44 and 0x01 at 45.
    row.U8(44, static_cast<zk_uint8>(f.dummyPolyId & 0xFF))
        .U8(45, static_cast<zk_uint8>((f.dummyPolyId >> 8) & 0xFF));
    row.U8(46, f.attachKind).U8(47, static_cast<zk_uint8>(f.partId)).U8(48, f.ownerKind).U8(49, f.ownerType);
    row.U8(50, f.flag).U8(51, f.launchEffect);
    Bytes bytes = row.data;
    BulletNetPacket::WriteModifiers(HitDamageModifiers(), bytes.data() + 52);
    return bytes;
}

Bytes WriteEmitterPacket(const EmitterPacketFields& f) {
    ChrParamRow row(0, BulletNetPacket::kEmitterSize);
    row.I32(0, f.ownerId).I32(4, f.targetId).I32(8, f.bulletParamId).I32(12, f.damageParamId);
    row.F32(16, f.homingRange).F32(20, f.secondFloat).U8(24, static_cast<zk_uint8>(f.partId));
    row.U8(25, f.ownerKind).U8(26, f.ownerType).U8(27, f.flag);
    Bytes bytes = row.data;
    BulletNetPacket::WriteModifiers(HitDamageModifiers(), bytes.data() + 28);
    return bytes;
}

// The placement takes 20 bytes, so each emitter field moves up by 20: ownerId, at 0 in the plain
// body, is at 20 here.
Bytes WriteAttachedEmitterPacket(const EmitterPacketFields& fields, const zk_float32 (&position)[3],
                                 zk_float32 pitch, zk_float32 yaw) {
    ChrParamRow row(0, 20);
    row.F32(0, position[0]).F32(4, position[1]).F32(8, position[2]).F32(12, pitch).F32(16, yaw);
    Bytes bytes = row.data;
    const Bytes body = WriteEmitterPacket(fields);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

std::vector<std::pair<std::string, Bytes>> BulletParamSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // The first pass makes row 10 the full 304 bytes, the second 303. The highest field set ends
    // at byte 300, so the writes fit both sizes.
    for (zk_uint32 delta = 0; delta < 2; ++delta) {
        std::vector<ChrParamRow> rows;
        // A row that fires two shots of two bullets with a periodic child, and an enemy row.
        rows.push_back(ChrParamRow(10, kBulletParamRowSize - delta)
                           .I32(0, 7)
                           .U8(46, 2)
                           .U8(47, 2)
                           .F32(56, 0.25f)
                           .F32(72, 2.0f)
                           .I32(212, 10)
                           .I32(216, 5)
                           .U8(239, 1)
                           .F32(296, 0.5f));
        rows.push_back(ChrParamRow(100000010, kBulletParamRowSize).U8(46, 1).U8(47, 1).F32(72, -1.0f));
        seeds.emplace_back(delta ? "rows-short" : "rows-fit", WriteChrParamTable(rows));
    }
    seeds.emplace_back("no-rows", WriteChrParamTable({}));
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> BulletPacketSeedImages() {
    // Each seed: the packet type, the sender byte (peer in bits 0-1, bit 2 the play begun), the body.
    std::vector<std::pair<std::string, Bytes>> seeds;
    const auto add = [&](const char* name, zk_uint8 type, zk_uint8 sender, const Bytes& body) {
        // The braces make a two-byte vector; parentheses would give type copies of sender.
        Bytes seed{type, sender};
        seed.insert(seed.end(), body.begin(), body.end());
        seeds.emplace_back(name, seed);
    };
    // Character 1 (network id 1) is driven by peer 1; peer 1 is the host.
    BulletPacketFields bullet;
    bullet.bulletParamId = 10;
    bullet.ownerId = 1;
    bullet.position[0] = 1.0f;
    add("bullet", BulletNetPacket::kBullet, 1 | 4, WriteBulletPacket(bullet));
    add("bullet-waiting", BulletNetPacket::kBullet, 1, WriteBulletPacket(bullet));
    BulletPacketFields notFinite = bullet;
    notFinite.pitch = __builtin_nanf("");
    add("bullet-not-finite", BulletNetPacket::kBullet, 1 | 4, WriteBulletPacket(notFinite));
    add("bullet-other-peer", BulletNetPacket::kBullet, 2 | 4, WriteBulletPacket(bullet));
    Bytes cut = WriteBulletPacket(bullet);
    // 100 bytes keep all the leading fields and cut the packet 48 bytes into its modifier block.
    cut.resize(100);
    add("bullet-cut", BulletNetPacket::kBullet, 1 | 4, cut);
    EmitterPacketFields emitter;
    emitter.bulletParamId = 10;
    emitter.ownerId = 1;
    add("emitter", BulletNetPacket::kEmitter, 1 | 4, WriteEmitterPacket(emitter));
    const zk_float32 at[3] = {1.0f, 2.0f, 3.0f};
    add("attached-emitter", BulletNetPacket::kAttachedEmitter, 1 | 4,
        WriteAttachedEmitterPacket(emitter, at, 0.5f, 1.0f));
    // A valid 180-byte emitter body under the bullet type, which is 24 bytes short of a bullet
    // body.
    add("emitter-as-bullet", BulletNetPacket::kBullet, 1 | 4, WriteEmitterPacket(emitter));
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> BulletShotMotionSeedRows() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    // Speed, acceleration, ceiling, gravity, push, both curves, homing on side 1, re-aim, a hit
    // phantom; as a damage row: radius 0.3 growing to 0.6 over the band's 1 s.
    ChrParamRow full(0, kBulletParamRowSize);
    full.F32(52, 0.3f).F32(76, 8.0f).F32(84, 2.0f).F32(88, 12.0f).F32(92, 9.8f).F32(100, 0.5f).F32(104, 1.0f);
    full.F32(108, 0.2f).F32(116, 0.6f).F32(120, 1.0f).F32(124, -0.3f).F32(132, 0.5f).F32(136, 0.4f);
    full.U8(141, 1).F32(144, 50.0f).F32(148, 2.0f).F32(152, 1.5f).F32(156, 0.2f).F32(164, 0.3f);
    full.F32(168, 0.5f).F32(172, 0.5f).U8(177, 3).F32(300, 0.5f);
    seeds.emplace_back("full-flight", full.data);
    // Overrides six fields and keeps the rest of the full row, so bytes 141 and 177, set above,
    // have to be cleared explicitly.
    ChrParamRow dive = full;
    dive.F32(76, 30.0f).F32(88, 30.0f).U8(141, 0).U8(178, 3).U8(177, 0).F32(84, -50.0f);
    seeds.emplace_back("fast-dive-decelerating", dive.data);
    Bytes shortRow = full.data;
    // The row loses the last byte of the float at 300, the highest field set above.
    shortRow.pop_back();
    seeds.emplace_back("one-byte-short", shortRow);
    seeds.emplace_back("empty", Bytes());
    // Four 0xFF bytes read as a float are a NaN in either byte order; single-byte fields read 255.
    seeds.emplace_back("all-nan", Bytes(kBulletParamRowSize, 0xFF));
    ChrParamRow infinite = full;
    // Covers the 25 float slots from 76 to 172, overwriting the byte field at 141 as well. Byte
    // 177 and the float at 300 lie beyond and keep their values.
    for (zk_uint32 offset = 76; offset < 176; offset += 4)
        infinite.F32(offset, std::numeric_limits<zk_float32>::infinity());
    // 1e30 is still a finite float, but its square overflows to infinity in single precision.
    infinite.F32(52, 1e30f);
    seeds.emplace_back("infinite-floats-huge-radius", infinite.data);
    return seeds;
}

}  // namespace ZKTest
