// Recording stand-ins for what the character object builds and drives but whose own modules come
// later: the character's two per-frame request records, its model control, its
// effect and sound controls, the vitals record, the special-effect
// control and owner, and the shared status abnormalities. Each records its calls in the shared
// GameCallLog as "<Class>.<Hook>" (tests turn the log on) and answers what the character acts on
// from public fields that tests set. Set-ups fail for the class names listed in the control below;
// creations fail for the names listed in GameStandInControl::failCreation (NewGameObject).
//
// Delete each when the real one lands. Main thread only, except the model's dummy-polygon queries,
// draw data and pose buffer and the resource entry, which the motion task reads on a worker.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/App/GameWorldStandIns.h"
#include "Title/Source/Game/Character/CharacterModelCtrl.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/ChrHandle.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/World/GameEntity.h"
#include "Title/Source/Game/World/GameEntityHandle.h"

namespace ZKKR {
class ZKAllocator;
}
namespace NMP {
class TempMemoryAllocator;
}

class AppFlverModelCtrl;
class AppFlverModelData;
class CharacterCtrl;
class CharacterCtrlBase;
class ChrEquipHeapInterface;
class CharacterSfxSlotCtrl;
class CharacterHorizontalSfxSlotCtrl;
struct CharacterResourceEntry;
class ChrPhysicalProxy;
class HavokClothData;
class HavokRagdollData;
class PXClothModelMappingData;
class ChrManipulator;
class ChrModelRigidBodyData;
class GameEntity;
class MdlSkeleton;
class ModelBonePose;
class ModelCtrl;
class SpEffectCtrl;
class MorphemeBundleData;
class SpEffectOwner;
struct SpEffectRequest;
struct SpEffectSlotInit;
struct DummyPolyMatrixQuery;
class ModelDummyPolyCollector;
struct GameFrameRecord;
struct HitDamageInfo;
struct HitDamageResult;
class IDrawContext;

// What the stand-ins answer, scripted by tests; Reset gives set-ups that all succeed.
struct ChrStandInControl {
    // Class names whose Setup (or binding) answers false.
    std::vector<std::string> failingSetups;
};
ChrStandInControl& GetChrStandInControl();
void ResetChrStandInControl();
// True when the class name is listed as failing its set-up.
bool ChrStandInSetupFails(const char* name);
// Appends "<who>.<hook>" to the shared call log when it is on.
void ChrStandInLog(const char* who, const char* hook);

// The game manager's physics service as the characters use it: a registration taken at set-up and
// handed back at finalisation. The stand-in counts the registrations out.
zk_uint32 AcquireChrPhysicsRegistration();
void ReleaseChrPhysicsRegistration(zk_uint32 registration);
zk_int32 GetChrPhysicsRegistrationsOut();

// ---- The two per-frame request records (delete when their own records land) ----

// A per-frame request record; both are cleared after every after-motion update.
struct ChrRequestRecord {
    static constexpr zk_uint32 kFlagDamageValue = 2;

    zk_uint32 flags = 0;
    zk_int32 value = 0;
    zk_int32 targetValue = 0;
    zk_int32 floorAttackId = 0;
    zk_float32 lockOnFactor = 0.0f;
    void Clear() { *this = ChrRequestRecord(); }
};

// ---- Components (delete each when the real one lands) ----

