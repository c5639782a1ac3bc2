// One whole CWC message straight through the core, for tests that check a cipher object against
// it: key, nonce, header data in one call, then the data enciphered or deciphered, then the tag.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Belko/common/src/Security/CwcCore.h"

namespace CwcTestSupport {

struct Message {
    std::vector<zk_uint8> data;
    std::vector<zk_uint8> tag;
};

inline Message RunCore(const zk_uint8* key, zk_uint32 keySize, const zk_uint8* nonce, const zk_uint8* header,
                       zk_uint32 headerSize, const std::vector<zk_uint8>& input, bool encrypt = true) {
    Cypher::CwcContext context{};
    Message out{input, std::vector<zk_uint8>(16)};
    const zk_uint32 n = static_cast<zk_uint32>(out.data.size());
    EXPECT_EQ(Cypher::CwcSetKey(&context, key, keySize), 0);
    EXPECT_EQ(Cypher::CwcStartMessage(&context, nonce), 0);
    EXPECT_EQ(Cypher::CwcAuthenticateHeader(&context, header, headerSize), 0);
    EXPECT_EQ(encrypt ? Cypher::CwcEncrypt(&context, out.data.data(), n) : Cypher::CwcDecrypt(&context, out.data.data(), n), 0);
    EXPECT_EQ(Cypher::CwcComputeTag(&context, out.tag.data(), 16), 0);
    return out;
}

}  // namespace CwcTestSupport
