// The character's handle on its special-effect engine (SpEffectCtrl): it creates the engine on the
// character's heap and destroys it with itself, adds, removes and asks for effects by id, builds
// the requests of hit effects and coatings, and once a frame steps the engine and hands each of the
// engine's pending results to the system that acts on it (health regeneration, character reset,
// damage, item changes, event requests, currency, online notices).
//
// Effect ids fall in three bands: 1..599 and 800 and above name single effects, 600..799 name
// bundles (the engine's condition definitions), 0 and below name nothing.
//
// The engine's names. Other parts of the game name the engine's services differently; the engine
// here (SpEffectCtrl) keeps its own. Where they meet:
//
//   elsewhere called                      the engine here
//   ------------------------------------  ---------------------------------------------------------
//   SpEffectEngine                        SpEffectCtrl
//   SpEffectEngine::Create / Release      SpEffectCtrl::Create / SpEffectCtrl::Destroy
//   SpEffectEngine::Add                   SpEffectCtrl::Add
//   SpEffectEngine::AddBundle             SpEffectCtrl::ApplyCondition (runs the 600..799 definition)
//   SpEffectEngine::Remove / Has          SpEffectCtrl::RemoveById / SpEffectCtrl::HasEffect
//   SpEffectEngine::AddTimed (id, key,    SpEffectCtrl::ApplyFromNetwork (effect id, serial,
//     duration)                             priority key): the key is the application's serial
//   SpEffectEngine::RemoveFrom (id, key)  SpEffectCtrl::RemoveFromNetwork (effect id, serial)
//   SpEffectEngine::HasFrom (id, key)     SpEffectCtrl::HasEffect and GetBestKeyBySerial (serial)
//   SpEffectEngine::AddStored             SpEffectCtrl::AddFromList (mode 1, flags bit value 8)
//   SpEffectEngine::WriteSaveData         SpEffectCtrl::CollectList (the 32 (id, key) pairs)
//   SpEffectEngine::Update                SpEffectCtrl::Update
//   SpEffectEngine::GetDominantCategory   SpEffectCtrl::GetDominantAttribute (side 1: flag set)
//   SpEffectEngine::CollectModifiers      SpEffectCtrl::CollectProperty0
//   SpEffectEngine::CollectOwnModifiers   SpEffectCtrl::CollectProperty1
//   SpEffectEngine::CollectValues (kind)  SpEffectActionList::ApplyValues (category = kind)
//   SpEffectEngine::GetRate               SpEffectCtrl::GetStatusRate (kind kRateStatus)
//   SpEffectEngine::TakeGroundEffects     SpEffectCtrl::TakeEntries (SpEffectBasicEntry, kind: first)
//   SpEffectEngine::TakeReset             SpEffectCtrl::TakeHealFlag (the byte: the notice flag)
//   SpEffectEngine::TakeDamageToLocal-    SpEffectCtrl::TakeDamageValue
//     Player
//   SpEffectEngine::TakeSelfDamage        SpEffectCtrl::TakeHealValue
//   SpEffectEngine::TakeItemChange        SpEffectCtrl::TakeSpell (amount, kind)
//   SpEffectEngine::EndTriggeredEffect    SpEffectCtrl::TakeTrigger
//   SpEffectEngine::TakeEventRequest      SpEffectCtrl::TakeSpecial (kind, a, b)
//   SpEffectEngine::TakeCurrencyChange    SpEffectCtrl::TakeSum
//   SpEffectEngine::TakeOnlineNoticeA/B   SpEffectCtrl::TakeMultiPlay0 / TakeMultiPlay1
//   SpEffectEngine::TakeOnlineSwitch      SpEffectCtrl::PollChange
//   regeneration record (accumulator,     SpEffectGroup_HealSub: GetAccumulatedHeal,
//     end-at-full-health list)              SetAccumulatedHeal, EndStopWhenFull
//   SpEffect::IsLocallyControlled         SpEffectNet::IsNetOwnerOrSolo
//   SpEffectOwner::IsActive               SpEffectOwner::CanHaveEffects
//   SpEffectOwner::GetDefaultStateType    SpEffectOwner::GetHandStateType
//   source kind / source detail           SpEffectRequest::overlapMode / carriedByte
//   duration / state type / flags bit 1   SpEffectRequest::key / stateTypeIndex / kFlagPermanent
//
// The engine keeps no coating record, no ground lists and no state record: this controller keeps
// the coating (state type and amount) and the last ground effects that survived their filter, and
// answers no state flag.
//
// Operations are virtual so that tests can stand a scripted controller in the character's place.
// Contract: main thread only. Every query is a forward to the engine; Update costs one engine step
// plus one pass over each pending record.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"
#include "Title/Source/Game/Character/Status/SpEffectView.h"

