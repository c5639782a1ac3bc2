// Stand-in for: character assembly
// Recording stand-ins for the character assembly as the character's own code reads and drives it:
// the appearance (equipment assembly) controller, which owns the character's real equipment set,
// equipped state, body scale and appearance block, counts its pulses, moves its equipment in and
// out (summary and stream), and steps its real assembled model (ChrAsmModel), which loads the
// part files, builds the parts and hands the set to the state as they swap in; its record; the
// copy of another character's assembly (menu previews and cut-scene characters wear what a player
// wears); its answers to the event tracks and its hand operations. Tests script them through their public fields; what the appearance controller
// is told goes to the recorder a test installs (ChrAsmCtrlStandInRecorder), and it logs
// "ChrAsmCtrl.<Hook>" and what its model is told beyond the model's own operations
// "ChrAsmModelObject.<Hook>" in the shared GameCallLog.
//
// Delete each when the real one lands. Main thread only; the equipment data is also read on the
// worker that runs the character's animation, never on both at once.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Equip/EquipData.h"
#include "Title/Source/Game/Character/Equip/EquipQueries.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/ChrAsmAppearanceBlock.h"
#include "Title/Source/Game/Character/Model/ChrAsmModel.h"
#include "Title/Source/Game/Character/Model/ChrBodyScale.h"

#include "Title/Source/Game/World/GameCallLog.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameManager.h"
#include "Title/Source/Game/World/GameStandIn.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
class ZKOutputStream;
}
struct GameFrameRecord;
class PlayerGameData;
struct PlayerWeaponDetail;
class CharacterCtrl;
class CharacterModelCtrlStandIn;
class AppFlverModelCtrl;
class CharacterCtrlBase;
class ChrEquipHeapInterface;
class IDrawContext;

// The assembly record of an assembly controller: it writes and reads its own block of a player's
// save record (kBlockSize bytes, kept as they were read) and answers a yes/no flag. Tests set the
// failure switches.
class ChrAsmRecord {
public:
    static constexpr zk_uint32 kBlockSize = 162;
    bool WriteBlock(zk_uint8* out) const;
    bool ReadBlock(const zk_uint8* in);
    bool GetFlag() const { return flag; }
    zk_uint8 block[kBlockSize] = {};
    bool flag = false;
    bool failWrite = false;
    bool failRead = false;
};

// The equipment identifier an equipment change applies: its kind (0 weapons, 1 and 2 the other
// slot families) and item id (-1: none).
struct ChrEquipId {
    zk_int32 kind = 0;
    zk_int32 itemId = -1;
};

