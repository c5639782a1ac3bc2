// The character's frame: what its per-frame operations hand their components and in which order,
// time scaling, the dummy-polygon cache, vitals, visibility, locks, the map entity it stands on,
// the hit operations and the ground ray of its set-up. The character is given its components
// directly (plain recording stand-ins the fixture owns), so each operation is seen on its own.
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"

#include <gtest/gtest.h>

#include "Fixtures/SfxSlotTestSystem.h"

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/World/GameFrameRecord.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageEffectEntry.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMotionCtrl.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelCtrl.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/EffectRequestList.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Fixtures/ChrAsmScriptedPart.h"
#include "Fixtures/ChrAsmLoggingCtrl.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Title/StandIns/PlacedMapAreas.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace CharacterCtrlFrameTest {

typedef std::vector<std::string> Lines;

// A special-effect controller that logs its frame.
class RecordingSpEffectCtrl : public ChrSpEffectCtrl {
public:
    void Update(const GameFrameRecord& frame) override {
        GameCallLog::Add("ChrSpEffectCtrl", "Update", frame.frameTime);
        ChrSpEffectCtrl::Update(frame);
    }
    zk_uint16 AddSpEffect(const SpEffectRequest& request) override {
        addedRequests.push_back(request);
        return ChrSpEffectCtrl::AddSpEffect(request);
    }
    std::vector<SpEffectRequest> addedRequests;
};

// An action control that logs the character's calls, keeps the last received-hit record and notes
// what the status record's clears had done when its update ran.
class RecordingActionCtrl : public CharacterActionCtrl {
public:
    explicit RecordingActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    void Update(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterActionCtrl", "Update", frame.frameTime);
        const ChrStatusRecord* status = GetCharacter()->GetStatusRecord();
        latchedRequestsOpen =
            !status->GetStatusFlag(ChrStatusFlag::ForcedHeight) && status->heightPriority == 0;
        frameFlagStillSet = status->GetStatusFlag(ChrStatusFlag::BulletStarted);
    }
    void UpdateEffects(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterActionCtrl", "UpdateEffects", frame.frameTime);
    }
    void UpdateAfterMotion(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterActionCtrl", "UpdateAfterMotion", frame.frameTime);
    }
    const ChrAttackParamSource* GetAttackParamSource() const override { return source; }
    void OnReceiveHit(HitDamageResult* result, ChrReceivedHitRecord* record) override {
        GameCallLog::Add("CharacterActionCtrl", "OnReceiveHit");
        record->hitTaken = takesHits ? 1 : 0;
        if (result != nullptr && resultKind != 0) result->kind = resultKind;
        received = *record;
    }
    void OnApplyHit(const HitDamageInfo* hit, GameEntity* entity, HitDamageResult* result) override {
        (void)hit;
        (void)entity;
        (void)result;
        GameCallLog::Add("CharacterActionCtrl", "OnApplyHit");
    }
    void OnHitEvent(zk_int32 a, zk_int32 b) override {
        GameCallLog::AddValue("CharacterActionCtrl", "OnHitEvent", a * 10 + b);
    }

    const ChrAttackParamSource* source = nullptr;
    ChrReceivedHitRecord received;
    // Whether the damage reaction takes the hits it is handed, and a result kind it writes itself.
    bool takesHits = false;
    zk_int32 resultKind = 0;
    bool latchedRequestsOpen = false;
    bool frameFlagStillSet = false;
};

class FixedAttackSource : public ChrAttackParamSource {
public:
    void GetAttackValues(const HitDamageInfo* hit, zk_int32 (&words)[3],
                         zk_uint8 (&bytes)[2]) const override {
        words[0] = hit->record.desc.damageParamId;
        words[1] = 7;
        words[2] = 8;
        bytes[0] = 1;
        bytes[1] = 2;
    }
};

// A model control whose model has dummy polygons 220-229 at entries 0-9 (entry i sits at x = i in
// model space), counting how it is searched.
class DummyModelCtrl : public ZKTest::TestCharacterModelCtrl {
public:
    DummyModelCtrl() {
        for (zk_int32 i = 0; i < kCount; ++i) {
            Flver::MdlDmyEntry& entry = entries[i];
            entry = Flver::MdlDmyEntry{};
            entry.position = {static_cast<zk_float32>(i), 0.0f, 0.0f, 1.0f};
            entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
            entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
            entry.referenceId = static_cast<zk_int16>(220 + i);
        }
    }
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        ++byId;
        for (zk_int32 i = 0; i < count; ++i) {
            if (entries[i].referenceId != id) continue;
            query.Set(&entries[i], ModelMatrixMath::FromRowMatrix(reference), static_cast<zk_uint16>(i));
            return true;
        }
        return false;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) override {
        ++byEntry;
        if (entry < 0 || entry >= count) return false;
        query.Set(&entries[entry], ModelMatrixMath::FromRowMatrix(reference), static_cast<zk_uint16>(entry));
        return true;
    }

    static constexpr zk_int32 kCount = 10;
    Flver::MdlDmyEntry entries[kCount];
    zk_int32 count = kCount;
    zk_int32 byId = 0;
    zk_int32 byEntry = 0;
};

// The operator's two per-frame steps, logged.
class RecordingOperator : public CharacterOperator {
public:
    void Update(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterOperator", "Update", frame.frameTime);
        CharacterOperator::Update(frame);
    }
    void PostUpdate(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterOperator", "PostUpdate", frame.frameTime);
        CharacterOperator::PostUpdate(frame);
    }
};

// The lock-on control's per-frame step, logged.
class RecordingLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    RecordingLockTargetCtrl() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    void Update(const GameFrameRecord& frame) override {
        GameCallLog::Add("CharacterLockTargetCtrl", "Update", frame.frameTime);
    }
};

