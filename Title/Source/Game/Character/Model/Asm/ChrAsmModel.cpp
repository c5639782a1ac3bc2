/*
 * Assembles a character's model from up to 13 parts (face, armour, hand weapons, quivers and
 * ammunition) built from 17 loadable resources. An equipment change goes through
 * RefreshFromEquipment, which requests resources; Update then swaps in those that are ready,
 * builds or removes parts and gives them colours, masks and attach points. Until the model is
 * progressive, swaps wait until nothing is loading; afterwards they happen as resources get ready.
 * BuildPart and RemovePart are the centre of this: they keep cloth colliders, part animations,
 * built ids and references to the common data in step with m_parts. PrepareDraw runs later in the
 * frame and derives broken flags, bounds and the scene item from the parts.
 */
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModel.h"

#include <cfloat>
#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Framework/Source/Draw/SG/SGLayer.h"
#include "Framework/Source/Draw/SG/SGObject.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelFace.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmPartAnimCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Character/Model/Asm/ChrBodyScale.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"
#include "Title/Source/Game/FaceGen/AppFgCtrl.h"
#include "Title/Source/Game/FaceGen/FaceGenManager.h"
#include "Title/Source/Game/FaceGen/FaceGenParameter.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelCtrl.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace ChrAsmModelDetail {
// The EquipInterfereParam block of a sex: 72 bytes from offset 4 (sex 0) or 76 (sex 1); its bytes
// 8 to 71 mark each mesh-group bit hidden (1) or shown (2).
constexpr zk_uint32 kInterfereBlockAt[2] = {4, 76};
// Counted from the start of a sex's block, so the mark of bit 0 for sex 1 is at row byte 76 + 8 =
// 84.
constexpr zk_uint32 kInterfereMarksAt = 8;
// This and the next offset count from the start of the row, not of a block: 4 + 7 = 11 and 76 + 7
// = 83, the same byte 7 of either block.
constexpr zk_uint32 kBodyClothTypeAt = 11;
constexpr zk_uint32 kBodyClothTypeFemaleAt = 83;
// An offset into the armour row, not the interfere row; ComputeMasks tests it before it uses the
// second cloth type byte.
constexpr zk_uint32 kArmourFemaleAt = 12;
// The EquipCullingTargetParam row of each armour piece (head, body, arms, legs).
constexpr zk_int32 kRoutingRow[ChrAsmModel::kArmourCount] = {1, 0, 2, 3};
// The visibility mask and blend area of part slots 1 to 4.
constexpr zk_int32 kArmourMask[ChrAsmModel::kArmourCount] = {2, 1, 3, 4};
constexpr zk_int32 kArmourBlend[ChrAsmModel::kArmourCount] = {ChrAsmModel::kBlendHead, ChrAsmModel::kBlendBody,
                                                             ChrAsmModel::kBlendArm, ChrAsmModel::kBlendLeg};
// The shift is done on a 64-bit one, so i may be 0 to 63; a plain int would fail for the upper
// groups.
constexpr zk_uint64 Bit(zk_int32 i) { return 1ull << i; }
// The weapon that is never drawn broken.
constexpr zk_int32 kUnbreakableWeaponId = 3250000;
constexpr zk_uint8 kBrokenValue = 255;
// The dummy polygon a hand's weapon may carry to be held by.
constexpr zk_int32 kHandDummyPoly = 10;
bool IsFinite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// A NaN compares false and so passes this test, which is why UpdateBounds asks IsFinite as well.
bool IsOrdered(const Vector4& minimum, const Vector4& maximum) {
    return !(maximum.x < minimum.x) && !(maximum.y < minimum.y) && !(maximum.z < minimum.z);
}
}  // namespace ChrAsmModelDetail

// The row order is a contract with the index arithmetic in the rest of the code: 0 is the face, 1
// to 4 armour, 5 to 7 left-hand weapons, 8 to 10 right-hand weapons, 11 and 12 quivers, 13 and 14
// ammunition, 15 and 16 the override weapons of hands 0 and 1. Moving a row means changing
// ResourceToEquipSlot and the loops that use these ranges.
const ChrAsmModel::ResourceRow ChrAsmModel::kResourceTable[kResourceCount] = {
    {ChrAsmResource::kKindFacePart, -1, false},  {ChrAsmResource::kKindArmour, 0, false},
    {ChrAsmResource::kKindArmour, 1, false},     {ChrAsmResource::kKindArmour, 2, false},
    {ChrAsmResource::kKindArmour, 3, false},     {ChrAsmResource::kKindWeapon, 5, false},
    {ChrAsmResource::kKindWeapon, 5, false},     {ChrAsmResource::kKindWeapon, 5, false},
    {ChrAsmResource::kKindWeapon, 5, false},     {ChrAsmResource::kKindWeapon, 5, false},
    {ChrAsmResource::kKindWeapon, 5, false},     {ChrAsmResource::kKindAccessory, -1, false},
    {ChrAsmResource::kKindAccessory, -1, false}, {ChrAsmResource::kKindAccessory, -1, false},
    {ChrAsmResource::kKindAccessory, -1, false}, {ChrAsmResource::kKindWeapon, 5, true},
    {ChrAsmResource::kKindWeapon, 5, true},
};

void ChrAsmModelStatus::Update(zk_int32 faceMode, bool generatedFaceReady) {
    equipmentBusy = m_data != nullptr && m_data->IsBusy();
    // Only face mode 1 has a generated face to wait for; the other modes count as ready at once.
    faceReady = faceMode == 1 ? generatedFaceReady : true;
    // Ends the hold but leaves holdRequest set. OnEquipmentChanged starts a hold only while
    // holdRequest is 0, so the next equipment change is not held again.
    if (holdRequest != 0) hold = 0;
}

ChrAsmModel::ChrAsmModel() {
    for (Vector4& blend : m_blend) blend = {1.0f, 1.0f, 1.0f, 0.0f};
    ResetBounds();
}

// The box starts inside out, so the first part merged by fmin and fmax replaces both corners. If
// no part is merged it stays inside out, and HasValidBounds reports false.
void ChrAsmModel::ResetBounds() {
    m_boundsMin = {FLT_MAX, FLT_MAX, FLT_MAX, 1.0f};
    m_boundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
}

bool ChrAsmModel::HasValidBounds() const { return ChrAsmModelDetail::IsOrdered(m_boundsMin, m_boundsMax); }

ChrAsmModel::~ChrAsmModel() {
    Finalize();
    DropRenderItem();
}

// Three weapons per hand share one part slot: even equip slots go to the left hand, odd ones to
// the right. Armour 6 to 9 becomes part slots 1 to 4, and 10 to 13 becomes 9 to 12.
zk_int32 ChrAsmModel::EquipSlotToPartSlot(zk_int32 equipSlot) {
    switch (equipSlot) {
        case 0:
        case 2:
        case 4:
            return kLeftHandSlot;
        case 1:
        case 3:
        case 5:
            return kRightHandSlot;
        case 6:
        case 7:
        case 8:
        case 9:
            return equipSlot - 5;
        case 10:
        case 11:
        case 12:
        case 13:
            return equipSlot - 1;
        // Slots 14 and 15 would name part slots 13 and 14, past the model's 13.
        default:
            return -1;
    }
}

// Left weapons take the even equip slots and right weapons the odd ones: resource 6 gives (6 - 5)
// * 2 = 2 and resource 9 gives (9 - 8) * 2 + 1 = 3. The face and the override weapons have no
// equip slot.
zk_int32 ChrAsmModel::ResourceToEquipSlot(zk_int32 resource) {
    if (resource >= 1 && resource <= 4) return resource + 5;
    if (resource >= 5 && resource <= 7) return (resource - 5) * 2;
    if (resource >= 8 && resource <= 10) return (resource - 8) * 2 + 1;
    if (resource >= 11 && resource <= 14) return resource - 1;
    return kNoEquipSlot;
}

// More mesh groups show as the count grows: 9 shows groups 0 and 1, 10 adds group 2, and 50 or
// more shows every group. Zero or less hides them all.
zk_uint64 ChrAsmModel::AmmoGroupMask(zk_int32 quantity) {
    if (quantity <= 0) return 0;
    if (quantity < 10) return 0x3;
    if (quantity < 50) return 0x7;
    return ~0ull;
}

// Lists the pairs of body and legs cloth types whose legs cloth is switched off. The defaults
// ComputeMasks sets when a row is missing, 0 and 64, match no pair and leave the cloth on.
bool ChrAsmModel::IsLegsClothEnabled(zk_uint8 body, zk_uint8 legs) {
    if (body == 1 && (legs == 66 || legs == 67)) return false;
    if (body == 2 && legs == 66) return false;
    if (body == 3 && legs >= 65 && legs <= 67) return false;
    return true;
}

