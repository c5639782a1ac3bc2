// The motion sub-components' world for tests, fuzz targets and benchmarks (no test framework): a
// started animation-network system with a definition that carries every member's names
// (optionally without the jump states, without "DamageFullBody" or without further names), clips
// for every state, the rig's skeleton and motion controls made on them; a character holding its
// own records with a recording fake action control and the calculator, equipment, lock-on and
// physics stand-ins; and a reader of what the members wrote into the network (parameter values
// and pending requests by name, Consume running a network update so the next frame's requests
// stand alone).
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/Morpheme/MorphemeTesting.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrMoveHitRecord.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrFallCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/Character/Motion/PlayerStartUpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/BossDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrHitBackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrItemMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/EnemyMorphemeNodeCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/EnemyWalkMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/ChrScriptedPhysicsCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrJumpAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Manager/GameObjectCreation.h"

namespace MotionSubTestSupport {

// Which of the members' names the network carries.
struct NetworkOptions {
    // False leaves out the ChrJumpMotionCtrl state paths; its parameters and requests stay.
    bool jumpStates = true;
    // False acts as if "DamageFullBody" had been listed in omit.
    bool damageFullBody = true;
    float fadeTime = 0.0f;
    // Further names the network lacks.
    std::vector<std::string> omit;
};

// N is deduced from the table, so a table that gains or loses a name needs no change here. Names
// are appended as they are, without a check for ones already in the list.
template <size_t N>
void AddNames(std::vector<std::string>* out, const char* const (&names)[N]) {
    for (const char* name : names) out->push_back(name);
}

// Gathers the name tables of the player-side members into one description of a network, then
// strips the omitted names in a single pass at the end. A member that gains a new table has to be
// added here, or its names will be absent from the network the tests run on.
inline ZKTest::ChrMotionNetworkNames AllMemberNames(const NetworkOptions& options = {}) {
    ZKTest::ChrMotionNetworkNames n;
    n.fadeTime = options.fadeTime;
    AddNames(&n.params, ChrAttackMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrAttackMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrConditionMotionCtrl::kParamNames);
    AddNames(&n.params, ChrDamageMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrDamageMotionCtrl::kRequestNames);
    // This name already went into params with the table above; it is listed here as well because
    // it is a vector. The partial-IK vector names have a table of their own below.
    n.vectorParams.push_back(ChrDamageMotionCtrl::kParamNames[ChrDamageMotionCtrl::kDmgRotation]);
    // The boss's damage member shares the full-body and get-up names with the damage member.
    n.params.push_back(BossDamageMotionCtrl::kParamNames[BossDamageMotionCtrl::kIsAllPartsDestruction]);
    n.requests.push_back(BossDamageMotionCtrl::kRequestNames[BossDamageMotionCtrl::kDamageParts]);
    n.requests.push_back(BossDamageMotionCtrl::kRequestNames[BossDamageMotionCtrl::kDestructionParts]);
    AddNames(&n.params, ChrHitBackMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrHitBackMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrItemMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrItemMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrDodgeMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrDodgeMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrDodgeMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrEventActionMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrEventActionMotionCtrl::kRequestNames);
    // These two hand targets are spelled out in full, prefix included, since they are taken from
    // no table.
    n.vectorParams.push_back("ControlParameters|EventActionLHandIKTarget");
    n.vectorParams.push_back("ControlParameters|EventActionRHandIKTarget");
    AddNames(&n.params, ChrGrabMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrGrabMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrGrabMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrGuardMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrGuardMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrJumpMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrJumpMotionCtrl::kRequestNames);
    if (options.jumpStates) AddNames(&n.statePaths, ChrJumpMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrLadderMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrLadderMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrRopeMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrRopeMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrWalkMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrWalkMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrWalkMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrPartialIkMotionCtrl::kParamNames);
    AddNames(&n.vectorParams, ChrPartialIkMotionCtrl::kVectorParamNames);
    AddNames(&n.params, ChrPassiveActionMotionCtrl::kParamNames);
    n.requests.push_back(ChrPassiveActionMotionCtrl::kDieRequest);
    n.requests.push_back(ChrPassiveActionMotionCtrl::kDefaultRequest);
    AddNames(&n.params, PlayerStartUpMotionCtrl::kParamNames);
    AddNames(&n.requests, PlayerStartUpMotionCtrl::kRequestNames);
    // A copy, because options is const and the DamageFullBody switch may add one more name.
    std::vector<std::string> omit = options.omit;
    if (!options.damageFullBody) omit.push_back("DamageFullBody");
    // Filtering after all tables are in removes every occurrence of a name, even one that several
    // members share. Names are compared whole, and vectorParams is not in this list, so omit
    // leaves the vector names in place.
    for (std::vector<std::string>* list : {&n.params, &n.requests, &n.statePaths}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const std::string& name) {
                                       return std::find(omit.begin(), omit.end(), name) != omit.end();
                                   }),
                    list->end());
    }
    return n;
}

