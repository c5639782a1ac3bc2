// The helper library over the headless device: texture creation with the size rules of the
// device's capabilities, and a shader "compiler" that cannot compile but answers placeholder byte
// code tagged with the entry point and profile, so code that compiles at run time still runs.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Internal.h"
#include "Platform/D3D9/D3D9Layer.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3DX9Detail {

// Marks placeholder byte code right after the version token; never the end token.
constexpr DWORD kPlaceholderTag = 0x4C50485Au;
// The high half marks a length token and the low half holds the length, so a text of 4 characters
// starts with 0x00020004.
constexpr DWORD kLengthToken = 0x00020000u;
// One character per token, in the low byte: 'm' (0x6D) becomes 0x0001006D. The non-zero high half
// keeps text from looking like Direct3D's end token, 0x0000FFFF.
constexpr DWORD kCharToken = 0x00010000u;

// A reference-counted byte buffer.
class HeadlessBuffer final : public ID3DXBuffer {
public:
    // Counts the object as live; the destructor's NoteReleased must name the same kind and pool
    // for the counts to balance.
    explicit HeadlessBuffer(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
        plat::d3d9::internal::NoteCreated(plat::d3d9::internal::kKindD3DXBuffer, D3DPOOL_SYSTEMMEM);
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        // The new count is kept in a local because the members are gone after delete. The atomic
        // decrement lets exactly one thread see 0, so the buffer is deleted once.
        const ULONG left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    void* GetBufferPointer() override { return m_bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_bytes.size()); }

private:
    // Private, so a buffer can end only through Release and cannot be placed on the stack or
    // deleted from outside.
    ~HeadlessBuffer() override {
        plat::d3d9::internal::NoteReleased(plat::d3d9::internal::kKindD3DXBuffer, D3DPOOL_SYSTEMMEM);
    }
    std::vector<uint8_t> m_bytes;
    // Starts at 1, the reference that belongs to whoever receives the new buffer.
    std::atomic<ULONG> m_references{1};
};

// The added zero lets callers read the buffer as a C string, and it counts in GetBufferSize: "abc"
// gives 4. The caller owns the one reference and must release it.
ID3DXBuffer* TextBuffer(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return new HeadlessBuffer(std::move(bytes));
}

// The version token of a known profile, 0 for any other.
DWORD ProfileVersion(const std::string& profile) {
    // Names match exactly, including case. Variants such as ps_2_a, ps_2_b and ps_2_sw share the
    // 2.0 token, which has room just for major and minor; the profile text stored in the
    // placeholder still tells them apart.
    static const struct {
        const char* name;
        DWORD version;
    } kProfiles[] = {
        {"vs_1_1", D3DVS_VERSION(1, 1)}, {"vs_2_0", D3DVS_VERSION(2, 0)}, {"vs_2_a", D3DVS_VERSION(2, 0)},
        {"vs_2_sw", D3DVS_VERSION(2, 0)}, {"vs_3_0", D3DVS_VERSION(3, 0)}, {"vs_3_sw", D3DVS_VERSION(3, 0)},
        {"ps_1_1", D3DPS_VERSION(1, 1)}, {"ps_1_2", D3DPS_VERSION(1, 2)}, {"ps_1_3", D3DPS_VERSION(1, 3)},
        {"ps_1_4", D3DPS_VERSION(1, 4)}, {"ps_2_0", D3DPS_VERSION(2, 0)}, {"ps_2_a", D3DPS_VERSION(2, 0)},
        {"ps_2_b", D3DPS_VERSION(2, 0)}, {"ps_2_sw", D3DPS_VERSION(2, 0)}, {"ps_3_0", D3DPS_VERSION(3, 0)},
        {"ps_3_sw", D3DPS_VERSION(3, 0)},
    };
    for (const auto& known : kProfiles) {
        if (profile == known.name) return known.version;
    }
    // Cannot be mistaken for a version, because the version macros set the high half of the token.
    return 0;
}

