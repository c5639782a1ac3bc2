/*
 * Turns row lists into parameter table images and feeds two such images to an AI manager from
 * memory. Deliver swaps the manager's resource manager for the loader's own, has the manager
 * request its tables, fills them and then lets it cache the values. The loader keeps a plain
 * pointer to that manager, so the manager has to live until Detach or Shutdown has run.
 */
#include "Fixtures/AiParamWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"

namespace ZKTest {

Bytes WriteAiSharedParamTable(const std::vector<AiSharedParamRowData>& rows) {
    ParamTableDescription description;
    for (const AiSharedParamRowData& row : rows) {
        ParamTableRow entry;
        entry.id = row.id;
        zk_uint32 bits = 0;
        std::memcpy(&bits, &row.value, sizeof bits);
        // Lowest byte first whatever the host order: 5.0f has the bits 0x40A00000 and becomes 00
        // 00 A0 40.
        for (int i = 0; i < 4; ++i) entry.data.push_back(static_cast<zk_uint8>(bits >> (8 * i)));
        description.rows.push_back(entry);
    }
    return WriteParamTable(description).bytes;
}

Bytes WriteAiComParamTable(const std::vector<AiComParamRowData>& rows) {
    ParamTableDescription description;
    for (const AiComParamRowData& row : rows) {
        ParamTableRow entry;
        entry.id = row.id;
        entry.data.assign(AiManager::kLogicComParamRowSize, 0);
        // Pairs outside the row are dropped, and a repeated offset keeps its last value.
        for (const auto& [offset, value] : row.bytes)
            if (offset < entry.data.size()) entry.data[offset] = value;
        description.rows.push_back(entry);
    }
    return WriteParamTable(description).bytes;
}

std::vector<AiSharedParamRowData> SampleAiSharedRows() {
    std::vector<AiSharedParamRowData> rows;
    for (zk_int32 id : AiManager::kSharedCacheIds) {
        zk_float32 value = 0.0f;
        switch (id) {
            case 1000: value = 5.0f; break;
            case 1001: value = 5.0f; break;
            case 1400: value = 120.0f; break;
            case 1401: value = 160.0f; break;
            case 1402: value = 220.0f; break;
            default: break;
        }
        rows.push_back({static_cast<zk_uint32>(id), value});
    }
    return rows;
}

AiTableLoader::AiTableLoader() {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
}

AiTableLoader::~AiTableLoader() { Shutdown(); }

AppResourceManager& AiTableLoader::GetResources() {
    if (!m_resources) m_resources = std::make_unique<AppResourceManager>(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    return *m_resources;
}

bool AiTableLoader::Deliver(AiManager* ai, const Bytes& shared, const Bytes& com) {
    if (ai == nullptr) return false;
    // A repeat delivery to the same manager skips the switch, so m_previous still names the
    // resources it had before the first one. For another manager the old one is handed back first,
    // since there is room for one m_previous. A false return further down leaves the manager
    // attached.
    if (m_ai != ai) {
        Detach();
        m_ai = ai;
        m_previous = ai->GetResourceManager();
        ai->SetResourceManager(&GetResources());
    }
    // The manager holds the tables first (which requests their loads), then they take the bytes,
    // as the loader would hand them over.
    ai->LoadParams();
    const Bytes* images[2] = {&shared, &com};
    for (zk_int32 index = 0; index < 2; ++index) {
        ZKTX::ZKWString path;
        GameDataPath::LogicParam(index, path);
        ParamFileResourceObject* table = GetResources().GetParamFileResourceObject(path.c_str(), nullptr, 0);
        if (table == nullptr) return false;
        // The table reads from a scratch copy, so the caller's image cannot change through the
        // pointer passed.
        Bytes copy = *images[index];
        if (!table->OnFileRead(copy.data(), static_cast<zk_uint32>(copy.size()))) return false;
        // As the loader marks a table whose bytes it handed over.
        table->SetLoadState(kResourceLoadLoaded);
    }
    return ai->CacheSharedValues();
}

void AiTableLoader::Detach() {
    if (m_ai == nullptr) return;
    // The tables go while the manager still points at the resources they came from. Clearing m_ai
    // below makes a second call do nothing.
    m_ai->ReleaseParams();
    m_ai->SetResourceManager(m_previous);
    m_ai = nullptr;
    m_previous = nullptr;
}

void AiTableLoader::Shutdown() {
    // Detach comes first, or the manager would keep a pointer to destroyed resources.
    Detach();
    m_resources.reset();
}

}  // namespace ZKTest