// The enemy members' and the enemy node-state controller's names added (those already there
// stay once), less the names listed in omit.
inline void AddEnemyMemberNames(ZKTest::ChrMotionNetworkNames* n, const std::vector<std::string>& omit = {}) {
    // Collected apart from n so that omit applies only to the names added here: a name n already
    // holds stays even when omit lists it.
    ZKTest::ChrMotionNetworkNames e;
    AddNames(&e.params, EnemyWalkMotionCtrl::kParamNames);
    AddNames(&e.requests, EnemyWalkMotionCtrl::kRequestNames);
    AddNames(&e.statePaths, EnemyWalkMotionCtrl::kNodePaths);
    AddNames(&e.params, EnemyAttackMotionCtrl::kParamNames);
    AddNames(&e.requests, EnemyAttackMotionCtrl::kRequestNames);
    // The enemy's jump uses the parameter and request names of ChrJumpMotionCtrl but has state
    // paths of its own.
    AddNames(&e.params, ChrJumpMotionCtrl::kParamNames);
    AddNames(&e.requests, ChrJumpMotionCtrl::kRequestNames);
    AddNames(&e.statePaths, EnemyJumpMotionCtrl::kEnemyStatePaths);
    AddNames(&e.statePaths, EnemyMorphemeNodeCtrl::kStatePaths);
    AddNames(&e.params, EnemyPartialIkMotionCtrl::kParamNames);
    AddNames(&e.vectorParams, EnemyPartialIkMotionCtrl::kVectorParamNames);
    // Pairs each gathered list with the list of the same kind in n. Vector names are among them,
    // so here, unlike in AllMemberNames, omit filters those too.
    for (auto [from, to] : {std::pair{&e.params, &n->params}, std::pair{&e.vectorParams, &n->vectorParams},
                            std::pair{&e.requests, &n->requests}, std::pair{&e.statePaths, &n->statePaths}}) {
        for (const std::string& name : *from) {
            if (std::find(omit.begin(), omit.end(), name) == omit.end()) to->push_back(name);
        }
    }
}

// A system, the bundle of the definition with clips for every state, the skeleton and motion
// controls made on them.
class SubWorld {
public:
    // A test that writes its own bundle can pass this id as well, as the enemy partial-IK test
    // does.
    static constexpr zk_uint32 kDefinitionId = 0x700;

