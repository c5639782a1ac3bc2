/*
 * Seals each outgoing datagram with CWC, an authenticated cipher, under the 16-byte session key,
 * and opens the incoming ones. The datagram flagged as first creates the cipher object and carries
 * the user id inside its encrypted part. Later calls of EncryptPacket and every call of
 * DecryptPacket reuse that object, so nothing can be opened before a first datagram has been
 * sealed. Both directions return 0 on success and 1 on failure. The factory holds the ids, key and
 * user id, and passes them to each connection it creates.
 */
#include "Belko/common/src/Marn2Sv/CustomRequestConnectionForNP.h"

#include <cstring>
#include <new>

#include "Belko/common/src/Security/CWCObject.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/Security/CwcCore.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace CustomRequestConnectionForNPDetail {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};

// Writes the high byte first whatever the machine's byte order: 0x01020304 becomes 01 02 03 04.
void PutU32(zk_uint8* out, zk_uint32 value) {
    out[0] = static_cast<zk_uint8>(value >> 24);
    out[1] = static_cast<zk_uint8>(value >> 16);
    out[2] = static_cast<zk_uint8>(value >> 8);
    out[3] = static_cast<zk_uint8>(value);
}

// A zeroed buffer on the client heap, wiped before it goes back: it holds plaintext.
class ClearBuffer {
public:
    explicit ClearBuffer(zk_uint32 size) : m_size(size) {
        // A zero-byte payload still gets a block, so a missing block always means the heap refused.
        m_bytes = static_cast<zk_uint8*>(Belko::System::GetClientAllocator()->Allocate(size != 0 ? size : 1));
        if (m_bytes != nullptr) std::memset(m_bytes, 0, size != 0 ? size : 1);
    }
    ~ClearBuffer() {
        if (m_bytes == nullptr) return;
        // Writing through volatile keeps the compiler from dropping the wipe as dead stores just
        // before the block is freed.
        volatile zk_uint8* wipe = m_bytes;
        for (zk_uint32 i = 0; i < m_size; ++i) wipe[i] = 0;
        Belko::System::GetClientAllocator()->Free(m_bytes);
    }
    ClearBuffer(const ClearBuffer&) = delete;
    ClearBuffer& operator=(const ClearBuffer&) = delete;
    zk_uint8* get() const { return m_bytes; }

private:
    zk_uint8* m_bytes;
    zk_uint32 m_size;
};

void WipeKey(zk_uint8 (&key)[16]) {
    volatile zk_uint8* wipe = key;
    for (zk_uint32 i = 0; i < 16; ++i) wipe[i] = 0;
}

}  // namespace CustomRequestConnectionForNPDetail

CustomRequestConnectionForNP::CustomRequestConnectionForNP(CSNW::CSSocket* socket,
                                                           Belko::Request::UDPRequestSystem* system,
                                                           zk_uint32 clientIdLow, zk_uint32 clientIdHigh,
                                                           const zk_uint8* sessionKey16, const std::string& userId)
    : UDPRequestConnection(socket, system), m_clientIdLow(clientIdLow), m_clientIdHigh(clientIdHigh), m_userId(userId) {
    if (sessionKey16 != nullptr) {
        // The key is copied, so the caller's array need not outlive the constructor.
        std::memcpy(m_sessionKey, sessionKey16, sizeof(m_sessionKey));
    } else {
        std::memset(m_sessionKey, 0, sizeof(m_sessionKey));
    }
}

CustomRequestConnectionForNP::~CustomRequestConnectionForNP() {
    ZKUT::DropRef(m_cwc);
    CustomRequestConnectionForNPDetail::WipeKey(m_sessionKey);
}

// Writes the user id twice, at offsets 0 and 18, into a zeroed block that must hold at least 35
// bytes. A 20-byte id gives its first 16 bytes at 0 to 15 and its first 17 at 18 to 34. Bytes 16
// and 17 stay zero, so the first copy is always terminated, while the second can run to byte 34
// without a terminator.
void CustomRequestConnectionForNP::WriteIdentityBlock(const std::string& userId, zk_uint8* block35) {
    std::memset(block35, 0, kIdentitySize);
    std::memcpy(block35, userId.data(), userId.size() < 16 ? userId.size() : 16);
    std::memcpy(block35 + 18, userId.data(), userId.size() < 17 ? userId.size() : 17);
}

