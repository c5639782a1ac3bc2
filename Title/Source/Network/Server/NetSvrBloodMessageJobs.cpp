/*
 * Implements each blood-message request as a job with two halves: StartRequest issues the call on
 * the library's client, and OnSucceeded, where a job has a result to collect, fetches it into the
 * caller's variable. The functions in NetSvrBloodMessageRequests are the way in; they check the
 * client and the area through Bound, then create the job and bind it to the client. In the job
 * methods 0 means success, and 1 is returned when the client is missing or a result cannot be
 * fetched.
 */
#include "Title/Source/Network/Server/NetSvrBloodMessageJobs.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"

// The context must be the Marn2Client itself, since a cast from void* checks nothing. A null
// context gives a null client, which the callers turn into 1.
Marn2ClientLib::Marn2BloodMessage* NetSvrBloodMessageRequestJob::ClientOf(void* context) {
    return context != nullptr ? static_cast<Marn2ClientLib::Marn2Client*>(context)->GetBloodMessageClient() : nullptr;
}

// The base class has one general value, m_value, which holds the character id here, the message id
// in the single-message jobs and the total in the list job.
NetSvrCreateBloodMessageJob::NetSvrCreateBloodMessageJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 characterId,
                                                         const std::vector<zk_uint8>& blob, zk_uint32* newId)
    : NetSvrBloodMessageRequestJob(mapNumber, cellId, characterId), m_blob(blob), m_newId(newId) {}

zk_int32 NetSvrCreateBloodMessageJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    if (client == nullptr) return 1;
    // The library takes its own vector type, so the bytes are copied over for the call.
    Marn2ClientLib::Marn2Vector<zk_uint8> blob;
    blob.assign(m_blob.begin(), m_blob.end());
    return client->CreateBloodMessage(&status, m_value, zk_uint32(m_mapNumber), m_cellId, blob);
}

zk_int32 NetSvrCreateBloodMessageJob::OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    zk_uint32 id = 0;
    // The id is fetched into a local first, so the caller's variable keeps its old value when this
    // fails.
    if (client == nullptr || client->CreateBloodMessageResult(status, &id) != 0) return 1;
    if (m_newId != nullptr) *m_newId = id;
    return 0;
}

zk_int32 NetSvrRemoveBloodMessageJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    return client != nullptr ? client->RemoveBloodMessage(&status, zk_uint32(m_mapNumber), m_cellId, m_value) : 1;
}

zk_int32 NetSvrReentryBloodMessageJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    return client != nullptr ? client->ReentryBloodMessage(&status, zk_uint32(m_mapNumber), m_cellId, m_value) : 1;
}

zk_int32 NetSvrEvaluateBloodMessageJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    return client != nullptr ? client->EvaluateBloodMessage(&status, zk_uint32(m_mapNumber), m_cellId, m_value) : 1;
}

zk_int32 NetSvrGetBloodMessageEvaluationJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    return client != nullptr ? client->GetBloodMessageEvaluation(&status, zk_uint32(m_mapNumber), m_cellId, m_value)
                             : 1;
}

zk_int32 NetSvrGetBloodMessageEvaluationJob::OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    // Starts zeroed and is copied out only after a successful fetch, so the caller never sees a
    // half-filled result.
    Marn2ClientLib::BloodMessageEvaluationData data{};
    if (client == nullptr || client->GetBloodMessageEvaluationResult(status, &data) != 0) return 1;
    if (m_out != nullptr) *m_out = data;
    return 0;
}

// The cell id given to the base is 0 because this request covers several cells, each named in its
// own limit.
NetSvrGetBloodMessageListJob::NetSvrGetBloodMessageListJob(zk_int32 mapNumber,
                                                           const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                                           zk_uint32 total, std::vector<App_BloodMessageData>* out)
    : NetSvrBloodMessageRequestJob(mapNumber, 0, total), m_out(out) {
    // The limits are copied, so the caller's vector need not outlive this constructor.
    for (const NetSvrBloodMessageCellLimit& l : limits) m_limits.push_back({l.cellId, l.firstCount, l.secondCount});
}

zk_int32 NetSvrGetBloodMessageListJob::StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    if (client == nullptr) return 1;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageCellLimit> limits;
    limits.assign(m_limits.begin(), m_limits.end());
    return client->GetBloodMessageList(&status, zk_uint32(m_mapNumber), m_value, limits);
}

