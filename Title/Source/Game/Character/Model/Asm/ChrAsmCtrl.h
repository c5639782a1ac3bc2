// The per-character owner of everything that turns a character's equipment into its visible body:
// it creates six components on its allocator (body scale, equipment set, equipped state, the
// assembled model, the effect-slot holder and the preview target), initialises them from one
// parameter record, steps them once per frame in a fixed order and exposes them. It also carries
// three one-frame change pulses and the two ways a character's equipment leaves and enters the
// process (a stream for save data, a fixed 304-byte summary for save data and peers).
//
// Main thread only; the equipped state is also read on the worker that runs the character's
// animation, never on both at once.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmAppearanceBlock.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}
class AppFlverModelCtrl;
class CharacterCtrlBase;
class ChrAsmEffectSlots;
class ChrAsmModel;
class ChrAsmModelFace;
class ChrAsmPreviewTarget;
class ChrBodyScale;
class ChrEquipHeapInterface;
class EquipData;
class EquipSet;
class IDrawContext;
struct GameFrameRecord;

// What the character manager fills for ChrAsmCtrl::Initialize.
struct ChrAsmInitParams {
    // Becomes the owner; the model's character.
    CharacterCtrlBase* owner = nullptr;
    // Lends the model one allocator per part kind.
    ChrEquipHeapInterface* heapProvider = nullptr;
    // The equipped state's appearance type: 3 a head part model, 4 and 5 a generated face (4
    // also for a character whose rows say nothing), 0 assembles nothing.
    zk_int32 appearanceType = 4;
    // The model variant; also the file-name variant unless noVariant is set.
    zk_int32 modelVariant = 0;
    // The head part model's id for appearance type 3.
    zk_int32 facePartId = 0;
    zk_uint8 sex = 0;
    zk_uint8 bodyTextureMode = 0;
    // The face preset index (255: none).
    zk_uint8 facePreset = 255;
    // 0: the model registers itself with the scene graph; another value: it does not, and the
    // preview target is opened with it.
    zk_uint8 previewSizeFlag = 0;
    // Non-zero forces the file-name variant to 0.
    zk_uint8 noVariant = 0;
    // 0 creates the part models without cloth.
    zk_uint8 clothEnabled = 1;
    zk_int32 previewWidth = 0;
    zk_int32 previewHeight = 0;
    // A value other than the model's current one marks the equipment set dirty.
    zk_int32 skinVariant = 0;
    // Red, green, blue (alpha is 1).
    zk_float32 skinColour[3] = {0.0f, 0.0f, 0.0f};
    // The ChrEditParamBodyScale row.
    zk_int32 bodyScaleId = 0;
};

// The equipment identifier an equipment change applies: its kind (0 weapons, 1 and 2 the other
// slot families) and item id (-1: none).
struct ChrEquipId {
    zk_int32 kind = 0;
    zk_int32 itemId = -1;
};

class ChrAsmCtrl {
public:
    // The bits the assembly writes into its owner's appearance flag byte; bit 0 reads visible.
    static constexpr zk_uint8 kOwnerVisibleBit = 0x01;
    static constexpr zk_uint8 kOwnerAssembledBits = 0x14;
    static constexpr zk_uint8 kOwnerClearedBit = 0x08;

    // Every component is created on the allocator (null: the default heap) and freed to it.
    explicit ChrAsmCtrl(ZKKR::ZKAllocator* allocator = nullptr);
    ChrAsmCtrl(const ChrAsmCtrl&) = delete;
    ChrAsmCtrl& operator=(const ChrAsmCtrl&) = delete;
    // Finalize, then the sharers of this controller's components are let go (see ShareComponents).
    virtual ~ChrAsmCtrl();

    // Creates and initialises the components in order; false at the first step that fails, the
    // components already created left for Finalize.
    virtual bool Initialize(const ChrAsmInitParams& params);
    // The model leaves the scene graph and drops its parts' drawing state; the preview target
    // stops running. The next PrepareDraw of a visible complete model registers it again.
    virtual void ReleaseDrawing();
    // Nothing for a controller that shares another's components; otherwise the model is
    // finalised, the effect slots and the preview target release theirs, and every component is
    // destroyed and freed.
    virtual void Finalize();
    // The frame step: the pulses count down, the equipped state updates (a weapon or override
    // change of its last update, or a busy state, raises the state pulse), a dirty set is told to
    // the model (raising the set pulse and asking the preview for a new picture), a part the
    // model built in its last update raises the assembled pulse, then the model and the preview
    // update.
    virtual void Update(zk_float32 frameTime);
    // After the character's animation: the model's parts follow their poses.
    virtual void UpdatePose(zk_float32 frameTime);
    // The value goes to every entry of the effect-slot holder.
    virtual void UpdateEffectSlots(zk_float32 value);
    // Before drawing: the model prepares its parts and bounds.
    virtual void PrepareDraw(zk_float32 frameTime);
    // The frame's draw context goes to the preview target.
    virtual void DrawPreview(IDrawContext* context);

