// The game's character: a game entity that owns the component controllers giving it a body, motion,
// physics, actions, effects, sounds, targets and special effects. The character manager builds it
// on a heap with a slot and serial, fills a ChrInitInfo, calls Initialize (which builds every
// component in a fixed order and releases them all again when one fails), steps it each frame and
// deletes it. Every component lives on the character's own heap.
//
// Threads: main thread, except the motion operations (UpdateMotion, StepMotion, IsMotionStepDone,
// ApplyMotion), which the manager runs as one task per character on the task workers; such a task
// touches only the character's motion control, model and the worker's animation heap.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrEffectLink.h"
#include "Title/Source/Game/Character/Core/ChrMapObjCollideState.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Status/ChrHpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSmallRecords.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrControlData.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Model/ChrPhantomAppearanceCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

class CharacterActionCtrl;
class CharacterHorizontalSfxSlotCtrl;
class CharacterModelCtrl;
class SoundRequestList;
class EffectRequestList;
class CharacterSoundSlotCtrl;
class ChrActionSubRecord;
class ChrAsmCtrl;
class ChrCullingGroupCtrl;
class ChrFullBodySfxCtrl;
class ChrSetupRecord;
class ChrSpEffectCtrl;
class ChrSpEffectSlotWatcher;
class ChrStatusAbnormalities;
class ChrWepSfxCtrl;
struct ChrInterfaceBuffer;
struct ChrRequestRecord;
class ChrAttackDamageCtrl;
class ChrMorphemeTimeActTrackSoundCtrlCharacterInterface;
class CharacterCtrl;
class CharacterLockTargetCtrl;
class ChrEventTriggerCtrl;
class ChrFootEffectCtrl;
class ChrGameParamCalculator;
class ChrGravityCtrl;
class ChrMorphemeCtrl;
class ChrMotionCtrl;
class ChrNaviGraphLocationComponent;
class ChrNetworkDataCtrl;
class EquipData;
class ModelBonePose;
class TargetCharacterCtrl;
class SpEffectView;
struct CharacterResourceEntry;

// A player's switch record (three per player): two words and a flag byte; record 2's flag byte
// selects the player calculator's game-data multiplier.
struct ChrSwitchRecord {
    zk_int32 word0 = 0;
    zk_int32 word1 = 1;
    zk_uint8 flag = 0;
};

// The physics user data a character's body carries: it leads from the body back to the character.
class PXUserDataCharacterCtrl : public PXUserDataGameEntity {
public:
    explicit PXUserDataCharacterCtrl(CharacterCtrl* character = nullptr) : m_character(character) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    ~PXUserDataCharacterCtrl() override;
    GameEntity* GetEntity() const override;
    CharacterCtrl* GetCharacter() const { return m_character; }
    void SetCharacter(CharacterCtrl* character) { m_character = character; }

private:
    CharacterCtrl* m_character;
};

// What a received hit hands the action control: the hit's damage block, three words of the
// attacker, up to three optional vector pairs (present by the hit's flags 1, 2 and 0x20) and five
// values of the attack from the action control's attack-parameter source.
struct ChrReceivedHitRecord {
    zk_int32 hitId = 0;
    // The hit's damage parameter row.
    zk_int32 damageRowId = 0;
    GameEntityHandle attacker;
    zk_int32 attackerWords[3] = {0, 0, 0};
    zk_uint8 vectorPresent[3] = {0, 0, 0};
    Vector4 vectors[3][2] = {};
    // Three 32-bit and two 8-bit values of the attack; -1, 0, 0, 3, 0 without a source.
    zk_int32 attackWords[3] = {-1, 0, 0};
    zk_uint8 attackBytes[2] = {3, 0};
    const void* damageBlock = nullptr;
    // The part byte of the character's body the hit struck (0: no part).
    zk_uint8 partByte = 0;
    // Written by the damage reaction as it takes the hit: whether the hit landed and its damage
    // kind (0 none), which decide who else hears of it.
    zk_uint8 hitTaken = 0;
    zk_uint8 damageKind = 0;
};

// What the character manager's creators copy from their requests into the creation record, for
// the character to read: the record's values 1-7 (value 3 may carry the player request's extra
// pointer), its eight parameter bytes, the phantom type, two request bytes, five bytes and a 16-bit
// value (a network player's byte 3 holds the playthrough round, at most 8), and whether the
// character took a player slot and the manager's medium-quality flag.
struct ChrCreationValues {
    zk_int32 value1 = -1;
    zk_int32 value2 = -1;
    zk_uintptr value3 = 0;
    zk_int32 value4 = -1;
    zk_int32 value5 = -1;
    zk_int32 value6 = 0;
    zk_int32 value7 = 0;
    zk_uint8 paramBytes[8] = {};
    zk_uint8 phantomType = 0;
    zk_uint8 requestBytes[2] = {255, 255};
    zk_uint8 fiveBytes[5] = {};
    zk_uint16 value16 = 0;
    zk_uint8 playerSlot = 0;
    zk_uint8 mediumQuality = 1;
};

