// The assembled model of a character that wears equipment: up to 13 part models (face, four
// armour pieces, the weapons in hand, quivers and ammunition), each loaded through one of 17
// double-buffered loading slots chosen by the character's equipment. While the model has never
// been drawn it swaps nothing until every requested file is ready (the character shows no
// half-built body); from the first ReleaseDrawing on each slot swaps as soon as its own file is.
// It also works out which mesh groups of each part are shown (one armour piece can hide groups of
// another), the armour's blend vectors and cloth types, and each hand's weapon mask.
//
// Contract: main thread only. The part files load on the resource system's threads; the model
// only polls their load states.
#pragma once

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelParts.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmModelPose.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"

class CharacterCtrlBase;
class ChrAsmModelFace;
class ChrAsmPartAnimCtrl;
class ChrAsmResidentResManager;
class EquipData;
class GXDrawCommandList;
class IDrawContext;
template <class Owner>
class TSGRenderItem;

// The progress flags of an assembly. Other users of the status raise the face busy byte and the
// busy counter; equipment refreshes wait while the busy counter, the hidden flag or the hold is
// non-zero.
class ChrAsmModelStatus {
public:
    virtual ~ChrAsmModelStatus() = default;
    virtual void Bind(const EquipData* data) { m_data = data; }
    virtual void SetProgressive(bool on) { progressive = on; }
    virtual void Reserved() {}
    // Copies the equipment's busy flag, takes the face's readiness (faceReady: the generated
    // face's, for face mode 1; other modes are always ready) and clears the hold once it was
    // asked for.
    virtual void Update(zk_int32 faceMode, bool generatedFaceReady);
    bool CanRefresh() const { return busyCounter == 0 && !hidden && hold == 0; }
    // What holds back the generated face's updates: the busy counter, hidden, face busy or hold.
    bool IsBusy() const { return busyCounter != 0 || hidden || faceBusy != 0 || hold != 0; }

    bool progressive = false;
    bool faceReady = false;
    bool resourcesRequested = false;
    bool resourcesChanged = false;
    bool equipmentBusy = false;
    bool hidden = false;
    bool refreshRetry = false;
    zk_uint8 faceBusy = 0;
    zk_uint8 holdRequest = 0;
    zk_uint8 hold = 0;
    zk_int32 busyCounter = 0;
    // An edit of the generated face waits here while the status is busy.
    bool faceUpdatePending = false;
    // Keeps the generated face's sex and parameters from following the equipment.
    bool faceLock = false;

private:
    const EquipData* m_data = nullptr;
};

// The model is what its parts' poses follow: the character's model, the body armour part's model
// and the body scale of the character's assembly.
class ChrAsmModel : public ChrAsmPoseOwner {
public:
    static constexpr zk_int32 kResourceCount = 17;
    static constexpr zk_int32 kPartSlotCount = 13;
    static constexpr zk_int32 kMaskCount = 6;
    static constexpr zk_int32 kArmourCount = 4;
    // The equipment slot of a resource that shows none.
    static constexpr zk_int32 kNoEquipSlot = 16;
    // The part slots of the hands' weapons.
    static constexpr zk_int32 kLeftHandSlot = 5;
    static constexpr zk_int32 kRightHandSlot = 6;
    static constexpr zk_int32 kArrowQuiverId = 1000;
    static constexpr zk_int32 kBoltQuiverId = 3000;
    // Mask 0's bit that lets the quivers and ammunition show.
    static constexpr zk_int32 kAmmoShownBit = 27;
    // The blend vectors of the armour's areas.
    enum BlendArea : zk_int32 { kBlendHead = 0, kBlendBody = 1, kBlendArm = 2, kBlendLeg = 3 };

    struct ResourceRow {
        zk_int32 kind;
        zk_int32 subKind;
        bool fixedVariant;
    };
    static const ResourceRow kResourceTable[kResourceCount];