// The in-game character's model controller: the real CharacterModelCtrl (fades, flag words,
// render item, colour sets) plus what the in-game character reads of it that the controller does
// not hold (transform step, a scripted model object for the dummy-polygon queries, its pose and
// draw data, the state, ready and hidden bytes, scale, set-up mode). It stands in for the model
// data resource entries do not carry yet: without model data its initialisation still succeeds.
// Logs its life-cycle steps. Delete it, with its extra values, when resource entries carry loaded
// model data and the in-game character builds the real controller.
class CharacterModelCtrlStandIn : public CharacterModelCtrl {
public:
    explicit CharacterModelCtrlStandIn(CharacterCtrlBase* owner = nullptr) : CharacterModelCtrl(owner) {}
    ~CharacterModelCtrlStandIn() override;
    // Binds model data that is loaded as the controller does; without it succeeds all the same
    // (false when "CharacterModelCtrlStandIn" is listed as failing).
    bool Initialize(AppFlverModelData* modelData, const Matrix44& placement) override;
    void ReleaseRenderItem() override;
    void Release() override;
    void Update(const zk_float32* frameTime) override;
    virtual void SetWorldMatrix(const Matrix44& world) {
        worldMatrix = world;
        CharacterModelCtrl::SetWorldMatrix(world);
    }
    virtual void UpdateTransform(const GameFrameRecord& frame);
    virtual void* GetItemA(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    virtual void* GetItemB(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    // The controller's fade (1: out, 0: in), recorded.
    zk_int32 StartFade(zk_float32 duration, zk_int32 fadeOut, zk_uint8 hideWhenFaded);
    // The model's dummy polygon of that id (false, query untouched when it has none); the entry
    // number is the query's index. Without a model object nothing is found.
    virtual bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference);
    // The same by entry number.
    virtual bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference);
    // Every dummy polygon of the id (all for a negative id) to the collector; nothing without a
    // model object.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector,
                                   const Matrix44& reference);
    // The scripted model object, else the controller's own model once model data is bound; null
    // before. The same for the pose the animation writes and for the draw data.
    ModelCtrl* GetModel() const;
    ModelBonePose* GetPoseBuffer() const;
    const AppFlverModelCtrl* GetDrawModel() const;
    // Whether the model was seen at the last transform update.
    bool IsVisible() const { return visible; }

    // Scripted by tests in place of the controller's own model: the model object, its draw data
    // (its frames of last draw) and the pose buffer the animation network writes. Not owned.
    ModelCtrl* model = nullptr;
    const AppFlverModelCtrl* drawModel = nullptr;
    ModelBonePose* poseBuffer = nullptr;
    Matrix44 worldMatrix = Matrix44::Identity();
    zk_uint8 stateByte = 0;
    zk_uint8 readyByte = 0;
    zk_uint8 hiddenByte = 0;
    zk_float32 scale = 1.0f;
    zk_float32 secondValue = 0.0f;
    zk_uint8 setupMode = 255;
    bool visible = true;
    void* value = nullptr;
    zk_uint64 wideValue = 0;
    void* data = nullptr;
    // The last fade started (fadeOut -1: none yet) and the count of fades.
    zk_int32 fadeOut = -1;
    zk_float32 fadeDuration = 0.0f;
    zk_int32 fadeCount = 0;

private:
    bool m_releasing = false;
};

class ChrCullingGroupCtrl {
public:
    virtual ~ChrCullingGroupCtrl();
    virtual bool Setup(CharacterCtrlBase* character);
    virtual void Update(const GameFrameRecord& frame, const zk_int32 (&words)[4]);
};

