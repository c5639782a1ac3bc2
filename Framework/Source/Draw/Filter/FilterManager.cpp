/*
 * Loads the shaders and textures of the screen filters, keeps their scratch render targets and
 * noise, and draws the quads that filters are made of. Initialize fills the shader slots and name
 * map, the textures by number, the quad declaration, the work targets and the noise; Finalize
 * gives them all back. The drawing methods are layered: MakeRectVertices computes corners, the
 * quad methods draw them with whatever shaders are bound, and CopyTexture and GaussianBlur add
 * shaders, states and targets. BlurScreenRegion chains those two over the half-size work targets.
 * Missing shaders or textures leave empty entries, and lookups then give null.
 */
#include "Framework/Source/Draw/Filter/FilterManager.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/ShaderFile.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/Texture.h"

namespace FilterManagerDetail {

// Engine render and sampler state numbers.
constexpr zk_int32 kStateCull = 0;
constexpr zk_int32 kStateAlphaTest = 3;
constexpr zk_int32 kStateDepth = 6;
constexpr zk_int32 kStateAlphaBlend = 25;
constexpr zk_int32 kStateQuad = 65;
constexpr zk_uint32 kCullNone = 0;
constexpr zk_int32 kSamplerAddressU = 0;
constexpr zk_int32 kSamplerAddressV = 1;
constexpr zk_int32 kSamplerMag = 4;
constexpr zk_int32 kSamplerMin = 5;
constexpr zk_int32 kSamplerMip = 6;
constexpr zk_uint32 kFilterPoint = 1;
// Also passed as the filter of the StretchRect in BlurScreenRegion, so it is not only a sampler
// value.
constexpr zk_uint32 kFilterLinear = 2;
constexpr zk_uint32 kAddressWrap = 0;
constexpr zk_uint32 kAddressClamp = 2;

// The order has to follow the slot constants. The pixel programs must stay in front of the vertex
// programs, because LoadShaderPrograms picks the shader type by comparing the slot with
// kFilterShaderScreenSpaceQuadVS.
const zk_wchar* const kSlotNames[kFilterShaderSlotCount] = {
    u"Shader\\SampleColor1.fpo",         u"Shader\\SampleColor4.fpo",
    u"Shader\\Sample13Weight.fpo",       u"Shader\\Sample13WeightRotation.fpo",
    u"Shader\\OutputOne.fpo",            u"Shader\\CompositeScaleRender.fpo",
    u"Shader\\OutputColor.fpo",          u"Shader\\OutputDepthOne.fpo",
    u"Shader\\SwizzleAsMultiSampleR.fpo", u"Shader\\SwizzleAsMultiSampleD.fpo",
    u"Shader\\SwizzleAsMultiSampleRD.fpo", u"Shader\\ScreenSpaceQuadShader.vpo",
    u"Shader\\SwizzleAsMultiSample.vpo",
};

// Offsets in units of the blur radius: the centre, then twelve points within distance 1. Each
// point has its mirror image in the table, for example (-0.5, 0.7071) and (0.5, -0.7071), so the
// blur does not shift the picture.
constexpr zk_float32 kTaps[13][2] = {
    {0.0f, 0.0f},     {-0.5f, 0.7071f},  {0.5f, 0.7071f},  {-1.0f, 0.0f},    {1.0f, 0.0f},
    {-0.5f, -0.7071f}, {0.5f, -0.7071f}, {0.5f, 0.2357f},  {0.0f, 0.4714f},  {-0.5f, 0.2357f},
    {0.5f, -0.2357f}, {0.0f, -0.4714f},  {-0.5f, -0.2357f},
};

constexpr zk_float32 kTwoPi = 6.283185307179586f;

// 0 none, 1 pixel (".fpo"), 2 vertex (".vpo"); the extension compared without regard to case.
zk_int32 ProgramKind(const std::basic_string<zk_wchar>& name) {
    // Keeps the pointer to the last four characters inside the string.
    if (name.size() < 4) return 0;
    const zk_wchar* ext = name.c_str() + name.size() - 4;
    auto lower = [](zk_wchar c) { return (c >= u'A' && c <= u'Z') ? static_cast<zk_wchar>(c - u'A' + u'a') : c; };
    if (ext[0] != u'.' || lower(ext[2]) != u'p' || lower(ext[3]) != u'o') return 0;
    if (lower(ext[1]) == u'f') return 1;
    if (lower(ext[1]) == u'v') return 2;
    return 0;
}

// The xorshift128 sequence the noise textures are filled from.
class Xorshift {
public:
    // Any seed works, zero included, since the other three state words start non-zero and the
    // state can therefore not be all zero. Equal seeds give equal noise on every run.
    explicit Xorshift(zk_uint32 seed) : m_x(seed) {}
    // Gives a value from 0 to 1, both ends included. The top 23 bits of the new word become the
    // mantissa of a float in [1, 2), and the next bit rounds it. A word of 0x80000000 gives 1.5 -
    // 1 = 0.5; a word of 0xFFFFFFFF carries into the exponent and gives 2.0 - 1 = 1.0.
    zk_float32 Next() {
        const zk_uint32 t = m_x ^ (m_x << 11);
        m_x = m_y;
        m_y = m_z;
        m_z = m_w;
        m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
        zk_uint32 mantissa = (m_w >> 9) + ((m_w >> 8) & 1u);
        const zk_uint32 bits = 0x3F800000u + mantissa;  // a carry out of the mantissa gives 2.0
        zk_float32 f;
        std::memcpy(&f, &bits, sizeof(f));
        return f - 1.0f;
    }

private:
    zk_uint32 m_x;
    zk_uint32 m_y = 362436069u;
    zk_uint32 m_z = 521288629u;
    zk_uint32 m_w = 88675123u;
};

// Maps -1..1 to 0..255 and cuts off the fraction: -1 gives 0, 0 gives 127 (from 127.5) and 1 gives
// 255.
zk_uint8 ToByte(zk_float32 v) {
    const zk_float32 scaled = (v * 0.5f + 0.5f) * 255.0f;
    // Written as a negated test so that a NaN also ends here, instead of reaching the cast, where
    // it would be undefined.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<zk_uint8>(scaled);
}

// Calls fill once per texel of the top level, row by row, with a pointer to its four bytes. The
// texture must therefore have a four-byte format. The fixed visiting order matters to callers that
// draw random numbers in fill. Without a native texture or a successful lock, fill is never
// called.
template <class Fill>
void FillTexture(Texture2D* texture, Fill fill) {
    ZKGR::ZKTexture2D* graphics = texture->GetTexture2D();
    IDirect3DTexture9* native = graphics != nullptr ? graphics->GetNativeTexture() : nullptr;
    if (native == nullptr) return;
    D3DLOCKED_RECT locked{};
    if (FAILED(native->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) return;
    const zk_uint32 width = graphics->GetWidth();
    const zk_uint32 height = graphics->GetHeight();
    for (zk_uint32 y = 0; y < height; ++y) {
        // Rows are stepped by the pitch of the lock, which may be larger than four times the
        // width.
        auto* row = static_cast<zk_uint8*>(locked.pBits) + static_cast<zk_size_t>(y) * locked.Pitch;
        for (zk_uint32 x = 0; x < width; ++x) fill(row + 4 * x);
    }
    native->UnlockRect(0);
}

// Cuts each edge on its own, so a rectangle wholly outside comes back inverted: left 50, right 70
// against a width of 40 gives left 50, right 40. IsEmpty recognises that, so test the result
// before using it.
RECT Clip(const RECT& r, zk_int32 width, zk_int32 height) {
    RECT c{r.left < 0 ? 0 : r.left, r.top < 0 ? 0 : r.top, r.right > width ? width : r.right,
           r.bottom > height ? height : r.bottom};
    return c;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace FilterManagerDetail

const zk_wchar* FilterManager::SlotName(zk_int32 slot) {
    return slot >= 0 && slot < kFilterShaderSlotCount ? FilterManagerDetail::kSlotNames[slot] : nullptr;
}

// Reads the decimal number after the first character, whatever that character is, up to a dot or
// the end: "t0123.tpf" gives 123. A name without digits, with another character among them, or
// with a number above the 32-bit range gives 0, which LoadFilterTextures treats as no number.
zk_int32 FilterManager::ParseTextureId(const Name& entryName) {
    if (entryName.size() < 2) return 0;
    zk_int64 value = 0;
    for (zk_size_t i = 1; i < entryName.size(); ++i) {
        const zk_wchar c = entryName[i];
        if (c == u'.') {
            if (i == 1) return 0;
            break;  // the extension ends the number
        }
        if (c < u'0' || c > u'9') return 0;
        value = value * 10 + (c - u'0');
        // Checked after every digit, so the 64-bit value never grows past ten times the 32-bit
        // limit and cannot overflow itself.
        if (value > std::numeric_limits<zk_int32>::max()) return 0;
    }
    return static_cast<zk_int32>(value);
}

// Fills one shader constant per tap: x and y offset, weight, and an unused zero. The radius scales
// only the offsets; the weights come from the unscaled pattern and are the same for every radius.
void FilterManager::ComputeBlurTaps(zk_float32 radius, zk_float32 out[13][4]) {
    zk_float32 weights[13];
    zk_float32 sum = 0.0f;
    for (zk_int32 i = 0; i < 13; ++i) {
        const zk_float32 x = FilterManagerDetail::kTaps[i][0];
        const zk_float32 y = FilterManagerDetail::kTaps[i][1];
        // A Gaussian of deviation 1 over the tap's distance. The centre gets 0.399 and a tap at
        // distance 1 gets 0.242.
        weights[i] = std::exp(-(x * x + y * y) / 2.0f) / std::sqrt(FilterManagerDetail::kTwoPi);
        sum += weights[i];
    }
    for (zk_int32 i = 0; i < 13; ++i) {
        out[i][0] = FilterManagerDetail::kTaps[i][0] * radius;
        out[i][1] = FilterManagerDetail::kTaps[i][1] * radius;
        // Dividing by the sum makes the weights add up to 1, so the blur keeps the brightness. The
        // sum is about 4.06, which leaves about 0.098 for the centre and 0.060 for the taps at
        // distance 1.
        out[i][2] = weights[i] / sum;
        out[i][3] = 0.0f;
    }
}

FilterManager::FilterManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_pool(allocator) {}

FilterManager::~FilterManager() { Finalize(); }

// The results of the two loaders are not passed on: the return is true even when a binder is
// missing, and the affected slots and lookups then stay empty. The declaration is skipped when
// there is no draw device.
bool FilterManager::Initialize() {
    LoadShaderPrograms();
    LoadFilterTextures();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device != nullptr) {
        // Has to describe FilterQuadVertex as MakeRectVertices fills it: four position floats,
        // then two texture coordinates starting at byte 16.
        const ZKGR::ZKVertexElement elements[2] = {{0, 0, 3, 0, 0}, {0, 16, 1, 5, 0}};
        ZKKR::ZKAllocator* allocator =
            m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
        auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
        if (declaration != nullptr) {
            declaration->AddRef();
            if (declaration->Create(elements, 2)) m_quadDeclaration.Reset(declaration);
            // Gives back the local reference taken by AddRef, on success and on failure alike. It
            // has to come after Reset, so that a created declaration is already held by
            // m_quadDeclaration.
            declaration->Unref();
        }
    }
    CreateWorkTextures();
    CreateNoiseTextures();
    return true;
}

// The update objects are deleted first among the long-lived things, while the shaders and textures
// they may use still exist. Pointers obtained from the Find and Get methods must not be used
// afterwards.
void FilterManager::Finalize() {
    ReleaseTemporaryTextures();
    for (UpdateObject* object : m_updateObjects) delete object;
    m_updateObjects.clear();
    m_shaders.clear();
    for (auto& [id, texture] : m_textures) texture->Release();
    m_textures.clear();
    for (Program& slot : m_slots) slot.Reset(nullptr);
    m_quadDeclaration.Reset(nullptr);
    ReleaseGraphicsObject(m_rotationNoise);
    ReleaseGraphicsObject(m_directionNoise);
    ReleaseWorkTextures();
    m_pool.Clear();
}

// Runs the objects in the order they were added.
void FilterManager::Update(zk_float32 frameTime) {
    for (UpdateObject* object : m_updateObjects) object->Update(frameTime);
}

// The two arguments are ignored; CreateWorkTextures asks the DrawSystem for the size, so that must
// already report the new one when this is called.
void FilterManager::OnScreenSizeChanged(zk_int32, zk_int32) {
    ReleaseTemporaryTextures();
    // The holders stay (filters may keep their addresses); only what they hold is remade.
    for (Texture2D* texture : m_work)
        if (texture != nullptr) texture->Empty();
    CreateWorkTextures();
}

// Makes two passes over the binder: the fixed slots by full entry name, then every pixel or vertex
// program by its file name alone. A program in a slot is thus normally built a second time for the
// map, as a separate object. False means that the binder could not be read or opened; a single bad
// entry is only skipped.
bool FilterManager::LoadShaderPrograms() {
    Memory file(GetHeapAllocator(kAppHeapTemp));
    if (!ReadWholeFile(file, kShaderBinderPath) || file.GetData() == nullptr) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(file.GetData(), static_cast<zk_uint32>(file.GetSize()))) return false;
    for (zk_int32 slot = 0; slot < kFilterShaderSlotCount; ++slot) {
        if (!reader.SeekEntryByName(SlotName(slot))) continue;
        Memory entry(GetHeapAllocator(kAppHeapTemp));
        const zk_uint32 size = reader.ReadEntry(entry);
        if (size == 0) continue;
        // The last argument selects a pixel shader when true and a vertex shader when false, the
        // same as kind == 1 in the second pass.
        CreateShaderFromData(m_slots[slot], entry.GetData(), size, slot < kFilterShaderScreenSpaceQuadVS);
    }
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i)) continue;
        ZKTX::ZKWString fullName;
        reader.GetEntryName(fullName);
        const zk_wchar* part = FindFileNamePart(fullName.c_str());
        const Name name(part != nullptr ? part : u"");
        const zk_int32 kind = FilterManagerDetail::ProgramKind(name);
        // The folder is dropped from the key, so entries in different folders can share a name;
        // the first one that builds is kept.
        if (kind == 0 || m_shaders.count(name) != 0) continue;
        Memory entry(GetHeapAllocator(kAppHeapTemp));
        const zk_uint32 size = reader.ReadEntry(entry);
        if (size == 0) continue;
        Program program;
        if (CreateShaderFromData(program, entry.GetData(), size, kind == 1)) m_shaders.emplace(name, program);
    }
    return true;
}

