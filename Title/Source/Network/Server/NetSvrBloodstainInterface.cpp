/*
 * Builds the jobs that create, list and replay bloodstains, and moves the answers into the
 * caller's records. A builder checks its input, allocates a job and binds it to the client; the
 * job issues its request in StartRequest, and the two fetching jobs read the answer in
 * OnSucceeded. Data to send is copied into the job, while results go through a pointer to the
 * caller's record, which must therefore outlive the job. In the job methods 0 means success; 1 is
 * returned without a bloodstain client or for a refused replay.
 */
#include "Title/Source/Network/Server/NetSvrBloodstainInterface.h"

#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "Title/Source/Network/Server/NetSvrGhostInterface.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

// Sends a bloodstain and its death replay, both already in their wire forms; no answer is read.
class NetSvrCreateBloodstainJob : public NetSvrJob {
public:
    NetSvrCreateBloodstainJob(zk_uint32 mapNumber, zk_uint32 cellId) : m_mapNumber(mapNumber), m_cellId(cellId) {}
    // Encodes into locals first, so refused data leaves both members empty. It has to succeed
    // before the job is bound, because StartRequest sends the members as they are.
    bool TakeData(const NetSvrBloodstainData& data, const NetSvrBloodstainGhostData& ghost) {
        zk_uint8 blob[NetSvrBloodstainBlob::kSize];
        std::vector<zk_uint8> replay;
        if (!NetSvrBloodstainBlob::Encode(data, blob) || !NetSvrBloodstainBlob::EncodeReplay(ghost, replay)) return false;
        m_blob.assign(blob, blob + NetSvrBloodstainBlob::kSize);
        m_replay.assign(replay.begin(), replay.end());
        // Comparing the sizes turns a copy that came out short into a refusal instead of a
        // truncated upload.
        return m_blob.size() == NetSvrBloodstainBlob::kSize && m_replay.size() == replay.size();
    }
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        // The cast is unchecked, so the context must be a Marn2Client pointer.
        Marn2ClientLib::Marn2Bloodstain* client = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodstainClient();
        return client != nullptr ? client->CreateBloodstain(&status, m_mapNumber, m_cellId, m_blob, m_replay) : 1;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_cellId;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_replay;
};

// Keeps its own copy of the limits in the library's vector type, so the caller's list may go once
// the job is built. The output vector is only pointed to and must stay alive until the job is
// done.
class NetSvrGetBloodstainListJob : public NetSvrJob {
public:
    NetSvrGetBloodstainListJob(zk_uint32 mapNumber, const std::vector<Marn2ClientLib::RequestCellLimit>& limits,
                               zk_uint32 total, std::vector<App_BloodstainData>* out)
        : m_mapNumber(mapNumber), m_total(total), m_out(out) {
        m_limits.assign(limits.begin(), limits.end());
    }
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Bloodstain* client = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodstainClient();
        return client != nullptr ? client->GetBloodstainList(&status, m_mapNumber, m_total, m_limits) : 1;
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Bloodstain* client = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodstainClient();
        if (client == nullptr) return 1;
        Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData> results;
        const zk_int32 error = client->GetBloodstainListResult(status, &results);
        if (error != 0) return error;
        // Cleared only after the result was read, so a failed read leaves the vector as it was.
        // The clear is needed because TakeListResults appends.
        m_out->clear();
        NetSvrBloodstainInterface::TakeListResults(results, *m_out);
        return 0;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_total;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::RequestCellLimit> m_limits;
    std::vector<App_BloodstainData>* m_out;
};

// The caller's record serves both ways: its size is the buffer's capacity until the answer is
// taken, and the replay's length afterwards. Record and buffer must stay in place while the job
// runs.
class NetSvrGetDeadingGhostJob : public NetSvrJob {
public:
    NetSvrGetDeadingGhostJob(zk_uint32 mapNumber, zk_uint32 cellId, zk_uint32 stainId, App_DeadingGhostData* out)
        : m_mapNumber(mapNumber), m_cellId(cellId), m_stainId(stainId), m_out(out) {}
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Bloodstain* client = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodstainClient();
        return client != nullptr ? client->GetDeadingGhost(&status, m_mapNumber, m_cellId, m_stainId) : 1;
    }
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override {
        Marn2ClientLib::Marn2Bloodstain* client = static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodstainClient();
        if (client == nullptr) return 1;
        Marn2ClientLib::DeadingGhostData result;
        const zk_int32 error = client->GetDeadingGhostResult(status, &result);
        if (error != 0) return error;
        // A replay that lacks the tag or does not fit makes the fetch fail, even though the
        // request itself succeeded.
        return NetSvrBloodstainInterface::TakeDeadingGhost(result, *m_out) ? 0 : 1;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_cellId;
    zk_uint32 m_stainId;
    App_DeadingGhostData* m_out;
};