    ChrBodyScale& GetBodyScale() { return *m_bodyScale; }
    const ChrBodyScale& GetBodyScale() const { return *m_bodyScale; }
    EquipSet& GetEquipSet() { return *m_set; }
    const EquipSet& GetEquipSet() const { return *m_set; }
    EquipData& GetEquipData() { return *m_data; }
    const EquipData& GetEquipData() const { return *m_data; }
    // The components may be missing only after a failed Initialize (or before one).
    ChrAsmModel* GetModel() { return m_model; }
    const ChrAsmModel* GetModel() const { return m_model; }
    ChrAsmEffectSlots* GetEffectSlots() { return m_effectSlots; }
    ChrAsmPreviewTarget* GetPreviewTarget() { return m_previewTarget; }
    bool HasComponents() const { return m_set != nullptr && m_data != nullptr && m_bodyScale != nullptr; }
    CharacterCtrlBase* GetOwner() const { return m_owner; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    bool IsShared() const { return m_shared != 0; }

    bool IsModelComplete() const;
    // The equipment is on: the set's last change went to the model and every part file it asked
    // for has loaded (or failed) and been swapped in. False before the first update, and for a
    // controller without components.
    virtual bool IsEquipmentReady() const;
    // The one-frame pulses: raised during an update, true until the next update starts.
    bool IsModelAssembledPulse() const { return (m_pulses & kPulseAssembledMask) != 0; }
    bool IsEquipStatePulse() const { return (m_pulses & kPulseStateMask) != 0; }
    bool IsEquipSetPulse() const { return (m_pulses & kPulseSetMask) != 0; }
    // Bit 0 of the owner's appearance flag byte; true without an owner.
    bool IsOwnerVisible() const;

    // ---- The assembly's state word. Bit 0x40 marks the appearance as one to renew: a warp
    // that asks for a new appearance raises it once its map change is accepted. Nothing in the
    // assembly clears or acts on the bit yet.
    static constexpr zk_uint32 kStateAppearanceMark = 0x40;
    zk_uint32 GetStateWord() const { return m_stateWord; }
    void RaiseStateBits(zk_uint32 bits) { m_stateWord |= bits; }

    // ---- The character's equipment as it leaves and enters the process.
    static constexpr zk_uint32 kEquipSummarySize = 304;
    static constexpr zk_uint32 kEquipSummaryStateAt = 224;
    static constexpr zk_uint32 kEquipSummaryDurabilityAt = 248;
    // Bytes 0-223 the set's summary, 224-247 the state record, 248-303 the fourteen durability
    // values of weapon slots 0-5, armour slots 6-9 and rings 16-19. All zero for a controller
    // without components (the apply and the stream transfers answer false for one).
    void MakeEquipSummary(zk_uint8 (&out)[kEquipSummarySize]) const;
    // The reverse. The record comes from save data or peers: false, with nothing applied, for a
    // record shorter than the summary, a state record outside its ranges or a durability value
    // that is no finite number.
    bool ApplyEquipSummary(const zk_uint8* record, zk_size_t size);
    // Both blocks of the set, then the state record; true only when every transfer was complete.
    bool WriteEquipment(ZKIO::ZKOutputStream& stream) const;
    bool ReadEquipment(ZKIO::ZKInputStream& stream);

    // ---- The model's appearance block (face, body scale type, skin variant): taking a block
    // whose skin variant differs marks the set dirty.
    void SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]);
    void GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]);

    // ---- The assembly's block of a player's save record (kRecordBlockSize bytes): the look of
    // the generated face (GetModeEightRecord: the model's part in slot 0 in face mode 1). Before
    // the model has made its face, and for a model that has none, the model's own appearance
    // block stands in its place, so that a player just created saves the look its face will be
    // made from, and a face made after a restore takes the restored look.
    static constexpr zk_uint32 kRecordBlockSize = ChrAsmAppearanceBlock::kSize;
    virtual ChrAsmModelFace* GetModeEightRecord() const;
    // False without a model, and for a face that cannot give or take its look (no parameters).
    bool WriteRecordBlock(zk_uint8* out) const;
    bool ReadRecordBlock(const zk_uint8* in);
    // The face's models are bound to the skeleton; false without a face.
    bool GetRecordFlag() const;

    // ---- The model controller of the part that shows an armour slot (6 to 9): none for another
    // slot, without a model or while the slot has no part.
    static constexpr zk_int32 kFirstDrawnEquipSlot = 6;
    static constexpr zk_int32 kDrawnEquipSlotCount = 4;
    const AppFlverModelCtrl* GetEquipSlotModel(zk_int32 slot) const;

    // ---- The appearance the phantom look gives the part models: SetAppearance shows one id (the
    // model's material effect type), BlendAppearance blends two, the weight being the first's
    // (the model's material effect). Nothing without a model.
    void SetAppearance(zk_int32 id);
    void BlendAppearance(zk_int32 fromId, zk_int32 toId, zk_float32 weight);

    // ---- The hands' hold states (on or off; off at first) and the grip mode that the character's
    // event tracks switch. Each controller keeps its own, a copy too. Hands other than 0 and 1 read
    // off and take nothing.
    bool GetHoldState(zk_int32 hand) const { return hand >= 0 && hand <= 1 && m_holdStates[hand]; }
    void SetHoldState(zk_int32 hand, bool on) {
        if (hand >= 0 && hand <= 1) m_holdStates[hand] = on;
    }
    zk_int32 GetGripMode() const { return m_gripMode; }
    void SetGripMode(zk_int32 mode) { m_gripMode = mode; }

    // ---- Sharing: a sharer (a copy) answers with another controller's body scale, set, state,
    // model and effect slots, and destroys none of them. Should the source go first, be
    // finalised or be initialised again, each sharer takes a copy of what the source wore then
    // onto components of its own (and has no model), so that no sharer is left reading freed
    // components.
    ChrAsmCtrl* GetShareSource() const { return m_shareSource; }
    // A sharer takes what its source wears now onto its own components, so that it may differ
    // from the source. True when the controller then holds its own set, state and body scale;
    // false, still sharing, when they could not be made (a change made then would reach the
    // source). A controller that shares nothing keeps what it has.
    bool UnshareEquipment() {
        StopSharing(false);
        return m_shareSource == nullptr && HasComponents();
    }

    // Stand-in for: combat — the character assembly's answers to the character's other controllers
    // The assembly does nothing with these yet; they hold what they are told. The model object's two
    // notifications (three values each, last ones kept); the hand kind of the current weapon hand;
    // the hollow look with its lock and a rebuild request count; the weapon refreshes; a peer's
    // network byte and pair; the display flag; the weapon-state and weapon-lock flags and what the
    // character shows (each weapon display, the camera value, the two proxy values); the player
    // controller's change word, part switches, re-applied appearance and applied equipment. (The
    // equipment-slot durability a special effect writes goes through the durability access, so
    // only for the local player.)
    void Notify(zk_int32 value) {
        lastNotice = value;
        ++notices;
    }
    zk_int32 lastNotice = 0;
    zk_int32 notices = 0;
    void NotifyModelObjectA(zk_int32 a, zk_int32 b, zk_int32 c) { SetNotice(0, a, b, c); }
    void NotifyModelObjectB(zk_int32 a, zk_int32 b, zk_int32 c) { SetNotice(1, a, b, c); }
    zk_int32 modelNotices[2][3] = {{0, 0, 0}, {0, 0, 0}};
    zk_int32 modelNoticeCounts[2] = {0, 0};
    void SetAppearanceValue(zk_int32 slot, zk_int32 value);
    zk_int32 handKind = 0;
    zk_int32 GetHandKind() const { return handKind; }
    zk_uint8 GetHollowLook() const { return hollowLook; }
    void SetHollowLook(zk_uint8 look) { hollowLook = look; }
    bool IsHollowLookLocked() const { return hollowLookLocked; }
    void RequestRebuild() { ++rebuildRequests; }
    zk_uint8 hollowLook = 0;
    bool hollowLookLocked = false;
    zk_int32 rebuildRequests = 0;
    void RefreshWeapons() { ++weaponRefreshes; }
    zk_int32 weaponRefreshes = 0;
    void SetNetworkByte(zk_uint8 value) {
        networkByte = value;
        networkByteChanged = true;
    }
    void SetNetworkPair(zk_uint8 a, zk_uint8 b) {
        networkPair[0] = a;
        networkPair[1] = b;
        ++networkPairWrites;
    }
    zk_uint8 networkByte = 0;
    bool networkByteChanged = false;
    zk_uint8 networkPair[2] = {0, 0};
    zk_int32 networkPairWrites = 0;
    void SetDisplayFlag(zk_uint8 flag) { displayFlag = flag; }
    zk_uint8 displayFlag = 0;
    zk_uint8 weaponStateFlag = 0;
    zk_uint8 weaponLockFlag = 0;
    zk_uint8 GetWeaponStateFlag() const { return weaponStateFlag; }
    zk_uint8 GetWeaponLockFlag() const { return weaponLockFlag; }
    void SetWeaponDisplay(zk_int32 side, zk_int32 shown) { weaponDisplays.emplace_back(side, shown); }
    void SetCameraValue(zk_int32 value) { cameraValue = value; }
    void SetProxyValues(zk_uint16 first, zk_uint16 second) {
        proxyValues[0] = first;
        proxyValues[1] = second;
    }
    std::vector<std::pair<zk_int32, zk_int32>> weaponDisplays;
    zk_int32 cameraValue = -1;
    zk_uint16 proxyValues[2] = {0, 0};
    // The set's mirrored parameter id of a slot (0 outside it) and the equipped state's hold style.
    zk_int32 GetSlotWord(zk_int32 index) const;
    zk_int32 GetEquipStateNumber() const;
    zk_uint32 changeWord = 0;
    // Bit 0 of the change word: the equipment changed this frame.
    bool HasEquipmentChanged() const { return (changeWord & 1u) != 0; }
    void SetPartSwitch(zk_int32 part, bool on) {
        if (part >= 0 && part < 2) partSwitches[part] = on;
    }
    bool partSwitches[2] = {true, true};
    void ReapplyAppearance() { ++appearanceReapplies; }
    zk_int32 appearanceReapplies = 0;
    void ApplyEquipment(zk_int32 slot, const ChrEquipId& id) { appliedEquipment.emplace_back(slot, id); }
    std::vector<std::pair<zk_int32, ChrEquipId>> appliedEquipment;