// Each entry is a texture container whose name carries the number it is found under. Entries
// without a number, or with one that is already taken, are skipped.
bool FilterManager::LoadFilterTextures() {
    Memory file(GetHeapAllocator(kAppHeapTemp));
    if (!ReadWholeFile(file, kTextureBinderPath) || file.GetData() == nullptr) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(file.GetData(), static_cast<zk_uint32>(file.GetSize()))) return false;
    const zk_uint32 count = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!reader.SeekEntry(i)) continue;
        ZKTX::ZKWString fullName;
        reader.GetEntryName(fullName);
        if (fullName.empty()) continue;
        const zk_int32 id = ParseTextureId(Name(fullName.c_str()));
        if (id <= 0 || m_textures.count(id) != 0) continue;
        Memory entry(GetHeapAllocator(kAppHeapTemp));
        const zk_uint32 size = reader.ReadEntry(entry);
        if (size == 0) continue;
        ZKGR::ZKTextureBuilder_TPF builder(GetHeapAllocator(kAppHeapTemp));
        if (!builder.SetContainer(entry.GetData(), size)) continue;
        const zk_uint32 textures = builder.GetTextureCount();
        // Only the first texture of the container that builds is kept. When none does, the number
        // stays free, and a later entry with the same number can still fill it.
        for (zk_uint32 t = 0; t < textures; ++t) {
            if (!builder.SelectEntry(t)) continue;
            auto* texture = new Texture2D(nullptr);
            if (texture->Build(builder) && texture->GetTexture2D() != nullptr) {
                // The map takes over the reference from the creation; Finalize releases it.
                m_textures.emplace(id, texture);
                break;
            }
            texture->Release();
        }
    }
    return true;
}

