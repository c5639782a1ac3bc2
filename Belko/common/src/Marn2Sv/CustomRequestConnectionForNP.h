// The game-server request connection: every datagram to and from the game server travels in a
// CWC envelope under the session key of the login. A datagram that opens the channel starts a
// freshly keyed cipher and carries the user's identity block; nothing can be decrypted before
// the client has opened its channel. Each hook call allocates two buffers of the datagram's size.
#pragma once

#include <string>

#include "Belko/common/src/Communication/RequestConnection.h"

namespace Belko {
namespace Security {
class CWCObject;
}
}  // namespace Belko

namespace Marn2Sv {

class CustomRequestConnectionForNP : public Belko::Request::UDPRequestConnection {
public:
    // Client id (8), nonce (11), tag (16), opening flag (1).
    static constexpr zk_uint32 kSentHeaderSize = 36;
    // Nonce (11), tag (16).
    static constexpr zk_uint32 kReceivedHeaderSize = 27;
    static constexpr zk_uint32 kNonceSize = 11;
    static constexpr zk_uint32 kTagSize = 16;
    static constexpr zk_uint32 kIdentitySize = 35;
    static constexpr zk_uint32 kCompressFrom = 1024;

    CustomRequestConnectionForNP(CSNW::CSSocket* socket, Belko::Request::UDPRequestSystem* system,
                                 zk_uint32 clientIdLow, zk_uint32 clientIdHigh, const zk_uint8* sessionKey16,
                                 const std::string& userId);
    ~CustomRequestConnectionForNP() override;

    // 0 with the plaintext at the datagram's start, 1 when the datagram is refused.
    zk_int32 DecryptPacket(const zk_uint8* input, zk_uint32 inputLength, const zk_uint8** output,
                           zk_uint32* outputLength) override;
    // 0 with the envelope written over the datagram, 1 on failure (also when the buffer cannot
    // hold the header, the identity block of an opening datagram and the datagram).
    zk_int32 EncryptPacket(const zk_uint8* input, zk_uint32 inputLength, zk_uint8* output, zk_uint32 outputCapacity,
                           zk_uint32* outputLength, bool firstDatagram) override;
    bool ShouldCompress(zk_uint32 size) override { return size >= kCompressFrom; }

    Belko::Security::CWCObject* GetCipher() const { return m_cwc; }
    // The 35-byte identity block of an opening datagram for a user id.
    static void WriteIdentityBlock(const std::string& userId, zk_uint8* block35);

private:
    zk_uint32 m_clientIdLow;
    zk_uint32 m_clientIdHigh;
    zk_uint8 m_sessionKey[16];
    std::string m_userId;
    Belko::Security::CWCObject* m_cwc = nullptr;
};

// Makes the game-server connection of the remote-call system; the system fills the members
// before each connect.
class CustomRequestConnectionFactoryForNP : public Belko::Request::UDPRequestConnectionFactory {
public:
    explicit CustomRequestConnectionFactoryForNP(Belko::Request::UDPRequestSystem* system)
        : UDPRequestConnectionFactory(system), m_system(system) {}
    ~CustomRequestConnectionFactoryForNP() override;
    // Null when the heap refuses.
    Belko::Communication::UDPConnection* CreateConnection(CSNW::CSSocket* socket) override;
    using UDPRequestConnectionFactory::CreateConnection;

    void Set(zk_uint32 clientIdLow, zk_uint32 clientIdHigh, const zk_uint8* sessionKey16, const std::string& userId);

private:
    Belko::Request::UDPRequestSystem* m_system;
    zk_uint32 m_clientIdLow = 0;
    zk_uint32 m_clientIdHigh = 0;
    zk_uint8 m_sessionKey[16] = {};
    std::string m_userId;
};

}  // namespace Marn2Sv
