// The blood-message server requests: one online job per operation of the blood-message client,
// each sending with the client's request and reading the answer with its result getter, and the
// conversion of a list answer into the game's received messages (a record whose blob does not
// decode is skipped).
//
// Contract: main thread only; the caller's output places must outlive the job.
#pragma once

#include <vector>

#include "Belko/common/src/Marn2/Marn2BloodMessageImpl.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace Marn2ClientLib {
class Marn2Client;
}

// Map number, cell id and one 32-bit value (a character or message id) the request carries.
class NetSvrBloodMessageRequestJob : public NetSvrJob {
public:
    NetSvrBloodMessageRequestJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 value)
        : m_mapNumber(mapNumber), m_cellId(cellId), m_value(value) {}

protected:
    static Marn2ClientLib::Marn2BloodMessage* ClientOf(void* context);
    zk_int32 m_mapNumber;
    zk_uint32 m_cellId;
    zk_uint32 m_value;
};

class NetSvrCreateBloodMessageJob : public NetSvrBloodMessageRequestJob {
public:
    NetSvrCreateBloodMessageJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 characterId,
                                const std::vector<zk_uint8>& blob, zk_uint32* newId);
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;

private:
    std::vector<zk_uint8> m_blob;
    zk_uint32* m_newId;
};

class NetSvrRemoveBloodMessageJob : public NetSvrBloodMessageRequestJob {
public:
    using NetSvrBloodMessageRequestJob::NetSvrBloodMessageRequestJob;
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
};

class NetSvrReentryBloodMessageJob : public NetSvrBloodMessageRequestJob {
public:
    using NetSvrBloodMessageRequestJob::NetSvrBloodMessageRequestJob;
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
};

class NetSvrEvaluateBloodMessageJob : public NetSvrBloodMessageRequestJob {
public:
    using NetSvrBloodMessageRequestJob::NetSvrBloodMessageRequestJob;
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
};

class NetSvrGetBloodMessageEvaluationJob : public NetSvrBloodMessageRequestJob {
public:
    NetSvrGetBloodMessageEvaluationJob(zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId,
                                       Marn2ClientLib::BloodMessageEvaluationData* out)
        : NetSvrBloodMessageRequestJob(mapNumber, cellId, messageId), m_out(out) {}
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;

private:
    Marn2ClientLib::BloodMessageEvaluationData* m_out;
};

class NetSvrGetBloodMessageListJob : public NetSvrBloodMessageRequestJob {
public:
    NetSvrGetBloodMessageListJob(zk_int32 mapNumber, const std::vector<NetSvrBloodMessageCellLimit>& limits,
                                 zk_uint32 total, std::vector<App_BloodMessageData>* out);
    zk_int32 StartRequest(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;
    zk_int32 OnSucceeded(void* context, Marn2Sv::RequestStatusEntityBase*& status) override;

    // Appends the decodable records of a list answer to out.
    static void Convert(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::BloodMessageListData>& list,
                        std::vector<App_BloodMessageData>& out);

private:
    std::vector<Marn2ClientLib::BloodMessageCellLimit> m_limits;
    std::vector<App_BloodMessageData>* m_out;
};

// Builders: each binds the job to the client and answers null without a client, for a map number
// that is not an area of the network parameters, or when the app data does not encode.
namespace NetSvrBloodMessageRequests {
bool IsKnownArea(zk_int32 mapNumber);
INetSvrJob* Create(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 characterId,
                   const NetSvrBloodMessageAppData& data, zk_uint32* newId);
INetSvrJob* Remove(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
INetSvrJob* Reentry(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
INetSvrJob* Evaluate(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId, zk_uint32 messageId);
INetSvrJob* GetEvaluation(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber, zk_uint32 cellId,
                          zk_uint32 messageId, Marn2ClientLib::BloodMessageEvaluationData* out);
INetSvrJob* GetList(Marn2ClientLib::Marn2Client* client, zk_int32 mapNumber,
                    const std::vector<NetSvrBloodMessageCellLimit>& limits, zk_uint32 total,
                    std::vector<App_BloodMessageData>* out);
}  // namespace NetSvrBloodMessageRequests