// Index into m_builtIds, which tracks only the slots rebuilt by comparing ids: the hands at 0 and
// 1, and part slots 9 to 12 at 2 to 5. Face and armour are built directly when their resource
// swaps and have no entry.
zk_int32 ChrAsmModel::BuiltIndex(zk_int32 partSlot) {
    switch (partSlot) {
        case 5:
            return 0;
        case 6:
            return 1;
        case 9:
        case 10:
        case 11:
        case 12:
            return partSlot - 7;
        default:
            return -1;
    }
}

zk_int32 ChrAsmModel::GetBuiltId(zk_int32 partSlot) const {
    const zk_int32 index = BuiltIndex(partSlot);
    return index >= 0 ? m_builtIds[index] : -1;
}

bool ChrAsmModel::Initialize(const InitParams& params) {
    // Initialising again gives back what the first time lent (no part may stay on it).
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) RemovePart(slot);
    // Has to run before m_heapProvider is overwritten below, since the heaps go back to the
    // provider that lent them.
    ReturnPartHeaps();
    m_heapProvider = params.owner.heapProvider;
    if (m_heapProvider != nullptr)
        for (zk_int32 i = 0; i < 6; ++i) m_partHeaps[1 + i] = m_heapProvider->AcquireCtrlHeap(kPartHeapKinds[i]);
    m_data = params.data;
    m_character = params.character;
    m_modelVariant = params.modelVariant;
    m_fileVariant = params.owner.fileVariant;
    m_clothEnabled = params.clothEnabled;
    m_status = std::make_unique<ChrAsmModelStatus>();
    m_status->Bind(m_data);
    m_facePreset = params.facePreset;
    m_bodyScale = params.bodyScale;
    if (m_data != nullptr) m_appearance.SetDefaults(m_data->GetSex(), m_data->GetBodyTextureMode());
    if (params.ownRender) m_flags |= kFlagOwnRender;
    // Type 3 gives face mode 2, a face loaded as resource 0; types 4 and 5 give mode 1, a
    // generated face; other types get mode 0.
    const zk_int32 appearanceType = m_data != nullptr ? m_data->GetAppearanceType() : 0;
    zk_int32 faceMode = 0;
    if (appearanceType == 3) faceMode = 2;
    if (appearanceType == 4 || appearanceType == 5) faceMode = 1;
    m_flags = static_cast<zk_uint8>((m_flags & ~kFlagFaceModeMask) | (faceMode << kFlagFaceModeShift));
    for (zk_int32 i = 0; i < kResourceCount; ++i) {
        const ResourceRow& row = kResourceTable[i];
        Resource(i).Init(params.owner, row.kind, row.subKind, row.fixedVariant);
    }
    const CharacterManager* characters = params.owner.characters;
    // Managers passed in by the caller come first; the game world's is only a fallback, and both
    // may be missing.
    if (characters == nullptr) {
        GameWorld* game = GetGameWorld();
        characters = game != nullptr ? game->GetCharacterManager() : nullptr;
    }
    ChrAsmResidentResManager* residents = characters != nullptr ? characters->GetResidentResources() : nullptr;
    // The manager's id is kept rather than its pointer, because the manager may go before this
    // model does; each later use asks FindLive for it again.
    m_residentsId = residents != nullptr ? residents->GetInstanceId() : 0;
    // A routing row given by the caller wins over the parameter table. A row that is still null is
    // allowed: CombineMasks then lets that piece's marks reach every mask.
    for (zk_int32 p = 0; p < kArmourCount; ++p) {
        m_routing[p] = params.routing[p];
        if (m_routing[p] == nullptr && characters != nullptr)
            m_routing[p] = static_cast<const zk_uint8*>(
                characters->GetEquipCullingTargetParam(ChrAsmModelDetail::kRoutingRow[p]));
    }
    return true;
}

void ChrAsmModel::ReleaseDrawing() {
    DropRenderItem();
    for (auto& part : m_parts)
        if (part) part->ReleaseDrawing();
    if (m_status) m_status->SetProgressive(true);
}

// The order matters: ReleaseDrawing still uses m_status, and the parts go before the resources
// they were built from and the heaps their models live on. Afterwards the model can be initialised
// again.
void ChrAsmModel::Finalize() {
    ReleaseDrawing();
    m_bodyAnim.reset();
    m_status.reset();
    for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) RemovePart(slot);
    for (zk_int32 i = 0; i < kResourceCount; ++i) Resource(i).ReleaseAll();
    m_builtIds[0] = m_builtIds[1] = -1;
    m_flags = static_cast<zk_uint8>(m_flags & ~(kFlagPartBuilt | kFlagFinalised));
    for (auto& hand : m_handShown) hand[0] = hand[1] = true;
    m_handHidden[0] = m_handHidden[1] = 0;
    ResetBounds();
    ReturnPartHeaps();
    m_data = nullptr;
    m_character = nullptr;
}

// The lent heaps sit at m_partHeaps[1] to [6], paired with kPartHeapKinds[0] to [5] as in
// Initialize; a heap has to go back under the kind it was taken with. A second call finds null
// pointers and returns nothing twice.
void ChrAsmModel::ReturnPartHeaps() {
    for (zk_int32 i = 0; i < 6; ++i) {
        ZKKR::ZKAllocator*& heap = m_partHeaps[1 + i];
        if (heap != nullptr && m_heapProvider != nullptr) m_heapProvider->ReleaseCtrlHeap(kPartHeapKinds[i], heap);
        heap = nullptr;
    }
    m_heapProvider = nullptr;
}

void ChrAsmModel::UpdatePose(zk_float32 frameTime) {
    for (auto& part : m_parts)
        if (part) part->UpdatePose(frameTime);
    // A preview's model plays its owner's first animation on the whole body.
    if ((m_flags & kFlagOwnRender) == 0 && !m_bodyAnim) {
        ModelCtrl* owner = GetPoseOwnerModel();
        if (MdlSkeletalAnimationContainer* source = ChrAsmPartAnimCtrl::FindSource(owner, nullptr)) {
            auto body = std::make_unique<ChrAsmPartAnimCtrl>();
            if (body->Setup(owner, source, false)) {
                body->Play(0, true, 0.0f, false);
                m_bodyAnim = std::move(body);
            }
        }
    }
    if (m_bodyAnim) m_bodyAnim->Update(frameTime);
}

// Hand 0 maps to part slot 5 and hand 1 to 6. Another hand, or a part without animations, is
// ignored; the same holds for the three methods below.
void ChrAsmModel::PlayHandAnimation(zk_int32 hand, zk_int32 animationId, bool loop, zk_float32 start, bool mirror) {
    if (ChrAsmPartAnimCtrl* anim = hand == 0 || hand == 1 ? GetPartAnimCtrl(kLeftHandSlot + hand) : nullptr)
        anim->Play(animationId, loop, start, mirror);
}

void ChrAsmModel::StopHandAnimation(zk_int32 hand, zk_int32 animationId) {
    if (ChrAsmPartAnimCtrl* anim = hand == 0 || hand == 1 ? GetPartAnimCtrl(kLeftHandSlot + hand) : nullptr)
        anim->Stop(animationId);
}

void ChrAsmModel::SetHandAnimationPosition(zk_int32 hand, zk_float32 position, zk_int32 animationId) {
    if (ChrAsmPartAnimCtrl* anim = hand == 0 || hand == 1 ? GetPartAnimCtrl(kLeftHandSlot + hand) : nullptr)
        anim->SetPosition(position, animationId);
}

void ChrAsmModel::SetHandAnimationRate(zk_int32 hand, zk_float32 rate, zk_int32 animationId) {
    if (ChrAsmPartAnimCtrl* anim = hand == 0 || hand == 1 ? GetPartAnimCtrl(kLeftHandSlot + hand) : nullptr)
        anim->SetRate(rate, animationId);
}

void ChrAsmModel::PrepareDraw(zk_float32 frameTime) {
    // A model that may not be drawn gives up its scene item; UpdateRenderItem makes a new one once
    // drawing is allowed again.
    if (!m_drawable) {
        DropRenderItem();
        return;
    }
    for (auto& part : m_parts) {
        if (!part) continue;
        part->SetDrawParam(m_drawParam);
        part->PrepareDraw(frameTime);
    }
    UpdateBrokenFlags();
    // Bounds are merged after each part's PrepareDraw and before the render item, which takes its
    // box from them.
    UpdateBounds();
    UpdateRenderItem();
}

