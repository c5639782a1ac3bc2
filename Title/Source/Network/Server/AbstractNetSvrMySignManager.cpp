/*
 * Forwards job and activity calls to the runner and the state chart that AbstractNetSvrSubManager
 * holds, with m_ownerId as the key where a sub-manager passes its own GetId(). Both services are
 * fetched anew on each call, so a change through SetServices takes effect at once.
 */
#include "Title/Source/Network/Server/AbstractNetSvrMySignManager.h"

#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

void AbstractNetSvrMySignManager::StartJob(zk_int32 kind, zk_int32 activity, INetSvrJob* job) {
    NetSvrJobRunner* runner = AbstractNetSvrSubManager::GetJobRunner();
    // The caller has already given the job up, so with no runner to take it, it must be destroyed
    // here.
    if (runner == nullptr) {
        DestroyJob(job);
        return;
    }
    runner->AddJob(m_ownerId, kind, activity, job);
}

bool AbstractNetSvrMySignManager::IsJobRunning(zk_int32 kind) const {
    const NetSvrJobRunner* runner = AbstractNetSvrSubManager::GetJobRunner();
    return runner != nullptr && runner->IsJobRunning(m_ownerId, kind);
}

void AbstractNetSvrMySignManager::CancelJob(zk_int32 kind) {
    if (NetSvrJobRunner* runner = AbstractNetSvrSubManager::GetJobRunner()) runner->CancelJob(m_ownerId, kind);
}

bool AbstractNetSvrMySignManager::IsActivityAllowed(zk_int32 activity) const {
    NetSvrStateChartManager* chart = AbstractNetSvrSubManager::GetStateChart();
    return chart != nullptr && chart->CanStartActivity(activity);
}
