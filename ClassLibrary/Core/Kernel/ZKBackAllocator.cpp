#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace {

[[noreturn]] void Unsupported() { ZK_PANIC("Operation not supported"); }

}  // namespace

ZKBackAllocator::~ZKBackAllocator() {}

zk_int32 ZKBackAllocator::GetHeapId() { return m_wrapped->GetHeapId(); }

// This face is not an allocator of its own kind.
zk_int32 ZKBackAllocator::GetAllocatorId() { return -1; }

// Whatever side the caller asks about, this face is the wrapped heap's back side.
zk_uint32 ZKBackAllocator::GetCapabilities(zk_uint32& word, bool /*back*/) {
    return m_wrapped->GetCapabilities(word, true);
}

zk_uint32 ZKBackAllocator::GetTotalSize() { return m_wrapped->GetTotalSize(); }
zk_uint32 ZKBackAllocator::GetFreeSize() { return m_wrapped->GetFreeSize(); }
zk_uint32 ZKBackAllocator::GetMaxFreeBlockSize() { return m_wrapped->GetMaxFreeBlockSize(); }
zk_uint32 ZKBackAllocator::GetAllocatedBlockCount() { return m_wrapped->GetAllocatedBlockCount(); }
zk_uint32 ZKBackAllocator::GetBlockSize(void* block) { return m_wrapped->GetBlockSize(block); }

void* ZKBackAllocator::Allocate(zk_size_t size) { return m_wrapped->AllocateBack(size); }
void* ZKBackAllocator::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    return m_wrapped->AllocateAlignedBack(size, alignment);
}
void* ZKBackAllocator::Reallocate(void* block, zk_size_t size) { return m_wrapped->ReallocateBack(block, size); }
void* ZKBackAllocator::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    return m_wrapped->ReallocateAlignedBack(block, size, alignment);
}
void ZKBackAllocator::Free(void* block) { m_wrapped->FreeBack(block); }

void ZKBackAllocator::FreeAll() { Unsupported(); }
void* ZKBackAllocator::AllocateBack(zk_size_t) { Unsupported(); }
void* ZKBackAllocator::AllocateAlignedBack(zk_size_t, zk_size_t) { Unsupported(); }
void* ZKBackAllocator::ReallocateBack(void*, zk_size_t) { Unsupported(); }
void* ZKBackAllocator::ReallocateAlignedBack(void*, zk_size_t, zk_size_t) { Unsupported(); }
void ZKBackAllocator::FreeBack(void*) { Unsupported(); }

bool ZKBackAllocator::CheckHeap() { return m_wrapped->CheckHeap(); }
bool ZKBackAllocator::IsAllocatedBlock(void* address) { return m_wrapped->IsAllocatedBlock(address); }
bool ZKBackAllocator::WalkBlocks(ZKHeapWalkRecord& record) { return m_wrapped->WalkBlocks(record); }
void ZKBackAllocator::Lock() { m_wrapped->Lock(); }
void ZKBackAllocator::Unlock() { m_wrapped->Unlock(); }
void* ZKBackAllocator::CheckBlock(void* block) { return m_wrapped->CheckBlock(block); }

}  // namespace ZKKR
