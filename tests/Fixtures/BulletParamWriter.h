// Bullet parameter tables and bullet network records for tests, fuzz corpora and benchmarks: rows
// built with ChrParamRow at the offsets the bullet code reads (304 bytes), and a loader that hands
// the four tables to a bullet manager the way the game does, through an application resource
// manager whose table resources take the images as the file loader would deliver them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"

class AppResourceManager;
class BulletManager;

namespace ZKTest {

constexpr zk_uint32 kBulletParamRowSize = 304;

class BulletTableLoader {
public:
    BulletTableLoader();
    // Shuts down: a loader must not outlive the manager it is attached to.
    ~BulletTableLoader();
    BulletTableLoader(const BulletTableLoader&) = delete;
    BulletTableLoader& operator=(const BulletTableLoader&) = delete;

    // Points the manager at this loader's resources (made on first use) and loads its tables: every
    // table is requested and none holds data yet.
    void Attach(BulletManager* bullets);
    // The table's resource takes the rows (sorted, named); false when the resource refused them.
    bool Deliver(zk_int32 table, const std::vector<ChrParamRow>& rows);
    bool DeliverImage(zk_int32 table, const Bytes& image);
    // The manager lets its tables go and the resource manager is destroyed (call before the game's
    // heaps go).
    void Shutdown();

private:
    std::unique_ptr<AppResourceManager> m_resources;
    BulletManager* m_bullets = nullptr;
};

// A 204-byte bullet body (packet 39) with a fresh damage-modifier block, little-endian.
struct BulletPacketFields {
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 pitch = 0.0f;
    zk_float32 yaw = 0.0f;
    zk_int32 ownerId = 0;
    zk_int32 targetId = 0;
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    zk_float32 homingRange = -1.0f;
    zk_float32 lifeScale = 1.0f;
    zk_int16 dummyPolyId = 0;
    zk_uint8 attachKind = 0;
    zk_int8 partId = 0;
    zk_uint8 ownerKind = 0;
    zk_uint8 ownerType = 0;
    zk_uint8 flag = 0;
    zk_uint8 launchEffect = 1;
};
Bytes WriteBulletPacket(const BulletPacketFields& fields);
// A 180-byte emitter body (packet 27), or with a placement in front the 200-byte packet 52.
struct EmitterPacketFields {
    zk_int32 ownerId = 0;
    zk_int32 targetId = 0;
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    zk_float32 homingRange = -1.0f;
    zk_float32 secondFloat = 0.0f;
    zk_int8 partId = 0;
    zk_uint8 ownerKind = 0;
    zk_uint8 ownerType = 0;
    zk_uint8 flag = 0;
};
Bytes WriteEmitterPacket(const EmitterPacketFields& fields);
Bytes WriteAttachedEmitterPacket(const EmitterPacketFields& fields, const zk_float32 (&position)[3],
                                 zk_float32 pitch, zk_float32 yaw);

// Named seed images for the bullet rows' fuzz target (tables with rows just long enough and one
// byte short) and for the bullet packets' target (a type byte, a sender byte and a body).
std::vector<std::pair<std::string, Bytes>> BulletParamSeedImages();
std::vector<std::pair<std::string, Bytes>> BulletPacketSeedImages();
// Named seed rows for the shot motion's target (each input is one bullet row, its first bytes also
// a damage row): every effect of the flight on, a hit sphere that grows, a row one byte short, no
// bytes, and rows of non-finite floats.
std::vector<std::pair<std::string, Bytes>> BulletShotMotionSeedRows();

}  // namespace ZKTest