// Works only for a model that registers its own drawing. The item is first made when the model is
// complete and has a usable box; until then each call simply returns and the next frame tries
// again.
void ChrAsmModel::UpdateRenderItem() {
    if ((m_flags & kFlagOwnRender) == 0) return;
    const bool valid = HasValidBounds();
    if (m_renderItem != nullptr) {
        // While the box is not valid, the item keeps the last good one.
        if (valid && IsProgressive()) m_renderItem->SetBounds(SGBox::Make(m_boundsMin, m_boundsMax));
        // The equipment may move the model to other draw groups while it is registered.
        const zk_int32 groups[2] = {m_data != nullptr ? m_data->GetDrawGroup(0) : m_drawGroups[0],
                                    m_data != nullptr ? m_data->GetDrawGroup(1) : m_drawGroups[1]};
        if (groups[0] != m_drawGroups[0] || groups[1] != m_drawGroups[1]) {
            m_drawGroups[0] = groups[0];
            m_drawGroups[1] = groups[1];
            m_renderItem->SetFlags(static_cast<zk_uint32>(groups[0]), static_cast<zk_uint32>(groups[1]));
        }
        return;
    }
    if (!valid || !IsComplete()) return;
    SGLayer* layer = GetCharacterModelGame().GetSceneLayer();
    if (layer == nullptr) return;
    ZKKR::ZKAllocator* allocator = m_character != nullptr ? m_character->GetAllocator() : nullptr;
    m_renderItem = SGObject::Create<TSGRenderItem<ChrAsmModel>>(
        allocator != nullptr ? allocator : ZKKR::GetFallbackHeap(), this, SGBox::Make(m_boundsMin, m_boundsMax));
    if (m_renderItem == nullptr) return;
    // This reference belongs to the model and is given back in DropRenderItem; it keeps
    // m_renderItem usable whatever the layer does with its own.
    m_renderItem->AddRef();
    m_drawGroups[0] = m_data != nullptr ? m_data->GetDrawGroup(0) : 15;
    m_drawGroups[1] = m_data != nullptr ? m_data->GetDrawGroup(1) : 8;
    m_renderItem->SetFlags(static_cast<zk_uint32>(m_drawGroups[0]), static_cast<zk_uint32>(m_drawGroups[1]));
    layer->AddItem(m_renderItem);
}

// The member is cleared first, so a repeated call does nothing. The model's reference is released
// last, because the item is still used to find and leave its layer.
void ChrAsmModel::DropRenderItem() {
    TSGRenderItem<ChrAsmModel>* item = m_renderItem;
    if (item == nullptr) return;
    m_renderItem = nullptr;
    // The layer may keep the item a while; it must not call back into this model.
    item->SetOwner(nullptr);
    if (SGLayer* layer = item->GetLayer()) layer->RemoveItem(item);
    item->Release();
}

void ChrAsmModel::Draw(GXDrawCommandList* list) {
    // Written as a negated test so that a NaN opacity also draws nothing.
    if (!m_drawable || !(m_tint.w > 0.0f)) return;
    for (auto& part : m_parts)
        if (part) part->DrawToList(list);
}

void ChrAsmModel::Draw(IDrawContext* context) {
    if (!m_drawable || !(m_tint.w > 0.0f)) return;
    for (auto& part : m_parts)
        if (part) part->Draw(context);
}

void ChrAsmModel::DrawPasses(IDrawContext* context) {
    if (!m_drawable) return;
    // The pass is the outer loop: every part finishes one pass before any part starts the next.
    for (const zk_int32 pass : kDrawPasses)
        for (auto& part : m_parts)
            if (part) part->DrawPass(context, pass);
}

// Run each frame from PrepareDraw, so a part built since the last frame gets its flag without
// BuildPart knowing about durability.
void ChrAsmModel::UpdateBrokenFlags() {
    if (m_data == nullptr) return;
    using ChrAsmModelDetail::kBrokenValue;
    for (zk_int32 slot = 1; slot <= 4; ++slot)
        if (m_parts[slot])
            m_parts[slot]->SetBrokenValue(m_data->GetSlotDurability(kEquipSlotArmour + slot - 1) == 0.0f ? kBrokenValue
                                                                                                          : 0);
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        ChrAsmModelBase* part = m_parts[kLeftHandSlot + hand].get();
        if (part == nullptr) continue;
        const zk_int32 selector = hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
        // An override weapon never counts as broken, since the durability read here is that of the
        // equipped weapon. Weapon 3250000 is left out too: GetHandMask shows its state by
        // switching mesh groups.
        const bool broken = !m_data->HasOverrideWeapon(hand) && m_data->GetWeaponDurability(selector) <= 0.0f &&
                            !m_data->IsWeapon3250000(selector);
        part->SetBrokenValue(broken ? kBrokenValue : 0);
    }
}

// Rebuilt from nothing each time, so the box shrinks again when a part goes. Parts without usable
// bounds are left out; if none is left, HasValidBounds is false and no new render item is made.
void ChrAsmModel::UpdateBounds() {
    ResetBounds();
    for (auto& part : m_parts) {
        if (!part) continue;
        Vector4 minimum;
        Vector4 maximum;
        if (!part->GetBounds(minimum, maximum)) continue;
        // A box turned inside out or with a corner that is no number would spoil the merge.
        if (!ChrAsmModelDetail::IsOrdered(minimum, maximum) || !ChrAsmModelDetail::IsFinite(minimum) ||
            !ChrAsmModelDetail::IsFinite(maximum))
            continue;
        m_boundsMin = {std::fmin(m_boundsMin.x, minimum.x), std::fmin(m_boundsMin.y, minimum.y),
                       std::fmin(m_boundsMin.z, minimum.z), 1.0f};
        m_boundsMax = {std::fmax(m_boundsMax.x, maximum.x), std::fmax(m_boundsMax.y, maximum.y),
                       std::fmax(m_boundsMax.z, maximum.z), 1.0f};
    }
}

// Turns the two hand selectors into the equip slot of the weapon in use, index * 2 + hand: weapon
// 2 of the right hand gives 2 * 2 + 1 = 5. Any other value is taken as an equip slot already and
// returned as it is.
zk_int32 ChrAsmModel::HandEquipSlotOf(const EquipData* data, zk_int32 selector) {
    if (selector != EquipData::kSelectorLeft && selector != EquipData::kSelectorRight) return selector;
    if (data == nullptr) return -1;
    const zk_int32 hand = selector == EquipData::kSelectorLeft ? 0 : 1;
    return data->GetCurrentWeaponIndex(hand) * 2 + hand;
}

zk_int32 ChrAsmModel::HandEquipSlot(zk_int32 selector) const { return HandEquipSlotOf(m_data, selector); }

void ChrAsmModel::CollectDummyPolys(zk_int32 equipSlot, zk_int32 dummyPoly, ModelDummyPolyCollector* collector) const {
    const ChrAsmModelBase* part = GetPartModel(equipSlot);
    if (part != nullptr && collector != nullptr) part->CollectDummyPolys(dummyPoly, collector);
}

ModelCtrl* ChrAsmModel::GetPoseOwnerModel() const {
    CharacterModelCtrl* model = m_character != nullptr ? m_character->GetModelCtrl() : nullptr;
    return model != nullptr ? model->GetBoundModel() : nullptr;
}

ModelCtrl* ChrAsmModel::GetPoseOwnerBodyModel() const {
    // Equip slot 7, the second armour piece, is part slot 2, the body.
    const ChrAsmModelBase* body = GetPartModel(kEquipSlotArmour + 1);
    return body != nullptr ? body->GetModelCtrl() : nullptr;
}

const ChrBodyScale* ChrAsmModel::GetPoseOwnerBodyScale() const {
    const ChrAsmCtrl* assembly = m_character != nullptr ? m_character->GetAppearance() : nullptr;
    return assembly != nullptr ? &assembly->GetBodyScale() : nullptr;
}

// Returns false without touching the query when the slot has no part.
bool ChrAsmModel::GetDummyPolyMatrix(zk_int32 equipSlot, zk_int32 dummyPoly, DummyPolyMatrixQuery& out) const {
    const ChrAsmModelBase* part = GetPartModel(equipSlot);
    return part != nullptr && part->QueryDummyPoly(dummyPoly, out);
}

bool ChrAsmModel::GetHandDummyPolyMatrix(zk_int32 selector, zk_int32 dummyPoly, DummyPolyMatrixQuery& out) const {
    return GetDummyPolyMatrix(HandEquipSlot(selector), dummyPoly, out);
}