    // Carries the names from AllMemberNames only. For the enemy members' names, a caller adds them
    // with AddEnemyMemberNames, builds a bundle and uses the constructor below.
    explicit SubWorld(const NetworkOptions& options = {})
        : SubWorld(ZKTest::MakeChrMotionBundle(kDefinitionId,
                                               ZKTest::MakeChrMotionNetwork(AllMemberNames(options)))) {}
    // Over any bundle of a definition: a clip for every animation source of set 0.
    explicit SubWorld(const std::vector<uint8_t>& bundleBytes) : m_heap(64u << 20), m_system(m_heap.get()) {
        m_system.Initialize();
        // Built in place on the world's own heap and reference counted: the AddRef below is this
        // world's hold on it, given up in the destructor.
        m_bundle = new (m_heap.get()) MorphemeBundleData(m_heap.get(), nullptr, &m_system);
        m_bundle->AddRef();
        // A bundle that does not load, or holds no definition, ends construction early with no
        // clips and a null skeleton. The destructor has to cope with that state, hence its null
        // check.
        if (!m_bundle->Load(bundleBytes.data(), bundleBytes.size(), 0) || definition() == nullptr) return;
        for (zk_uint32 s = 0; s < definition()->getNumAnimSourceNodes(); ++s) {
            // Every clip's bytes sit in an allocation of their own behind a unique_ptr. When
            // m_clips grows, only the pointers move, so the addresses already handed to the
            // definition stay good.
            m_clips.push_back(std::make_unique<MorphemeMotionTestSupport::AlignedBytes>(
                ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, 31, 30.0f, float(s)))));
            const MorphemeMotionTestSupport::AlignedBytes& clip = *m_clips.back();
            const MR::AnimSource* anim = MR::AnimSource::locate(clip.data(), clip.size(), "nsa");
            // The definition is given a pointer obtained from the clip's bytes, which is why
            // m_clips keeps them for as long as the world lives.
            definition()->setAnimSource(0, s, anim, static_cast<uint32_t>(clip.size()));
        }
        m_skeleton = MorphemeMotionTestSupport::MakeTestSkeleton();
    }
    // The skeleton and the bundle are released before the system is finalized. Motion controls
    // from Make use this heap, system and bundle, so they must be destroyed before the world;
    // owners therefore declare the world first.
    ~SubWorld() {
        if (m_skeleton != nullptr) m_skeleton->Unref();
        m_bundle->Unref();
        m_system.Finalize();
    }
    // A copy would release the same bundle and skeleton a second time.
    SubWorld(const SubWorld&) = delete;
    SubWorld& operator=(const SubWorld&) = delete;

    // Returns null when the control cannot be initialized. Otherwise the network has already run
    // one update before the caller sees it, so tests start from a running network. It may be
    // called repeatedly, and the controls share the world's bundle and skeleton.
    std::unique_ptr<MorphemeMotionCtrl> Make() {
        auto motion = std::make_unique<MorphemeMotionCtrl>(m_heap.get(), m_heap.get(), &m_system);
        if (!motion->Initialize(m_skeleton, m_bundle, 0)) return nullptr;
        motion->UpdateImmediately();
        return motion;
    }
    ZKKR::ZKAllocator* heap() { return m_heap.get(); }
    // Also used by the constructor to check the load. The bundle pointer itself is set before the
    // first call.
    MR::NetworkDef* definition() const { return m_bundle->GetNetworkDef(); }
    MorphemeBundleData* bundle() const { return m_bundle; }
    MdlSkeleton* skeleton() const { return m_skeleton; }

private:
    // Declared first so that it is destroyed last: the system is constructed on this heap and the
    // bundle is placed in it.
    ZKTest::SharedBufferHeap m_heap;
    MorphemeSystem m_system;
    MorphemeBundleData* m_bundle = nullptr;
    std::vector<std::unique_ptr<MorphemeMotionTestSupport::AlignedBytes>> m_clips;
    MdlSkeleton* m_skeleton = nullptr;
};

// The thirteen members of 12.263 to 12.265, made on one allocator, in a list.
struct MotionMemberSet {
    // passive is missing from the list because it takes no allocator and is default constructed.
    explicit MotionMemberSet(ZKKR::ZKAllocator* allocator)
        : attack(allocator),
          condition(allocator),
          damage(allocator),
          dodge(allocator),
          eventAction(allocator),
          grab(allocator),
          guard(allocator),
          jump(allocator),
          ladder(allocator),
          rope(allocator),
          walk(allocator),
          partialIk(allocator) {}
    // True when every member bound.
    bool Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
        bool all = true;
        // Bind stands to the left of && on purpose, so every member is bound even after one has
        // failed. If damage fails, all becomes false, but dodge and the rest still get their call;
        // with the operands swapped they would be skipped.
        for (ChrMotionSubComponent* member : members) all = member->Bind(character, network) && all;
        return all;
    }
    void Update(zk_float32 stepTime) {
        // Runs in list order, from attack to passive, so the partial IK comes after the walk and
        // action members.
        for (ChrMotionSubComponent* member : members) member->Update(stepTime);
    }
    void Unbind() {
        for (ChrMotionSubComponent* member : members) member->Unbind();
    }

    ChrAttackMotionCtrl attack;
    ChrConditionMotionCtrl condition;
    ChrDamageMotionCtrl damage;
    ChrDodgeMotionCtrl dodge;
    ChrEventActionMotionCtrl eventAction;
    ChrGrabMotionCtrl grab;
    ChrGuardMotionCtrl guard;
    ChrJumpMotionCtrl jump;
    ChrLadderMotionCtrl ladder;
    ChrRopeMotionCtrl rope;
    ChrWalkMotionCtrl walk;
    ChrPartialIkMotionCtrl partialIk;
    ChrPassiveActionMotionCtrl passive;
    // The entries point into this very object, so the set has to be used where it was made, not
    // through a copy. A new member must be added both as a field and here, or Bind, Update and
    // Unbind will pass it by.
    ChrMotionSubComponent* const members[13] = {&attack, &condition, &damage, &dodge,  &eventAction,
                                                &grab,   &guard,     &jump,   &ladder, &rope,
                                                &walk,   &partialIk, &passive};
};