    // What the model is built with.
    struct InitParams {
        ChrAsmResourceOwner owner;
        EquipData* data = nullptr;
        // 0 enables cloth collision sets.
        zk_int32 modelVariant = 0;
        bool ownRender = false;
        zk_uint8 facePreset = 255;
        bool clothEnabled = true;
        // The character whose body this is (null: none); its type decides the hold of variant 1.
        const CharacterCtrlBase* character = nullptr;
        // The body scale the appearance block's type goes to (null: none).
        ChrBodyScale* bodyScale = nullptr;
        // The EquipCullingTargetParam rows of the head, body, arms and legs (bytes 0 to 63: the
        // mask each bit addresses); null: the character manager's rows 1, 0, 2 and 3.
        const zk_uint8* routing[kArmourCount] = {nullptr, nullptr, nullptr, nullptr};
    };

    ChrAsmModel();
    ChrAsmModel(const ChrAsmModel&) = delete;
    ChrAsmModel& operator=(const ChrAsmModel&) = delete;
    virtual ~ChrAsmModel();

    // ---- The slot tables. Equipment slots 14 and 15 have no part slot: -1, like any slot
    // outside the table.
    static zk_int32 EquipSlotToPartSlot(zk_int32 equipSlot);
    static zk_int32 ResourceToEquipSlot(zk_int32 resource);
    // The groups of the ammunition shown for a quantity: none, 0-1, 0-2 or all.
    static zk_uint64 AmmoGroupMask(zk_int32 quantity);
    // Whether the legs keep their cloth under a body of the given cloth type.
    static bool IsLegsClothEnabled(zk_uint8 bodyClothType, zk_uint8 legsClothType);

