/*
 * Each accessor names its variable by a static slot word that starts at zero and hands it to
 * TLS::Get, whose reference serves both reads and writes.
 */
#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

#include "ClassLibrary/Core/Kernel/ZKTLS.h"

namespace ZKKR {

namespace {
volatile zk_uint32 g_transactionFlagSlot = 0;
volatile zk_uint32 g_allocationSiteNoteSlot = 0;
}  // namespace

zk_int32 GetTransactionFlag() { return TLS::Get<zk_int32>(g_transactionFlagSlot); }

void SetTransactionFlag(zk_int32 value) { TLS::Get<zk_int32>(g_transactionFlagSlot) = value; }

AllocationSiteNote& GetAllocationSiteNote() { return TLS::Get<AllocationSiteNote>(g_allocationSiteNoteSlot); }

}  // namespace ZKKR