// The enemy action control the enemy members read: what a test sets.
class FakeEnemyActionCtrl : public EnemyActionCtrlBase {
public:
    explicit FakeEnemyActionCtrl(CharacterCtrl* character) : EnemyActionCtrlBase(character) {
        m_positionFixCtrl = &positionFix;
    }
    // positionFix is destroyed before the base destructor runs; clearing the pointer keeps the
    // base from seeing a dead object.
    ~FakeEnemyActionCtrl() override { m_positionFixCtrl = nullptr; }
    Vector4 GetMoveVelocity() const override { return moveVelocity; }
    zk_float32 GetTurnRate() const override { return turnRate; }
    Vector4 GetMoveDirection() const override { return moveDirection; }
    Vector4 GetFloatingVelocity() const override { return floatingVelocity; }
    EnemyAttackCtrl* GetAttackCtrl() const override { return attack; }

    // The defaults describe an enemy at rest: no velocity and no turn, with a move direction of
    // +Z, which is also the way the character faces.
    Vector4 moveVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 turnRate = 0.0f;
    Vector4 moveDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 floatingVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    EnemyAttackCtrl* attack = nullptr;
    ChrPositionFixCtrl positionFix;
};

// The action control the members read: what a test sets, and every move vector handed back.
class FakeActionCtrl : public CharacterActionCtrl {
public:
    explicit FakeActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {
        // The base class reaches these four through its own pointers, so they are present from the
        // start. The rope, fall, look target and move hit go through overridden getters instead
        // and are absent until their flag is set.
        m_ladderCtrl = &ladder;
        m_positionFixCtrl = &positionFix;
        m_jumpAttackCtrl = &jumpAttack;
        m_deadCtrl = &death;
    }
    // The four controls are members of this class and are gone by the time the base destructor
    // runs, so the base's pointers are cleared first.
    ~FakeActionCtrl() override {
        m_ladderCtrl = nullptr;
        m_positionFixCtrl = nullptr;
        m_jumpAttackCtrl = nullptr;
        m_deadCtrl = nullptr;
    }
    Vector4 GetMoveVelocity() const override { return moveVelocity; }
    zk_float32 GetTurnRate() const override { return turnRate; }
    Vector4 GetDesiredMoveVector() const override { return desiredMove; }
    Vector4 GetInputDirection() const override { return inputDirection; }
    bool IsPrecisionShooting() const override { return precisionShooting; }
    // Records the vector instead of moving anything, so a test can check how many moves were
    // handed back, in what order and with what values. The list is not cleared between updates.
    void SetMoveVector(const Vector4& vector) override { movesHanded.push_back(vector); }
    // A null result stands for a character without the record. Setting hasLookTarget makes the
    // same object visible, so a test can fill lookTarget before or after turning it on.
    ChrLookTargetRecord* GetLookTarget() const override { return hasLookTarget ? &lookTarget : nullptr; }
    ChrRopeCtrl* GetRopeCtrl() const override { return hasRope ? &rope : nullptr; }
    ChrFallCtrl* GetFallCtrl() const override { return hasFall ? &fall : nullptr; }
    const ChrMoveHitRecord* GetMoveHitRecord() const override { return hasMoveHit ? &moveHit : nullptr; }
    // The ladder is the one control here that a test can take away after construction, to run a
    // member on a character without one.
    void DropLadder() { m_ladderCtrl = nullptr; }

