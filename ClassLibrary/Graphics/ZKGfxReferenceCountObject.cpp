#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKGR {

void ZKGfxReferenceCountObject::DeleteSelf() {
    // The allocator and the block's address must be read before the destructor ends the object.
    ZKKR::ZKAllocator* allocator = m_allocator;
    void* memory = dynamic_cast<void*>(this);
    this->~ZKGfxReferenceCountObject();
    // An object made without an allocator (a declaration built in place) owns no block.
    if (allocator != nullptr) allocator->Free(memory);
}

}  // namespace ZKGR