// The creation record the character manager fills and Initialize reads once. The constructor
// gives the defaults.
struct ChrInitInfo {
    // The name a character built without one carries.
    static const zk_wchar* GetPlaceholderName();

    ChrInitInfo();

    ZKTX::ZKWString name;
    zk_uint8 byte0 = 1;
    // Pre-made components (null: the default one is made); not owned by the record.
    CharacterActionCtrl* actionCtrl = nullptr;
    CharacterOperator* characterOperator = nullptr;
    CharacterModelCtrl* modelCtrl = nullptr;
    // The character kind's morpheme control, made on its own allocator; the character's motion
    // control takes it over (and destroys it) whether its set-up succeeds or not.
    ChrMorphemeCtrl* morphemeCtrl = nullptr;
    ChrAsmCtrl* appearance = nullptr;
    // Set: the character takes the appearance over at once and frees it to its own allocator,
    // whether its initialisation succeeds or not (the creators' assemblies); clear: it only lets
    // go of it.
    bool ownsAppearance = false;
    ChrGameParamCalculator* gameParamCalculator = nullptr;
    CharacterLockTargetCtrl* lockTargetCtrl = nullptr;
    ChrStatusAbnormalities* statusAbnormalities = nullptr;
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    // A quaternion (x, y, z, w).
    Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 team = 0;
    zk_int32 paramId = -1;
    zk_int32 externalIdA = -1;
    zk_int32 externalIdB = -1;
    // Above 0: the model starts hidden and fades in over that many seconds.
    zk_float32 fadeTime = 0.0f;
    // 0 or more: the current vitals value.
    zk_int32 vitalValue = -1;
    zk_int32 kindValue = 0;
    zk_uint8 byte1 = 0;
    zk_int8 type = 0;
    zk_uint8 mode = 0;
    zk_uint8 teamType = 0;
    zk_uint8 setupMode = 255;
    // 0 to 5 taken as is; other values: the main row's byte at offset 72.
    zk_uint8 classValue = 255;
    zk_uint8 creationByte = 0;
    zk_uint8 vitalsLevel = 0;
    // 0: the kind value; 1: kind 15; 2: kind 16.
    zk_uint8 kindMode = 0;
    zk_uint8 extraCounter = 0;
    zk_uint8 modelFlag = 0;
    zk_uint8 byte2 = 0;
    zk_uint8 physicsFlag = 1;
    // Packed map-entity reference: the low 8 bits and bits 22-31 name a map entity; -1 none.
    zk_int32 placementReference = -1;
    // 2: the link entity below is looked at.
    zk_uint8 linkMode = 0;
    GameEntityHandle linkEntity;
    ChrCreationValues creation;
    // A player's start-up motion: its kind and argument; set, the flag asks for kind 10 whatever
    // the kind says.
    zk_int32 startUpKind = 0;
    zk_int32 startUpArgument = 0;
    zk_uint8 forceStartUpKind = 0;
};

class CharacterCtrl : public CharacterCtrlBase {
public:
    static constexpr zk_uint32 kMaxTargets = 10;
    static constexpr zk_int32 kDummyCacheSize = 6;
    // Dummy polygons 221 to 229 become the lock points 1 to 9.
    static constexpr zk_int32 kLockPointDummyBase = 220;
    // The parameter-id ranges: ChrParam below 1000, EnemyParam 1000 to 999999.
    static constexpr zk_int32 kEnemyParamFirst = 1000;
    static constexpr zk_int32 kEnemyParamLast = 999999;
    // Visibility bits.
    static constexpr zk_uint8 kHiddenByShown = 0x01;
    static constexpr zk_uint8 kHiddenByStatus = 0x02;

    // A transform: position, rotation quaternion, scale.
    struct Transform {
        Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 scale = {1.0f, 1.0f, 1.0f, 1.0f};
    };