// The result tells whether the skin variant changed, not whether the record was taken: a valid
// record with the same variant also returns false.
bool ChrAsmModel::SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]) {
    if (record == nullptr) return false;
    m_appearance.CopyFrom(*record);
    // 255 names no preset, so a face created later is made from this block.
    if (m_appearance.ClearsFacePreset()) m_facePreset = 255;
    if (m_bodyScale != nullptr) m_bodyScale->SetType(m_appearance.bytes[ChrAsmAppearanceBlock::kBodyScaleAt]);
    const zk_int32 variant = m_appearance.GetSkinVariant();
    if (variant == m_skinVariant) return false;
    m_skinVariant = variant;
    return true;
}

// Not const, because the live values (body scale type, skin variant, sex) are first written back
// into the stored block, which may be older than they are.
void ChrAsmModel::GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]) {
    if (m_bodyScale != nullptr)
        m_appearance.bytes[ChrAsmAppearanceBlock::kBodyScaleAt] = static_cast<zk_uint8>(m_bodyScale->GetType());
    m_appearance.SetSkinVariant(m_skinVariant);
    if (m_data != nullptr) m_appearance.bytes[ChrAsmAppearanceBlock::kSexAt] = m_data->GetSex();
    m_appearance.CopyTo(out);
}

void ChrAsmModel::CopyStateFrom(const ChrAsmModel& other) {
    m_appearance = other.m_appearance;
    // A generated face holds its own parameters, which may differ from the block it was made from,
    // so they overwrite the copied block.
    if (const ChrAsmModelFace* face = other.GetModeEightRecord()) face->GetParams(m_appearance);
    m_fileVariant = other.m_fileVariant;
    for (zk_int32 i = 0; i < 6; ++i) m_builtIds[i] = other.m_builtIds[i];
    // Only the face mode bits are taken over; the other flags describe this model's own state.
    m_flags = static_cast<zk_uint8>((m_flags & ~kFlagFaceModeMask) | (other.m_flags & kFlagFaceModeMask));
    m_skinColour = other.m_skinColour;
    m_tint = other.m_tint;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        m_handShown[hand][0] = other.m_handShown[hand][0];
        m_handShown[hand][1] = other.m_handShown[hand][1];
        m_handHidden[hand] = other.m_handHidden[hand];
    }
    m_effectType = other.m_effectType;
    m_effectType2 = other.m_effectType2;
    m_effectIntensity = other.m_effectIntensity;
    m_drawable = true;
}

void ChrAsmModel::Update(zk_float32 frameTime) {
    (void)frameTime;
    // A refresh that was refused earlier is tried again here at each update until it succeeds.
    if (m_status && m_status->refreshRetry && RefreshFromEquipment()) m_status->refreshRetry = false;
    // Cleared before any building, so the flag tells whether something was built or switched since
    // this update began.
    m_flags = static_cast<zk_uint8>(m_flags & ~kFlagPartBuilt);
    // False means the first set of resources is still loading; the parts are then left as they
    // are.
    if (UpdateResources()) {
        UpdateHandWeapons();
        UpdateColours();
        UpdateAccessoryParts();
        for (zk_int32 slot = 0; slot < kPartSlotCount; ++slot) {
            if (!m_parts[slot]) continue;
            m_parts[slot]->Update();
            m_parts[slot]->SetTint(m_tint);
            if (m_partAnims[slot]) m_partAnims[slot]->Update(frameTime);
            // Applied after all building above, because any BuildPart recomputes the masks of
            // every slot, not just its own.
            ApplyPartMask(slot);
        }
    }
    // Face mode 1 is ready once its generated face is bound; a face that could not be made
    // holds nothing back.
    const ChrAsmModelFace* face = GetModeEightRecord();
    if (m_status) m_status->Update(FaceMode(), face == nullptr || face->IsBound());
}

// Ticks each resource, then decides whether finished ones may replace the current ones. The state
// scan is skipped while nothing was requested or changed. Returns false only while the model is
// not progressive and something still loads.
bool ChrAsmModel::UpdateResources() {
    for (zk_int32 i = 0; i < kResourceCount; ++i) Resource(i).Tick();
    bool loading = false;
    bool pending = false;
    bool swappable = false;
    if (m_status == nullptr || m_status->resourcesRequested || m_status->resourcesChanged) {
        if (m_status) m_status->resourcesRequested = false;
        for (zk_int32 i = 0; i < kResourceCount; ++i) {
            ChrAsmResource& resource = Resource(i);
            resource.RetryPending();
            if (resource.IsInFlight()) {
                if (resource.IsRequestReady()) {
                    // A ready request counts only for a progressive model; otherwise the model
                    // waits for the whole set, so no flag is needed.
                    if (IsProgressive()) swappable = true;
                } else {
                    loading = true;
                }
            }
            if (resource.HasPending()) pending = true;
        }
    }
    if (!IsProgressive()) {
        // Holds back every swap while anything loads, so a new model does not appear piece by
        // piece.
        if (loading) return false;
        SwapWeapons();
        SwapArmourAndFace();
        SwapAccessories();
    } else if (swappable) {
        SwapWeapons();
        SwapArmourAndFace();
        SwapAccessories();
    }
    // Stays set until nothing is loading or pending. IsComplete depends on it, and it also keeps
    // the scan above running.
    if (m_status && !loading && !pending) m_status->resourcesChanged = false;
    return true;
}

bool ChrAsmModel::OnEquipmentChanged() {
    // A ghost's model of variant 1 holds its refresh for one status update.
    if (m_status && m_modelVariant == 1 && m_character != nullptr &&
        ChrType::GetRole(ChrType::FromCharacter(m_character)) == kChrTypeRoleGhost && m_status->holdRequest == 0) {
        m_status->holdRequest = 1;
        m_status->hold = 1;
    }
    const bool done = RefreshFromEquipment();
    // Update picks this up, so the caller need not call again after false.
    if (!done && m_status) m_status->refreshRetry = true;
    return done;
}

// False means the status does not allow a refresh now and it has to be repeated. With no data, or
// appearance type 0, there is nothing to do and the answer is true.
bool ChrAsmModel::RefreshFromEquipment() {
    if (m_status && !m_status->CanRefresh()) return false;
    if (m_data == nullptr || m_data->GetAppearanceType() == 0) return true;
    EquipSet* set = m_data->GetSet();
    if (set != nullptr) {
        // The dirty flag is saved and put back, so that reading the set here does not change what
        // others see in it.
        const bool wasDirty = set->IsDirty();
        // Only equip slots 0 to 3 are applied at once; armour and slots 4 and 5 are applied when
        // their resource swaps in.
        for (zk_int32 slot = 0; slot < 4; ++slot) m_data->ApplySetEntry(slot, set->GetEntry(slot));
        m_data->ApplyRingsAndSpells(*set);
        if (wasDirty)
            set->MarkDirty();
        else
            set->ClearDirty();
    }
    // Cheap to repeat: CreateFace returns at once when a face part exists.
    if (FaceMode() == 1) CreateFace();
    if (FaceMode() == 2) {
        const zk_int32 faceId = m_data->GetEquipOption();
        if (Resource(0).GetCurrentId() != faceId) {
            Resource(0).Request(faceId, m_data->GetSex());
            if (m_status) m_status->resourcesChanged = true;
        }
    }
    const zk_int32 type = m_data->GetAppearanceType();
    // Type 5 is left out, so it has its generated face but no equipment; type 4 has both.
    if (type >= 1 && type <= 4) {
        RequestEquipment();
        RequestAccessories();
    }
    return true;
}

void ChrAsmModel::RequestEquipment() {
    if (m_data == nullptr) return;
    if (m_status) m_status->resourcesRequested = true;
    const EquipSet* set = m_data->GetSet();
    const zk_uint8 sex = m_data->GetSex();
    for (zk_int32 i = 1; i <= 10; ++i) {
        ChrAsmResource& resource = Resource(i);
        const zk_int32 id = set != nullptr ? set->GetSlotParamId(ResourceToEquipSlot(i)) : -1;
        // A resource counts as changed when its current id differs, when a load for another id is
        // under way, or when a request is still pending. The last two matter when equipment is
        // changed back before the load finishes: the current id already matches, yet the old
        // request must be replaced.
        const bool changed = id != resource.GetCurrentId() ||
                             (resource.IsInFlight() && resource.GetRequestedId() != id) || resource.HasPending();
        // An id of 0 or less makes no request by itself. A change of sex requests all ten
        // resources, whatever their ids.
        if ((changed && id > 0) || sex != m_requestSex) {
            resource.Request(id, sex);
            if (m_status) m_status->resourcesChanged = true;
        }
    }
    // Stored after the loop, so that each of the ten resources is compared with the previous sex.
    m_requestSex = sex;
}