// A 1920 x 1080 screen gives 960 x 540 twice, then 480 x 270 and 240 x 135. Two targets share the
// half size because BlurScreenRegion reads one while it writes the other.
void FilterManager::CreateWorkTextures() {
    zk_int32 width = 0;
    zk_int32 height = 0;
    GetScreenSize(&width, &height);
    const zk_int32 divisors[4] = {2, 2, 4, 8};
    for (zk_int32 i = 0; i < 4; ++i) {
        // An existing holder is used again, so addresses given out by GetWorkTexture survive a
        // change of screen size.
        if (m_work[i] == nullptr) m_work[i] = new Texture2D(nullptr);
        const zk_int32 w = width / divisors[i];
        const zk_int32 h = height / divisors[i];
        // Without a DrawSystem the size is 0, and a tiny screen can divide down to 0. The holder
        // then exists without a render target, so users have to check its surface too.
        if (w > 0 && h > 0)
            m_work[i]->CreateRenderTarget(static_cast<zk_uint32>(w), static_cast<zk_uint32>(h), kWorkTextureFormat, 1);
    }
}

void FilterManager::CreateNoiseTextures() {
    // One generator feeds both textures, rotation first. Changing the order, the sizes or the
    // number of values drawn per texel changes the direction noise as well.
    FilterManagerDetail::Xorshift random(kNoiseSeed);
    ReleaseGraphicsObject(m_rotationNoise);
    ReleaseGraphicsObject(m_directionNoise);
    m_rotationNoise = new Texture2D(nullptr);
    // Where the texture layer has no texture for a code, the first code of its row (the same
    // four-byte device format) serves.
    if (m_rotationNoise->Create(64, 64, kRotationNoiseFormat, 1) ||
        m_rotationNoise->Create(64, 64, kRotationNoiseFormat - 1, 1)) {
        // Stores a random unit vector as cosine and sine in the first two bytes. Angle 0 gives 255
        // and 127.
        FilterManagerDetail::FillTexture(m_rotationNoise, [&random](zk_uint8* texel) {
            const zk_float32 angle = random.Next() * FilterManagerDetail::kTwoPi;
            texel[0] = FilterManagerDetail::ToByte(std::cos(angle));
            texel[1] = FilterManagerDetail::ToByte(std::sin(angle));
        });
    }
    m_directionNoise = new Texture2D(nullptr);
    if (m_directionNoise->Create(32, 32, kDirectionNoiseFormat, 1) ||
        m_directionNoise->Create(32, 32, kDirectionNoiseFormat - 1, 1)) {
        FilterManagerDetail::FillTexture(m_directionNoise, [&random](zk_uint8* texel) {
            // Picks a direction spread evenly over the sphere: a uniform height z and a uniform
            // angle around that axis, with r as the radius of the circle at that height. For z =
            // 0.5, r is 0.866; with angle 0 the bytes are 237, 191, 127 and 255. The height goes
            // into the second byte.
            const zk_float32 z = 2.0f * random.Next() - 1.0f;
            const zk_float32 angle = random.Next() * FilterManagerDetail::kTwoPi;
            // The lower bound of 0 keeps a rounding error near z = 1 or -1 from reaching the
            // square root as a negative number.
            const zk_float32 r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
            texel[0] = FilterManagerDetail::ToByte(std::cos(angle) * r);
            texel[1] = FilterManagerDetail::ToByte(z);
            texel[2] = FilterManagerDetail::ToByte(std::sin(angle) * r);
            texel[3] = 255;
        });
    }
}