// Reads a length-prefixed text of placeholder tokens at `at`; false when it runs past `count`.
bool ReadText(const DWORD* tokens, size_t count, size_t* at, std::string* text) {
    // The position is checked before the token is read, so text missing at the end of the data
    // fails without an access past it.
    if (*at >= count || (tokens[*at] & 0xFFFF0000u) != kLengthToken) return false;
    const size_t length = tokens[*at] & 0xFFFFu;
    ++*at;
    // *at is at most count here, so the subtraction cannot wrap. With count 10 and *at 7, a length
    // of 4 is refused because 3 tokens remain. On failure, *at and *text may already have changed.
    if (length > plat::d3d9::internal::kMaxPlaceholderText || length > count - *at) return false;
    text->clear();
    for (size_t i = 0; i < length; ++i, ++*at) {
        if ((tokens[*at] & 0xFFFFFF00u) != kCharToken) return false;
        text->push_back(static_cast<char>(tokens[*at] & 0xFF));
    }
    return true;
}

// The size a texture is made at: 0 reads as 1; a power of two where the device asks for one
// (unless it allows other sizes for single-level textures); no larger than its limit.
UINT FitExtent(UINT extent, UINT levels, const D3DCAPS9* caps, DWORD limit) {
    // Without caps this is the one rule applied; rounding and the limit are both skipped.
    UINT size = std::max<UINT>(extent, 1);
    if (caps != nullptr) {
        const bool pow2 = (caps->TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
        const bool conditional = (caps->TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) != 0;
        // The callers pass 1 in levels when a single level was asked for and 0 otherwise, so the
        // conditional exception never covers a full-chain request.
        if (pow2 && !(conditional && levels == 1)) {
            // Rounds up, not to the nearest: 600 becomes 1024, while 512 stays 512. The bound in
            // the loop stops the shift at 2^30, before it could overflow to 0 and never end.
            UINT rounded = 1;
            while (rounded < size && rounded < (1u << 30)) rounded <<= 1;
            size = rounded;
        }
        // Applied after rounding: 5000 rounds to 8192 and is then cut to a limit of 4096. The
        // result stays a power of two only if the limit is one. A limit of 0 means no limit.
        if (limit != 0) size = std::min<UINT>(size, limit);
    }
    return size;
}

// Levels asked for: 0 or D3DX_DEFAULT is the whole chain; more than the chain is the chain.
UINT FitLevels(UINT levels, UINT width, UINT height, UINT depth) {
    // Width, height and depth must be the fitted sizes, as the chain is measured from them. With a
    // chain of 9, asking for 3 gives 3 and asking for 12 gives 9.
    const UINT chain = plat::d3d9::internal::FullChainLevels(width, height, depth);
    if (levels == 0 || levels == D3DX_DEFAULT) return chain;
    return std::min(levels, chain);
}

// The device must not be null. On failure the creation functions pass null caps to FitExtent, so
// sizes go to the device unrounded and unlimited.
bool ReadCaps(IDirect3DDevice9* device, D3DCAPS9* caps) { return SUCCEEDED(device->GetDeviceCaps(caps)); }

}  // namespace D3DX9Detail

