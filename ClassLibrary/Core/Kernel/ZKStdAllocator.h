// The adapter through which every standard container of the class library allocates, and the
// memory transactions that let a container operation fail softly when its heap is exhausted.
//
// A container may be bound only to a heap whose front capability word has 0x20. When its heap
// answers null, the allocation unwinds to the calling thread's open transaction point (which then
// answers false) or, with none open, stops the program.
#pragma once

#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

namespace ZKKR {

// Thrown by a failed container allocation inside a transaction and caught by its point; never
// seen outside TransactionPoint.
struct TransactionAbort {};

// Panics "Tried to create container with incompatible heap." unless the heap can back containers.
void CheckContainerHeap(ZKAllocator* heap);
// heap.AllocateAligned; on null unwinds the open transaction or panics "Transaction failed. ...".
void* ContainerAllocate(ZKAllocator* heap, zk_size_t size, zk_size_t alignment);
// The same with an out-of-memory trace line before the panic (the online client's containers).
void* AllocateOrAbort(ZKAllocator* heap, zk_size_t size, zk_size_t alignment);

// Runs operation as a transaction: true when it completed, false when a container allocation
// inside it failed. The thread's flag is saved and restored, so points nest safely.
template <class Operation>
bool TransactionPoint(Operation&& operation);

template <class Operation>
bool TransactionPoint(Operation&& operation) {
    const zk_int32 saved = GetTransactionFlag();
    SetTransactionFlag(1);
    bool result = true;
    try {
        std::forward<Operation>(operation)();
    } catch (const TransactionAbort&) {
        result = false;
    } catch (...) {
        SetTransactionFlag(saved);
        throw;
    }
    SetTransactionFlag(saved);
    return result;
}

}  // namespace ZKKR

template <class T>
class ZKStdAllocator {
public:
    typedef T value_type;

    explicit ZKStdAllocator(ZKKR::ZKAllocator* heap) : m_heap(heap) { ZKKR::CheckContainerHeap(heap); }
    template <class U>
    ZKStdAllocator(const ZKStdAllocator<U>& other) noexcept : m_heap(other.GetHeap()) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(ZKKR::ContainerAllocate(m_heap, count * sizeof(T), alignof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { m_heap->Free(block); }

    ZKKR::ZKAllocator* GetHeap() const noexcept { return m_heap; }

    // Adapters are interchangeable when their heaps report the same id.
    template <class U>
    bool operator==(const ZKStdAllocator<U>& other) const {
        return m_heap == other.GetHeap() || m_heap->GetHeapId() == other.GetHeap()->GetHeapId();
    }

    // Containers moved or swapped keep their own heap's adapter.
    typedef std::false_type propagate_on_container_copy_assignment;
    typedef std::false_type propagate_on_container_move_assignment;
    typedef std::false_type propagate_on_container_swap;
    typedef std::false_type is_always_equal;

private:
    ZKKR::ZKAllocator* m_heap;
};
