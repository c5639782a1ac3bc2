// The sample enemy's attack in the running game on the sample title folder: with the local player
// within its reach, the attack its AI asks for (the attack request with the sample's action id)
// starts once in its attack controller, its network plays the attack state and the clip's damage
// event takes the player's hit points once, in the middle of the swing; a second attack takes as
// many again, and a player out of reach takes nothing.
#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/IO/Binder/BinderModule.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/SampleTitleFolder.h"
#include "Fixtures/SampleWorldAttack.h"
#include "Fixtures/SampleWorldEnemy.h"
#include "Framework/Source/Draw/GX/FrameworkDrawGXModule.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/RegulationBinderHooks.h"
#include "Framework/Source/Resource/RegulationResourceObject.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyActionCtrlBase.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Map/Stream/MapAreaFileCaps.h"
#include "Title/Source/Game/Regulation/RegulationModule.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Sound/SoundModule.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/Animation/AnimationModule.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/Filter/FilterModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/StandIns/FrontEndStandInControl.h"

namespace SampleEnemyAttackTest {

// The enemy's manipulator as its AI fills it: the attack request (request bit 0 of group 0, which
// the AI's attack order sets) with the action id as the AI's first value, for one frame when the
// test asks for it.
class AttackRequestManipulator : public ChrManipulator {
public:
    AttackRequestManipulator() : ChrManipulator(ZKKR::GetFallbackHeap()) {}
    void Update(const GameFrameRecord& frame) override {
        (void)frame;
        ClearBits();
        SetBit0(0, request);
        request = false;
    }
    zk_int32 GetAiValueA() const override { return ZKTest::kSampleEnemyAttackActionId; }
    bool request = false;
};

// What one attack did, frame by frame until its attack state has been left.
struct AttackRun {
    // Frames on which the attack controller told the network to start the attack.
    zk_int32 starts = 0;
    bool playedAttackState = false;
    // The player's hit points on the frame the attack started and once it has played out.
    zk_int32 hitPointsAtStart = -1;
    zk_int32 hitPointsAfter = -1;
};

// The application on the sample title folder on the headless run's virtual clock, played until
// the enemy stands on its platform; the enemy's requests then come from the test.
class SampleEnemyAttack : public GameTestSupport::GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // The entry's registrations, in its order, for the classes the folder's files load as.
        ZKRF::RegisterReflectionModule();
        ZKIOD::RegisterBinderModule();
        ZKSZ::RegisterSerializeModule();
        ZKRS::RegisterResourceModule();
        RegisterFrameworkResourceModule();
        RegisterTitleRegulationModule();
        RegisterTitleFilterModule();
        RegisterTitleAnimationModule();
        RegisterTitleAppModelModule();
        MapAreaFiles::RegisterMapAreaFileClasses();
        RegisterTitleMorphemeModule();
        RegisterFrameworkDrawGXModule();
        RegisterTitlePhysicsModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        RegisterTitleDemoModule();
        RegisterTitleSoundModule();
        ASSERT_TRUE(ZKTest::MakeSampleTitleKeys(keys));
        options.titleProperties = ZKTest::SampleTitleProperties();
        ASSERT_TRUE(ZKTest::AddSampleTitleData(options, keys));
        TitleStartsPlay();
        // The keys the entry reads from the folder's key files.
        RegulationResourceObject::SetRegulationKey(keys.regulation);
        WordCheckerFileCap::SetWordFilterKey(keys.wordFilter);
        // The headless run's virtual clock: a load takes no frame.
        char program[] = "Greyvault2";
        char clockOption[] = "--clock";
        char virtualClock[] = "virtual";
        char* argv[] = {program, clockOption, virtualClock, nullptr};
        ASSERT_TRUE(plat::win32::ApplyHeadlessOptions(plat::win32::CommandLineArguments(3, argv), nullptr));
        ASSERT_TRUE(Start(options)) << AppLog::GetStartupFailure();
        ASSERT_TRUE(RunFrames(600, [&] { return Game()->IsInGame() && FindEnemy() != nullptr && Player() != nullptr; }));
        enemy = FindEnemy();
        player = Player();
        ASSERT_NE(Attack(), nullptr);
        CharacterOperator* op = enemy->GetOperator();
        ASSERT_NE(op, nullptr);
        aiManipulator = op->GetManipulator();
        ASSERT_TRUE(manipulator.Attach(enemy));
        op->SetManipulator(&manipulator);
        ASSERT_EQ(PlayerHitPoints(), 400);
    }
    void TearDown() override {
        if (enemy != nullptr && enemy->GetOperator() != nullptr) enemy->GetOperator()->SetManipulator(aiManipulator);
        GameAppTest::TearDown();
        RegulationBinderHooks::SetRegulationBinder(nullptr);
        RegulationResourceObject::SetRegulationKey(nullptr);
        WordCheckerFileCap::SetWordFilterKey(nullptr);
        char program[] = "Greyvault2";
        char* argv[] = {program, nullptr};
        plat::win32::ApplyHeadlessOptions(plat::win32::CommandLineArguments(1, argv), nullptr);
    }

    CharacterCtrl* FindEnemy() const {
        CharacterManager* characters = Game()->GetCharacterManager();
        if (characters == nullptr) return nullptr;
        const ZKUT::PODVector<CharacterCtrlBase*>& active = characters->GetActiveList();
        for (zk_size_t i = 0; i < active.size(); ++i)
            if (active[i] != nullptr && active[i]->GetParamId() == ZKTest::kSampleEnemyParamId)
                return CharacterCtrl::CastFrom(active[i]);
        return nullptr;
    }
    CharacterCtrl* Player() const { return Game()->GetLocalPlayerCharacter(); }
    zk_int32 PlayerHitPoints() const { return static_cast<zk_int32>(player->GetGaugeRecord()->hitPoints); }
    const EnemyAttackCtrl* Attack() const {
        const EnemyActionCtrlBase* action = EnemyActionCtrlBase::Of(enemy);
        return action != nullptr ? action->GetAttackCtrl() : nullptr;
    }
    // The hits of the enemy's attacks that took effect.
    zk_int32 EnemyHits() const {
        return Game()->GetAttackHitManager()->GetLandedHitCount(GameEntityHandle::FromEntity(enemy));
    }
    // Puts the player that far in front of the enemy (which faces the player's start, along -z),
    // as an event's warp does: the position request of its target record, which the physics
    // proxy takes at its next step.
    void PlacePlayerInFront(zk_float32 distance) {
        Vector4 at{};
        enemy->GetPosition(&at);
        at.z -= distance;
        at.w = 1.0f;
        Matrix44 world = player->GetWorldMatrix();
        world.row[3] = at;
        player->SetWorldMatrix(world);
        ChrTargetRecord* requests = player->GetTargetRecord();
        requests->requestedPosition = at;
        requests->requestFlags |= ChrTargetRecord::kRequestPosition;
        RunFrames(2, [] { return false; });
    }
    // Asks for the attack as the AI does and runs frames until the attack has played out (its
    // attack state entered and left again, within a bound of five seconds).
    AttackRun RunAttack() {
        AttackRun run;
        manipulator.request = true;
        bool left = false;
        for (zk_int32 frame = 0; frame < 300 && !left; ++frame) {
            RunFrames(1, [] { return false; });
            if (enemy->GetStatusRecord()->attackRequestKind == ZKTest::kSampleEnemyAttackIndex + 1) {
                ++run.starts;
                run.hitPointsAtStart = PlayerHitPoints();
            }
            if (Attack()->IsInAttackState()) run.playedAttackState = true;
            left = run.playedAttackState && !Attack()->IsInAttackState();
        }
        run.hitPointsAfter = PlayerHitPoints();
        return run;
    }

    ZKTest::SampleTitleKeys keys;
    ZKTest::TitleFolderOptions options;
    CharacterCtrl* enemy = nullptr;
    CharacterCtrl* player = nullptr;
    ChrManipulator* aiManipulator = nullptr;
    AttackRequestManipulator manipulator;
};

