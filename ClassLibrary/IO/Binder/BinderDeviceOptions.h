// What a caller (or a binder image provider) passes to a binder file device.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

// Only these members are read by the devices; the caller keeps the key bytes alive during the
// device's construction (the BND4 device copies them).
struct BinderDeviceOptions {
    enum Flags : zk_uint8 {
        kBuildIndex = 0x01,    // look names up through a path index
        kKeepDataOpen = 0x02,  // open the data file once and share it between operators
    };

    // Heap of the device, its header block, creater and enumerator, and the default heap of its
    // operators; null: the system heap.
    ZKKR::ZKAllocator* heap = nullptr;
    zk_uint8 flags = 0;
    // Key bytes for enciphered entries (BND4 devices only); none when null or of length 0.
    const void* key = nullptr;
    zk_uint32 keySize = 0;
};