INetSvrJob* NetSvrBloodstainInterface::CreateBloodstain(zk_int32 mapNumber, zk_uint32 cellId,
                                                        const NetSvrBloodstainData& data,
                                                        const NetSvrBloodstainGhostData& ghost) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !NetSvrGhostInterface::IsOnlineMap(mapNumber)) return nullptr;
    // EncodeReplay refuses this too; testing it here saves allocating a job.
    if (ghost.size != 0 && ghost.data == nullptr) return nullptr;
    NetSvrCreateBloodstainJob* job = NetSvrNewJob<NetSvrCreateBloodstainJob>(zk_uint32(mapNumber), cellId);
    if (job == nullptr) return nullptr;
    if (!job->TakeData(data, ghost)) {
        // The job is not bound yet and nobody else holds it, so it has to be destroyed here.
        DestroyJob(job);
        return nullptr;
    }
    return BindJob(client, job);
}

INetSvrJob* NetSvrBloodstainInterface::GetBloodstainList(zk_int32 mapNumber,
                                                         const std::vector<Marn2ClientLib::RequestCellLimit>& limits,
                                                         zk_uint32 total, std::vector<App_BloodstainData>* out) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || out == nullptr || !NetSvrGhostInterface::IsOnlineMap(mapNumber)) return nullptr;
    // This happens before the job is allocated, so a null answer for want of memory still leaves
    // the vector empty.
    std::vector<App_BloodstainData>().swap(*out);
    NetSvrGetBloodstainListJob* job = NetSvrNewJob<NetSvrGetBloodstainListJob>(zk_uint32(mapNumber), limits, total, out);
    return job != nullptr ? BindJob(client, job) : nullptr;
}

INetSvrJob* NetSvrBloodstainInterface::GetDeadingGhost(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 stainId,
                                                       App_DeadingGhostData* out) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    // Size 0 without a buffer is accepted; only an empty replay fits such a record.
    if (client == nullptr || out == nullptr || (out->size != 0 && out->buffer == nullptr) ||
        !NetSvrGhostInterface::IsOnlineMap(mapNumber))
        return nullptr;
    NetSvrGetDeadingGhostJob* job = NetSvrNewJob<NetSvrGetDeadingGhostJob>(zk_uint32(mapNumber), cellId, stainId, out);
    return job != nullptr ? BindJob(client, job) : nullptr;
}

void NetSvrBloodstainInterface::TakeListResults(
    const Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodstainListData>& results, std::vector<App_BloodstainData>& out) {
    for (const Marn2ClientLib::BloodstainListData& result : results) {
        App_BloodstainData stain;
        // An unreadable blob costs only its own entry; the rest of the answer is still taken.
        if (!NetSvrBloodstainBlob::Decode(result.data.data(), zk_uint32(result.data.size()), stain)) continue;
        // The blob holds none of these three values, so Decode leaves them at 0 and they come from
        // the result's own fields.
        stain.stainId = result.bloodstain_id;
        stain.mapNumber = result.area_id;
        stain.cellId = result.cell_id;
        out.push_back(stain);
    }
}

bool NetSvrBloodstainInterface::TakeDeadingGhost(const Marn2ClientLib::DeadingGhostData& result,
                                                 App_DeadingGhostData& out) {
    // Written before the replay is checked, so these three are set even when the answer is false.
    out.stainId = result.bloodstain_id;
    out.mapNumber = result.area_id;
    out.cellId = result.cell_id;
    // A separate variable keeps out.size as the capacity when the replay is refused; it becomes
    // the length only on success.
    zk_uint32 size = 0;
    if (!NetSvrBloodstainBlob::DecodeReplay(result.data.data(), zk_uint32(result.data.size()), out.buffer, out.size,
                                            size))
        return false;
    out.size = size;
    return true;
}