// The manager takes ownership and deletes the object in Finalize, so it must come from new and be
// added only once. Null is ignored.
void FilterManager::AddUpdateObject(UpdateObject* object) {
    if (object != nullptr) m_updateObjects.push_back(object);
}

// Expects the file name with its extension and without a folder, such as "OutputOne.fpo". No
// reference is added for the caller, and null means that no such program was loaded.
ZKGR::ZKShader* FilterManager::FindShader(const zk_wchar* fileName) const {
    if (fileName == nullptr) return nullptr;
    auto it = m_shaders.find(Name(fileName));
    return it == m_shaders.end() ? nullptr : it->second.Get();
}

Texture2D* FilterManager::FindFilterTexture(zk_int32 id) const {
    auto it = m_textures.find(id);
    // A holder can outlive its graphics texture, so an entry without one counts as not found.
    if (it == m_textures.end() || it->second->GetTexture2D() == nullptr) return nullptr;
    return it->second;
}

ZKGR::ZKShader* FilterManager::GetSlotShader(zk_int32 slot) const {
    return slot >= 0 && slot < kFilterShaderSlotCount ? m_slots[slot].Get() : nullptr;
}

// The holder may be present without a render target behind it, as after a start with no screen
// size.
Texture2D* FilterManager::GetWorkTexture(zk_int32 index) const {
    return index >= 0 && index < 4 ? m_work[index] : nullptr;
}

