// Stand-in for: online services — the feature interfaces: the duel message container, which the client interface creates, initialises and destroys but which registers no callbacks with the client yet
// Each keeps its allocator and the place that holds the client, and remembers whether it was
// initialised (the duel container whether its callbacks are registered), so the client
// interface's set-up and take-down can be followed. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2ClientLib {
class Marn2Client;
}

// Has no initialisation step; registers its callbacks with the client after the set-up and
// withdraws them first at take-down.
class NetSvrDuelMessageContainer : public ZKUT::ZKNonCopyable {
public:
    NetSvrDuelMessageContainer(ZKKR::ZKAllocator* allocator, Marn2ClientLib::Marn2Client* const* client)
        : m_allocator(allocator), m_client(client) {}
    ~NetSvrDuelMessageContainer() override {}
    void RegisterCallbacks() { m_registered = true; }
    void UnregisterCallbacks() { m_registered = false; }
    bool AreCallbacksRegistered() const { return m_registered; }
    Marn2ClientLib::Marn2Client* GetClient() const { return m_client != nullptr ? *m_client : nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
    Marn2ClientLib::Marn2Client* const* m_client;
    bool m_registered = false;
};
