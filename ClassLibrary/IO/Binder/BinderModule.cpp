/*
 * Supplies the file-device manager with two functions, each of which creates one kind of binder
 * image provider on the default heap.
 */
#include "ClassLibrary/IO/Binder/BinderModule.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/Binder/ZKBinder3FileDeviceImageSPI.h"
#include "ClassLibrary/IO/Binder/ZKBinder4FileDeviceImageSPI.h"
#include "ClassLibrary/IO/ZKFileDeviceManager.h"

namespace ZKIOD {

namespace BinderModuleDetail {

ZKIO::ZKFileDeviceImageSPI* CreateBinder3Provider() {
    return new (ZKKR::GetDefaultHeap()) ZKIO::ZKBinder3FileDeviceImageSPI();
}

ZKIO::ZKFileDeviceImageSPI* CreateBinder4Provider() {
    return new (ZKKR::GetDefaultHeap()) ZKIO::ZKBinder4FileDeviceImageSPI();
}

}  // namespace BinderModuleDetail

// Passes only function addresses, BND3 first. No provider is created here; each call of a function
// makes a new one.
void RegisterBinderModule() { SetBinderImageProviderHooks(&BinderModuleDetail::CreateBinder3Provider, &BinderModuleDetail::CreateBinder4Provider); }

}  // namespace ZKIOD