    // ---- Life cycle
    // Lends the part heaps, binds the loading slots and the status; true.
    virtual bool Initialize(const InitParams& params);
    // The heap lent for a part slot (null: none).
    ZKKR::ZKAllocator* GetPartHeap(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kPartSlotCount ? m_partHeaps[partSlot] : nullptr;
    }
    // The first call lets every slot swap as soon as its own file is ready.
    virtual void ReleaseDrawing();
    virtual void Finalize();
    // The per-frame assembly step.
    virtual void Update(zk_float32 frameTime);
    // After the character's animation: every part follows its pose.
    virtual void UpdatePose(zk_float32 frameTime);
    // Before drawing, while drawable: every part takes the draw parameter and prepares, then the
    // broken looks and the bounds follow.
    virtual void PrepareDraw(zk_float32 frameTime);
    // While drawable and not faded out (tint alpha above 0): every part draws.
    virtual void Draw(IDrawContext* context);
    // The render item's draw: while drawable and not faded out, every part queues its model.
    void Draw(GXDrawCommandList* list);
    // The model's scene-graph item (null: none). A model that renders itself gets one once it is
    // complete with valid bounds and the scene layer exists, at PrepareDraw; it keeps its bounds
    // from then on and goes at ReleaseDrawing or when the model is not drawable.
    TSGRenderItem<ChrAsmModel>* GetRenderItem() const { return m_renderItem; }
    // While drawable: every part draws pass 9, then every part pass 4, then pass 18.
    virtual void DrawPasses(IDrawContext* context);
    static constexpr zk_int32 kDrawPasses[3] = {9, 4, 18};
    // The dummy polygon query of the part that shows an equipment slot into out: true when that
    // part has a model (whatever the query found).
    virtual bool GetDummyPolyMatrix(zk_int32 equipSlot, zk_int32 dummyPoly, DummyPolyMatrixQuery& out) const;
    // The same for a hand selector: -1 the active right weapon slot, -2 the active left one.
    virtual bool GetHandDummyPolyMatrix(zk_int32 selector, zk_int32 dummyPoly, DummyPolyMatrixQuery& out) const;
    ChrAsmModelBase* GetHandPartModel(zk_int32 selector) const { return GetPartModel(HandEquipSlot(selector)); }
    // Every dummy polygon of the id (all for a negative id) on the part that shows an equipment
    // slot, in world space, to the collector.
    virtual void CollectDummyPolys(zk_int32 equipSlot, zk_int32 dummyPoly, ModelDummyPolyCollector* collector) const;
    // The equipment slot a hand selector names under the equipment's active weapons (-1 right,
    // -2 left; other values are slots already; -1 without equipment).
    static zk_int32 HandEquipSlotOf(const EquipData* data, zk_int32 selector);
    // What the parts' poses follow (null: none).
    ModelCtrl* GetPoseOwnerModel() const override;
    ModelCtrl* GetPoseOwnerBodyModel() const override;
    const ChrBodyScale* GetPoseOwnerBodyScale() const override;
    // The merged boxes of the parts that report valid ones (empty: minimum above maximum).
    const Vector4& GetBoundsMin() const { return m_boundsMin; }
    const Vector4& GetBoundsMax() const { return m_boundsMax; }
    bool HasValidBounds() const;
    bool IsDrawable() const { return m_drawable; }
    void SetDrawable(bool drawable) { m_drawable = drawable; }
    // The draw parameter every part is given (the owner's).
    void SetDrawParam(const Vector4& value) { m_drawParam = value; }
    // What an appearance copy takes of the model it copies: the appearance block, the file-name
    // variant, the built ids, the face mode, the skin colour, the tint, the hands' flags and masks
    // and the material effect; it becomes drawable. The block of a generated face (face mode 1)
    // is written from that face's parameters.
    void CopyStateFrom(const ChrAsmModel& other);
    zk_int32 GetFileVariant() const { return m_fileVariant; }
    // What lends the part heaps (null: none).
    ChrEquipHeapInterface* GetHeapProvider() const { return m_heapProvider; }
    // The colour the face and armour parts take: black for a body texture mode other than 0 at
    // model variant 0 (those textures carry the colour themselves), else the skin colour.
    Vector4 GetSkinColour() const;
    void SetSkinColour(const Vector4& colour) { m_skinColour = colour; }
    zk_int32 GetEffectType() const { return m_effectType; }
    zk_int32 GetEffectType2() const { return m_effectType2; }
    zk_float32 GetEffectIntensity() const { return m_effectIntensity; }
    EquipData* GetEquipData() const { return m_data; }
    zk_int32 GetModelVariant() const { return m_modelVariant; }
    // The equipment set changed: a ghost's model of variant 1 is first held (the hold request
    // clears it at the next status update); the refresh runs now, or is retried every update
    // until it can.
    bool OnEquipmentChanged();
    bool RefreshFromEquipment();
    // Face mode 1: a generated face in slot 0 (nothing when the slot holds a part already). Its
    // look is the face preset's (1 to 8, when that preset has loaded and the block does not
    // ask for its own) or the model's block; a face that cannot be made leaves the slot empty.
    void CreateFace();
    // The generated face in slot 0 (null: face mode is not 1, or none).
    ChrAsmModelFace* GetModeEightRecord() const;
    // The generated face's data: the face of face mode 1, null in other modes (a copy answers
    // with its source's unless it has its own face).
    virtual ChrAsmModelFace* GetFaceGenData() { return GetModeEightRecord(); }
    virtual const ChrAsmModelFace* GetFaceGenData() const { return GetModeEightRecord(); }
    // False while waiting for a complete set.
    bool UpdateResources();
    void RequestEquipment();
    void RequestAccessories();
    virtual bool IsComplete() const;
    // Whether the last update built a part.
    bool WasPartBuilt() const { return (m_flags & kFlagPartBuilt) != 0; }
    virtual void SetHidden(bool hidden);
    bool IsHidden() const { return (m_flags & kFlagHidden) != 0; }

    // ---- Masks
    // From the worn armour's EquipInterfereParam rows: the six visibility masks, the four blend
    // vectors and the two cloth types.
    void ComputeMasks();
    // hide and show are each piece's hide and show masks (head, body, arms, legs).
    void CombineMasks(const zk_uint64 (&hide)[kArmourCount], const zk_uint64 (&show)[kArmourCount]);
    zk_uint64 GetVisibilityMask(zk_int32 index) const {
        return index >= 0 && index < kMaskCount ? m_masks[index] : 0;
    }
    const Vector4& GetBlendVector(zk_int32 area) const { return m_blend[area & 3]; }
    zk_uint8 GetBodyClothType() const { return m_bodyClothType; }
    zk_uint8 GetLegsClothType() const { return m_legsClothType; }
    // Gives the part of the slot its mesh-group mask (and the armour its blend vector).
    void ApplyPartMask(zk_int32 partSlot);
    // The mask ApplyPartMask gives a hand's weapon (hand 0 left, 1 right).
    zk_uint64 GetHandMask(zk_int32 hand) const;

