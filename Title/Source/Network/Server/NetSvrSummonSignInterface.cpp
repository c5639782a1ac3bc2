/*
 * Turns summon-sign operations into request jobs for the library's sign client and takes in its
 * pushes. A builder checks the client and the map number, creates a job holding copies of the
 * request data and passes it to BindJob. The job's StartRequest makes the library call, and for
 * sign creation and the sign list OnSucceeded fetches the answer into the caller's places. Pushes
 * go the other way: RegisterPush makes the buffer and installs OnPush, which stores each record
 * for later.
 */
#include "Title/Source/Network/Server/NetSvrSummonSignInterface.h"

#include <new>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2/MatchingParameterCopy.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrQuery.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrSummonSignPushNotifyBuffer.h"

namespace NetSvrSummonSignInterfaceJobs {

typedef Marn2Sv::RequestStatusEntityBase Status;

// The context must be the Marn2Client, as the cast is unchecked. The jobs look the sign client up
// again at each step instead of keeping it, and answer 1 without calling the library when it is
// null.
inline Marn2ClientLib::Marn2Sign* SignOf(void* context) {
    return context != nullptr ? static_cast<Marn2ClientLib::Marn2Client*>(context)->GetSignClient() : nullptr;
}

// The library calls take their own vector type, while the record writers fill a std::vector, so
// the bytes are copied across.
inline void CopyBytes(const std::vector<zk_uint8>& from, Marn2ClientLib::Marn2Vector<zk_uint8>& to) {
    to.assign(from.begin(), from.end());
}

// Places a sign. The parameter and blob are held by value, so the caller's originals may go once
// the job is built; only the place for the new sign id stays the caller's.
class NetSvrCreateSummonSignJob : public NetSvrJob {
public:
    NetSvrCreateSummonSignJob(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::MatchingParameter& parameter,
                              zk_uint32 signType, zk_uint32* newSignId)
        : m_mapNumber(mapNumber), m_cellId(cellId), m_parameter(parameter), m_signType(signType), m_out(newSignId) {}
    // The builder fills the blob through this after construction; it has to be complete before
    // StartRequest, which sends it as it stands.
    Marn2ClientLib::Marn2Vector<zk_uint8>& Blob() { return m_blob; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->CreateSign(&status, m_mapNumber, m_cellId, m_parameter, m_signType, m_blob) : 1;
    }
    // The caller's place for the id is first handed to the library here; StartRequest does not
    // touch it.
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->CreateSignResult(status, m_out) : 1;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_cellId;
    Marn2Sv::MatchingParameter m_parameter;
    zk_uint32 m_signType;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
    zk_uint32* m_out;
};

// Sends just the triple that names the sign, with no new sign data, and has no output place to
// fill.
class NetSvrUpdateSummonSignJob : public NetSvrJob {
public:
    explicit NetSvrUpdateSummonSignJob(const SUMMON_SIGN_ID& sign) : m_sign(sign) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->UpdateSign(&status, m_sign.mapNumber, m_sign.cellId, m_sign.signId) : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
};

class NetSvrRemoveSummonSignJob : public NetSvrJob {
public:
    explicit NetSvrRemoveSummonSignJob(const SUMMON_SIGN_ID& sign) : m_sign(sign) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->RemoveSign(&status, m_sign.mapNumber, m_sign.cellId, m_sign.signId) : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
};

// Besides the sign's triple, the request names the summoner being turned down and passes the
// reject code on uninterpreted.
class NetSvrRejectSummonSignJob : public NetSvrJob {
public:
    NetSvrRejectSummonSignJob(const SUMMON_SIGN_ID& sign, zk_uint32 summoner, zk_uint32 code)
        : m_sign(sign), m_summoner(summoner), m_code(code) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr
                   ? sign->RejectSign(&status, m_sign.mapNumber, m_sign.cellId, m_sign.signId, m_summoner, m_code)
                   : 1;
    }

private:
    SUMMON_SIGN_ID m_sign;
    zk_uint32 m_summoner;
    zk_uint32 m_code;
};