// Converts a pixel rectangle in a vw x vh viewport to clip space, with y turned upwards, and
// writes top left, top right, bottom left, bottom right, the order a triangle strip needs. For
// left 0 and right 100 in a viewport 200 wide, x runs from -1.005 to -0.005.
void FilterManager::MakeRectVertices(zk_float32 left, zk_float32 top, zk_float32 right, zk_float32 bottom,
                                     zk_float32 vw, zk_float32 vh, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                     zk_float32 tv1, zk_float32 z, FilterQuadVertex out[4]) {
    // A viewport without size would otherwise divide by zero.
    if (vw == 0.0f) vw = 1.0f;
    if (vh == 0.0f) vh = 1.0f;
    // Direct3D 9 puts pixel centres on whole coordinates and texel centres on halves. Moving the
    // quad by half a pixel lines them up; without it a one-to-one copy through a linear filter
    // comes out blurred.
    const zk_float32 x0 = (left - 0.5f) / vw * 2.0f - 1.0f;
    const zk_float32 x1 = (right - 0.5f) / vw * 2.0f - 1.0f;
    const zk_float32 y0 = 1.0f - (top - 0.5f) / vh * 2.0f;
    const zk_float32 y1 = 1.0f - (bottom - 0.5f) / vh * 2.0f;
    out[0] = {x0, y0, z, 1.0f, tu0, tv0};
    out[1] = {x1, y0, z, 1.0f, tu1, tv0};
    out[2] = {x0, y1, z, 1.0f, tu0, tv1};
    out[3] = {x1, y1, z, 1.0f, tu1, tv1};
}

namespace FilterManagerDetail {
// GetViewport reports edges, not a size, so the size is the difference between them.
void ViewportSize(IDrawContext* context, zk_float32* vw, zk_float32* vh) {
    zk_int32 x = 0, y = 0, right = 0, bottom = 0;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth);
    *vw = static_cast<zk_float32>(right - x);
    *vh = static_cast<zk_float32>(bottom - y);
}
}  // namespace FilterManagerDetail

// Draws the four vertices as a strip of two triangles with depth turned off. Declaration, shaders
// and textures must be bound already.
void FilterManager::DrawQuadVertices(IDrawContext* context, const FilterQuadVertex* vertices) const {
    using namespace FilterManagerDetail;
    context->PushRenderState(kStateQuad);
    context->PushRenderState(kStateDepth);
    context->SetRenderState(kStateQuad, 1);
    context->SetRenderState(kStateDepth, 0);
    // The cull state is not pushed, unlike the other two, so it is still kCullNone after the draw.
    context->SetRenderState(kStateCull, kCullNone);
    context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(FilterQuadVertex));
    context->PopRenderState(kStateQuad);
    context->PopRenderState(kStateDepth);
}

// Leaves the depth state as the caller set it, so the quad can take part in depth testing at the z
// of its vertices. This is the one difference from DrawQuadVertices.
void FilterManager::DrawQuadVerticesAtDepth(IDrawContext* context, const FilterQuadVertex* vertices) const {
    using namespace FilterManagerDetail;
    context->PushRenderState(kStateQuad);
    context->SetRenderState(kStateQuad, 1);
    context->SetRenderState(kStateCull, kCullNone);
    context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(FilterQuadVertex));
    context->PopRenderState(kStateQuad);
}

// Covers the current viewport, so bind the target and its viewport first. The shaders must be
// bound as well; only the vertex declaration is set here.
void FilterManager::DrawFullScreenQuad(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                       zk_float32 tv1) const {
    if (context == nullptr) return;
    context->SetVertexDeclaration(m_quadDeclaration.Get());
    zk_float32 vw, vh;
    FilterManagerDetail::ViewportSize(context, &vw, &vh);
    FilterQuadVertex vertices[4];
    MakeRectVertices(0.0f, 0.0f, vw, vh, vw, vh, tu0, tv0, tu1, tv1, 1.0f, vertices);
    DrawQuadVertices(context, vertices);
}