// The character's small records, logging their per-frame step so the frame order shows it.
class LoggedRecord : public ChrActionSubRecord {
public:
    explicit LoggedRecord(const char* name) : ChrActionSubRecord(name) {}
    void Update(const GameFrameRecord& frame) override { GameCallLog::Add(GetName(), "Update", frame.frameTime); }
};
class LoggedSetupRecord : public ChrSetupRecord {
public:
    void Update(const GameFrameRecord& frame) override { GameCallLog::Add(GetName(), "Update", frame.frameTime); }
};

// One of every component the frame operations reach, owned by the fixture.
// The character's slot controls, logging their per-frame update so the frame order shows it.
template <class Slots>
class LoggedSlots : public Slots {
public:
    explicit LoggedSlots(const char* name) : Slots(ZKKR::GetDefaultHeap()), m_name(name) {}
    void Update(zk_float32 frameTime) override {
        GameCallLog::Add(m_name, "Update", frameTime);
        Slots::Update(frameTime);
    }

private:
    const char* m_name;
};

struct Parts {
    explicit Parts(CharacterCtrl* character)
        : action(character), motion(character), attackDamage(ZKKR::GetDefaultHeap()) {}
    ChrAttributeRecord attributes;
    ChrStatusRecord status;
    ChrMotionStateRecord motionState;
    ChrTargetRecord target;
    ChrRequestRecord requests[2];
    RecordingActionCtrl action;
    RecordingOperator op;
    DummyModelCtrl model;
    // Without a network: its after-motion update only clears the frame's guard request and damage
    // latch and the motion state's per-frame words.
    ChrMotionCtrl motion;
    ChrPhysicalProxy proxy{nullptr};
    ChrPhysicsCtrl physics;
    ChrAttackDamageCtrl attackDamage;
    ChrFootEffectCtrl foot;
    ChrCullingGroupCtrl culling;
    LoggedSlots<CharacterSfxSlotCtrl> sfxSlots{"CharacterSfxSlotCtrl"};
    LoggedSlots<CharacterHorizontalSfxSlotCtrl> horizontalSlots{"CharacterHorizontalSfxSlotCtrl"};
    ChrFullBodySfxCtrl fullBody;
    ChrWepSfxCtrl weapon;
    LoggedRecord stepRecord{"ChrStepRecord"};
    LoggedSetupRecord setupRecord;
    LoggedRecord effectRecord{"ChrEffectRecord"};
    ChrAsmLoggingCtrl appearance;
    RecordingLockTargetCtrl lockTarget;
    RecordingSpEffectCtrl spEffect;
    ChrSpEffectSlotWatcher slotWatcher;
    ChrStatusAbnormalities abnormalities{ZKKR::GetDefaultHeap()};
    EffectRequestList soundListA;
    CharacterSoundSlotCtrl soundSlots{ZKKR::GetDefaultHeap(), nullptr};
    SoundRequestList soundListB;
    ZKTest::FakeCharacterTarget targets[2];
};

// A character given the parts; it lets go of them before the character's own tear-down runs.
class FrameCharacter : public CharacterCtrl {
public:
    FrameCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1) {}
    ~FrameCharacter() override { Detach(); }

    void Attach(Parts& p) {
        m_attributeRecord = &p.attributes;
        m_statusRecord = &p.status;
        m_motionStateRecord = &p.motionState;
        m_targetRecord = &p.target;
        m_requestRecords[0] = &p.requests[0];
        m_requestRecords[1] = &p.requests[1];
        m_actionCtrl = &p.action;
        m_operator = &p.op;
        m_modelCtrl = &p.model;
        m_motionCtrl = &p.motion;
        m_physicsCtrl = &p.physics;
        p.physics.PlaceProxy(&p.proxy);
        m_attackDamageCtrl = &p.attackDamage;
        m_footEffectCtrl = &p.foot;
        m_cullingGroupCtrl = &p.culling;
        m_sfxSlotCtrl = &p.sfxSlots;
        m_horizontalSfxSlotCtrl = &p.horizontalSlots;
        m_fullBodySfxCtrl = &p.fullBody;
        m_wepSfxCtrl = &p.weapon;
        m_hpChecks = true;
        m_stepRecord = &p.stepRecord;
        m_setupRecord = &p.setupRecord;
        m_effectRecords[0] = &p.effectRecord;
        m_appearance = &p.appearance;
        m_lockTargetCtrl = &p.lockTarget;
        m_spEffectCtrl = &p.spEffect;
        m_spEffectSlotWatcher = &p.slotWatcher;
        m_statusAbnormalities = &p.abnormalities;
        m_soundListA = &p.soundListA;
        m_soundSlotCtrl = &p.soundSlots;
        m_soundListB = &p.soundListB;
        for (ZKTest::FakeCharacterTarget& target : p.targets) AddTarget(&target);
        p.culling.Bind(this);
        p.slotWatcher.Bind(ZKKR::GetDefaultHeap(), &p.spEffect);
    }
    // Every pointer back to null, so the character releases nothing it does not own.
    void Detach() {
        m_attributeRecord = nullptr;
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_requestRecords[0] = m_requestRecords[1] = nullptr;
        m_actionCtrl = nullptr;
        m_operator = nullptr;
        m_modelCtrl = nullptr;
        m_motionCtrl = nullptr;
        m_physicsCtrl = nullptr;
        m_attackDamageCtrl = nullptr;
        m_footEffectCtrl = nullptr;
        m_cullingGroupCtrl = nullptr;
        m_sfxSlotCtrl = nullptr;
        m_horizontalSfxSlotCtrl = nullptr;
        m_fullBodySfxCtrl = nullptr;
        m_wepSfxCtrl = nullptr;
        m_stepRecord = nullptr;
        m_setupRecord = nullptr;
        m_effectRecords[0] = nullptr;
        m_appearance = nullptr;
        m_lockTargetCtrl = nullptr;
        m_spEffectCtrl = nullptr;
        m_spEffectSlotWatcher = nullptr;
        m_statusAbnormalities = nullptr;
        m_soundListA = nullptr;
        m_soundSlotCtrl = nullptr;
        m_soundListB = nullptr;
        m_targets.clear();
    }
    void SetVitals(zk_int32 value, zk_int32 baseMaximum, zk_int32 effectiveMaximum) {
        m_gauge.minHitPoints = ChrGaugeRecord::kMinimumHitPoints;
        m_gauge.baseMaxHitPoints = baseMaximum;
        m_vitalEffectiveMaximum = effectiveMaximum;
        m_gauge.hitPoints = value;
    }
    void SetExtraCounterByte(zk_uint8 value) { m_flagBytes[0] = value; }
    const zk_int32* GetDummyIds() const { return m_dummyIds; }
    void SetWorldPosition(const Vector4& position) { m_worldMatrix.row[3] = position; }
    using CharacterCtrl::FindGround;
    using CharacterCtrl::m_groundHandle;
    using CharacterCtrl::m_groundNormal;
    using CharacterCtrl::m_placementReference;
};

class CharacterFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameCallLog::Clear();
        GameCallLog::SetEnabled(true);
        parts = std::make_unique<Parts>(&character);
        character.Attach(*parts);
        // The parts' own set-up (the assembly's hand effect slots) is not what the tests watch.
        GameCallLog::Clear();
    }
    void TearDown() override {
        character.Detach();
        GameCallLog::SetEnabled(false);
        GameCallLog::Clear();
    }
    static Lines TakeLog() {
        Lines lines = GameCallLog::Lines();
        GameCallLog::Clear();
        return lines;
    }
    static GameFrameRecord Frame(zk_float32 time) {
        GameFrameRecord frame;
        frame.frameTime = time;
        return frame;
    }

    ZKTest::SfxSlotTestSystem effects;
    FrameCharacter character;
    std::unique_ptr<Parts> parts;
};

TEST_F(CharacterFrameTest, EachUpdateStepsItsComponentsInOrderWithTheScaledTime) {
    character.SetTimeScale(2.0f);
    character.SetVitals(50, 100, 100);
    // An end request of the previous frame is carried out in the control update.
    AttackRequest attack;
    attack.damageParamId = 7;
    const zk_int32 serial = parts->attackDamage.QueueAttack(attack, 0);
    parts->attackDamage.RequestEnd(serial);
    // A latched request of the previous frame, a component's per-frame flag and a node summary.
    parts->status.RequestForcedHeight(1.5f, 5);
    parts->status.SetStatusFlag(ChrStatusFlag::BulletStarted, true);
    parts->status.nodeSummaryBytes[0] = 9;
    EXPECT_EQ(character.UpdateControl(Frame(0.25f)), 0);
    EXPECT_TRUE(parts->attackDamage.GetEndRequests().empty());
    EXPECT_TRUE(parts->attackDamage.GetAttackQueue().empty());
    EXPECT_EQ(TakeLog(), (Lines{"CharacterModelCtrl.Update 0.5",
                                "CharacterOperator.Update 0.5", "CharacterLockTargetCtrl.Update 0.5",
                                "CharacterActionCtrl.Update 0.5"}));
    // The frame's requests were cleared before the action control ran and the frame ended after it.
    EXPECT_TRUE(parts->action.latchedRequestsOpen);
    EXPECT_TRUE(parts->action.frameFlagStillSet);
    EXPECT_FALSE(parts->status.GetStatusFlag(ChrStatusFlag::BulletStarted));
    EXPECT_TRUE(parts->status.GetStatusFlag(ChrStatusFlag::BulletStartedLastFrame));
    EXPECT_EQ(parts->status.nodeSummaryBytes[0], 0);

    parts->status.SetStatusFlag(ChrStatusFlag::DamageBuildUp, true);
    parts->status.SetStatusFlag(ChrStatusFlag::GuardRequest, true);
    parts->motionState.perFrameWords[1] = ChrMotionStateRecord::kPinnedBit;
    parts->target.requestFlags = ChrTargetRecord::kRequestEvent;
    EXPECT_EQ(character.UpdateAfterMotion(Frame(0.25f)), 0);
    EXPECT_EQ(TakeLog(), (Lines{"CharacterActionCtrl.UpdateAfterMotion 0.5", "ChrStepRecord.Update 0.5",
                                "ChrAsmCtrl.Update 0.5", "ChrSetupRecord.Update 0.5"}));
    EXPECT_FALSE(parts->status.GetStatusFlag(ChrStatusFlag::DamageBuildUp));
    EXPECT_FALSE(parts->status.GetStatusFlag(ChrStatusFlag::GuardRequest));
    EXPECT_EQ(parts->motionState.perFrameWords[1], 0);
    EXPECT_EQ(parts->target.requestFlags, 0u);

    character.UpdateMovement(Frame(0.25f));
    EXPECT_EQ(TakeLog(), (Lines{"ChrAsmCtrl.UpdatePose 0.5",
                                "ChrStepRecord.Update 0.5"}));

    parts->status.effectBytes[0] = 3;
    parts->status.SetCondition(ChrCondition::ChanceOnStagger, true);
    // The attack control starts its queued requests in the effects update.
    ASSERT_TRUE(parts->attackDamage.Initialize(&character));
    parts->attackDamage.QueueAttack(attack, 0);
    // The culling group takes the status record's masks (entry 3 adds, entry 7 takes out), the
    // abnormalities and the watcher step with the scaled time.
    parts->status.cullingWords[0] = 0x2;
    parts->status.cullingWords[1] = 0x4;
    parts->status.cullingWords[2] = 0x1;
    parts->abnormalities.Set(1, 2.0f, 0, 0, 55, 10.0f);
    parts->slotWatcher.Watch(1, 7, 1234, 0, 1, false);
    // The sound request lists step with the effects: a request left untouched since the last
    // step ends.
    parts->soundListB.Init(ZKKR::GetDefaultHeap(), 0);
    ASSERT_NE(parts->soundListB.Request(&parts->soundSlots, 3, -1, 7, false), nullptr);
    parts->soundListB.Update();
    // So does the effect request list: an effect request without grace, untouched since the last
    // step, deletes its slot's effect.
    ASSERT_TRUE(parts->soundListA.Init(ZKKR::GetDefaultHeap()));
    ASSERT_GT(parts->sfxSlots.CreateSlotSfx(9, 900, -1, false, 0.0f, 0), 0);
    EffectRequestList::Entry* effectRequest = parts->soundListA.Request(nullptr, 0, 9, -1, &parts->sfxSlots, false);
    ASSERT_NE(effectRequest, nullptr);
    parts->soundListA.SetNoGrace(effectRequest);
    parts->soundListA.Update();
    ASSERT_NE(parts->sfxSlots.GetHandleId(9), -1);
    // The weapon effects age with the scaled time.
    ZKTest::DummyPolyTestModel body;
    for (zk_int32 k = 0; k < 2; ++k) body.Place(160 + k, {static_cast<zk_float32>(k), 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(parts->weapon.Initialize(&body, nullptr));
    ChrWepSfxRequest chain;
    chain.step = 1.0f;
    parts->weapon.SetEffect(0, 0, 4400, chain);
    ASSERT_EQ(parts->weapon.GetEntries().size(), 1u);
    character.UpdateEffects(Frame(0.25f));
    EXPECT_FLOAT_EQ(parts->weapon.GetEntries()[0].age, 0.5f);
    parts->weapon.Clear();
    EXPECT_EQ(parts->soundListB.GetHead(), nullptr);
    EXPECT_EQ(parts->sfxSlots.GetHandleId(9), -1);
    EXPECT_EQ(effectRequest->flags, EffectRequestList::kPermanent);
    EXPECT_EQ(parts->model.drawGroups, 0x6u);
    ASSERT_NE(parts->abnormalities.Find(1), nullptr);
    EXPECT_FLOAT_EQ(parts->abnormalities.Find(1)->remainingTime, 1.5f);
    ASSERT_FALSE(parts->spEffect.addedRequests.empty());
    EXPECT_EQ(parts->spEffect.addedRequests.back().effectId, 1234);
    EXPECT_TRUE(parts->attackDamage.GetAttackQueue().empty());
    EXPECT_EQ(parts->status.effectBytes[0], 0);
    EXPECT_FALSE(parts->status.HasCondition(ChrCondition::ChanceOnStagger));
    EXPECT_EQ(TakeLog(), (Lines{"ChrSpEffectCtrl.Update 0.5", "ChrEffectRecord.Update 0.5",
                                "CharacterActionCtrl.UpdateEffects 0.5", "ChrAsmCtrl.UpdateEffectSlots 0.5",
                                "CharacterSfxSlotCtrl.Update 0.5", "CharacterHorizontalSfxSlotCtrl.Update 0.5",
                                "CharacterOperator.PostUpdate 0.5"}));

    character.SetWorldPosition({4.0f, 5.0f, 6.0f, 1.0f});
    parts->model.visible = false;
    parts->attributes.visibilityByte = 1;
    character.UpdateTransform(Frame(0.25f));
    EXPECT_EQ(TakeLog(), (Lines{"CharacterModelCtrl.UpdateTransform 0.5", "ChrAsmCtrl.PrepareDraw 0.5"}));
    EXPECT_EQ(parts->model.worldMatrix.row[3].x, 4.0f);
    EXPECT_EQ(parts->attributes.visibilityByte, 0);

    // The motion task's steps: a character without a network is done at once.
    character.UpdateMotion(Frame(0.25f), nullptr);
    EXPECT_TRUE(character.IsMotionStepDone());
    EXPECT_TRUE(character.StepMotion(Frame(0.25f)));
    character.ApplyMotion(Frame(0.25f));
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(CharacterFrameTest, ATimedFactorScalesTimeUntilItsSecondsHavePassed) {
    character.SetTimeScale(2.0f);
    character.SetTimedFactor(0.5f, 1.0f);
    // The raw frame time runs the factor down before the frame is scaled.
    for (const char* line : {"CharacterModelCtrl.Update 0.25", "CharacterModelCtrl.Update 0.25",
                             "CharacterModelCtrl.Update 0.25", "CharacterModelCtrl.Update 0.5",
                             "CharacterModelCtrl.Update 0.5"}) {
        character.UpdateControl(Frame(0.25f));
        EXPECT_EQ(TakeLog().front(), line);
    }
    EXPECT_EQ(character.GetTimedFactor(), 1.0f);
    EXPECT_EQ(character.GetTimedFactorRemaining(), 0.0f);
    // Operations other than the control update scale by the factor but never run it down.
    character.SetTimedFactor(0.5f, 1.0f);
    for (int i = 0; i < 8; ++i) character.UpdateEffects(Frame(0.25f));
    EXPECT_EQ(character.GetTimedFactorRemaining(), 1.0f);
}

TEST_F(CharacterFrameTest, TheAfterMotionUpdateHandsOnTheFrameRequestsAndClearsThem) {
    parts->target.requestFlags = ChrTargetRecord::kRequestModelScale;
    parts->target.modelScale = 1.5f;
    parts->target.modelSecondValue = 9.0f;
    parts->requests[0].flags = ChrRequestRecord::kFlagDamageValue;
    parts->requests[0].value = 33;
    parts->requests[0].targetValue = 12;
    parts->requests[1].value = 5;
    character.UpdateAfterMotion(Frame(0.1f));
    EXPECT_EQ(parts->model.scale, 1.5f);
    EXPECT_EQ(parts->model.secondValue, 0.0f);  // only with flag 0x400
    EXPECT_EQ(parts->attackDamage.GetHandSelector(), 33);
    for (const ZKTest::FakeCharacterTarget& target : parts->targets) EXPECT_EQ(target.GetTargetValue(), 12);
    for (const ChrRequestRecord& request : parts->requests) {
        EXPECT_EQ(request.flags, 0u);
        EXPECT_EQ(request.value, 0);
    }
    // Without flag 2 the damage control hears nothing.
    parts->attackDamage.SetHandSelector(0);
    parts->requests[0].value = 34;
    character.UpdateAfterMotion(Frame(0.1f));
    EXPECT_EQ(parts->attackDamage.GetHandSelector(), 0);
}

TEST_F(CharacterFrameTest, ZeroHitPointsRequestDeathMotion10AndOnePointMarksStatusFlag99) {
    struct Case {
        zk_int32 vitals;
        bool dying;
        zk_uint8 pending;
        bool requested;
    };
    for (const Case& c : {Case{0, false, 0, true}, Case{-5, false, 0, true}, Case{1, false, 0, false},
                          Case{0, true, 0, false}, Case{0, false, 1, false}}) {
        parts->status.deathRequest = DeathRequest();
        parts->status.deathRequest.motion = -1;
        parts->status.SetStatusFlag(ChrStatusFlag::Dying, c.dying);
        parts->status.deathRequestPending = c.pending;
        character.SetVitals(c.vitals, 100, 100);
        character.UpdateAfterMotion(Frame(0.1f));
        EXPECT_EQ(parts->status.deathRequest.motion, c.requested ? 10 : -1) << c.vitals;
        if (!c.requested) continue;
        EXPECT_EQ(parts->status.deathRequestPending, 1);
        EXPECT_TRUE(parts->status.deathRequest.killer.IsEmpty());
        EXPECT_EQ(parts->status.deathRequest.suppressionFlags, 0u);
        EXPECT_EQ(parts->status.deathRequest.kind, 0);
        EXPECT_EQ(parts->status.deathRequest.source, 0);
    }
    // Status flag 99 needs death protection and exactly one point.
    for (const auto& [test, vitals, bit] : {std::tuple{true, 1, true}, {true, 2, false}, {false, 1, false}}) {
        parts->attributes.flagWord = test ? ChrAttributeRecord::kDeathProtectedBit : 0u;
        character.SetVitals(vitals, 100, 100);
        character.UpdateControl(Frame(0.1f));
        EXPECT_EQ(parts->status.GetStatusFlag(ChrStatusFlag::FakeDead), bit) << test << " " << vitals;
    }
}

TEST_F(CharacterFrameTest, TheDummyCacheKeepsTheSixLatestIdsAndFindsCachedOnesByEntry) {
    Matrix44 out;
    // Ids 220-225 fill the cache; 226 replaces the oldest (220).
    for (zk_int32 id = 220; id <= 226; ++id) ASSERT_TRUE(character.GetDummyPolyMatrix(id, &out, false)) << id;
    EXPECT_EQ(parts->model.byId, 7);
    EXPECT_EQ(std::vector<zk_int32>(character.GetDummyIds(), character.GetDummyIds() + 6),
              (std::vector<zk_int32>{226, 221, 222, 223, 224, 225}));
    // A cached id goes to the model by entry; the evicted one is searched by id again.
    ASSERT_TRUE(character.GetDummyPolyMatrix(223, &out, false));
    EXPECT_EQ(parts->model.byEntry, 1);
    EXPECT_EQ(out.row[3].x, 3.0f);
    ASSERT_TRUE(character.GetDummyPolyMatrix(220, &out, false));
    EXPECT_EQ(parts->model.byId, 8);
    EXPECT_EQ(character.GetDummyIds()[1], 220);

    // With world, the matrix is under the character's world matrix.
    character.SetWorldPosition({10.0f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(character.GetDummyPolyMatrix(222, &out, true));
    EXPECT_EQ(out.row[3].x, 12.0f);

    // An id the model lacks leaves everything as it was.
    const std::vector<zk_int32> before(character.GetDummyIds(), character.GetDummyIds() + 6);
    out.row[3].x = -1.0f;
    EXPECT_FALSE(character.GetDummyPolyMatrix(300, &out, true));
    EXPECT_EQ(out.row[3].x, -1.0f);
    EXPECT_EQ(std::vector<zk_int32>(character.GetDummyIds(), character.GetDummyIds() + 6), before);
}

TEST_F(CharacterFrameTest, DummyPolygonsOfAnEquipmentPartComeFromThePartThatShowsTheSlot) {
    DummyModelCtrl partModel;
    partModel.worldMatrix.row[3] = {0.0f, 0.0f, 5.0f, 1.0f};
    Matrix44 out;
    EXPECT_FALSE(character.GetDummyPolyMatrixOfPart(221, 2, &out));  // no part shows slot 2
    ChrAsmModel& model = *parts->appearance.GetModel();
    model.SetPart(ChrAsmModel::EquipSlotToPartSlot(2), std::make_unique<ZKTest::ChrAsmScriptedPart>(partModel));
    ASSERT_TRUE(character.GetDummyPolyMatrixOfPart(221, 2, &out));
    EXPECT_EQ(out.row[3].x, 1.0f);
    EXPECT_EQ(out.row[3].z, 5.0f);  // under the part's world matrix
    EXPECT_FALSE(character.GetDummyPolyMatrixOfPart(230, 2, &out));
    EXPECT_FALSE(character.GetDummyPolyMatrixOfPart(221, 7, &out));  // slot 7 shows nothing
    model.SetPart(ChrAsmModel::EquipSlotToPartSlot(2), nullptr);
}

TEST_F(CharacterFrameTest, VitalsStayInRangeAndRecoveryStopsAtTheEffectiveMaximum) {
    character.SetVitals(50, 100, 80);
    for (const auto& [set, held] : {std::pair{150, 100}, {-100000, -99999}, {-99999, -99999}, {70, 70}}) {
        character.SetVitalValue(set);
        EXPECT_EQ(character.GetVitalValue(), held) << set;
    }
    struct Case {
        zk_int32 before;
        zk_uint8 amount;
        zk_int32 after;
    };
    for (const Case& c :
         {Case{70, 5, 75}, Case{78, 5, 80}, Case{80, 5, 80}, Case{90, 5, 90}, Case{70, 0, 70}}) {
        character.SetVitals(c.before, 100, 80);
        parts->status.recoveryAmount = c.amount;
        character.ApplyPendingRecovery();
        EXPECT_EQ(character.GetVitalValue(), c.after) << c.before << " + " << int(c.amount);
    }
    // At the top of the range the raise stops at the maximum rather than wrapping below it.
    character.SetVitals(2147483640, 2147483647, 2147483647);
    parts->status.recoveryAmount = 200;
    character.ApplyPendingRecovery();
    EXPECT_EQ(character.GetVitalValue(), 2147483647);
    // Two positive effect ids play the effect on the character's effect slots.
    parts->status.recoveryEffectIds[0] = 4;
    EXPECT_EQ(character.ApplyPendingRecovery(), 0);
    EXPECT_TRUE(ZKTest::AttachedSlots(parts->sfxSlots).empty());
    parts->status.recoveryEffectIds[1] = 6001;
    character.ApplyPendingRecovery();
    const std::vector<ZKTest::SfxSlotEntry> made = ZKTest::LiveSlots(parts->sfxSlots);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].slot, 4);
    EXPECT_EQ(made[0].effectId, 6001);

    // A vitals level of 0 is ignored; another is kept and rescales the hit points by the
    // character's scaling row: with none (no game here) the factor stays 1.0. Scaling by a row is
    // the hit-point control's test (ChrHpCtrlTest).
    character.SetVitals(50, 100, 100);
    character.SetVitalsLevel(0);
    EXPECT_EQ(character.GetVitalsLevel(), 0);
    character.SetVitalsLevel(2);
    EXPECT_EQ(character.GetVitalsLevel(), 2);
    EXPECT_EQ(character.GetVitalLimit(), 100);
    EXPECT_EQ(character.GetVitalValue(), 50);
}

TEST_F(CharacterFrameTest, VisibilityBitsHideTheModelUntilBothAreClear) {
    struct Step {
        bool statusCall;
        bool shown;
        zk_uint8 flags;
    };
    for (const Step& s :
         {Step{false, false, 1}, Step{true, false, 3}, Step{false, true, 2}, Step{true, true, 0}}) {
        if (s.statusCall)
            character.SetStatusFlagHidden(s.shown);
        else
            character.SetShown(s.shown);
        EXPECT_EQ(character.GetVisibilityFlags(), s.flags);
        EXPECT_EQ(parts->model.hiddenByte, s.flags != 0 ? 1 : 0);
        EXPECT_EQ(parts->appearance.GetModel()->IsHidden(), s.flags != 0);
    }
}

TEST_F(CharacterFrameTest, LocksAndTheExtraCounterNeverGoBelowZero) {
    character.AdjustLocks(true);
    character.AdjustLocks(true);
    character.AdjustLocks(false);
    EXPECT_EQ(std::vector<zk_int32>(parts->status.lockCounters, parts->status.lockCounters + 3),
              (std::vector<zk_int32>{1, 1, 1}));
    character.AdjustLocks(false);
    character.AdjustLocks(false);
    EXPECT_EQ(parts->status.lockCounters[2], 0);

    parts->target.extraCounter = 1;
    character.ReleaseExtraCounter();  // the character never raised it
    EXPECT_EQ(parts->target.extraCounter, 1);
    character.SetExtraCounterByte(1);
    character.ReleaseExtraCounter();
    character.ReleaseExtraCounter();
    EXPECT_EQ(parts->target.extraCounter, 0);
}

TEST_F(CharacterFrameTest, AReceivedHitCarriesThePairsItsFlagsNameAndTheAttackValues) {
    HitDamageInfo hit;
    hit.record.hitId = 77;
    hit.record.desc.damageParamId = 123;
    hit.record.desc.owner = GameEntityHandle(0x1232);
    hit.record.desc.attackAttributes[0] = 9;
    hit.contact.flags = 0x01 | 0x20;
    hit.contact.position = {1.0f, 0.0f, 0.0f, 0.0f};
    hit.contact.normal = {2.0f, 0.0f, 0.0f, 0.0f};
    hit.contact.displacement = {3.0f, 0.0f, 0.0f, 0.0f};
    character.ReceiveHit(nullptr, &hit);
    const ChrReceivedHitRecord& record = parts->action.received;
    EXPECT_EQ(record.hitId, 77);
    EXPECT_EQ(record.attacker, hit.record.desc.owner);
    EXPECT_EQ(record.attackerWords[1], 9);
    EXPECT_EQ(record.damageBlock, &hit.record.modifiers);
    EXPECT_EQ(std::vector<zk_uint8>(record.vectorPresent, record.vectorPresent + 3),
              (std::vector<zk_uint8>{1, 0, 1}));
    EXPECT_EQ(record.vectors[2][0].x, 3.0f);
    EXPECT_EQ(record.vectors[1][0].x, 0.0f);
    // No attack source: the defaults.
    EXPECT_EQ(std::vector<zk_int32>(record.attackWords, record.attackWords + 3),
              (std::vector<zk_int32>{-1, 0, 0}));
    EXPECT_EQ(record.attackBytes[0], 3);
    EXPECT_EQ(TakeLog(), (Lines{"CharacterActionCtrl.OnReceiveHit"}));

    FixedAttackSource source;
    parts->action.source = &source;
    character.ReceiveHit(nullptr, &hit);
    EXPECT_EQ(
        std::vector<zk_int32>(parts->action.received.attackWords, parts->action.received.attackWords + 3),
        (std::vector<zk_int32>{123, 7, 8}));
    EXPECT_EQ(parts->action.received.attackBytes[1], 2);
    TakeLog();

    // The other hit operations reach the action control.
    EXPECT_TRUE(character.ApplyHit(&hit, nullptr, nullptr));
    ChrReceivedHitRecord delivered;
    character.DeliverHit(nullptr, &delivered);
    EXPECT_EQ(character.OnHitEvent(1, 2), 0);
    EXPECT_EQ(TakeLog(), (Lines{"CharacterActionCtrl.OnApplyHit", "CharacterActionCtrl.OnReceiveHit",
                                "CharacterActionCtrl.OnHitEvent 12"}));
}

TEST_F(CharacterFrameTest, AHitTheCharacterTookIsReportedAsTakingEffect) {
    HitDamageInfo hit;
    hit.record.desc.damageParamId = 123;
    struct Case {
        bool taken;
        zk_int32 ownKind;
        zk_int32 kind;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 1}, Case{true, 3, 3}, Case{false, 3, 3}}) {
        parts->action.takesHits = c.taken;
        parts->action.resultKind = c.ownKind;
        HitDamageResult result;
        character.ReceiveHit(&result, &hit);
        EXPECT_EQ(result.kind, c.kind) << c.taken << " " << c.ownKind;
    }
    TakeLog();
}

TEST_F(CharacterFrameTest, AppearanceNotificationsSwapTheFirstTwoValues) {
    character.NotifyAppearanceA(1, 2, 3);
    character.NotifyAppearanceB(4, 5, 6);
    character.NotifyAppearance(8);
    const zk_int32 first[3] = {2, 1, 3};
    const zk_int32 second[3] = {5, 4, 6};
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(parts->appearance.modelNotices[0][i], first[i]) << i;
        EXPECT_EQ(parts->appearance.modelNotices[1][i], second[i]) << i;
    }
    EXPECT_EQ(parts->appearance.lastNotice, 8);
    // The manager's equipment pass reaches the assembly's preview.
    TakeLog();
    character.EquipmentPass(nullptr);
    EXPECT_EQ(TakeLog(), (Lines{"ChrAsmCtrl.DrawPreview"}));
}

