// Room for one more element in a growable array of the GUI: a full array grows by half its
// capacity (to at least four elements), inside a memory transaction, so a heap that cannot give
// the room answers false and leaves the array as it was.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace GuiFramework {

template <class Vector>
bool GUIMakeRoomForOne(Vector& array) {
    const auto capacity = array.capacity();
    if (array.size() < capacity) return true;
    const auto grown = capacity < 4 ? static_cast<decltype(capacity)>(4) : capacity + capacity / 2;
    return ZKKR::TransactionPoint([&] { array.reserve(grown); });
}

}  // namespace GuiFramework
