/*
 * Turns login requests into protected bytes and the server's protected answers back into fields.
 * RSA under the server's key serves the exchange before a shared key exists; Seal and Open then
 * wrap payloads with a CWC cipher that the caller has already keyed. Most readers take the payload
 * Open produced, while ReadLoginServerInfo does its own RSA step and ReadWaitForUserLogin parses a
 * plain body. Apart from the log categories no state is held here, so keying and the order of
 * calls rest with the caller.
 */
#include "Belko/common/src/Marn2Sv/LoginTaskCipher.h"

#include <cstring>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "Belko/common/src/Security/ClientRuntime.h"
#include "Belko/common/src/Security/CwcCore.h"
#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"

namespace Marn2Sv {

namespace LoginTaskCipher {

ZKLG::ZKCategoryHandle g_log = {u"Marn2ClientLib", nullptr, 0, 0};
ZKLG::ZKCategoryHandle g_securityLog = {u"Belko.Security", nullptr, 0, 0};

// Builds the value from single bytes, so neither the alignment of p nor the machine's byte order
// matters: 7F 00 00 01 gives 0x7F000001. The caller guarantees four readable bytes.
zk_uint32 ReadU32(const zk_uint8* p) {
    return (zk_uint32(p[0]) << 24) | (zk_uint32(p[1]) << 16) | (zk_uint32(p[2]) << 8) | zk_uint32(p[3]);
}

// Plaintext does not outlive its use.
void Wipe(std::vector<zk_uint8>& bytes) {
    // The volatile pointer keeps the compiler from dropping these writes as dead stores, which it
    // could do for a buffer that is cleared straight afterwards.
    volatile zk_uint8* p = bytes.data();
    for (size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
    bytes.clear();
}

bool SealWithServerKey(Belko::Security::RSAObject* rsa, const google_custom_ns::protobuf::MessageLite& message,
                       std::vector<zk_uint8>& out) {
    out.clear();
    // ByteSize comes before SerializeToArray because it fixes the length of the buffer that the
    // serialiser fills.
    std::vector<zk_uint8> plain(static_cast<size_t>(message.ByteSize()));
    if (!message.SerializeToArray(plain.data(), static_cast<int>(plain.size()))) {
        ZKLG::LogError(g_log, u"メッセージのシリアライズに失敗しました");
        return false;
    }
    // The key's own block count sizes the buffer: OAEP takes k - 42 bytes a block.
    const zk_int32 size = rsa != nullptr ? static_cast<zk_int32>(rsa->GetEncryptedSize(static_cast<zk_uint32>(plain.size()))) : 0;
    // A null rsa ends here too, since its size was set to 0 above; the PublicEncrypt call further
    // down therefore needs no null check of its own.
    if (size <= 0) {
        ZKLG::LogError(g_log, u"暗号化用バッファのサイズ取得時に0以下の値が返されました. bufSize=%d", size);
        Wipe(plain);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    const zk_int32 written = rsa->PublicEncrypt(plain.data(), out.data(), static_cast<zk_uint32>(plain.size()));
    Wipe(plain);
    if (written <= 0) {
        ZKLG::LogError(g_log, u"クライアントキーの暗号化に失敗しました");
        out.clear();
        return false;
    }
    // The buffer was sized from an estimate made before encryption, so it is cut to the count
    // actually written; callers send out.size() bytes.
    out.resize(static_cast<size_t>(written));
    return true;
}

bool Seal(Belko::Security::CWCObject& cwc, const zk_uint8* payload, zk_uint32 length, std::vector<zk_uint8>& out) {
    // One allocation holds the whole envelope: nonce at 0 to 10, tag at 11 to 26, ciphertext from
    // 27. An 8-byte payload gives 35 bytes. The tag's place stays zero until ComputeTag fills it
    // at the end.
    out.assign(kHeaderSize + static_cast<size_t>(length), 0);
    zk_uint8* nonce = out.data();
    if (!Belko::Security::RandomBytes(kNonceSize, nonce) || !cwc.StartMessage(nonce)) {
        ZKLG::LogError(g_log, u"暗号化メッセージの開始に失敗しました");
        out.clear();
        return false;
    }
    // The nonce is authenticated as header data before any payload goes in. Open feeds the cipher
    // in the same order, and a change on one side alone would make the tags differ.
    if (!cwc.AddHeader(nonce, kNonceSize)) {
        ZKLG::LogError(g_log, u"署名対象データの追加に失敗しました");
        out.clear();
        return false;
    }
    // A null payload is accepted with length 0 and refused with any other length.
    if (length != 0 && (payload == nullptr || !cwc.Encrypt(length, out.data() + kHeaderSize, payload))) {
        ZKLG::LogError(g_log, u"暗号化に失敗しました");
        out.clear();
        return false;
    }
    // An empty message is tagged as well, so the server can tell it from a forged one.
    if (!cwc.ComputeTag(out.data() + kNonceSize)) {
        ZKLG::LogError(g_log, u"署名検証用タグの計算に失敗しました");
        out.clear();
        return false;
    }
    return true;
}

bool Open(Belko::Security::CWCObject& cwc, const zk_uint8* body, zk_uint32 length, std::vector<zk_uint8>& plain) {
    plain.clear();
    // This check also protects the subtraction below: a length under 27 would wrap round to a huge
    // unsigned size.
    if (body == nullptr || length < kHeaderSize) {
        ZKLG::LogInfo(g_log, u"暗号化ヘッダが不正です");
        return false;
    }
    const zk_uint8* nonce = body;
    if (!cwc.StartMessage(nonce)) {
        ZKLG::LogError(g_log, u"復号化処理の開始に失敗しました");
        return false;
    }
    if (!cwc.AddHeader(nonce, kNonceSize)) {
        ZKLG::LogError(g_log, u"署名対象データの追加に失敗しました");
        return false;
    }
    const zk_uint32 size = length - kHeaderSize;
    plain.resize(size);
    // For a 27-byte envelope size is 0 and the decryption is skipped, but the tag is still
    // computed and compared.
    if (size != 0 && !cwc.Decrypt(size, plain.data(), body + kHeaderSize)) {
        ZKLG::LogError(g_log, u"受信データの復号化に失敗しました");
        Wipe(plain);
        return false;
    }
    zk_uint8 tag[kTagSize];
    if (!cwc.ComputeTag(tag)) {
        ZKLG::LogError(g_log, u"署名検証用タグの計算に失敗しました");
        Wipe(plain);
        return false;
    }
    // The payload has been decrypted by now but is not yet proven genuine. A mismatch therefore
    // wipes it before returning, and callers may use plain only after true.
    if (!Cypher::CwcTagsEqual(tag, body + kNonceSize, kTagSize)) {
        ZKLG::LogError(g_log, u"署名検証の結果、改竄が認められました");
        Wipe(plain);
        return false;
    }
    return true;
}

bool ReadLoginServerInfo(Belko::Security::RSAObject* rsa, const zk_uint8* body, zk_uint32 length,
                         zk_uint32& address, zk_uint16& port) {
    // k stays 0 without a loaded key, which leaves bufSize at -1 and takes the refusal below, so
    // rsa is not dereferenced further down.
    const zk_uint32 k = rsa != nullptr && rsa->HasKey() ? rsa->GetKeySize() : 0;
    zk_int32 bufSize = -1;
    if (k != 0) {
        // With a 256-byte key a 512-byte body passes as two blocks, while 300 bytes leave a
        // remainder of 44 and are refused. An empty body passes this test but gives bufSize 0,
        // which the next check refuses.
        if (length % k != 0) {
            ZKLG::LogError(g_securityLog,
                           u"復号化データ受け取りバッファサイズの取得時に暗号化データではありえないサイズを指定しました. size=%d",
                           static_cast<zk_int32>(length));
        } else if (length <= 0x7FFFFFFFu) {
            bufSize = static_cast<zk_int32>(length);
        }
    }
    if (bufSize <= 0 || body == nullptr) {
        ZKLG::LogError(g_log, u"複合化用バッファサイズ取得時に0以下の値が返されました. bufSize=%d", bufSize);
        return false;
    }
    // The ciphertext length is a sufficient upper bound for the plaintext; the parser is then
    // given the count that PublicDecrypt returned, not the buffer's size.
    std::vector<zk_uint8> plain(static_cast<size_t>(bufSize));
    const zk_int32 opened = rsa->PublicDecrypt(length, plain.data(), body);
    if (opened < 0) return false;
    Marn2RequestMessage::RequestQueryLoginServerInfoResponse info(Belko::System::GetMessageAllocator());
    if (!info.ParseFromArray(plain.data(), opened)) {
        ZKLG::LogError(g_log, u"サーバーから受け取ったログインサーバー情報のパースに失敗しました");
        return false;
    }
    // The outputs are written after a successful parse and at no earlier point, so the caller's
    // address and port survive a failure.
    address = info.address();
    port = static_cast<zk_uint16>(info.port());
    return true;
}

void ReadServiceStatus(const zk_uint8* plain, zk_uint32 length, ServiceStatusReply& reply) {
    // Starts from defaults, so an empty or unparsable payload leaves serviceState 0, which the
    // login task takes as a service that is not running.
    reply = ServiceStatusReply();
    if (length == 0) {
        ZKLG::LogError(g_log, u"復号化されたデータのサイズが不正です");
        return;
    }
    Marn2RequestMessage::GetServiceStatusResponse response(Belko::System::GetMessageAllocator());
    if (plain == nullptr || !response.ParseFromArray(plain, static_cast<int>(length))) {
        ZKLG::LogError(g_log, u"受信データのパースに失敗しました");
        return;
    }
    reply.serviceState = static_cast<zk_int32>(response.service_status());
    reply.serviceMessage.assign(response.service_message().data(), response.service_message().size());
    if (response.has_log_enabled() && response.has_log_level()) {
        reply.logLevelGiven = true;
        // A switched-off log becomes level 0 whatever level came with it: enabled with level 3
        // gives 3, disabled with level 3 gives 0.
        reply.logLevel = response.log_enabled() ? response.log_level() : 0;
    }
}

bool ReadSessionKey(const zk_uint8* plain, zk_uint32 length, zk_uint8* key16) {
    // Only an exact size is accepted, and key16 is left untouched on refusal.
    if (plain == nullptr || length != kSessionKeySize) {
        ZKLG::LogError(g_log, u"受信したデータのサイズが不正です. recv_size=%d, required_size=%d",
                       static_cast<zk_int32>(length), static_cast<zk_int32>(kSessionKeySize));
        return false;
    }
    std::memcpy(key16, plain, kSessionKeySize);
    return true;
}

bool ReadLoginResult(const zk_uint8* plain, zk_uint32 length, LoginResult& result) {
    if (plain == nullptr || length != kLoginResultSize) return false;
    result.clientIdHigh = ReadU32(plain);
    result.clientIdLow = ReadU32(plain + 4);
    result.address = ReadU32(plain + 8);
    result.port = static_cast<zk_uint16>((plain[12] << 8) | plain[13]);
    // The ten settings start at offset 16 and fill the answer to its end: 16 + 4 * 10 = 56. Bytes
    // 14 and 15, after the port, are not read. The exact length check above is what keeps these
    // fixed offsets in bounds.
    for (zk_uint32 i = 0; i < kUdpSettingCount; ++i) result.settings[i] = ReadU32(plain + 16 + 4 * i);
    return true;
}

bool ReadWaitForUserLogin(const zk_uint8* body, zk_uint32 length, const std::string& clientUserId,
                          zk_uint32& playerId) {
    Marn2RequestMessage::RequestWaitForUserLoginResponse response(Belko::System::GetMessageAllocator());
    // A null body is refused unless its length is 0, which is parsed as an empty message. playerId
    // keeps its old value when the parse fails.
    if ((body == nullptr && length != 0) || !response.ParseFromArray(body, static_cast<int>(length))) return false;
    playerId = response.player_id();
    const std::string server(response.user_id().data(), response.user_id().size());
    if (server != clientUserId)
        ZKLG::LogWarn(g_log,
                      u"クライアントでログインしたユーザーとサーバー上で認識したユーザーが違う？ server=%hS, client=%hS",
                      server.c_str(), clientUserId.c_str());
    return true;
}

}  // namespace LoginTaskCipher

}  // namespace Marn2Sv