void FilterManager::DrawFullScreenQuadAtDepth(IDrawContext* context, zk_float32 tu0, zk_float32 tv0, zk_float32 tu1,
                                              zk_float32 tv1, zk_float32 depth) const {
    if (context == nullptr) return;
    context->SetVertexDeclaration(m_quadDeclaration.Get());
    zk_float32 vw, vh;
    FilterManagerDetail::ViewportSize(context, &vw, &vh);
    FilterQuadVertex vertices[4];
    MakeRectVertices(0.0f, 0.0f, vw, vh, vw, vh, tu0, tv0, tu1, tv1, depth, vertices);
    DrawQuadVerticesAtDepth(context, vertices);
}

// The rectangle is in pixels of the viewport at the moment of the call and is not clipped. The
// texture coordinates are taken as given, normalised to the texture.
void FilterManager::DrawScreenRect(IDrawContext* context, const RECT& rect, zk_float32 tu0, zk_float32 tv0,
                                   zk_float32 tu1, zk_float32 tv1) const {
    if (context == nullptr) return;
    context->SetVertexDeclaration(m_quadDeclaration.Get());
    zk_float32 vw, vh;
    FilterManagerDetail::ViewportSize(context, &vw, &vh);
    FilterQuadVertex vertices[4];
    MakeRectVertices(static_cast<zk_float32>(rect.left), static_cast<zk_float32>(rect.top),
                     static_cast<zk_float32>(rect.right), static_cast<zk_float32>(rect.bottom), vw, vh, tu0, tv0, tu1,
                     tv1, 1.0f, vertices);
    DrawQuadVertices(context, vertices);
}

// Draws the source into the target with a linear filter, scaling when the rectangles differ in
// size. A null target means the one already bound; a null targetRect means the whole target or,
// without a target, the whole viewport. Texture 0, its filters and the render states set here stay
// set afterwards, and the address modes of sampler 0 are left as they were.
void FilterManager::CopyTexture(IDrawContext* context, ZKGR::ZKSurface* target, const RECT* targetRect,
                                ZKGR::ZKTexture2D* source, const RECT* sourceRect, bool keepDepth) const {
    using namespace FilterManagerDetail;
    if (context == nullptr || source == nullptr) return;
    RECT dst{0, 0, 0, 0};
    if (targetRect != nullptr) {
        dst = *targetRect;
    } else if (target != nullptr) {
        dst = RECT{0, 0, static_cast<zk_int32>(target->GetWidth()), static_cast<zk_int32>(target->GetHeight())};
    } else {
        zk_float32 vw, vh;
        ViewportSize(context, &vw, &vh);
        dst = RECT{0, 0, static_cast<zk_int32>(vw), static_cast<zk_int32>(vh)};
    }
    const zk_float32 sw = source->GetWidth() == 0 ? 1.0f : static_cast<zk_float32>(source->GetWidth());
    const zk_float32 sh = source->GetHeight() == 0 ? 1.0f : static_cast<zk_float32>(source->GetHeight());
    const RECT src = sourceRect != nullptr ? *sourceRect
                                           : RECT{0, 0, static_cast<zk_int32>(source->GetWidth()),
                                                  static_cast<zk_int32>(source->GetHeight())};
    // Direct3D 9 does not allow a depth surface smaller than the render target, so the depth
    // surface is unbound unless the caller asks to keep it. The condition is repeated at the pop
    // to keep the stack balanced.
    if (!keepDepth) context->PushDepthStencil(nullptr);
    if (target != nullptr) context->PushRenderTarget(0, target);
    BindShader(m_slots[kFilterShaderSampleColor1], *context);
    BindShader(m_slots[kFilterShaderScreenSpaceQuadVS], *context);
    context->SetRenderState(kStateDepth, 0);
    context->SetRenderState(kStateAlphaBlend, 0);
    context->SetRenderState(kStateAlphaTest, 0);
    context->SetRenderState(kStateCull, kCullNone);
    context->SetTexture(0, source);
    context->SetSamplerState(0, kSamplerMin, kFilterLinear);
    context->SetSamplerState(0, kSamplerMag, kFilterLinear);
    context->SetSamplerState(0, kSamplerMip, kFilterLinear);
    // Source pixels become fractions of the texture size: 64 to 128 in a texture 256 wide gives
    // 0.25 to 0.5.
    DrawScreenRect(context, dst, static_cast<zk_float32>(src.left) / sw, static_cast<zk_float32>(src.top) / sh,
                   static_cast<zk_float32>(src.right) / sw, static_cast<zk_float32>(src.bottom) / sh);
    if (!keepDepth) context->PopDepthStencil();
    if (target != nullptr) context->PopRenderTarget(0);
}

