// Heap-aware creation and release. Every object of the system is created on a heap it names and
// released to the same heap:
//     Foo* foo = new (heap) Foo(...);          // null when the heap is exhausted
//     ZKKR::DeleteObject(foo, heap);
// The creation operators return the heap's answer unchanged (they are noexcept, so a null block
// skips construction and the expression yields null).
#pragma once

#include <new>
#include <type_traits>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

// The creation and release operators on a heap are declared with the allocator itself
// (ZKAllocator.h), so that "new (heap) T" never silently becomes placement new at the allocator's
// address in a file that names the allocator but does not include this header.

namespace ZKKR {

// heap.AllocateAligned(size, alignment).
void* HeapNew(zk_size_t size, zk_size_t alignment, ZKAllocator* heap);
// Null block: nothing. Null heap: panic "Heap not found for releasing buffer.". Else heap.Free.
void HeapDelete(void* block, ZKAllocator* heap);

// Releases a block whose heap the caller does not name: the heap noted for the calling thread,
// else the heap that owns the address (the fallback heap being the last answer).
void GlobalDelete(void* block);

// Destroys an object created with new (heap) and gives its memory back to that heap.
template <class T>
void DeleteObject(T* object, ZKAllocator* heap) {
    if (object == nullptr) return;
    if constexpr (std::is_polymorphic_v<T>) {
        // The most-derived object's address is where the block begins.
        void* block = dynamic_cast<void*>(object);
        object->~T();
        HeapDelete(block, heap);
    } else {
        object->~T();
        HeapDelete(object, heap);
    }
}

}  // namespace ZKKR