// The effect framework's slot controller: slot effects created at every dummy polygon of an id,
// ended or deleted by slot id, moved each frame to the placement its owner reports. The owners
// (the character's two slot controllers, the equipment's) replace the placement operations.
// Delete when the effect framework's own lands.
class SfxSlotCtrl {
public:
    explicit SfxSlotCtrl(const char* name) : m_name(name) {}
    virtual ~SfxSlotCtrl();
    // Prepares the slot lists with that many preallocated nodes (0: nodes on demand); false when
    // the name is listed as failing.
    virtual bool Initialize(zk_int32 preallocatedNodes);
    virtual void Clear();
    virtual void Stop();
    virtual void Update(const GameFrameRecord& frame);
    // The placement of a slot at the dummy id: the model placement (the request's flags cleared).
    virtual PosQuat GetSlotPlacement(zk_int32 dummyId);
    // The placement by reference index, and at the model's dummy polygon; empty here.
    virtual PosQuat GetDefaultPlacement(zk_int32 index);
    virtual PosQuat GetModelPlacement(zk_int32 dummyId);
    // The node adapters: the two placements above with the node's slot id.
    PosQuat GetNodeSlotPlacement(zk_int32 nodeSlotId) { return GetSlotPlacement(nodeSlotId); }
    PosQuat GetNodeDefaultPlacement(zk_int32 nodeSlotId) { return GetDefaultPlacement(nodeSlotId); }
    // The owner's dummy polygons of the id, where the effect of a slot is created; none here.
    virtual void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector);
    // A slot effect at the dummy polygon; the handle, or a negative value for none.
    virtual zk_int32 CreateSlotSfx(zk_int32 slotId, zk_int32 effectId, zk_int32 dummyPolyId);
    virtual void DeleteSfxByHandleId(zk_int32 handle);
    // Stops every effect of the slot id.
    virtual void StopSlotSfx(zk_int32 slotId);
    // Ends every effect of the slot id with the fade value (they fade out).
    virtual void EndSlotSfx(zk_int32 slotId, zk_float32 fadeValue);
    const char* GetName() const { return m_name; }
    // The empty placement: position (0, 0, 0, 0), rotation identity.
    static PosQuat EmptyPlacement() { return {{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}; }
    // Effects created, by id.
    std::vector<zk_int32> createdEffects;
    // The effects still shown: handle, slot id, effect id and dummy polygon, in creation order.
    struct LiveSfx {
        zk_int32 handle = 0;
        zk_int32 slotId = 0;
        zk_int32 effectId = 0;
        zk_int32 dummyPolyId = 0;
    };
    std::vector<LiveSfx> liveEffects;
    // The slots ended, with their fade values, in order.
    std::vector<std::pair<zk_int32, zk_float32>> endedSlots;
    // The live effect of the id in the slot, or null.
    const LiveSfx* FindLive(zk_int32 slotId, zk_int32 effectId) const;

private:
    const char* m_name;
};

class ChrFullBodySfxCtrl {
public:
    virtual ~ChrFullBodySfxCtrl();
    virtual bool Setup(CharacterCtrlBase* character);
    // The full-body effect of the character (0 or less: none).
    virtual void SetupEffect(zk_int32 effectId);
    virtual void Stop();
    virtual void Update(const GameFrameRecord& frame);
    virtual void StartKind(zk_int32 kind, zk_int32 effectId);
    virtual void StopKind(zk_int32 kind);
    zk_int32 effectId = 0;
    // The effects started (with their kinds, in the same order) and the kinds stopped.
    std::vector<zk_int32> startedEffects;
    std::vector<zk_int32> startedKinds;
    std::vector<zk_int32> stoppedKinds;
};

// What a weapon effect is started with (its fields' meanings are the weapon-effect control's).
struct ChrWepSfxRequest {
    zk_float32 a = 0.1f;
    zk_int32 d = 0;
    zk_int32 b = 0;
    zk_float32 c = 1.0f;
    zk_int32 e = 0;
};

class ChrWepSfxCtrl {
public:
    ChrWepSfxCtrl(CharacterModelCtrlStandIn* model = nullptr, void* appearanceModel = nullptr)
        : model(model), appearanceModel(appearanceModel) {}
    virtual ~ChrWepSfxCtrl();
    virtual bool Setup(CharacterCtrl* character);
    virtual void Stop();
    virtual void Update(const GameFrameRecord& frame);
    // Whether a weapon is held in the hand (0 to 2; tests set weaponInHand).
    virtual bool HasWeapon(zk_int32 hand) const { return hand >= 0 && hand < 3 && weaponInHand[hand]; }
    // A weapon effect of the hand on the side; the side's effect stops.
    virtual void StartWeaponSfx(zk_int32 hand, zk_int32 side, zk_int32 effectId,
                                const ChrWepSfxRequest& request);
    virtual void StopWeaponSfx(zk_int32 side);
    CharacterModelCtrlStandIn* model;
    void* appearanceModel;
    bool weaponInHand[3] = {false, false, false};
    struct Started {
        zk_int32 hand = 0;
        zk_int32 side = 0;
        zk_int32 effectId = 0;
        ChrWepSfxRequest request;
    };
    std::vector<Started> started;
    std::vector<zk_int32> stoppedSides;
};

