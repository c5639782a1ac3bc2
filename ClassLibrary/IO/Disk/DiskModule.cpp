/*
 * Passes the disk device's create and destroy functions, as a pair, to the file-device manager.
 */
#include "ClassLibrary/IO/Disk/DiskModule.h"

#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"

namespace ZKIOD {

void RegisterDiskModule() {
    SetDiskDeviceHooks(&msvc90_windows::CreateDiskFileDevice, &msvc90_windows::DestroyDiskFileDevice);
}

}  // namespace ZKIOD
