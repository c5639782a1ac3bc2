/*
 * Creates the UDP input and output streams on the caller's allocator, which is also handed to each
 * stream's constructor; a null allocator gives a null stream and constructs nothing.
 */
#include "ClassLibrary/Network/IOStreamFactory.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Network/UDPInputStream.h"
#include "ClassLibrary/Network/UDPOutputStream.h"

namespace ZKNWD {

UDPInputStream* UDPIOStreamFactory::CreateInputStream(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) UDPInputStream(allocator);
}

UDPOutputStream* UDPIOStreamFactory::CreateOutputStream(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) UDPOutputStream(allocator);
}

}  // namespace ZKNWD