void ChrAsmModel::RequestAccessories() {
    if (m_data == nullptr) return;
    auto request = [this](zk_int32 index, zk_int32 id) {
        Resource(index).Request(id, 0);
        if (m_status) m_status->resourcesChanged = true;
    };
    const bool arrows = m_data->UsesArrows();
    const bool bolts = m_data->UsesBolts();
    // Quivers and ammunition are requested only while their kind is in use. When it no longer is,
    // nothing is requested; UpdateAccessoryParts takes the parts away.
    if (arrows && Resource(11).GetCurrentId() != kArrowQuiverId) request(11, kArrowQuiverId);
    if (bolts && Resource(12).GetCurrentId() != kBoltQuiverId) request(12, kBoltQuiverId);
    if (arrows && Resource(13).GetCurrentId() != m_data->GetSelectedAmmoModelId(0))
        request(13, m_data->GetSelectedAmmoModelId(0));
    if (bolts && Resource(14).GetCurrentId() != m_data->GetSelectedAmmoModelId(1))
        request(14, m_data->GetSelectedAmmoModelId(1));
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        const zk_int32 id = m_data->GetOverrideWeaponId(hand);
        if (Resource(15 + hand).GetCurrentId() != id) request(15 + hand, id);
    }
}

// Removes the old part but builds none. RemovePart sets the built id to -1, so UpdateHandWeapons,
// called next in Update, sees a difference and builds the weapon if it is the one in use.
void ChrAsmModel::SwapWeapons() {
    for (zk_int32 i = 5; i <= 10; ++i) {
        ChrAsmResource& resource = Resource(i);
        if (!resource.IsInFlight() || !resource.IsRequestReady()) continue;
        const zk_int32 equipSlot = ResourceToEquipSlot(i);
        // The part goes before the swap because it was built from the resource about to be
        // replaced. All three weapons of a hand share this slot, so a stowed weapon's swap also
        // removes the one in use, which is then rebuilt.
        RemovePart(EquipSlotToPartSlot(equipSlot));
        resource.Swap();
        if (m_data && m_data->GetSet()) m_data->ApplySetEntry(equipSlot, m_data->GetSet()->GetEntry(equipSlot));
    }
}

void ChrAsmModel::SwapArmourAndFace() {
    // The equipment's initial flag, which would let armour swap in a drawn model too, stays set
    // for the life of the equipment data, so the armour always swaps here.
    for (zk_int32 i = 1; i <= 4; ++i) {
        ChrAsmResource& resource = Resource(i);
        if (!resource.IsInFlight() || !resource.IsRequestReady()) continue;
        RemovePart(i);
        resource.Swap();
        const zk_int32 equipSlot = kEquipSlotArmour + (i - 1);
        // Done before BuildPart, which reads the armour rows, attach points and model id from
        // m_data.
        if (m_data && m_data->GetSet()) m_data->ApplySetEntry(equipSlot, m_data->GetSet()->GetEntry(equipSlot));
        BuildPart(i, i);
    }
    ChrAsmResource& face = Resource(0);
    if (face.IsInFlight() && face.IsRequestReady()) {
        RemovePart(0);
        face.Swap();
        BuildPart(0, 0);
    }
}

void ChrAsmModel::SwapAccessories() {
    for (zk_int32 i = 11; i <= 16; ++i) {
        ChrAsmResource& resource = Resource(i);
        if (!resource.IsInFlight() || !resource.IsRequestReady()) continue;
        // Resources 11 to 14 lead to part slots 9 to 12. The override weapons 15 and 16 have no
        // equip slot; UpdateHandWeapons compares their id with the built one instead.
        if (i <= 14) RemovePart(EquipSlotToPartSlot(ResourceToEquipSlot(i)));
        resource.Swap();
    }
}

// Keeps the two hand slots in line with the equipment: first the override weapons, then for each
// hand the resource of the weapon in use. Comparing the resource id with the built id keeps an
// unchanged weapon from being rebuilt each update.
void ChrAsmModel::UpdateHandWeapons() {
    if (m_data == nullptr) return;
    for (zk_int32 hand = 0; hand < 2; ++hand) {
        const zk_int32 slot = hand == 0 ? kLeftHandSlot : kRightHandSlot;
        ChrAsmResource& over = Resource(15 + hand);
        if (m_data->HasOverrideWeapon(hand) && m_data->GetOverrideWeaponId(hand) != -1 && !over.IsInFlight() &&
            over.GetCurrentId() != GetBuiltId(slot)) {
            // The id is written after BuildPart, which resets it to -1 through RemovePart. A
            // failed build leaves -1, so it is tried again at the next update.
            m_builtIds[hand] = BuildPart(slot, 15 + hand) ? over.GetCurrentId() : -1;
        }
        if (m_data->HasOverrideWeapon(hand)) AttachHandPart(hand);
    }
    for (zk_int32 i = 5; i <= 10; ++i) {
        const zk_int32 hand = i >= 8 ? 1 : 0;
        const zk_int32 slot = hand == 0 ? kLeftHandSlot : kRightHandSlot;
        const zk_int32 equipSlot = ResourceToEquipSlot(i);
        // Passes just the weapon in use: with left index 1 the wanted slot is 1 * 2 + 0 = 2, which
        // only resource 6 has.
        if (equipSlot != m_data->GetCurrentWeaponIndex(hand) * 2 + hand) continue;
        ChrAsmResource& resource = Resource(i);
        const bool attached10 = m_data->IsHandAttachedAt10(hand);
        // A weapon whose own attach value is 0 is not shown while the hand holds at point 10; the
        // two tests below keep it from being built and remove it if it was.
        const bool own0 = m_data->GetPartAttachValue(slot) == 0;
        if (m_partAnims[slot]) m_partAnims[slot]->SelectBase(attached10 ? 1 : 0);
        if (!m_data->HasOverrideWeapon(hand) && resource.GetCurrentId() != GetBuiltId(slot)) {
            RemovePart(slot);
            if (!(own0 && attached10)) {
                BuildPart(slot, i);
                // Recorded whatever BuildPart returns, so a weapon that fails to build is not
                // tried again at each update.
                m_builtIds[hand] = resource.GetCurrentId();
            } else {
                m_builtIds[hand] = -1;
            }
        }
        if (!m_data->HasOverrideWeapon(hand)) AttachHandPart(hand);
        // Catches a hand that changed to point 10 after the part was built. The id goes back to
        // -1, so the weapon is built again once the hold ends.
        if (m_parts[slot] && own0 && attached10) {
            RemovePart(slot);
            m_builtIds[hand] = -1;
        }
    }
}

// Called at each update and not just after a build, because the hand may change the point it holds
// at while the part stays.
void ChrAsmModel::AttachHandPart(zk_int32 hand) {
    const zk_int32 slot = kLeftHandSlot + hand;
    ChrAsmModelBase* part = m_parts[slot].get();
    if (part == nullptr || m_data == nullptr) return;
    // A weapon that carries its own grip point is held by it while the hand holds at point 10.
    const zk_int32 own = part->HasDummy10() && m_data->IsHandAttachedAt10(hand) ? ChrAsmModelDetail::kHandDummyPoly
                                                                               : m_data->GetPartAttachValue(slot);
    part->SetAttachDummyPolys(m_data->GetPartAttachDummyPoly(slot), own);
}

// The first source that applies wins: black for a model of variant 0 with a body texture mode,
// then the colour of a bound generated face, then the stored colour.
Vector4 ChrAsmModel::GetSkinColour() const {
    if (m_data != nullptr && m_data->GetBodyTextureMode() != 0 && m_modelVariant == 0) return {0.0f, 0.0f, 0.0f, 1.0f};
    const ChrAsmModelFace* face = GetModeEightRecord();
    if (face != nullptr && face->IsBound()) return face->GetSkinColour();
    return m_skinColour;
}

ChrAsmModelFace* ChrAsmModel::GetModeEightRecord() const {
    // The cast is needed because part 0 holds an ordinary part when the face comes from a
    // resource.
    return FaceMode() == 1 ? dynamic_cast<ChrAsmModelFace*>(m_parts[0].get()) : nullptr;
}

