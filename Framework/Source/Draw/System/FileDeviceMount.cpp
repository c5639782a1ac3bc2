/*
 * Forwards to the ZKIO mount functions; the fixed true makes the manager own the mounted device.
 */
#include "Framework/Source/Draw/System/FileDeviceMount.h"

#include "ClassLibrary/IO/ZKFileSystem.h"

bool MountFileDevice(const zk_wchar* name, ZKIO::ZKFileDevice* device) {
    return ZKIO::MountFileDevice(name, device, true);
}

bool UnmountFileDevice(const zk_wchar* name) { return ZKIO::UnmountFileDevice(name) == nullptr; }
