#include "ClassLibrary/Core/Kernel/ZKThreadState.h"

namespace ZKKR {

namespace {
thread_local zk_int32 t_transactionFlag = 0;
thread_local AllocationSiteNote t_allocationSiteNote = {nullptr, 0, nullptr};
}  // namespace

zk_int32 GetTransactionFlag() { return t_transactionFlag; }

void SetTransactionFlag(zk_int32 value) { t_transactionFlag = value; }

AllocationSiteNote& GetAllocationSiteNote() { return t_allocationSiteNote; }

}  // namespace ZKKR