void ChrAsmModel::CreateFace() {
    // An existing face is kept; changing the appearance block does not rebuild it here.
    if (m_parts[0]) return;
    // The face's controller and models live on the face generation heap; without the manager
    // there is none, and no face could ever be generated.
    FaceGenManager* manager = FaceGenManager::GetInstance();
    ZKKR::ZKAllocator* heap = manager != nullptr ? manager->GetFaceGenHeap() : nullptr;
    if (heap == nullptr) return;
    ChrAsmModelFace::SetupRecord record;
    record.owner = this;
    record.modelVariant = m_modelVariant;
    const zk_uint8 sex = m_data != nullptr ? m_data->GetSex() : m_appearance.bytes[ChrAsmAppearanceBlock::kSexAt];
    // Only presets 1 to 8 exist to be looked up; any other byte (255: none) uses the block.
    const zk_int8 preset = static_cast<zk_int8>(m_facePreset);
    const zk_uint8* presetBytes =
        preset >= 1 && preset < FaceGenManager::kPresetCount ? manager->GetPreset(preset) : nullptr;
    bool presetMade = false;
    if (presetBytes != nullptr && !m_appearance.ClearsFacePreset()) {
        record.block.Read(presetBytes, FaceGenManager::kPresetMinimumSize);
        // The character's sex replaces the one stored in the preset.
        record.block.bytes[ChrAsmAppearanceBlock::kSexAt] = sex;
        presetMade = true;
    } else {
        m_appearance.bytes[ChrAsmAppearanceBlock::kSexAt] = sex;
        record.block = m_appearance;
    }
    std::unique_ptr<ChrAsmModelFace> face = std::make_unique<ChrAsmModelFace>(heap);
    if (!face->Setup(record)) return;
    FaceGenParameter* parameters = face->GetFaceCtrl() != nullptr ? face->GetFaceCtrl()->GetParameters() : nullptr;
    // Preset 0 is not looked up; it stands for the parameters' default values.
    if (m_facePreset == 0 && !m_appearance.ClearsFacePreset() && parameters != nullptr) parameters->ResetToDefaults();
    // The pointer is taken before the move below, after which face is empty.
    ChrAsmModelFace* made = face.get();
    SetPart(0, std::move(face));
    // Brings the preset's values into the model's own block, so GetAppearance reports the face
    // that is shown.
    if (presetMade) made->GetParams(m_appearance);
}

// Sends colour and body texture to part slots 0 to 4 only when one of the inputs changed. A part
// built in between is not missed, since BuildPart gives it the current values itself.
void ChrAsmModel::UpdateColours() {
    if (!IsProgressive() || m_data == nullptr) return;
    const Vector4 colour = GetSkinColour();
    const zk_uint8 variant = static_cast<zk_uint8>(m_skinVariant);
    const zk_uint8 mode = m_data->GetBodyTextureMode();
    const zk_uint8 sex = m_data->GetSex();
    if (m_coloursGiven && colour.x == m_lastSkinColour.x && colour.y == m_lastSkinColour.y &&
        colour.z == m_lastSkinColour.z && colour.w == m_lastSkinColour.w && variant == m_lastSkinVariant &&
        mode == m_lastBodyTextureMode && sex == m_lastSex)
        return;
    for (zk_int32 slot = 0; slot <= 4; ++slot) {
        if (!m_parts[slot]) continue;
        m_parts[slot]->SetSkinColour(colour);
        m_parts[slot]->SetBodyTexture(sex, mode, m_skinVariant);
    }
    m_lastSkinColour = colour;
    m_lastSkinVariant = variant;
    m_lastBodyTextureMode = mode;
    m_lastSex = sex;
    m_coloursGiven = true;
}

// Builds or removes the quiver and ammunition parts from their resources. Part slot and resource
// differ by 2: slot 9 uses resource 11 and slot 12 uses 14; odd slots belong to arrows and even
// ones to bolts.
void ChrAsmModel::UpdateAccessoryParts() {
    if (m_data == nullptr) return;
    static constexpr zk_int32 kOrder[4] = {11, 12, 9, 10};
    for (const zk_int32 slot : kOrder) {
        const zk_int32 index = slot + 2;
        ChrAsmResource& resource = Resource(index);
        if (resource.IsInFlight()) continue;
        const bool usesKind = (slot == 9 || slot == 11) ? m_data->UsesArrows() : m_data->UsesBolts();
        const zk_int32 id = resource.GetCurrentId();
        const zk_int32 built = BuiltIndex(slot);
        // The part needs a model id, a weapon that uses its kind, and the ammunition bit in mask
        // 0, which the armour may clear. Losing any of the three removes the part in the branch
        // below.
        if (id != -1 && usesKind && (m_masks[0] & ChrAsmModelDetail::Bit(kAmmoShownBit)) != 0) {
            if (id >= 0 && id != m_builtIds[built]) {
                BuildPart(slot, index);
                m_builtIds[built] = id;
            }
        } else if (m_builtIds[built] != -1) {
            RemovePart(slot);
            m_builtIds[built] = -1;
        }
    }
    for (const zk_int32 slot : {12, 10})
        if (m_parts[slot])
            m_parts[slot]->SetAttachDummyPolys(m_data->GetPartAttachDummyPoly(slot), m_data->GetPartAttachValue(slot));
    // Set at each update, as the quantity changes without any new model.
    if (m_parts[11]) m_parts[11]->SetGroupMask(AmmoGroupMask(m_data->GetSelectedAmmoQuantity(0)));
    if (m_parts[12]) m_parts[12]->SetGroupMask(AmmoGroupMask(m_data->GetSelectedAmmoQuantity(1)));
}

std::unique_ptr<ChrAsmModelBase> ChrAsmModel::CreatePart(zk_int32 partSlot) {
    // The part's model lives on the heap lent for its slot, when one was.
    return std::make_unique<ChrAsmModelParts>(GetPartHeap(partSlot), GetPartHeap(partSlot), !m_clothEnabled);
}

// Replaces the part in a slot with one built from a resource. True also covers a resource with no
// model or one not loaded, which leaves the slot empty; false means bad indices, a hand weapon
// that is not to be shown, or a failed build. In the last two cases the old part is already gone.
bool ChrAsmModel::BuildPart(zk_int32 partSlot, zk_int32 resourceIndex) {
    if (partSlot < 0 || partSlot >= kPartSlotCount || resourceIndex < 0 || resourceIndex >= kResourceCount)
        return false;
    RemovePart(partSlot);
    if (m_data != nullptr && m_data->GetPartAttachValue(partSlot) == 0 &&
        (partSlot == kLeftHandSlot || partSlot == kRightHandSlot) &&
        m_data->IsHandAttachedAt10(partSlot - kLeftHandSlot))
        return false;
    m_flags |= kFlagPartBuilt;
    ChrAsmResource& resource = Resource(resourceIndex);
    if (ChrAsmResource::IsNoModelId(resource.GetCurrentId()) || !resource.IsCurrentLoaded()) {
        // Even an empty slot needs new masks, because they come from the equipment's rows and not
        // from the parts.
        ComputeMasks();
        return true;
    }
    std::unique_ptr<ChrAsmModelBase> part = CreatePart(partSlot);
    const zk_int32 attach = m_data != nullptr ? m_data->GetPartAttachDummyPoly(partSlot) : -1;
    const zk_int32 own = m_data != nullptr ? m_data->GetPartAttachValue(partSlot) : -1;
    const ChrAsmPartCollision collision = CollisionOf(partSlot);
    if (!part || !part->Build(this, resource, attach, own, collision)) {
        ComputeMasks();
        return false;
    }
    // Colliders are exchanged both ways before the new part enters m_parts, so it never meets
    // itself in this loop.
    for (std::unique_ptr<ChrAsmModelBase>& other : m_parts) {
        if (!other) continue;
        other->AddClothCollider(part.get());
        part->AddClothCollider(other.get());
    }
    m_parts[partSlot] = std::move(part);
    // The part's collidable set points into the common data: it must stay while the part does.
    ChrAsmResidentResManager* residents = ChrAsmResidentResManager::FindLive(m_residentsId);
    // The serial is stored only when the reference was really taken, so ReleaseCommonReference
    // gives back exactly what was acquired; 0 means the slot holds none.
    if (collision.collision != nullptr && residents != nullptr && residents->AddReference())
        m_commonSerials[partSlot] = residents->GetCommonSerial();
    ChrAsmModelBase& made = *m_parts[partSlot];
    // A part whose model carries animations plays them (the left hand's mirrored).
    if (MdlSkeletalAnimationContainer* source = ChrAsmPartAnimCtrl::FindSource(made.GetModelCtrl(), nullptr)) {
        auto anim = std::make_unique<ChrAsmPartAnimCtrl>(GetPartHeap(partSlot));
        if (anim->Setup(made.GetModelCtrl(), source, partSlot == kLeftHandSlot)) m_partAnims[partSlot] = std::move(anim);
    }
    if (m_data != nullptr) made.SetAttachDummyPolys(attach, own);
    if (partSlot <= 4 && m_data != nullptr) {
        // Needed here because UpdateColours skips its work while the inputs are unchanged and
        // would leave a new part without them.
        made.SetSkinColour(GetSkinColour());
        made.SetBodyTexture(m_data->GetSex(), m_data->GetBodyTextureMode(), m_skinVariant);
    }
    // The model's setters reach only the parts that exist at the time, so a new part is given the
    // remembered values.
    made.SetEffectType(m_effectType);
    made.SetEffectType2(m_effectType2, m_effectIntensity);
    made.SetDrawParam(m_drawParam);
    ComputeMasks();
    // Must follow ComputeMasks, which sets both cloth types. It runs for any slot built, as new
    // body armour can switch the cloth of the existing legs.
    if (m_parts[4]) m_parts[4]->SetClothEnabled(m_clothEnabled && IsLegsClothEnabled(m_bodyClothType, m_legsClothType));
    if (partSlot == kLeftHandSlot || partSlot == kRightHandSlot) {
        DummyPolyMatrixQuery query;
        // Remembered on the part, so AttachHandPart need not query the dummy polygon at each
        // update.
        if (made.QueryDummyPoly(ChrAsmModelDetail::kHandDummyPoly, query) && !query.IsEmpty()) made.SetHasDummy10(true);
    }
    return true;
}

