// The game server's side of the datagram envelope, as a crypto listener of its reliable socket:
// a datagram from the client is [client id (8), nonce (11), tag (16), opening flag (1),
// ciphertext] authenticated over nonce, client id and flag, and an opening one starts a fresh
// cipher under the session key and carries the 35-byte identity block first; a datagram to the
// client is [nonce (11), tag (16), ciphertext] authenticated over the nonce. Written from the
// layout alone, on the cipher object. Test-only.
#pragma once

#include <cstring>
#include <vector>

#include "Belko/common/src/Communication/CSNW/CSSocket.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

namespace NetworkTest {

class GameServerCipher : public CSNW::CSSocketCryptoListener {
public:
    explicit GameServerCipher(const zk_uint8* sessionKey16) { std::memcpy(m_key, sessionKey16, 16); }
    ~GameServerCipher() override { ZKUT::DropRef(m_cwc); }

    zk_int32 Decrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32, zk_uint32 length,
                     const zk_uint8** output, zk_uint32, zk_uint32* outputLength, bool) override {
        if (length < 36) return 3;
        const zk_uint8 flag = input[35];
        if (flag == 1) {
            ++flagged;
            ZKUT::DropRef(m_cwc);
            m_cwc = new (GetSystemHeapAllocator()) Belko::Security::CWCObject();
            m_cwc->AddRef();
            m_cwc->SetKey(m_key, 16);
        }
        if (m_cwc == nullptr) return 3;
        if (flag == 1 && firstOpening.empty()) firstOpening.assign(input, input + length);
        std::vector<zk_uint8> plain(input + 36, input + length);
        zk_uint8 tag[16];
        const bool ok = m_cwc->StartMessage(input + 8) && m_cwc->AddHeader(input + 8, 11) &&
                        m_cwc->AddHeader(input, 8) && m_cwc->AddHeader(&flag, 1) &&
                        (plain.empty() || m_cwc->Decrypt(zk_uint32(plain.size()), plain.data(), plain.data())) &&
                        m_cwc->ComputeTag(tag) && std::memcmp(tag, input + 19, 16) == 0;
        if (!ok) {
            ++refused;
            return 3;
        }
        clientId.assign(input, input + 8);
        size_t skip = 0;
        if (flag == 1) {
            if (plain.size() < 35) return 3;
            identity.assign(plain.begin(), plain.begin() + 35);
            skip = 35;
        }
        // The hook hands the datagram in a writable slot of its queue.
        zk_uint8* datagram = const_cast<zk_uint8*>(input);
        const size_t size = plain.size() - skip;
        if (size != 0) std::memcpy(datagram, plain.data() + skip, size);
        *output = datagram;
        *outputLength = zk_uint32(size);
        ++opened;
        return 0;
    }

    zk_int32 Encrypt(zk_uint32, zk_uint32, zk_uint32, const zk_uint8* input, zk_uint32, zk_uint32 length,
                     zk_uint8* output, zk_uint32 capacity, zk_uint32* outputLength, bool) override {
        if (m_cwc == nullptr || capacity < 27 + length) return 3;
        std::vector<zk_uint8> sealed(27 + length);
        ++m_nonce;
        for (int i = 0; i < 11; ++i) sealed[i] = zk_uint8(m_nonce * 7 + i);
        if (length != 0) std::memcpy(sealed.data() + 27, input, length);
        m_cwc->StartMessage(sealed.data());
        m_cwc->AddHeader(sealed.data(), 11);
        if (length != 0) m_cwc->Encrypt(length, sealed.data() + 27, sealed.data() + 27);
        m_cwc->ComputeTag(sealed.data() + 11);
        if (tamperNext && sealed.size() > 27) {
            sealed[27] ^= 0x01;
            tamperNext = false;
        }
        std::memcpy(output, sealed.data(), sealed.size());
        *outputLength = zk_uint32(sealed.size());
        return 0;
    }

    std::vector<zk_uint8> clientId;
    std::vector<zk_uint8> identity;
    // The first opening datagram as it arrived, for replaying it from elsewhere.
    std::vector<zk_uint8> firstOpening;
    int opened = 0;
    // Opening datagrams received, each under a cipher keyed afresh.
    int flagged = 0;
    int refused = 0;
    bool tamperNext = false;

private:
    zk_uint8 m_key[16];
    Belko::Security::CWCObject* m_cwc = nullptr;
    zk_uint32 m_nonce = 0;
};

}  // namespace NetworkTest
