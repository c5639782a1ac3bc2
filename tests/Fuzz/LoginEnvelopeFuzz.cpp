// Feeds login-server answer bodies to the client's CWC envelope check. The first byte picks the
// shape: even, the bytes as they come; odd, the bytes sealed under the client key with one byte
// (chosen by the second input byte) flipped unless that choice is 0. The findings sought are reads
// past the body, a sealed body that does not open to its own bytes and an altered one that opens.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2Sv/LoginTaskCipher.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace LoginEnvelopeFuzz {

const zk_uint8 kKey[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

void Check(bool condition) {
    if (!condition) std::abort();
}

Belko::Security::CWCObject* Keyed() {
    Belko::Security::CWCObject* cwc = new (GetSystemHeapAllocator()) Belko::Security::CWCObject();
    cwc->AddRef();
    Check(cwc->SetKey(kKey, 16));
    return cwc;
}

}  // namespace LoginEnvelopeFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace LoginEnvelopeFuzz;
    if (size < 2 || size > 4096) return 0;
    Belko::Security::CWCObject* server = Keyed();
    Belko::Security::CWCObject* client = Keyed();
    const bool sealed = (data[0] & 1) != 0;
    const std::uint8_t flip = data[1];
    std::vector<zk_uint8> body;
    if (sealed) {
        Check(Marn2Sv::LoginTaskCipher::Seal(*server, data + 2, static_cast<zk_uint32>(size - 2), body));
        if (flip != 0) body[(flip - 1u) % body.size()] ^= 0x01;
    } else {
        body.assign(data + 2, data + size);
    }
    std::vector<zk_uint8> plain;
    const bool opened = Marn2Sv::LoginTaskCipher::Open(*client, body.data(), static_cast<zk_uint32>(body.size()), plain);
    if (sealed) {
        Check(opened == (flip == 0));
        if (opened) Check(plain.size() == size - 2 && (plain.empty() || std::memcmp(plain.data(), data + 2, plain.size()) == 0));
    }
    if (!opened) Check(plain.empty());
    server->Unref();
    client->Unref();
    return 0;
}