    // ---- Parts
    ChrAsmModelBase* GetPart(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kPartSlotCount ? m_parts[partSlot].get() : nullptr;
    }
    // The part that shows an equipment slot.
    ChrAsmModelBase* GetPartModel(zk_int32 equipSlot) const { return GetPart(EquipSlotToPartSlot(equipSlot)); }
    // The resource id built into part slots 5, 6, 9, 10, 11 and 12 (-1: none; other slots -1).
    zk_int32 GetBuiltId(zk_int32 partSlot) const;
    bool BuildPart(zk_int32 partSlot, zk_int32 resource);
    // Puts a part made elsewhere into a slot in place of the one there (tests script parts so).
    void SetPart(zk_int32 partSlot, std::unique_ptr<ChrAsmModelBase> part);
    bool RemovePart(zk_int32 partSlot);
    ChrAsmResource& GetResource(zk_int32 index) { return Resource(index); }
    // True while the equipment last handed to the model is still being put on: a refresh waits to
    // be tried again, or a loading slot has a request waiting or a file in flight (loading, or
    // loaded and not yet swapped in). A file that failed to load counts as put on once swapped.
    bool IsApplyingEquipment();
    ChrAsmModelStatus* GetStatus() const { return m_status.get(); }
    // The skin variant of the skin textures.
    void SetSkinVariant(zk_int32 variant) { m_skinVariant = variant; }
    zk_int32 GetSkinVariant() const { return m_skinVariant; }

