/*
 * Turns two name tables and one index table into bindable shader combinations. Load makes one
 * object per shader and declaration slot, then joins them by index through kRows, so a combination
 * borrows pointers that the slot arrays own. Apply binds one combination and resets the pixel
 * colour, after which SetColor and SetTransform overwrite constants for the next draw. A failed
 * read or creation only empties the combinations that use that part. The file reader is shared by
 * all sets in the process and has to be chosen before Load.
 */
#include "Framework/Source/Draw/Context/SimpleShaderSet.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileLoadingService.h"
#include "Framework/Source/Resource/StartupLoadLedger.h"

namespace SimpleShaderSetDetail {

// The position is the slot number that kRows refers to. Slots 1 and 4 name the same file but
// become two separate shader objects, each with its own reference.
constexpr const zk_wchar* kVertexNames[SimpleShaderSet::kVertexShaderCount] = {
    u"_V", u"_Transform_V", u"_Single2DTexture_V", u"_TransformSingle2DTexture_V", u"_Transform_V"};
constexpr const zk_wchar* kPixelNames[SimpleShaderSet::kPixelShaderCount] = {u"_Color_F", u"_ConstantColor_F",
                                                                             u"_Single2DTexture_F"};

// The counts in kDeclarations repeat the lengths of these arrays by hand, so adding or removing an
// element means changing the count there too.
const ZKGR::ZKVertexElement kDeclaration0[] = {{0, 0, 3, 0, 0}, {0, 16, 3, 5, 0}};
const ZKGR::ZKVertexElement kDeclaration1[] = {{0, 0, 3, 0, 0}, {0, 16, 3, 5, 0}, {0, 32, 1, 5, 1}};
const ZKGR::ZKVertexElement kDeclaration2[] = {{0, 0, 2, 0, 0}, {0, 12, 16, 5, 0}};
struct DeclarationRow {
    const ZKGR::ZKVertexElement* elements;
    zk_uint32 count;
};
const DeclarationRow kDeclarations[SimpleShaderSet::kDeclarationCount] = {
    {kDeclaration0, 2}, {kDeclaration1, 3}, {kDeclaration2, 2}};

// Combination rows: vertex shader, pixel shader, declaration.
constexpr zk_int32 kRows[SimpleShaderSet::kCombinationCount][3] = {{0, 0, 0}, {0, 1, 0}, {2, 2, 1}, {1, 0, 0},
                                                                   {1, 1, 0}, {3, 2, 1}, {4, 0, 2}};

// Shader files are read into the temporary-work heap.
constexpr zk_int32 kReadHeapId = 14;
// MakeShader refuses a length of 260 or more, so the longest path that gets read has 259
// characters.
constexpr zk_size_t kMaxPath = 260;

SimpleShaderSet::FileReader g_reader = nullptr;

bool ReadFile(Memory& memory, const zk_wchar* path) {
    // The simple shaders are start-up inputs: a missing one is named with the start-up's other reads.
    return g_reader != nullptr ? g_reader(memory, path) : StartupLoadLedger::LoadFile(memory, path);
}

// Gives null for a path that is too long, a failed or empty read, or a size that the 32-bit length
// argument cannot carry. The file bytes live only until the return.
template <class T>
T* MakeShader(ZKKR::ZKAllocator* allocator, const zk_wchar* name) {
    ZKTX::ZKWString path;
    path.format(u"%s%s%s", SimpleShaderSet::kShaderPathPrefix, name, SimpleShaderSet::kShaderPathSuffix);
    if (path.length() >= kMaxPath) return nullptr;
    Memory bytes(kReadHeapId);
    if (!ReadFile(bytes, path.c_str()) || bytes.GetData() == nullptr || bytes.GetSize() == 0 ||
        bytes.GetSize() > 0xFFFFFFFFu)
        return nullptr;
    return ZKGR::NewShaderFromByteCode<T>(ZKGR::GetCurrentDrawDevice(), allocator, bytes.GetData(),
                                          static_cast<zk_uint32>(bytes.GetSize()));
}

}  // namespace SimpleShaderSetDetail

const zk_wchar* SimpleShaderSet::GetVertexShaderName(zk_int32 index) {
    return index >= 0 && index < kVertexShaderCount ? SimpleShaderSetDetail::kVertexNames[index] : nullptr;
}

const zk_wchar* SimpleShaderSet::GetPixelShaderName(zk_int32 index) {
    return index >= 0 && index < kPixelShaderCount ? SimpleShaderSetDetail::kPixelNames[index] : nullptr;
}

void SimpleShaderSet::SetFileReader(FileReader reader) { SimpleShaderSetDetail::g_reader = reader; }