// Blurs in one pass of 13 taps, using the rotation noise as a second input. Source and target must
// be different textures, since one is read while the other is written. A null target draws into
// the one already bound.
void FilterManager::GaussianBlur(IDrawContext* context, ZKGR::ZKTexture2D* source, zk_float32 radius,
                                 const RECT* targetRect, ZKGR::ZKSurface* target) const {
    using namespace FilterManagerDetail;
    if (context == nullptr || source == nullptr) return;
    context->PushDepthStencil(nullptr);
    if (target != nullptr) context->PushRenderTarget(0, target);
    BindShader(m_slots[kFilterShaderSample13Weight], *context);
    BindShader(m_slots[kFilterShaderScreenSpaceQuadVS], *context);
    context->SetVertexDeclaration(m_quadDeclaration.Get());
    zk_float32 taps[13][4];
    ComputeBlurTaps(radius, taps);
    // The taps take pixel constants 32 to 44; the two constants set further down take 48 and 49.
    context->SetPixelShaderConstantF(32, 13, &taps[0][0]);
    context->SetRenderState(kStateDepth, 0);
    context->SetRenderState(kStateAlphaTest, 0);
    context->SetRenderState(kStateAlphaBlend, 0);
    context->SetRenderState(kStateCull, kCullNone);
    context->SetTexture(0, source);
    context->SetSamplerState(0, kSamplerMin, kFilterLinear);
    context->SetSamplerState(0, kSamplerMag, kFilterLinear);
    context->SetSamplerState(0, kSamplerMip, kFilterLinear);
    // Taps beyond the border repeat the edge texel instead of fetching colour from the opposite
    // side.
    context->SetSamplerState(0, kSamplerAddressU, kAddressClamp);
    context->SetSamplerState(0, kSamplerAddressV, kAddressClamp);
    context->SetTexture(2, m_rotationNoise != nullptr ? m_rotationNoise->GetTexture2D() : nullptr);
    // The noise is read texel by texel and repeats over the screen, so it needs point filtering
    // and wrapping. Linear filtering would mix neighbouring vectors.
    context->SetSamplerState(2, kSamplerMin, kFilterPoint);
    context->SetSamplerState(2, kSamplerMag, kFilterPoint);
    context->SetSamplerState(2, kSamplerMip, kFilterPoint);
    context->SetSamplerState(2, kSamplerAddressU, kAddressWrap);
    context->SetSamplerState(2, kSamplerAddressV, kAddressWrap);
    zk_float32 vw, vh;
    // Read after the target has been pushed, because the constants have to fit the surface being
    // drawn.
    ViewportSize(context, &vw, &vh);
    // First the number of times the 64-texel noise repeats over the viewport, then the size of one
    // pixel: a viewport of 960 x 540 gives 15 and 8.4375, then 1/960 and 1/540.
    const zk_float32 constants[8] = {vw / 64.0f, vh / 64.0f, 0.0f, 0.0f,
                                     vw != 0.0f ? 1.0f / vw : 0.0f, vh != 0.0f ? 1.0f / vh : 0.0f, 0.0f, 0.0f};
    context->SetPixelShaderConstantF(48, 2, constants);
    if (targetRect != nullptr) {
        zk_float32 tw = vw, th = vh;
        if (target != nullptr) {
            tw = static_cast<zk_float32>(target->GetWidth());
            th = static_cast<zk_float32>(target->GetHeight());
        }
        if (tw == 0.0f) tw = 1.0f;
        if (th == 0.0f) th = 1.0f;
        // The source is read at the same relative place as the rectangle has in the target: 100 to
        // 200 in a target 400 wide reads 0.25 to 0.5. Source and target therefore need the same
        // layout.
        DrawScreenRect(context, *targetRect, static_cast<zk_float32>(targetRect->left) / tw,
                       static_cast<zk_float32>(targetRect->top) / th, static_cast<zk_float32>(targetRect->right) / tw,
                       static_cast<zk_float32>(targetRect->bottom) / th);
    } else {
        DrawFullScreenQuad(context, 0.0f, 0.0f, 1.0f, 1.0f);
    }
    if (target != nullptr) context->PopRenderTarget(0);
    context->PopDepthStencil();
}