protected:
    // Takes the references of the other controller's body scale, set, state, model and effect
    // slots (not its preview target) and marks this controller shared; a sharer's own
    // components, if any, are destroyed first. Sharing a sharer's components is sharing its
    // source's, so the chain stays one step long.
    void ShareComponents(ChrAsmCtrl& other);
    // The pulse counters count down once each.
    void CountDownPulses();
    void RaiseStatePulse() { m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseStateMask) | (1u << 2)); }
    void RaiseSetPulse() { m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseSetMask) | (1u << 4)); }
    void RaiseAssembledPulse() { m_pulses = static_cast<zk_uint8>((m_pulses & ~kPulseAssembledMask) | 1u); }
    // Destroys and frees the components this controller owns: body scale, set, state, model,
    // effect slots, preview target.
    void DestroyComponents();
    // A sharer hears that it stops sharing its source's components (the source goes, it takes its
    // own, or it is initialised or shares another), before it lets go of them. Not called from the
    // destructor.
    virtual void OnShareSourceLeaving() {}

    ZKKR::ZKAllocator* m_allocator = nullptr;
    CharacterCtrlBase* m_owner = nullptr;
    ChrBodyScale* m_bodyScale = nullptr;
    EquipSet* m_set = nullptr;
    EquipData* m_data = nullptr;
    ChrAsmModel* m_model = nullptr;
    ChrAsmEffectSlots* m_effectSlots = nullptr;
    ChrAsmPreviewTarget* m_previewTarget = nullptr;
    zk_uint8 m_shared = 0;