// Overwrites the pointers without dropping references, so a loaded set has to go through Release
// first. The constructor relies on this to give the raw arrays their first values.
void SimpleShaderSet::Init(ZKKR::ZKAllocator* allocator) {
    m_allocator = allocator;
    for (Combination& combination : m_combinations) combination = Combination{nullptr, nullptr, nullptr};
    for (auto*& declaration : m_declarations) declaration = nullptr;
    for (auto*& shader : m_vertexShaders) shader = nullptr;
    for (auto*& shader : m_pixelShaders) shader = nullptr;
}

void SimpleShaderSet::Load() {
    using namespace SimpleShaderSetDetail;
    // Makes a second Load a clean reload. It runs before the device check, so a Load without a
    // device leaves the set empty rather than keeping the old shaders.
    Release();
    if (m_allocator == nullptr || ZKGR::GetCurrentDrawDevice() == nullptr) return;
    for (zk_int32 i = 0; i < kVertexShaderCount; ++i)
        m_vertexShaders[i] = MakeShader<ZKGR::ZKVertexShader>(m_allocator, kVertexNames[i]);
    for (zk_int32 i = 0; i < kPixelShaderCount; ++i)
        m_pixelShaders[i] = MakeShader<ZKGR::ZKPixelShader>(m_allocator, kPixelNames[i]);
    for (zk_int32 i = 0; i < kDeclarationCount; ++i) {
        auto* declaration =
            ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(m_allocator, ZKGR::GetCurrentDrawDevice(), m_allocator);
        if (declaration == nullptr) continue;
        // This reference becomes the set's own when Create succeeds and is given back by Release;
        // when Create fails, the Unref below drops it at once.
        declaration->AddRef();
        if (declaration->Create(kDeclarations[i].elements, kDeclarations[i].count)) {
            m_declarations[i] = declaration;
        } else {
            declaration->Unref();
        }
    }
    // A combination is filled with all three parts or not at all. Row 5, {3, 2, 1}, joins the
    // transforming texture vertex shader, the texture pixel shader and the three-element
    // declaration.
    for (zk_int32 i = 0; i < kCombinationCount; ++i) {
        ZKGR::ZKVertexShader* vertex = m_vertexShaders[kRows[i][0]];
        ZKGR::ZKPixelShader* pixel = m_pixelShaders[kRows[i][1]];
        ZKGR::ZKVertexDeclaration* declaration = m_declarations[kRows[i][2]];
        if (vertex != nullptr && pixel != nullptr && declaration != nullptr)
            m_combinations[i] = Combination{declaration, vertex, pixel};
    }
}

void SimpleShaderSet::Release() {
    for (auto*& shader : m_vertexShaders) ZKUT::DropRef(shader);
    for (auto*& shader : m_pixelShaders) ZKUT::DropRef(shader);
    for (auto*& declaration : m_declarations) ZKUT::DropRef(declaration);
    // The combinations hold no references of their own; clearing them makes a later Apply return
    // false instead of binding dropped objects.
    for (Combination& combination : m_combinations) combination = Combination{nullptr, nullptr, nullptr};
}

bool SimpleShaderSet::Apply(IDrawContext* context, zk_int32 index) const {
    if (context == nullptr || index < 0 || index >= kCombinationCount) return false;
    const Combination& combination = m_combinations[index];
    // Testing one member is enough, because Load never stores a partly filled combination.
    if (combination.declaration == nullptr) return false;
    context->SetVertexDeclaration(combination.declaration);
    context->SetVertexShader(combination.vertexShader);
    context->SetPixelShader(combination.pixelShader);
    static constexpr zk_float32 kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Undoes the colour left by an earlier draw, so SetColor has an effect only when called after
    // Apply.
    context->SetPixelShaderConstantF(0, 1, kWhite);
    return true;
}

void SimpleShaderSet::SetTransform(IDrawContext* context, const Matrix44& matrix) {
    // Sends four registers, 16 floats, starting at the first row, which relies on the rows lying
    // in memory without gaps.
    if (context != nullptr) context->SetVertexShaderConstantF(0, 4, &matrix.row[0].x);
}

void SimpleShaderSet::SetColor(IDrawContext* context, const zk_float32 (&colour)[4]) {
    if (context != nullptr) context->SetPixelShaderConstantF(0, 1, colour);
}

// Counts slots, not files: if the file shared by vertex slots 1 and 4 is missing, the result is 6
// rather than 7.
zk_int32 SimpleShaderSet::GetLoadedCount() const {
    zk_int32 count = 0;
    for (auto* shader : m_vertexShaders) count += shader != nullptr;
    for (auto* shader : m_pixelShaders) count += shader != nullptr;
    return count;
}
