// Start-up registration of the debug GUI's runtime classes, reflected methods and signals. Runs
// once (later calls do nothing); needs the reflection module's registration first.
//
// The GUI's own classes are named, linked to their bases and given their reflected methods one
// class after the other, in one fixed order; the signal descriptors are named after them, in
// their own order. The heap list's two classes come last.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKRF {
class ZKRuntimeClass;
struct SignalDescriptor;
}  // namespace ZKRF

namespace GuiFramework {

void RegisterGuiFrameworkModule();

// The classes and the signal descriptors in the order the registration wrote them, so the order
// can be checked; empty before the registration ran.
constexpr zk_uint32 kGuiFrameworkClassCount = 54;
constexpr zk_uint32 kGuiFrameworkSignalCount = 20;
zk_uint32 GetGuiFrameworkClassCount();
ZKRF::ZKRuntimeClass* GetGuiFrameworkClass(zk_uint32 index);
zk_uint32 GetGuiFrameworkSignalCount();
const ZKRF::SignalDescriptor* GetGuiFrameworkSignal(zk_uint32 index);

}  // namespace GuiFramework