// The appearance controller (not owned by the character).
class ChrAsmCtrl {
public:
    // What the assembly is built from: the character, its equipment heap, the source of its
    // equipment (2 or 3 by the appearance value, 4 forced or without rows, 5 forced by the
    // generate row alone), the copy mode, the manager's quality flags, values A and B, the face,
    // hair and colour values, the appearance index and value, and ten equipment ids (-1: none) for
    // the positions in kEquipPositions.
    struct InitRecord {
        CharacterCtrlBase* character = nullptr;
        ChrEquipHeapInterface* equipHeap = nullptr;
        zk_int32 sourceKind = 4;
        zk_int32 copyMode = 0;
        bool highQuality = false;
        bool mediumQuality = false;
        zk_int32 valueA = -1;
        zk_int32 valueB = -1;
        bool variant = false;
        zk_uint8 face = 0;
        zk_int32 hairAndColour[3] = {0, 0, 0};
        zk_uint8 appearanceIndex = 255;
        zk_int16 appearanceValue = 0;
        zk_int32 equipIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        // The ChrEditParamBodyScale row of the body scale.
        zk_int32 bodyScaleId = 0;
        // 0: the model registers itself with the scene graph; another value: a preview draws it.
        zk_uint8 previewSize = 0;
    };
    // The equipment positions of the ten ids: the six weapon positions, then the four armour ones.
    static constexpr zk_int32 kEquipPositions[10] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9};

    ChrAsmCtrl() = default;
    ChrAsmCtrl(const ChrAsmCtrl&) = delete;
    ChrAsmCtrl& operator=(const ChrAsmCtrl&) = delete;
    virtual ~ChrAsmCtrl();
    // Records the record; false when "ChrAsmCtrl" is listed as failing.
    virtual bool Initialize(const InitRecord& record);
    virtual void PreDestroy();
    virtual void Finalize();
    // The per-frame step: the pulses count down, the equipped state updates (a weapon or override
    // change of its last update, or a busy state, raises the state pulse), a dirty set is told to
    // the model (raising the set pulse), a part the model built in its last update raises the
    // assembled pulse, then the model updates. A controller that shares another's components
    // leaves them to their owner. Logged "ChrAsmCtrl.Update <frame time>".
    virtual void Update(zk_float32 frameTime);
    // After the character's animation and physics: the model's parts follow their poses.
    virtual void UpdatePose(zk_float32 frameTime);
    // Before drawing: the model prepares its parts, broken looks and bounds.
    virtual void PrepareDraw(zk_float32 frameTime);
    // The model leaves the scene graph and drops its parts' drawing state; from now on each part
    // swaps as soon as its file is in (the next PrepareDraw of a complete model registers it again).
    virtual void ReleaseDrawing();
    // The model's draw passes (the manager's equipment pass).
    virtual void DrawPasses(IDrawContext* context);
    bool IsModelComplete() const { return asmModel.IsComplete(); }
    ChrAsmModel& GetModel() { return asmModel; }
    const ChrAsmModel& GetModel() const { return asmModel; }
    // The one-frame pulses: raised during an update, true until the next update starts.
    bool IsModelAssembledPulse() const { return (m_pulses & kPulseAssembledMask) != 0; }
    bool IsEquipStatePulse() const { return (m_pulses & kPulseStateMask) != 0; }
    bool IsEquipSetPulse() const { return (m_pulses & kPulseSetMask) != 0; }
    // ---- The character's equipment as it leaves and enters the process: a stream (save data)
    // and the fixed summary record (save data and peers).
    static constexpr zk_uint32 kEquipSummarySize = 304;
    static constexpr zk_uint32 kEquipSummaryStateAt = 224;
    static constexpr zk_uint32 kEquipSummaryDurabilityAt = 248;
    // Bytes 0-223 the set's summary, 224-247 the state record, 248-303 the fourteen durability
    // values of weapon slots 0-5, armour slots 6-9 and rings 16-19.
    void MakeEquipSummary(zk_uint8 (&out)[kEquipSummarySize]) const;
    // The reverse. The record comes from save data or peers: false, with nothing applied, for a
    // record shorter than the summary, a state record outside its ranges or a durability value
    // that is no finite number.
    bool ApplyEquipSummary(const zk_uint8* record, zk_size_t size);
    // Both blocks of the set, then the state record; true only when every transfer was complete.
    bool WriteEquipment(ZKIO::ZKOutputStream& stream) const;
    bool ReadEquipment(ZKIO::ZKInputStream& stream);
    // Stand-in for: effect slots
    // The effect slots' frame step (logged).
    virtual void UpdateEffects(const GameFrameRecord& frame);
    virtual void Notify(zk_int32 value);
    // The model's first and second notifications (three values each), logged as
    // a * 1000000 + b * 1000 + c.
    virtual void NotifyModelObjectA(zk_int32 a, zk_int32 b, zk_int32 c) {
        GameCallLog::AddValue("ChrAsmModelObject", "NotifyA",
                              static_cast<zk_int64>(a) * 1000000 + static_cast<zk_int64>(b) * 1000 + c);
    }
    virtual void NotifyModelObjectB(zk_int32 a, zk_int32 b, zk_int32 c) {
        GameCallLog::AddValue("ChrAsmModelObject", "NotifyB",
                              static_cast<zk_int64>(a) * 1000000 + static_cast<zk_int64>(b) * 1000 + c);
    }
    // The object the appearance exposes takes (a, x): the durability x of equipment slot a (below
    // 52), written through the durability access (EquipDurabilityAccess), so only for the local
    // player, whose inventory and change events follow; logged "ChrAsmModelObject.SetValue
    // a * 1000 + x".
    virtual void SetAppearanceValue(zk_int32 a, zk_int32 x);
    // The hollow look the appearance is built with and whether it is locked; a rebuild request is
    // recorded.
    zk_uint8 GetHollowLook() const { return hollowLook; }
    void SetHollowLook(zk_uint8 look) { hollowLook = look; }
    bool IsHollowLookLocked() const { return hollowLookLocked; }
    void RequestRebuild();
    zk_uint8 hollowLook = 0;
    bool hollowLookLocked = false;
    // The character's equipment set and the equipped state built on it, one each per assembly
    // (the character reads the state through CharacterCtrl::GetEquipData). Initialize makes the
    // character the set's owner; the set is dirty from then on until the first Update tells the
    // model, which hands the weapons in hand, rings and spells to the state at once and armour
    // and the other weapons as their part files swap in.
    static constexpr zk_int32 kEquipSlotCount = ::kEquipSlotCount;
    EquipSet& GetEquipSet() { return *m_set; }
    const EquipSet& GetEquipSet() const { return *m_set; }
    EquipData& GetEquipData() { return *m_data; }
    const EquipData& GetEquipData() const { return *m_data; }
    // True while the set and state are another assembly's (a copy's); its frame step leaves them
    // to their owner.
    bool SharesEquipment() const { return m_shareSource != nullptr; }
    // The assembly whose set and state these are; null when they are this assembly's own.
    ChrAsmCtrl* GetShareSource() const { return m_shareSource; }
    // A sharer takes what the source wears now onto its own set and state (so that it may differ
    // from the source); nothing for an assembly that shares nothing.
    void UnshareEquipment() { StopSharing(); }
    // Both weapon hands are refreshed.
    virtual void RefreshWeapons() { GameCallLog::Add("ChrAsmCtrl", "RefreshWeapons"); }
    // A peer's equipment notice replaces the appearance's network byte and marks it changed
    // (recorded).
    virtual void SetNetworkByte(zk_uint8 value);
    // The two bytes a peer's equipment notice carries for the equipment data, which no built part
    // of the equipped state takes: kept here until the assembly lands.
    void SetNetworkPair(zk_uint8 a, zk_uint8 b) {
        networkPair[0] = a;
        networkPair[1] = b;
        ++networkPairWrites;
    }
    zk_uint8 networkPair[2] = {0, 0};
    zk_int32 networkPairWrites = 0;
    // The display flag a network player's creation request carries, or the local player's from
    // the player appearance row.
    zk_uint8 displayFlag = 0;
    void SetDisplayFlag(zk_uint8 flag) { displayFlag = flag; }
    // The model's appearance block: Initialize gives it the starting look for the state's sex
    // and body texture mode. Taking a block (null: none) sets the body scale type from its byte
    // 153 and the skin variant from byte 149, a changed variant marking the set dirty; giving it
    // writes those and the sex back first.
    void SetAppearance(const zk_uint8 (*record)[ChrAsmAppearanceBlock::kSize]);
    void GetAppearance(zk_uint8 (&out)[ChrAsmAppearanceBlock::kSize]);
    const ChrAsmAppearanceBlock& GetAppearanceBlock() const { return asmModel.GetAppearanceBlock(); }
    // The skin variant of the skin textures (the equipped state keeps none yet).
    zk_int32 GetSkinVariant() const { return asmModel.GetSkinVariant(); }
    // The character's body scale: Initialize takes the record's type id; the appearance row
    // selects another.
    ChrBodyScale& GetBodyScale() { return *m_bodyScale; }
    const ChrBodyScale& GetBodyScale() const { return *m_bodyScale; }
    // The kind of the current weapon hand (0: none).
    zk_int32 handKind = 0;
    zk_int32 GetHandKind() const { return handKind; }
    // The draw data of the models of equipment slots 6 to 9 in the assembly's model list (null: the
    // slot has no model there). Not owned.
    static constexpr zk_int32 kFirstDrawnEquipSlot = 6;
    static constexpr zk_int32 kDrawnEquipSlotCount = 4;
    const AppFlverModelCtrl* equipSlotModels[kDrawnEquipSlotCount] = {};
    const AppFlverModelCtrl* GetEquipSlotModel(zk_int32 slot) const {
        const zk_int32 index = slot - kFirstDrawnEquipSlot;
        return index >= 0 && index < kDrawnEquipSlotCount ? equipSlotModels[index] : nullptr;
    }
    // The model's weapon-state and weapon-lock flags. What it is told is recorded: each weapon
    // display (side, shown), the camera value and the two proxy values.
    zk_uint8 weaponStateFlag = 0;
    zk_uint8 weaponLockFlag = 0;
    zk_uint8 GetWeaponStateFlag() const { return weaponStateFlag; }
    zk_uint8 GetWeaponLockFlag() const { return weaponLockFlag; }
    void SetWeaponDisplay(zk_int32 side, zk_int32 shown);
    void SetCameraValue(zk_int32 value);
    void SetProxyValues(zk_uint16 first, zk_uint16 second);
    // ---- The assembly's slot array (the set's mirrored parameter id of each slot; 0 outside it)
    // and the state number of its equipment state record (the hold style).
    zk_int32 GetSlotWord(zk_int32 index) const {
        return index >= 0 && index < kEquipSlotCount ? m_set->GetMirrorId(index) : 0;
    }
    zk_int32 GetEquipStateNumber() const { return m_data->GetHoldStyle(); }
    // ---- The refreshes the assembly was asked for, and each hand's weapon switch test.
    zk_int32 refreshCount = 0;
    bool handSwitchTest[2] = {true, true};
    // ---- What the player controller asks of the assembly: whether its equipment models are
    // usable; its assembly record (null: none); the change word (bit 0: the equipment changed);
    // the appearance re-applied (counted); the equipment identifiers applied, in order.
    virtual bool IsEquipmentReady() const { return equipmentReady; }
    ChrAsmRecord* GetModeEightRecord() { return hasRecord ? &record : nullptr; }
    void ReapplyAppearance() { ++appearanceReapplies; }
    void ApplyEquipment(zk_int32 slot, const ChrEquipId& id) { appliedEquipment.emplace_back(slot, id); }
    bool equipmentReady = false;
    bool hasRecord = true;
    ChrAsmRecord record;
    zk_uint32 changeWord = 0;
    // The two equipment-part switches (on: the part is shown).
    void SetPartSwitch(zk_int32 part, bool on) {
        if (part >= 0 && part < 2) partSwitches[part] = on;
    }
    bool partSwitches[2] = {true, true};
    zk_int32 appearanceReapplies = 0;
    std::vector<std::pair<zk_int32, ChrEquipId>> appliedEquipment;
    // ---- The assembly's model (null while the assembly has none) and the appearance its part
    // models show: SetAppearance shows one id, BlendAppearance blends two (weight of the first).
    ChrAsmModel* GetAsmModel() { return hasAsmModel ? &asmModel : nullptr; }
    void SetAppearance(zk_int32 id) { BlendAppearance(id, id, id != 0 ? 1.0f : 0.0f); }
    void BlendAppearance(zk_int32 fromId, zk_int32 toId, zk_float32 weight) {
        appearanceFrom = fromId;
        appearanceTo = toId;
        appearanceWeight = weight;
        ++appearanceWrites;
    }
    // Bit 0 of the change word: the equipment changed this frame.
    bool HasEquipmentChanged() const { return (changeWord & 1u) != 0; }
    bool hasAsmModel = true;
    ChrAsmModel asmModel;
    zk_int32 appearanceFrom = 0;
    zk_int32 appearanceTo = 0;
    zk_float32 appearanceWeight = 1.0f;
    zk_int32 appearanceWrites = 0;

