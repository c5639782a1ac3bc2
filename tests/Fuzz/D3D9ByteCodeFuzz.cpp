// Reads arbitrary bytes as shader byte code (tokens, closed with the end token as any code the
// layer is handed must be), as placeholder code and as a vertex declaration (closed with the end
// element). A refused object is never made; an accepted one reads back what it was given, ends
// with the end token, and none is left alive. The code carries no length and a comment block may
// step over the closing end token, so the tokens are followed by end tokens as far as the longest
// comment reaches.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9ByteCodeFuzz {

// The longest comment block: (0xFFFF << 16) | 0xFFFE and its tokens.
constexpr size_t kLongestComment = 0x10000;

template <class Shader>
void CheckShader(HRESULT result, Shader* shader, const std::vector<DWORD>& tokens) {
    if (FAILED(result)) {
        if (shader != nullptr) std::abort();
        return;
    }
    UINT size = 0;
    if (FAILED(shader->GetFunction(nullptr, &size)) || size % 4 != 0 || size < 8 ||
        size / 4 > tokens.size()) {
        std::abort();
    }
    std::vector<DWORD> read(size / 4);
    if (FAILED(shader->GetFunction(read.data(), &size))) std::abort();
    if (std::memcmp(read.data(), tokens.data(), size) != 0) std::abort();
    if (read.back() != plat::d3d9::internal::kShaderEndToken) std::abort();
    (void)plat::d3d9::testing::ShaderEntry(shader);
    (void)plat::d3d9::testing::ShaderProfile(shader);
    shader->Release();
}

}  // namespace D3D9ByteCodeFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace internal = plat::d3d9::internal;
    namespace testing = plat::d3d9::testing;
    std::vector<DWORD> tokens(size / 4);
    if (!tokens.empty()) std::memcpy(tokens.data(), data, tokens.size() * 4);

    std::string entry;
    std::string profile;
    (void)internal::ReadPlaceholderShader(tokens.data(), tokens.size(), &entry, &profile);

    tokens.resize(tokens.size() + D3D9ByteCodeFuzz::kLongestComment + 1, internal::kShaderEndToken);
    IDirect3DVertexShader9* vs = nullptr;
    const HRESULT vertexResult = internal::NewVertexShader(nullptr, tokens.data(), &vs);
    D3D9ByteCodeFuzz::CheckShader(vertexResult, vs, tokens);
    IDirect3DPixelShader9* ps = nullptr;
    const HRESULT pixelResult = internal::NewPixelShader(nullptr, tokens.data(), &ps);
    D3D9ByteCodeFuzz::CheckShader(pixelResult, ps, tokens);

    std::vector<D3DVERTEXELEMENT9> elements(size / sizeof(D3DVERTEXELEMENT9));
    if (!elements.empty()) std::memcpy(elements.data(), data, elements.size() * sizeof(D3DVERTEXELEMENT9));
    elements.push_back(D3DDECL_END());
    IDirect3DVertexDeclaration9* declaration = nullptr;
    if (SUCCEEDED(internal::NewVertexDeclaration(nullptr, elements.data(), &declaration))) {
        UINT count = 0;
        if (FAILED(declaration->GetDeclaration(nullptr, &count)) || count > MAXD3DDECLLENGTH) std::abort();
        std::vector<D3DVERTEXELEMENT9> read(count);
        if (FAILED(declaration->GetDeclaration(read.data(), &count))) std::abort();
        if (read.back().Stream != 0xFF) std::abort();
        declaration->Release();
    } else if (declaration != nullptr) {
        std::abort();
    }
    for (uint32_t kind :
         {testing::kKindVertexShader, testing::kKindPixelShader, testing::kKindVertexDeclaration}) {
        if (testing::LiveObjectCount(kind, D3DPOOL_DEFAULT) != 0) std::abort();
    }
    return 0;
}
