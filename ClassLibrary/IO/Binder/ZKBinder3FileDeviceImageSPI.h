// The image provider that mounts BND3 binder files (ZKIO::MountFileDeviceImage).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

namespace ZKIO {

// Accepts a file whose first 32 bytes are a BND3 head: magic "BND3" or "BHF3" and no order bytes.
// The device it builds checks the whole header block again. The manager asks this provider before
// the BND4 one. Each probe opens the file and reads 32 bytes.
class ZKBinder3FileDeviceImageSPI : public ZKFileDeviceImageSPI {
public:
    bool CanCreate() override;
    // A ZKBinder3FileDevice over the file on the options' heap (else the system heap), or null
    // when the file is not a BND3 binder.
    ZKFileDevice* CreateDevice(const ZKTX::ZKWString& imagePath, const BinderDeviceOptions* options) override;

    // heap: where the 32 bytes are read to (null: the system heap).
    static bool Probe(const zk_wchar* imagePath, ZKKR::ZKAllocator* heap);
    static bool IsBinder3Head(const zk_uint8* head, zk_size_t size);
};

}  // namespace ZKIO