private:
    void SetNotice(zk_int32 which, zk_int32 a, zk_int32 b, zk_int32 c) {
        modelNotices[which][0] = a;
        modelNotices[which][1] = b;
        modelNotices[which][2] = c;
        ++modelNoticeCounts[which];
    }
    // Leaves the source: the sharer takes a copy of its set, state and body scale onto
    // components of its own. When they cannot all be made, a sharer that may stay (evenWithoutCopy
    // false) keeps sharing; one whose source is going leaves with what could be made.
    void StopSharing(bool evenWithoutCopy);
    // Every sharer of this controller's components stops sharing them, before they go.
    void ReleaseSharers();
    // Leaves the source's list of sharers and forgets its components.
    void LeaveSource();

    static constexpr zk_uint8 kPulseAssembledMask = 0x03;
    static constexpr zk_uint8 kPulseStateMask = 0x0C;
    static constexpr zk_uint8 kPulseSetMask = 0x30;
    // Three 2-bit counters (bits 0-1 assembled, 2-3 state, 4-5 set); bits 6-7 belong to derived
    // classes and survive construction.
    zk_uint8 m_pulses = 0;
    zk_uint32 m_stateWord = 0;

    ChrAsmCtrl* m_shareSource = nullptr;
    std::vector<ChrAsmCtrl*> m_sharers;
    bool m_holdStates[2] = {false, false};
    zk_int32 m_gripMode = 0;
};
