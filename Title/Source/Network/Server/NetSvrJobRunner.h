// The one table of running online jobs. The online manager steps it every frame; each finished
// job is reported, after the walk, to the sub-managers whose id equals the job's owner id, and
// its activity is completed or cancelled in the state chart.
//
// Contract: main thread only. Entries live in one array and are reused lowest index first; the
// finished ones are purged only when more than 31 exist and none is free, so a steady flow of jobs
// neither reallocates nor walks long lists. Reports are collected first, so a result handler may
// add jobs without disturbing the walk.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class NetSvrStateChartManager;

// Who hears of finished jobs: the online manager, which hands each result to its sub-managers.
class INetSvrJobResultSink {
public:
    virtual ~INetSvrJobResultSink() {}
    virtual void DispatchJobResult(zk_int32 ownerId, zk_int32 kind, NetSvrJobResult result) = 0;
};

class NetSvrJobRunner : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kEndOfList = 0x0FFFFFFF;
    static constexpr zk_uint32 kFlagInUse = 1;
    static constexpr zk_uint32 kFlagStartPending = 2;
    static constexpr zk_uint32 kFlagRunning = 4;
    static constexpr zk_uint32 kFlagFinished = 8;
    static constexpr zk_uint32 kPurgeThreshold = 31;
    static constexpr zk_int32 kPurgedKind = 99;

    struct Entry {
        zk_uint32 link = kEndOfList << 4;  // low 4 bits flags, upper 28 the next entry
        zk_int32 ownerId = 0;
        zk_int32 kind = 0;
        zk_int32 activityId = 0;
        INetSvrJob* job = nullptr;

        zk_uint32 Flags() const { return link & 0xF; }
        zk_uint32 Next() const { return link >> 4; }
    };

    NetSvrJobRunner(ZKKR::ZKAllocator* allocator, NetSvrStateChartManager* chart, INetSvrJobResultSink* sink);
    ~NetSvrJobRunner() override;

    // The runner owns the job from here on; a null job becomes an immediate Failure.
    void AddJob(zk_int32 ownerId, zk_int32 kind, zk_int32 activityId, INetSvrJob* job);
    void CancelJob(zk_int32 ownerId, zk_int32 kind);
    void CancelJobs(zk_int32 ownerId);
    bool IsJobRunning(zk_int32 ownerId, zk_int32 kind) const;
    zk_uint32 PurgeFinished();
    void Update(float frameSeconds);

    zk_uint32 GetEntryCount() const { return zk_uint32(m_entries.size()); }
    const Entry& GetEntry(zk_uint32 index) const { return m_entries[index]; }
    zk_uint32 GetHead() const { return m_head; }

private:
    struct Record {
        NetSvrJobResult result;
        zk_int32 ownerId;
        zk_int32 kind;
        zk_int32 activityId;
    };
    static void SetFlags(Entry& entry, zk_uint32 flags) { entry.link = (entry.link & ~0xFu) | (flags & 0xF); }
    static void SetNext(Entry& entry, zk_uint32 next) { entry.link = (entry.link & 0xFu) | (next << 4); }
    bool IsLive(const Entry& entry) const { return (entry.Flags() & (kFlagStartPending | kFlagRunning)) != 0; }

    ZKKR::ZKAllocator* m_allocator;
    NetSvrStateChartManager* m_chart;
    INetSvrJobResultSink* m_sink;
    std::vector<Entry> m_entries;
    std::vector<Record> m_records;
    zk_uint32 m_head = kEndOfList;
};
