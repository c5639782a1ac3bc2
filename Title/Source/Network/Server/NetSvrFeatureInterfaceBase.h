// The base of the online features' request interfaces, which the client interface creates,
// initialises and destroys: each keeps its allocator and the place that holds the client, and
// remembers whether it was initialised. The two sign interfaces share a base of their own. Main
// thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/INetSvrSummonSignInterface.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2ClientLib {
class Marn2Client;
}
class INetSvrSummonSignReceiver;
class NetSvrSummonSignPushNotifyBuffer;

// What the feature interfaces have in common: their allocator and the place holding the client.
class NetSvrFeatureInterfaceBase : public ZKUT::ZKNonCopyable {
public:
    NetSvrFeatureInterfaceBase(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client)
        : m_allocator(allocator), m_client(client) {}
    ~NetSvrFeatureInterfaceBase() override {}
    virtual bool Initialize() {
        m_initialised = true;
        return true;
    }
    bool IsInitialised() const { return m_initialised; }
    Marn2ClientLib::Marn2Client* GetClient() const { return m_client != nullptr ? *m_client : nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    Marn2ClientLib::Marn2Client* const* m_client;
    bool m_initialised = false;
};

// The two sign interfaces answer GetSignInterface by sign type, build their requests through the
// one sign-interface operations, and collect their client's pushes in one kind of push buffer
// (the push callback stores into it on the remote-call thread, under its lock).
class NetSvrSignInterface : public NetSvrFeatureInterfaceBase, public INetSvrSummonSignInterface {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;
    // The buffer goes after the derived interface has emptied its client's callback.
    ~NetSvrSignInterface() override;
    virtual bool IsMirrorKnight() const = 0;

    // Every buffered push to the receiver, under the buffer's lock; nothing without a buffer.
    void DispatchPushes(INetSvrSummonSignReceiver& receiver);
    bool IsPushRegistered() const { return m_pushRegistered; }
    NetSvrSummonSignPushNotifyBuffer* GetPushBuffer() const { return m_pushes; }

protected:
    // Marks the push as registered and makes the buffer on the allocator once; false without one.
    bool MakePushBuffer();
    // One push of the client into the buffer (nothing without a buffer).
    void StorePush(zk_int32 type, const void* record, zk_uint32 size);

private:
    bool m_pushRegistered = false;
    NetSvrSummonSignPushNotifyBuffer* m_pushes = nullptr;
};
