/*
 * Wraps the ghost store and list calls of the client library in jobs. The two builders check their
 * input, allocate a job and bind it to the client; the job then issues its request in
 * StartRequest. For a list, OnSucceeded fetches the results and TakeResults decodes them into the
 * caller's entries. That output vector is shared by pointer, so it has to outlive the job.
 */
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"

#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

// Stores a copy of the ghost data, already in its stored layout.
class NetSvrCreateGhostDataJob : public NetSvrJob {
public:
    NetSvrCreateGhostDataJob(zk_uint32 mapNumber, zk_uint32 cell) : m_mapNumber(mapNumber), m_cell(cell) {}
    // Encodes the ghost and copies the bytes into the job, which from then on needs neither the
    // caller's record nor its replay buffer. The size comparison reports a copy that came out
    // short.
    bool TakeData(const NetSvrGhostData& data) {
        std::vector<zk_uint8> stored;
        if (!NetSvrGhostCodec::Write(data, stored)) return false;
        m_bytes.assign(stored.begin(), stored.end());
        return m_bytes.size() == stored.size();
    }
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Ghost* ghost = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetGhostClient();
        // Without a ghost client the answer is 1, a non-zero value like the errors OnSucceeded
        // passes on, while 0 means success.
        return ghost != nullptr ? ghost->CreateGhostData(&status, m_mapNumber, m_cell, m_bytes) : 1;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_cell;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_bytes;
};

class NetSvrGetGhostDataListJob : public NetSvrJob {
public:
    // The limits are copied into the job, but output is kept as a bare pointer and is written when
    // the request succeeds.
    NetSvrGetGhostDataListJob(zk_uint32 mapNumber, zk_uint32 count,
                              const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit>& limits,
                              std::vector<App_GhostData>* output)
        : m_mapNumber(mapNumber), m_count(count), m_limits(limits), m_output(output) {}
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Ghost* ghost = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetGhostClient();
        return ghost != nullptr ? ghost->GetGhostDataList(&status, m_mapNumber, m_count, m_limits) : 1;
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Ghost* ghost = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetGhostClient();
        if (ghost == nullptr) return 1;
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::GhostListData> results;
        const zk_int32 error = ghost->GetGhostDataListResult(status, &results);
        if (error != 0) return error;
        NetSvrGhostInterface::TakeResults(results, *m_output);
        return 0;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_count;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit> m_limits;
    std::vector<App_GhostData>* m_output;
};

bool NetSvrGhostInterface::IsOnlineMap(zk_int32 mapNumber) {
    std::vector<zk_int32> maps;
    NetSvrQuery::AllMapNumbers(maps);
    for (zk_int32 map : maps)
        if (map == mapNumber) return true;
    return false;
}

INetSvrJob* NetSvrGhostInterface::CreateGhostData(zk_int32 mapNumber, zk_uint32 cell, const NetSvrGhostData& data) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsOnlineMap(mapNumber)) return nullptr;
    std::vector<zk_uint8> check;
    // A trial encoding refuses bad input before a job is allocated; its bytes are dropped, and
    // TakeData encodes again for the job.
    if (!NetSvrGhostCodec::Write(data, check)) return nullptr;
    NetSvrCreateGhostDataJob* job = NetSvrNewJob<NetSvrCreateGhostDataJob>(zk_uint32(mapNumber), cell);
    if (job == nullptr) return nullptr;
    if (!job->TakeData(data)) {
        // The job has not been bound yet, so it has to be destroyed here.
        DestroyJob(job);
        return nullptr;
    }
    return BindJob(client, job);
}

INetSvrJob* NetSvrGhostInterface::GetGhostDataList(
    zk_int32 mapNumber, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit>& limits, zk_uint32 count,
    std::vector<App_GhostData>* output) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || output == nullptr || !IsOnlineMap(mapNumber)) return nullptr;
    NetSvrGetGhostDataListJob* job = NetSvrNewJob<NetSvrGetGhostDataListJob>(zk_uint32(mapNumber), count, limits, output);
    return job != nullptr ? BindJob(client, job) : nullptr;
}

// On entry each output element brings a buffer and its capacity. With four elements and three
// results of which the second is refused, results 0 and 2 land in elements 0 and 1, and the output
// shrinks to two.
void NetSvrGhostInterface::TakeResults(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::GhostListData>& results,
                                       std::vector<App_GhostData>& output) {
    const zk_size_t visit = results.size() < output.size() ? results.size() : output.size();
    zk_size_t taken = 0;
    for (zk_size_t i = 0; i < visit; ++i) {
        const Marn2ClientLib::GhostListData& result = results[i];
        // The index taken never runs ahead of i, so it stays within the output. It advances on
        // success alone, which offers the buffer of a refused result to the next one.
        App_GhostData& entry = output[taken];
        NetSvrGhostCodec::Decoded decoded;
        if (!NetSvrGhostCodec::Read(result.ghost_data.data(), zk_uint32(result.ghost_data.size()), entry.buffer,
                                    entry.size, decoded))
            continue;
        entry.first = result.area_id;
        entry.second = result.ghost_value_1;
        entry.third = result.ghost_id;
        entry.kind = 1;
        // From here size means the replay length; until now it was the capacity that Read checked
        // against.
        entry.size = decoded.size;
        for (int a = 0; a < 3; ++a) entry.position[a] = decoded.position[a];
        entry.owner = decoded.owner;
        ++taken;
    }
    // Dropping an element does not free its buffer, which belongs to whoever supplied it.
    output.resize(taken);
}
