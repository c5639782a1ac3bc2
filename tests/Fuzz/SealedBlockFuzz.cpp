// Opens arbitrary bytes as a sealed block under a fixed key. Whatever the bytes, the answer is
// false below 32 bytes, the output holds exactly the ciphertext's size once the size was accepted,
// and an accepted block seals again to itself (nonce material, tag and ciphertext).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Belko/common/src/Security/AesCypher.h"
#include "Fixtures/SealedBlockWriter.h"

namespace SealedBlockFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace SealedBlockFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using SealedBlockFuzz::Check;
    ZKUT::PODVector<zk_uint8> output;
    const bool opened = Cypher::AesCypher::OpenSealedBlock(ZKTest::kSealedBlockFuzzKey, data, size, output);
    if (size < Cypher::AesCypher::kSealedHeaderSize) {
        Check(!opened);
        return 0;
    }
    Check(output.size() == size - Cypher::AesCypher::kSealedHeaderSize);
    if (opened) {
        const ZKTest::Bytes again =
            ZKTest::WriteSealedBlock(ZKTest::kSealedBlockFuzzKey, data, ZKTest::Bytes(output.begin(), output.end()));
        Check(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    }
    return 0;
}
