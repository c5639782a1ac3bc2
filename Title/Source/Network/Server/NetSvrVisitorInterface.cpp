/*
 * Starts visitor requests as jobs and collects the visitor pushes for later delivery. Each request
 * method checks the client and the visitor client of the kind index, then creates a job that looks
 * the visitor client up again from its context when it runs. Pushes take a separate path: the
 * callbacks set by Initialize store them through OnPush, and DispatchPushes hands them to a
 * receiver under the buffer's lock. Initialize has to come first, since pushes are dropped while
 * there is no buffer, and Finalize detaches the callbacks before it frees that buffer.
 */
#include "Title/Source/Network/Server/NetSvrVisitorInterface.h"

#include <new>
#include <vector>

#include "Belko/common/src/Marn2/Marn2ClientImpl.h"
#include "Belko/common/src/Marn2Sv/RequestStatus.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrVisitorGame.h"
#include "Title/Source/Network/Server/NetSvrVisitorPushNotifyBuffer.h"

namespace NetSvrVisitorInterfaceJobs {

typedef Marn2Sv::RequestStatusEntityBase Status;

// The context must be the Marn2Client pointer itself, because the cast from void* checks nothing.
// A null client or an index outside 0-2 gives null, which callers have to handle.
inline Marn2ClientLib::Marn2Visitor* VisitorOf(void* context, zk_int32 kindIndex) {
    Marn2ClientLib::Marn2Client* client = static_cast<Marn2ClientLib::Marn2Client*>(context);
    if (client == nullptr) return nullptr;
    switch (kindIndex) {
        case 0: return client->GetVisitorClient0();
        case 1: return client->GetVisitorClient1();
        case 2: return client->GetVisitorClient2();
        default: return nullptr;
    }
}

// Keeps a copy of the parameters but only a pointer to the caller's list, so the list must stay
// alive until the job has finished.
class NetSvrGetVisitorListJob : public NetSvrJob {
public:
    NetSvrGetVisitorListJob(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters,
                            Marn2ClientLib::Marn2Vector<Marn2ClientLib::VisitorData>* list)
        : m_parameters(parameters), m_list(list) {}
    // Returns 1 without sending anything when the kind has no visitor client.
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Visitor* visitor = VisitorOf(context, m_parameters.kindIndex);
        return visitor != nullptr ? visitor->GetVisitorList(&status, m_parameters.areaId, m_parameters.domainId,
                                                            m_parameters.maxCount, m_parameters.parameter,
                                                            m_parameters.flag)
                                  : 1;
    }
    // The list is filled only here, after the request succeeded; until then it stays as
    // GetVisitorList left it, empty.
    zk_int32 OnSucceeded(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Visitor* visitor = VisitorOf(context, m_parameters.kindIndex);
        return visitor != nullptr ? visitor->GetVisitorListResult(status, m_list) : 1;
    }

private:
    SvrVisitorIF::GET_VISITOR_LIST_PARAM m_parameters;
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::VisitorData>* m_list;
};

// Copies the plain fields of the parameters but not the session, which RequestVisit serialises and
// puts in through SessionInfo().
class NetSvrVisitJob : public NetSvrJob {
public:
    NetSvrVisitJob(const SvrVisitorIF::REQUEST_VISIT_PARAM& parameters)
        : m_areaId(parameters.areaId),
          m_domainId(parameters.domainId),
          m_playerId(parameters.playerId),
          m_kindCode(parameters.kindCode),
          m_kindIndex(parameters.kindIndex) {}
    // Has to be filled before the job starts, because StartRequest sends whatever it holds.
    Marn2ClientLib::Marn2Vector<zk_uint8>& SessionInfo() { return m_sessionInfo; }
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Visitor* visitor = VisitorOf(context, m_kindIndex);
        return visitor != nullptr ? visitor->Visit(&status, m_areaId, m_domainId, m_playerId, m_sessionInfo) : 1;
    }
    zk_int32 OnSucceeded(void*, Status*& status) override {
        INetSvrVisitorGame& game = NetSvrVisitorGame();
        // The front-end message appears only once the request has succeeded, and only for kind
        // codes whose type byte equals kMessageType. With the default game the byte is 0.
        if (game.MultiplayTypeByte(m_kindCode) == NetSvrVisitorInterface::kMessageType)
            game.ShowFrontEndMessage(NetSvrVisitorInterface::kSentMessage);
        // A missing status counts as result 0.
        return status != nullptr ? status->GetResultCode() : 0;
    }

private:
    zk_uint32 m_areaId;
    zk_uint32 m_domainId;
    zk_uint32 m_playerId;
    zk_uint8 m_kindCode;
    zk_int32 m_kindIndex;
    // Owned by the job, so the session given to RequestVisit need not outlive that call.
    Marn2ClientLib::Marn2Vector<zk_uint8> m_sessionInfo;
};

class NetSvrRejectVisitJob : public NetSvrJob {
public:
    explicit NetSvrRejectVisitJob(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters) : m_parameters(parameters) {}
    zk_int32 StartRequest(void* context, Status*& status) override {
        Marn2ClientLib::Marn2Visitor* visitor = VisitorOf(context, zk_int32(m_parameters.kindIndex));
        return visitor != nullptr ? visitor->RejectVisit(&status, m_parameters.areaId, m_parameters.domainId,
                                                         m_parameters.applicantPlayerId, m_parameters.reason)
                                  : 1;
    }

private:
    SvrVisitorIF::REJECT_VISIT_PARAM m_parameters;
};

// The callback that replaces the interface's at take-down.
struct NetSvrVisitorIgnoredPush {
    void Ignore(Marn2ClientLib::Marn2Visitor::CallbackType, const void*, zk_uint32) {}
};
// Has static storage because the callbacks keep pointing at it after the interface itself is
// destroyed.
NetSvrVisitorIgnoredPush g_ignoredPush;

}  // namespace NetSvrVisitorInterfaceJobs

