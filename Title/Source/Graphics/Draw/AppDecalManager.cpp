/*
 * Turns rows of the decal parameter table into decals and sets device states around each decal
 * draw. The manager requests the archive and the table, and AddDecal later decodes one row, finds
 * its textures in the archive and hands the filled parameters to the base's CreateDecal. Nothing
 * is placed until the table reports itself loaded, so a failed AddDecal may succeed on a later
 * call. At draw time the renderer binds the shadow, light and fog for two decal types, then wraps
 * the base draw in a stencil test.
 */
#include "Title/Source/Graphics/Draw/AppDecalManager.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/GX/AppDecalResourceObject.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/TpfFileCap.h"
#include "Title/Source/Graphics/Draw/GraphicsServices.h"
#include "Title/Source/Graphics/Draw/RaveloDrawScene.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"
#include "Title/Source/Graphics/Draw/RaveloSceneLighting.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/AppModel/RaveloDrawPassContext.h"

namespace AppDecalManagerDetail {

// Joins the bytes lowest first, so the result does not depend on the machine's byte order or on
// the alignment of p: 01 02 00 00 gives 0x0201, or 513. Each byte is made unsigned 32-bit before
// its shift, which keeps the top byte from being shifted into a signed int's sign bit.
zk_int32 ReadInt32(const zk_uint8* p) {
    return zk_int32(zk_uint32(p[0]) | zk_uint32(p[1]) << 8 | zk_uint32(p[2]) << 16 | zk_uint32(p[3]) << 24);
}

zk_float32 ReadFloat32(const zk_uint8* p) {
    const zk_uint32 bits = zk_uint32(ReadInt32(p));
    // Copies the bit pattern instead of converting the number: bytes 00 00 80 3F give bits
    // 0x3F800000, which is 1.0. Reading through a cast float pointer would break the aliasing
    // rules.
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The path as the resource manager's wide names.
std::u16string Widen(const char* path) {
    std::u16string wide;
    // Each byte becomes one 16-bit unit, with no multi-byte decoding. The unsigned char cast stops
    // sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. The path must not be null; both
    // callers check that first.
    for (const char* c = path; *c != '\0'; ++c) wide.push_back(zk_wchar(static_cast<unsigned char>(*c)));
    return wide;
}

ZKKR::ZKAllocator* HeapOrNull(zk_int32 heapId) { return GetHeapAllocator(heapId); }

}  // namespace AppDecalManagerDetail

bool DecalParamRow::Read(const void* data, zk_size_t size) {
    using AppDecalManagerDetail::ReadFloat32;
    using AppDecalManagerDetail::ReadInt32;
    if (data == nullptr || size < kSize) return false;
    const zk_uint8* p = static_cast<const zk_uint8*>(data);
    // The offsets below are the file layout, not the struct's: size at 0, two texture ids at 12,
    // colour bytes at 20, two floats at 24, setting at 32 and the flags at 36 and 37, which makes
    // 38 bytes. The this-> is needed because the parameter named size hides the member.
    for (int i = 0; i < 3; ++i) this->size[i] = ReadFloat32(p + 4 * i);
    textureId = ReadInt32(p + 12);
    secondTextureId = ReadInt32(p + 16);
    red = p[20];
    green = p[21];
    blue = p[22];
    alpha = p[23];
    value1 = ReadFloat32(p + 24);
    value2 = ReadFloat32(p + 28);
    setting = ReadInt32(p + 32);
    firstFlag = p[36];
    secondFlag = p[37];
    return true;
}

// --- renderer ---------------------------------------------------------------------------------

RaveloDrawSystem* AppDeferredDecalRenderer::FindDrawSystem() const {
    // A draw system given to the constructor wins. Otherwise it is looked up again on each call,
    // so nothing stale is kept, and the result can be null.
    if (m_drawSystem != nullptr) return m_drawSystem;
    GraphicsServices* subsystems = GetGraphicsServices();
    return subsystems != nullptr ? subsystems->GetFrameworkDrawSystem() : nullptr;
}

void AppDeferredDecalRenderer::DrawDecal(GXDecalManager* manager, GXDrawExecContext* context, zk_uint32 decalType,
                                         GXDeferredDecal* decal, zk_uintptr data) {
    if (context == nullptr || context->drawContext == nullptr || decal == nullptr) return;
    IDrawContext* dc = context->drawContext;
    // Other decal types skip the lighting set-up but still get the stencil test and the base draw
    // below.
    if (decalType == 1 || decalType == 2) {
        using namespace GXFilterStates;
        const RaveloDrawRunnerContext* runner = RaveloDrawRunnerContext::FromExec(context);
        RaveloDrawScene* state = runner != nullptr ? runner->drawState : nullptr;
        ZKGR::ZKTextureBase* shadow = nullptr;
        if (state != nullptr && state->shadowsThisFrame != 0 && state->shadowMode == 1)
            shadow = state->GetScreenSpaceShadow().GetResultTexture();
        // Reached when no shadow was drawn this frame, when the mode is not 1 or when the result
        // texture is null. The sampler is then set to the default texture, or to null without a
        // draw system, so a decal does not sample whatever an earlier draw left bound.
        if (shadow == nullptr) {
            ::DrawSystem* system = ::DrawSystem::GetCurrent();
            shadow = system != nullptr ? system->GetDefaultTexture(0) : nullptr;
        }
        dc->SetTexture(kShadowSampler, shadow);
        // State and value pairs; the count passed below is the number of pairs, 3, not the array
        // length of 6.
        const zk_uint32 sampler[] = {kMagFilter, kFilterLinear, kMinFilter, kFilterLinear, kMipFilter, 0};
        dc->SetSamplerStates(kShadowSampler, sampler, 3);
        RaveloDrawSystem* drawSystem = FindDrawSystem();
        RaveloSceneLighting* lighting = drawSystem != nullptr ? drawSystem->GetOwnSceneLighting() : nullptr;
        if (lighting != nullptr) {
            // Indices outside the twelve records (0xFFFF among them) apply nothing.
            if (const SceneLightRecord* light = lighting->GetLight(decal->GetLightIndex()))
                light->Apply(dc, context->cameraMatrix);
            if (const SceneFogRecord* fog = lighting->GetFogRecord(decal->GetFogIndex()))
                fog->Record(dc, context->cameraMatrix);
        }
    }
    // Stencil on, one-sided, comparison 2, keep on every outcome, reference 1, read mask 255,
    // write mask 0.
    const zk_uint32 stencil[] = {9, 1, 10, 0, 11, 2, 15, 0, 16, 0, 17, 0, 12, 1, 13, 255, 14, 0};
    dc->SetRenderStates(stencil, 9);
    // The base draw must come after the lighting and stencil states, because they are what it
    // draws with.
    GXDeferredDecalRenderer::DrawDecal(manager, context, decalType, decal, data);
    // Only the stencil switch is turned back off. The other eight values stay set in the context,
    // so a later draw that enables the stencil must set its own.
    dc->SetRenderState(9, 0);
}

// --- manager ----------------------------------------------------------------------------------

AppDecalManager::AppDecalManager(ZKKR::ZKAllocator* allocator, AppResourceManager* resources)
    : GXDecalManager(allocator), m_resources(resources) {}

AppDecalManager::~AppDecalManager() {
    m_table.Assign(nullptr);
    m_archive.Assign(nullptr);
    // The renderer the caller gave stays the caller's.
    if (m_givenRenderer != nullptr && GetRenderer() == m_givenRenderer) DetachRenderer();
}

void AppDecalManager::SetRenderer(AppDeferredDecalRenderer* renderer) {
    // The previous renderer is detached before the base receives the new one. With a null renderer
    // m_givenRenderer becomes null too, so a renderer the base made for itself is not detached
    // here or in the destructor.
    if (m_givenRenderer != nullptr && GetRenderer() == m_givenRenderer) DetachRenderer();
    m_givenRenderer = renderer;
    GXDecalManager::Initialize(renderer, ZKGR::GetCurrentDrawDevice());
}

void AppDecalManager::Initialize() {
    RequestShaders();
    // Without a resource manager this leaves the references alone, so resources set through
    // HoldResources stay held.
    if (m_resources == nullptr) return;
    m_archive.Assign(m_resources->GetDecalResourceObject(
        kArchivePath, AppDecalManagerDetail::HeapOrNull(kArchiveHeap), 0));
    // The table need not be loaded when this returns; AddDecal and GetTableCount check its load
    // state at each call.
    m_table.Assign(m_resources->GetParamFileResourceObject(
        kParamPath, AppDecalManagerDetail::HeapOrNull(kParamHeap), 0));
}

void AppDecalManager::Finalize() {
    m_table.Assign(nullptr);
    m_archive.Assign(nullptr);
    UnloadShaders();
}

void AppDecalManager::Update(zk_float32 dt) { GXDecalManager::Update(dt); }

MemoryResourceObject* AppDecalManager::RequestShaderBinder(const char* path) {
    if (m_resources == nullptr || path == nullptr) return nullptr;
    // The widened name is a temporary that lives until the end of this statement.
    MemoryResourceObject* binder =
        m_resources->GetMemoryResourceObject(AppDecalManagerDetail::Widen(path).c_str(), GetAllocator(), 0);
    // The base holds one reference of the answer and drops it once the shaders are made.
    if (binder != nullptr) {
        binder->AddReference();
        binder->RequestLoad();
    }
    return binder;
}

TpfFileCap* AppDecalManager::RequestTextureFile(const char* path) {
    if (m_resources == nullptr || path == nullptr) return nullptr;
    return m_resources->GetTpfFileCap(AppDecalManagerDetail::Widen(path).c_str(), GetAllocator(), 0);
}

void AppDecalManager::HoldResources(AppDecalResourceObject* archive, ParamFileResourceObject* table) {
    m_archive.Assign(archive);
    m_table.Assign(table);
}

AppDecalResourceObject* AppDecalManager::GetArchive() const {
    // The downcast is unchecked, so m_archive must only ever be assigned a decal archive. The same
    // holds for m_table and parameter files below.
    return static_cast<AppDecalResourceObject*>(m_archive.Get());
}

ParamFileResourceObject* AppDecalManager::GetParamTable() const {
    return static_cast<ParamFileResourceObject*>(m_table.Get());
}

ResourceLoadCount AppDecalManager::GetTableCount() const {
    const ParamFileResourceObject* table = GetParamTable();
    if (table == nullptr) return ResourceLoadCount{};
    const Memory& bytes = table->GetMemory();
    // The order matters: the row check reads the bytes, so it runs only once the table is loaded
    // and has data. The result is {0, 1} while the table is held but not accepted, and {1, 1} once
    // it is.
    const bool accepted = table->GetLoadState() == kResourceLoadLoaded && bytes.GetData() != nullptr &&
                          ParamTable::CheckRowSize(bytes.GetData(), bytes.GetSize(), DecalParamRow::kSize);
    return ResourceLoadCount{accepted ? 1 : 0, 1};
}

zk_uint8 AppDecalManager::ScaleAlpha(zk_uint8 alpha, zk_float32 factor) {
    // Clamped rather than wrapped: a factor above 1 must not turn a bright decal faint.
    const zk_float32 scaled = std::trunc(zk_float32(alpha) * factor);
    // Written as a negated comparison so that NaN also gives 0, since converting NaN to an integer
    // is undefined.
    if (!(scaled > 0.0f)) return 0;
    // Alpha 101 at factor 0.5 is 50.5 and gives 50; alpha 200 at factor 2 is 400 and gives 255.
    return scaled >= 255.0f ? zk_uint8(255) : zk_uint8(scaled);
}

zk_int32 AppDecalManager::AddDecal(zk_int32 decalId, const Matrix44& world, zk_float32 alphaFactor) {
    AppDecalResourceObject* archive = GetArchive();
    ParamFileResourceObject* table = GetParamTable();
    if (archive == nullptr || table == nullptr || table->GetLoadState() != kResourceLoadLoaded) return -1;
    const Memory& bytes = table->GetMemory();
    const zk_uint8* image = static_cast<const zk_uint8*>(bytes.GetData());
    const zk_size_t imageSize = bytes.GetSize();
    const ParamTable rows(image, imageSize);
    const zk_int32 index = rows.FindRowIndex(zk_uint32(decalId));
    if (index < 0) return -1;
    const ParamRowView view = rows.GetRow(index);
    if (view.IsEmpty()) return -1;
    // A row too short for the decal's fields is a broken table: no decal.
    const zk_size_t offset = zk_size_t(static_cast<const zk_uint8*>(view.data) - image);
    DecalParamRow row;
    // The offset test comes first because imageSize - offset is unsigned and would wrap to a huge
    // size. In a 1000-byte image, a row starting at 970 has 30 bytes left, fewer than 38, so Read
    // refuses it.
    if (offset > imageSize || !row.Read(view.data, imageSize - offset)) return -1;

    ZKGR::ZKTexture2D* texture = archive->FindTexture(row.textureId);
    if (texture == nullptr) return -1;
    // The second texture is optional: id 0 means none, and an id the archive lacks also gives null
    // without stopping the decal.
    ZKGR::ZKTexture2D* second = row.secondTextureId != 0 ? archive->FindTexture(row.secondTextureId) : nullptr;

    GXOrientedBox placement{{row.size[0], row.size[1], row.size[2], 0.0f}, world};
    GXDecalParams params;
    params.decalTexture = texture;
    params.normalTexture = second;
    params.lifetime = row.value1;
    params.parallaxScale = row.value2;
    // A negative setting becomes 0xFFFF, so -1 in the table does not depend on narrowing.
    params.values[0] = row.setting < 0 ? zk_uint16(0xFFFF) : zk_uint16(row.setting);
    params.mirror = (row.firstFlag == 1 || row.firstFlag == 2) ? 1u : 0u;
    // Packs the colour as alpha, red, green, blue from the top byte down: scaled alpha 128 with
    // red 255, green 64 and blue 0 gives 0x80FF4000. Only alpha is affected by the factor.
    params.colour = zk_uint32(ScaleAlpha(row.alpha, alphaFactor)) << 24 | zk_uint32(row.red) << 16 |
                    zk_uint32(row.green) << 8 | zk_uint32(row.blue);
    const bool randomRotation = row.secondFlag == 1;
    return CreateDecal(placement, &params, &randomRotation);
}
