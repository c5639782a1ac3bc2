// The small base of the managers that keep one of the player's own registrations on the server
// (the duel registration and the duel search): it runs their jobs in the online job runner under
// the key of the sub-manager they work for, so that the results reach that sub-manager, and asks
// the online state chart whether an activity may run.
//
// Contract: main thread only. Without the runner or the chart the online manager installed, jobs
// are destroyed, none runs and every activity is refused. Each operation is O(runner entries).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class INetSvrJob;

class AbstractNetSvrMySignManager : public ZKUT::ZKNonCopyable {
public:
    explicit AbstractNetSvrMySignManager(zk_int32 ownerId) : m_ownerId(ownerId) {}
    ~AbstractNetSvrMySignManager() override {}

    zk_int32 GetOwnerId() const { return m_ownerId; }

    // The runner owns the job from here on and starts it on its next update; a null job still
    // takes the (owner id, kind) entry with a job that fails at once.
    void StartJob(zk_int32 kind, zk_int32 activity, INetSvrJob* job);
    // A started or pending job is held under (owner id, kind).
    bool IsJobRunning(zk_int32 kind) const;
    void CancelJob(zk_int32 kind);
    bool IsActivityAllowed(zk_int32 activity) const;

private:
    zk_int32 m_ownerId;
};
