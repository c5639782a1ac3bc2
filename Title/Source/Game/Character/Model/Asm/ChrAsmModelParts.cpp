/*
 * Builds and runs one drawable part of an assembled character: a model bound to the character by a
 * pose, optional collidables and cloth, and a patch that swaps the body skin textures while
 * drawing. Build makes these pieces from a loaded resource, and Clear takes them down in reverse
 * dependency order. Look settings live in m_state, which outlives the model, and ApplyToModel
 * pushes some of them onto it, so they can be set before a build and survive a rebuild. Per frame,
 * UpdatePose moves the pose and starts the cloth step; PrepareDraw finishes that step and updates
 * the model before the draw calls.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelPose.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"
#include "Title/Source/Game/Map/Wind/MapClothWindReactor.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothCollidableSet.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"
#include "Title/Source/Graphics/AppModel/ClothModelCtrl.h"
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ChrAsmModelPartsDetail {
// Replacement spells this name out again in its mode 2 format, so a change here has to be made
// there too.
constexpr const char* kBodyTexture = "BD_1001";
// The index is shared with kSlots and with the loop in SetBodyTexture: 0 diffuse, 1 normal, 2
// specular. Reordering one means reordering all three.
constexpr const char* kSuffixes[ChrAsmModelMaterialPatch::kPairCount] = {"_d.tga", "_n.tga", "_s.pxt"};
// The material texture slot of each pair: diffuse, normal, specular.
constexpr zk_int32 kSlots[ChrAsmModelMaterialPatch::kPairCount] = {0, 2, 1};
using Name = char[ChrAsmModelMaterialPatch::kNameSize];
// Widens byte by byte. The step through unsigned char stops sign extension where char is signed:
// byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string Wide(const char* name) {
    std::u16string out;
    for (const char* c = name; *c != 0; ++c) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return out;
}
// The step a new collidable set takes at once: one frame at 30 per second.
constexpr zk_float32 kFirstCollisionStep = 0.033333335f;
// The source is always variant 1, for example "BD_1001_M_1_d.tga" for tag "_M_"; this is the
// texture a material must carry for its pair to be swapped.
void Source(Name& out, const char* tag, const char* suffix) {
    std::snprintf(out, sizeof(out), "%s%s%d%s", kBodyTexture, tag, 1, suffix);
}
// Only mode 0 uses the variant. With tag "_F_", variant 3 and suffix "_d.tga", mode 0 gives
// "BD_1001_F_3_d.tga", mode 2 gives "BD_1001_F_Z2_d.tga" and any other mode gives
// "BD_1001_F_Z_d.tga".
void Replacement(Name& out, const char* tag, zk_uint8 mode, zk_int32 variant, const char* suffix) {
    if (mode == 0)
        std::snprintf(out, sizeof(out), "%s%s%d%s", kBodyTexture, tag, static_cast<int>(variant), suffix);
    else if (mode == 2)
        std::snprintf(out, sizeof(out), "BD_1001%sZ2%s", tag, suffix);
    else
        std::snprintf(out, sizeof(out), "%s%sZ%s", kBodyTexture, tag, suffix);
}
}  // namespace ChrAsmModelPartsDetail

// Resolves both names to textures once, so that Apply only compares pointers while drawing. The
// index must lie in 0..kPairCount-1, as it is not checked. False means at least one texture was
// not found; the pair is still stored, but Apply skips it until a later call finds both.
bool ChrAsmModelMaterialPatch::SetPair(zk_int32 index, const char* source, const char* replacement, zk_int32 slot) {
    // Equal names need no swap: this counts as success and leaves the stored pair untouched.
    if (std::strcmp(source, replacement) == 0) return true;
    Pair& pair = m_pairs[index];
    std::snprintf(pair.source, sizeof(pair.source), "%s", source);
    std::snprintf(pair.replacement, sizeof(pair.replacement), "%s", replacement);
    pair.slot = slot;
    pair.set = true;
    pair.sourceTexture = FindTexture(pair.source);
    pair.replacementTexture = FindTexture(pair.replacement);
    return pair.sourceTexture != nullptr && pair.replacementTexture != nullptr;
}

Texture* ChrAsmModelMaterialPatch::FindTexture(const char* name) const {
    AppFlverResourceFactory* factory = FlverModelHooks::GetFlverFactory();
    return factory != nullptr ? factory->FindTexture(ChrAsmModelPartsDetail::Wide(name).c_str()) : nullptr;
}

// Overrides textures on the draw context and leaves the material itself unchanged. Without a
// material, a context or texture slots it does nothing.
void ChrAsmModelMaterialPatch::Apply(zk_int32 materialIndex, MdlMaterial* material) {
    (void)materialIndex;
    if (material == nullptr || m_parameters == nullptr || m_parameters->context == nullptr) return;
    FlverMaterialTextureSlots* slots = material->GetTextureSlots();
    if (slots == nullptr) return;
    for (const Pair& pair : m_pairs) {
        if (pair.sourceTexture == nullptr || pair.replacementTexture == nullptr) continue;
        const MdlTexture* current = nullptr;
        // Slots are searched by sampler number, not by position in the list; the first match wins,
        // even if its texture is null.
        for (zk_size_t s = 0; s < slots->GetCount(); ++s) {
            const FlverMaterialTextureSlots::Slot& slot = slots->GetSlot(s);
            if (slot.sampler == static_cast<zk_uint32>(pair.slot)) {
                current = slot.texture;
                break;
            }
        }
        // A material without the pair's texture is no skin material: none of its slots change.
        if (current == nullptr) return;
        // Compares texture identity, not names, so a material carrying some other texture in this
        // slot keeps it while the remaining pairs are still tried.
        if (current->GetTextureObject() == pair.sourceTexture)
            m_parameters->context->SetTexture(pair.slot, pair.replacementTexture->GetGraphicsTexture());
    }
}

// Chooses the skin by sex (1 takes the "_F_" names, any other value "_M_"), mode and variant. The
// patch is either switched off or given all three pairs.
void ChrAsmModelParts::SetBodyTexture(zk_uint8 sex, zk_uint8 mode, zk_int32 skinVariant) {
    using namespace ChrAsmModelPartsDetail;
    const char* tag = sex == 1 ? "_F_" : "_M_";
    Name source;
    Name replacement;
    Source(source, tag, kSuffixes[0]);
    // The first test compares with the plain skin name for every mode but 0.
    Replacement(replacement, tag, mode == 0 ? 0 : 1, skinVariant, kSuffixes[0]);
    // Equal only for mode 0 with variant 1, where both names are for instance "BD_1001_M_1_d.tga".
    // The model already has that skin, so the patch comes off. The "Z" names of the other modes
    // never match a source.
    if (std::strcmp(source, replacement) == 0) {
        m_state.materialPatch = nullptr;
        ApplyToModel();
        return;
    }
    // From here on the state pointer serves as the on/off flag that ApplyToModel reads. The model
    // gets the patch's address, so pairs filled in afterwards still reach it.
    if (m_state.materialPatch == nullptr) m_state.materialPatch = &m_patch;
    ApplyToModel();
    for (zk_int32 i = 0; i < ChrAsmModelMaterialPatch::kPairCount; ++i) {
        Source(source, tag, kSuffixes[i]);
        Replacement(replacement, tag, mode, skinVariant, kSuffixes[i]);
        if (i == 0)
            m_patch.SetDiffuse(source, replacement, kSlots[i]);
        else if (i == 1)
            m_patch.SetNormal(source, replacement, kSlots[i]);
        else
            m_patch.SetSpecular(source, replacement, kSlots[i]);
    }
}

// A null allocator falls back to the default heap, and a null cloth allocator to whichever one the
// part ended up with. The second fallback reads m_allocator, so that member must stay declared
// before m_clothAllocator.
ChrAsmModelParts::ChrAsmModelParts(ZKKR::ZKAllocator* allocator, ZKKR::ZKAllocator* clothAllocator, bool noCloth)
    : m_allocator(allocator != nullptr ? allocator : ZKKR::GetDefaultHeap()),
      m_clothAllocator(clothAllocator != nullptr ? clothAllocator : m_allocator),
      m_noCloth(noCloth) {}

ChrAsmModelParts::~ChrAsmModelParts() { Clear(); }

// Users go before what they use: the wind reactor is attached to the cloth, the cloth points at
// the collidable set, and it was set up from the data and mapping. Also serves as the cleanup for
// a failed BuildCloth, so it copes with any of them being absent.
void ChrAsmModelParts::ClearCloth() {
    m_windReactor.reset();
    if (m_cloth) {
        m_cloth->SetCollidableSet(nullptr);
        m_cloth.reset();
    }
    m_clothCollidable.reset();
    ZKUT::DropRef(m_clothData);
    ZKUT::DropRef(m_clothMapping);
}

// Needs m_model in place and its pose already updated, because the collidables take their first
// step from that pose. Cloth is optional: every early return leaves a usable part without it.
void ChrAsmModelParts::BuildCloth(const ChrAsmPartCollision& collision) {
    using ChrAsmModelPartsDetail::kFirstCollisionStep;
    const AppFlverModelData* data = m_model->GetModelData();
    if (m_noCloth || data == nullptr) return;
    const AppModelOptionalFile& clothFile = data->GetOptionalFile(AppFlverModelData::kCloth);
    const AppModelOptionalFile& mappingFile = data->GetOptionalFile(AppFlverModelData::kClothMapping);
    // Both files are required; a cloth without its mapping to the model is not built.
    if (!clothFile.IsPresent() || !mappingFile.IsPresent()) return;
    m_clothData = new (m_clothAllocator) HavokClothData(m_clothAllocator);
    // This reference, like the mapping's below, is given back by DropRef in ClearCloth.
    m_clothData->AddRef();
    m_clothMapping = new (m_clothAllocator) PXClothModelMappingData(m_clothAllocator);
    m_clothMapping->AddRef();
    // Held locally until loading and setup succeed, so a non-null m_cloth is always one that was
    // set up. Setup takes the 64-bit cloth mask as low and high halves: 0x0000000200000001 passes
    // 1, then 2.
    auto cloth = std::make_unique<ClothModelCtrl>(m_clothAllocator);
    // A cloth file that does not read, or a cloth that cannot be made, leaves the part without cloth.
    if (!m_clothData->Load(clothFile.bytes.data(), static_cast<zk_uint32>(clothFile.bytes.size())) ||
        !m_clothMapping->Load(mappingFile.bytes.data(), static_cast<zk_uint32>(mappingFile.bytes.size())) ||
        !cloth->Setup(m_model.get(), m_clothData, m_clothMapping, static_cast<zk_uint32>(collision.clothMask),
                      static_cast<zk_uint32>(collision.clothMask >> 32))) {
        ClearCloth();
        return;
    }
    m_cloth = std::move(cloth);
    if (collision.clothCollision != nullptr) {
        m_clothCollidable = std::make_unique<PXClothCollidableSet>(m_clothAllocator);
        m_clothCollidable->Setup(collision.clothCollision, m_model->GetPose().GetSkeleton());
        m_clothCollidable->Update(kFirstCollisionStep, m_model->GetPose(), m_model->GetWorldMatrix());
        m_cloth->SetCollidableSet(m_clothCollidable.get());
    }
    m_windReactor = std::make_unique<MapClothWindReactor>();
    m_windReactor->Attach(m_cloth.get());
    // Replays wind values stored before this reactor existed, including those set while the part
    // had no cloth.
    m_windReactor->SetWind(m_state.windValues[0], m_state.windValues[1]);
    // New cloth starts enabled, whatever SetClothEnabled was last given before the build.
    SetClothEnabled(true);
}

// Lets this part's cloth collide with another part's body. Does nothing if the other part has no
// collidable set or this one has no cloth.
void ChrAsmModelParts::AddClothCollider(ChrAsmModelBase* other) {
    PXClothCollidableSet* set = other != nullptr ? other->GetCollidable() : nullptr;
    if (set != nullptr && m_cloth && m_cloth->GetCloth() != nullptr) m_cloth->GetCloth()->AddCollidables(set);
}

void ChrAsmModelParts::RemoveClothCollider(ChrAsmModelBase* other) {
    PXClothCollidableSet* set = other != nullptr ? other->GetCollidable() : nullptr;
    if (set == nullptr || !m_cloth || m_cloth->GetCloth() == nullptr) return;
    m_cloth->GetCloth()->RemoveCollidables(set);
    // A body read from the same collision entry as the cloth's own set shares its collidables:
    // the cloth's own must stay.
    if (m_clothCollidable) m_cloth->GetCloth()->AddCollidables(m_clothCollidable.get());
}

// The reactor takes both values together, so the stored other one is sent along. Storing comes
// first so that BuildCloth can pick the value up later.
void ChrAsmModelParts::SetWindValueA(zk_uint16 value) {
    m_state.windValues[0] = value;
    if (m_windReactor) m_windReactor->SetWind(m_state.windValues[0], m_state.windValues[1]);
}

void ChrAsmModelParts::SetWindValueB(zk_uint16 value) {
    m_state.windValues[1] = value;
    if (m_windReactor) m_windReactor->SetWind(m_state.windValues[0], m_state.windValues[1]);
}

void ChrAsmModelParts::SetClothEnabled(bool on) {
    m_state.clothEnabled = on;
    if (m_cloth) m_cloth->SetEnabled(on);
}

// Cloth, collidables and pose go before the model because they were set up from it or bound to it.
// m_state is kept, which lets the next Build restore the look. May be called repeatedly or on an
// empty part.
void ChrAsmModelParts::Clear() {
    ClearCloth();
    m_collidable.reset();
    if (m_pose) {
        m_pose->Reset();
        m_pose.reset();
    }
    if (!m_model) return;
    // The patch is a member of this part, so the model must not keep its address.
    m_model->materialPatch = nullptr;
    m_model->ReleaseModelData();
    m_model.reset();
}

// Clears first, so a false return leaves the part empty rather than showing the old model. It
// fails when the resource is not loaded or the model refuses it; missing cloth is no failure.
bool ChrAsmModelParts::Build(const ChrAsmPoseOwner* owner, const ChrAsmResource& resource, zk_int32 attach,
                             zk_int32 own, const ChrAsmPartCollision& collision) {
    Clear();
    if (!resource.IsCurrentLoaded()) return false;
    auto model = std::make_unique<AppFlverModelCtrl>(m_allocator);
    if (!model->SetModelResource(resource.GetCurrentResource())) return false;
    m_model = std::move(model);
    m_state.attachDummy = attach;
    m_state.ownDummy = own;
    // A negative attach id, such as -1, binds the part to the owner's bones; 0 and above hangs it
    // from that dummy polygon.
    if (attach < 0) {
        m_pose = std::make_unique<ChrAsmModelPoseBone>();
        m_pose->BindToBones(owner, m_model.get());
    } else {
        m_pose = std::make_unique<ChrAsmModelPoseDummyPolygon>();
        m_pose->BindToDummyPoly(owner, m_model.get(), attach, own);
    }
    // Places the model before the collidables and cloth below read its pose and world matrix.
    m_pose->Update(0.0f);
    if (collision.collision != nullptr) {
        m_collidable = std::make_unique<PXClothCollidableSet>(m_allocator);
        m_collidable->Setup(collision.collision, m_model->GetPose().GetSkeleton());
        m_collidable->Update(ChrAsmModelPartsDetail::kFirstCollisionStep, m_model->GetPose(), m_model->GetWorldMatrix());
    }
    BuildCloth(collision);
    SetDrawOptionA(kBuiltDrawOptionA);
    // The new model knows nothing of earlier settings, so mask, tint, visibility and patch are
    // pushed from m_state here.
    ApplyToModel();
    m_model->Update(0.0f);
    return true;
}

// Reaches only the current pose and is not kept in m_state, so it has to be set again after a
// Build. The same goes for SetPoseOffset.
void ChrAsmModelParts::SetPoseScale(const Vector4& scale) {
    if (m_pose) m_pose->SetScale(scale);
}

void ChrAsmModelParts::SetPoseOffset(const Vector4& offset) {
    if (m_pose) m_pose->SetOffset(offset);
}

// The order matters: the pose moves the model, the collidables follow the moved model, and only
// then does the cloth step begin against them. PrepareDraw completes that step.
void ChrAsmModelParts::UpdatePose(zk_float32 frameTime) {
    if (m_pose) m_pose->Update(frameTime);
    if (m_model) {
        if (m_collidable) m_collidable->Update(frameTime, m_model->GetPose(), m_model->GetWorldMatrix());
        if (m_clothCollidable) m_clothCollidable->Update(frameTime, m_model->GetPose(), m_model->GetWorldMatrix());
    }
    if (m_cloth) m_cloth->PrepareStep(frameTime);
}

// Changes the ids on the existing pose; the choice between bone and dummy polygon pose is made
// only in Build.
void ChrAsmModelParts::SetAttachDummyPolys(zk_int32 attach, zk_int32 own) {
    m_state.attachDummy = attach;
    m_state.ownDummy = own;
    if (m_pose) m_pose->SetDummyPolys(attach, own);
}

// The one place where these settings reach the model, called by each setter and by Build. The
// 64-bit group mask is split with its low half first: group 33 is bit 1 of the second word.
void ChrAsmModelParts::ApplyToModel() {
    if (!m_model) return;
    ModelDrawParams& params = m_model->GetDrawParams();
    params.materialGroupMask[0] = static_cast<zk_uint32>(m_state.groupMask);
    params.materialGroupMask[1] = static_cast<zk_uint32>(m_state.groupMask >> 32);
    m_model->colour = m_state.tint;
    m_model->drawEnabled = m_state.hidden ? 0 : 1;
    m_model->materialPatch = m_state.materialPatch != nullptr ? &m_patch : nullptr;
}

void ChrAsmModelParts::SetTint(const Vector4& tint) {
    m_state.tint = tint;
    ApplyToModel();
}

void ChrAsmModelParts::SetGroupMask(zk_uint64 mask) {
    m_state.groupMask = mask;
    ApplyToModel();
}

void ChrAsmModelParts::SetHidden(bool hidden) {
    m_state.hidden = hidden;
    ApplyToModel();
}

// The cloth step must finish before the model update, so that the model is updated with this
// frame's cloth.
void ChrAsmModelParts::PrepareDraw(zk_float32 frameTime) {
    if (m_cloth) m_cloth->FinishStep(frameTime);
    if (m_model) m_model->Update(frameTime);
}

void ChrAsmModelParts::Draw(IDrawContext* context) {
    if (m_model && !m_state.hidden) m_model->DrawImmediate(context, 0xFF);
}

// The pass is narrowed to a byte; 0xFF makes the same call as Draw.
void ChrAsmModelParts::DrawPass(IDrawContext* context, zk_int32 pass) {
    if (m_model && !m_state.hidden) m_model->DrawImmediate(context, static_cast<zk_uint8>(pass));
}

void ChrAsmModelParts::DrawToList(GXDrawCommandList* list) {
    if (m_model && !m_state.hidden) m_model->DrawDefault(list);
}

// The outputs are written only on true; without a model, or with an empty box, they keep the
// caller's values.
bool ChrAsmModelParts::GetBounds(Vector4& minimum, Vector4& maximum) const {
    if (!m_model) return false;
    m_model->UpdateBounds();
    const AppModelBox box = m_model->GetWorldBox();
    if (box.IsEmpty()) return false;
    minimum = box.minimum;
    maximum = box.maximum;
    return true;
}

// True only says that a model was there to ask, not that the id was found.
bool ChrAsmModelParts::QueryDummyPoly(zk_int32 id, DummyPolyMatrixQuery& out) const {
    if (!m_model) return false;
    m_model->FindDummyPoly(out, id);
    return true;
}

void ChrAsmModelParts::CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) const {
    if (m_model && collector != nullptr) m_model->CollectDummyPolys(id, collector);
}

zk_uint8 ChrAsmModelParts::ToByte(zk_float32 value) {
    // A value that is no number, or lies outside 0..1, must not reach the byte as an undefined
    // conversion.
    if (!(value > 0.0f)) return 0;
    // 1 and above, infinity included, stop here, so the product below stays within a byte. Adding
    // 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    if (value >= 1.0f) return 255;
    return static_cast<zk_uint8>(value * 255.0f + 0.5f);
}

// Three amounts in 0..1 are packed as bytes; the fourth byte is the liquid value as given,
// unscaled.
void ChrAsmModelParts::SetWetness(zk_float32 a, zk_float32 b, zk_float32 c, zk_uint8 liquid) {
    m_state.wetness[0] = ToByte(a);
    m_state.wetness[1] = ToByte(b);
    m_state.wetness[2] = ToByte(c);
    m_state.wetness[3] = liquid;
}

// Both effect setters end here and share the one blend mode and pass flag, so whichever was called
// last decides them.
void ChrAsmModelParts::SetEffectMode(zk_int32 type) {
    const bool mode = IsEffectModeType(type);
    m_state.effectBlendMode = mode ? kEffectBlendMode : kNoEffectBlendMode;
    m_state.effectPass = mode;
}

// This effect is all or nothing: type 0 gives intensity 0, any other type 255. SetEffectType2
// takes a graded intensity instead.
void ChrAsmModelParts::SetEffectType(zk_int32 type) {
    m_state.effectType = type;
    m_state.effectIntensity = type != 0 ? 255 : 0;
    SetEffectMode(type);
}

void ChrAsmModelParts::SetEffectType2(zk_int32 type, zk_float32 intensity) {
    m_state.effectType2 = type;
    m_state.effectIntensity2 = ToByte(intensity);
    SetEffectMode(type);
}
