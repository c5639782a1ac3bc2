// Transfer tasks of one kind, made in chunks of 32 and recycled through a free list, never freed
// one by one.
#pragma once

#include <new>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Resource/TransferTask.h"

namespace ZKRSD {

// GetTask pops the free list, or makes a chunk of 32 tasks and hands out the first; O(1) except
// for the chunk's 32 constructions. Tasks come back through ReturnTask. Both take the pool lock.
// Finalize destroys every task of every chunk and frees the chunks; no task may be in use then.
class TransferTaskPool {
public:
    static constexpr zk_uint32 kTasksPerChunk = 32;

    // How the pool makes a task of its kind in place.
    struct TaskKind {
        zk_size_t size;
        zk_size_t alignment;
        TransferTask* (*construct)(void* storage);
        void (*destroy)(void* storage);
    };
    template <class T>
    static constexpr TaskKind KindOf() {
        return TaskKind{sizeof(T), alignof(T), [](void* storage) -> TransferTask* { return new (storage) T(); },
                        [](void* storage) { static_cast<T*>(storage)->~T(); }};
    }

    TransferTaskPool();
    ~TransferTaskPool();
    TransferTaskPool(const TransferTaskPool&) = delete;
    TransferTaskPool& operator=(const TransferTaskPool&) = delete;

    // allocator: where the chunks come from. False when the allocator is null or the kind has no
    // constructor.
    bool Initialize(ZKKR::ZKAllocator* allocator, const TaskKind& kind);
    void Finalize();

    // A constructed task of the pool's kind; null when a chunk is needed and cannot be allocated.
    TransferTask* GetTask();
    // Pushes a recycled task onto the free list.
    void ReturnTask(TransferTask* task);

    zk_uint32 GetChunkCount();
    zk_uint32 GetFreeCount();

private:
    struct Chunk {
        Chunk* next;
    };
    zk_size_t GetAlignment() const;
    zk_size_t GetStride() const;
    zk_size_t GetHeaderSize() const;

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_lock;
    ZKKR::ZKAllocator* m_allocator;
    TaskKind m_kind;
    Chunk* m_chunks;
    TransferTask* m_free;
};

}  // namespace ZKRSD
