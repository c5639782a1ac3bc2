// Lists whose nodes live on a class-library heap, and moving elements between them.
#pragma once

#include <list>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"

namespace ZKKR {

// Moves every element of source before position in target. Lists on equal heaps relink their
// nodes; lists on unequal heaps copy the elements into the target and erase them from the source.
template <class T>
void ListSplice(std::list<T, ZKStdAllocator<T>>& target, typename std::list<T, ZKStdAllocator<T>>::iterator position,
                std::list<T, ZKStdAllocator<T>>& source) {
    if (target.get_allocator() == source.get_allocator()) {
        target.splice(position, source);
        return;
    }
    target.insert(position, source.begin(), source.end());
    source.clear();
}

}  // namespace ZKKR
