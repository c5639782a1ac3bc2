/*
 * Turns each front call into the matching back call on the heap that GetTarget answers. The face
 * keeps no state of its own here, so blocks, sizes and failures are those of the wrapped heap. A
 * block obtained here goes back through Free, which reaches FreeBack.
 */
#include "ClassLibrary/Core/Kernel/ZKBackAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace {

// Being noreturn lets the pointer-returning methods below end without a return value.
[[noreturn]] void Unsupported() { ZK_PANIC("Operation not supported"); }

}  // namespace

ZKBackAllocator::~ZKBackAllocator() {}

// Whatever side the caller asks about, this face is the wrapped heap's back side.
zk_uint32 ZKBackAllocator::GetCapabilities(zk_uint32& word, bool /*back*/) {
    // The caller's side flag is dropped: asking for the front word here must still describe the
    // side that Allocate really uses.
    return GetTarget()->GetCapabilities(word, true);
}

void* ZKBackAllocator::Allocate(zk_size_t size) { return GetTarget()->AllocateBack(size); }
void* ZKBackAllocator::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    return GetTarget()->AllocateAlignedBack(size, alignment);
}
void* ZKBackAllocator::Reallocate(void* block, zk_size_t size) { return GetTarget()->ReallocateBack(block, size); }
void* ZKBackAllocator::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    return GetTarget()->ReallocateAlignedBack(block, size, alignment);
}
void ZKBackAllocator::Free(void* block) { GetTarget()->FreeBack(block); }

void ZKBackAllocator::FreeAll() { Unsupported(); }
void* ZKBackAllocator::AllocateBack(zk_size_t) { Unsupported(); }
void* ZKBackAllocator::AllocateAlignedBack(zk_size_t, zk_size_t) { Unsupported(); }
void* ZKBackAllocator::ReallocateBack(void*, zk_size_t) { Unsupported(); }
void* ZKBackAllocator::ReallocateAlignedBack(void*, zk_size_t, zk_size_t) { Unsupported(); }
void ZKBackAllocator::FreeBack(void*) { Unsupported(); }

}  // namespace ZKKR
