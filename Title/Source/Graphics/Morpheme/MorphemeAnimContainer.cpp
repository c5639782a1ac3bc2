/*
 * Matches binder animations to a definition's animation indices by file name and keeps the
 * runtime's source nodes pointed at the result. AddBinder and RemoveBinder look each item up in a
 * name map built from the table on first use, and a count in each slot decides when it is filled
 * or emptied. An animation is reached either through sources that PointSources sets while a
 * definition is attached, or through LookUpAnimation, which asks GetAnimation. The destructor
 * detaches the definition before it drops any animation, since sources may still point at them.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeAnimContainer.h"

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimBinderData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeLookUpAnimation.h"

MorphemeAnimContainer::MorphemeAnimContainer(ZKKR::ZKAllocator* allocator,
                                             MorphemeFileNameLookUpTableResourceObject* table,
                                             MorphemeAnimData* fallback)
    : m_allocator(allocator), m_networkDef(nullptr), m_slots(nullptr), m_slotCount(0),
      m_fallback(nullptr), m_nameMapBuilt(false) {
    m_lookUpTable.Assign(table);
    ZKUT::HoldRef(m_fallback, fallback);
    zk_uint32 count = table != nullptr ? table->GetNumAnims() : 0;
    // m_slotCount is 16 bits wide, so a table of 70000 names gets 65535 slots and the names after
    // them match nothing. The count is stored only once the array exists, so a nonzero m_slotCount
    // means that both the slots and a table are there.
    if (count > 0xFFFF) count = 0xFFFF;
    if (count != 0) {
        m_slots = static_cast<Slot*>(m_allocator->Allocate(count * sizeof(Slot)));
        if (m_slots != nullptr) {
            for (zk_uint32 i = 0; i < count; ++i) m_slots[i] = {nullptr, 0};
            m_slotCount = zk_uint16(count);
        }
    }
}

MorphemeAnimContainer::~MorphemeAnimContainer() {
    DetachNetworkDef();
    // Binders still linked lose the container's hold on them.
    for (BinderUse& use : m_binders) {
        // The binder's count adds up the holds of all its containers, so only this container's
        // share is taken off: with 5 in total and 2 from here, 3 remain.
        const zk_uint32 total = use.binder->GetUseCount();
        use.binder->SetUseCount(zk_uint16(total > use.uses ? total - use.uses : 0));
        use.binder->Unref();
    }
    m_binders.clear();
    m_lookUpTable.Assign(nullptr);
    for (zk_uint32 i = 0; i < m_slotCount; ++i) ZKUT::DropRef(m_slots[i].data);
    if (m_slots != nullptr) m_allocator->Free(m_slots);
    m_slots = nullptr;
    m_slotCount = 0;
    ZKUT::DropRef(m_fallback);
}

MorphemeFileNameLookUpTableResourceObject* MorphemeAnimContainer::GetLookUpTable() const {
    return static_cast<MorphemeFileNameLookUpTableResourceObject*>(m_lookUpTable.Get());
}

// Both separators end a folder, so "Anim\Walk.MBA" becomes "walk.mba". The name must not be null.
std::string MorphemeAnimContainer::NameKey(const char* name) {
    const char* start = name;
    for (const char* p = name; *p != '\0'; ++p)
        if (*p == '\\' || *p == '/') start = p + 1;
    std::string key(start);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return key;
}

// Runs once, as the table stays the same from constructor to destructor. Callers check m_slotCount
// first, which ensures that there is a table to read.
void MorphemeAnimContainer::BuildNameMap() {
    if (m_nameMapBuilt) return;
    m_nameMapBuilt = true;
    const MorphemeFileNameLookUpTableResourceObject* table = GetLookUpTable();
    for (zk_uint32 i = 0; i < m_slotCount; ++i) {
        const char* name = table->GetFilename(i);
        // The first index of a name wins, as a look-up by name would find it.
        if (name != nullptr) m_nameMap.emplace(NameKey(name), i);
    }
}

void MorphemeAnimContainer::PointSources(zk_uint32 animIndex, const MR::AnimSource* anim, zk_uint32 size) {
    if (m_networkDef == nullptr) return;
    const zk_uint32 sources = m_networkDef->getNumAnimSourceNodes();
    for (MR::AnimSetIndex set = 0; set < m_networkDef->getNumAnimSets(); ++set) {
        for (zk_uint32 i = 0; i < sources; ++i) {
            const MR::AnimSourceSlot* slot = m_networkDef->getAnimSourceSlot(set, i);
            // The scan goes on after a match, because several nodes may play the same index.
            if (slot != nullptr && slot->animIndex == animIndex) m_networkDef->setAnimSource(set, i, anim, size);
        }
    }
}

zk_uint32 MorphemeAnimContainer::GetBinderUseCount(const MorphemeAnimBinderData* binder) const {
    for (const BinderUse& use : m_binders)
        if (use.binder == binder) return use.uses;
    return 0;
}

void MorphemeAnimContainer::AddBinder(MorphemeAnimBinderData* binder) {
    if (binder == nullptr) return;
    binder->SetUseCount(zk_uint16(binder->GetUseCount() + 1));
    for (BinderUse& use : m_binders) {
        if (use.binder != binder) continue;
        ++use.uses;
        return;
    }
    binder->AddRef();
    m_binders.push_back({binder, 1});
    // Without slots the binder is still linked and counted, so RemoveBinder works the same way.
    if (m_slotCount == 0) return;
    BuildNameMap();
    for (zk_uint32 i = 0; i < binder->GetItemCount(); ++i) {
        const MorphemeAnimBinderData::Item* item = binder->GetItem(i);
        const auto found = m_nameMap.find(NameKey(item->name));
        if (found == m_nameMap.end()) continue;
        Slot& slot = m_slots[found->second];
        // The count rises even when the slot is taken. Add A, then B with the same file name: the
        // count is 2 and A's animation stays. Remove A: the count is 1 and the slot's own
        // reference keeps A's animation alive. Remove B: the slot is emptied. A name that occurs
        // twice in one binder counts twice here and twice on removal.
        ++slot.useCount;
        if (slot.useCount != 1) continue;
        ZKUT::HoldRef(slot.data, item->data);
        PointSources(found->second, item->data->GetAnimation(), item->data->GetSize());
    }
}

void MorphemeAnimContainer::RemoveBinder(MorphemeAnimBinderData* binder) {
    zk_size_t position = 0;
    while (position < m_binders.size() && m_binders[position].binder != binder) ++position;
    // The search also ends here for null, which AddBinder never stores.
    if (binder == nullptr || position == m_binders.size()) return;
    const zk_uint16 total = binder->GetUseCount();
    binder->SetUseCount(zk_uint16(total != 0 ? total - 1 : 0));
    if (--m_binders[position].uses != 0) return;
    m_binders.erase(m_binders.begin() + std::ptrdiff_t(position));
    if (m_slotCount != 0) {
        BuildNameMap();
        // This pass must meet the same items as the one in AddBinder, or the slot counts no longer
        // match. A binder must therefore not be reloaded while it is linked.
        for (zk_uint32 i = 0; i < binder->GetItemCount(); ++i) {
            const MorphemeAnimBinderData::Item* item = binder->GetItem(i);
            const auto found = m_nameMap.find(NameKey(item->name));
            if (found == m_nameMap.end()) continue;
            Slot& slot = m_slots[found->second];
            if (slot.useCount == 0 || --slot.useCount != 0) continue;
            ZKUT::DropRef(slot.data);
            if (m_fallback != nullptr)
                PointSources(found->second, m_fallback->GetAnimation(), m_fallback->GetSize());
            else
                PointSources(found->second, nullptr, 0);
        }
    }
    // Released last, because the loop above still reads the binder's items.
    binder->Unref();
}

void MorphemeAnimContainer::AttachNetworkDef(MR::NetworkDef* def) {
    // A second definition is ignored until the first is detached. Binders added before a
    // definition is attached have set no sources; their animations are reached through the look-up
    // hook.
    if (def == nullptr || m_networkDef != nullptr) return;
    m_networkDef = def;
    for (MR::AnimSetIndex set = 0; set < def->getNumAnimSets(); ++set) def->setAnimContainer(set, this);
}

void MorphemeAnimContainer::DetachNetworkDef() {
    if (m_networkDef == nullptr) return;
    // Sources this container pointed at its animations must not outlive them: they go back to
    // the look-up hook, which the next container of the definition answers.
    const zk_uint32 sources = m_networkDef->getNumAnimSourceNodes();
    for (MR::AnimSetIndex set = 0; set < m_networkDef->getNumAnimSets(); ++set) {
        if (m_networkDef->getAnimContainer(set) == this) m_networkDef->setAnimContainer(set, nullptr);
        for (zk_uint32 i = 0; i < sources; ++i) m_networkDef->setAnimSource(set, i, nullptr, 0);
    }
    m_networkDef = nullptr;
}

const MR::AnimSource* MorphemeAnimContainer::GetAnimation(zk_uint32 animIndex) const {
    const MorphemeAnimData* data = animIndex < m_slotCount ? m_slots[animIndex].data : nullptr;
    // Covers an empty slot as well as an index beyond the slots.
    if (data == nullptr) data = m_fallback;
    return data != nullptr ? data->GetAnimation() : nullptr;
}

const MR::AnimSource* LookUpAnimation(uint32_t index, void* container) {
    if (container == nullptr) return nullptr;
    // The cast from void* relies on AttachNetworkDef, which registers a MorphemeAnimContainer
    // pointer; a pointer of another type must not be registered in its place.
    return static_cast<const MorphemeAnimContainer*>(container)->GetAnimation(index);
}

MorphemeAnimContainerResourceObject::MorphemeAnimContainerResourceObject(MorphemeAnimContainer* container,
                                                                         ZKKR::ZKAllocator* allocator)
    : m_container(container), m_allocator(allocator) {
    SetLoadState(kResourceLoadLoaded);
}

MorphemeAnimContainerResourceObject::~MorphemeAnimContainerResourceObject() {
    MorphemeAnimContainerResourceObject::ReleaseData();
}

void MorphemeAnimContainerResourceObject::ReleaseData() {
    MorphemeAnimContainer* container = m_container;
    // Cleared before the container is destroyed, so GetContainer already answers null while the
    // container's destructor runs.
    m_container = nullptr;
    ZKKR::DeleteObject(container, m_allocator);
}