// The cells and the matching parameter are copied in, but the two result lists are pointers to the
// caller's storage, which OnSucceeded has the library fill.
class NetSvrGetSummonSignListJob : public NetSvrJob {
public:
    NetSvrGetSummonSignListJob(zk_uint32 mapNumber, const Marn2Sv::MatchingParameter& parameter,
                               const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells,
                               zk_uint32 totalCount, bool firstFlag, bool secondFlag,
                               Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* validSigns,
                               Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns)
        : m_mapNumber(mapNumber),
          m_parameter(parameter),
          m_cells(cells),
          m_totalCount(totalCount),
          m_firstFlag(firstFlag),
          m_secondFlag(secondFlag),
          m_valid(validSigns),
          m_new(newSigns) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->GetSignList(&status, m_mapNumber, m_cells, m_totalCount, m_parameter,
                                                   m_firstFlag ? 1 : 0, m_secondFlag ? 1 : 0, 0)
                               : 1;
    }
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->GetSignListResult(status, m_valid, m_new) : 1;
    }

private:
    zk_uint32 m_mapNumber;
    Marn2Sv::MatchingParameter m_parameter;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo> m_cells;
    zk_uint32 m_totalCount;
    bool m_firstFlag;
    bool m_secondFlag;
    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* m_valid;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* m_new;
};

// The whole sign is copied, but only its player_id and sign_id are sent; the map number and cell
// come from the separate arguments.
class NetSvrSummonSummonSignJob : public NetSvrJob {
public:
    NetSvrSummonSummonSignJob(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::SignInfo& sign)
        : m_mapNumber(mapNumber), m_cellId(cellId), m_sign(sign) {}
    Marn2ClientLib::Marn2Vector<zk_uint8>& Blob() { return m_blob; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Sign* sign = SignOf(context);
        return sign != nullptr ? sign->SummonSign(&status, m_mapNumber, m_cellId, m_sign.player_id, m_sign.sign_id, m_blob)
                               : 1;
    }

private:
    zk_uint32 m_mapNumber;
    zk_uint32 m_cellId;
    Marn2Sv::SignInfo m_sign;
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
};

}  // namespace NetSvrSummonSignInterfaceJobs

NetSvrSummonSignInterface::NetSvrSummonSignInterface(ZKKR::ZKAllocator* allocator,
                                                     Marn2ClientLib::Marn2Client* const* client)
    : NetSvrSignInterface(allocator, client) {}

NetSvrSummonSignInterface::~NetSvrSummonSignInterface() {
    // The callback calls a member of this object, so it has to be emptied while the object still
    // exists. Without a sign client there is nothing to empty.
    if (IsPushRegistered()) {
        if (Marn2ClientLib::Marn2Sign* sign = SignClient()) sign->SetCallback(Marn2ClientLib::Marn2Sign::Callback());
    }
}

Marn2ClientLib::Marn2Sign* NetSvrSummonSignInterface::SignClient() const {
    // The client is looked up at each call and may be null, so callers test the result.
    Marn2ClientLib::Marn2Client* client = GetClient();
    return client != nullptr ? client->GetSignClient() : nullptr;
}

bool NetSvrSummonSignInterface::Initialize() {
    // Registration comes first: if it fails, the base class's initialisation is not run.
    if (!RegisterPush()) return false;
    return NetSvrSignInterface::Initialize();
}

bool NetSvrSummonSignInterface::IsKnownMap(zk_uint32 mapNumber) {
    // The list is fetched anew on each call and searched in order. If it is empty, no map is known
    // and every builder returns null.
    std::vector<zk_int32> maps;
    NetSvrQuery::AllMapNumbers(maps);
    for (zk_int32 map : maps)
        if (zk_uint32(map) == mapNumber) return true;
    return false;
}

