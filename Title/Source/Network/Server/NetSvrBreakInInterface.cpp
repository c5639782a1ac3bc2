/*
 * Builds server jobs for break-in requests and collects the break-in pushes that come back. Each
 * factory method checks the client, packs its arguments into a job and binds it; the request
 * itself is issued later, in the job's StartRequest. A phantom type picks one of four break-in
 * clients, both for requests and for pushes. Pushes take the other direction: Initialize installs
 * a callback per client, OnPush stores each record in the push buffer, and DispatchPushes hands
 * the stored ones to a receiver. Initialize must succeed before pushes arrive, while requests need
 * only a client.
 */
#include "Title/Source/Network/Server/NetSvrBreakInInterface.h"

#include <new>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrBreakInPushNotifyBuffer.h"
#include "Title/Source/Network/Server/NetSvrJob.h"

namespace NetSvrBreakInInterfaceJobs {

typedef Marn2Sv::RequestStatusEntityBase Status;

// The cast from void* is unchecked, so the context given to a job must be a Marn2Client pointer.
// The break-in client is looked up anew at each step instead of being kept in the job; a null
// context gives null, which the jobs answer with 1.
inline Marn2ClientLib::Marn2BreakIn* BreakInOf(void* context, zk_uint8 phantomType) {
    return NetSvrBreakInInterface::ClientOf(static_cast<Marn2ClientLib::Marn2Client*>(context), phantomType);
}

// Fetches the target list in two steps: StartRequest sends the query, and OnSucceeded reads the
// result into the caller's list. The job keeps only a pointer to that list, so the list must
// outlive the job.
class NetSvrGetBreakInTargetListJob : public NetSvrJob {
public:
    NetSvrGetBreakInTargetListJob(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 count,
                                  const Marn2Sv::MatchingParameter& parameter, NetSvrBreakInInterface::TargetList* targets)
        : m_phantomType(phantomType), m_areaId(areaId), m_domainId(domainId), m_count(count), m_parameter(parameter),
          m_targets(targets) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2BreakIn* client = BreakInOf(context, m_phantomType);
        return client != nullptr ? client->GetBreakInTargetList(&status, m_areaId, m_domainId, m_count, m_parameter) : 1;
    }
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2BreakIn* client = BreakInOf(context, m_phantomType);
        if (client == nullptr) return 1;
        // The list is emptied a second time here, after the factory did so, because the caller can
        // reach it while the request runs; the new result then never lands on top of old entries.
        // With no client the list is left as it is.
        NetSvrBreakInInterface::ReleaseTargets(*m_targets);
        return client->GetBreakInTargetListResult(status, m_targets);
    }

private:
    zk_uint8 m_phantomType;
    zk_uint32 m_areaId;
    zk_uint32 m_domainId;
    zk_uint32 m_count;
    // Held by value, since the factory receives a reference that may be gone by the time
    // StartRequest runs.
    Marn2Sv::MatchingParameter m_parameter;
    NetSvrBreakInInterface::TargetList* m_targets;
};

class NetSvrBreakInJob : public NetSvrJob {
public:
    NetSvrBreakInJob(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 targetPlayerId)
        : m_phantomType(phantomType), m_areaId(areaId), m_domainId(domainId), m_target(targetPlayerId) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2BreakIn* client = BreakInOf(context, m_phantomType);
        return client != nullptr ? client->BreakInTarget(&status, m_areaId, m_domainId, m_target) : 1;
    }

private:
    zk_uint8 m_phantomType;
    zk_uint32 m_areaId;
    zk_uint32 m_domainId;
    zk_uint32 m_target;
};

class NetSvrRejectBreakInJob : public NetSvrJob {
public:
    NetSvrRejectBreakInJob(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId,
                           Marn2Sv::Marn2RejectCode code)
        : m_phantomType(phantomType), m_areaId(areaId), m_domainId(domainId), m_invader(invaderPlayerId), m_code(code) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2BreakIn* client = BreakInOf(context, m_phantomType);
        return client != nullptr ? client->RejectBreakIn(&status, m_areaId, m_domainId, m_invader, m_code) : 1;
    }

private:
    zk_uint8 m_phantomType;
    zk_uint32 m_areaId;
    zk_uint32 m_domainId;
    zk_uint32 m_invader;
    Marn2Sv::Marn2RejectCode m_code;
};

