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
constexpr zk_uint32 kBulletNetRecordSize = 204;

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

// A 204-byte network record with the fields the record conversion reads, little-endian: bullet and
// damage ids, the owner's handle word, a position and a rotation quaternion, the remaining life.
struct BulletNetRecordFields {
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    zk_uint32 owner = 0;
    zk_uint32 attachEntity = 0;
    zk_float32 position[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 remainingLife = 1.0f;
    zk_float32 scales[2] = {1.0f, 1.0f};
};
Bytes WriteBulletNetRecord(const BulletNetRecordFields& fields);

// Named seed images for the bullet rows' fuzz target (tables with rows just long enough and one
// byte short) and for the network records' target (packets of records).
std::vector<std::pair<std::string, Bytes>> BulletParamSeedImages();
std::vector<std::pair<std::string, Bytes>> BulletNetRecordSeedImages();
// Named seed rows for the shot motion's target (each input is one bullet row, its first bytes also
// a damage row): every effect of the flight on, a hit sphere that grows, a row one byte short, no
// bytes, and rows of non-finite floats.
std::vector<std::pair<std::string, Bytes>> BulletShotMotionSeedRows();

}  // namespace ZKTest
