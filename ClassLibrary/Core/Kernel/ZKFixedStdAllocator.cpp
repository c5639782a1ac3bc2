/*
 * Keeps the panic call out of the header, so the template needs no ZKPanic.h.
 */
#include "ClassLibrary/Core/Kernel/ZKFixedStdAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {
namespace ZKFixedStdAllocatorDetail {

void PanicInvalidItemNumber() { ZK_PANIC("Invalid item number."); }

}  // namespace ZKFixedStdAllocatorDetail
}  // namespace ZKKR