zk_int32 NetSvrGetBloodMessageListJob::OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) {
    Marn2ClientLib::Marn2BloodMessage* client = ClientOf(context);
    // Cleared before anything can fail, so a failed fetch leaves an empty list and not an old one.
    // Convert only appends and relies on this.
    if (m_out != nullptr) m_out->clear();
    if (client == nullptr) return 1;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData> list;
    if (client->GetBloodMessageListResult(status, &list) != 0) return 1;
    if (m_out != nullptr) Convert(list, *m_out);
    return 0;
}

// Turns the library's records into the game's form. A record whose blob does not decode is skipped
// and the rest are kept, so the result can be shorter than the list received.
void NetSvrGetBloodMessageListJob::Convert(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData>& list,
                                           std::vector<App_BloodMessageData>& out) {
    for (const Marn2ClientLib::BloodMessageListData& record : list) {
        NetSvrBloodMessageAppData data;
        if (!NetSvrBloodMessageAppData::Decode(record.message_data.data(), zk_uint32(record.message_data.size()), data))
            continue;
        App_BloodMessageData m;
        m.mapNumber = record.area_id;
        m.cellId = record.cell_id;
        m.playerId = record.player_id;
        m.secondId = record.character_id;
        // At most 16 bytes of the user id are kept and the terminator follows them, so onlineId
        // needs 17 places. A 20-byte id keeps its first 16 bytes, with the terminator at index 16.
        const zk_size_t n = std::min<zk_size_t>(record.user_id.size(), 16);
        std::memcpy(m.onlineId, record.user_id.c_str(), n);
        m.onlineId[n] = '\0';
        m.messageId = record.blood_message_id;
        m.ratingCount = record.evaluation_count;
        // The size is taken from the destination, so both position arrays must keep the same
        // element type and length.
        std::memcpy(m.position, data.position, sizeof m.position);
        m.yaw = data.yaw;
        m.floorIndex = data.floorIndex;
        m.content = data.content;
        out.push_back(m);
    }
}

namespace NetSvrBloodMessageRequests {

// Collects the map numbers afresh on every call and searches them in order, so the cost grows with
// the number of areas.
bool IsKnownArea(zk_int32 mapNumber) {
    std::vector<zk_int32> numbers;
    NetSvrQuery::AllMapNumbers(numbers);
    return std::find(numbers.begin(), numbers.end(), mapNumber) != numbers.end();
}

// The common path of all requests. The client and the area are checked before a job is allocated,
// and a failed allocation also gives null. The arguments after the map number go to the
// constructor of T in the order given, so they must match it; the cell id and message id have the
// same type, and the compiler would not notice a swap.
template <class T, class... Args>
INetSvrJob* Bound(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, Args&&... args) {
    if (client == nullptr || !IsKnownArea(mapNumber)) return nullptr;
    T* job = NetSvrNewJob<T>(mapNumber, std::forward<Args>(args)...);
    return job != nullptr ? BindJob(client, job) : nullptr;
}

INetSvrJob* Create(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 characterId,
                   const NetSvrBloodMessageAppData& data, zk_uint32* newId) {
    std::vector<zk_uint8> blob;
    // Encoding comes first, so a position that does not fit gives null before any job exists: 2000
    // units would need 64000 in a 16-bit signed field.
    if (!data.Encode(blob)) return nullptr;
    return Bound<NetSvrCreateBloodMessageJob>(client, mapNumber, cellId, characterId, blob, newId);
}
INetSvrJob* Remove(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    return Bound<NetSvrRemoveBloodMessageJob>(client, mapNumber, cellId, messageId);
}
INetSvrJob* Reentry(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    return Bound<NetSvrReentryBloodMessageJob>(client, mapNumber, cellId, messageId);
}
INetSvrJob* Evaluate(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId) {
    return Bound<NetSvrEvaluateBloodMessageJob>(client, mapNumber, cellId, messageId);
}
INetSvrJob* GetEvaluation(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId,
                          zk_uint32 messageId, Marn2ClientLib::BloodMessageEvaluationData* out) {
    return Bound<NetSvrGetBloodMessageEvaluationJob>(client, mapNumber, cellId, messageId, out);
}
INetSvrJob* GetList(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber,
                    const std::vector<NetSvrBloodMessageCellLimit>& limits, zk_uint32 total,
                    std::vector<App_BloodMessageData>* out) {
    // Swapping with an empty vector gives up the storage, which clear would keep. It happens
    // before the checks in Bound, so the old contents are gone even when null is returned.
    if (out != nullptr) std::vector<App_BloodMessageData>().swap(*out);
    return Bound<NetSvrGetBloodMessageListJob>(client, mapNumber, limits, total, out);
}

}  // namespace NetSvrBloodMessageRequests
