// The thin layer between the online managers and the client library's player client: it holds
// only the place of the client and takes the player client from it for each call.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Marn2ClientLib {
class Marn2Client;
}

class NetSvrPlayerInterface : public ZKUT::ZKNonCopyable {
public:
    explicit NetSvrPlayerInterface(Marn2ClientLib::Marn2Client* const* client) : m_client(client) {}
    ~NetSvrPlayerInterface() override {}

    Marn2ClientLib::Marn2Client* GetClient() const { return m_client != nullptr ? *m_client : nullptr; }

private:
    Marn2ClientLib::Marn2Client* const* m_client;
};