    // Fields at their defaults; the resource entry's usage count is raised and the allocator's
    // reference taken for the name.
    CharacterCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry, zk_uint32 slot,
                  zk_uint32 serial);
    // Without a resource entry (tests and the world's own uses).
    CharacterCtrl(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial)
        : CharacterCtrl(allocator, nullptr, slot, serial) {}
    // Runs Finalize when the character is still pre-destroyed, lowers the resource entry's usage
    // count and drops the status abnormalities.
    ~CharacterCtrl() override;

    static CharacterCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<CharacterCtrl>(entity); }

    // ---- GameObject and GameEntity
    void PreDestroy() override;
    void Finalize() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // ---- The hold count: raised by each holder that keeps the character (the title's shown
    // character, the staff roll), lowered when it lets go; never below 0.
    void RaiseHoldCount() { ++m_holdCount; }
    void LowerHoldCount() {
        if (m_holdCount > 0) --m_holdCount;
    }
    zk_int32 GetHoldCount() const { return m_holdCount; }
    void OnCollideCharacter(const GameEntityCollideRecord* record) override;
    void ReceiveHit(HitDamageResult* result, const HitDamageInfo* info) override;
    bool ApplyHit(const HitDamageInfo* info, GameEntity* target, HitDamageResult* result) override;
    void* QueryAction(const void* record) override;
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override;
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;

    // ---- CharacterCtrlBase
    zk_int32 UpdateControl(const GameFrameRecord& frame) override;
    void UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* animationAllocator) override;
    bool StepMotion(const GameFrameRecord& frame) override;
    void ApplyMotion(const GameFrameRecord& frame) override;
    bool IsMotionStepDone() const override;
    bool GetMotionNetworkFlag() const override;
    zk_float32 GetMotionNetworkMemory() const override;
    zk_int32 UpdateAfterMotion(const GameFrameRecord& frame) override;
    void UpdateMovement(const GameFrameRecord& frame) override;
    void UpdateEffects(const GameFrameRecord& frame) override;
    void UpdateTransform(const GameFrameRecord& frame) override;
    void* GetModelItemA(zk_int32 index) override;
    void* GetModelItemB(zk_int32 index) override;
    void NotifyAppearance(zk_int32 value) override;
    void ReleaseExtraCounter() override;
    const zk_wchar* GetName() const override;
    zk_int32 GetExternalIdA() const override { return m_externalIdA; }
    zk_int32 GetExternalIdB() const override { return m_externalIdB; }
    TimeActEventHandler* CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared) override;
    DummyPolyMatrixQuery* FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) override;
    void* GetModelValue() const override;
    ModelCtrl* GetModel() const override;
    zk_uint64 GetModelWideValue() const override;
    void* GetResourceValue() const override;
    CharacterModelCtrl* GetModelCtrl() const override { return m_modelCtrl; }
    CharacterModelCtrl* GetCharacterModelCtrl() const override;
    // Whether the model controller holds the character's loaded model (a model that failed to
    // load, or has not arrived, leaves the character without one; it plays on all the same).
    bool HasLoadedModel() const override;
    // Bones of the model the network posed in the last motion task that posed it (0 without).
    zk_uint32 GetPosedBoneCount() const override;
    // The pose the animation writes (the model control's pose buffer); null without one.
    ModelBonePose* GetBonePose() const override { return GetPoseBuffer(); }
    void* GetModelData() const override;
    ChrAsmCtrl* GetAppearance() const override { return m_appearance; }
    ChrSpEffectCtrl* GetSpEffectCtrl() const override { return m_spEffectCtrl; }
    Matrix44* GetWorldMatrix(Matrix44* out) const override;
    const Matrix44& GetWorldMatrix() const { return m_worldMatrix; }
    void SetWorldMatrix(const Matrix44& matrix) override { m_worldMatrix = matrix; }
    Vector4* GetPosition(Vector4* out) const override;
    Vector4* GetInitialPosition(Vector4* out) const override;
    Vector4* GetOffsetPosition(Vector4* out, zk_float32 scale) const override;
    CharacterSfxSlotCtrl* GetSfxSlotCtrl() const override { return m_sfxSlotCtrl; }
    ChrFullBodySfxCtrl* GetFullBodySfxCtrl() const override { return m_fullBodySfxCtrl; }
    ChrCullingGroupCtrl* GetCullingGroupCtrl() const override { return m_cullingGroupCtrl; }
    ChrInterfaceBuffer* GetInterfaceBuffer() const override { return m_interfaceBuffer; }
    // The linked map entity, whose map value is cached as the status record's map index byte says
    // (negative: the entity's value of index 1; else the value of that index); without one, the
    // entity of the cached value (null when the cache holds a value by index).
    GameEntity* GetStandingMapEntity() override;
    GameEntity* GetProxyMapEntity() const override;
    bool IsVitalAboveZero() const override { return m_gauge.hitPoints > 0; }
    zk_int32 GetVitalValue() const override { return m_gauge.hitPoints; }
    zk_int32 GetVitalLimit() const override { return m_vitalEffectiveMaximum; }
    void SetShown(bool shown) override;
    void AdjustLocks(bool raise) override;

    // ---- CharacterCtrl's own virtual operations
    // Builds the components (steps 1-28); false, everything released, when a step fails.
    virtual bool Initialize(const ChrInitInfo& info);
    virtual void NotifyAppearanceA(zk_int32 first, zk_int32 second, zk_int32 third);
    virtual void NotifyAppearanceB(zk_int32 first, zk_int32 second, zk_int32 third);
    // Hands a hit to the character directly: the action control, then the special-effect control.
    virtual void DeliverHit(HitDamageResult* result, ChrReceivedHitRecord* record);
    virtual zk_int32 OnHitEvent(zk_int32 firstValue, zk_int32 secondValue);
    virtual void EnterActionState(zk_int32 flag);
    virtual void LeaveActionState(zk_int32 argument);
    // Row 2 of the world matrix; returns out.
    virtual Vector4* GetForward(Vector4* out) const;
    virtual CharacterHorizontalSfxSlotCtrl* GetHorizontalSfxSlotCtrl() const {
        return m_horizontalSfxSlotCtrl;
    }
    virtual ChrWepSfxCtrl* GetWepSfxCtrl() const { return m_wepSfxCtrl; }
    virtual zk_int32 GetExtraValue(zk_int32 argument) const {
        (void)argument;
        return 0;
    }
    zk_int32 CallExtraValue(zk_int32 argument) const { return GetExtraValue(argument); }
    // The per-frame hook (the base has nothing of its own to count down yet).
    virtual void OnFrameHook() {}
    // A player's switch record n; none for other characters.
    virtual ChrSwitchRecord* GetSwitchRecord(zk_int32 index) {
        (void)index;
        return nullptr;
    }
    // Hands a special-effect view to the character's player status; nothing in the base.
    virtual void ApplyPlayerStatus(const SpEffectView* view) { (void)view; }

    // ---- Non-virtual operations
    // The dummy polygon's matrix under the world matrix (world) or the identity; false, cache
    // untouched, when the model has no such dummy polygon.
    bool GetDummyPolyMatrix(zk_int32 id, Matrix44* out, bool world);
    // The dummy polygon of the model of an equipment slot's part (or a hand selector's: -1 right,
    // -2 left), in world space; false when any link is missing.
    bool GetDummyPolyMatrixOfPart(zk_int32 id, zk_int32 part, Matrix44* out);
    // Every dummy polygon of the id on the equipment part's model, in world space; nothing when
    // the character has no part models.
    void CollectPartDummyPolys(zk_int32 id, zk_int32 part, ModelDummyPolyCollector* collector);
    // Looks the three parameter rows up for the id; the main row, or null (the rows are then left
    // as they were) for an id outside both ranges.
    const void* LoadParamRows(zk_int32 paramId);
    void SetType(zk_int8 type) { SetChrType(type); }
    ChrPhysicalProxy* GetPhysicalProxy() const;
    // The network data held by the character's operator (null without either).
    ChrNetworkDataCtrl* GetManipulatorOwner() const;
    // The physics layer's proxy-state query on the physics control's proxy (or null).
    zk_int32 QueryProxyState() const;
    // The row of the character manager's further table keyed by the param id.
    const void* GetParamRowByKey() const;
    void SetStatusFlagHidden(bool shown);
    // The current hit points, kept between their minimum (-99999) and the base maximum.
    void SetVitalValue(zk_int32 value);
    // The effective vitals maximum (the limit recoveries stop at).
    void SetVitalLimit(zk_int32 maximum) { m_vitalEffectiveMaximum = maximum; }
    void SetVitalsLevel(zk_uint8 level);
    // Whether the character stands in the dark, its presence in map locations and the sound and
    // effect keys its animation events keep alive.
    ChrBrightnessState* GetBrightnessState() { return &m_brightness; }
    ChrMapLocationState* GetMapLocationState() { return &m_mapLocation; }
    ChrKeyCountSet* GetKeyCountSet() { return &m_keyCounts; }
    zk_int32 ApplyPendingRecovery();
    // The map entity (kind 1 or 7) under the physical proxy, else the status record's, else null.
    GameEntity* GetLinkedMapEntity() const;
    // Caches the linked map entity's value of index 1 when nothing is cached yet.
    void CacheLinkedMapValue();
    // The model's pose buffer, which the animation network writes (null without one).
    ModelBonePose* GetPoseBuffer() const;
    // The operator's locally-driven flag: the character is driven on this machine (false without
    // an operator); remotely driven is its negation.
    bool GetOperatorModeFlag() const { return m_operator != nullptr && m_operator->IsLocallyDriven(); }
    bool IsRemotelyDriven() const { return !GetOperatorModeFlag(); }
    // The mode byte of the attribute record (0 without one); modes 1-17 are active.
    zk_uint8 GetMode() const { return m_attributeRecord ? m_attributeRecord->mode : 0; }
    bool IsModeActive() const { return GetMode() >= 1 && GetMode() <= 17; }
    // A special-mode character: its type's role is 2 (ghost) or its mode byte is 18 or 19.
    bool IsModeSpecial() const;
    // The 32-bit value the multiplay side hands the character: the summon start value of a player
    // made for a multiplay world, and the values of the session's character pairs (0 until given).
    void SetExtraValue(zk_int32 value) { m_extraValue = value; }
    zk_int32 GetExtraValue() const { return m_extraValue; }
    // The character's flag block (its flag word) and the flag word of the component after it,
    // whose bits the hold-set and hand tests read; the origin its generator gave it (block slot
    // bits 0-7, generator id bits 8-21, index bits 22-31; -1 when no generator made it).
    struct ChrFlagBlock {
        zk_uint32 flagWord = 0;
    };
    ChrFlagBlock flagBlock;
    zk_uint32 secondFlagWord = 0;
    // The flag words event scripts set on the character: word 0 bit 0 holds its input, bits 1-3
    // are the event request flags; word 1 bit 0 marks a request. A request of bit 1 names a map
    // entity and carries two values.
    struct ChrFlagWordRecord {
        zk_uint32 words[2] = {0, 0};
        GameEntityHandle entity;
        zk_int32 values[2] = {0, 0};
    };
    ChrFlagWordRecord flagWordRecord;
    // ---- What map objects read of the character that touches or stands on them.
    // The size class of its common row (the word route searches read as the size class; 1 to 7
    // for sized characters), 0 without a row.
    zk_int32 GetSizeClass() const;
    // Its size class, the velocity its action control moves it with (zero without one) and that
    // velocity's length as its speed, the status record's kind (0 without one) and its collide
    // action state.
    ChrMapObjCollideState GetMapObjCollideState() const;
    ChrCollideActionState collideAction;
    // The counters the arena's result compares between the session's players.
    ChrMatchCounters matchCounters;
    // After a reward the event results ask the character to refresh: the pending state byte is
    // cleared and the refresh counted. Which of its values a refresh recomputes is not settled
    // yet, so it recomputes none.
    void RefreshAfterReward() {
        pendingState = 0;
        ++m_rewardRefreshCount;
    }
    zk_uint8 pendingState = 0;
    zk_int32 GetRewardRefreshCount() const { return m_rewardRefreshCount; }
    // The motion time record: the current motion id (-1 none) and its two time values, which the
    // motion drivers keep.
    struct ChrMotionTimeRecord {
        zk_int32 motionId = -1;
        zk_float32 times[2] = {0.0f, 0.0f};
    };
    ChrMotionTimeRecord motionTime;
    // The packed origin of a generated character (block slot in bits 0-7, generator id in 8-21,
    // generator index from bit 22); -1 for characters no generator made. Every look-up from the
    // character back to its generator, and its peers' name for it, uses it.
    zk_int32 generatorOrigin = -1;
    // The move mode the AI side asks of an enemy: 0 normal, 1 side walk, 2 radio control.
    zk_uint8 requestedMoveMode = 0;
    // The physics system group the character's bodies share (they never collide with each other;
    // Initialize gives it the physics registration) and its layer index (its body's layer bit is
    // 1 << (index mod 32)); both 0 until set.
    zk_uint32 GetCollisionSystemGroup() const { return m_collisionSystemGroup; }
    void SetCollisionSystemGroup(zk_uint32 group) { m_collisionSystemGroup = group; }
    zk_uint32 GetCollisionLayerIndex() const { return m_collisionLayerIndex; }
    void SetCollisionLayerIndex(zk_uint32 index) { m_collisionLayerIndex = index; }

    // ---- Targets
    zk_uint32 GetTargetCount() const { return m_targets.size(); }
    // Null outside 0 .. count-1.
    TargetCharacterCtrl* GetTarget(zk_uint32 i) const {
        return i < m_targets.size() ? m_targets[i] : nullptr;
    }
    // False when the list is full.
    bool AddTarget(TargetCharacterCtrl* target);

    // ---- Field access (the components and the frame operations read these)
    CharacterResourceEntry* GetResourceEntry() const { return m_resourceEntry; }
    ChrAttributeRecord* GetAttributeRecord() const { return m_attributeRecord; }
    ChrSetupRecord* GetSetupRecord() const { return m_setupRecord; }
    ChrStatusRecord* GetStatusRecord() const { return m_statusRecord; }
    ChrMotionStateRecord* GetMotionStateRecord() const { return m_motionStateRecord; }
    ChrTargetRecord* GetTargetRecord() const { return m_targetRecord; }
    ChrGaugeRecord* GetGaugeRecord() { return &m_gauge; }
    const ChrGaugeRecord* GetGaugeRecord() const { return &m_gauge; }
    // The control record: what the game manager and the character's AI ask of it.
    ChrControlData* GetControlRecord() { return &m_control; }
    const ChrControlData* GetControlRecord() const { return &m_control; }
    // The four counted gauge slots that follow the hit points.
    FourSlotTable* GetGaugeSlots() { return &m_gaugeSlots; }
    const FourSlotTable* GetGaugeSlots() const { return &m_gaugeSlots; }
    // The hit-point control, over the gauge record's hit points.
    ChrHpCtrl* GetHpCtrl() { return &m_hpCtrl; }
    const ChrHpCtrl* GetHpCtrl() const { return &m_hpCtrl; }
    // Whether damage stops at 1 hit point: not while the protection record's unprotected bit is
    // set, else the state record's death-protected bit.
    bool IsDeathProtected() const;
    ChrProtectionRecord* GetProtectionRecord() { return &m_protection; }
    ChrRequestRecord* GetRequestRecord(zk_int32 i) const {
        return i == 0 ? m_requestRecords[0] : i == 1 ? m_requestRecords[1] : nullptr;
    }
    CharacterActionCtrl* GetActionCtrl() const { return m_actionCtrl; }
    CharacterOperator* GetOperator() const { return m_operator; }
    ChrMotionCtrl* GetMotionCtrl() const { return m_motionCtrl; }
    ChrPhysicsCtrl* GetPhysicsCtrl() const { return m_physicsCtrl; }
    ChrAttackDamageCtrl* GetAttackDamageCtrl() const { return m_attackDamageCtrl; }
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface* GetSoundTrackInterface() const {
        return m_soundTrackInterface;
    }
    // The slot control the character's sounds play in, and the request lists its TimeAct sounds
    // and effects are kept alive in (null when the character's set-up made none).
    CharacterSoundSlotCtrl* GetSoundSlotCtrl() const { return m_soundSlotCtrl; }
    SoundRequestList* GetTimeActSoundRequests() const { return m_soundListB; }
    EffectRequestList* GetTimeActEffectRequests() const { return m_soundListA; }
    ChrFootEffectCtrl* GetFootEffectCtrl() const { return m_footEffectCtrl; }
    ChrGameParamCalculator* GetGameParamCalculator() const { return m_gameParamCalculator; }
    ChrGravityCtrl* GetGravityCtrl() const { return m_gravityCtrl; }
    // The equipment data of a character that has one (players), else null; not owned.
    EquipData* GetEquipData() const { return m_equipData; }
    void SetEquipData(EquipData* equipData) { m_equipData = equipData; }
    CharacterLockTargetCtrl* GetLockTargetCtrl() const { return m_lockTargetCtrl; }
    // The creator's values of the creation record, as Initialize was given them.
    const ChrCreationValues& GetCreationValues() const { return m_creationValues; }
    ChrCollideReactionCtrl* GetCollideReaction() const { return m_collideReaction; }
    ChrEventTriggerCtrl* GetEventTriggerCtrl() const { return m_eventTriggerCtrl; }
    ChrNaviGraphLocationComponent* GetNaviLocationComponent() const { return m_naviLocation; }
    ChrStatusAbnormalities* GetStatusAbnormalities() const { return m_statusAbnormalities; }
    ChrSpEffectSlotWatcher* GetSpEffectSlotWatcher() const { return m_spEffectSlotWatcher; }
    SpEffectOwner* GetSpEffectOwner() { return &m_spEffectOwner; }
    // The link its own equipped state reaches its special effects through.
    ChrEffectLink* GetEffectLink() { return &m_effectLink; }
    // The status build-up, bound to the character from its construction; stepped with the
    // effects, after the status abnormalities.
    ChrBuildUpCtrl* GetBuildUpCtrl() { return &m_buildUpCtrl; }
    PXUserDataCharacterCtrl* GetPhysicsUserData() { return &m_physicsUserData; }
    // The system group taken from the game's physics world at set-up and handed back by Finalize
    // (0: none, without a physics world or with all its groups taken).
    zk_uint32 GetPhysicsRegistration() const { return m_physicsRegistration; }
    zk_int32 GetPlacementReference() const { return m_placementReference; }
    zk_float32 GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(zk_float32 scale) { m_timeScale = scale; }
    // The time-scale timer: a factor of the frame time for a number of seconds.
    zk_float32 GetTimedFactor() const { return m_timeScaleTimer.value; }
    zk_float32 GetTimedFactorRemaining() const { return m_timeScaleTimer.remaining; }
    void SetTimedFactor(zk_float32 factor, zk_float32 seconds) {
        m_timeScaleTimer.value = factor;
        m_timeScaleTimer.remaining = seconds;
    }
    ChrTimeScaleTimer* GetTimeScaleTimer() { return &m_timeScaleTimer; }
    // The phantom appearance: bound and applied once with the default id in the initialisation,
    // stepped by the character update.
    ChrPhantomAppearanceCtrl* GetPhantomAppearanceCtrl() { return &m_phantomAppearance; }
    zk_uint8 GetVitalsLevel() const { return m_vitalsLevel; }
    zk_uint8 GetVisibilityFlags() const { return m_visibilityFlags; }
    zk_int32 GetCachedMapValue() const { return m_mapCacheValue; }
    GameEntity* GetCachedMapEntity() const { return m_mapCacheEntity; }
    const GameEntityHandle& GetGroundHandle() const { return m_groundHandle; }
    // The value of the map floor the character stands on (-1: none), and the flag word whose
    // changed bit the map sets with each new value.
    static constexpr zk_uint32 kMapFloorChanged = 0x20;
    void SetMapFloorValue(zk_int32 value) {
        m_mapFloorValue = value;
        m_mapFloorFlags |= kMapFloorChanged;
    }
    zk_int32 GetMapFloorValue() const { return m_mapFloorValue; }
    zk_uint32 GetMapFloorFlags() const { return m_mapFloorFlags; }

    // The full-body effect key the character's own effect is set up (and restored) under.
    static constexpr zk_uint8 kSetupFullBodyKey = 0;
    // The full-body effect rows of a character in that mode with that main row: a network phantom
    // (modes 1 to 17) takes its effect row and second effect from its mode's row, another
    // character its main row's effect row and no second effect; 0 where a row is missing.
    struct FullBodyRows {
        zk_int32 fullBody = 0;
        zk_int32 second = 0;
    };
    static FullBodyRows ChooseFullBodyRows(zk_int32 mode, const void* mainRow);

