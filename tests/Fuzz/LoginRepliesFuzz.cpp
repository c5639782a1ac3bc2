// Feeds bytes to the readers of the login exchange's answers, chosen by the first byte: the
// login-server information answer under the server's public key (as it comes, or sealed by the
// server's private key when the choice is 5), the service status, the session key, the login
// result and the game server's wait-for-login answer. The findings sought are reads past the
// input and answers accepted at a size they must not have.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Belko/common/src/Marn2Sv/LoginTaskCipher.h"
#include "Belko/common/src/Security/RSAObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "Network/Loopback/LoginServerKeys.h"

namespace LoginRepliesFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

Belko::Security::RSAObject* ServerKey() {
    static Belko::Security::RSAObject* key = [] {
        Belko::Security::RSAObject* object = new (GetSystemHeapAllocator()) Belko::Security::RSAObject();
        object->AddRef();
        const std::string& pem = NetworkTest::LoginServerKeys::Get().PublicPem();
        Check(object->LoadPublicKey(pem.data(), static_cast<zk_uint32>(pem.size())));
        return object;
    }();
    return key;
}

}  // namespace LoginRepliesFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace Cipher = Marn2Sv::LoginTaskCipher;
    using namespace LoginRepliesFuzz;
    if (size < 1 || size > 4096) return 0;
    const zk_uint8* body = data + 1;
    const zk_uint32 length = static_cast<zk_uint32>(size - 1);
    switch (data[0] % 6) {
    case 0: {
        zk_uint32 address = 0;
        zk_uint16 port = 0;
        const bool read = Cipher::ReadLoginServerInfo(ServerKey(), body, length, address, port);
        if (read) Check(length != 0 && length % 256 == 0);
        break;
    }
    case 1: {
        Cipher::ServiceStatusReply reply;
        Cipher::ReadServiceStatus(body, length, reply);
        if (length == 0) Check(reply.serviceState == 0 && !reply.logLevelGiven);
        break;
    }
    case 2: {
        zk_uint8 key[16];
        Check(Cipher::ReadSessionKey(body, length, key) == (length == 16));
        break;
    }
    case 3: {
        Cipher::LoginResult result;
        Check(Cipher::ReadLoginResult(body, length, result) == (length == 56));
        break;
    }
    case 4: {
        zk_uint32 playerId = 0;
        Cipher::ReadWaitForUserLogin(body, length, "0110000100abcdef", playerId);
        break;
    }
    default: {
        const std::vector<unsigned char> sealed =
            NetworkTest::LoginServerKeys::Get().SealForClient(std::vector<unsigned char>(body, body + length));
        zk_uint32 address = 0;
        zk_uint16 port = 0;
        Cipher::ReadLoginServerInfo(ServerKey(), sealed.data(), static_cast<zk_uint32>(sealed.size()), address, port);
        break;
    }
    }
    return 0;
}