protected:
    // The source's set and state answer for this assembly from now on. The source tells its
    // sharers when it goes: they keep a copy of what it wore then, on their own set and state.
    void ShareComponents(ChrAsmCtrl& source);

private:
    void StopSharing();

    static constexpr zk_uint8 kPulseAssembledMask = 0x03;
    static constexpr zk_uint8 kPulseStateMask = 0x0C;
    static constexpr zk_uint8 kPulseSetMask = 0x30;
    // Three 2-bit counters (bits 0-1 assembled, 2-3 state, 4-5 set); bits 6-7 are not ours.
    zk_uint8 m_pulses = 0;

    ChrBodyScale m_ownBodyScale;
    ChrBodyScale* m_bodyScale = &m_ownBodyScale;
    EquipSet m_ownSet;
    EquipData m_ownData{&m_ownSet};
    EquipSet* m_set = &m_ownSet;
    EquipData* m_data = &m_ownData;
    ChrAsmCtrl* m_shareSource = nullptr;
    std::vector<ChrAsmCtrl*> m_sharers;
};

// Where what the appearance controllers are told goes: a test's control records it by controller;
// without one it goes nowhere. A controller reports its destruction, so a later one at its address
// starts afresh.
class ChrAsmCtrlStandInRecorder {
public:
    virtual void OnInitialize(const ChrAsmCtrl* appearance, const ChrAsmCtrl::InitRecord& record) = 0;
    virtual void OnRebuildRequest(const ChrAsmCtrl* appearance) = 0;
    virtual void OnNetworkByte(const ChrAsmCtrl* appearance, zk_uint8 value) = 0;
    virtual void OnWeaponDisplay(const ChrAsmCtrl* appearance, zk_int32 side, zk_int32 shown) = 0;
    virtual void OnCameraValue(const ChrAsmCtrl* appearance, zk_int32 value) = 0;
    virtual void OnProxyValues(const ChrAsmCtrl* appearance, zk_uint16 first, zk_uint16 second) = 0;
    virtual void OnDestroyed(const ChrAsmCtrl* appearance) = 0;

protected:
    ~ChrAsmCtrlStandInRecorder() = default;
};