protected:
    // The frame time components receive: frame time x time scale x (timed factor while it runs).
    GameFrameRecord ScaleFrame(const GameFrameRecord& frame) const;
    // Clamps the current hit points to [minimum, base maximum].
    void ClampVitalValue();
    // The main row's float at 44 scaled by the vitals level's factor, as an integer (0 or more).
    zk_int32 ComputeVitalsMaximum() const;
    // The model control's hidden byte and the appearance's drawn state from the visibility bits.
    void ApplyVisibility();
    // Caches the map value (index 1) of the entity and remembers the entity.
    void CacheMapEntity(GameEntity* entity);

    // Set-up steps, each answering false on failure.
    bool CreateDataRecords();
    void FindGround();
    bool MakeComponents(const ChrInitInfo& info);
    void FillAttributeRecord(const ChrInitInfo& info);
    void FillStatusRecord(const ChrInitInfo& info);
    bool SetupBody(const ChrInitInfo& info);
    void SetupNaviLocation();
    bool SetupSpecialEffects(const ChrInitInfo& info);
    bool SetupSounds();
    void SetupTargets();
    bool SetupControls();
    bool SetupEffectComponents();
    bool SetupVitals(const ChrInitInfo& info);
    void ApplyModelFlags(const ChrInitInfo& info);
    // A model that loaded after set-up goes to the model controller and its skeleton to the
    // motion control, on the main thread before the frame's motion task reads the pose.
    void TakeLoadedModel();
    // The full-body effect key of the mode's second effect at set-up.
    static constexpr zk_uint8 kSecondFullBodyKey = 9;
    void SetupFullBodyEffect(const ChrInitInfo& info);
    // The release half of Finalize.
    void ReleaseComponents();

    CharacterResourceEntry* m_resourceEntry;
    Matrix44 m_worldMatrix = Matrix44::Identity();
    Vector4 m_initialPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    // The data records: attribute, status, motion state and target records, then the two
    // per-frame request records.
    ChrAttributeRecord* m_attributeRecord = nullptr;
    ChrStatusRecord* m_statusRecord = nullptr;
    ChrMotionStateRecord* m_motionStateRecord = nullptr;
    ChrTargetRecord* m_targetRecord = nullptr;
    ChrRequestRecord* m_requestRecords[2] = {nullptr, nullptr};
    CharacterActionCtrl* m_actionCtrl = nullptr;
    CharacterOperator* m_operator = nullptr;
    CharacterModelCtrl* m_modelCtrl = nullptr;
    ChrMotionCtrl* m_motionCtrl = nullptr;
    ChrPhysicsCtrl* m_physicsCtrl = nullptr;
    ChrGravityCtrl* m_gravityCtrl = nullptr;
    zk_int32 m_externalIdA = -1;
    zk_int32 m_externalIdB = -1;
    zk_int32 m_extraValue = 0;
    zk_int32 m_placementReference = -1;
    ZKTX::ZKWString m_name;
    ChrCreationValues m_creationValues;
    ZKKR::ZKAllocator* m_nameAllocator;
    zk_int32 m_updateEnabled = 1;
    zk_uint32 m_physicsRegistration = 0;
    PXUserDataCharacterCtrl m_physicsUserData;
    zk_uint32 m_collisionSystemGroup = 0;
    zk_uint32 m_collisionLayerIndex = 0;
    ChrTimeScaleTimer m_timeScaleTimer;
    zk_int32 m_rewardRefreshCount = 0;
    ChrPhantomAppearanceCtrl m_phantomAppearance;
    // Hit points, stamina and the meters; beside them the effective maximum that recovery stops at.
    ChrGaugeRecord m_gauge;
    FourSlotTable m_gaugeSlots;
    zk_int32 m_vitalEffectiveMaximum = 0;
    // The hit-point control over the gauge record, bound at construction; its frame checks run
    // from set-up step 18 on (m_hpChecks).
    ChrHpCtrl m_hpCtrl;
    bool m_hpChecks = false;
    ChrProtectionRecord m_protection;
    ChrControlData m_control;
    ChrAttackDamageCtrl* m_attackDamageCtrl = nullptr;
    ChrFootEffectCtrl* m_footEffectCtrl = nullptr;
    ChrCullingGroupCtrl* m_cullingGroupCtrl = nullptr;
    CharacterSfxSlotCtrl* m_sfxSlotCtrl = nullptr;
    CharacterHorizontalSfxSlotCtrl* m_horizontalSfxSlotCtrl = nullptr;
    ChrFullBodySfxCtrl* m_fullBodySfxCtrl = nullptr;
    ChrWepSfxCtrl* m_wepSfxCtrl = nullptr;
    ChrBrightnessState m_brightness;
    ChrMapLocationState m_mapLocation;
    ChrKeyCountSet m_keyCounts;
    // The record of set-up step 18 bound to the character, the further one and the set-up record.
    ChrActionSubRecord* m_stepRecord = nullptr;
    ChrActionSubRecord* m_furtherRecord = nullptr;
    ChrSetupRecord* m_setupRecord = nullptr;
    ZKUT::ZKFixedVector<TargetCharacterCtrl*, kMaxTargets> m_targets;
    zk_float32 m_timeScale = 1.0f;
    Transform m_transforms[4];
    // Not owned.
    ChrAsmCtrl* m_appearance = nullptr;
    bool m_ownsAppearance = false;
    ChrEventTriggerCtrl* m_eventTriggerCtrl = nullptr;
    ChrGameParamCalculator* m_gameParamCalculator = nullptr;
    EquipData* m_equipData = nullptr;
    CharacterLockTargetCtrl* m_lockTargetCtrl = nullptr;
    ChrCollideReactionCtrl* m_collideReaction = nullptr;
    ChrNaviGraphLocationComponent* m_naviLocation = nullptr;
    SpEffectOwner m_spEffectOwner;
    // The link through which its own equipped state's items apply their equipment effects to its
    // special-effect control (the same item twice applies it once; another item, or item 0, ends
    // the first item's effects). The bare hand is replaced while the character's effects give it
    // a strong fist: its first strong-fist weapon is then the bare hand's. The weapon effect
    // groups keep nothing of their own, and no owner value, weapon bonus or guard addition has a
    // source in the character's records yet: those answer as the base does.
    class EquipEffectLink final : public ChrEffectLink {
    public:
        explicit EquipEffectLink(CharacterCtrl* character) : m_character(character) {}
        void SetEquipSlotItem(zk_int32 slot, zk_int32 itemId) override;
        bool HasBareHandOverride() const override;
        zk_int32 GetBareHandWeaponId() const override;

    private:
        CharacterCtrl* m_character;
    };
    EquipEffectLink m_effectLink{this};
    // The equipped state the character set its effect link on (its own assembly's), until Finalize.
    EquipData* m_linkedEquipData = nullptr;
    ChrBuildUpCtrl m_buildUpCtrl;
    // Counted.
    ChrStatusAbnormalities* m_statusAbnormalities = nullptr;
    ChrSpEffectCtrl* m_spEffectCtrl = nullptr;
    ChrSpEffectSlotWatcher* m_spEffectSlotWatcher = nullptr;
    // The two records of set-up step 14.
    ChrActionSubRecord* m_effectRecords[2] = {nullptr, nullptr};
    ChrMorphemeTimeActTrackSoundCtrlCharacterInterface* m_soundTrackInterface = nullptr;
    // The effect request list, stepped with the sound request list.
    EffectRequestList* m_soundListA = nullptr;
    CharacterSoundSlotCtrl* m_soundSlotCtrl = nullptr;
    SoundRequestList* m_soundListB = nullptr;
    ChrInterfaceBuffer* m_interfaceBuffer = nullptr;
    // The first counts as the extra counter; the second is the creation record's.
    zk_uint8 m_flagBytes[2] = {0, 0};
    // The dummy-polygon cache: requested ids, the model's entry numbers, the cursor.
    zk_int32 m_dummyIds[kDummyCacheSize] = {-1, -1, -1, -1, -1, -1};
    zk_int32 m_dummyEntries[kDummyCacheSize] = {-1, -1, -1, -1, -1, -1};
    zk_uint8 m_dummyCursor = 0;
    zk_uint8 m_creationByte = 0;
    zk_uint8 m_vitalsLevel = 0;
    // The map entity cache: value, its entity, index (255: none).
    zk_int32 m_mapCacheValue = 0;
    GameEntity* m_mapCacheEntity = nullptr;
    zk_uint8 m_mapCacheIndex = 255;
    zk_uint8 m_visibilityFlags = 0;
    zk_int32 m_mapFloorValue = -1;
    zk_uint32 m_mapFloorFlags = 0;
    // Set-up state kept for the set-up steps.
    GameEntityHandle m_groundHandle;
    Vector4 m_groundPosition = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_groundNormal = {0.0f, 1.0f, 0.0f, 0.0f};
    zk_int32 m_holdCount = 0;
};

// The character's place on the navigation graph is kept by a ChrNaviGraphLocationComponent (see
// ChrNaviGraphLocationComponent.h).