    Vector4 moveVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 turnRate = 0.0f;
    Vector4 desiredMove = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 inputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    bool precisionShooting = false;
    std::vector<Vector4> movesHanded;
    bool hasLookTarget = false;
    // Mutable because the const getter hands out a non-const pointer; moveHit needs no such thing,
    // as its getter returns a pointer to const.
    mutable ChrLookTargetRecord lookTarget;
    bool hasRope = false;
    mutable ChrRopeCtrl rope;
    bool hasFall = false;
    mutable ChrFallCtrl fall;
    bool hasMoveHit = false;
    ChrMoveHitRecord moveHit;
    ChrLadderCtrl ladder;
    ChrPositionFixCtrl positionFix;
    ChrJumpAttackCtrl jumpAttack;
    ChrDeadActionCtrl death;
};

// The player calculator with a scripted HP-ratio ramp.
class TestCalculator : public PlayerCalculatorFake {
public:
    using PlayerCalculatorFake::PlayerCalculatorFake;
    // Replaces the calculated rate with the field below, which is 0 until a test sets it.
    zk_float32 GetHpRatioRate() const override { return hpRatioRate; }
    zk_float32 hpRatioRate = 0.0f;
};

// A lock-on control that reports the target a test gives it as locked (these tests run without a
// target manager).
class GivenLockTargetCtrl : public CharacterLockTargetCtrl {
public:
    GivenLockTargetCtrl() : CharacterLockTargetCtrl(ZKKR::GetDefaultHeap()) {}
    // Null means that nothing is locked, which is the starting state.
    TargetCtrl* GetLockedTarget() const override { return lockedTarget; }
    TargetCtrl* lockedTarget = nullptr;
};

// A character that holds its own records and the stand-ins its members read; it faces +Z at the
// origin until a test moves it.
class SubCharacter : public CharacterCtrl {
public:
    SubCharacter()
        : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 7), action(this), calculator(this), physics(this) {
        // The base holds pointers to its records and controls. Aiming them at this object's own
        // members lets a test write a field such as status.unevenTerrainWeight and have the bound
        // member read it on its next update.
        m_statusRecord = &status;
        m_attributeRecord = &attributes;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_actionCtrl = &action;
        m_gameParamCalculator = &calculator;
        m_lockTargetCtrl = &lockOn;
        m_physicsCtrl = &physics;
        // The physics control is given its proxy before the ground state is set on that proxy, so
        // each character starts placed and grounded.
        physics.PlaceProxy(&proxy);
        // Standing on ground unless a test lifts it.
        ChrPhysicalProxyTestAccess::SetGroundFound(proxy, true);
        ChrPhysicalProxyTestAccess::SetGrounded(proxy, true);
        SetEquipData(&equipment);
    }
    ~SubCharacter() override {
        // Every pointer set in the constructor is cleared, since the members they refer to are
        // destroyed before the base destructor runs. A pointer added in the constructor needs its
        // line here too.
        m_statusRecord = nullptr;
        m_attributeRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_actionCtrl = nullptr;
        m_gameParamCalculator = nullptr;
        m_lockTargetCtrl = nullptr;
        m_physicsCtrl = nullptr;
        SetEquipData(nullptr);
    }
    // Row bytes the tests fill (long enough for every offset the members read).
    void UseRows() { SetParamRows(mainRow.data(), commonRow.data(), moveRow.data()); }
    // Copies the value's bytes, because a row offset need not be aligned for T. The caller must
    // keep offset + sizeof(T) within the row, as nothing checks it: a 4-byte value fits commonRow
    // (884 bytes) at offset 880 at the latest.
    template <class T>
    static void Put(std::vector<uint8_t>* row, zk_uint32 offset, T value) {
        std::memcpy(row->data() + offset, &value, sizeof(value));
    }

    ChrStatusRecord status;
    ChrAttributeRecord attributes;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    FakeActionCtrl action;
    TestCalculator calculator;
    GivenLockTargetCtrl lockOn;
    // What a lock-on to the character itself reports.
    ZKTest::FakeCharacterTarget ownTarget{this};
    ChrScriptedPhysicsCtrl physics;
    ChrPhysicalProxy proxy{this};
    EquipData equipment;
    // The rows start as zeros and reach the character only through UseRows, which passes data()
    // pointers, so they must not be resized afterwards. The = form is needed because braces would
    // read 354 and 0 as two elements.
    std::vector<uint8_t> mainRow = std::vector<uint8_t>(354, 0);
    std::vector<uint8_t> commonRow = std::vector<uint8_t>(884, 0);
    std::vector<uint8_t> moveRow = std::vector<uint8_t>(764, 0);
};