NetSvrVisitorInterface::NetSvrVisitorInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client)
    : NetSvrFeatureInterfaceBase(allocator, client) {}

NetSvrVisitorInterface::~NetSvrVisitorInterface() { Finalize(); }

Marn2ClientLib::Marn2Visitor* NetSvrVisitorInterface::VisitorClient(zk_int32 kindIndex) const {
    return NetSvrVisitorInterfaceJobs::VisitorOf(GetClient(), kindIndex);
}

bool NetSvrVisitorInterface::Initialize() {
    NetSvrFeatureInterfaceBase::Initialize();
    // A buffer left from an earlier call is kept, together with the pushes it holds.
    if (m_pushes == nullptr) {
        ZKKR::ZKAllocator* allocator = GetAllocator();
        void* block = allocator != nullptr ? allocator->Allocate(sizeof(NetSvrVisitorPushNotifyBuffer)) : nullptr;
        // Returns before any callback is set, so no visitor client points here after a failed
        // allocation.
        if (block == nullptr) return false;
        m_pushes = ::new (block) NetSvrVisitorPushNotifyBuffer(allocator);
    }
    // Set only once the buffer exists, as OnPush discards what arrives without one. A kind without
    // a visitor client is skipped and does not make Initialize fail.
    for (zk_int32 kind : {0, 2, 1}) {
        if (Marn2ClientLib::Marn2Visitor* visitor = VisitorClient(kind))
            visitor->SetCallback(Marn2ClientLib::Marn2Visitor::Callback::FromMember(this, &NetSvrVisitorInterface::OnPush));
    }
    return true;
}

void NetSvrVisitorInterface::Finalize() {
    if (!IsInitialised()) return;
    using NetSvrVisitorInterfaceJobs::NetSvrVisitorIgnoredPush;
    // Detached before the buffer goes: a visitor client still holding the old callback would call
    // into this object after its destruction.
    for (zk_int32 kind : {0, 2, 1}) {
        if (Marn2ClientLib::Marn2Visitor* visitor = VisitorClient(kind))
            visitor->SetCallback(Marn2ClientLib::Marn2Visitor::Callback::FromMember(
                &NetSvrVisitorInterfaceJobs::g_ignoredPush, &NetSvrVisitorIgnoredPush::Ignore));
    }
    if (m_pushes != nullptr) {
        // Read out first, because the allocator is obtained from the very object destroyed on the
        // next line. The explicit destructor call and Free pair with the placement new in
        // Initialize.
        ZKKR::ZKAllocator* allocator = m_pushes->GetAllocator();
        m_pushes->~NetSvrVisitorPushNotifyBuffer();
        if (allocator != nullptr) allocator->Free(m_pushes);
        // Makes a second Finalize, such as the one from the destructor, skip the release, and
        // makes OnPush and DispatchPushes do nothing.
        m_pushes = nullptr;
    }
}

INetSvrJob* NetSvrVisitorInterface::GetVisitorList(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters,
                                                   Marn2ClientLib::Marn2Vector<Marn2ClientLib::VisitorData>* list) {
    // Emptied before the checks, so the caller does not see old entries even when null is returned
    // and no job runs.
    if (list != nullptr) {
        list->clear();
        list->shrink_to_fit();
    }
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || list == nullptr || VisitorClient(parameters.kindIndex) == nullptr) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrVisitorInterfaceJobs::NetSvrGetVisitorListJob>(parameters, list));
}

INetSvrJob* NetSvrVisitorInterface::RequestVisit(const SvrVisitorIF::REQUEST_VISIT_PARAM& parameters) {
    using NetSvrVisitorInterfaceJobs::NetSvrVisitJob;
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || VisitorClient(parameters.kindIndex) == nullptr) return nullptr;
    NetSvrVisitJob* job = NetSvrNewJob<NetSvrVisitJob>(parameters);
    if (job == nullptr) return nullptr;
    std::vector<zk_uint8> info;
    // Serialised now rather than when the job starts, so a session that cannot be written is
    // reported to the caller as null.
    if (!NetSvrVisitorPushNotifyBuffer::WriteSessionInfo(parameters.kindCode, parameters.session, info)) {
        // The job is not bound or returned yet, so it has to be destroyed here or it would leak.
        DestroyJob(job);
        return nullptr;
    }
    // Copied element by element because the writer fills a std::vector while the job keeps a
    // Marn2Vector.
    job->SessionInfo().assign(info.begin(), info.end());
    return BindJob(client, job);
}

INetSvrJob* NetSvrVisitorInterface::RejectVisit(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters) {
    Marn2ClientLib::Marn2Client* client = GetClient();
    if (client == nullptr || VisitorClient(zk_int32(parameters.kindIndex)) == nullptr) return nullptr;
    return BindJob(client, NetSvrNewJob<NetSvrVisitorInterfaceJobs::NetSvrRejectVisitJob>(parameters));
}

// Only stores the record; no receiver is called from inside the client's callback.
void NetSvrVisitorInterface::OnPush(Marn2ClientLib::Marn2Visitor::CallbackType type, const void* record, zk_uint32 size) {
    if (m_pushes != nullptr) m_pushes->StorePush(zk_int32(type), record, size);
}

void NetSvrVisitorInterface::DispatchPushes(INetSvrVisitorReceiver& receiver) {
    if (m_pushes == nullptr) return;
    // Held for the whole dispatch, so the receiver's handlers run with the buffer locked and
    // should be brief.
    m_pushes->Lock();
    m_pushes->DispatchTo(receiver);
    m_pushes->Unlock();
}
