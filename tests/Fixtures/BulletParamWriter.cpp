#include "Fixtures/BulletParamWriter.h"

#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ZKTest {

BulletTableLoader::BulletTableLoader() {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
}

BulletTableLoader::~BulletTableLoader() {
    Shutdown();
}

void BulletTableLoader::Shutdown() {
    if (m_bullets != nullptr) {
        m_bullets->ReleaseTables();
        m_bullets->SetResourceManager(nullptr);
        m_bullets = nullptr;
    }
    m_resources.reset();
}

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

bool BulletTableLoader::DeliverImage(zk_int32 table, const Bytes& image) {
    if (m_bullets == nullptr || table < 0 || table >= BulletManager::kTableCount) return false;
    ParamFileResourceObject* resource =
        m_bullets->GetTable(static_cast<BulletManager::Table>(table)).GetResource();
    if (resource == nullptr) return false;
    Bytes copy = image;
    if (!resource->OnFileRead(copy.data(), static_cast<zk_uint32>(copy.size()))) return false;
    // As the loader marks a table whose bytes it handed over.
    resource->SetLoadState(kResourceLoadLoaded);
    return true;
}

Bytes WriteBulletNetRecord(const BulletNetRecordFields& f) {
    ChrParamRow row(0, kBulletNetRecordSize);
    row.I32(0, f.bulletParamId).I32(4, f.damageParamId).I32(8, static_cast<zk_int32>(f.owner));
    row.I32(16, static_cast<zk_int32>(f.attachEntity));
    for (zk_uint32 i = 0; i < 3; ++i) row.F32(24 + 4 * i, f.position[i]);
    for (zk_uint32 i = 0; i < 4; ++i) row.F32(36 + 4 * i, f.rotation[i]);
    row.F32(52, -1.0f).F32(56, f.remainingLife).F32(60, f.scales[0]).F32(64, f.scales[1]);
    // Rates of the modifiers: 1.0 as a fresh block has them.
    row.F32(88, 1.0f);
    for (zk_uint32 i = 0; i < 13; ++i) row.F32(144 + 4 * i, 1.0f);
    return row.data;
}

std::vector<std::pair<std::string, Bytes>> BulletParamSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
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

std::vector<std::pair<std::string, Bytes>> BulletNetRecordSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    BulletNetRecordFields plain;
    plain.bulletParamId = 10;
    plain.damageParamId = 5;
    // The owner is the first character slot of a fresh character manager's first serial.
    plain.owner = (1u << 11) | 2u;
    plain.position[0] = 1.0f;
    BulletNetRecordFields notFinite = plain;
    notFinite.position[1] = __builtin_nanf("");
    BulletNetRecordFields outOfRange = plain;
    outOfRange.bulletParamId = 1000000000;
    BulletNetRecordFields badKind = plain;
    badKind.owner = 6;
    const std::pair<const char*, BulletNetRecordFields> single[] = {{"plain", plain},
                                                                    {"not-finite", notFinite},
                                                                    {"id-out-of-range", outOfRange},
                                                                    {"owner-of-no-kind", badKind}};
    for (const auto& [name, fields] : single) seeds.emplace_back(name, WriteBulletNetRecord(fields));
    Bytes several;
    for (const auto& [name, fields] : single) {
        const Bytes record = WriteBulletNetRecord(fields);
        several.insert(several.end(), record.begin(), record.end());
    }
    seeds.emplace_back("four-records", several);
    Bytes cut = WriteBulletNetRecord(plain);
    cut.resize(100);
    seeds.emplace_back("cut-record", cut);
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
    ChrParamRow dive = full;
    dive.F32(76, 30.0f).F32(88, 30.0f).U8(141, 0).U8(178, 3).U8(177, 0).F32(84, -50.0f);
    seeds.emplace_back("fast-dive-decelerating", dive.data);
    Bytes shortRow = full.data;
    shortRow.pop_back();
    seeds.emplace_back("one-byte-short", shortRow);
    seeds.emplace_back("empty", Bytes());
    seeds.emplace_back("all-nan", Bytes(kBulletParamRowSize, 0xFF));
    ChrParamRow infinite = full;
    for (zk_uint32 offset = 76; offset < 176; offset += 4)
        infinite.F32(offset, std::numeric_limits<zk_float32>::infinity());
    infinite.F32(52, 1e30f);
    seeds.emplace_back("infinite-floats-huge-radius", infinite.data);
    return seeds;
}

}  // namespace ZKTest
