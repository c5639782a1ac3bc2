// The disk device's module: start-up registration.
#pragma once

namespace ZKIOD {

// Installs the disk device's creation and teardown in the file-device manager
// (ZKIOD::SetDiskDeviceHooks), so a manager built afterwards starts with the disk device as its
// default disk device and first registered device; a manager already built without one is given
// it then. Call it on the start-up thread, before the manager's first use where it can be: the
// runtime's start-up does (ZKSY::InitializeRuntime, first of all), and so do tests that use the
// manager without the runtime. A second call does nothing new.
void RegisterDiskModule();

}  // namespace ZKIOD
