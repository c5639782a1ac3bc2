#include "GuiFramework/TGUIValueStringPairData.h"

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "GuiFramework/GUIAllocators.h"

namespace GuiFramework {

template <class T>
TGUIValueStringPairData<T>::TGUIValueStringPairData(const GUIValueStringPair* table, zk_uint32 count)
    : m_pairs(GUIContainerAllocator) {
    if (table == nullptr || count == 0) return;
    const bool copied = ZKKR::TransactionPoint([&] {
        m_pairs.reserve(count);
        for (zk_uint32 i = 0; i < count; ++i)
            m_pairs.push_back(Pair{table[i].label != nullptr ? GUIString(table[i].label) : GUIString(),
                                   static_cast<T>(table[i].value)});
    });
    if (!copied) m_pairs.clear();
}

template <class T>
TGUIValueStringPairData<T>::~TGUIValueStringPairData() {
    TGUIValueStringPairData::OnDestroy();
    ClearAlive();
}

template <class T>
void TGUIValueStringPairData<T>::OnDestroy() {
    PairArray gone(GUIContainerAllocator);
    gone.swap(m_pairs);
    GUIObject::OnDestroy();
}

template <class T>
zk_int32 TGUIValueStringPairData<T>::IndexOfValue(T value) const {
    for (zk_size_t i = 0; i < m_pairs.size(); ++i)
        if (m_pairs[i].value == value) return static_cast<zk_int32>(i);
    return -1;
}

template class TGUIValueStringPairData<zk_uint8>;

}  // namespace GuiFramework
