// The online managers' door to the client library's three visitor clients (one per visitor kind
// index 0-2): each request builder packs one request into an online request job (sent when the job
// starts, its answer taken when it completes), and the clients' pushes are collected in a push
// buffer that the visitor manager drains on the main thread (DispatchPushes).
//
// Contract: main thread, except the push callback, which runs on the remote-call thread and only
// stores into the buffer under its lock. Every builder answers null without the kind's client,
// when the job cannot be allocated or its data cannot be written; the caller's output places
// must outlive the job.
#pragma once

#include "Belko/common/src/Marn2/Marn2VisitorImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"
#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"

namespace ZKKR {
class ZKAllocator;
}
class INetSvrJob;
class INetSvrVisitorReceiver;
class NetSvrVisitorPushNotifyBuffer;

namespace SvrVisitorIF {
struct GET_VISITOR_LIST_PARAM {
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 maxCount = 0;
    Marn2Sv::MatchingParameter parameter;
    zk_uint8 flag = 0;
    zk_int32 kindIndex = 0;
};
struct REQUEST_VISIT_PARAM {
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 playerId = 0;
    SessionSearchResult session;
    zk_uint8 kindCode = 0;
    zk_int32 kindIndex = 0;
};
struct REJECT_VISIT_PARAM {
    zk_uint32 areaId = 0;
    zk_uint32 domainId = 0;
    zk_uint32 applicantPlayerId = 0;
    zk_uint32 reason = 0;
    zk_uint32 kindIndex = 0;
};
}  // namespace SvrVisitorIF

class NetSvrVisitorInterface : public NetSvrFeatureInterfaceBase {
public:
    static constexpr zk_int32 kKindCount = 3;
    // The front-end message a visit request of a type-10 kind shows once it went out.
    static constexpr zk_int32 kSentMessage = 1130103;
    static constexpr zk_uint8 kMessageType = 10;

    NetSvrVisitorInterface(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client);
    // When initialised, the three callbacks are emptied before the buffer goes.
    ~NetSvrVisitorInterface() override;

    // Creates the push buffer (false when that fails) and installs the push callback of the
    // clients of kinds 0, 2 and 1.
    bool Initialize() override;
    void Finalize();

    INetSvrJob* GetVisitorList(const SvrVisitorIF::GET_VISITOR_LIST_PARAM& parameters,
                               Marn2ClientLib::Marn2Vector<Marn2ClientLib::VisitorData>* list);
    INetSvrJob* RequestVisit(const SvrVisitorIF::REQUEST_VISIT_PARAM& parameters);
    INetSvrJob* RejectVisit(const SvrVisitorIF::REJECT_VISIT_PARAM& parameters);

    // Every buffered push to the receiver, under the buffer's lock; nothing without a buffer.
    void DispatchPushes(INetSvrVisitorReceiver& receiver);
    // The push callback as a visitor client calls it.
    void OnPush(Marn2ClientLib::Marn2Visitor::CallbackType type, const void* record, zk_uint32 size);

    NetSvrVisitorPushNotifyBuffer* GetPushBuffer() const { return m_pushes; }
    // The visitor client of a kind index (null outside 0-2 or without a client).
    Marn2ClientLib::Marn2Visitor* VisitorClient(zk_int32 kindIndex) const;

private:
    NetSvrVisitorPushNotifyBuffer* m_pushes = nullptr;
};
