// Puts item tables into an item parameter container the way the game loads them: the container
// asks a resource manager (made here on the fallback heap) for its ten files in LoadTables, and a
// test hands a table's file its bytes as the file loader would. The installer keeps the bytes
// until it goes and releases the tables before its resource manager goes.
#pragma once

#include <deque>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ItemTableTestSupport {

// A table of the rows, with 12-byte (named) or 8-byte index entries.
inline ZKTest::Bytes WriteItemTable(const std::vector<ZKTest::ChrParamRow>& rows, bool named = true) {
    ZKTest::ParamTableDescription description;
    description.namedRows = named;
    for (const ZKTest::ChrParamRow& row : rows) {
        ZKTest::ParamTableRow out;
        out.id = row.id;
        out.data = row.data;
        description.rows.push_back(out);
    }
    return ZKTest::WriteParamTable(description).bytes;
}
// A row of the table's row size.
inline ZKTest::ChrParamRow Row(Item2ParamContainer::Table table, zk_uint32 id) {
    return ZKTest::ChrParamRow(id, static_cast<zk_uint32>(Item2ParamContainer::GetRowSize(table)));
}

class ItemTableInstaller {
public:
    explicit ItemTableInstaller(Item2ParamContainer* container) : m_container(container) {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        if (m_container != nullptr) m_container->LoadTables(&m_resources);
    }
    ~ItemTableInstaller() {
        if (m_container != nullptr) m_container->ReleaseTables();
    }
    ItemTableInstaller(const ItemTableInstaller&) = delete;
    ItemTableInstaller& operator=(const ItemTableInstaller&) = delete;

    // The table's file takes the bytes and is loaded; false when it refuses them.
    bool Install(Item2ParamContainer::Table table, const ZKTest::Bytes& bytes) {
        ParamFileResourceObject* file = File(table);
        if (file == nullptr) return false;
        m_images.push_back(bytes);
        ZKTest::Bytes& kept = m_images.back();
        file->SetCopy(false);
        if (!file->OnFileRead(kept.data(), static_cast<zk_uint32>(kept.size()))) return false;
        file->SetLoadState(kResourceLoadLoaded);
        return true;
    }
    // The table's file gives its bytes up, as an unload does.
    void Clear(Item2ParamContainer::Table table) {
        if (ParamFileResourceObject* file = File(table)) file->DoUnload();
    }
    ParamFileResourceObject* File(Item2ParamContainer::Table table) const {
        return m_container != nullptr ? m_container->GetTable(table).GetResource() : nullptr;
    }
    AppResourceManager& GetResources() { return m_resources; }

private:
    AppResourceManager m_resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    Item2ParamContainer* m_container;
    std::deque<ZKTest::Bytes> m_images;
};

}  // namespace ItemTableTestSupport