// The character with the enemy's action control in place of the player's.
class EnemySubCharacter : public SubCharacter {
public:
    // The base constructor has already installed the player's fake, which stays alive but unused
    // behind this one.
    EnemySubCharacter() : enemyAction(this) { m_actionCtrl = &enemyAction; }
    // enemyAction is destroyed before ~SubCharacter runs, so the pointer goes back to the base's
    // control, which still exists then.
    ~EnemySubCharacter() override { m_actionCtrl = &action; }
    FakeEnemyActionCtrl enemyAction;
};

// What a member wrote into the network, read by name.
class NetworkReader {
public:
    // Keeps a plain pointer and owns nothing, so the motion control must outlive the reader.
    // Values are read afresh on each call, so one reader serves a test across several updates.
    explicit NetworkReader(MorphemeMotionCtrl* motion) : m_motion(motion) {}
    // Takes the full node name. Param and VectorParam add the prefix themselves:
    // Param("LookAtWeight") looks up "ControlParameters|LookAtWeight".
    MR::NodeID Node(const std::string& name) const {
        return m_motion->GetNetworkDef()->getNodeIDFromNodeName(name.c_str());
    }
    float Param(const std::string& name) const {
        return MR::testing::GetFloatParameter(*m_motion->GetNetwork(), Node("ControlParameters|" + name));
    }
    // Returns the vector as the network holds it, without frame conversion; a test that starts
    // from a game position converts it with MorphemeFrames::PositionToNetwork before comparing.
    Vector4 VectorParam(const std::string& name) const {
        const NMP::Vector3 v =
            MR::testing::GetVectorParameter(*m_motion->GetNetwork(), Node("ControlParameters|" + name));
        return {v.x, v.y, v.z, v.w};
    }
    // The requests waiting for the next update, by name.
    std::vector<std::string> Pending() const {
        std::vector<std::string> names;
        const MR::NetworkDef* def = m_motion->GetNetworkDef();
        // The network holds waiting requests as message ids, so each id is looked up in the
        // definition's message list to get its name. An id that matches no message adds nothing,
        // and with no requests waiting the result is empty.
        for (MR::MessageID id : MR::testing::GetPendingRequests(*m_motion->GetNetwork())) {
            for (uint32_t i = 0; i < def->getNumMessages(); ++i) {
                if (def->getMessage(i)->id == id) names.push_back(def->getMessage(i)->name);
            }
        }
        return names;
    }
    bool IsPending(const std::string& name) const {
        // Message names are compared whole and have no prefix added, unlike the names given to
        // Param.
        const std::vector<std::string> names = Pending();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // One network update, which takes the waiting requests.
    void Consume() {
        ZKKR::ZKAllocator* heap = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
        // Scratch memory for this one update, 0x100000 bytes (1 MiB) taken from the temp heap.
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(heap, 0x100000);
        m_motion->StartUpdate(0.01f, temp, true, true, true);
        // Completes the update begun above, and must come before the scratch allocator is torn
        // down.
        m_motion->FinishUpdate();
        // destroy() ends the allocator and returns the block it was made in, which then goes back
        // to the heap it came from; without this every Consume would use up another 1 MiB.
        heap->Free(temp->destroy());
    }
    // Marks a state node active (and run) or inactive until the next update.
    void SetActive(const std::string& path, bool active) {
        // Lets a test show a member an active state without driving the network through the
        // transitions that lead there. Path is the full node name, passed on without a prefix.
        MR::testing::SetNodeRuntimeFlags(*m_motion->GetNetwork(), Node(path),
                                         active ? (MR::NODE_FLAG_ACTIVE | MR::NODE_FLAG_UPDATED) : 0);
    }

private:
    MorphemeMotionCtrl* m_motion;
};

}  // namespace MotionSubTestSupport
