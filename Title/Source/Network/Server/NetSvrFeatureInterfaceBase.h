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

// The two sign interfaces answer GetSignInterface by sign type, and build their requests through
// the one sign-interface operations.
class NetSvrSignInterface : public NetSvrFeatureInterfaceBase, public INetSvrSummonSignInterface {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;
    virtual bool IsMirrorKnight() const = 0;
};