namespace plat::d3d9::internal {

// Lays out version, tag, entry text, profile text and end token. For "main" and "vs_2_0", uncut,
// that is 1 + 1 + (1 + 4) + (1 + 6) + 1 = 15 tokens. ReadPlaceholderShader depends on this exact
// order.
std::vector<DWORD> MakePlaceholderShader(DWORD versionToken, const std::string& entry, const std::string& profile) {
    std::vector<DWORD> tokens{versionToken, D3DX9Detail::kPlaceholderTag};
    for (const std::string* text : {&entry, &profile}) {
        // Cut to the length ReadText accepts, so the result can be read back. The limit must also
        // fit in 16 bits, or it would spill into the marker half of the length token.
        const size_t length = std::min(text->size(), kMaxPlaceholderText);
        tokens.push_back(D3DX9Detail::kLengthToken | static_cast<DWORD>(length));
        for (size_t i = 0; i < length; ++i) {
            // The cast to uint8_t stops a negative char from being sign-extended, which would
            // overwrite the marker bits and make ReadText refuse the token.
            tokens.push_back(D3DX9Detail::kCharToken | static_cast<uint8_t>((*text)[i]));
        }
    }
    tokens.push_back(kShaderEndToken);
    return tokens;
}

bool ReadPlaceholderShader(const DWORD* tokens, size_t count, std::string* entry, std::string* profile) {
    // The count check comes first so that tokens[1] exists. The version token is not examined, so
    // vertex and pixel placeholders read alike.
    if (tokens == nullptr || count < 3 || tokens[1] != D3DX9Detail::kPlaceholderTag) return false;
    size_t at = 2;
    std::string readEntry;
    std::string readProfile;
    if (!D3DX9Detail::ReadText(tokens, count, &at, &readEntry) ||
        !D3DX9Detail::ReadText(tokens, count, &at, &readProfile)) {
        return false;
    }
    // The end token must follow the profile directly; anything after it is ignored.
    if (at >= count || tokens[at] != kShaderEndToken) return false;
    // The outputs are written only after the whole placeholder has been read, so a failure leaves
    // the caller's strings unchanged. Either may be null when it is not wanted.
    if (entry != nullptr) *entry = readEntry;
    if (profile != nullptr) *profile = readProfile;
    return true;
}

}  // namespace plat::d3d9::internal

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    // Cleared before the checks, so a caller that ignores the error finds null and not a stale
    // pointer.
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    const bool haveCaps = D3DX9Detail::ReadCaps(device, &caps);
    // Reduced to 1 or 0 for FitExtent. A request for 0 or D3DX_DEFAULT levels counts as a chain,
    // even if the size would give one level.
    const UINT singleLevel = mipLevels == 1 ? 1 : 0;
    width = D3DX9Detail::FitExtent(width, singleLevel, haveCaps ? &caps : nullptr, caps.MaxTextureWidth);
    height = D3DX9Detail::FitExtent(height, singleLevel, haveCaps ? &caps : nullptr, caps.MaxTextureHeight);
    // Must follow the size fitting: if 600 was rounded to 1024, the chain is that of 1024.
    const UINT levels = D3DX9Detail::FitLevels(mipLevels, width, height, 1);
    return device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth, UINT mipLevels,
                                DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    const bool haveCaps = D3DX9Detail::ReadCaps(device, &caps);
    const UINT singleLevel = mipLevels == 1 ? 1 : 0;
    // All three extents share the one volume limit, and depth also takes part in the level count
    // below.
    width = D3DX9Detail::FitExtent(width, singleLevel, haveCaps ? &caps : nullptr, caps.MaxVolumeExtent);
    height = D3DX9Detail::FitExtent(height, singleLevel, haveCaps ? &caps : nullptr, caps.MaxVolumeExtent);
    depth = D3DX9Detail::FitExtent(depth, singleLevel, haveCaps ? &caps : nullptr, caps.MaxVolumeExtent);
    const UINT levels = D3DX9Detail::FitLevels(mipLevels, width, height, depth);
    return device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* device, UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format,
                              D3DPOOL pool, IDirect3DCubeTexture9** texture) {
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    D3DCAPS9 caps{};
    const bool haveCaps = D3DX9Detail::ReadCaps(device, &caps);
    const UINT singleLevel = mipLevels == 1 ? 1 : 0;
    // Cube faces are square, so one edge is fitted, against the texture width limit, and passed as
    // both width and height for the chain.
    size = D3DX9Detail::FitExtent(size, singleLevel, haveCaps ? &caps : nullptr, caps.MaxTextureWidth);
    const UINT levels = D3DX9Detail::FitLevels(mipLevels, size, size, 1);
    return device->CreateCubeTexture(size, levels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCompileShader(const char* source, UINT sourceLength, const D3DXMACRO* /*defines*/,
                          ID3DXInclude* /*include*/, const char* functionName, const char* profile, DWORD /*flags*/,
                          ID3DXBuffer** shader, ID3DXBuffer** errorMessages, ID3DXConstantTable** constantTable) {
    if (shader != nullptr) *shader = nullptr;
    if (errorMessages != nullptr) *errorMessages = nullptr;
    // No constant table is made: callers read constants by register.
    if (constantTable != nullptr) *constantTable = nullptr;
    // Null names are replaced first, since building a std::string from a null pointer is undefined
    // behaviour.
    const std::string entry = functionName == nullptr ? std::string() : std::string(functionName);
    const std::string profileName = profile == nullptr ? std::string() : std::string(profile);
    // Logged before the arguments are checked, so failed compilations appear in the log as well.
    plat::d3d9::layer::LogCall("D3DXCompileShader(" + entry + ", \"" + profileName + "\")");

    std::string error;
    const DWORD version = D3DX9Detail::ProfileVersion(profileName);
    // The text has to be present but is never parsed, so any non-empty source passes. The first
    // problem in this chain is the one reported.
    if (source == nullptr || sourceLength == 0) {
        error = "error: empty shader text";
    } else if (profileName.empty()) {
        // Tested before the version, because an empty profile also looks up as 0 and would
        // otherwise be reported as unknown.
        error = "error: no profile given";
    } else if (version == 0) {
        error = "error: unknown profile \"" + profileName + "\"";
    } else if (entry.size() > plat::d3d9::internal::kMaxPlaceholderText) {
        // Refused here because MakePlaceholderShader would silently cut the name, and ShaderEntry
        // would then answer a different one.
        error = "error: entry point name too long";
    }
    if (!error.empty()) {
        // The text is made only if the caller asked for it, and the caller must release it; the
        // result is E_FAIL either way.
        if (errorMessages != nullptr) *errorMessages = D3DX9Detail::TextBuffer(error);
        return E_FAIL;
    }
    // Comes after the error report, so a bad profile still yields its message when no shader
    // output was given.
    if (shader == nullptr) return D3DERR_INVALIDCALL;
    const std::vector<DWORD> tokens = plat::d3d9::internal::MakePlaceholderShader(version, entry, profileName);
    std::vector<uint8_t> bytes(tokens.size() * sizeof(DWORD));
    // Copies the tokens as raw bytes, so the buffer size is four times the token count.
    std::memcpy(bytes.data(), tokens.data(), bytes.size());
    *shader = new D3DX9Detail::HeadlessBuffer(std::move(bytes));
    return D3D_OK;
}

namespace plat::d3d9::testing {

namespace D3DX9TestingDetail {
template <class Shader>
bool ReadTags(Shader* shader, std::string* entry, std::string* profile) {
    if (shader == nullptr) return false;
    UINT size = 0;
    // The first call passes null to learn the size in bytes, and the second fetches the code. Less
    // than one token is refused, so the vector is never empty.
    if (FAILED(shader->GetFunction(nullptr, &size)) || size < sizeof(DWORD)) return false;
    std::vector<DWORD> tokens(size / sizeof(DWORD));
    if (FAILED(shader->GetFunction(tokens.data(), &size))) return false;
    return plat::d3d9::internal::ReadPlaceholderShader(tokens.data(), tokens.size(), entry, profile);
}
}  // namespace D3DX9TestingDetail

// A null shader, a failed GetFunction or byte code without the placeholder layout all end in the
// fallback string, not an error.
std::string ShaderEntry(IDirect3DVertexShader9* shader) {
    std::string entry;
    return D3DX9TestingDetail::ReadTags(shader, &entry, nullptr) ? entry : std::string();
}
std::string ShaderEntry(IDirect3DPixelShader9* shader) {
    std::string entry;
    return D3DX9TestingDetail::ReadTags(shader, &entry, nullptr) ? entry : std::string();
}
// Null in the entry position tells ReadPlaceholderShader to skip that output, though the entry is
// still read to reach the profile behind it.
std::string ShaderProfile(IDirect3DVertexShader9* shader) {
    std::string profile;
    return D3DX9TestingDetail::ReadTags(shader, nullptr, &profile) ? profile : std::string();
}
std::string ShaderProfile(IDirect3DPixelShader9* shader) {
    std::string profile;
    return D3DX9TestingDetail::ReadTags(shader, nullptr, &profile) ? profile : std::string();
}

}  // namespace plat::d3d9::testing