// The small records of the character's set-up and of the action control's sub-controls: bound to
// the character, set up, stepped, finalised and released. Each has a name for the call log.
class ChrActionSubRecord {
public:
    explicit ChrActionSubRecord(const char* name) : m_name(name) {}
    virtual ~ChrActionSubRecord();
    // False when the name is listed as failing.
    virtual bool Bind(CharacterCtrl* character);
    virtual bool Setup();
    virtual void Finalize();
    virtual void Update(const GameFrameRecord& frame);
    // Takes a value the character's state record names.
    virtual void TakeValue(zk_int32 value) { takenValue = value; }
    const char* GetName() const { return m_name; }
    CharacterCtrl* character = nullptr;
    zk_int32 takenValue = -1;
    zk_uint8 stateByte = 0;

private:
    const char* m_name;
};

// A set-up record of the character core (made and set up at set-up step 18).
class ChrSetupRecord : public ChrActionSubRecord {
public:
    ChrSetupRecord() : ChrActionSubRecord("ChrSetupRecord") {}
};

// The vitals record: bound to the character with the vitals level, reads and changes the vitals.
class ChrVitalsRecord {
public:
    virtual ~ChrVitalsRecord();
    virtual bool Bind(CharacterCtrl* character, zk_uint8 level);
    // The maximum the parameter rows and the vitals level give (the main row's float at 44 as an
    // integer, scaled by level 1 or 2); tests may set computedMaximum instead (0 or more).
    virtual zk_int32 ComputeMaximum() const;
    // Status bit 99: the test of the character the vitals record runs each control update.
    virtual bool CheckLowVitals() const { return lowVitalsTest; }
    // Rescales the vitals from the old level to the new one.
    virtual void Rescale(zk_uint8 oldLevel, zk_uint8 newLevel);
    // The current vitals as a percentage of the effective maximum (0 without a character or a
    // maximum above 0).
    virtual zk_float32 GetPercentage() const;
    // Raises the current value by amount, not above the effective maximum; the new value.
    virtual zk_int32 Recover(zk_int32 amount);