// Blurs part of the screen in place: the back buffer is copied, reduced into work texture 0,
// blurred into work texture 1 and drawn back over the region. A null rect means the whole surface.
// Nothing is drawn when a surface is missing or the region lies outside the screen.
void FilterManager::BlurScreenRegion(IDrawContext* context, zk_float32 radius, const RECT* rect) const {
    using namespace FilterManagerDetail;
    if (context == nullptr) return;
    ZKGR::ZKSurface* backBuffer = GetBackBufferSurface();
    ZKGR::ZKTexture2D* copy = GetBackBufferCopyTexture();
    if (backBuffer == nullptr || copy == nullptr || m_work[0] == nullptr || m_work[1] == nullptr) return;
    const zk_int32 width = static_cast<zk_int32>(backBuffer->GetWidth());
    const zk_int32 height = static_cast<zk_int32>(backBuffer->GetHeight());
    const RECT region = rect != nullptr ? Clip(*rect, width, height) : RECT{0, 0, width, height};
    if (IsEmpty(region)) return;
    // The area processed is larger than the region, so that taps near its edge find real picture
    // instead of old contents of the work textures.
    const zk_int32 margin = static_cast<zk_int32>(radius + 2.0f);
    // Rounds outwards to even pixels, so that halving loses nothing. With radius 4 the margin is
    // 6, and a region from 101 to 200 becomes 94 to 206, or 47 to 103 at half size.
    RECT expanded{(region.left - margin) & ~1, (region.top - margin) & ~1, (region.right + margin + 1) & ~1,
                  (region.bottom + margin + 1) & ~1};
    expanded = Clip(expanded, width, height);
    ZKGR::ZKSurface* copySurface = copy->GetSurface(0);  // the texture's own; not counted
    // The back buffer cannot be read as a texture while it is the target, so the pixels go through
    // the copy. The same rectangle serves both surfaces, so the copy must be at least as large as
    // the back buffer.
    context->StretchRect(backBuffer, &expanded, copySurface, &expanded, kFilterLinear);
    const RECT half{expanded.left / 2, expanded.top / 2, expanded.right / 2, expanded.bottom / 2};
    // Unlike the surface of the copy above, these two are counted references, which the Unref
    // calls at the end give back.
    ZKGR::ZKSurface* work0 = m_work[0]->GetSurface(0);
    ZKGR::ZKSurface* work1 = m_work[1]->GetSurface(0);
    if (work0 != nullptr && work1 != nullptr) {
        CopyTexture(context, work0, &half, copy, &expanded, false);
        // At half size a pixel covers two screen pixels, so half the radius gives the same spread
        // on the screen.
        GaussianBlur(context, m_work[0]->GetTexture2D(), radius * 0.5f, &half, work1);
        // The source rectangle in half-size pixels, kept fractional.
        const zk_float32 hw = static_cast<zk_float32>(m_work[1]->GetTexture2D()->GetWidth());
        const zk_float32 hh = static_cast<zk_float32>(m_work[1]->GetTexture2D()->GetHeight());
        context->PushDepthStencil(nullptr);
        // Pushed explicitly, since the target bound in the context may be another one at this
        // point.
        context->PushRenderTarget(0, backBuffer);
        BindShader(m_slots[kFilterShaderSampleColor1], *context);
        BindShader(m_slots[kFilterShaderScreenSpaceQuadVS], *context);
        context->SetRenderState(kStateDepth, 0);
        context->SetRenderState(kStateAlphaBlend, 0);
        context->SetRenderState(kStateAlphaTest, 0);
        context->SetRenderState(kStateCull, kCullNone);
        context->SetTexture(0, m_work[1]->GetTexture2D());
        context->SetSamplerState(0, kSamplerMin, kFilterLinear);
        context->SetSamplerState(0, kSamplerMag, kFilterLinear);
        context->SetSamplerState(0, kSamplerMip, kFilterLinear);
        // Draws only the requested region, not the enlarged one. With a left edge of 101 and a
        // work texture 960 wide, the coordinate is 50.5 / 960; rounding to whole half-size pixels
        // would shift the picture.
        DrawScreenRect(context, region, region.left * 0.5f / (hw > 0 ? hw : 1.0f),
                       region.top * 0.5f / (hh > 0 ? hh : 1.0f), region.right * 0.5f / (hw > 0 ? hw : 1.0f),
                       region.bottom * 0.5f / (hh > 0 ? hh : 1.0f));
        context->PopDepthStencil();
        context->PopRenderTarget(0);
    }
    // Outside the block above, so that when only one of the surfaces exists its reference is
    // dropped too.
    if (work0 != nullptr) work0->Unref();
    if (work1 != nullptr) work1->Unref();
}

// The filter binders are start-up inputs: a missing one is named with the start-up's other reads.
bool FilterManager::ReadWholeFile(Memory& memory, const zk_wchar* path) { return StartupLoadLedger::LoadFile(memory, path); }

// Gives 0 x 0 without a DrawSystem, which makes CreateWorkTextures skip the render targets.
void FilterManager::GetScreenSize(zk_int32* width, zk_int32* height) const {
    DrawSystem* system = DrawSystem::GetCurrent();
    *width = system != nullptr ? system->GetScreenWidth() : 0;
    *height = system != nullptr ? system->GetScreenHeight() : 0;
}

// Answers with the render target the DrawSystem holds as current at the time of the call, so it is
// fetched anew for each blur rather than stored.
ZKGR::ZKSurface* FilterManager::GetBackBufferSurface() const {
    DrawSystem* system = DrawSystem::GetCurrent();
    return system != nullptr ? system->GetCurrentRenderTarget() : nullptr;
}

ZKGR::ZKTexture2D* FilterManager::GetBackBufferCopyTexture() const {
    DrawSystem* system = DrawSystem::GetCurrent();
    return system != nullptr ? system->GetScreenTexture() : nullptr;
}

// The list holds one reference per texture. Clearing it afterwards lets both OnScreenSizeChanged
// and Finalize call this without releasing twice.
void FilterManager::ReleaseTemporaryTextures() {
    for (Texture2D* texture : m_temporaryTextures) texture->Release();
    m_temporaryTextures.clear();
}

// Gives up the holders themselves, unlike OnScreenSizeChanged, which only empties them. Addresses
// from GetWorkTexture are no longer valid after this.
void FilterManager::ReleaseWorkTextures() {
    for (Texture2D*& texture : m_work) ReleaseGraphicsObject(texture);
}