class NetSvrAllowBreakInJob : public NetSvrJob {
public:
    NetSvrAllowBreakInJob(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId, zk_uint32 invaderPlayerId)
        : m_phantomType(phantomType), m_areaId(areaId), m_domainId(domainId), m_invader(invaderPlayerId) {}
    // Lets the factory fill the session bytes after construction; they have to be in place before
    // StartRequest passes them on.
    Marn2ClientLib::Marn2Vector<zk_uint8>& Blob() { return m_blob; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2BreakIn* client = BreakInOf(context, m_phantomType);
        return client != nullptr ? client->AllowBreakIn(&status, m_areaId, m_domainId, m_invader, m_blob) : 1;
    }

private:
    zk_uint8 m_phantomType;
    zk_uint32 m_areaId;
    zk_uint32 m_domainId;
    zk_uint32 m_invader;
    // Owned by the job, so the bytes stay valid from the factory call until the request is issued.
    Marn2ClientLib::Marn2Vector<zk_uint8> m_blob;
};

// The phantom type each break-in client's pushes are bound to.
constexpr zk_uint8 kBoundPhantomType[4] = {8, 15, 6, 14};

}  // namespace NetSvrBreakInInterfaceJobs

NetSvrBreakInInterface::NetSvrBreakInInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client)
    : NetSvrFeatureInterfaceBase(allocator, client) {}

NetSvrBreakInInterface::~NetSvrBreakInInterface() {
    // Callbacks come off first: they hold a raw pointer to this object, and OnPush writes into the
    // buffer released below.
    if (m_registered) InstallCallbacks(false);
    if (m_pushes != nullptr) {
        // Read before the destructor call, because the allocator is obtained from the buffer
        // object itself. The explicit destructor and Free pair with the placement new in
        // Initialize.
        ZKKR::ZKAllocator* allocator = m_pushes->GetAllocator();
        m_pushes->~NetSvrBreakInPushNotifyBuffer();
        if (allocator != nullptr) allocator->Free(m_pushes);
        m_pushes = nullptr;
    }
}

// Maps a phantom type to a client index: 15 gives 1, 6 gives 2, 14 gives 3. Everything else gives
// 0, including 8 and any unknown value, so no type is refused here.
zk_int32 NetSvrBreakInInterface::ClientTypeOf(zk_uint8 phantomType) {
    switch (phantomType) {
        case 15:
            return 1;
        case 6:
            return 2;
        case 14:
            return 3;
        default:
            return 0;
    }
}

Marn2ClientLib::Marn2BreakIn* NetSvrBreakInInterface::ClientOf(Marn2ClientLib::Marn2Client* client, zk_uint8 phantomType) {
    if (client == nullptr) return nullptr;
    switch (ClientTypeOf(phantomType)) {
        case 1:
            return client->GetBreakInClient1();
        case 2:
            return client->GetBreakInClient2();
        case 3:
            return client->GetBreakInClient3();
        default:
            return client->GetBreakInClient0();
    }
}

// Sets or clears the callback on each of the four clients, skipping those that don't exist.
// Without a main client it does nothing.
void NetSvrBreakInInterface::InstallCallbacks(bool on) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return;
    for (zk_uint8 phantom : NetSvrBreakInInterfaceJobs::kBoundPhantomType) {
        Marn2ClientLib::Marn2BreakIn* breakIn = ClientOf(client, phantom);
        if (breakIn == nullptr) continue;
        if (!on) {
            // An empty callback replaces the bound one, which drops the pointer to this object.
            breakIn->SetCallback(Marn2ClientLib::Marn2BreakIn::Callback());
            continue;
        }
        // The phantom type is captured by value, so each client's pushes carry the type they were
        // bound with; a push from client 2, for example, reaches OnPush as type 6.
        NetSvrBreakInInterface* self = this;
        breakIn->SetCallback(Marn2ClientLib::Marn2BreakIn::Callback::FromFunction(
            [self, phantom](Marn2ClientLib::Marn2BreakIn::CallbackType kind, const void* record, zk_uint32 size) {
                self->OnPush(phantom, kind, record, size);
            }));
    }
}

