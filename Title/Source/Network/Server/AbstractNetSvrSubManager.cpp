/*
 * Keeps the installed job runner and state chart in two globals shared by the sub-managers, and
 * routes each manager's job calls to the runner under its GetId(). SetServices only stores the
 * pointers and frees nothing, so whoever installs them must set null before they die. Until they
 * are set, the calls fall back to refusing, destroying the job or doing nothing.
 */
#include "Title/Source/Network/Server/AbstractNetSvrSubManager.h"

#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

namespace AbstractNetSvrSubManagerServices {
NetSvrJobRunner* g_runner = nullptr;
NetSvrStateChartManager* g_chart = nullptr;
}  // namespace AbstractNetSvrSubManagerServices

void AbstractNetSvrSubManager::SetServices(NetSvrJobRunner* runner, NetSvrStateChartManager* chart) {
    AbstractNetSvrSubManagerServices::g_runner = runner;
    AbstractNetSvrSubManagerServices::g_chart = chart;
}

NetSvrStateChartManager* AbstractNetSvrSubManager::GetStateChart() { return AbstractNetSvrSubManagerServices::g_chart; }

NetSvrJobRunner* AbstractNetSvrSubManager::GetJobRunner() { return AbstractNetSvrSubManagerServices::g_runner; }

bool AbstractNetSvrSubManager::IsActivityAllowed(zk_int32 activity) {
    NetSvrStateChartManager* chart = AbstractNetSvrSubManagerServices::g_chart;
    return chart != nullptr && chart->CanStartActivity(activity);
}

void AbstractNetSvrSubManager::StartJob(zk_int32 kind, zk_int32 activity, INetSvrJob* job) {
    NetSvrJobRunner* runner = AbstractNetSvrSubManagerServices::g_runner;
    if (runner == nullptr) {
        DestroyJob(job);
        return;
    }
    // The runner files the job under GetId() and kind, the same pair that IsJobRunning and
    // CancelJob look up, so GetId() must not change while a job is held.
    runner->AddJob(GetId(), kind, activity, job);
}

bool AbstractNetSvrSubManager::IsJobRunning(zk_int32 kind) {
    NetSvrJobRunner* runner = AbstractNetSvrSubManagerServices::g_runner;
    return runner != nullptr && runner->IsJobRunning(GetId(), kind);
}

void AbstractNetSvrSubManager::CancelJob(zk_int32 kind) {
    // Without a runner there is nothing to cancel, since StartJob keeps no job then.
    if (AbstractNetSvrSubManagerServices::g_runner != nullptr)
        AbstractNetSvrSubManagerServices::g_runner->CancelJob(GetId(), kind);
}

void AbstractNetSvrSubManager::CancelAllJobs() {
    if (AbstractNetSvrSubManagerServices::g_runner != nullptr)
        AbstractNetSvrSubManagerServices::g_runner->CancelJobs(GetId());
}
