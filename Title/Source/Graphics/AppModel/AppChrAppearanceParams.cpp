/*
 * Holds three parameter-file resources and shows their rows to a shader system through m_view,
 * whose address is what gets published. Load requests the resources, Publish points the views at
 * their current bytes and registers m_view, and Release withdraws it before dropping the
 * resources. The views are filled only by Publish, so a table that had no bytes then stays empty
 * until Publish is called again.
 */
#include "Title/Source/Graphics/AppModel/AppChrAppearanceParams.h"

#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"

// In the order of the Table enum, whose values index both this array and m_tables.
const zk_wchar* const AppChrAppearanceParams::kPaths[kTableCount] = {
    u"param:/ChrWetAspectParam.param", u"param:/ChrPhantomParam.param", u"param:/ChrEmissiveParam.param"};

AppChrAppearanceParams::~AppChrAppearanceParams() { Release(); }

void AppChrAppearanceParams::Load(AppResourceManagerBase* manager, ZKKR::ZKAllocator* heap) {
    Release();
    if (manager == nullptr) return;
    for (zk_int32 i = 0; i < kTableCount; ++i) m_tables[i].Assign(manager->GetParamFileResourceObject(kPaths[i], heap, 0));
}

ParamFileResourceObject* AppChrAppearanceParams::GetTable(Table which) const {
    if (which < 0 || which >= kTableCount) return nullptr;
    // A resource of another type comes out as null, just as an empty slot does.
    return dynamic_cast<ParamFileResourceObject*>(m_tables[which].Get());
}

// A slot counts as asked once it holds a resource, and as loaded only when its bytes also pass the
// row size check: three tables, one with rows too short, give asked 3 and loaded 2.
ResourceLoadCount AppChrAppearanceParams::GetTableCount() const {
    ResourceLoadCount count;
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        const ParamFileResourceObject* table = GetTable(static_cast<Table>(i));
        if (table == nullptr) continue;
        ++count.asked;
        const Memory& bytes = table->GetMemory();
        if (table->GetLoadState() == kResourceLoadLoaded && bytes.GetData() != nullptr &&
            ParamTable::CheckRowSize(bytes.GetData(), bytes.GetSize(), GetRequiredRowSize(static_cast<Table>(i))))
            ++count.loaded;
    }
    return count;
}

void AppChrAppearanceParams::Publish(AppFlverShaderSystem* shaders) {
    ParamTable* views[kTableCount] = {&m_view.wetAspect, &m_view.phantom, &m_view.emissive};
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        // The resource keeps only tables that passed the image check, so the size bounds every read.
        const ParamFileResourceObject* table = GetTable(static_cast<Table>(i));
        const Memory* block = table != nullptr ? &table->GetMemory() : nullptr;
        if (block != nullptr && block->GetData() != nullptr && block->GetSize() != 0)
            views[i]->SetData(block->GetData(), block->GetSize());
        else
            views[i]->SetData(nullptr, 0);
    }
    // Passing null still refreshes the views above and withdraws them from the old system, but
    // registers them nowhere.
    if (m_publishedTo != nullptr && m_publishedTo != shaders) Unpublish();
    if (shaders == nullptr) return;
    shaders->SetAppearanceTables(&m_view);
    m_publishedTo = shaders;
}

void AppChrAppearanceParams::Unpublish() {
    // If the system shows other tables by now, those are left in place.
    if (m_publishedTo != nullptr && m_publishedTo->GetAppearanceTables() == &m_view)
        m_publishedTo->SetAppearanceTables(nullptr);
    m_publishedTo = nullptr;
}

void AppChrAppearanceParams::Release() {
    Unpublish();
    m_view = AppChrAppearanceTables();
    for (ResourceObjectRef& table : m_tables) table.Assign(nullptr);
}

void LoadChrAppearanceParams(AppChrAppearanceParams*& holder, AppResourceManagerBase* manager,
                             ZKKR::ZKAllocator* heap) {
    ReleaseChrAppearanceParams(holder);
    holder = new AppChrAppearanceParams();
    holder->Load(manager, heap);
}

void PublishChrAppearanceParams(AppChrAppearanceParams* holder, AppFlverShaderSystem* shaders) {
    if (holder != nullptr) holder->Publish(shaders);
}

void UnpublishChrAppearanceParams(AppChrAppearanceParams* holder) {
    if (holder != nullptr) holder->Unpublish();
}

void ReleaseChrAppearanceParams(AppChrAppearanceParams*& holder) {
    delete holder;
    holder = nullptr;
}
