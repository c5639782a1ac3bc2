/*
 * Builds the in-game menu's page groups once, in the constructor, and keeps them findable by id
 * until the destructor. An id's maker is the one set for it or else the page table's row. The
 * results are owned by m_made, while m_groups and m_ownGroups hold plain pointers. AttachLayout
 * has to come before CreateLinkedScene, which builds from the layout and allocator stored there.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWarehouse.h"

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeInGameMenuWarehouseRules {
// The ids the constructor clears in the own-group table before it copies it.
constexpr zk_int32 kClearedOwnIds = 4;
// What SetFeInGameMenuGroupMaker set, by id (an empty maker: the table's row).
FeInGameMenuGroupMaker g_overrides[FeInGameMenuGroupId::kCount];

bool IsGroupId(zk_int32 id) { return id >= 0 && id < FeInGameMenuGroupId::kCount; }
}  // namespace FeInGameMenuWarehouseRules

// The maker table itself lives with the pages (FeInGameMenuPages.cpp).
FeInGameMenuGroupMaker FeInGameMenuPageMaker(zk_int32 id);

// A change reaches only warehouses built afterwards, since their constructor is where the makers
// are run.
FeInGameMenuGroupMaker SetFeInGameMenuGroupMaker(zk_int32 id, const FeInGameMenuGroupMaker& maker) {
    using namespace FeInGameMenuWarehouseRules;
    if (!IsGroupId(id)) return {};
    const FeInGameMenuGroupMaker previous = g_overrides[id];
    g_overrides[id] = maker;
    return previous;
}

FeInGameMenuGroupMaker FeInGameMenuWarehouse::GetGroupMaker(zk_int32 id) {
    using namespace FeInGameMenuWarehouseRules;
    if (!IsGroupId(id)) return {};
    // A set maker with a null make falls through to the page table, so an id that has a row there
    // cannot be emptied this way.
    if (g_overrides[id].make != nullptr) return g_overrides[id];
    return FeInGameMenuPageMaker(id);
}

FeInGameMenuWarehouse::FeInGameMenuWarehouse(FeOperatorIngame* op, FeManager* manager, FeInGameMenuWorld* world)
    : FeWarehouseBase(op, 0, manager),
      m_operator(op),
      m_world(world != nullptr ? world : &FeInGameMenuWorld::GetDefault()) {
    SetSlotTable(m_slots, kSlotCount);
    // Ascending order is a rule: the makers of ids 19 and 26 look up the pages of ids 18 and 25.
    for (zk_int32 id = 0; id < kGroupCount; ++id) {
        const FeInGameMenuGroupMaker maker = GetGroupMaker(id);
        if (maker.make == nullptr) continue;
        m_made[id].reset(maker.make(*this));
        if (maker.ownTable)
            m_ownGroups[id] = m_made[id].get();
        else
            m_groups[id] = m_made[id].get();
    }
    // An own-table page made for id 2, say, is still owned by m_made, but neither table finds it,
    // because this runs before the copy.
    for (zk_int32 id = 0; id < FeInGameMenuWarehouseRules::kClearedOwnIds; ++id) m_ownGroups[id] = nullptr;
    // Skipping null entries keeps the check dialogs, ids 23 and 24, which were stored in the group
    // table directly.
    for (zk_int32 id = 0; id < kGroupCount; ++id)
        if (m_ownGroups[id] != nullptr) m_groups[id] = m_ownGroups[id];
    // Runs after the makers, so anything a page puts into the slots while being built is wiped
    // here.
    ClearAllSlots();
    ClearLoadPreview();
}

FeInGameMenuWarehouse::~FeInGameMenuWarehouse() {
    DestroyRootScene();
    // Pages may still look at one another while they go: the tables are cleared first.
    for (FeGroupBase*& group : m_groups) group = nullptr;
    for (FeGroupBase*& group : m_ownGroups) group = nullptr;
    // Goes in reverse order of making, so a page that serves an earlier one is deleted first.
    for (zk_int32 id = kGroupCount - 1; id >= 0; --id) m_made[id].reset();
}

void FeInGameMenuWarehouse::ClearSlots(const zk_int32* slots, zk_int32 count) {
    if (slots == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i)
        if (FeSlotEntry* entry = GetSlotEntry(slots[i])) *entry = FeSlotEntry{};
}

void FeInGameMenuWarehouse::ShowSlots(const zk_int32* slots, zk_int32 count) {
    if (slots == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) {
        FeSlotEntry* entry = GetSlotEntry(slots[i]);
        if (entry != nullptr && entry->references[0] != nullptr)
            entry->references[0]->PlayLabel(101, false, 0.0f);
    }
}

void FeInGameMenuWarehouse::ClearAllSlots() {
    for (FeSlotEntry& entry : m_slots) entry = FeSlotEntry{};
}

void FeInGameMenuWarehouse::AttachLayout(ZKKR::ZKAllocator* allocator, const FeLayoutFile* layout) {
    m_allocator = allocator;
    m_layout = layout;
    // Only the root scene is replaced. Scenes handed out by CreateLinkedScene are not recorded
    // here and stay with their callers.
    DestroyRootScene();
    if (layout == nullptr) return;
    m_rootScene = FeLayoutSystem::CreateScene(layout, kRootSceneIndex, 0, kRootScenePriority, allocator);
    if (m_rootScene == nullptr) return;
    m_rootScene->Start();
    m_rootScene->PlayLabel(101, true, 0.0f);
}

FeLayoutSceneLinked* FeInGameMenuWarehouse::CreateLinkedScene(zk_int32 sceneIndex) {
    const zk_int32 priority = m_nextPriorityOffset + 1;
    // The offset is used up before the checks, so a failed call resets it too. An offset of 4
    // gives priority 5, and the next call gives 1 unless a new offset is set.
    m_nextPriorityOffset = 0;
    if (m_layout == nullptr || sceneIndex < 0) return nullptr;
    FeLayoutSceneLinked* scene =
        FeLayoutSystem::CreateScene(m_layout, static_cast<zk_uint32>(sceneIndex), 0, priority, m_allocator);
    if (scene == nullptr) return nullptr;
    scene->Start();
    scene->PlayLabel(101, true, 0.0f);
    return scene;
}

void FeInGameMenuWarehouse::DestroyRootScene() {
    if (m_rootScene != nullptr) FeLayoutSystem::DestroyScene(m_rootScene);
    // Forgetting the pointer makes a repeated call harmless, such as the destructor's after an
    // explicit one.
    m_rootScene = nullptr;
}

void FeInGameMenuWarehouse::ReleaseGroupLayouts() {
    for (FeGroupBase* group : m_groups)
        if (group != nullptr) group->ReleaseLayout();
}

FeGroupBase* FeInGameMenuWarehouse::GetMenuGroup(zk_int32 id) const {
    return FeInGameMenuWarehouseRules::IsGroupId(id) ? m_groups[id] : nullptr;
}

FeGroupBase* FeInGameMenuWarehouse::GetOwnGroup(zk_int32 id) const {
    return FeInGameMenuWarehouseRules::IsGroupId(id) ? m_ownGroups[id] : nullptr;
}

void FeInGameMenuWarehouse::SetMenuGroup(zk_int32 id, FeGroupBase* group) {
    // A replaced page stays owned by m_made and in the own-group table. A caller must take its
    // group out again before deleting it, because ReleaseGroupLayouts calls through this pointer.
    if (FeInGameMenuWarehouseRules::IsGroupId(id)) m_groups[id] = group;
}
