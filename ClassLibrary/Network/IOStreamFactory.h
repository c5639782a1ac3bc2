// Makes the two streams of a UDP channel; the socket owns its factory.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKNWD {

class UDPInputStream;
class UDPOutputStream;

// Each stream is made on the allocator given and has no reference yet; null when it refuses.
class IOStreamFactory {
public:
    virtual ~IOStreamFactory() {}
    virtual UDPInputStream* CreateInputStream(ZKKR::ZKAllocator* allocator) = 0;
    virtual UDPOutputStream* CreateOutputStream(ZKKR::ZKAllocator* allocator) = 0;
};

// The plain channels' streams.
class UDPIOStreamFactory : public IOStreamFactory {
public:
    UDPInputStream* CreateInputStream(ZKKR::ZKAllocator* allocator) override;
    UDPOutputStream* CreateOutputStream(ZKKR::ZKAllocator* allocator) override;
};

}  // namespace ZKNWD
