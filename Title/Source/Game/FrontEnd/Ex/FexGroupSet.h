// The groups of one page that are set up, closed and disposed of together: at most five, in the
// order given, null ones left out. Borrowed; O(groups) per call; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class FeGroupBase;
class FeLayoutSceneLinked;

namespace FrontendEx {

class FexGroupSet {
public:
    static constexpr zk_int32 kCapacity = 5;

    explicit FexGroupSet(FeGroupBase* group0 = nullptr, FeGroupBase* group1 = nullptr, FeGroupBase* group2 = nullptr,
                         FeGroupBase* group3 = nullptr, FeGroupBase* group4 = nullptr);

    // FeGroupBase::Setup on each, first to last.
    void SetupAll(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout);
    // FeGroupBase::Teardown on each, first to last.
    void DisposeAll(ZKKR::ZKAllocator* allocator);
    // Closes every group whose active-next flag is clear, from the last to the first.
    void CloseInactive();

    zk_int32 GetCount() const { return m_count; }
    FeGroupBase* GetGroup(zk_int32 index) const { return index >= 0 && index < m_count ? m_groups[index] : nullptr; }

private:
    FeGroupBase* m_groups[kCapacity] = {};
    zk_int32 m_count = 0;
};

}  // namespace FrontendEx