// May be called again after a failure: a buffer that was already allocated is kept and reused. The
// buffer is made before the callbacks are installed, so that the first push has somewhere to go.
bool NetSvrBreakInInterface::Initialize() {
    if (m_pushes == nullptr) {
        ZKKR::ZKAllocator* allocator = GetAllocator();
        void* block = allocator != nullptr ? allocator->Allocate(sizeof(NetSvrBreakInPushNotifyBuffer)) : nullptr;
        if (block == nullptr) return false;
        m_pushes = ::new (block) NetSvrBreakInPushNotifyBuffer(allocator);
    }
    if (GetClient() == nullptr) return false;
    InstallCallbacks(true);
    // Tells the destructor that callbacks need removing. It is set before the base class
    // initializes, so they are removed even if that step fails.
    m_registered = true;
    return NetSvrFeatureInterfaceBase::Initialize();
}

INetSvrJob* NetSvrBreakInInterface::GetBreakInTargetList(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                                         zk_uint32 count, const Marn2Sv::MatchingParameter& parameter,
                                                         TargetList* targets) {
    // Done before the null checks, so a caller that gets no job is still left without stale
    // targets.
    if (targets != nullptr) NetSvrBreakInInterface::ReleaseTargets(*targets);
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || targets == nullptr) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrBreakInInterfaceJobs::NetSvrGetBreakInTargetListJob>(
                               phantomType, areaId, domainId, count, parameter, targets));
}

INetSvrJob* NetSvrBreakInInterface::BreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                            zk_uint32 targetPlayerId) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return nullptr;
    return BindJob(client,
                   NetSvrNewJob<NetSvrBreakInInterfaceJobs::NetSvrBreakInJob>(phantomType, areaId, domainId, targetPlayerId));
}

INetSvrJob* NetSvrBreakInInterface::RejectBreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                                  zk_uint32 invaderPlayerId, Marn2Sv::Marn2RejectCode code) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrBreakInInterfaceJobs::NetSvrRejectBreakInJob>(phantomType, areaId, domainId,
                                                                                            invaderPlayerId, code));
}

INetSvrJob* NetSvrBreakInInterface::AllowBreakIn(zk_uint8 phantomType, zk_uint32 areaId, zk_uint32 domainId,
                                                 zk_uint32 invaderPlayerId, const NetSvrBreakInSessionInfo& session) {
    using namespace NetSvrBreakInInterfaceJobs;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr) return nullptr;
    std::vector<zk_uint8> bytes;
    // The session is serialized before the job exists, so a failed write returns with no job to
    // dispose of.
    if (!NetSvrBreakInSessionInfo::Write(session, bytes)) return nullptr;
    NetSvrAllowBreakInJob* job = NetSvrNewJob<NetSvrAllowBreakInJob>(phantomType, areaId, domainId, invaderPlayerId);
    // Checked here, unlike in the other factories, because the job is dereferenced on the next
    // line to fill its blob.
    if (job == nullptr) return nullptr;
    job->Blob().assign(bytes.begin(), bytes.end());
    return BindJob(client, job);
}

void NetSvrBreakInInterface::OnPush(zk_uint8 phantomType, Marn2ClientLib::Marn2BreakIn::CallbackType kind,
                                    const void* record, zk_uint32 size) {
    // Pushes are only stored at this point; the receiver sees them when DispatchPushes runs.
    if (m_pushes != nullptr) m_pushes->StorePush(phantomType, zk_int32(kind), record, size);
}

void NetSvrBreakInInterface::DispatchPushes(INetSvrBreakInReceiver& receiver) {
    if (m_pushes == nullptr) return;
    // The lock spans the whole flush, so whatever the receiver does during FlushTo happens with
    // the buffer locked and should be brief.
    m_pushes->Lock();
    m_pushes->FlushTo(receiver);
    m_pushes->Unlock();
}

// Sent directly instead of through a job. True means the notify client exists and its call
// returned 0; a missing client gives false.
bool NetSvrBreakInInterface::NotifyMirrorKnight(bool available) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    Marn2ClientLib::Marn2Notify* notify = client != nullptr ? client->GetNotifyClient() : nullptr;
    return notify != nullptr && notify->NotifyMirrorKnight(available ? 1 : 0) == 0;
}
