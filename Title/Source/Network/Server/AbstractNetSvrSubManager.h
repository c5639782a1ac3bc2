// The base of every server-backed feature manager owned by the online manager: the lifecycle
// hooks the manager calls in its phases, and the common operations through which a feature starts
// and watches its online jobs under the state chart's permission.
//
// Contract: main thread only. The common operations reach the runner and the chart the online
// manager installed (SetServices); without them jobs are destroyed and every activity is refused.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"

class INetSvrJob;
class NetSvrJobRunner;
class NetSvrStateChartManager;

class AbstractNetSvrSubManager : public ZKUT::ZKNonCopyable {
public:
    ~AbstractNetSvrSubManager() override {}
    virtual bool Initialize() { return true; }
    virtual void Finalize() {}
    virtual bool Open() { return true; }
    virtual void Close() {}
    virtual bool OnLogin() { return true; }
    virtual void OnLogout() {}
    virtual void Update(float) {}
    virtual void OnFirstOnlineUpdate() {}
    virtual void OnReset() {}
    virtual void OnJobFinished(zk_int32, NetSvrJobResult) {}
    virtual zk_int32 GetId() = 0;
    // True only for a recording stand-in in a feature's place (the run report counts them).
    virtual bool IsStandIn() const { return false; }
    virtual void SpareOperation1() {}
    virtual void SpareOperation2() {}

    bool IsActivityAllowed(zk_int32 activity);
    // The runner owns the job from here on (a null job still yields OnJobFinished with Failure).
    void StartJob(zk_int32 kind, zk_int32 activity, INetSvrJob* job);
    bool IsJobRunning(zk_int32 kind);
    void CancelJob(zk_int32 kind);
    void CancelAllJobs();

    // Installed by the online manager while it is initialised (null: none).
    static void SetServices(NetSvrJobRunner* runner, NetSvrStateChartManager* chart);
    static NetSvrStateChartManager* GetStateChart();
    static NetSvrJobRunner* GetJobRunner();
};
