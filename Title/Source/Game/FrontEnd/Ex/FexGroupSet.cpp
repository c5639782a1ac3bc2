/*
 * Packs up to five given groups into an array without gaps, then passes setup, teardown and
 * closing on to them by index.
 */
#include "Title/Source/Game/FrontEnd/Ex/FexGroupSet.h"

#include <initializer_list>

#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FrontendEx {

FexGroupSet::FexGroupSet(FeGroupBase* group0, FeGroupBase* group1, FeGroupBase* group2, FeGroupBase* group3,
                         FeGroupBase* group4) {
    // Skipping nulls keeps the indexes below m_count non-null, so the loops below call through
    // them unchecked: (A, null, B) is stored as A, B with a count of 2.
    for (FeGroupBase* group : {group0, group1, group2, group3, group4})
        if (group != nullptr) m_groups[m_count++] = group;
}

void FexGroupSet::SetupAll(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) {
    for (zk_int32 i = 0; i < m_count; ++i) m_groups[i]->Setup(allocator, layout);
}

void FexGroupSet::DisposeAll(ZKKR::ZKAllocator* allocator) {
    for (zk_int32 i = 0; i < m_count; ++i) m_groups[i]->Teardown(allocator);
}

void FexGroupSet::CloseInactive() {
    for (zk_int32 i = m_count - 1; i >= 0; --i)
        if (!m_groups[i]->IsActiveNext()) m_groups[i]->Close();
}

}  // namespace FrontendEx
