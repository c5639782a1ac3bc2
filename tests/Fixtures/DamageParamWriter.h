// Damage parameter tables for tests, fuzz corpora and benchmarks: rows built with ChrParamRow at
// the offsets the hit code reads, and a loader that hands the tables to an attack-hit manager the
// way the game does, through an application resource manager whose table resources take the
// images as the file loader would deliver them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Fixtures/ChrParamWriter.h"

class AttackHitManager;
class AppResourceManager;

namespace ZKTest {

// Row sizes that cover every offset the damage readers use.
constexpr zk_uint32 kDamageParamRowSize = 192;
constexpr zk_uint32 kDamageCtrlParamRowSize = 192;
constexpr zk_uint32 kDamageWindCateRowSize = 12;

class DamageTableLoader {
public:
    DamageTableLoader();
    ~DamageTableLoader();
    DamageTableLoader(const DamageTableLoader&) = delete;
    DamageTableLoader& operator=(const DamageTableLoader&) = delete;

    // Points the manager at this loader's resources (made on first use) and runs its begin-load:
    // every table is requested and none holds data yet.
    void Attach(AttackHitManager* hits);
    // The table's resource takes the rows (sorted, named); false when the resource refused them.
    bool Deliver(zk_int32 table, const std::vector<ChrParamRow>& rows);
    bool DeliverImage(zk_int32 table, const Bytes& image);
    AppResourceManager& GetResources() { return *m_resources; }
    // The manager lets its tables go and is forgotten.
    void Detach();
    // Detach, and the resource manager is destroyed. The resources live on
    // the game's regulation heap: call this before the game's heaps go (a test's TearDown).
    void Shutdown();

private:
    std::unique_ptr<AppResourceManager> m_resources;
    AttackHitManager* m_hits = nullptr;
};

// Named seed images for the damage rows' fuzz target: tables of each checked kind with rows just
// long enough and one byte short.
std::vector<std::pair<std::string, Bytes>> DamageParamSeedImages();
// Named seed images for the hit effect selection's fuzz target: a material, effect or hit sound
// table (the first byte says which) with rows just long enough and one byte short.
std::vector<std::pair<std::string, Bytes>> HitEffectSeedImages();

}  // namespace ZKTest