zk_int32 CustomRequestConnectionForNP::EncryptPacket(const zk_uint8* input, zk_uint32 inputLength, zk_uint8* output,
                                                     zk_uint32 outputCapacity, zk_uint32* outputLength,
                                                     bool firstDatagram) {
    using namespace CustomRequestConnectionForNPDetail;
    using Belko::Security::CWCObject;
    // Extra bytes in front of the payload, counted in both size checks below. The bound on
    // inputLength comes first because the sum in the capacity test could otherwise wrap round 32
    // bits and let a huge length pass.
    const zk_uint32 identity = firstDatagram ? kIdentitySize : 0;
    // The envelope is written over the datagram's own buffer: one too small for it would be
    // overrun, so the datagram is refused instead.
    if (input == nullptr || output == nullptr || inputLength > 0xFFFFFFFFu - kSentHeaderSize - identity ||
        outputCapacity < kSentHeaderSize + identity + inputLength)
        return 1;
    // Each datagram needs its own nonce, since CWC loses its protection when one repeats under the
    // same key. It travels in clear in the envelope.
    zk_uint8 nonce[kNonceSize];
    if (!Belko::Security::RandomBytes(kNonceSize, nonce)) return 1;
    if (firstDatagram) {
        void* block = ZKKR::HeapNew(sizeof(CWCObject), alignof(CWCObject), Belko::System::GetClientAllocator());
        CWCObject* fresh = block != nullptr ? ::new (block) CWCObject() : nullptr;
        if (fresh != nullptr) {
            fresh->AddRef();
            fresh->SetKey(m_sessionKey, sizeof(m_sessionKey));
        }
        // The old cipher is dropped even when the new one could not be made. m_cwc is then null,
        // so this call and later ones fail instead of going on with the earlier object.
        ZKUT::DropRef(m_cwc);
        m_cwc = fresh;
    }
    if (m_cwc == nullptr) {
        ZKLG::LogError(g_log, u"CWCObjectの生成に失敗しました");
        return 1;
    }
    zk_uint8 clientId[8];
    // High word first, so the eight bytes read as one big-endian 64-bit id: high 1 and low 2 give
    // 00 00 00 01 00 00 00 02.
    PutU32(clientId, m_clientIdHigh);
    PutU32(clientId + 4, m_clientIdLow);
    const zk_uint8 flag = firstDatagram ? 1 : 0;
    if (!m_cwc->StartMessage(nonce)) {
        ZKLG::LogError(g_log, u"暗号化メッセージの開始に失敗しました");
        return 1;
    }
    // Nonce, client id and flag are sent unencrypted but enter the tag, so a change to one of them
    // makes the tag disagree. The order of these calls is part of the format, as the tag depends
    // on it.
    if (!m_cwc->AddHeader(nonce, kNonceSize) || !m_cwc->AddHeader(clientId, sizeof(clientId))) {
        ZKLG::LogError(g_log, u"署名対象データの追加に失敗しました");
        return 1;
    }
    if (!m_cwc->AddHeader(&flag, 1)) return 1;
    const zk_uint32 plainSize = identity + inputLength;
    ClearBuffer plain(plainSize);
    ClearBuffer cipher(plainSize);
    if (plain.get() == nullptr || cipher.get() == nullptr) {
        ZKLG::LogError(g_log, u"暗号化用バッファのアロケートに失敗しました");
        return 1;
    }
    if (firstDatagram) WriteIdentityBlock(m_userId, plain.get());
    // The datagram may be the output buffer itself: it is copied before the header is written.
    if (inputLength != 0) std::memcpy(plain.get() + identity, input, inputLength);
    // The destination comes before the source here, as it does in Decrypt.
    if (!m_cwc->Encrypt(plainSize, cipher.get(), plain.get())) {
        ZKLG::LogError(g_log, u"暗号化に失敗しました");
        return 1;
    }
    zk_uint8 tag[kTagSize];
    // The tag covers the ciphertext as well as the header data, so it can only be taken after
    // Encrypt.
    if (!m_cwc->ComputeTag(tag)) {
        ZKLG::LogError(g_log, u"署名検証用タグの計算に失敗しました");
        return 1;
    }
    // Nothing is written to output before this point, so a failure above leaves the datagram as it
    // was. The envelope is client id, nonce, tag, flag, then ciphertext.
    std::memcpy(output, clientId, sizeof(clientId));
    std::memcpy(output + 8, nonce, kNonceSize);
    std::memcpy(output + 8 + kNonceSize, tag, kTagSize);
    output[8 + kNonceSize + kTagSize] = flag;
    if (plainSize != 0) std::memcpy(output + kSentHeaderSize, cipher.get(), plainSize);
    if (outputLength != nullptr) *outputLength = kSentHeaderSize + plainSize;
    return 0;
}

