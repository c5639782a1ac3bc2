// Checks arbitrary bytes as shader byte code of both kinds, exactly as large as given, so a read
// past the size shows. An accepted program starts with the kind's version token and holds an end
// token within the size.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ClassLibrary/Graphics/ZKShader.h"

namespace ShaderByteCodeFuzz {

void Check(const uint8_t* data, size_t size, zk_int32 kind, uint32_t versionWord) {
    if (!ZKGR::IsWholeShaderByteCode(data, static_cast<zk_uint32>(size), kind)) return;
    if (size < 8 || size % 4 != 0) std::abort();
    uint32_t first = 0;
    std::memcpy(&first, data, 4);
    if ((first >> 16) != versionWord) std::abort();
    bool ends = false;
    for (size_t at = 4; at + 4 <= size && !ends; at += 4) {
        uint32_t token = 0;
        std::memcpy(&token, data + at, 4);
        ends = token == 0x0000FFFFu;
    }
    if (!ends) std::abort();
}

}  // namespace ShaderByteCodeFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000) return 0;
    ShaderByteCodeFuzz::Check(data, size, ZKGR::kResourceVertexShader, 0xFFFEu);
    ShaderByteCodeFuzz::Check(data, size, ZKGR::kResourcePixelShader, 0xFFFFu);
    return 0;
}
