// The image provider that mounts BND4 binder files (ZKIO::MountFileDeviceImage).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/IO/ZKFileDevice.h"

namespace ZKIO {

// Accepts a file whose first 64 bytes are a BND4 head: magic "BND4" or "BHF4", no flag bytes, and
// a record table inside the header size it states. The device it builds checks the whole header
// block again (a head that promises more than the file holds gives a device that serves nothing).
// Each probe opens the file and reads 64 bytes.
class ZKBinder4FileDeviceImageSPI : public ZKFileDeviceImageSPI {
public:
    // Probes the stored image path (empty for the manager's provider).
    bool CanCreate() override;
    // A ZKBinder4FileDevice over the file on the options' heap (else the system heap), or null
    // when the file is not a BND4 binder.
    ZKFileDevice* CreateDevice(const ZKTX::ZKWString& imagePath, const BinderDeviceOptions* options) override;

    static bool Probe(const zk_wchar* imagePath);
    // The head check alone, over the first 64 bytes of a file.
    static bool IsBinder4Head(const zk_uint8* head, zk_size_t size);
};

}  // namespace ZKIO