// A received envelope is shorter than a sent one: nonce, tag, ciphertext, with no client id or
// flag. Only the nonce is therefore added as header data. A datagram of exactly the header size is
// accepted and yields an empty payload once its tag agrees.
zk_int32 CustomRequestConnectionForNP::DecryptPacket(const zk_uint8* input, zk_uint32 inputLength,
                                                     const zk_uint8** output, zk_uint32* outputLength) {
    using namespace CustomRequestConnectionForNPDetail;
    if (input == nullptr || inputLength < kReceivedHeaderSize) {
        ZKLG::LogError(g_log, u"暗号化データのサイズが不正 - size = %d Byte", static_cast<zk_int32>(inputLength));
        return 1;
    }
    if (m_cwc == nullptr) {
        ZKLG::LogError(g_log, u"CWCObjectの取得に失敗しました");
        return 1;
    }
    const zk_uint8* nonce = input;
    const zk_uint8* receivedTag = input + kNonceSize;
    const zk_uint32 size = inputLength - kReceivedHeaderSize;
    if (!m_cwc->StartMessage(nonce)) {
        ZKLG::LogError(g_log, u"暗号化メッセージの開始に失敗しました");
        return 1;
    }
    if (!m_cwc->AddHeader(nonce, kNonceSize)) {
        ZKLG::LogError(g_log, u"署名対象データの追加に失敗しました");
        return 1;
    }
    // The plaintext stays in this separate buffer until the tag has been checked; on a mismatch it
    // is wiped and the datagram keeps its received bytes.
    ClearBuffer plain(size);
    if (plain.get() == nullptr) {
        ZKLG::LogError(g_log, u"デコード用バッファのアロケートに失敗しました");
        return 1;
    }
    if (!m_cwc->Decrypt(size, plain.get(), input + kReceivedHeaderSize)) {
        ZKLG::LogError(g_log, u"複合化に失敗しました");
        return 1;
    }
    zk_uint8 tag[kTagSize];
    if (!m_cwc->ComputeTag(tag)) {
        ZKLG::LogError(g_log, u"署名検証用タグの計算に失敗しました");
        return 1;
    }
    if (!Cypher::CwcTagsEqual(tag, receivedTag, kTagSize)) {
        ZKLG::LogError(g_log, u"署名検証の結果、改竄が認められました");
        return 1;
    }
    // The socket's cipher hook hands each datagram in a writable slot of its own queue and takes
    // the result where the datagram began.
    zk_uint8* datagram = const_cast<zk_uint8*>(input);
    // The payload overwrites the nonce and tag, which are no longer needed. The output pointer is
    // the input itself, so it lasts only as long as the caller's buffer.
    if (size != 0) std::memcpy(datagram, plain.get(), size);
    if (output != nullptr) *output = datagram;
    if (outputLength != nullptr) *outputLength = size;
    return 0;
}

// ---- Factory ---------------------------------------------------------------------------------

CustomRequestConnectionFactoryForNP::~CustomRequestConnectionFactoryForNP() {
    CustomRequestConnectionForNPDetail::WipeKey(m_sessionKey);
}

// A null key keeps the one set earlier, while the ids and user id are replaced each time.
// Connections already created keep the key they copied.
void CustomRequestConnectionFactoryForNP::Set(zk_uint32 clientIdLow, zk_uint32 clientIdHigh,
                                              const zk_uint8* sessionKey16, const std::string& userId) {
    m_clientIdLow = clientIdLow;
    m_clientIdHigh = clientIdHigh;
    if (sessionKey16 != nullptr) std::memcpy(m_sessionKey, sessionKey16, sizeof(m_sessionKey));
    m_userId = userId;
}

Belko::Communication::UDPConnection* CustomRequestConnectionFactoryForNP::CreateConnection(CSNW::CSSocket* socket) {
    return Belko::Communication::NewConnection<CustomRequestConnectionForNP>(socket, m_system, m_clientIdLow,
                                                                            m_clientIdHigh, m_sessionKey, m_userId);
}

}  // namespace Marn2Sv
