/*
 * Moves jobs through start-pending, running and finished flags in an index-linked array that every
 * method here shares. AddJob links a job in at the head; Update starts it, steps it and notes its
 * result, then settles the activities and calls the sink once the walk is over. A finished job
 * object stays in its entry until PurgeFinished or the destructor destroys it, and AddJob purges
 * only when it is short of room.
 */
#include "Title/Source/Network/Server/NetSvrJobRunner.h"

#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrStateChartManager.h"

NetSvrJobRunner::NetSvrJobRunner(ZKKR::ZKAllocator* allocator, NetSvrStateChartManager* chart,
                                 INetSvrJobResultSink* sink)
    : m_allocator(allocator), m_chart(chart), m_sink(sink) {
    m_records.reserve(5);
}

NetSvrJobRunner::~NetSvrJobRunner() {
    for (zk_uint32 index = m_head; index != kEndOfList; index = m_entries[index].Next()) {
        DestroyJob(m_entries[index].job);
        m_entries[index].job = nullptr;
    }
}

void NetSvrJobRunner::AddJob(zk_int32 ownerId, zk_int32 kind, zk_int32 activityId, INetSvrJob* job) {
    // A zero-second timer that carries Failure stands in, so the caller still gets a report
    // through the normal path. If even that cannot be made, nothing is queued and no report
    // follows.
    if (job == nullptr) job = NewTimerJob(0.0f, NetSvrJobResult::Failure());
    if (job == nullptr) return;
    zk_uint32 slot = kEndOfList;
    for (;;) {
        for (zk_uint32 i = 0; i < m_entries.size(); ++i) {
            // A purged entry has link 0xFFFFFFF0, whose four flag bits are zero, so it counts as
            // free.
            if ((m_entries[i].Flags() & kFlagInUse) == 0) {
                slot = i;
                break;
            }
        }
        if (slot != kEndOfList) break;
        // With 32 entries, none free and 3 finished, the purge frees 3 and the scan starts again;
        // when it frees none, the array grows instead.
        if (m_entries.size() > kPurgeThreshold && PurgeFinished() != 0) continue;
        m_entries.push_back(Entry());
        slot = zk_uint32(m_entries.size() - 1);
        break;
    }
    Entry& entry = m_entries[slot];
    entry.ownerId = ownerId;
    entry.kind = kind;
    entry.activityId = activityId;
    entry.job = job;
    entry.link = 0;
    // Each setter keeps the other's part of link: with the old head at 4, link becomes 3 and then
    // 0x43.
    SetFlags(entry, kFlagInUse | kFlagStartPending);
    SetNext(entry, m_head);
    m_head = slot;
    if (m_chart != nullptr) m_chart->BeginActivity(activityId);
}

zk_uint32 NetSvrJobRunner::PurgeFinished() {
    zk_uint32 purged = 0;
    zk_uint32 previous = kEndOfList;
    zk_uint32 index = m_head;
    while (index != kEndOfList) {
        Entry& entry = m_entries[index];
        // Read before the purge overwrites link.
        const zk_uint32 next = entry.Next();
        if ((entry.Flags() & kFlagFinished) != 0) {
            DestroyJob(entry.job);
            entry.job = nullptr;
            entry.kind = kPurgedKind;
            entry.link = kEndOfList << 4;
            if (previous == kEndOfList) m_head = next;
            else SetNext(m_entries[previous], next);
            ++purged;
        } else {
            previous = index;
        }
        index = next;
    }
    return purged;
}

void NetSvrJobRunner::CancelJob(zk_int32 ownerId, zk_int32 kind) {
    for (zk_uint32 index = m_head; index != kEndOfList; index = m_entries[index].Next()) {
        Entry& entry = m_entries[index];
        if (IsLive(entry) && entry.ownerId == ownerId && entry.kind == kind) {
            // The list runs newest first, so this hits the latest match. The flags stay as they
            // are: the job counts as running until Update sees it finished.
            entry.job->Cancel();
            return;
        }
    }
}

void NetSvrJobRunner::CancelJobs(zk_int32 ownerId) {
    for (zk_uint32 index = m_head; index != kEndOfList; index = m_entries[index].Next()) {
        Entry& entry = m_entries[index];
        if (IsLive(entry) && entry.ownerId == ownerId) entry.job->Cancel();
    }
}

bool NetSvrJobRunner::IsJobRunning(zk_int32 ownerId, zk_int32 kind) const {
    for (zk_uint32 index = m_head; index != kEndOfList; index = m_entries[index].Next()) {
        const Entry& entry = m_entries[index];
        if (IsLive(entry) && entry.ownerId == ownerId && entry.kind == kind) return true;
    }
    return false;
}

void NetSvrJobRunner::Update(float frameSeconds) {
    m_records.clear();
    for (zk_uint32 index = m_head; index != kEndOfList; index = m_entries[index].Next()) {
        Entry& entry = m_entries[index];
        if (entry.job == nullptr) continue;
        bool finished = false;
        if ((entry.Flags() & kFlagStartPending) != 0) {
            const zk_uint32 flags = entry.Flags();
            zk_uint32 next = flags & ~kFlagStartPending;
            // A job that already counts as finished is recorded without a Start call.
            if (entry.job->IsFinished()) {
                finished = true;
            } else if (entry.job->Start()) {
                next |= kFlagRunning;
            } else {
                finished = true;
            }
            SetFlags(entry, finished ? (next | kFlagFinished) : next);
        }
        // A job started in this walk takes its first step in it too.
        if ((entry.Flags() & kFlagRunning) != 0) {
            const zk_uint32 flags = entry.Flags();
            // A job whose activity lost its permission is cancelled but still stepped, so it can
            // finish in this same pass.
            if (m_chart != nullptr && !m_chart->IsActivityPermitted(entry.activityId)) entry.job->Cancel();
            entry.job->Update(frameSeconds);
            if (entry.job->IsFinished()) {
                SetFlags(entry, (flags & ~kFlagRunning) | kFlagFinished);
                finished = true;
            }
        }
        // The local flag is set only in the pass where the job ends, so each job is recorded once.
        if (finished) m_records.push_back({entry.job->GetResult(), entry.ownerId, entry.kind, entry.activityId});
    }
    // Handlers may add jobs (and so grow the entry array), so the records are a copy.
    const std::vector<Record> records = m_records;
    for (const Record& record : records) {
        NetSvrJobResult result = record.result;
        if (m_chart != nullptr) {
            if (result.IsSuccess() && m_chart->IsActivityPermitted(record.activityId)) {
                m_chart->CompleteActivity(record.activityId);
            } else if (result.IsSuccess()) {
                m_chart->CancelActivity(record.activityId);
                // Work that succeeded after its activity lost permission is reported as cancelled,
                // not as a success.
                result = NetSvrJobResult::Cancelled();
            } else {
                m_chart->CancelActivity(record.activityId);
            }
        }
        if (m_sink != nullptr) m_sink->DispatchJobResult(record.ownerId, record.kind, result);
    }
}