// Installs the recorder (not owned; null: none).
void SetChrAsmCtrlStandInRecorder(ChrAsmCtrlStandInRecorder* recorder);

class ChrAsmCopyCtrl : public ChrAsmCtrl {
public:
    explicit ChrAsmCopyCtrl(ZKKR::ZKAllocator* allocator) : allocator(allocator) {}
    ~ChrAsmCopyCtrl() override;

    // Shares the source's equipment set and state (the copy wears what the source wears, also
    // later); false (nothing shared) without a source or when "ChrAsmCopyCtrl" is listed as
    // failing.
    using ChrAsmCtrl::Initialize;
    bool Initialize(CharacterCtrlBase* character, ChrAsmCtrl* source, zk_int32 copyMode,
                    zk_int32 valueA, zk_int32 valueB, bool flagA, bool flagB);

    ZKKR::ZKAllocator* allocator;
    CharacterCtrlBase* copyCharacter = nullptr;
    zk_int32 copyMode = 0;
    zk_int32 copyValueA = -1;
    zk_int32 copyValueB = -1;
    bool flagA = false;
    bool flagB = false;
};

// ---- What a character's TimeAct tracks ask of the assembled model, until it lands: whether the
// part of a dummy polygon is hidden (none is).
bool ChrEquipIsDummyPolyPartHidden(CharacterCtrl* character, zk_int32 dummyPoly);