TEST_F(SampleEnemyAttack, AnAttackInReachTakesItsDamageOnceAndASecondAttackAsMuchAgain) {
    PlacePlayerInFront(1.0f);
    const AttackRun first = RunAttack();
    EXPECT_EQ(first.starts, 1);
    EXPECT_TRUE(first.playedAttackState);
    EXPECT_EQ(Attack()->GetAttackCategory(), ZKTest::kSampleEnemyAttackIndex);
    // The hit comes in the middle of the swing, not as it starts.
    EXPECT_EQ(first.hitPointsAtStart, 400);
    EXPECT_EQ(first.hitPointsAfter, 400 - ZKTest::kSampleEnemyAttackDamage);
    EXPECT_EQ(EnemyHits(), 1);

    const AttackRun second = RunAttack();
    EXPECT_EQ(second.starts, 1);
    EXPECT_EQ(second.hitPointsAfter, 400 - 2 * ZKTest::kSampleEnemyAttackDamage);
    EXPECT_EQ(EnemyHits(), 2);
}

TEST_F(SampleEnemyAttack, APlayerOutOfReachTakesNothing) {
    PlacePlayerInFront(3.0f);
    const AttackRun run = RunAttack();
    EXPECT_EQ(run.starts, 1);
    EXPECT_TRUE(run.playedAttackState);
    EXPECT_EQ(run.hitPointsAfter, 400);
    EXPECT_EQ(EnemyHits(), 0);
}

}  // namespace SampleEnemyAttackTest
