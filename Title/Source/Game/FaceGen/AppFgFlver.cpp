/*
 * Turns a loaded face binder into a drawable part whose vertices, textures and material can be
 * replaced without changing the model data. Init stores the setup; Build then takes the model
 * data, makes the model control on it, and makes the vertex copies and material patches that the
 * setup flags ask for. Built and ready are separate states: a built part becomes ready only when
 * BindTextures succeeds, which Update tries each frame, and from then on Update only advances the
 * control. A copy draws the same part through a control of its own while borrowing the source's
 * model data, vertex copies and patches, so the source has to stay alive while the copy uses them.
 */
#include "Title/Source/Game/FaceGen/AppFgFlver.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Resource/AppCharacterResources.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Game/FaceGen/AppFgFlverMaterialPatch.h"
#include "Title/Source/Game/FaceGen/AppFgFlverVertex.h"
#include "Title/Source/Game/FaceGen/AppFgResource.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFgFlverDetail {

// The texture list of a face binder: its model data's textures, else its own texture container.
TextureContainer* TextureList(AppFgResource* resource) {
    // The container is used only when the object has no model data at all. Model data without
    // textures gives null, not the container.
    AppFgResourceObject* object = resource != nullptr ? resource->GetResourceObject() : nullptr;
    if (object == nullptr) return nullptr;
    AppFlverModelData* data = object->GetModelData();
    return data != nullptr ? data->GetTextures() : object->GetTextureContainer();
}

Texture* Find(TextureContainer* list, const ZKTX::ZKWString& name) {
    return list != nullptr ? list->FindTexture(name.c_str()) : nullptr;
}

// Writes an entry by registry names: equal names succeed without writing.
bool SetByNames(AppFgFlverMaterialPatch* patch, zk_uint32 index, zk_int32 sampler, const zk_wchar* source,
                const zk_wchar* replacement) {
    // Both names must be non-null, since a string view is built from each. Equal names would
    // replace a texture by itself, so they count as done and the entry stays untouched.
    if (std::u16string_view(source) == std::u16string_view(replacement)) return true;
    AppFlverResourceFactory* factory = FlverModelHooks::GetFlverFactory();
    Texture* from = factory != nullptr ? factory->FindTexture(source) : nullptr;
    Texture* to = factory != nullptr ? factory->FindTexture(replacement) : nullptr;
    return patch->SetEntry(index, sampler, from, to);
}

template <class T>
void Destroy(T*& object, ZKKR::ZKAllocator* allocator) {
    // The caller's pointer is cleared before the destructor runs, so the member never points at a
    // half-destroyed object.
    T* held = object;
    object = nullptr;
    ZKKR::DeleteObject(held, allocator);
}

}  // namespace AppFgFlverDetail