    CharacterCtrl* character = nullptr;
    zk_uint8 level = 0;
    zk_int32 computedMaximum = -1;
    bool lowVitalsTest = false;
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
    };
    // The equipment positions of the ten ids: the six weapon positions, then the four armour ones.
    static constexpr zk_int32 kEquipPositions[10] = {0, 2, 4, 1, 3, 5, 6, 7, 8, 9};

    virtual ~ChrAsmCtrl();
    // Keeps the record; false when "ChrAsmCtrl" is listed as failing.
    virtual bool Initialize(const InitRecord& record);
    InitRecord initRecord;
    bool initialized = false;
    virtual void PreDestroy();
    virtual void Finalize();
    virtual void UpdateAfterMotion(const GameFrameRecord& frame);
    virtual void UpdateMovement(const GameFrameRecord& frame);
    virtual void UpdateEffects(const GameFrameRecord& frame);
    virtual void UpdateTransform(const GameFrameRecord& frame);
    // The cut-scene character's late and end-of-frame steps and the manager's equipment pass.
    virtual void LateUpdate(const GameFrameRecord& frame);
    virtual void EndFrameUpdate(const GameFrameRecord& frame);
    virtual void EquipmentPass(IDrawContext* context);
    virtual void Notify(zk_int32 value);
    // The model's status record; its visibility byte follows the character's shown state.
    struct ModelStatus {
        zk_uint8 visible = 1;
    };
    virtual ModelStatus* GetModelStatus() { return &modelStatus; }
    ModelStatus modelStatus;
    // The model object's first and second notifications (three values each), logged as
    // a * 1000000 + b * 1000 + c.
    virtual void NotifyModelObjectA(zk_int32 a, zk_int32 b, zk_int32 c) {
        GameCallLog::AddValue("ChrAsmModelObject", "NotifyA",
                              static_cast<zk_int64>(a) * 1000000 + static_cast<zk_int64>(b) * 1000 + c);
    }
    virtual void NotifyModelObjectB(zk_int32 a, zk_int32 b, zk_int32 c) {
        GameCallLog::AddValue("ChrAsmModelObject", "NotifyB",
                              static_cast<zk_int64>(a) * 1000000 + static_cast<zk_int64>(b) * 1000 + c);
    }
    // The model object (null when none); its model of an equipment part.
    virtual void* GetModelObject() const { return modelObject; }
    virtual CharacterModelCtrlStandIn* GetPartModel(zk_int32 part) const {
        (void)part;
        return partModel;
    }
    // The object the appearance exposes takes (a, x): the durability x for equipment slot a (below
    // 52); logged "ChrAsmModelObject.SetValue a * 1000 + x".
    virtual void SetAppearanceValue(zk_int32 a, zk_int32 x) {
        GameCallLog::AddValue("ChrAsmModelObject", "SetValue", static_cast<zk_int64>(a) * 1000 + x);
        if (a >= 0 && a < kEquipSlotCount) equipSlots[a].durability = x;
    }
    // The hollow look the appearance is built with, whether it is locked, and how often a rebuild
    // was asked for.
    zk_uint8 hollowLook = 0;
    bool hollowLookLocked = false;
    zk_int32 rebuildRequests = 0;
    // The exposed object's equipment slots: item id, durability and maximum durability.
    static constexpr zk_int32 kEquipSlotCount = 52;
    struct EquipSlot {
        zk_int32 itemId = 0;
        zk_int32 durability = 0;
        zk_int32 maxDurability = 0;
        // Put in as an initial item; the sub-kind byte of a copied item.
        bool initial = false;
        zk_uint8 subKind = 0;
    };
    EquipSlot equipSlots[kEquipSlotCount];
    // The equipment slot an equipment state type (-12 to -3) names, kEquipSlotCount for any other
    // type. Tests may change the table (index: type + 12); it starts at the first slot of each type.
    zk_int32 GetSlotOfStateType(zk_int32 stateType) const {
        return stateType >= -12 && stateType <= -3 ? stateTypeSlots[stateType + 12] : kEquipSlotCount;
    }
    zk_int32 stateTypeSlots[10] = {9, 8, 7, 6, 19, 18, 17, 16, 0, 1};
    // Both weapon hands are refreshed.
    virtual void RefreshWeapons() { GameCallLog::Add("ChrAsmCtrl", "RefreshWeapons"); }
    // A peer's equipment notice replaces the appearance's network byte and marks it changed.
    virtual void SetNetworkByte(zk_uint8 value) {
        networkByte = value;
        networkByteChanged = true;
    }
    zk_uint8 networkByte = 0;
    bool networkByteChanged = false;
    // The display flag a network player's creation request carries, or the local player's from
    // the player appearance row; the body scale the appearance row selects.
    zk_uint8 displayFlag = 0;
    static constexpr zk_int32 kBodyScaleCount = 5;
    zk_float32 bodyScale[kBodyScaleCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    void* modelObject = nullptr;
    CharacterModelCtrlStandIn* partModel = nullptr;
    // The kind of the current weapon hand (0: none).
    zk_int32 handKind = 0;
    // The draw data of the models of equipment slots 6 to 9 in the assembly's model list (null: the
    // slot has no model there). Not owned.
    static constexpr zk_int32 kFirstDrawnEquipSlot = 6;
    static constexpr zk_int32 kDrawnEquipSlotCount = 4;
    const AppFlverModelCtrl* equipSlotModels[kDrawnEquipSlotCount] = {};
    const AppFlverModelCtrl* GetEquipSlotModel(zk_int32 slot) const {
        const zk_int32 index = slot - kFirstDrawnEquipSlot;
        return index >= 0 && index < kDrawnEquipSlotCount ? equipSlotModels[index] : nullptr;
    }
    // What the model object was last told: drawn.
    zk_int32 drawn = -1;
    // The model object's weapon-state and weapon-lock flags, and what it was told: each weapon
    // display (side, shown) in order, the camera value and the two proxy values.
    zk_uint8 weaponStateFlag = 0;
    zk_uint8 weaponLockFlag = 0;
    std::vector<std::pair<zk_int32, zk_int32>> weaponDisplays;
    zk_int32 cameraValue = -1;
    zk_uint16 proxyValues[2] = {0, 0};
    void SetWeaponDisplay(zk_int32 side, zk_int32 shown) { weaponDisplays.emplace_back(side, shown); }
    void SetCameraValue(zk_int32 value) { cameraValue = value; }
    void SetProxyValues(zk_uint16 first, zk_uint16 second) {
        proxyValues[0] = first;
        proxyValues[1] = second;
    }
    // ---- The assembly's slot array (a word per equipment slot; 0 outside it) and the state
    // number of its equipment state record.
    zk_int32 GetSlotWord(zk_int32 index) const {
        return index >= 0 && index < kEquipSlotCount ? slotWords[index] : 0;
    }
    zk_int32 GetEquipStateNumber() const { return equipStateNumber; }
    zk_int32 slotWords[kEquipSlotCount] = {};
    zk_int32 equipStateNumber = 0;
};