class ChrAsmCtrl;
class SpEffectCtrl;
class SpEffectOwner;
struct GameFrameRecord;

// What a hit handler tells the hit-effect operations of a hit: its kind (1: a hit that carries
// effects), its counting byte, its guard word (the guarding attacker, 0 when unguarded), its
// damage parameter id and its extra value.
struct ChrSpEffectHit {
    zk_int32 kind = 0;
    zk_uint8 counting = 0;
    zk_int32 guardWord = 0;
    zk_int32 damageId = 0;
    zk_int32 extraValue = 0;
};

// A ground-bound effect as the engine hands it over (its kind is the low byte of the first word).
struct ChrSpEffectGroundEntry {
    zk_int32 first = 0;
    zk_int32 second = 0;
    zk_int32 third = 0;
};

class ChrSpEffectCtrl {
public:
    // The bundle a hit with an extra value adds after its own effect.
    static constexpr zk_int32 kHitExtraBundle = 601;
    // The effects that turn guard category 19 into 30, by side.
    static constexpr zk_int32 kGuardCategoryEffect[2] = {31190000, 31191000};
    static constexpr zk_int32 kGuardCategoryPlain = 19;
    static constexpr zk_int32 kGuardCategoryRaised = 30;
    // The state-type table's entry that means "the owner's default".
    static constexpr zk_int8 kDefaultStateTypeMark = 127;
    // The state type of coating requests and the source kind of coatings and engine requests.
    static constexpr zk_int8 kCoatingStateType = 29;
    static constexpr zk_uint8 kEngineSourceKind = 2;
    // Damage parameter row fields (byte offsets of the row).
    static constexpr zk_size_t kHitSpEffectIdAt = 0x48;
    static constexpr zk_size_t kHitSpEffectFlagsAt = 0x4C;
    static constexpr zk_size_t kHitSpEffectStateTypeAt = 0x4D;
    static constexpr zk_size_t kHitSpEffectSourceKindAt = 0x4E;
    static constexpr zk_uint8 kHitFlagOnHit = 0x01;
    static constexpr zk_uint8 kHitFlagOnGuard = 0x02;
    // Rate kinds of GetEngineRate.
    static constexpr zk_int32 kRateStatus = 0;
    // Ground effects taken from the engine a frame.
    static constexpr zk_int32 kGroundEffectCount = 4;
    // The player's save data: 32 (effect id, remaining time) pairs, pair i in pairs[2i] (the id)
    // and pairs[2i + 1] (the time's float bits).
    static constexpr zk_int32 kSavePairCount = 32;

    explicit ChrSpEffectCtrl(SpEffectOwner* owner = nullptr);
    // Destroys the engine (its parts, then its memory, to the character's heap).
    virtual ~ChrSpEffectCtrl();
    ChrSpEffectCtrl(const ChrSpEffectCtrl&) = delete;
    ChrSpEffectCtrl& operator=(const ChrSpEffectCtrl&) = delete;

    // ---- Set-up
    // Creates the engine on the character's heap; the attached data object (the creation
    // record's, may be null) is given the engine as its effect sink. Always true.
    virtual bool Init(ChrAsmCtrl* attached);
    SpEffectCtrl* GetEngine() const { return m_engine; }
    SpEffectOwner* GetOwner() const { return m_owner; }
    // The guard word of the hit whose on-guard effect is being added; 0 otherwise.
    zk_int32 GetPendingAttacker() const { return m_pendingAttacker; }

    // ---- Adding, removing, asking by id
    // The request with its state type resolved, to the engine: the sequence of the last
    // application, 0 when nothing was added (invalid id, not under local authority, no engine).
    virtual zk_uint16 AddSpEffect(const SpEffectRequest& request);
    // A copy of the request whose state type, when its table entry is 127, is the owner's default.
    SpEffectRequest ResolveRequest(const SpEffectRequest& request) const;
    // Ids 600..799 only: the engine runs the bundle; true when it changed anything.
    virtual bool AddSpEffectBundle(zk_int32 bundleId);
    // False for bundles, 0 and below; otherwise true when the engine removed the effect.
    virtual bool RemoveSpEffect(zk_int32 effectId);
    // Whether the effect is active; false for bundles, 0 and below.
    virtual bool HasSpEffect(zk_int32 effectId) const;
    // The index of the first entry of the state-type table whose type is the type; kNoStateIndex
    // when the table has none (the AI asks for type 5, which the table lacks).
    static constexpr zk_uint8 kNoStateIndex = 255;
    static zk_uint8 FindStateIndex(zk_int8 type);
    // Whether an active effect (an action or a group slot) has the state type of the table's entry
    // at the index; false for an index past the table and without an engine.
    virtual bool HasStateAt(zk_uint8 index) const;
    // Keyed by the application's serial (see the table above).
    virtual bool HasSpEffectFrom(zk_int32 effectId, zk_uint32 key) const;
    virtual bool RemoveSpEffectFrom(zk_int32 effectId, zk_uint32 key);
    virtual zk_uint16 AddSpEffectTimed(zk_int32 effectId, zk_uint32 key, zk_float32 duration);
    // The save data's pairs, added when kind is 1 and flags bit value 8 is clear; false only
    // without an engine.
    virtual bool AddStoredSpEffects(const zk_uint32 (&pairs)[2 * kSavePairCount], zk_int32 kind, zk_uint32 flags);
    // The engine's active effects into the save data's pairs; false only without an engine.
    virtual bool WriteSaveData(zk_uint32 (&pairs)[2 * kSavePairCount]) const;

