// The value/label table of a combo tweaker, copied (labels too) from a client's array of GUIValueStringPair
// (a label pointer and a 32-bit value slot of which only T's width is used). A null label gives
// an empty label. The only instance is T = unsigned char. Main thread only.
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "GuiFramework/GUIObject.h"
#include "GuiFramework/GUIString.h"

namespace GuiFramework {

// One entry of a client's table: on 64-bit a pointer and a 32-bit value, 16 bytes.
struct GUIValueStringPair {
    const zk_wchar* label;
    zk_uint32 value;
};

template <class T>
class TGUIValueStringPairData : public GUIObject {
public:
    struct Pair {
        GUIString label;
        T value;
    };
    typedef ZKUT::ZKVector<Pair> PairArray;

    // A count of 0 (or a null table) gives an empty table; so does a heap that cannot hold it.
    TGUIValueStringPairData(const GUIValueStringPair* table, zk_uint32 count);
    ~TGUIValueStringPairData() override;
    void OnDestroy() override;

    // The first pair holding the value, -1 for none.
    zk_int32 IndexOfValue(T value) const;
    // Index checks are the caller's (below GetCount).
    GUIString GetLabel(zk_int32 index) const { return m_pairs[static_cast<zk_size_t>(index)].label; }
    T GetValue(zk_int32 index) const { return m_pairs[static_cast<zk_size_t>(index)].value; }
    zk_int32 GetCount() const { return static_cast<zk_int32>(m_pairs.size()); }

private:
    PairArray m_pairs;
};

extern template class TGUIValueStringPairData<zk_uint8>;

}  // namespace GuiFramework