// Puts a finished part into its slot without any building steps, as for the generated face. The
// animation and the common-data reference of the previous part are dropped with it.
void ChrAsmModel::SetPart(zk_int32 partSlot, std::unique_ptr<ChrAsmModelBase> part) {
    if (partSlot < 0 || partSlot >= kPartSlotCount) return;
    m_partAnims[partSlot].reset();
    m_parts[partSlot] = std::move(part);
    ReleaseCommonReference(partSlot);
}

ChrAsmPartCollision ChrAsmModel::CollisionOf(zk_int32 partSlot) const {
    ChrAsmPartCollision collision;
    // The parts' cloth collides in the groups the character's own cloth does.
    collision.clothMask = ChrClothCtrl::CollisionMaskOf(m_character, -1);
    const ChrAsmResidentResManager* residents = ChrAsmResidentResManager::FindLive(m_residentsId);
    // Only models of variant 0 collide with the resident data; the others get just the cloth mask.
    if (m_modelVariant != 0 || residents == nullptr || m_data == nullptr) return collision;
    collision.collision = residents->FindClothData(PartSlotToPartGroup(partSlot), m_data->GetPartModelId(partSlot));
    collision.clothCollision = residents->FindClothData(1, 1);
    return collision;
}

void ChrAsmModel::ReleaseCommonReference(zk_int32 partSlot) {
    const zk_uint32 serial = m_commonSerials[partSlot];
    if (serial == 0) return;
    m_commonSerials[partSlot] = 0;
    // The manager may have gone (a new play) or dropped the handle the reference was taken on.
    ChrAsmResidentResManager* residents = ChrAsmResidentResManager::FindLive(m_residentsId);
    // Released only if the serial still matches. After the common data was replaced, the count
    // belongs to a different handle and must not be lowered.
    if (residents != nullptr && residents->GetCommonSerial() == serial) residents->Release();
}

// Also works on an empty slot, where it still clears the animation, reference and built id.
// Returns false only for a slot out of range.
bool ChrAsmModel::RemovePart(zk_int32 partSlot) {
    if (partSlot < 0 || partSlot >= kPartSlotCount) return false;
    if (m_parts[partSlot]) {
        // Nothing's cloth may keep colliding with the part's body once it goes.
        for (std::unique_ptr<ChrAsmModelBase>& other : m_parts) {
            if (!other || other == m_parts[partSlot]) continue;
            other->RemoveClothCollider(m_parts[partSlot].get());
            m_parts[partSlot]->RemoveClothCollider(other.get());
        }
        m_parts[partSlot].reset();
        // Two slots may read their bodies from one collision entry and so share collidables:
        // the parts that stay join each other's cloth again (joining twice adds nothing).
        for (std::unique_ptr<ChrAsmModelBase>& cloth : m_parts) {
            if (!cloth) continue;
            for (std::unique_ptr<ChrAsmModelBase>& body : m_parts)
                if (body && body != cloth) cloth->AddClothCollider(body.get());
        }
    }
    m_parts[partSlot].reset();
    m_partAnims[partSlot].reset();
    // Comes after the part is destroyed, because its collidables point into the data this
    // reference keeps.
    ReleaseCommonReference(partSlot);
    const zk_int32 built = BuiltIndex(partSlot);
    // Marks the slot as unbuilt, which is what makes UpdateHandWeapons and UpdateAccessoryParts
    // build it again.
    if (built >= 0) m_builtIds[built] = -1;
    return true;
}

// Starts with every group shown and applies the pieces in the order head, body, arms, legs, so a
// later piece overrides an earlier one. If the head hides bit 3 with routing 0 and the arms show
// bit 3 with routing 2, the bit ends up clear in every mask except m_masks[2].
void ChrAsmModel::CombineMasks(const zk_uint64 (&hide)[kArmourCount], const zk_uint64 (&show)[kArmourCount]) {
    using ChrAsmModelDetail::Bit;
    for (zk_uint64& mask : m_masks) mask = ~0ull;
    for (zk_int32 p = 0; p < kArmourCount; ++p) {
        const zk_uint8* routing = m_routing[p];
        for (zk_int32 i = 0; i < 64; ++i) {
            // Without a routing row every bit addresses all masks.
            const zk_int32 target = routing != nullptr ? routing[i] : 0;
            // Routing values 1 to 5 address one mask, 0 addresses all, and anything larger drops
            // the mark.
            if (target > 5) continue;
            const zk_int32 first = target == 0 ? 0 : target;
            const zk_int32 last = target == 0 ? kMaskCount - 1 : target;
            for (zk_int32 m = first; m <= last; ++m) {
                if ((hide[p] & Bit(i)) != 0) m_masks[m] &= ~Bit(i);
                if ((show[p] & Bit(i)) != 0) m_masks[m] |= Bit(i);
            }
        }
    }
    const zk_uint64 both = Bit(55) | Bit(58);
    // Keeps the face mask from losing both groups 55 and 58 when neither head nor body hides both
    // alone. If the head hides 55 and the body 58, both are clear, and 58 comes back because the
    // head hid 55.
    if ((m_masks[5] & both) == 0 && (hide[0] & both) != both && (hide[1] & both) != both)
        m_masks[5] |= (hide[0] & Bit(55)) != 0 ? Bit(58) : Bit(55);
}

// Recomputes masks, blend vectors and the two cloth types from the armour rows. Everything is
// derived anew, so it can run after any change and does not depend on what was set before.
void ChrAsmModel::ComputeMasks() {
    using namespace ChrAsmModelDetail;
    zk_uint64 hide[kArmourCount] = {0, 0, 0, 0};
    zk_uint64 show[kArmourCount] = {0, 0, 0, 0};
    const zk_uint8* blocks[kArmourCount] = {nullptr, nullptr, nullptr, nullptr};
    const zk_uint8 sex = m_data != nullptr && m_data->GetSex() == 1 ? 1 : 0;
    for (zk_int32 p = 0; p < kArmourCount; ++p) {
        // The head's marks count only while kFlagHeadMasks is set; otherwise the head hides and
        // shows nothing.
        if (m_data == nullptr || (p == 0 && (m_flags & kFlagHeadMasks) == 0)) continue;
        const zk_uint8* armour = m_data->GetArmourRow(p);
        const zk_uint8* interfere = m_data->GetArmourInterfereRow(p);
        if (armour == nullptr || interfere == nullptr) continue;
        blocks[p] = interfere + kInterfereBlockAt[sex];
        for (zk_int32 i = 0; i < 64; ++i) {
            const zk_uint8 mark = blocks[p][kInterfereMarksAt + i];
            if (mark == 1) hide[p] |= Bit(i);
            if (mark == 2) show[p] |= Bit(i);
        }
    }
    CombineMasks(hide, show);
    // Blends are collected on a 0 to 255 scale and divided at the end, so a component nobody sets
    // becomes 1.0, and w becomes 0.
    for (Vector4& blend : m_blend) blend = {255.0f, 255.0f, 255.0f, 0.0f};
    const zk_uint8* body = blocks[1];
    const zk_uint8* arms = blocks[2];
    const zk_uint8* legs = blocks[3];
    if (body != nullptr) {
        if (arms != nullptr) {
            // Bytes come in pairs of priority and blend value, and the piece with the lower
            // priority is blended. A tie goes to the body: with body[1] = arms[1] = 3 and body[2]
            // = 51, the arms get x = 51 / 255 = 0.2. The same rule sets z from bytes 3 and 4, and
            // y against the legs from 5 and 6.
            if (body[1] >= arms[1])
                m_blend[kBlendArm].x = body[2];
            else
                m_blend[kBlendBody].x = arms[2];
            if (body[3] >= arms[3])
                m_blend[kBlendArm].z = body[4];
            else
                m_blend[kBlendBody].z = arms[4];
        }
        if (legs != nullptr) {
            if (body[5] >= legs[5])
                m_blend[kBlendLeg].y = body[6];
            else
                m_blend[kBlendBody].y = legs[6];
        }
    }
    // Both blocks are set only when their armour and interfere rows exist, so the lambda can read
    // those rows without testing them.
    if (body != nullptr && legs != nullptr) {
        auto clothType = [sex](const zk_uint8* armourRow, const zk_uint8* interfereRow) {
            return sex == 1 && armourRow[kArmourFemaleAt] == 1 ? interfereRow[kBodyClothTypeFemaleAt]
                                                               : interfereRow[kBodyClothTypeAt];
        };
        m_bodyClothType = clothType(m_data->GetArmourRow(1), m_data->GetArmourInterfereRow(1));
        m_legsClothType = clothType(m_data->GetArmourRow(3), m_data->GetArmourInterfereRow(3));
    } else {
        m_bodyClothType = 0;
        m_legsClothType = 64;
    }
    for (Vector4& blend : m_blend) {
        blend.x /= 255.0f;
        blend.y /= 255.0f;
        blend.z /= 255.0f;
        blend.w /= 255.0f;
    }
}