AppFgFlver::AppFgFlver(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_name(allocator) {}

AppFgFlver::~AppFgFlver() {
    // A virtual call in a destructor does not reach a derived override; the qualified name makes
    // that plain. For a copy this call returns at once on the copy flag, which is why the head
    // reference is dropped again below.
    AppFgFlver::Release();
    ZKUT::DropRef(m_headResource);
}

// Clips the name to the length limit first, then cuts at the first "_L" wherever it stands:
// "AB_10_L" gives "AB_10", and "AB_Lx_2" gives "AB". BindTextures adds the detail suffix back
// itself, so the base must not carry it. Null gives an empty name.
void AppFgFlver::MakeBaseName(const zk_wchar* partName, ZKTX::ZKWString& out) {
    std::u16string_view name(partName != nullptr ? partName : u"");
    if (name.size() > kMaxBaseNameLength) name = name.substr(0, kMaxBaseNameLength);
    const zk_size_t cut = name.find(u"_L");
    if (cut != std::u16string_view::npos) name = name.substr(0, cut);
    out.assign(name.data(), name.size());
}

// Returns true whether or not the binder is loaded yet or the build succeeds; IsReady tells when
// the part can be used. If the binder is still loading, Update builds later.
bool AppFgFlver::Init(const AppFgFlverSetup& setup) {
    Release();
    m_name.assign(setup.partName != nullptr ? setup.partName : u"");
    m_modelResource = setup.modelResource;
    m_textureWidth = setup.textureWidth;
    m_textureHeight = setup.textureHeight;
    m_headVariation = setup.headVariation;
    // Only the five setup bits are cleared, so a part set up again does not inherit old options,
    // while the remaining bits, such as the copy mark, survive.
    m_flags = static_cast<zk_uint8>(m_flags & ~(kFlagLowDetail | kFlagVertexCopy | kFlagTexture | kFlagSecondCopy |
                                                kFlagFamilyPatches));
    if (setup.lowDetail != 0) m_flags |= kFlagLowDetail;
    if (setup.ownVertexCopy != 0) m_flags |= kFlagVertexCopy;
    if (setup.generatedTexture != 0) m_flags |= kFlagTexture;
    if (setup.secondVertexCopy != 0) m_flags |= kFlagSecondCopy;
    if (setup.familyPatches != 0) m_flags |= kFlagFamilyPatches;
    // The head resource is reference counted here, while the model resource above is a plain
    // assignment that Release merely sets to null.
    ZKUT::HoldRef(m_headResource, setup.headResource);
    if (IsResourceLoaded()) Build();
    return true;
}

bool AppFgFlver::IsResourceLoaded() const {
    AppFgResourceObject* object = m_modelResource != nullptr ? m_modelResource->GetResourceObject() : nullptr;
    return object != nullptr && object->IsLoaded();
}

void AppFgFlver::Update(zk_float32 frameTime) {
    if (IsReady()) {
        if (m_modelCtrl != nullptr) m_modelCtrl->Update(frameTime);
        return;
    }
    // Building, binding and becoming ready can all happen in one call. The control then gets its
    // first frame time on the next call.
    if (!IsBuilt() && IsResourceLoaded()) Build();
    if (IsBuilt() && BindTextures()) m_flags |= kFlagReady;
}

bool AppFgFlver::Build() {
    // The order matters: the control needs the model data, and the vertex copies are initialised
    // from the control. The chain stops at the first failure.
    bool built = AcquireModelData() && CreateModelCtrl() && CreateVertexCopies() && CreateTexturePatch();
    if (built) built = CreateFamilyPatches();
    // Release also clears the model resource, so IsResourceLoaded turns false and Update does not
    // try again until Init supplies a resource. It destroys the control too, so the hook-up below
    // is skipped.
    if (!built) Release();
    if (m_modelCtrl != nullptr) {
        if (m_vertexCopy != nullptr) m_modelCtrl->vertexStreamPatches[0] = m_vertexCopy;
        if (m_texturePatch != nullptr) m_modelCtrl->materialPatch = m_texturePatch;
    }
    if (built) {
        m_flags |= kFlagBuilt;
    } else {
        m_flags &= static_cast<zk_uint8>(~kFlagBuilt);
    }
    return built;
}

bool AppFgFlver::AcquireModelData() {
    AppFgResourceObject* object = m_modelResource != nullptr ? m_modelResource->GetResourceObject() : nullptr;
    m_modelData = object != nullptr ? object->GetModelData() : nullptr;
    return m_modelData != nullptr;
}

bool AppFgFlver::MakeModelCtrl() {
    if (m_modelData == nullptr) return false;
    if (m_modelCtrl != nullptr) return true;
    m_modelCtrl = new (std::align_val_t{16}, m_allocator) AppFlverModelCtrl(m_allocator);
    if (m_modelCtrl == nullptr) return false;
    // A control that refuses the model data is destroyed at once, so a non-null control always has
    // its data and the early return above can rely on it.
    if (!m_modelCtrl->SetModelData(m_modelData)) {
        AppFgFlverDetail::Destroy(m_modelCtrl, m_allocator);
        return false;
    }
    m_modelCtrl->Update(0.0f);
    m_modelCtrl->AllocateBoneMatrices();
    return true;
}

bool AppFgFlver::CreateModelCtrl() { return MakeModelCtrl(); }

void AppFgFlver::DestroyModelCtrl() {
    if (m_modelCtrl == nullptr) return;
    m_modelCtrl->ReleaseModelData();
    AppFgFlverDetail::Destroy(m_modelCtrl, m_allocator);
}

// Makes up to two copies, one per flag, and keeps those that exist. A copy reaches its member only
// after its Init succeeds; if the second fails, the first stays in place until Build's Release
// removes it.
bool AppFgFlver::CreateVertexCopies() {
    if (m_modelCtrl == nullptr) return false;
    AppFgFlverVertex** copies[2] = {&m_vertexCopy, &m_secondCopy};
    const zk_uint8 bits[2] = {kFlagVertexCopy, kFlagSecondCopy};
    for (int i = 0; i < 2; ++i) {
        if ((m_flags & bits[i]) == 0 || *copies[i] != nullptr) continue;
        AppFgFlverVertex* copy = new (m_allocator) AppFgFlverVertex(m_allocator);
        if (copy == nullptr) return false;
        if (!copy->Init(m_modelCtrl)) {
            ZKKR::DeleteObject(copy, m_allocator);
            return false;
        }
        *copies[i] = copy;
    }
    return true;
}

bool AppFgFlver::CreateTexturePatch() {
    if ((m_flags & kFlagTexture) == 0 || m_texturePatch != nullptr) return true;
    m_texturePatch = new (m_allocator) AppFgFlverMaterialPatch();
    // This texture is the target that replaces the part's own "d" texture in entry 0 of the patch.
    if (m_texture == nullptr) {
        m_texture = new (m_allocator) Texture2D(m_allocator);
        if (m_texture != nullptr) m_texture->Create(m_textureWidth, m_textureHeight, 0, 1);
    }
    if (m_texturePatch == nullptr || m_texture == nullptr) return false;
    // The result is ignored on purpose of the ready state: the head binder may still be loading,
    // and Update binds again until it succeeds.
    BindTextures();
    return true;
}

bool AppFgFlver::CreateFamilyPatches() {
    if ((m_flags & kFlagFamilyPatches) == 0) return true;
    // The first family name found anywhere in the part name wins. A part of no family keeps -1,
    // gets no variant patches and still counts as success.
    m_textureFamily = -1;
    const std::u16string_view name(m_name.c_str());
    for (zk_int32 i = 0; i < 3; ++i) {
        if (name.find(kFamilyNames[i]) != std::u16string_view::npos) {
            m_textureFamily = i;
            break;
        }
    }
    if (m_textureFamily < 0) return true;
    if (m_variantPatch1 == nullptr) m_variantPatch1 = new (m_allocator) AppFgFlverMaterialPatch();
    if (m_variantPatch2 == nullptr) m_variantPatch2 = new (m_allocator) AppFgFlverMaterialPatch();
    if (m_variantPatch1 == nullptr || m_variantPatch2 == nullptr) return false;
    BindTextures();
    return true;
}

bool AppFgFlver::BindTextures() {
    using AppFgFlverDetail::Find;
    ZKTX::ZKWString base(m_allocator);
    MakeBaseName(m_name.c_str(), base);
    const zk_wchar* suffix = IsLowDetail() ? u"_L" : u"";
    ZKTX::ZKWString source(m_allocator);
    ZKTX::ZKWString replacement(m_allocator);
    TextureContainer* own = AppFgFlverDetail::TextureList(m_modelResource);

    if (m_texturePatch != nullptr && !m_texturePatch->IsFilled()) {
        AppFgResourceObject* headObject = m_headResource != nullptr ? m_headResource->GetResourceObject() : nullptr;
        TextureContainer* head = AppFgFlverDetail::TextureList(m_headResource);
        // False keeps the part from becoming ready, so the next Update tries again. It also leaves
        // before the variant patches below are filled.
        if (own == nullptr || headObject == nullptr || !headObject->IsLoaded() || head == nullptr) return false;
        // Entry 0 swaps the "_1_d" texture for the generated one; the other two take the head
        // binder's textures of the chosen variation. With base "X", variation 3 and low detail,
        // "X_1_n_L" is replaced by "X_3_n_L".
        source.format(u"%s_1_d%s", base.c_str(), suffix);
        m_texturePatch->SetEntry(0, 0, Find(own, source), m_texture);
        source.format(u"%s_1_n%s", base.c_str(), suffix);
        replacement.format(u"%s_%d_n%s", base.c_str(), m_headVariation, suffix);
        m_texturePatch->SetEntry(1, 2, Find(own, source), Find(head, replacement));
        source.format(u"%s_1_s%s", base.c_str(), suffix);
        replacement.format(u"%s_%d_s%s", base.c_str(), m_headVariation, suffix);
        m_texturePatch->SetEntry(2, 1, Find(own, source), Find(head, replacement));
    }
    // Parts without variant patches are finished here. Testing the first patch is enough, because
    // both are filled in the same pass.
    if (m_variantPatch1 == nullptr || m_variantPatch2 == nullptr || m_variantPatch1->IsFilled()) return true;

    // This family finds its replacements in its own binder, and both patches receive the same
    // ones, so variants 1 and 2 share their textures.
    if (m_textureFamily == 2) {
        static constexpr const zk_wchar* kKinds[3] = {u"d", u"n", u"s"};
        static constexpr zk_int32 kSamplers[3] = {0, 2, 1};
        for (zk_uint32 i = 0; i < 3; ++i) {
            source.format(u"%s_%s%s", base.c_str(), kKinds[i], suffix);
            replacement.format(u"%s_Z_%s%s", base.c_str(), kKinds[i], suffix);
            Texture* from = Find(own, source);
            Texture* to = Find(own, replacement);
            m_variantPatch1->SetEntry(i, kSamplers[i], from, to);
            m_variantPatch2->SetEntry(i, kSamplers[i], from, to);
        }
    } else if (m_textureFamily == 0 || m_textureFamily == 1) {
        // The first sampler of the group of three: family 0 uses samplers 3, 5 and 4 for d, n and
        // s, family 1 uses 0, 2 and 1. These names are fixed and looked up in the factory, so
        // neither the base name nor the detail suffix enters them.
        const zk_int32 b = m_textureFamily == 0 ? 3 : 0;
        using AppFgFlverDetail::SetByNames;
        SetByNames(m_variantPatch1, 0, b, u"FG_2001_A_d", u"FG_2001_A_Z_d");
        SetByNames(m_variantPatch1, 1, b + 2, u"FG_2001_A_n", u"FG_2001_A_Z_n");
        SetByNames(m_variantPatch1, 2, b + 1, u"FG_2001_A_s", u"FG_2001_A_Z_s");
        SetByNames(m_variantPatch2, 0, b, u"FG_2001_A_d", u"FG_2001_A_Z2_d");
        SetByNames(m_variantPatch2, 1, b + 2, u"FG_2001_A_n", u"FG_2001_A_Z2_n");
        SetByNames(m_variantPatch2, 2, b + 1, u"FG_2001_A_s", u"FG_2001_A_Z2_s");
    }
    return true;
}

// Variant 1 takes the first patch and any other non-zero value the second; whatever the part lacks
// leaves the current choice in place. Variant 0 restores the base pair, where null means
// unpatched. The choice lives only on the control, so a call before the build has no effect.
void AppFgFlver::SelectVariant(zk_int32 variant) {
    if (m_modelCtrl == nullptr) return;
    if (variant != 0) {
        if (m_secondCopy != nullptr) m_modelCtrl->vertexStreamPatches[0] = m_secondCopy;
        AppFgFlverMaterialPatch* patch = variant == 1 ? m_variantPatch1 : m_variantPatch2;
        if (patch != nullptr) m_modelCtrl->materialPatch = patch;
        return;
    }
    m_modelCtrl->vertexStreamPatches[0] = m_vertexCopy;
    m_modelCtrl->materialPatch = m_texturePatch;
}

// With an own vertex copy the buffer index is ignored. Otherwise the mesh's index list leads to a
// buffer of the model data itself, which a copy of this part draws from as well. An index out of
// range at any stage gives null.
ZKGR::ZKVertexBuffer* AppFgFlver::GetMorphTarget(zk_uint32 mesh, zk_uint32 bufferIndex) const {
    if ((m_flags & kFlagVertexCopy) != 0 && m_vertexCopy != nullptr) return m_vertexCopy->GetBuffer(mesh);
    const Flver::FlverModelData* flver = m_modelData != nullptr ? m_modelData->GetFlver(0) : nullptr;
    if (flver == nullptr) return nullptr;
    const Flver::MdlPrim2& meshes = flver->GetMeshes();
    if (mesh >= meshes.count) return nullptr;
    const Flver::MdlPrim2Entry& entry = meshes.entries[mesh];
    if (bufferIndex >= entry.vertexBufferCount || entry.vertexBufferIndices == nullptr) return nullptr;
    const zk_uint32 index = entry.vertexBufferIndices[bufferIndex];
    if (index >= flver->GetVertexBuffers().GetCount()) return nullptr;
    return flver->GetVertexBuffers().Get(index).vertexBuffer;
}

// Unlike the first target there is no fallback to the model data: null means the part has no
// second copy.
ZKGR::ZKVertexBuffer* AppFgFlver::GetSecondTarget(zk_uint32 mesh) const {
    if ((m_flags & kFlagSecondCopy) != 0 && m_secondCopy != nullptr) return m_secondCopy->GetBuffer(mesh);
    return nullptr;
}

void AppFgFlver::Release() {
    // A copy's patches and vertex copies belong to its source, so nothing may be destroyed through
    // this path.
    if ((m_flags & kFlagCopy) != 0) return;
    // The control lets go of each patch before it is destroyed, so it never holds a dangling
    // pointer.
    if (m_modelCtrl != nullptr) m_modelCtrl->materialPatch = nullptr;
    AppFgFlverDetail::Destroy(m_texturePatch, m_allocator);
    AppFgFlverDetail::Destroy(m_variantPatch1, m_allocator);
    AppFgFlverDetail::Destroy(m_variantPatch2, m_allocator);
    for (AppFgFlverVertex** copy : {&m_vertexCopy, &m_secondCopy}) {
        if (*copy == nullptr) continue;
        // Either copy may be the one in use, depending on the last SelectVariant, so the slot is
        // cleared only when it holds the copy about to go.
        if (m_modelCtrl != nullptr && m_modelCtrl->vertexStreamPatches[0] == *copy)
            m_modelCtrl->vertexStreamPatches[0] = nullptr;
        AppFgFlverDetail::Destroy(*copy, m_allocator);
    }
    DestroyModelCtrl();
    m_modelData = nullptr;
    // The texture goes after the patch that refers to it, and through its own Release instead of
    // being deleted. The member is cleared first.
    if (m_texture != nullptr) {
        m_texture->Empty();
        Texture2D* texture = m_texture;
        m_texture = nullptr;
        texture->Release();
    }
    ZKUT::DropRef(m_headResource);
    m_flags &= static_cast<zk_uint8>(~(kFlagBuilt | kFlagReady));
    m_modelResource = nullptr;
}

// The copy.

AppFgCopyFlver::~AppFgCopyFlver() {
    // The shared pointers must be null before the base destructor runs, since the base would
    // otherwise treat them as its own wherever the copy flag is not set.
    AppFgCopyFlver::Release();
    ForgetShared();
}

void AppFgCopyFlver::ForgetShared() {
    m_vertexCopy = nullptr;
    m_secondCopy = nullptr;
    m_texturePatch = nullptr;
    m_variantPatch1 = nullptr;
    m_variantPatch2 = nullptr;
}

// Call this once the source has made its vertex copies and patches: the pointers are read here and
// not again. The setup bits are taken over too, while built and ready stay the copy's own. With a
// ready source, the closing Update can build the copy at once.
void AppFgCopyFlver::SetSource(AppFgFlver* source) {
    m_source = source;
    m_flags |= kFlagCopy;
    if (source != nullptr) {
        m_name.assign(source->GetName());
        m_modelResource = source->GetModelResource();
        m_headVariation = source->GetHeadVariation();
        constexpr zk_uint8 kSetupBits =
            kFlagLowDetail | kFlagVertexCopy | kFlagTexture | kFlagSecondCopy | kFlagFamilyPatches;
        m_flags = static_cast<zk_uint8>((m_flags & ~kSetupBits) | (source->GetFlags() & kSetupBits));
        const zk_uint8 bits = source->GetFlags();
        if ((bits & kFlagVertexCopy) != 0) m_vertexCopy = source->GetVertexCopy();
        if ((bits & kFlagSecondCopy) != 0) m_secondCopy = source->GetSecondCopy();
        if ((bits & kFlagTexture) != 0) m_texturePatch = source->GetTexturePatch();
        if ((bits & kFlagFamilyPatches) != 0) {
            m_variantPatch1 = source->GetVariantPatch(1);
            if (m_variantPatch1 != nullptr) m_variantPatch2 = source->GetVariantPatch(2);
        }
    }
    AppFgCopyFlver::Update(0.0f);
}

void AppFgCopyFlver::Update(zk_float32 frameTime) {
    if (IsReady()) {
        if (m_modelCtrl != nullptr) m_modelCtrl->Update(frameTime);
        return;
    }
    // The source is ready only after its textures are bound, so the copy does not draw with
    // unfilled patches. A failed build keeps the source pointer, so the next Update tries again.
    if (!IsBuilt() && m_source != nullptr && m_source->IsReady()) Build();
    if (IsBuilt() && BindTextures()) m_flags |= kFlagReady;
}

bool AppFgCopyFlver::Build() {
    const bool built = AcquireModelData() && CreateModelCtrl();
    if (built) {
        // Starts on the base look whatever variant the source shows; SelectVariant then switches
        // this control alone.
        m_modelCtrl->vertexStreamPatches[0] = m_vertexCopy;
        m_modelCtrl->materialPatch = m_texturePatch;
        m_flags |= kFlagBuilt;
    } else {
        AppFgCopyFlver::Release();
    }
    return built;
}

bool AppFgCopyFlver::AcquireModelData() {
    m_modelData = m_source != nullptr ? m_source->GetModelData() : nullptr;
    return m_modelData != nullptr;
}

bool AppFgCopyFlver::CreateModelCtrl() { return MakeModelCtrl(); }

// Destroys just the copy's own control. The shared pointers and the source pointer remain, which
// lets Update build again.
void AppFgCopyFlver::Release() {
    if (m_modelCtrl != nullptr) {
        // The shared patches stay with the source; only this control lets go of them.
        m_modelCtrl->vertexStreamPatches[0] = nullptr;
        m_modelCtrl->materialPatch = nullptr;
    }
    DestroyModelCtrl();
    m_flags &= static_cast<zk_uint8>(~(kFlagBuilt | kFlagReady));
    m_modelData = nullptr;
    m_modelResource = nullptr;
}
