/*
 * Hands parameter tables held in memory to an AttackHitManager through the same resource objects a
 * file load fills, and builds seed images for fuzz targets. Attach gives the manager a resource
 * manager and begins its load, which must come before a delivery. Deliver turns rows into an image
 * and DeliverImage has the table's resource read it. Detach undoes the attachment while the hit
 * manager is still alive.
 */
#include "Fixtures/DamageParamWriter.h"

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ZKTest {

DamageTableLoader::DamageTableLoader() {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
}

DamageTableLoader::~DamageTableLoader() = default;

void DamageTableLoader::Detach() {
    // With no manager attached this does nothing, so Detach can be repeated and Shutdown can
    // follow it.
    if (m_hits == nullptr) return;
    m_hits->GetDamageParams().Release();
    m_hits->SetResourceManager(nullptr);
    m_hits = nullptr;
}

void DamageTableLoader::Shutdown() {
    // The hit manager points at m_resources, so it has to let go before that is destroyed.
    Detach();
    m_resources.reset();
}

void DamageTableLoader::Attach(AttackHitManager* hits) {
    m_hits = hits;
    // Null only forgets the current manager; unlike Detach, it releases nothing.
    if (hits == nullptr) return;
    // Made on the first attachment and shared by later ones until Shutdown drops it.
    if (!m_resources)
        m_resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    hits->SetResourceManager(m_resources.get());
    hits->BeginLoad();
}

bool DamageTableLoader::Deliver(zk_int32 table, const std::vector<ChrParamRow>& rows) {
    return DeliverImage(table, WriteChrParamTable(rows));
}

bool DamageTableLoader::DeliverImage(zk_int32 table, const Bytes& image) {
    if (m_hits == nullptr) return false;
    ParamFileResourceObject* resource = m_hits->GetDamageParams().GetResource(table);
    if (resource == nullptr) return false;
    // The reader gets a mutable copy, so the caller's image stays unchanged and can be delivered
    // again.
    Bytes copy = image;
    if (!resource->OnFileRead(copy.data(), static_cast<zk_uint32>(copy.size()))) return false;
    // As the loader marks a table whose bytes it handed over.
    resource->SetLoadState(kResourceLoadLoaded);
    return true;
}

std::vector<std::pair<std::string, Bytes>> DamageParamSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    const std::pair<const char*, zk_uint32> kinds[] = {{"damage", 124}, {"control", 192}, {"wind", 12}};
    for (zk_uint32 k = 0; k < 3; ++k) {
        const zk_uint32 size = kinds[k].second;
        for (zk_uint32 delta = 0; delta < 2; ++delta) {
            std::vector<ChrParamRow> rows;
            // Setters that do not fit are dropped, so one chain serves the three sizes. A wind row
            // of 12 bytes takes the value at 8 but not the byte at 25; its short form of 11 bytes
            // loses the value at 8 too.
            rows.push_back(ChrParamRow(5, size - delta).I32(0, 5).I32(8, 3).U8(25, 2));
            rows.push_back(ChrParamRow(100000005, size).I32(0, 5));
            Bytes image = WriteChrParamTable(rows);
            // The first byte names the table kind the target offers the image as.
            image.insert(image.begin(), static_cast<zk_uint8>(k));
            seeds.emplace_back(std::string(kinds[k].first) + (delta ? "-short" : "-fit"), image);
        }
    }
    return seeds;
}

std::vector<std::pair<std::string, Bytes>> HitEffectSeedImages() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    const std::pair<const char*, zk_uint32> kinds[] = {{"material", 468}, {"effect", 116}, {"sound", 34}};
    for (zk_uint32 k = 0; k < 3; ++k) {
        const zk_uint32 size = kinds[k].second;
        for (zk_uint32 delta = 0; delta < 2; ++delta) {
            std::vector<ChrParamRow> rows;
            // Material rows 2 and 5 name effect rows 3 and 4 for types 3 and 4; hit sound rows 0
            // and 2 lead from material 2 to materials 3 and 4.
            ChrParamRow first(k == 2 ? 0 : 2, size - delta);
            ChrParamRow second(k == 2 ? 2 : 5, size);
            if (k == 0) {
                first.I32(48, 3).I32(52, 4).U8(56, 2).I32(0, 3);
                second.I32(60, 4).U8(68, 7);
            } else if (k == 1) {
                // The value at 112 ends at byte 116, the full row size, so the short row of 115
                // bytes goes without it.
                first.I32(4, 9).U8(104, 1).I32(112, 3);
                second.I32(80, 11).U8(110, 2);
            } else {
                first.U8(1, 2);
                second.U8(2, 5).U8(3, 6);
            }
            rows.push_back(first);
            rows.push_back(second);
            Bytes image = WriteChrParamTable(rows);
            image.insert(image.begin(), static_cast<zk_uint8>(k));
            seeds.emplace_back(std::string(kinds[k].first) + (delta ? "-short" : "-fit"), image);
        }
    }
    return seeds;
}

}  // namespace ZKTest
