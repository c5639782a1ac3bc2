// Feeds received datagrams to the game-server connection's envelope check after an opening
// datagram has keyed it. The first byte picks the shape: even, the bytes as they come; odd, the
// bytes sealed under the session key with one byte (chosen by the second input byte) flipped
// unless that choice is 0. The findings sought are reads past the datagram, a sealed datagram that
// does not open to its own bytes, and an altered one that opens.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Belko/common/src/Marn2Sv/CustomRequestConnectionForNP.h"
#include "Belko/common/src/Security/CWCObject.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace GameDatagramEnvelopeFuzz {

const zk_uint8 kKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

void Check(bool condition) {
    if (!condition) std::abort();
}

std::vector<zk_uint8> Seal(const std::uint8_t* data, std::size_t size) {
    Belko::Security::CWCObject* cwc = new (GetSystemHeapAllocator()) Belko::Security::CWCObject();
    cwc->AddRef();
    std::vector<zk_uint8> out(27 + size);
    for (int i = 0; i < 11; ++i) out[i] = static_cast<zk_uint8>(0x40 + i);
    if (size != 0) std::memcpy(out.data() + 27, data, size);
    Check(cwc->SetKey(kKey, 16) && cwc->StartMessage(out.data()) && cwc->AddHeader(out.data(), 11) &&
          cwc->Encrypt(static_cast<zk_uint32>(size), out.data() + 27, out.data() + 27) &&
          cwc->ComputeTag(out.data() + 11));
    cwc->Unref();
    return out;
}

}  // namespace GameDatagramEnvelopeFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GameDatagramEnvelopeFuzz;
    if (size < 2 || size > 4096) return 0;
    Marn2Sv::CustomRequestConnectionForNP connection(nullptr, nullptr, 1, 2, kKey, "0110000100abcdef");
    std::vector<zk_uint8> opening(36 + 35 + 1, 0);
    zk_uint32 length = 0;
    Check(connection.EncryptPacket(opening.data(), 1, opening.data(), static_cast<zk_uint32>(opening.size()), &length,
                                   true) == 0);
    const bool sealed = (data[0] & 1) != 0;
    const std::uint8_t flip = data[1];
    std::vector<zk_uint8> datagram = sealed ? Seal(data + 2, size - 2) : std::vector<zk_uint8>(data + 2, data + size);
    if (sealed && flip != 0) datagram[(flip - 1u) % datagram.size()] ^= 0x01;
    // An exact-size copy, so a read past the datagram is caught.
    std::vector<zk_uint8> copy(datagram);
    const zk_uint8* output = nullptr;
    zk_uint32 outputLength = 0;
    const zk_int32 result =
        connection.DecryptPacket(copy.data(), static_cast<zk_uint32>(copy.size()), &output, &outputLength);
    if (sealed) {
        Check((result == 0) == (flip == 0));
        if (result == 0)
            Check(outputLength == size - 2 && (outputLength == 0 || std::memcmp(output, data + 2, outputLength) == 0));
    }
    return 0;
}
