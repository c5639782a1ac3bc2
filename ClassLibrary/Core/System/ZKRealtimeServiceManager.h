// Periodic services run off the caller's thread: the service interface, the parameters a task
// runs with, and the manager through which services are registered.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKSY {

// How a task wants to be run; copied by value.
struct RealtimeTaskParameters {
    // Runs per second: the task is due once 1/rate seconds have passed since its last run.
    zk_float32 rate = 1.0f;
    // Bit k allows the workgroup 2^k; bits 0 to 5 are the workgroups 1, 2, 4, 8, 16, 32.
    zk_uint8 workgroupMask = 255;
    // The dispatcher thread's stack: 0 8 KiB, 1 64 KiB, 2 256 KiB, 3 1 MiB.
    zk_uint8 stackSizeId = 1;
    // Nonzero when the task wants a dispatcher of its own.
    zk_uint8 exclusive = 0;
    zk_uint8 reserved = 0;
};

// A periodic service. Update runs on a dispatcher thread with the time since the task's previous
// run in performance-counter ticks and answers 1 when the service has finished (it is then
// detached and its name may be registered again).
class ZKRealtimeService {
public:
    virtual ~ZKRealtimeService() {}
    // The service's name, zero-terminated; a name has at most one attached service at a time.
    virtual const zk_wchar* GetName() = 0;
    virtual zk_int32 Update(zk_uint64 elapsedTicks) = 0;
};

// Registers services and reads or changes the parameters of their tasks. A task index is the
// task's position in the manager's table and stays valid for the manager's lifetime.
class ZKRealtimeServiceManager {
public:
    virtual ~ZKRealtimeServiceManager() {}
    // The task index, or -1 for a null service, a name that already has a service attached, a
    // full task table or no dispatcher to run it on.
    virtual zk_int32 Register(ZKRealtimeService* service, const RealtimeTaskParameters& parameters) = 0;
    virtual zk_int32 Register(ZKRealtimeService* service) = 0;
    // An index outside the table, or a name that can not be had, answers rate 0 with the other
    // defaults. Asking by name creates the (empty) task when the table has room.
    virtual RealtimeTaskParameters GetTaskParameters(zk_int32 taskIndex) = 0;
    virtual RealtimeTaskParameters GetTaskParameters(const zk_wchar* name) = 0;
    // New parameters take effect at the task's next run. False for an index outside the table or a
    // name that can not be had.
    virtual bool SetTaskParameters(zk_int32 taskIndex, const RealtimeTaskParameters& parameters) = 0;
    virtual bool SetTaskParameters(const zk_wchar* name, const RealtimeTaskParameters& parameters) = 0;
};

}  // namespace ZKSY