// A sound list and the sound slot control of the character (set to 4 when made).
class CharacterSoundList {
public:
    explicit CharacterSoundList(const char* name = "CharacterSoundList") : m_name(name) {}
    virtual ~CharacterSoundList();
    virtual void SetCount(zk_int32 count);
    virtual void Update(const GameFrameRecord& frame);
    virtual void Stop();
    zk_int32 count = 0;
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
};
class CharacterSoundSlotCtrl : public CharacterSoundList {
public:
    CharacterSoundSlotCtrl() : CharacterSoundList("CharacterSoundSlotCtrl") {}
};

// The interface buffer: a 256-byte buffer and a count.
struct ChrInterfaceBuffer {
    zk_uint8 bytes[256] = {};
    zk_int32 count = 0;
};

// The character's abnormal-state watcher: told of every abnormal state a special effect starts
// (kind, time, its visual effect and slot, two words of the instruction) and of its end.
class ChrAbnormalWatcher {
public:
    virtual ~ChrAbnormalWatcher() = default;
    virtual void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                          const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) = 0;
    virtual void RemoveState(zk_int32 kind) = 0;
};

// The shared status abnormalities (counted: the character that made it and any that share it).
// They are the character's abnormal-state watcher; the states they are told of are recorded.
class ChrStatusAbnormalities : public ChrAbnormalWatcher {
public:
    struct AddedState {
        zk_int32 kind = -1;
        zk_float32 time = 0.0f;
        zk_int32 sfxId = 0;
        zk_uint8 sfxPoint = 0;
        zk_uint32 words[2] = {0, 0};
    };

    ~ChrStatusAbnormalities() override;
    void AddReference() { ++referenceCount; }
    // Drops one reference; the last one destroys it and frees it to its allocator.
    static void Release(ChrStatusAbnormalities* abnormalities);
    virtual void Update(const GameFrameRecord& frame, SpEffectOwner* owner);
    void SetSfxSlotCtrl(CharacterSfxSlotCtrl* slots) { sfxSlotCtrl = slots; }
    void AddState(zk_int32 kind, zk_float32 time, zk_int32 sfxId, zk_uint8 sfxPoint,
                  const SpEffectSlotInit& init, zk_uint32 wordA, zk_uint32 wordB) override;
    void RemoveState(zk_int32 kind) override { removedStates.push_back(kind); }

    ZKKR::ZKAllocator* allocator = nullptr;
    zk_int32 referenceCount = 0;
    CharacterSfxSlotCtrl* sfxSlotCtrl = nullptr;
    std::vector<AddedState> addedStates;
    std::vector<zk_int32> removedStates;
};

