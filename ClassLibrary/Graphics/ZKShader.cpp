/*
 * Turns shader source or compiled tokens into a Direct3D 9 vertex or pixel shader and keeps one
 * reference to it in m_shader. CompileFromSource picks a profile, runs the D3DX compiler and hands
 * the result to CreateFromByteCode, so both ways in end in the same token check and device call.
 * The kind follows from GetResourceType(), which the derived class answers. An attempt that the
 * compiler, the check or the device refuses leaves the shader held before in place.
 */
#include "ClassLibrary/Graphics/ZKShader.h"

#include <cstring>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"

namespace ZKGR {

namespace ZKShaderImpl {

constexpr zk_int32 kProfileCount = 7;
// Vertex shaders have no 1.2 to 1.4 profiles; those indices ask the compiler for "".
constexpr const char* kPixelProfiles[kProfileCount] = {"ps_1_1", "ps_1_2", "ps_1_3", "ps_1_4",
                                                       "ps_2_0", "ps_2_a", "ps_2_sw"};
constexpr const char* kVertexProfiles[kProfileCount] = {"vs_1_1", "", "", "", "vs_2_0", "vs_2_a", "vs_2_sw"};

constexpr DWORD kEndToken = 0x0000FFFFu;
constexpr DWORD kCommentOpcode = 0xFFFEu;

}  // namespace ZKShaderImpl

bool IsWholeShaderByteCode(const void* byteCode, zk_uint32 byteSize, zk_int32 resourceType) {
    DWORD kindWord = 0;
    if (resourceType == kResourceVertexShader) {
        kindWord = 0xFFFEu;
    } else if (resourceType == kResourcePixelShader) {
        kindWord = 0xFFFFu;
    } else {
        return false;
    }
    if (byteCode == nullptr || byteSize % sizeof(DWORD) != 0) return false;
    const zk_size_t count = byteSize / sizeof(DWORD);
    // The shortest program that can pass is a version token followed by an end token, 8 bytes.
    if (count < 2) return false;
    // Tokens are copied out one at a time: the caller's bytes need not be aligned for DWORD.
    auto token = [byteCode](zk_size_t at) {
        DWORD value = 0;
        std::memcpy(&value, static_cast<const char*>(byteCode) + at * sizeof(DWORD), sizeof(DWORD));
        return value;
    };
    if ((token(0) >> 16) != kindWord) return false;
    // Token 0 was the version, so the walk starts at 1. With a comment token 0x0002FFFE at index
    // 1, length is 2, at becomes 3 and then 4, the first token behind the comment's two words.
    zk_size_t at = 1;
    while (at < count) {
        const DWORD value = token(at);
        if (value == ZKShaderImpl::kEndToken) return true;
        if ((value & 0xFFFFu) == ZKShaderImpl::kCommentOpcode) {
            const zk_size_t length = value >> 16;
            // at is below count here, so count - at - 1 cannot wrap below zero; it is the number
            // of tokens left after this one. A comment that claims more is refused before at
            // moves.
            if (length > count - at - 1) return false;
            at += length;
        }
        ++at;
    }
    return false;
}

const char* GetShaderProfile(zk_int32 resourceType, zk_int32 profileIndex) {
    if (profileIndex < 0 || profileIndex >= ZKShaderImpl::kProfileCount) return nullptr;
    if (resourceType == kResourceVertexShader) return ZKShaderImpl::kVertexProfiles[profileIndex];
    if (resourceType == kResourcePixelShader) return ZKShaderImpl::kPixelProfiles[profileIndex];
    return nullptr;
}

ZKShader::~ZKShader() {
    if (m_shader != nullptr) m_shader->Release();
    m_shader = nullptr;
}

bool ZKShader::CompileFromSource(const char* text, const char* entry, zk_int32 profileIndex, const void* /*unused1*/,
                                 zk_uint32 /*unused2*/) {
    const char* profile = GetShaderProfile(GetResourceType(), profileIndex);
    if (profile == nullptr || text == nullptr || GetDevice() == nullptr) return false;
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT compiled = D3DXCompileShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, entry,
                                               profile, 0, &code, &errors, nullptr);
    bool created = false;
    if (SUCCEEDED(compiled) && code != nullptr) {
        created = CreateFromByteCode(code->GetBufferPointer(), nullptr, static_cast<zk_uint32>(code->GetBufferSize()));
    }
    // D3DX can fill the error buffer with warnings even when it succeeds, so both buffers are
    // released whatever the result. The code buffer has to live until CreateFromByteCode has
    // returned, since its tokens are read in place.
    if (code != nullptr) code->Release();
    if (errors != nullptr) errors->Release();
    return created;
}

bool ZKShader::CreateFromByteCode(const void* byteCode, const void* /*unused*/, zk_uint32 byteSize) {
    if (byteCode == nullptr || GetDevice() == nullptr) return false;
    if (byteSize != 0 && !IsWholeShaderByteCode(byteCode, byteSize, GetResourceType())) return false;
    IDirect3DDevice9* device = GetDevice()->GetD3DDevice();
    if (device == nullptr) return false;
    const DWORD* function = static_cast<const DWORD*>(byteCode);
    IUnknown* made = nullptr;
    if (GetResourceType() == kResourceVertexShader) {
        IDirect3DVertexShader9* shader = nullptr;
        if (FAILED(device->CreateVertexShader(function, &shader))) return false;
        made = shader;
    } else if (GetResourceType() == kResourcePixelShader) {
        IDirect3DPixelShader9* shader = nullptr;
        if (FAILED(device->CreatePixelShader(function, &shader))) return false;
        made = shader;
    } else {
        return false;
    }
    // A second creation replaces the first shader instead of leaking it.
    if (m_shader != nullptr) m_shader->Release();
    // The device's create call already returned one reference, which m_shader takes over without
    // AddRef. The next creation or the destructor gives it back.
    m_shader = made;
    return made != nullptr;
}

IDirect3DVertexShader9* ZKShader::GetNativeVertexShader() const {
    // The cast from IUnknown is valid because CreateFromByteCode chose the interface by the same
    // GetResourceType(); for the other kind the answer is null.
    return GetResourceType() == kResourceVertexShader ? static_cast<IDirect3DVertexShader9*>(m_shader) : nullptr;
}

IDirect3DPixelShader9* ZKShader::GetNativePixelShader() const {
    return GetResourceType() == kResourcePixelShader ? static_cast<IDirect3DPixelShader9*>(m_shader) : nullptr;
}

}  // namespace ZKGR