    // ---- Hit effects (called by the character's hit handlers); true when a request was added
    virtual bool AddHitSpEffect(const ChrSpEffectHit& hit);
    virtual bool AddHitSpEffectById(const ChrSpEffectHit& hit, zk_int32 damageId);
    virtual bool AddHitSpEffectFromRow(const ChrSpEffectHit& hit, const zk_uint8* damageRow);
    virtual bool AddGuardHitSpEffect(const ChrSpEffectHit& hit);

    // ---- Coatings
    // When the current amount is below the new one: a coating of another category adds the
    // effect (state type 29, source kind 2); either way the amount becomes the new one.
    virtual void ApplyCoating(zk_int8 stateType, zk_int32 effectId, zk_float32 amount);
    zk_int8 GetCoatingStateType() const { return m_coatingStateType; }
    zk_float32 GetCoatingAmount() const { return m_coatingAmount; }
    // Whether the coating's state type has the category byte (0..11 only).
    virtual bool HasCoating(zk_int32 category) const;

    // ---- State and status queries
    // The dominant category of side 0 or 1 (18..26, 50..58, 0); 19 becomes 30 while the side's
    // guard-category effect is active.
    virtual zk_int32 GetGuardCategory(zk_int32 side) const;
    virtual zk_float32 GetSpeedFactor() const;
    virtual void CollectModifiers(zk_float32 (&out)[10], zk_uint32 flags) const;
    virtual void CollectOwnModifiers(zk_float32 (&out)[10], zk_uint32 flags) const;
    virtual void CollectValues1(zk_float32 (&out)[10], zk_uint32 flags) const;
    virtual void CollectValues2(zk_float32 (&out)[10], zk_uint32 flags) const;
    virtual zk_float32 GetEngineRate(zk_int32 kind) const;
    // The view on the effect totals: (the owner's status record, the engine).
    SpEffectView GetView() const;
    virtual bool IsEngineFlagSet() const;
    virtual zk_int32 GetEffectIdOfState() const;
    // Whether an abnormal state of the kind is active in the engine.
    virtual bool IsAbnormalStateActive(zk_int32 kind) const;
    // The ground effects that survived this frame's filter (at most four) and their count.
    const ChrSpEffectGroundEntry* GetGroundEffects(zk_int32* count) const {
        *count = m_groundCount;
        return m_ground;
    }
    // The controller's counter (the engine's instructions read it once), read and cleared.
    virtual zk_uint32 TakeCounter();

    // ---- The frame
    virtual void Update(const GameFrameRecord& frame);
    // Whole points of the engine's regeneration accumulator heal the character; the fraction
    // stays. A dead character's accumulator is cleared.
    void ApplyRegeneration();

private:
    bool AddHitRequest(const zk_uint8* row, zk_uint8 flag);
    void TakeGroundEffects();
    void ApplyReset();
    void ApplyLocalPlayerDamage();
    void ApplyItemChange();
    void ApplyEventRequest();
    void ApplyCurrency();
    void ApplySelfDamage();
    void SendOnlineNotices();

    SpEffectOwner* m_owner;
    SpEffectCtrl* m_engine = nullptr;
    zk_int32 m_pendingAttacker = 0;
    zk_int8 m_coatingStateType = -1;
    zk_float32 m_coatingAmount = 0.0f;
    // The effect the coating added; when it has gone the character carries no coating.
    zk_int32 m_coatingEffectId = 0;
    ChrSpEffectGroundEntry m_ground[kGroundEffectCount];
    zk_int32 m_groundCount = 0;
    zk_uint32 m_counter = 0;
};
