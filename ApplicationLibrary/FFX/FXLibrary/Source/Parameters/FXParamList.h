// Stand-in for: parameter list
// The indexed list of parameter objects that carries an action's arguments, a creation's
// parameters and a definition's tables, with its two action flags. Until the parameter list
// lands it owns only its item array (from the parameter allocator); the parameter objects belong
// to whoever put them in. Delete when the parameter list lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {

class FXParam;

struct FXParamList {
    FXParam** items = nullptr;
    zk_int32 count = 0;
    zk_uint8 hasEntityAction = 0;
    zk_uint8 hasSpawnAction = 0;
    void* partParamBlock = nullptr;
    void* preparedData = nullptr;

    FXParamList() = default;
    FXParamList(const FXParamList&) = delete;
    FXParamList& operator=(const FXParamList&) = delete;
    ~FXParamList() { Clear(); }

    // Element index, or null outside 0 ... count - 1 (indices come from effect files).
    FXParam* Get(zk_int32 index) const {
        return (index >= 0 && index < count && items != nullptr) ? items[index] : nullptr;
    }
    // count null items; false (empty list) when the array cannot be allocated.
    bool Reserve(zk_int32 itemCount);
    // Frees the item array; the list is empty afterwards.
    void Clear();
};

}  // namespace FFX