TEST_F(CharacterFrameTest, TheCentreIsHalfTheHeightReferenceAboveTheModelOrigin) {
    Vector4 out;
    character.SetWorldPosition({1.0f, 2.0f, 3.0f, 1.0f});
    character.GetCenterPosition(&out);  // no model object: the position
    EXPECT_EQ(out.y, 2.0f);
    ModelCtrl model(ZKKR::GetDefaultHeap());
    Matrix44 world = Matrix44::Identity();
    world.row[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    model.SetWorldMatrix(world);
    parts->model.model = &model;
    character.GetCenterPosition(&out);  // no common row: still the position
    EXPECT_EQ(out.x, 1.0f);
    zk_uint8 common[804] = {};
    const zk_float32 height = 1.5f;
    std::memcpy(common + 148, &height, sizeof(height));
    character.SetParamRows(nullptr, common, nullptr);
    character.GetCenterPosition(&out);
    EXPECT_EQ(out.x, 5.0f);
    EXPECT_EQ(out.y, 6.75f);
    parts->model.model = nullptr;
}

TEST(ChrDamageEffectEntry, CopiesShareTheLiveEffect) {
    using SfxEffectTestSupport::HandleCount;
    SfxEffectTestSupport::EffectLibrary library;
    ChrDamageEffectEntry entry;
    EXPECT_TRUE(entry.effect.IsEmpty());
    entry.id = 5;
    entry.words[2] = 9;
    entry.bytes[1] = 3;
    entry.effect = library.Make(1);
    FFX::FXEffectInstance* first = entry.effect.GetInstance();
    ASSERT_NE(first, nullptr);
    {
        ChrDamageEffectEntry copy(entry);
        EXPECT_EQ(copy.effect.GetInstance(), first);
        EXPECT_EQ(copy.id, 5);
        EXPECT_EQ(copy.words[2], 9);
        EXPECT_EQ(copy.bytes[1], 3);
        EXPECT_EQ(HandleCount(first), 2);
        ChrDamageEffectEntry other;
        other.effect = library.Make(2);
        FFX::FXEffectInstance* second = other.effect.GetInstance();
        other = entry;  // leaves the second effect for the first
        EXPECT_EQ(HandleCount(second), 0);
        EXPECT_EQ(HandleCount(first), 3);
        other = other;
        EXPECT_EQ(HandleCount(first), 3);
    }
    EXPECT_EQ(HandleCount(first), 1);
    entry.effect = FX4CG::FXCGSfxCtrl();
}

// ---- The map entity under the character and the ground ray, in a game with a map and a physics
// world.

class CharacterGroundTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        area.buildStep = 12;
        area.entityTable = &table;
        ZKTest::SetMapAreaCtrl(maps, 2, &area);
        for (zk_int16 i = 0; i < 2; ++i) {
            ground[i].SetPartType(1);
            ground[i].SetAreaSlot(2);
            ground[i].SetIndex(i);
            table.entries.push_back(&ground[i]);
            for (zk_int32 v = 0; v < 8; ++v) ground[i].SetMapValue(v, (i + 1) * 100 + v);
        }
        parts = std::make_unique<Parts>(&character);
        character.Attach(*parts);
        // The parts' own set-up (the assembly's hand effect slots) is not what the tests watch.
        GameCallLog::Clear();
    }
    void TearDown() override {
        for (auto& body : bodies) game->GetPhysicsWorld()->RemoveEntity(body.get());
        bodies.clear();
        character.Detach();
        HandleWorldTest::TearDown();
    }
    class FixedBody : public PXRigidBody {
    public:
        void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    };
    // A fixed sphere of ground[0] on the layer.
    void AddGround(const Vector4& centreAndRadius, zk_uint32 layer) {
        bodies.push_back(std::make_unique<FixedBody>());
        PXRigidBody* body = bodies.back().get();
        ASSERT_TRUE(body->CreateSphereAt(centreAndRadius));
        body->SetCollisionFilterInfo(layer);
        body->SetUserData(&userData);
        game->GetPhysicsWorld()->AddEntity(body);
    }

    MapAreaCtrl area;
    MapEntityTable table;
    MapEntity ground[2];
    PXUserDataMapEntity userData{&ground[0]};
    std::vector<std::unique_ptr<FixedBody>> bodies;
    FrameCharacter character;
    std::unique_ptr<Parts> parts;
};

