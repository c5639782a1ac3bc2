// The protections of the login exchange and the readers of the login server's answers: RSA (OAEP
// out, X9.31 back) before the handshake, then a CWC envelope under the client key, [nonce (11),
// tag (16), ciphertext], with the nonce as the authenticated header. An empty message carries its
// real tag and is checked like any other. Every failure logs its line and answers false; no key,
// ticket or plaintext ever reaches a log line.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace google_custom_ns {
namespace protobuf {
class MessageLite;
}
}  // namespace google_custom_ns

namespace Belko {
namespace Security {
class CWCObject;
class RSAObject;
}  // namespace Security
}  // namespace Belko

namespace Marn2Sv {

namespace LoginTaskCipher {

constexpr zk_uint32 kNonceSize = 11;
constexpr zk_uint32 kTagSize = 16;
constexpr zk_uint32 kHeaderSize = kNonceSize + kTagSize;
constexpr zk_uint32 kSessionKeySize = 16;
constexpr zk_uint32 kLoginResultSize = 56;
constexpr zk_uint32 kUdpSettingCount = 10;

// The decrypted answer of the login request (all big-endian on the wire).
struct LoginResult {
    zk_uint32 clientIdHigh = 0;
    zk_uint32 clientIdLow = 0;
    zk_uint32 address = 0;
    zk_uint16 port = 0;
    zk_uint32 settings[kUdpSettingCount] = {};
};

struct ServiceStatusReply {
    zk_int32 serviceState = 0;
    std::string serviceMessage;
    // Both the log switch and its level came: the server log level becomes logLevel.
    bool logLevelGiven = false;
    zk_int32 logLevel = 0;
};

// Serialises the message and encrypts it with the server's public key into out (sized for the
// key's blocks).
bool SealWithServerKey(Belko::Security::RSAObject* rsa, const google_custom_ns::protobuf::MessageLite& message,
                       std::vector<zk_uint8>& out);
// Envelopes length bytes under the keyed cipher with a fresh nonce.
bool Seal(Belko::Security::CWCObject& cwc, const zk_uint8* payload, zk_uint32 length, std::vector<zk_uint8>& out);
// Checks and opens an envelope; plain receives the payload (empty for a 27-byte envelope).
bool Open(Belko::Security::CWCObject& cwc, const zk_uint8* body, zk_uint32 length, std::vector<zk_uint8>& plain);

// The login-server information answer, RSA-protected: a whole number of key-size blocks opened
// with the public key. address 0 when the answer names none; the port keeps its low 16 bits.
bool ReadLoginServerInfo(Belko::Security::RSAObject* rsa, const zk_uint8* body, zk_uint32 length,
                         zk_uint32& address, zk_uint16& port);
// Opened payloads of the service status, the session key and the login request.
void ReadServiceStatus(const zk_uint8* plain, zk_uint32 length, ServiceStatusReply& reply);
bool ReadSessionKey(const zk_uint8* plain, zk_uint32 length, zk_uint8* key16);
bool ReadLoginResult(const zk_uint8* plain, zk_uint32 length, LoginResult& result);
// The game server's wait-for-login answer (not enveloped: the connection is). A user id other
// than the client's only warns. False, silently, when it does not parse.
bool ReadWaitForUserLogin(const zk_uint8* body, zk_uint32 length, const std::string& clientUserId,
                          zk_uint32& playerId);

}  // namespace LoginTaskCipher

}  // namespace Marn2Sv