    // ---- The appearance block: the look starts from the defaults of the equipped state's sex and
    // body texture mode (at Initialize). SetAppearance copies a record (nothing for null): bit 7
    // of byte 149 clears the face preset, byte 153 becomes the body scale's type and bits 4-6 of
    // byte 149 the skin variant; true when the skin variant changed (the equipment set must be
    // refreshed). GetAppearance writes the body scale's type, the skin variant and the sex back
    // first.
    virtual bool SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]);
    virtual void GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]);
    const ChrAsmAppearanceBlock& GetAppearanceBlock() const { return m_appearance; }
    zk_uint8 GetFacePreset() const { return m_facePreset; }

    // ---- What every part is given
    void SetMaterialEffect(zk_int32 type, zk_int32 secondType, zk_float32 intensity);
    void SetMaterialEffectType(zk_int32 type);
    void SetWetness(zk_float32 amountA, zk_float32 amountB, zk_float32 base, zk_uint8 liquid);
    // The wind settings every part's cloth reacts with.
    void SetWindValueA(zk_uint16 value);
    void SetWindValueB(zk_uint16 value);
    // The tint multiplied into every part; alpha 0 suppresses drawing.
    void SetTint(const Vector4& tint) { m_tint = tint; }
    const Vector4& GetTint() const { return m_tint; }
    void SetColourMultiplier(const Vector4& colour) { SetTint(colour); }
    // The fade switch of every part's model (a cut-scene's model fade sets it).
    void SetPartFadeSwitch(zk_uint8 value);
    zk_float32 wetness[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 wetnessLiquid = 0;

    // ---- The animations of the hands' weapons (hand 0 left, 1 right; another hand, or a hand
    // whose weapon has no animations, does nothing).
    void PlayHandAnimation(zk_int32 hand, zk_int32 animationId, bool loop, zk_float32 start, bool mirror);
    void StopHandAnimation(zk_int32 hand, zk_int32 animationId);
    void SetHandAnimationPosition(zk_int32 hand, zk_float32 position, zk_int32 animationId);
    void SetHandAnimationRate(zk_int32 hand, zk_float32 rate, zk_int32 animationId);
    // The animation controller of a part slot (null: none) and the whole-body one a model that
    // does not render itself plays on its owner's model (null: none yet).
    ChrAsmPartAnimCtrl* GetPartAnimCtrl(zk_int32 partSlot) const {
        return partSlot >= 0 && partSlot < kPartSlotCount ? m_partAnims[partSlot].get() : nullptr;
    }
    ChrAsmPartAnimCtrl* GetBodyAnimCtrl() const { return m_bodyAnim.get(); }

    // ---- Hands: a hand's weapon meshes show only while both its shown flags are set (hand 0
    // left, 1 right; another hand is ignored). A change sets flag bit 0 and gives the hand's part
    // its mask again.
    void SetHandShown(zk_int32 hand, bool value) { SetShownFlag(hand, 0, value); }
    void SetHandShownAlt(zk_int32 hand, bool value) { SetShownFlag(hand, 1, value); }
    bool IsHandShown(zk_int32 hand) const { return hand >= 0 && hand <= 1 && m_handShown[hand][0]; }
    bool IsHandShownAlt(zk_int32 hand) const { return hand >= 0 && hand <= 1 && m_handShown[hand][1]; }
    // Whether the part that carries the dummy polygon is hidden: every part while the model is
    // hidden; a hand's weapon part (the right hand's asked first) while either shown flag of that
    // hand is clear; a dummy polygon no weapon part has belongs to the body, which shows.
    bool IsDummyPolyPartHidden(zk_int32 dummyPoly) const;
    void SetHandHiddenGroups(zk_int32 hand, zk_uint64 groups) {
        if (hand >= 0 && hand <= 1) m_handHidden[hand] = groups;
    }
    zk_uint8 GetFlags() const { return m_flags; }
    void SetSexSwap() { m_flags |= kFlagSexSwap; }
    bool IsSexSwapped() const { return (m_flags & kFlagSexSwap) != 0; }

    // ---- A hand's weapon material effect: the part in slot 5 (hand 0) or 6 (hand 1) takes the
    // effect type, the second type and its intensity; a hand without a part takes nothing. The
    // phantom appearance blends each hand's weapon model this way (side 0 left, 1 right).
    struct HandEffect {
        zk_int32 type = 0;
        zk_int32 secondType = 0;
        zk_float32 intensity = 0.0f;
    };
    void SetHandEffect(zk_int32 hand, zk_int32 type, zk_int32 secondType, zk_float32 intensity);
    // The second type the hand's weapon part shows; 0 without a part.
    zk_int32 GetHandEffectValue(zk_int32 hand) const;
    HandEffect GetHandEffect(zk_int32 hand) const {
        return hand >= 0 && hand <= 1 ? m_handEffects[hand] : HandEffect{};
    }
    // The phantom appearance's names: the weapon model blends between the two ids, the weight
    // being the first's; the id it shows is the second.
    void BlendHandAppearance(zk_int32 side, zk_int32 fromId, zk_int32 toId, zk_float32 weight) {
        SetHandEffect(side, fromId, toId, weight);
    }
    zk_int32 GetHandAppearance(zk_int32 side) const { return GetHandEffectValue(side); }

protected:
    // The loading slot of a resource index (tests put their own in place).
    virtual ChrAsmResource& Resource(zk_int32 index) { return m_resources[index]; }
    // A new part for the slot; null when none can be made.
    virtual std::unique_ptr<ChrAsmModelBase> CreatePart(zk_int32 partSlot);

private:
    // An appearance copy steps the parts, flags and status of its own model as this model does.
    friend class ChrAsmCopyModel;

    static constexpr zk_uint8 kFlagPartBuilt = 0x01;
    static constexpr zk_uint8 kFlagOwnRender = 0x02;
    static constexpr zk_uint8 kFlagHeadMasks = 0x04;
    static constexpr zk_uint8 kFlagFaceModeShift = 3;
    static constexpr zk_uint8 kFlagFaceModeMask = 0x18;
    static constexpr zk_uint8 kFlagFinalised = 0x20;
    static constexpr zk_uint8 kFlagSexSwap = 0x40;
    static constexpr zk_uint8 kFlagHidden = 0x80;

    zk_int32 FaceMode() const { return (m_flags & kFlagFaceModeMask) >> kFlagFaceModeShift; }
    bool IsProgressive() const { return m_status == nullptr || m_status->progressive; }
    void SetShownFlag(zk_int32 hand, zk_int32 which, bool value);
    void UpdateBrokenFlags();
    void UpdateBounds();
    void ResetBounds();
    void UpdateRenderItem();
    void DropRenderItem();
    // Only once no part lives on them.
    void ReturnPartHeaps();
    // The collision sets of a part slot's part from the resident cloth table (model variant 0).
    ChrAsmPartCollision CollisionOf(zk_int32 partSlot) const;
    void ReleaseCommonReference(zk_int32 partSlot);
    // The equipment slot of a hand selector (-1 right, -2 left; others as they are).
    zk_int32 HandEquipSlot(zk_int32 selector) const;
    void SwapWeapons();
    void SwapArmourAndFace();
    void SwapAccessories();
    void UpdateHandWeapons();
    // The hand's weapon part gets its attachment points again.
    void AttachHandPart(zk_int32 hand);
    void UpdateColours();
    void UpdateAccessoryParts();
    static zk_int32 BuiltIndex(zk_int32 partSlot);

    EquipData* m_data = nullptr;
    const CharacterCtrlBase* m_character = nullptr;
    std::unique_ptr<ChrAsmModelStatus> m_status;
    zk_int32 m_modelVariant = 0;
    zk_int32 m_fileVariant = 0;
    // The heaps lent for part slots 1 to 6 (kinds 0, 1, 2, 3, 5, 5), given back at Finalize.
    static constexpr zk_int32 kPartHeapKinds[6] = {0, 1, 2, 3, 5, 5};
    ChrEquipHeapInterface* m_heapProvider = nullptr;
    // The character manager's resident resources (by id: the model may outlive them): the cloth
    // collision table, and the common data each part built with a collision set of it holds a
    // reference on (the count's serial; 0: none) until removed.
    zk_uint32 m_residentsId = 0;
    zk_uint32 m_commonSerials[kPartSlotCount] = {};
    ZKKR::ZKAllocator* m_partHeaps[kPartSlotCount] = {};
    Vector4 m_boundsMin;
    Vector4 m_boundsMax;
    Vector4 m_drawParam = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_drawable = true;
    TSGRenderItem<ChrAsmModel>* m_renderItem = nullptr;
    // The equipment's two draw-group values the render item was given.
    zk_int32 m_drawGroups[2] = {0, 0};
    zk_uint8 m_facePreset = 255;
    ChrAsmResource m_resources[kResourceCount];
    std::unique_ptr<ChrAsmModelBase> m_parts[kPartSlotCount];
    std::unique_ptr<ChrAsmPartAnimCtrl> m_partAnims[kPartSlotCount];
    std::unique_ptr<ChrAsmPartAnimCtrl> m_bodyAnim;
    zk_int32 m_builtIds[6] = {-1, -1, -1, -1, -1, -1};
    zk_uint8 m_flags = kFlagHeadMasks;
    bool m_handShown[2][2] = {{true, true}, {true, true}};
    zk_uint64 m_handHidden[2] = {0, 0};
    HandEffect m_handEffects[2];
    zk_int32 m_effectType = 0;
    zk_int32 m_effectType2 = 0;
    zk_float32 m_effectIntensity = 0.0f;
    Vector4 m_lastSkinColour = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_uint8 m_lastSkinVariant = 255;
    zk_uint8 m_lastBodyTextureMode = 255;
    zk_uint8 m_lastSex = 0;
    bool m_coloursGiven = false;
    Vector4 m_skinColour = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_tint = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_clothEnabled = true;
    zk_uint8 m_bodyClothType = 0;
    zk_uint8 m_legsClothType = 64;
    zk_uint64 m_masks[kMaskCount] = {~0ull, ~0ull, ~0ull, ~0ull, ~0ull, ~0ull};
    Vector4 m_blend[kArmourCount] = {};
    const zk_uint8* m_routing[kArmourCount] = {nullptr, nullptr, nullptr, nullptr};
    zk_uint8 m_requestSex = 0;
    zk_int32 m_skinVariant = 0;
    ChrAsmAppearanceBlock m_appearance;
    ChrBodyScale* m_bodyScale = nullptr;
};