TEST_F(CharacterGroundTest, TheGroundRayRunsHalfAMetreDownFromJustAboveTheCharacter) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    // A layer the ray's filter word 31 sees and one it does not.
    zk_uint32 seen = 64;
    zk_uint32 unseen = 64;
    for (zk_uint32 layer = 0; layer < 56; ++layer) {
        const bool collides = GameManagerImp::GameLayersCollide(31, static_cast<zk_int32>(layer));
        if (collides && seen == 64) seen = layer;
        if (!collides && unseen == 64) unseen = layer;
    }
    ASSERT_LT(seen, 64u);
    ASSERT_LT(unseen, 64u);
    struct Case {
        Vector4 sphere;
        zk_uint32 layer;
        bool hit;
    };
    // The character stands at (0, 0, 0): the ray covers y 0.2 down to -0.3 on the y axis.
    const Case cases[] = {
        {{0.0f, -0.2f, 0.0f, 0.1f}, seen, true},     // below the feet
        {{0.0f, 0.16f, 0.0f, 0.02f}, seen, true},    // above the feet, under the ray's start
        {{0.0f, -0.45f, 0.0f, 0.1f}, seen, false},   // past the ray's end
        {{0.0f, 0.35f, 0.0f, 0.1f}, seen, false},    // above the ray's start
        {{0.5f, -0.2f, 0.0f, 0.1f}, seen, false},    // beside the ray
        {{0.0f, -0.2f, 0.0f, 0.1f}, unseen, false},  // a layer the filter word ignores
    };
    for (const Case& c : cases) {
        AddGround(c.sphere, c.layer);
        character.FindGround();
        EXPECT_EQ(character.m_groundHandle.IsEmpty(), !c.hit) << c.sphere.y << " layer " << c.layer;
        if (c.hit) {
            EXPECT_EQ(character.m_groundHandle.GetEntity(), &ground[0]);
        } else {
            EXPECT_EQ(character.m_groundNormal.y, 1.0f);
            EXPECT_EQ(character.m_groundNormal.x, 0.0f);
        }
        game->GetPhysicsWorld()->RemoveEntity(bodies.back().get());
        bodies.pop_back();
    }
}

