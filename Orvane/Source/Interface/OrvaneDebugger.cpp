/*
 * Hands out numbered instance names from atomic counters, so that threads asking at once get
 * different numbers; names come from the system heap and must return through FreeName.
 */
#include "Orvane/Source/Interface/OrvaneDebugger.h"

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"

namespace Orvane {

namespace OrvaneDebuggerNamesDetail {

std::atomic<zk_int32> s_counters[OrvaneDebuggerNames::kKindCount];

// Indexed by Kind, so the order must follow the enum: the first kCodeGeneratedSimple name is
// "DebuggerInstanceCGSimple0", whatever the other counters hold.
const zk_wchar* const kFormats[OrvaneDebuggerNames::kKindCount] = {
    u"DebuggerInstance%d",
    u"DebuggerInstanceOVDSimple%d",
    u"DebuggerInstanceCGSimple%d",
};

}  // namespace OrvaneDebuggerNamesDetail

zk_wchar* OrvaneDebuggerNames::MakeName(Kind kind) {
    const zk_int32 number = OrvaneDebuggerNamesDetail::s_counters[kind].fetch_add(1);
    return ZKTX::FormatAllocWide(GetSystemHeapAllocator(), OrvaneDebuggerNamesDetail::kFormats[kind], number);
}

void OrvaneDebuggerNames::FreeName(zk_wchar* name) {
    if (name != nullptr) GetSystemHeapAllocator()->Free(name);
}

zk_int32 OrvaneDebuggerNames::PeekCounter(Kind kind) { return OrvaneDebuggerNamesDetail::s_counters[kind].load(); }

}  // namespace Orvane