// ---- The equipment assembly as the character's event-track actions reach it, until it lands: a
// character with an appearance has one; the weapon slots of hands 0 and 1 are the current weapon
// indexes of the character's equipped state (set without skipping a bare hand), or, without one,
// of one process-wide record that also keeps the hold states and the grip mode (no slot is locked,
// no weapon asks for the change reset, the data is not frozen); weapon animations go to the hand's
// weapon part through the assembled model (started once, from the given share of their length);
// slot reports, equipment changes and appearance refreshes change nothing.
namespace ChrEquipAssembly {
bool Has(const CharacterCtrl* character);
bool GetHoldState(const CharacterCtrl* character, zk_int32 hand);
void SetHoldState(CharacterCtrl* character, zk_int32 hand, bool on);
void StopWeaponAnimations(CharacterCtrl* character, zk_int32 hand);
void StartWeaponAnimation(CharacterCtrl* character, zk_int32 hand, zk_int32 animationId, zk_float32 time);
void SetWeaponAnimationProgress(CharacterCtrl* character, zk_int32 hand, zk_float32 progress);
zk_int32 GetWeaponSlot(const CharacterCtrl* character, zk_int32 hand);
bool IsWeaponSlotLocked(const CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool WeaponAsksChangeReset(const CharacterCtrl* character, zk_int32 hand);
void SetWeaponSlot(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
void ReportSlotChange(CharacterCtrl* character, zk_int32 hand, zk_int32 slot);
bool IsFrozen(const CharacterCtrl* character);
void ChangeEquipment(CharacterCtrl* character, zk_int32 hand);
void RefreshAppearance(CharacterCtrl* character);
zk_int32 GetGripMode(const CharacterCtrl* character);
void SetGripMode(CharacterCtrl* character, zk_int32 mode);
void MarkAppearanceForRebuild(CharacterCtrl* character);
}  // namespace ChrEquipAssembly

// ---- The equipment assembly's hand operations, as the character's hand routines call them, until
// the assembly lands. Hand 0 is the left hand (equipment code -2), hand 1 the right (-1); each does
// nothing without an assembly (the character's appearance controller) or for another hand.
namespace ChrAsm {
// Hides the hand's weapon model (the assembled model's shown flag of the hand) unless the hold
// style keeps that hand (style 2 keeps hand 1, style 3 hand 0).
void HideHandWeapon(CharacterCtrl* character, zk_int32 hand);
// The assembled model's shown flag of the hand's weapon (its meshes follow at once).
void SetHandVisible(CharacterCtrl* character, zk_int32 hand, bool visible);
// With equipment that does not enable the hand and whose weapon row of that hand has its restore
// byte set: switch word 9 and the hand's status flag (5 for hand 0, 6 for hand 1).
void RequestHandRestore(CharacterCtrl* character, zk_int32 hand);
// With a hold style that allows the hand (not 3 for hand 0, not 2 for hand 1), equipment that
// enables it and a passing switch test: switch word 6 and the hand's flag; otherwise word 0.
void RequestHandSwitch(CharacterCtrl* character, zk_int32 hand);
// Switch word 0 and the hand's flag cleared.
void ClearHandSwitch(CharacterCtrl* character, zk_int32 hand);
void Refresh(CharacterCtrl* character);
// Puts the gimmick item into the equipment slot.
void SetGimmickItem(CharacterCtrl* character, zk_int32 slot);
}  // namespace ChrAsm
