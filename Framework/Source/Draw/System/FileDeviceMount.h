// The two mount calls the resources' mount capability uses: a file device mounted under a name
// belongs to the file-device manager from then on, so the unmount destroys it.
//
// Contract: main thread only (the manager's own rule).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKFileDevice;
}

// Mounts device under name, the manager taking ownership; the manager's answer.
bool MountFileDevice(const zk_wchar* name, ZKIO::ZKFileDevice* device);
// Removes the mount of name (its owned device is destroyed). True when the manager hands back no
// device: the mount is gone with its device, or there was none.
bool UnmountFileDevice(const zk_wchar* name);
