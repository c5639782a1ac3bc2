/*
 * Turns the entries of one shader binder into four vertex and pixel shader pairs, builds two
 * vertex declarations, and tallies draws per frame. Load starts with Unload, reads the file, then
 * runs MakeShader once for each name in the two name tables, so table position, array slot and
 * pair index are the same number. What was made stays owned here until Drop releases it, and the
 * getters lend the pointers without adding a reference. The draw counts are separate state that
 * neither Load nor Unload touches.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"

namespace FeRenderSystemDetail {

// Row i here and row i of kPixelNames form pair i, so the two tables must be reordered together.
// The array size comes from kShaderPairCount: a row left out would be a null name.
constexpr const zk_wchar* kVertexNames[FeRenderSystem::kShaderPairCount] = {
    u"FeShader_Tex1Color.vpo", u"FeShader_Tex1ColorMask.vpo", u"FeShader_Tex1ColorMask2.vpo",
    u"FeShader_Tex1ColorChrPic.vpo"};
constexpr const zk_wchar* kPixelNames[FeRenderSystem::kShaderPairCount] = {
    u"FeShader_SingleTexColor.fpo", u"FeShader_SingleTexColorMask.fpo", u"FeShader_SingleTexColorMask2.fpo",
    u"FeShader_SingleTexColorChrPic.fpo"};

// Offsets follow from the sizes before them: the position fills bytes 0 to 11, the colour 12 to 15
// and the texture coordinate 16 to 23, which gives kStrideA = 24. Changing an element means
// changing the stride too.
const ZKGR::ZKVertexElement kLayoutA[3] = {
    {0, 0, 2, D3DDECLUSAGE_POSITION, 0}, {0, 12, 16, D3DDECLUSAGE_COLOR, 0}, {0, 16, 1, D3DDECLUSAGE_TEXCOORD, 0}};
const ZKGR::ZKVertexElement kLayoutB[2] = {{0, 0, 2, D3DDECLUSAGE_POSITION, 0}, {0, 12, 1, D3DDECLUSAGE_TEXCOORD, 0}};

bool InRange(zk_int32 index) { return index >= 0 && index < FeRenderSystem::kShaderPairCount; }

// The entry's program as a shader on the current device, or null when the entry is missing, empty
// or refused by the device.
template <class T>
T* MakeShader(ZKKR::ZKAllocator* allocator, BinderMemoryReader& binder, const zk_wchar* name) {
    // The seek selects the entry that ReadEntry then copies out, so the two calls must stay in
    // this order.
    if (!binder.SeekEntryByName(name)) return nullptr;
    Memory bytes(allocator);
    if (binder.ReadEntry(bytes) == 0 || bytes.GetData() == nullptr) return nullptr;
    return ZKGR::NewShaderFromByteCode<T>(ZKGR::GetCurrentDrawDevice(), allocator, bytes.GetData(),
                                          static_cast<zk_uint32>(bytes.GetSize()));
}

// Hands back a declaration carrying one reference for the caller, or null when allocation or
// Create fails.
ZKGR::ZKVertexDeclaration* MakeDeclaration(ZKKR::ZKAllocator* allocator, const ZKGR::ZKVertexElement* elements,
                                           zk_uint32 count) {
    auto* declaration =
        ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, ZKGR::GetCurrentDrawDevice(), allocator);
    if (declaration == nullptr) return nullptr;
    declaration->AddRef();
    if (!declaration->Create(elements, count)) {
        // Gives back the reference taken above, so a declaration that could not be created does
        // not leak.
        declaration->Unref();
        return nullptr;
    }
    return declaration;
}

template <class T>
void Drop(T*& object) {
    // Releases the one reference held and clears the caller's pointer, so dropping the same slot
    // twice is harmless.
    if (object != nullptr) object->Unref();
    object = nullptr;
}

}  // namespace FeRenderSystemDetail

const zk_wchar* FeRenderSystem::GetVertexShaderName(zk_int32 index) {
    return FeRenderSystemDetail::InRange(index) ? FeRenderSystemDetail::kVertexNames[index] : nullptr;
}
const zk_wchar* FeRenderSystem::GetPixelShaderName(zk_int32 index) {
    return FeRenderSystemDetail::InRange(index) ? FeRenderSystemDetail::kPixelNames[index] : nullptr;
}

FeRenderSystem::FeRenderSystem(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

FeRenderSystem::~FeRenderSystem() { Unload(); }

bool FeRenderSystem::Load(FileReader reader) {
    using namespace FeRenderSystemDetail;
    // Comes before the checks, so a Load that fails early still leaves everything released and
    // null, not the previous set.
    Unload();
    if (m_allocator == nullptr || ZKGR::GetCurrentDrawDevice() == nullptr) return false;
    bool opened = false;
    Memory file(m_allocator);
    const bool read = reader != nullptr ? reader(file, kShaderBinderPath) : StartupLoadLedger::LoadFile(file, kShaderBinderPath);
    // The binder takes a 32-bit size. Without the upper limit a file of 0x100000000 bytes would be
    // cast to 0 below.
    if (read && file.GetData() != nullptr && file.GetSize() != 0 && file.GetSize() <= 0xFFFFFFFFu) {
        // The binder's index lives only while the shaders are made: the temporary heap holds it.
        BinderMemoryReader binder(GetHeapAllocator(kAppHeapTemp));
        if (binder.Open(file.GetData(), static_cast<zk_uint32>(file.GetSize()))) {
            // Records only that the binder opened. Load can therefore return true with some
            // shaders null; GetLoadedShaderCount tells how many were made.
            opened = true;
            for (zk_int32 i = 0; i < kShaderPairCount; ++i) {
                m_vertexShaders[i] = MakeShader<ZKGR::ZKVertexShader>(m_allocator, binder, kVertexNames[i]);
                m_pixelShaders[i] = MakeShader<ZKGR::ZKPixelShader>(m_allocator, binder, kPixelNames[i]);
            }
        }
    }
    m_declarationA = MakeDeclaration(m_allocator, kLayoutA, 3);
    m_declarationB = MakeDeclaration(m_allocator, kLayoutB, 2);
    return opened;
}

void FeRenderSystem::Unload() {
    using FeRenderSystemDetail::Drop;
    for (auto*& shader : m_pixelShaders) Drop(shader);
    for (auto*& shader : m_vertexShaders) Drop(shader);
    Drop(m_declarationA);
    Drop(m_declarationB);
}

ZKGR::ZKVertexShader* FeRenderSystem::GetVertexShader(zk_int32 index) const {
    return FeRenderSystemDetail::InRange(index) ? m_vertexShaders[index] : nullptr;
}
ZKGR::ZKPixelShader* FeRenderSystem::GetPixelShader(zk_int32 index) const {
    return FeRenderSystemDetail::InRange(index) ? m_pixelShaders[index] : nullptr;
}
MaterialShaderPair FeRenderSystem::GetShaderPair(zk_int32 index) const {
    // An index such as 4 gives a pair of two nulls, and a pair can also be half null when just one
    // of its entries failed.
    return MaterialShaderPair{GetVertexShader(index), GetPixelShader(index)};
}

zk_int32 FeRenderSystem::GetLoadedShaderCount() const {
    zk_int32 count = 0;
    // Each comparison adds 0 or 1, so a single missing entry gives 7.
    for (auto* shader : m_vertexShaders) count += shader != nullptr;
    for (auto* shader : m_pixelShaders) count += shader != nullptr;
    return count;
}

void FeRenderSystem::EndFrame() {
    // The copy must precede the reset. A second call with nothing drawn in between makes the last
    // frame's counts 0.
    m_lastFrameCounts = m_frameCounts;
    m_frameCounts = FeDrawCounts{};
}