INetSvrJob* NetSvrSummonSignInterface::CreateSummonSign(zk_uint32 mapNumber, zk_uint32 cellId,
                                                        const Marn2Sv::MatchingParameter& parameter, zk_uint32 signType,
                                                        const NetSvrSummonSignAppData& data, zk_uint32* newSignId) {
    using namespace NetSvrSummonSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsKnownMap(mapNumber)) return nullptr;
    std::vector<zk_uint8> blob;
    // The blob is written before the job is allocated, so a record that Write refuses, such as one
    // with a coordinate of 2000, leaves no job to destroy.
    if (!NetSvrSummonSignAppData::Write(data, blob)) return nullptr;
    NetSvrCreateSummonSignJob* job = NetSvrNewJob<NetSvrCreateSummonSignJob>(mapNumber, cellId, parameter, signType, newSignId);
    // The check is needed because Blob() is called on the job before BindJob; builders without a
    // blob hand the new job straight over.
    if (job == nullptr) return nullptr;
    CopyBytes(blob, job->Blob());
    return BindJob(client, job);
}

INetSvrJob* NetSvrSummonSignInterface::UpdateSummonSign(const SUMMON_SIGN_ID& sign) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsKnownMap(sign.mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrSummonSignInterfaceJobs::NetSvrUpdateSummonSignJob>(sign));
}

INetSvrJob* NetSvrSummonSignInterface::RemoveSummonSign(const SUMMON_SIGN_ID& sign) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsKnownMap(sign.mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrSummonSignInterfaceJobs::NetSvrRemoveSummonSignJob>(sign));
}

INetSvrJob* NetSvrSummonSignInterface::RejectSummonSign(const SUMMON_SIGN_ID& sign, zk_uint32 summonerPlayerId,
                                                        zk_uint32 rejectCode) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsKnownMap(sign.mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrSummonSignInterfaceJobs::NetSvrRejectSummonSignJob>(
                               sign, summonerPlayerId, rejectCode));
}

INetSvrJob* NetSvrSummonSignInterface::GetSummonSignList(
    zk_uint32 mapNumber, const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignCellGetInfo>& cells, zk_uint32 totalCount,
    const Marn2Sv::MatchingParameter& parameter, bool firstFlag, bool secondFlag,
    Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>* validSigns, Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>* newSigns) {
    // Both lists are emptied before any check, so the caller sees no old signs even when null is
    // returned.
    if (validSigns != nullptr) validSigns->clear();
    if (newSigns != nullptr) newSigns->clear();
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || validSigns == nullptr || newSigns == nullptr || !IsKnownMap(mapNumber)) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrSummonSignInterfaceJobs::NetSvrGetSummonSignListJob>(
                               mapNumber, parameter, cells, totalCount, firstFlag, secondFlag, validSigns, newSigns));
}

INetSvrJob* NetSvrSummonSignInterface::SummonSummonSign(zk_uint32 mapNumber, zk_uint32 cellId, const Marn2Sv::SignInfo& sign,
                                                        const NetSvrSummonSignSessionAppData& session) {
    using namespace NetSvrSummonSignInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || !IsKnownMap(mapNumber)) return nullptr;
    NetSvrSummonSummonSignJob* job = NetSvrNewJob<NetSvrSummonSummonSignJob>(mapNumber, cellId, sign);
    if (job == nullptr) return nullptr;
    std::vector<zk_uint8> blob;
    // Here the job already exists when the session is written, so a refused session has to destroy
    // it; returning null alone would leak it.
    if (!NetSvrSummonSignSessionAppData::Write(session, blob)) {
        DestroyJob(job);
        return nullptr;
    }
    CopyBytes(blob, job->Blob());
    return BindJob(client, job);
}

bool NetSvrSummonSignInterface::RegisterPush() {
    // The buffer has to exist before the callback is installed, because a push may arrive on the
    // other thread as soon as it is. Without a sign client the result is false although the buffer
    // has been made.
    if (!MakePushBuffer()) return false;
    Marn2ClientLib::Marn2Sign* sign = SignClient();
    if (sign == nullptr) return false;
    sign->SetCallback(Marn2ClientLib::Marn2Sign::Callback::FromMember(this, &NetSvrSummonSignInterface::OnPush));
    return true;
}

void NetSvrSummonSignInterface::OnPush(Marn2ClientLib::Marn2Sign::CallbackType type, const void* record, zk_uint32 size) {
    // Only the type and the raw record are passed on to be stored; interpreting them here would
    // bring feature work onto the remote-call thread.
    StorePush(zk_int32(type), record, size);
}