// The character's special-effect component: made on the character's special-effect owner, its
// set-up creates the special-effect controller on the character's heap (SpEffectCtrl) and its
// destructor destroys it; each frame it steps the controller of a character that can have
// effects. The takers it would run after the step and its counter's other uses belong to the
// component itself and are not here; tests set the counter.
class ChrSpEffectCtrl {
public:
    explicit ChrSpEffectCtrl(SpEffectOwner* owner = nullptr) : owner(owner) {}
    virtual ~ChrSpEffectCtrl();
    virtual bool Setup(ChrAsmCtrl* appearance);
    virtual void Shutdown();
    virtual void Update(const GameFrameRecord& frame);
    // The tick result handed to the character's OnSpEffectTick (null: none).
    virtual void* GetTickResult() { return nullptr; }
    virtual void OnReceiveHit(HitDamageResult* result, const HitDamageInfo* info);
    virtual void OnApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result);
    virtual void OnDeliverHit(const void* hit, const void* received);
    virtual zk_int32 OnHitEvent(zk_int32 a, zk_int32 b);
    SpEffectOwner* owner;
    zk_int32 hitEventResult = 0;
    // Whether the abnormal state of the kind is active for the character: the controller's, or a
    // kind tests list.
    virtual bool IsAbnormalStateActive(zk_int32 kind) const;
    // Applies a condition event: the effects that name it end.
    virtual void ApplyCondition(zk_int32 event);
    std::vector<zk_int32> activeAbnormalKinds;
    std::vector<zk_int32> appliedConditions;
    // The special-effect values of a kind: ten floats (the calculator's defence block reads kind
    // 7). The stand-in answers defenceValues for kind 7 and zeros for other kinds.
    static constexpr zk_int32 kEffectValueKindDefence = 7;
    virtual void GetEffectValues(zk_int32 kind, zk_float32 (&out)[10]) const {
        for (zk_int32 i = 0; i < 10; ++i) out[i] = kind == kEffectValueKindDefence ? defenceValues[i] : 0.0f;
    }
    zk_float32 defenceValues[10] = {};
    // The factor the active effects give the stamina's regeneration (1.0 with none); tests set it.
    virtual zk_float32 GetRecoveryFactor() const { return recoveryFactor; }
    zk_float32 recoveryFactor = 1.0f;
    // Whether the character carries the special effect: an id tests list, or the controller's
    // answer.
    virtual bool HasSpEffect(zk_int32 effectId) const;
    std::vector<zk_int32> carriedEffects;

    SpEffectCtrl* GetController() const { return m_controller; }
    // Resolves the request and adds it to the controller; 0 without one. Every request is kept
    // in addedRequests.
    zk_uint16 AddSpEffect(const SpEffectRequest& request);
    std::vector<SpEffectRequest> addedRequests;
    // Removes the effect of the id from the controller (when there is one); every id is kept.
    void RemoveSpEffect(zk_int32 effectId);
    std::vector<zk_int32> removedEffects;
    // Forwarded to the controller; the last one is recorded (effect id, serial, key).
    zk_uint16 ApplyFromNetwork(zk_int32 effectId, zk_uint32 serial, zk_float32 key);
    bool RemoveFromNetwork(zk_int32 effectId, zk_uint32 serial);
    // The 32-bit counter, read and cleared.
    zk_uint32 TakeCounter() {
        const zk_uint32 value = counter;
        counter = 0;
        return value;
    }
    zk_uint32 counter = 0;
    struct NetworkApply {
        zk_int32 effectId = 0;
        zk_uint32 serial = 0;
        zk_float32 key = 0.0f;
    };
    NetworkApply lastNetworkApply;
    zk_uint32 networkApplyCount = 0;

private:
    SpEffectCtrl* m_controller = nullptr;
};

class ChrSpEffectSlotWatcher {
public:
    virtual ~ChrSpEffectSlotWatcher();
    virtual bool Setup(ZKKR::ZKAllocator* allocator, ChrSpEffectCtrl* control);
    virtual void Update(const GameFrameRecord& frame);
    virtual void Shutdown();
};

// The map's environment-cube follower added to the character's components when the map manager
// exists.
class MapCubeEnvUpdateComponent : public GameEntityComponent {
public:
    MapCubeEnvUpdateComponent() : GameEntityComponent(-1) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
};

// Names the stand-ins' runtime classes; called by the character module's registration.
void RegisterCharacterStandIns();