// Both shown flags have to be set, or the whole weapon is hidden. Otherwise the mask is the
// inverse of the hidden groups.
zk_uint64 ChrAsmModel::GetHandMask(zk_int32 hand) const {
    if (hand < 0 || hand > 1 || !m_handShown[hand][0] || !m_handShown[hand][1]) return 0;
    const zk_int32 selector = hand == 0 ? EquipData::kSelectorLeft : EquipData::kSelectorRight;
    zk_uint64 mask = ~m_handHidden[hand];
    // This weapon carries both looks in one model. With nothing hidden, the toggle turns off group
    // 1 when it is broken and group 2 when it is whole, leaving the other visible.
    if (m_data != nullptr && m_data->IsWeapon3250000(selector))
        mask ^= m_data->GetWeaponDurability(selector) <= 0.0f ? ChrAsmModelDetail::Bit(1) : ChrAsmModelDetail::Bit(2);
    return mask;
}

// The face reads mask 5, and the armour slots read theirs through the two tables: slot 1 uses mask
// 2 and slot 2 uses mask 1. Slots 9 to 12 are not handled here; the ammunition slots 11 and 12 get
// their masks in UpdateAccessoryParts.
void ChrAsmModel::ApplyPartMask(zk_int32 partSlot) {
    ChrAsmModelBase* part = GetPart(partSlot);
    if (part == nullptr) return;
    if (partSlot == 0) {
        part->SetGroupMask(m_masks[5]);
    } else if (partSlot <= 4) {
        part->SetBlendVector(m_blend[ChrAsmModelDetail::kArmourBlend[partSlot - 1]]);
        part->SetGroupMask(m_masks[ChrAsmModelDetail::kArmourMask[partSlot - 1]]);
    } else if (partSlot == kLeftHandSlot || partSlot == kRightHandSlot) {
        part->SetGroupMask(GetHandMask(partSlot - kLeftHandSlot));
    }
}

// True from a refused refresh until the last resource has been swapped in, so it also covers
// changes that have not been requested yet.
bool ChrAsmModel::IsApplyingEquipment() {
    if (m_status != nullptr && m_status->refreshRetry) return true;
    for (zk_int32 i = 0; i < kResourceCount; ++i)
        if (Resource(i).HasPending() || Resource(i).IsInFlight()) return true;
    return false;
}

bool ChrAsmModel::IsComplete() const {
    // Without a status, before Initialize or after Finalize, nothing can be waited for.
    if (m_status == nullptr) return true;
    return m_status->progressive && !m_status->equipmentBusy && !m_status->resourcesChanged && m_status->faceReady;
}

void ChrAsmModel::SetHidden(bool hidden) {
    m_flags = static_cast<zk_uint8>(hidden ? (m_flags | kFlagHidden) : (m_flags & ~kFlagHidden));
    if (m_status) m_status->hidden = hidden;
    for (auto& part : m_parts)
        if (part) part->SetHidden(hidden);
}

void ChrAsmModel::SetMaterialEffect(zk_int32 type, zk_int32 secondType, zk_float32 intensity) {
    // The values are kept as well as passed on, because BuildPart gives them to parts built later.
    m_effectType = type;
    m_effectType2 = secondType;
    m_effectIntensity = intensity;
    for (auto& part : m_parts) {
        if (!part) continue;
        part->SetEffectType(type);
        part->SetEffectType2(secondType, intensity);
    }
}

// Sets the type alone: the second type stays as it was, and the stored intensity becomes 1 for any
// type but 0.
void ChrAsmModel::SetMaterialEffectType(zk_int32 type) {
    m_effectType = type;
    m_effectIntensity = type != 0 ? 1.0f : 0.0f;
    for (auto& part : m_parts)
        if (part) part->SetEffectType(type);
}

void ChrAsmModel::SetPartFadeSwitch(zk_uint8 value) {
    // A part may exist without a model, so both are tested.
    for (const std::unique_ptr<ChrAsmModelBase>& part : m_parts)
        if (AppFlverModelCtrl* model = part != nullptr ? part->GetModelCtrl() : nullptr) model->fadeSwitch = value;
}

void ChrAsmModel::SetWetness(zk_float32 amountA, zk_float32 amountB, zk_float32 base, zk_uint8 liquid) {
    wetness[0] = amountA;
    wetness[1] = amountB;
    wetness[2] = base;
    wetnessLiquid = liquid;
    for (auto& part : m_parts)
        if (part) part->SetWetness(amountA, amountB, base, liquid);
}

void ChrAsmModel::SetWindValueA(zk_uint16 value) {
    for (auto& part : m_parts)
        if (part) part->SetWindValueA(value);
}

void ChrAsmModel::SetWindValueB(zk_uint16 value) {
    for (auto& part : m_parts)
        if (part) part->SetWindValueB(value);
}

void ChrAsmModel::SetShownFlag(zk_int32 hand, zk_int32 which, bool value) {
    // An unchanged value returns early and does not raise the built flag. The which argument
    // indexes the pair directly and must be 0 or 1.
    if (hand < 0 || hand > 1 || m_handShown[hand][which] == value) return;
    m_handShown[hand][which] = value;
    m_flags |= kFlagPartBuilt;
    // Applied at once, so the hand changes without waiting for the next Update.
    ApplyPartMask(kLeftHandSlot + hand);
}

// Overrides the effect on one hand's part. Nothing is recorded when the hand is empty, and
// GetHandEffectValue then reports 0.
void ChrAsmModel::SetHandEffect(zk_int32 hand, zk_int32 type, zk_int32 secondType, zk_float32 intensity) {
    if (hand < 0 || hand > 1) return;
    ChrAsmModelBase* part = GetPart(hand == 0 ? kLeftHandSlot : kRightHandSlot);
    if (part == nullptr) return;
    m_handEffects[hand] = HandEffect{type, secondType, intensity};
    part->SetEffectType(type);
    part->SetEffectType2(secondType, intensity);
}

zk_int32 ChrAsmModel::GetHandEffectValue(zk_int32 hand) const {
    if (hand < 0 || hand > 1 || GetPart(hand == 0 ? kLeftHandSlot : kRightHandSlot) == nullptr) return 0;
    return m_handEffects[hand].secondType;
}

bool ChrAsmModel::IsDummyPolyPartHidden(zk_int32 dummyPoly) const {
    if (IsHidden()) return true;
    if (dummyPoly < 0) return false;
    // The right hand is asked first, and the first weapon that has the dummy polygon decides, even
    // if the other weapon has it too. A polygon found on neither weapon counts as not hidden.
    for (zk_int32 hand : {1, 0}) {
        const ChrAsmModelBase* part = GetHandPartModel(hand == 1 ? -1 : -2);
        if (part == nullptr) continue;
        DummyPolyMatrixQuery query;
        if (part->QueryDummyPoly(dummyPoly, query) && !query.IsEmpty())
            return !(IsHandShown(hand) && IsHandShownAlt(hand));
    }
    return false;
}