TEST_F(CharacterGroundTest, TheStandingMapEntityFollowsTheStatusRecordsMapIndex) {
    // Linked through the proxy before the status record.
    parts->status.linkedMapEntity = &ground[1];
    EXPECT_EQ(character.GetLinkedMapEntity(), &ground[1]);
    ChrPhysicalProxyTestAccess::SetLastMapHit(parts->proxy, GameEntityHandle::FromMapEntity(&ground[0]));
    EXPECT_EQ(character.GetLinkedMapEntity(), &ground[0]);
    EXPECT_EQ(character.GetProxyMapEntity(), &ground[0]);

    // A negative index byte: the entity replaces the cache with its value of index 1.
    parts->status.mapIndexByte = -1;
    EXPECT_EQ(character.GetStandingMapEntity(), &ground[0]);
    EXPECT_EQ(character.GetCachedMapValue(), 101);
    EXPECT_EQ(character.GetCachedMapEntity(), &ground[0]);
    // An index byte: that value, the entity forgotten.
    parts->status.mapIndexByte = 4;
    character.GetStandingMapEntity();
    EXPECT_EQ(character.GetCachedMapValue(), 104);
    EXPECT_EQ(character.GetCachedMapEntity(), nullptr);
    // The same index is not fetched again.
    ground[0].SetMapValue(4, 999);
    character.GetStandingMapEntity();
    EXPECT_EQ(character.GetCachedMapValue(), 104);

    // Only map entities and map hits count; the cache answers when none is linked.
    CharacterCtrlBase other(nullptr, 9, 1);
    ChrPhysicalProxyTestAccess::SetLastMapHit(parts->proxy, GameEntityHandle::FromEntity(&other));
    parts->status.linkedMapEntity = nullptr;
    EXPECT_EQ(character.GetLinkedMapEntity(), nullptr);
    EXPECT_EQ(character.GetStandingMapEntity(), nullptr);
    EXPECT_EQ(character.GetCachedMapValue(), 104);
}

TEST_F(CharacterGroundTest, TheLinkedMapValueIsCachedOnlyOnce) {
    character.CacheLinkedMapValue();  // nothing linked
    EXPECT_EQ(character.GetCachedMapEntity(), nullptr);
    parts->status.linkedMapEntity = &ground[1];
    character.CacheLinkedMapValue();
    EXPECT_EQ(character.GetCachedMapValue(), 201);
    parts->status.linkedMapEntity = &ground[0];
    character.CacheLinkedMapValue();
    EXPECT_EQ(character.GetCachedMapEntity(), &ground[1]);
}

}  // namespace CharacterCtrlFrameTest
