// Growth of the GUI's growable arrays: room for one more element is made by raising the capacity
// by half (from 4 at first), inside a memory transaction, so an exhausted GUI heap answers false
// and leaves the array as it was instead of stopping the program. An insert or append made after a
// true answer cannot allocate.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace GuiFramework {

template <class Vector>
bool GUIMakeRoomForOneMore(Vector& array) {
    const zk_size_t capacity = array.capacity();
    if (array.size() < capacity) return true;
    const zk_size_t grown = capacity < 4 ? 4 : capacity + capacity / 2;
    return ZKKR::TransactionPoint([&] { array.reserve(grown); });
}

}  // namespace GuiFramework
