// The character's action control over the recording stand-ins: sub-controller set-up and release
// order, ground material and floor damage, the fall and landing effects, timed conditions, held
// bullets, the delayed flag, model fades and the camera request, pushes between characters and the
// hit results. Characters are built by CharacterCtrl::Initialize from parameter tables written by
// the fixture writer, in a game manager with its play managers; each test steps the action control
// directly with the frame times it needs.
#include "Title/Game/Character/Action/ChrRoutineStandInControl.h"
#include "Title/Game/Character/ChrEffectRoutineLog.h"
#include "Fixtures/AiManagerProbe.h"
#include "Title/Source/Game/Character/Action/ChrRoutineStandIns.h"
#include "Title/Source/Game/Character/Action/Grab/ChrThrowSubRecord.h"
#include "Title/Source/Game/Character/Action/ChrWetCtrl.h"
#include "Title/Source/Game/Character/Action/ChrWindCtrl.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Action/ChrObjGenerateCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>


#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Character/Model/Animation/ChrMorphemeTimeActEventHandler.h"
#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Action/ChrStaminaCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDeadActionCtrl.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrLadderCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/Character/Core/Player/ChrGameParamCalculator.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "tests/Fixtures/ChrSpEffectCtrlFake.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Physics/Cloth/PXClothWorld.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Fixtures/TestCamera.h"
#include "Title/Source/Game/Camera/IngameCameraOperator.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Fixtures/ChrAsmTestCtrl.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Game/Map/Hit/MapGroundTestSupport.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"

namespace CharacterActionCtrlTest {

// A shared object whose count the tests read; never released to zero.
class SharedObject : public ZKUT::ZKReferenceCountObject {
public:
    // Empty because the tests keep this object on their stack: a deletion here would free memory
    // that never came from a heap.
    void DeleteSelf() override {}
};

using GameTestSupport::Frame;
using GameTestSupport::Lines;

// A parameter row of a fixed size with little-endian setters.
struct Row {
    // The row starts zeroed, so a test writes just the fields it needs. The setters do not compare
    // the offset with the size: I32 and F32 need at + 4 <= size and U8 needs at < size, or they
    // write past the vector.
    Row(zk_uint32 id, std::size_t size) {
        row.id = id;
        row.data.assign(size, 0);
    }
    Row& I32(std::size_t at, zk_int32 value) {
        ZKUT::StoreLittleEndian32(row.data.data() + at, static_cast<zk_uint32>(value));
        return *this;
    }
    Row& F32(std::size_t at, zk_float32 value) {
        // The bits are copied with memcpy, because reading a float through an integer pointer is
        // undefined. Storing them low byte first gives the same image whatever the byte order of
        // the host.
        zk_uint32 bits;
        std::memcpy(&bits, &value, sizeof(bits));
        ZKUT::StoreLittleEndian32(row.data.data() + at, bits);
        return *this;
    }
    Row& U8(std::size_t at, zk_uint8 value) {
        row.data[at] = value;
        return *this;
    }
    ZKTest::ParamTableRow row;
};

// The character's rows (param id 1000 reads the enemy tables) and the tables of the world.
constexpr zk_int32 kParamId = 1000;
// The id joins two sides: the ground row carries it and StandOnGround attaches the floor body with
// it, so a character standing there finds that row. Changing one without the other leaves the
// character with no ground row.
constexpr zk_int32 kGroundMaterial = 7;
// The move row names this id at offset 752 and the landing row carries it, which is how a landing
// finds its effect table.
constexpr zk_int32 kLandingTable = 40;

// An action control that pushes: its push record is the character's.
class PushingActionCtrl : public ChrEffectRoutineTestSupport::HitRecordingAction<CharacterActionCtrl> {
public:
    using HitRecordingAction::HitRecordingAction;
    // Answering with a record is what switches pushing on: the base control answers null, and
    // OnlyDerivedControlsPush shows that a collision then gives no hits.
    ChrPushRecord* GetPushRecord() override { return &push; }
    // Held by value and public, so a test can preset the mode, partner and result word, or assign
    // a fresh ChrPushRecord between two collisions.
    ChrPushRecord push;
};

// A calculator whose replaceable operations answer set values, as the player's variant replaces
// them: the weight class, the load reductions of ids 30-32 and the eight adjustments.
class ScriptedCalculator : public ChrGameParamCalculator {
public:
    using ChrGameParamCalculator::ChrGameParamCalculator;
    zk_int32 GetLoadClass() const override { return loadClass; }
    // The id is checked before it becomes an index: 31 reads reductions[1], while 29 or 33 gives
    // 0, which means no reduction, instead of reading outside the array.
    zk_float32 GetLoadReduction(zk_int32 id) const override {
        return id >= 30 && id <= 32 ? reductions[id - 30] : 0.0f;
    }
    zk_float32 GetRandomAdjust() const override { return adjusts[0]; }
    zk_float32 GetPlayerRateA() const override { return adjusts[1]; }
    zk_float32 GetPlayerRateB() const override { return adjusts[2]; }
    zk_float32 GetMultiplayAdjust(GameEntity*) const override { return adjusts[3]; }
    zk_float32 GetLevelAdjust(GameEntity*) const override { return adjusts[4]; }
    zk_float32 GetPlayerRateC(GameEntity*) const override { return adjusts[5]; }
    zk_float32 GetKindAdjust(GameEntity*) const override { return adjusts[6]; }
    zk_float32 GetPlayerStateAdjust(GameEntity*) const override { return adjusts[7]; }
    zk_int32 loadClass = 0;
    zk_float32 reductions[3] = {0.0f, 0.0f, 0.0f};
    // These start at 1 because GetSpeedFactor multiplies them: the product stays 1 until a test
    // changes one, whereas a single 0 would wipe out the rest.
    zk_float32 adjusts[8] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

// Turns the character to the yaw (radians from +z towards +x) about its position.
void Face(CharacterCtrl* character, zk_float32 yaw) {
    // Starts from the current matrix and replaces rows 0 and 2, so the up row and the position in
    // row 3 survive. Yaw 0 gives a forward of (0, 0, 1) and yaw pi gives (0, 0, -1). The result is
    // a proper rotation only while the up row is (0, 1, 0).
    Matrix44 world = character->GetWorldMatrix();
    world.row[0] = {std::cos(yaw), 0.0f, -std::sin(yaw), 0.0f};
    world.row[2] = {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
    character->SetWorldMatrix(world);
}

// A hit-event receiver that counts.
class CountingReceiver : public ChrHitEventReceiver {
public:
    // Packs both arguments into one number so that a single comparison checks their values and
    // their order: (1, 2) becomes 102. This is unambiguous while b stays between 0 and 99.
    void OnHitEvent(zk_int32 a, zk_int32 b) override { events.push_back(a * 100 + b); }
    std::vector<zk_int32> events;
};
// Lets a test plug in the receiver that OnHitEvent forwards to. The pointer is borrowed: the
// control returns whatever was set and does not own it.
class ReceivingActionCtrl : public CharacterActionCtrl {
public:
    using CharacterActionCtrl::CharacterActionCtrl;
    ChrHitEventReceiver* GetHitEventReceiver() const override { return receiver; }
    ChrHitEventReceiver* receiver = nullptr;
};

// Fixture for one running game with characters in it. SetUp puts default values into the row
// members, and the tables are written from them at the first Spawn, so a test or derived fixture
// can still change rows before that. After it, a changed row has no effect until Table or
// LoadTables installs it again.
class ActionWorldTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        ResetChrActionRoutineLog();
        ChrEffectRoutineTestSupport::ReceivedHits().clear();
        game = StartInPlay();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
        // game and its managers without checking them again.
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_TRUE(characters && game->GetAttackHitManager() && game->GetBulletEmitterManager() &&
                    game->GetCameraManager() && game->GetAiManager() && game->GetMapManager());
        heap = GetGlobalHeapAllocator();
        // Offset 316 is the delay that TheDelayedFlagAppliesAfterTheMainRowsDelay rewrites for
        // each of its cases.
        main.F32(60, 2.0f).F32(316, 0.5f);
        // Offsets 20, 24, 28 and 32 are the stamina rates of the timed conditions: 3 for (a)
        // unlocked, 5 for (a) locked, 7 for (b) and 11 for (c). They are distinct primes, so a
        // charge taken from the wrong field gives a different sum.
        common.F32(20, 3.0f).F32(24, 5.0f).F32(28, 7.0f).F32(32, 11.0f).F32(148, 2.0f).F32(356, 0.5f);
        // The full-body effects of wet ground: wetness 4 shows the id at 796 and wetness 2 the id
        // at 800.
        common.I32(796, 4004).I32(800, 2002);
        // The values at 756 and 760 are percentages of the ground's slipperiness that reach the
        // character. 100 passes the ground's factors on unchanged, so a test that does not care
        // about them gets the plain ground values.
        move.I32(752, kLandingTable).F32(756, 100.0f).F32(760, 100.0f);
    }
    void TearDown() override {
        // The manager holds the characters: giving up their registration destroys them.
        for (CharacterCtrl* character : m_characters) characters->UnregisterCharacter(character);
        // Unregistering has just destroyed the characters, so these pointers are dead. The floor,
        // the parameter tables and the game are let go afterwards, so that the characters are
        // still surrounded by them while they are being destroyed.
        m_characters.clear();
        m_mapArea.reset();
        m_floorBody.Release();
        tables.reset();
        ResetChrActionRoutineLog();
        ChrEffectRoutineTestSupport::ReceivedHits().clear();
        ResetChrStandInControl();
        damageTables.Shutdown();
        GameTest::TearDown();
    }

    // Writes the rows into the manager's tables (the images stay alive with the fixture).
    void LoadTables() {
        // Writes the rows as they are at this moment. Calling it again after a change is allowed
        // and needed: Spawn loads just once, so a test that alters the common row or the damage
        // rows between characters has to reload them itself.
        Table(ChrParamSlot::EnemyParam, {main});
        Table(ChrParamSlot::EnemyCommonParam, {common});
        Table(ChrParamSlot::EnemyMoveParam, {move});
        Table(ChrParamSlot::GroundMaterialParam, {ground});
        Table(ChrParamSlot::FootEffectSfxParam, {landing});
        damageTables.Attach(game->GetAttackHitManager());
        ASSERT_TRUE(DamageTable(DamageParamContainer::kPlayerDamageParam, playerDamage));
        ASSERT_TRUE(DamageTable(DamageParamContainer::kEnemyDamageParam, enemyDamage));
        ASSERT_TRUE(DamageTable(DamageParamContainer::kSystemDamageParam, systemDamage));
        ASSERT_TRUE(DamageTable(DamageParamContainer::kDamageCtrlParam, damageCtrl));
        // Reached only when the damage tables were accepted: a failed ASSERT returns from this
        // function alone, the flag stays false, and the next Spawn tries to load again.
        m_tablesLoaded = true;
    }
    void Table(ChrParamSlot slot, const std::vector<Row>& rows) {
        // The installer is made on first use because it needs the character manager, which exists
        // only once SetUp has started the game. Later calls reuse it, and installing into a slot
        // again replaces the rows there.
        if (!tables) tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(slot, Image(rows)));
        // A table the manager refuses gives no rows: every test here loads tables it keeps.
        ASSERT_TRUE(characters->GetParamTable(slot).IsLoaded());
    }
    bool DamageTable(zk_int32 table, const std::vector<Row>& rows) {
        // An empty list counts as success and delivers nothing, so a test without damage rows runs
        // with that table absent. This is how a test gets an attack id that has no damage row.
        if (rows.empty()) return true;
        return damageTables.DeliverImage(table, Image(rows));
    }
    // The returned reference points at the last element of m_images and stays valid when later
    // images are added, because push_back on a deque does not move existing elements. Old images
    // are kept until the fixture goes, even when their table has been replaced.
    const ZKTest::Bytes& Image(const std::vector<Row>& rows) {
        ZKTest::ParamTableDescription description;
        for (const Row& row : rows) description.rows.push_back(row.row);
        m_images.push_back(ZKTest::WriteParamTable(description).bytes);
        return m_images.back();
    }

    // How a test character is built: type, param id, position, the appearance of its creation
    // record, its vitals value, and a maker of a pre-made action control (given the character).
    struct SpawnOptions {
        // Type 14 gets the landing and fall effects. The tests use type 1 as the local player, and
        // 11 and 13 as types without those effects.
        zk_int8 type = 14;
        zk_int32 paramId = kParamId;
        Vector4 position = {0.0f, 10.0f, 0.0f, 1.0f};
        ChrAsmCtrl* appearance = nullptr;
        // With 0 the character is created dead, as the hit-event test does. With -1 it starts
        // alive when the main row gives a vitals value, such as the 100 which that test writes at
        // offset 44.
        zk_int32 vitalValue = -1;
        // When empty, Initialize makes the character's action control itself. The maker runs
        // before Initialize, so it receives a character that has been constructed but has no
        // components yet and may do little more than store the pointer.
        std::function<CharacterActionCtrl*(ZKKR::ZKAllocator*, CharacterCtrl*)> makeAction;
        // A ScriptedCalculator in place of the default calculator.
        bool scriptedCalculator = false;
    };
    // A character built and registered in the next slot, standing on its own proxy.
    CharacterCtrl* Spawn(const SpawnOptions& options) {
        // Loading is put off until here so that a test can fill the rows first. Initialize reads
        // them, so they must be in place before the character is built.
        if (!m_tablesLoaded) LoadTables();
        // The slot is the number of characters spawned so far, which keeps the slots of one test
        // distinct: the first gets 0, the second 1.
        const zk_uint32 slot = static_cast<zk_uint32>(m_characters.size());
        CharacterCtrl* character =
            NewGameObject<CharacterCtrl>(heap, "TestCharacter", heap, slot, characters->GetNextSerial());
        ChrInitInfo info;
        info.type = options.type;
        info.paramId = options.paramId;
        info.position = options.position;
        info.appearance = options.appearance;
        info.vitalValue = options.vitalValue;
        info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        // Left unset when there is no maker, so that Initialize falls back to its own choice. The
        // calculator below works the same way.
        if (options.makeAction) info.actionCtrl = options.makeAction(heap, character);
        if (options.scriptedCalculator)
            info.gameParamCalculator =
                NewGameObject<ScriptedCalculator>(heap, "ScriptedCalculator", character);
        EXPECT_TRUE(character->Initialize(info));
        // Player-bodied players, phantoms and ghosts take a player slot.
        const bool player =
            ChrType::IsPlayerClass(options.type) && ChrType::GetRole(options.type) <= kChrTypeRoleGhost;
        // The two registrations exclude each other: a player type within the role limit goes into
        // a free player slot, any other type into the general list. They are checked with EXPECT,
        // so a failure is reported and the character is still recorded for TearDown.
        EXPECT_TRUE(player ? characters->RegisterPlayerSlot(character, characters->FindFreePlayerSlot())
                           : characters->RegisterCharacter(character));
        m_characters.push_back(character);
        // The physics control gets the address of this proxy, so proxies must not move when more
        // characters are spawned. Adding at the end of a deque keeps references valid, which a
        // growing vector would not.
        m_proxies.emplace_back(character);
        ChrPhysicalProxy& proxy = m_proxies.back();
        // Starts the proxy at the character's own position, so that the two agree before the first
        // step and the spawn itself does not look like movement.
        ChrPhysicalProxyTestAccess::SetLastSampledPosition(proxy, options.position);
        if (character->GetPhysicsCtrl()) character->GetPhysicsCtrl()->PlaceProxy(&proxy);
        return character;
    }
    CharacterCtrl* Spawn(zk_int8 type = 14, zk_int32 paramId = kParamId) {
        SpawnOptions options;
        options.type = type;
        options.paramId = paramId;
        return Spawn(options);
    }
    // Needs a character whose physics control exists and has had a proxy placed, which Spawn does.
    // Neither pointer is checked here.
    ChrPhysicalProxy& Proxy(CharacterCtrl* character) { return *character->GetPhysicsCtrl()->GetProxy(); }
    // The cast is unchecked, so it is valid only for characters spawned with scriptedCalculator
    // set. For another character it would treat the default calculator as the scripted one.
    static ScriptedCalculator* Scripted(CharacterCtrl* character) {
        return static_cast<ScriptedCalculator*>(character->GetGameParamCalculator());
    }
    // Runs Update alone. UpdateEffects, UpdateAfterMotion and the attack control's own Update are
    // separate calls that a test makes when it needs them, which lets it look at the state between
    // those stages.
    static void Step(CharacterActionCtrl* action, zk_float32 dt, zk_int32 frames = 1) {
        for (zk_int32 i = 0; i < frames; ++i) action->Update(Frame(dt));
    }
    // Puts the character on the ground-material row, standing.
    void StandOnGround(CharacterCtrl* character) {
        ChrPhysicalProxy& proxy = Proxy(character);
        // One floor serves every character of a test and is made at the first request. Since the
        // floor names its material by id, installing a changed ground row alters what a standing
        // character finds, without moving it.
        if (!m_mapArea) {
            m_mapArea = std::make_unique<ChrProxyTestMapArea>(game->GetMapManager(), kFloorAreaSlot);
            m_floorHandle = m_mapArea->Add(m_floor);
            ASSERT_TRUE(m_floorBody.Attach(m_floor, kGroundMaterial));
        }
        // The floor's shape names the material at its one key.
        ChrPhysicalProxyTestAccess::SetFloorPart(proxy, m_floorHandle, 0);
        // Being grounded is separate from having a floor part. Tests clear this flag to make the
        // character leave the ground and set it again to bring it back, while the floor part stays
        // in place.
        ChrPhysicalProxyTestAccess::SetGrounded(proxy, true);
    }
    // Collects the log lines that end with the hook and strips it off: with the hook ".Finalize",
    // the line "A.Finalize" gives "A". The order of the log is kept.
    static Lines LinesWith(const std::string& hook) {
        Lines out;
        for (const std::string& line : GameCallLog::Lines()) {
            // The length test has to come first: for a line shorter than the hook the unsigned
            // subtraction would wrap and compare would throw out_of_range. Using > also drops a
            // line that is nothing but the hook.
            if (line.size() > hook.size() && line.compare(line.size() - hook.size(), hook.size(), hook) == 0)
                out.push_back(line.substr(0, line.size() - hook.size()));
        }
        return out;
    }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    // The sounds and effects the characters' routines play and create.
    ChrEffectRoutineTestSupport::ChrEffectRoutineLog effects;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    Row main{kParamId, GetChrParamRequiredRowSize(ChrParamSlot::ChrParam)};
    Row common{kParamId, GetChrParamRequiredRowSize(ChrParamSlot::ChrCommonParam)};
    // 764 bytes is the smallest size that holds the last field used, the float at offset 760.
    Row move{kParamId, 764};
    // 52 bytes end just after the word at offset 48, the last one the tests set.
    Row ground{kGroundMaterial, 52};
    // An array of 32 effect ids of four bytes. A landing on ground kind k reads word k - 1, so
    // kind 5 is at offset 16.
    Row landing{kLandingTable, 128};
    // The damage lists start empty and are delivered by LoadTables. Rows pushed after the first
    // Spawn do not count until LoadTables runs again.
    std::vector<Row> playerDamage;
    std::vector<Row> enemyDamage;
    std::vector<Row> systemDamage;
    std::vector<Row> damageCtrl;
    ZKTest::DamageTableLoader damageTables;
    // A fixture member and not a local, because it must still exist when TearDown destroys the
    // character that points at it.
    ChrAsmTestCtrl m_appearance;

private:
    bool m_tablesLoaded = false;
    // A deque, so that the images handed out earlier keep their addresses while new ones are
    // added.
    std::deque<ZKTest::Bytes> m_images;
    std::deque<ChrPhysicalProxy> m_proxies;
    std::vector<CharacterCtrl*> m_characters;
    MapGroundTestSupport::MaterialFloorBody m_floorBody;
    MapEntity m_floor{nullptr, MapEntity::kKindCollision};
    // The map area slot of the shared floor. ChannelsMapValueAndProxyValuesReachTheirRecords takes
    // slot 4 for its own area, so that the two cannot collide.
    static constexpr zk_int32 kFloorAreaSlot = 3;
    std::unique_ptr<ChrProxyTestMapArea> m_mapArea;
    GameEntityHandle m_floorHandle;
};

// ---- Set-up and release

TEST_F(ActionWorldTest, SubControllersAreMadeInOrderSteppedInOrderAndReleasedInReverse) {
    GameCallLog::Clear();
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    ASSERT_NE(action, nullptr);
    // The stamina control comes first, bound to the character.
    ASSERT_NE(action->GetStaminaCtrl(), nullptr);
    EXPECT_EQ(action->GetStaminaCtrl()->GetOwner(), character);
    ASSERT_NE(action->GetLadderCtrl(), nullptr);
    EXPECT_EQ(action->GetLadderCtrl()->GetOwner(), character);
    ASSERT_NE(action->GetGrabCtrl(), nullptr);
    EXPECT_EQ(action->GetGrabCtrl()->GetOwner(), character);
    ASSERT_NE(action->GetWetCtrl(), nullptr);
    EXPECT_EQ(action->GetWetCtrl()->GetCharacter(), character);
    ASSERT_NE(action->GetWindCtrl(), nullptr);
    EXPECT_EQ(action->GetWindCtrl()->GetCharacter(), character);
    ASSERT_NE(action->GetObjGenerateCtrl(), nullptr);
    EXPECT_EQ(action->GetObjGenerateCtrl()->GetCharacter(), character);
    // The character binds its phantom appearance in its initialisation.
    EXPECT_EQ(character->GetPhantomAppearanceCtrl()->GetCharacter(), character);
    // The plain records are made and bound to the character too.
    const ChrActionSubRecord* records[] = {action->GetSubRecord2(), action->GetSubRecord3(),
                                           action->GetSubRecord4(), action->GetDeathRecord(),
                                           action->GetSubRecord6(),  action->GetSubRecord7()};
    // Checks each record's back pointer and prints the record's own name on a failure, so that the
    // wrongly bound one can be told from the other five.
    for (const ChrActionSubRecord* record : records) {
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->character, character) << record->GetName();
    }

    GameCallLog::Clear();
    // PreDestroy goes first because it lets go of what the control holds in the world, such as
    // bullet emitters. Finalize then drops the sub-controllers.
    action->PreDestroy();
    action->Finalize();
    // After Finalize the getters must answer null and not a stale pointer. The character is still
    // registered at this point, and its destruction in TearDown goes through the same fields once
    // more.
    EXPECT_EQ(action->GetSubRecord2(), nullptr);
    EXPECT_EQ(action->GetSubRecord7(), nullptr);
    EXPECT_EQ(action->GetSubRecord6(), nullptr);
    EXPECT_EQ(action->GetDeadActionCtrl(), nullptr);
    EXPECT_EQ(action->GetHitReactionRecord(), nullptr);
    // A second Finalize (the destructor's) finds nothing left.
    GameCallLog::Clear();
    action->Finalize();
    EXPECT_TRUE(LinesWith(".Finalize").empty());
}

TEST_F(ActionWorldTest, MissingSubControllersAreSkippedEverywhere) {
    // Set before Spawn because the sub-controllers are made while the character is being
    // initialised. ChrDownActionCtrl is left off the list, and the check below shows that one
    // failed creation does not stop the others.
    GetGameObjectCreationControl().failCreation = {"ChrDeadActionCtrl", "ChrStaminaCtrl",    "ChrActionSubRecord4",
                                            "ChrGrabActionCtrl", "ChrThrowSubRecord", "ChrHitReactionRecord",
                                            "ChrLadderCtrl"};
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetDeadActionCtrl(), nullptr);
    EXPECT_NE(action->GetDownActionCtrl(), nullptr);
    // Conditions that feed the missing records, a death mode and every hit result run without them.
    character->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotTimedConditionB] = 0x02;
    // The death mode is normally handed to the dead action control, which does not exist here, so
    // the call has to cope with null. The steps that follow do the same for the stamina control,
    // which the timed condition would charge.
    action->SetDeathMode(2);
    Step(action, 0.1f, 2);
    action->UpdateEffects(Frame(0.1f));
    action->UpdateAfterMotion(Frame(0.1f));
    HitDamageInfo hit;
    hit.record.desc.owner = GameEntityHandle::FromCharacter(character);
    // The result types lead to different components: 1 to the throw record, 3 to the reaction
    // record, 4 to the grab control and 5 to a hit on the character itself. Running them in turn
    // reaches the components whose creation was refused.
    for (zk_int32 type = 1; type <= 5; ++type) {
        HitDamageResult result;
        result.hasFlag = 1;
        result.actionType = type;
        action->OnApplyHit(&hit, character, &result);
    }
    action->PreDestroy();
}

TEST_F(ActionWorldTest, SetUpRaisesTheCountersTheCommonRowNames) {
    struct Case {
        zk_int32 flagWord;
        zk_uint8 kindByte;
        zk_int32 expected[5];
    };
    // The word at 132 drives counter 0: 1 raises it but 2 does not, so being non-zero is not
    // enough. The byte at 112 picks a counter by its own value: 1, 3 and 4 raise counters 1, 3 and
    // 4, while 0 and 5 raise none.
    const Case cases[] = {
        {1, 0, {1, 0, 0, 0, 0}}, {2, 1, {0, 1, 0, 0, 0}}, {0, 3, {0, 0, 0, 1, 0}},
        {1, 4, {1, 0, 0, 0, 1}}, {0, 5, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The rows are changed for each case and loaded explicitly, because Spawn would write them
        // only the first time and later characters would be set up from the first case's row.
        common.I32(132, c.flagWord).U8(112, c.kindByte);
        LoadTables();
        CharacterCtrl* character = Spawn();
        for (zk_int32 i = 0; i < 5; ++i) {
            EXPECT_EQ(
                character->GetStatusRecord()->furtherCounters[CharacterActionCtrl::kCounterSetupFlag + i],
                c.expected[i])
                << "word " << c.flagWord << " byte " << int(c.kindByte) << " counter " << i;
        }
    }
}

// ---- Ground and floor

TEST_F(ActionWorldTest, FloorAttacksAreSubstitutedForTwoCharactersAndRegisteredTheFrameTheGroundChanges) {
    // Each attack needs a damage row, or it is taken but not queued. The id decides the table:
    // 150109000 lies below 200000000 and goes to the enemy rows, the other three to the system
    // rows. They are pushed before LoadTables, which delivers them.
    for (zk_int32 id : {150109000, 200014030, 200014050, 200014051}) {
        (id < 200000000 ? enemyDamage : systemDamage).push_back(Row(static_cast<zk_uint32>(id), 124));
    }
    LoadTables();
    // Installed after LoadTables, which had filled this slot with the default row alone.
    // Characters with the ids 326000 and 501000 need main rows of their own.
    Table(ChrParamSlot::EnemyParam,
          {Row(326000, GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam)),
           Row(501000, GetChrParamRequiredRowSize(ChrParamSlot::EnemyParam)), main});
    struct Case {
        zk_int32 paramId;
        zk_int32 rowAttack;
        zk_int32 registered;
    };
    // The substitution depends on the pair of character and attack. 501000 on 200014030 becomes
    // 150109000, and 326000 on 200014050 becomes 200014051. The last two cases change one half of
    // a pair and keep the row's attack.
    const Case cases[] = {{501000, 200014030, 150109000},
                          {326000, 200014050, 200014051},
                          {kParamId, 200014030, 200014030},
                          {501000, 200014050, 200014050}};
    for (const Case& c : cases) {
        ground.I32(24, c.rowAttack);
        Table(ChrParamSlot::GroundMaterialParam, {ground});
        CharacterCtrl* character = Spawn(14, c.paramId);
        CharacterActionCtrl* action = character->GetActionCtrl();
        ChrAttackDamageCtrl* damage = character->GetAttackDamageCtrl();
        ASSERT_NE(damage, nullptr);
        StandOnGround(character);
        Step(action, 0.1f);
        ASSERT_EQ(damage->GetAttackQueue().size(), 1u) << c.paramId;
        // A copy and not a reference: the damage control's Update below moves the attack out of
        // the queue, and the serial is still needed for the comparisons after that.
        const ChrAttackDamageCtrl::QueuedAttack queued = damage->GetAttackQueue()[0];
        EXPECT_EQ(queued.request.damageParamId, c.registered);
        EXPECT_EQ(queued.request.sourceIndex, -2);
        EXPECT_EQ(queued.request.firstRadiusScale, 1.0f);
        EXPECT_EQ(character->GetRequestRecord(0)->floorAttackId, c.registered);
        // The attack control starts it; standing on it again keeps the one request.
        damage->Update();
        ASSERT_EQ(damage->GetRunning().size(), 1u);
        EXPECT_EQ(damage->GetRunning()[0].serial, queued.serial);
        Step(action, 0.1f);
        EXPECT_TRUE(damage->GetAttackQueue().empty());
        EXPECT_EQ(damage->GetRunning().size(), 1u);

        // Leaving the ground removes it the same frame; stepping back registers anew.
        ChrPhysicalProxyTestAccess::SetGrounded(Proxy(character), false);
        // The same step that sees the character in the air ends the running attack and sets the id
        // back to -1. That reset is what lets the next contact count as a change and register
        // again.
        Step(action, 0.1f);
        EXPECT_TRUE(damage->GetRunning().empty());
        EXPECT_EQ(action->GetFloorAttackId(), -1);
        ChrPhysicalProxyTestAccess::SetGrounded(Proxy(character), true);
        Step(action, 0.1f);
        ASSERT_EQ(damage->GetAttackQueue().size(), 1u);
        // The serial has to differ from the first one, which proves that a new request was made
        // and the old one was not revived.
        EXPECT_NE(damage->GetAttackQueue()[0].serial, queued.serial);
    }
}

TEST_F(ActionWorldTest, AnAvoidableFloorAttackSparesAnAvoidingCharacter) {
    systemDamage.push_back(Row(200014030, 124));
    // Byte 23 makes the attack avoidable. Without it, the cases below would have nothing to avoid.
    ground.I32(24, 200014030).U8(23, 1);
    struct Case {
        bool bit88;
        zk_uint8 contactByte;
        bool registered;
    };
    // Either the status flag or bit 0x02 of the contact byte spares the character. Bit 0x08
    // cancels the second way: 0x02 alone avoids the attack, 0x0A has both bits and is hit, and
    // 0x08 alone avoids nothing.
    const Case cases[] = {{false, 0x00, true},
                          {true, 0x00, false},
                          {false, 0x02, false},
                          {false, 0x0A, true},
                          {false, 0x08, true}};
    for (const Case& c : cases) {
        CharacterCtrl* character = Spawn();
        StandOnGround(character);
        character->GetStatusRecord()->SetStatusFlag(ChrStatusFlag::MenuIdle, c.bit88);
        character->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotGroundContact] =
            c.contactByte;
        Step(character->GetActionCtrl(), 0.1f);
        EXPECT_EQ(character->GetAttackDamageCtrl()->GetAttackQueue().size(), c.registered ? 1u : 0u)
            << c.bit88 << " " << int(c.contactByte);
    }
    // A floor attack without a damage row is taken but never registered.
    ground = Row(kGroundMaterial, 52);
    ground.I32(24, 200099999);
    Table(ChrParamSlot::GroundMaterialParam, {ground});
    CharacterCtrl* character = Spawn();
    StandOnGround(character);
    Step(character->GetActionCtrl(), 0.1f);
    // The id is remembered even though nothing was queued, so the next frame sees no change of
    // ground attack and does not look it up again.
    EXPECT_EQ(character->GetActionCtrl()->GetFloorAttackId(), 200099999);
    EXPECT_TRUE(character->GetAttackDamageCtrl()->GetAttackQueue().empty());
}

TEST_F(ActionWorldTest, GroundMaterialFillsTheRecordsWithTheCharactersFrictionShare) {
    // The percentage scales how far the factor lies from 1, and the result is held between 0 and
    // 1. 0.5 at 50 is 1 - 0.5 * 0.5 = 0.75; 0 at 150 would be -0.5 and becomes 0; 2 at 100 would
    // stay 2 and becomes 1.
    EXPECT_FLOAT_EQ(CharacterActionCtrl::GetGroundFactor(0.5f, 50.0f), 0.75f);
    EXPECT_FLOAT_EQ(CharacterActionCtrl::GetGroundFactor(0.0f, 150.0f), 0.0f);
    EXPECT_FLOAT_EQ(CharacterActionCtrl::GetGroundFactor(2.0f, 100.0f), 1.0f);

    ground.I32(0, 3)
        .I32(4, 5)
        .F32(8, 0.5f)
        .F32(12, 0.0f)
        .U8(16, 44)
        .U8(20, 9)
        .U8(22, 6)
        .I32(32, 1)
        .I32(44, 4)
        .I32(48, 77);
    // Bytes 18 and 19 form one little-endian 16-bit value, 0x34 then 0x12, read back as 0x1234.
    // They are written one at a time because Row has no 16-bit setter.
    ground.U8(17, 1).row.data[18] = 0x34;
    ground.row.data[19] = 0x12;
    // The two shares differ so that a mix-up would show: the first factor 0.5 at 50 gives 0.75,
    // the second factor 0 at 150 is cut off at 0.
    move.F32(756, 50.0f).F32(760, 150.0f);
    CharacterCtrl* character = Spawn();
    StandOnGround(character);
    ChrPhysicalProxyTestAccess::SetContact(Proxy(character), GameEntityHandle(), 0, 8);
    character->GetStatusRecord()->SetStatusFlag(ChrStatusFlag::TorchLit, true);
    Step(character->GetActionCtrl(), 0.1f);
    const ChrAttributeRecord* attributes = character->GetAttributeRecord();
    const ChrStatusRecord* status = character->GetStatusRecord();
    EXPECT_EQ(attributes->groundMaterialWords[0], 3);
    EXPECT_EQ(attributes->groundMaterialWords[1], 5);
    EXPECT_EQ(attributes->groundEffectId, 44);
    EXPECT_EQ(attributes->groundFlag, 1);
    EXPECT_EQ(attributes->groundValue48, 77);
    EXPECT_EQ(attributes->contacts[2], 8);
    EXPECT_FLOAT_EQ(status->groundFactors[0], 0.75f);
    EXPECT_FLOAT_EQ(status->groundFactors[1], 0.0f);
    EXPECT_EQ(status->groundByte, 6);
    EXPECT_EQ(status->groundWords[0], 1);
    EXPECT_EQ(status->groundWords[3], 4);
    EXPECT_EQ(status->surfaceEffect, 0x1234);
    // Off the ground's material the previous values stay.
    ChrPhysicalProxyTestAccess::SetFloorPartIndex(Proxy(character), -1);
    Step(character->GetActionCtrl(), 0.1f);
    EXPECT_EQ(attributes->groundMaterialWords[1], 5);
    // Without a move row the ground's factors apply in full.
    CharacterCtrl* rowless = Spawn(14, kParamId + 1);
    // The tables hold no row for id 1001, so there is no share to apply and the ground's 0.5
    // arrives unchanged, where the first character got 0.75.
    ASSERT_EQ(rowless->GetMoveRow(), nullptr);
    StandOnGround(rowless);
    Step(rowless->GetActionCtrl(), 0.1f);
    EXPECT_FLOAT_EQ(rowless->GetStatusRecord()->groundFactors[0], 0.5f);
}

TEST_F(ActionWorldTest, WetGroundShowsTheCommonRowsFullBodyEffect) {
    CharacterCtrl* character = Spawn();
    StandOnGround(character);
    CharacterActionCtrl* action = character->GetActionCtrl();
    ASSERT_NE(character->GetFullBodySfxCtrl(), nullptr);
    struct Case {
        zk_uint8 wetness;
        zk_int32 shown;
    };
    // Wetness 3 has no effect of its own and must clear the one shown. Going back to 2 afterwards
    // shows that the effect can start again after it has been cleared.
    const Case cases[] = {{2, 2002}, {4, 4004}, {3, 0}, {2, 2002}};
    for (const Case& c : cases) {
        ground.U8(21, c.wetness);
        // The character does not move: installing the changed row is enough, because the step
        // looks the ground row up again.
        Table(ChrParamSlot::GroundMaterialParam, {ground});
        Step(action, 0.1f);
        EXPECT_EQ(action->GetFullBodyEffectId(), c.shown);
        EXPECT_EQ(action->GetWetCtrl()->GetSourceMode(), c.wetness);
    }
    Step(action, 0.1f);
    EXPECT_EQ(action->GetFullBodyEffectId(), 2002);
}

TEST_F(ActionWorldTest, SlopeAnglesAreSignedAlongForwardAndRight) {
    CharacterCtrl* character = Spawn();
    // A ground tilted down towards +z (facing downhill along the character's forward, +z).
    const zk_float32 s = std::sqrt(0.5f);
    // The normal has length 1 and leans 45 degrees towards +z, so the slope angle is acos(0.7071)
    // = 0.7854. The pitch is the same angle with a minus sign for ground that falls away ahead,
    // and the roll is 0 as the normal has no x part.
    ChrPhysicalProxyTestAccess::SetGroundNormal(Proxy(character), {0.0f, s, s, 0.0f});
    Step(character->GetActionCtrl(), 0.1f);
    const ChrAttributeRecord* attributes = character->GetAttributeRecord();
    EXPECT_NEAR(attributes->slopeAngle, 0.7853982f, 1e-5f);
    EXPECT_NEAR(attributes->groundPitch, -0.7853982f, 1e-5f);
    EXPECT_NEAR(attributes->groundRoll, 0.0f, 1e-5f);
}

// ---- Fall and landing

TEST_F(ActionWorldTest, LandingPlaysWhenTheFallStopsHardEnough) {
    // Kind k reads word k - 1, so kind 5 finds 9005 in word 4. Word 1 belongs to kind 2, the
    // character's first material word, so picking the wrong word would show up as 9002.
    landing.I32(4 * 4, 9005).I32(4 * 1, 9002);
    struct Case {
        zk_float32 previous;
        zk_float32 now;
        bool plays;
    };
    // What counts is the fall speed lost in one frame. Losses of 2.0 and 1.5 play, while 0.8 and
    // 0.9 do not. In the second case the character is still falling fast, so the speed alone does
    // not decide.
    const Case cases[] = {
        {-5.0f, -3.0f, true}, {-5.0f, -4.2f, false}, {-0.9f, 0.0f, false}, {-1.5f, 0.0f, true}};
    for (const Case& c : cases) {
        effects.Clear();
        CharacterCtrl* character = Spawn();
        CharacterActionCtrl* action = character->GetActionCtrl();
        // The material words are set directly and the character is not put on the floor, so no
        // ground row overwrites them during the steps.
        character->GetAttributeRecord()->groundMaterialWords[0] = 2;
        character->GetAttributeRecord()->groundMaterialWords[1] = 5;
        character->GetStatusRecord()->landingValue = 1;
        ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = c.previous;
        // This first step only records the velocity. The landing check compares two frames, so the
        // drop must be seen before the stop.
        Step(action, 0.1f);
        ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = c.now;
        Step(action, 0.1f);
        EXPECT_EQ(action->IsLandingFlagSet(), c.plays) << c.previous << " " << c.now;
        ASSERT_EQ(effects.Sounds().size(), c.plays ? 1u : 0u);
        if (!c.plays) continue;
        // Kind 3, ground kind 5.
        EXPECT_EQ(effects.Sounds()[0].name, "c000004005");
        ASSERT_EQ(effects.effects.size(), 1u);
        EXPECT_EQ(effects.effects[0].effectId, 9005);
        EXPECT_EQ(effects.effects[0].category, 2u);
        // The effect is placed at the character, whose spawn height is 10.
        EXPECT_FLOAT_EQ(effects.effects[0].matrix.row[3].y, 10.0f);
    }
}

TEST_F(ActionWorldTest, LandingPlaysOncePerLandingAndOnlyForBodyEffectTypes) {
    landing.I32(4 * 3, 9001);
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    // Ground kind: the second word, or the first when the second is 1 (kind 1 itself has no
    // sound).
    character->GetAttributeRecord()->groundMaterialWords[0] = 4;
    // With the words 4 and 1 the ground kind is 4, which reads word 3 of the landing row and so
    // finds 9001.
    character->GetAttributeRecord()->groundMaterialWords[1] = 1;
    ChrStatusRecord* status = character->GetStatusRecord();
    // Without the landing value nothing plays.
    ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = -5.0f;
    Step(action, 0.1f);
    ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = 0.0f;
    Step(action, 0.1f);
    EXPECT_TRUE(effects.Sounds().empty());

    status->landingValue = 1;
    // Two complete falls with the landing value held at 1. The first stop plays and sets the
    // landing flag; the second finds the flag still set and stays silent, so one sound is
    // expected.
    for (zk_float32 velocity : {-5.0f, 0.0f, -5.0f, 0.0f}) {
        ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = velocity;
        Step(action, 0.1f);
    }
    EXPECT_EQ(effects.Sounds().size(), 1u);
    EXPECT_EQ(effects.effects.at(0).effectId, 9001);
    // The flag clears with the landing value; the next landing plays again.
    status->landingValue = 0;
    // The flag is cleared by a step that sees the landing value at 0. Changing the value to 0 and
    // back without a step in between would leave the flag set.
    Step(action, 0.1f);
    status->landingValue = 1;
    for (zk_float32 velocity : {-5.0f, 0.0f}) {
        ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(character)).y = velocity;
        Step(action, 0.1f);
    }
    EXPECT_EQ(effects.Sounds().size(), 2u);

    effects.Clear();
    CharacterCtrl* ghost = Spawn(13);
    ghost->GetStatusRecord()->landingValue = 1;
    // The same fall that has just played for type 14, with the landing value set, is silent for
    // type 13, so the type alone makes the difference.
    for (zk_float32 velocity : {-5.0f, 0.0f}) {
        ChrPhysicalProxyTestAccess::MeasuredVelocity(Proxy(ghost)).y = velocity;
        Step(ghost->GetActionCtrl(), 0.1f);
    }
    EXPECT_TRUE(effects.Sounds().empty());
}

TEST_F(ActionWorldTest, TheFallEffectPlaysOnceWhenTheDropReachesTheHeightReference) {
    ground.I32(28, 6060);
    CharacterCtrl* character = Spawn();
    StandOnGround(character);
    CharacterActionCtrl* action = character->GetActionCtrl();
    ChrStatusRecord* status = character->GetStatusRecord();
    Matrix44 world = character->GetWorldMatrix();
    // Changes the height in the kept matrix and leaves x and z alone. The matrix is captured by
    // reference, so a later move starts from the last one.
    auto moveTo = [&](zk_float32 height) {
        world.row[3].y = height;
        character->SetWorldMatrix(world);
    };
    // The falling value is the fall control's: the character leaves the ground falling, its fall
    // starts, then deepens (the falling value), which the next update's fall effect sees.
    const auto leaveGround = [&](CharacterCtrl* who) {
        ChrPhysicalProxyTestAccess::SetGrounded(Proxy(who), false);
        ChrPhysicalProxyTestAccess::SetGroundFound(Proxy(who), false);
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(Proxy(who), {0.0f, -1.0f, 0.0f, 0.0f});
        // Two steps are needed: the first starts the fall and the second deepens it, which sets
        // the Falling flag checked next. That ASSERT leaves the lambda only, not the test.
        Step(who->GetActionCtrl(), 0.1f, 2);
        ASSERT_TRUE(who->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::Falling));
    };
    leaveGround(character);
    Step(action, 0.1f);
    EXPECT_FLOAT_EQ(action->GetFallWindow(), 0.5f);
    moveTo(8.5f);  // 1.5 down, the height reference is 2
    Step(action, 0.1f);
    EXPECT_FALSE(action->IsFallFlagSet());
    // The drop is measured from where the fall began: 10 - 8 = 2, equal to the reference, so
    // reaching it is enough. The earlier 1.5 was not.
    moveTo(8.0f);
    Step(action, 0.1f);
    EXPECT_TRUE(action->IsFallFlagSet());
    moveTo(6.0f);
    Step(action, 0.1f);
    ASSERT_EQ(effects.effects.size(), 1u);
    EXPECT_EQ(effects.effects[0].effectId, 6060);
    EXPECT_EQ(effects.effects[0].category, 2u);
    // The effect appears at height 10, where the character left the ground, not at 8 or 6 where it
    // was when the drop was noticed.
    EXPECT_FLOAT_EQ(effects.effects[0].matrix.row[3].y, 10.0f);

    // The window stays open 0.5 s after the falling value clears (the character lands), then the
    // flag clears.
    ChrPhysicalProxyTestAccess::SetGrounded(Proxy(character), true);
    ChrPhysicalProxyTestAccess::SetGroundFound(Proxy(character), true);
    // The fall effect sees the falling value one update late, so this step clears Falling but
    // leaves the window at 0.5. The next two steps of 0.2 bring it to 0.1 with the flag still set,
    // and the one after them ends it at 0.
    Step(action, 0.2f);
    EXPECT_FALSE(status->GetStatusFlag(ChrStatusFlag::Falling));
    Step(action, 0.2f, 2);
    EXPECT_TRUE(action->IsFallFlagSet());
    Step(action, 0.2f);
    EXPECT_FLOAT_EQ(action->GetFallWindow(), 0.0f);
    EXPECT_FALSE(action->IsFallFlagSet());
    EXPECT_EQ(effects.effects.size(), 1u);

    // A type without body effects never plays it, nor does a character without a height
    // reference (no common row), whose drop would divide by zero.
    CharacterCtrl* plain = Spawn(11);
    CharacterCtrl* heightless = Spawn();
    // Set directly on the record, since the loaded rows would give this character a reference of 2
    // like the others.
    heightless->GetAttributeRecord()->heightReference = 0.0f;
    for (CharacterCtrl* other : {plain, heightless}) {
        StandOnGround(other);
        leaveGround(other);
        Step(other->GetActionCtrl(), 0.1f);
        world = other->GetWorldMatrix();
        // A drop from 10 to 4 is three times the reference of the other characters, so only the
        // type or the zero reference can hold the effect back.
        world.row[3].y = 4.0f;
        other->SetWorldMatrix(world);
        Step(other->GetActionCtrl(), 0.1f);
        EXPECT_FALSE(other->GetActionCtrl()->IsFallFlagSet());
    }
    EXPECT_EQ(effects.effects.size(), 1u);
}

// ---- Timers and lists

TEST_F(ActionWorldTest, AtMostFourBulletsAreHeldAndOneNoLongerRequestedIsReleased) {
    // Bullet rows for every id but 90; they fire without end, so an emitter lives until released.
    ZKTest::BulletTableLoader bulletTables;
    bulletTables.Attach(game->GetBulletManager());
    std::vector<ZKTest::ChrParamRow> rows;
    for (zk_uint32 id : {70u, 71u, 81u, 82u, 83u, 84u, 85u, 91u})
        rows.push_back(ZKTest::ChrParamRow(id, ZKTest::kBulletParamRowSize).U8(47, 255));
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kBulletParam, rows));
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    BulletEmitterManager* emitters = game->GetBulletEmitterManager();
    ChrTargetRecord* target = character->GetTargetRecord();
    // Team 3 together with the remap flag is what turns the request's attribute into 4 below.
    character->GetAttributeRecord()->teamByte = 3;
    character->GetAttributeRecord()->firstRemapFlag = 1;
    // Without the hold bit nothing is made.
    target->heldBulletParamId = 70;
    // An id alone is not enough: the request needs bit 0x8000 in bulletFlags, which the next block
    // sets.
    Step(action, 0.1f);
    EXPECT_EQ(emitters->GetEmitterCount(), 0);

    target->bulletFlags = 0x8000;
    target->heldBulletParamId = 71;
    Step(action, 0.1f);
    ASSERT_EQ(emitters->GetEmitterCount(), 1);
    ASSERT_EQ(action->GetHeldBullets().size(), 1u);
    const zk_uint32 first = action->GetHeldBullets()[0].emitterHandle;
    ASSERT_NE(emitters->FindRequest(first), nullptr);
    // Refers into the emitter manager, so it is read before the steps that follow release this
    // emitter.
    const BulletEmitRequest& request = *emitters->FindRequest(first);
    EXPECT_EQ(request.bulletParamId, 71);
    EXPECT_EQ(request.damageParamId, 71);
    EXPECT_EQ(request.owner, GameEntityHandle::FromCharacter(character));
    // Team type 3 in the first mode takes its partner attribute.
    EXPECT_EQ(request.attribute, 4);
    EXPECT_FLOAT_EQ(request.scales[0], 1.0f);
    // An unchanged id must not fire again: after three more frames there is still one emitter, and
    // it is the one behind the first handle.
    Step(action, 0.1f, 3);
    ASSERT_EQ(emitters->GetEmitterCount(), 1);
    EXPECT_TRUE(emitters->IsActive(first));

    // Five ids in turn: the one that stops being requested is released, and the list never holds
    // more than four.
    for (zk_int32 id = 81; id <= 85; ++id) {
        target->heldBulletParamId = id;
        Step(action, 0.1f);
        // The old entry goes in the same frame in which the new one is made, so changing ids does
        // not pile up entries or emitters.
        ASSERT_EQ(action->GetHeldBullets().size(), 1u);
        EXPECT_EQ(action->GetHeldBullets()[0].bulletParamId, id);
        ASSERT_EQ(emitters->GetEmitterCount(), 1);
        const BulletEmitRequest* held = emitters->FindRequest(action->GetHeldBullets()[0].emitterHandle);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->bulletParamId, id);
    }
    // A missing bullet row still takes its entry (so it is not retried every frame), with no emitter.
    target->heldBulletParamId = 90;
    Step(action, 0.1f, 2);
    ASSERT_EQ(action->GetHeldBullets().size(), 1u);
    // Handle 0 marks an entry without an emitter. The entry itself matters: it makes the id count
    // as handled for as long as it is requested.
    EXPECT_EQ(action->GetHeldBullets()[0].emitterHandle, 0u);
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
    // Pre-destruction releases every held emitter.
    target->heldBulletParamId = 91;
    Step(action, 0.1f);
    EXPECT_EQ(emitters->GetEmitterCount(), 1);
    // The emitter fires without end, so nothing else would stop it once the control is gone.
    action->PreDestroy();
    EXPECT_TRUE(action->GetHeldBullets().empty());
    EXPECT_EQ(emitters->GetEmitterCount(), 0);
    // The loader is local to this test while the game lives until TearDown, so the tables are
    // withdrawn here, before the loader goes out of scope.
    bulletTables.Shutdown();
}

TEST_F(ActionWorldTest, TheDelayedFlagAppliesAfterTheMainRowsDelay) {
    struct Case {
        zk_float32 delay;
        zk_uint8 delayedFlagSlot;
        zk_int32 framesToRaise;
        zk_int32 framesToLower;
    };
    // Frames of 0.25 s.
    const Case cases[] = {{0.0f, 0x00, 1, 1}, {1.0f, 0x00, 4, 4}, {1.0f, 0x02, 4, 1}, {0.3f, 0x00, 2, 2}};
    for (const Case& c : cases) {
        main.F32(316, c.delay);
        Table(ChrParamSlot::EnemyParam, {main});
        CharacterCtrl* character = Spawn();
        CharacterActionCtrl* action = character->GetActionCtrl();
        ChrStatusRecord* status = character->GetStatusRecord();
        character->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotDelayedFlag] =
            c.delayedFlagSlot;
        // The held flag takes the hold word together with the guard flag set next. From here on
        // the test switches the guard flag alone.
        character->GetMotionStateRecord()->holdWord = 1;
        status->SetStatusFlag(ChrStatusFlag::GuardStance, true);
        EXPECT_TRUE(action->IsHeldFlag());
        zk_int32 frames = 0;
        // The limit of 10 turns a counter that does not change into a failed frame count instead
        // of an endless loop.
        while (status->furtherCounters[CharacterActionCtrl::kCounterDelayedFlag] == 0 && frames < 10) {
            Step(action, 0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToRaise) << c.delay;
        EXPECT_TRUE(action->GetDelayedValue());
        // A steady frame resets the timer.
        Step(action, 0.25f);
        EXPECT_FLOAT_EQ(action->GetDelayTimer(), 0.0f);
        status->SetStatusFlag(ChrStatusFlag::GuardStance, false);
        frames = 0;
        while (status->furtherCounters[CharacterActionCtrl::kCounterDelayedFlag] == 1 && frames < 10) {
            Step(action, 0.25f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToLower) << c.delay << " " << int(c.delayedFlagSlot);
        EXPECT_FALSE(action->GetDelayedValue());
        // An interrupted change needs a delay longer than one frame of 0.25 s. With a delay of 0
        // the first frame would already complete it and there would be no running timer to look
        // at.
        if (c.delay < 0.5f) continue;
        // A flag that goes back before the delay is over only resets the timer.
        Step(action, 0.25f);
        status->SetStatusFlag(ChrStatusFlag::GuardStance, true);
        Step(action, 0.25f);
        EXPECT_FLOAT_EQ(action->GetDelayTimer(), 0.25f);
        status->SetStatusFlag(ChrStatusFlag::GuardStance, false);
        // The timer drops to 0 and does not pause at 0.25, so short flickers of the flag cannot
        // add up to the full delay.
        Step(action, 0.25f);
        EXPECT_FLOAT_EQ(action->GetDelayTimer(), 0.0f);
        EXPECT_EQ(status->furtherCounters[CharacterActionCtrl::kCounterDelayedFlag], 0);
    }
}

TEST_F(ActionWorldTest, TheFadeBitFadesTheModelWithTheStatusRecordsTimes) {
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    CharacterModelCtrl* model = character->GetModelCtrl();
    ChrStatusRecord* status = character->GetStatusRecord();
    status->fadeTimes[0] = 0.75f;
    status->fadeTimes[1] = 0.0f;
    status->fadeByte = 3;
    // With the bit clear from the start there is no change to react to. The duration must stay as
    // it was, even though fade times are already set.
    const zk_float32 before = model->GetFadeDuration();
    Step(action, 0.1f);
    EXPECT_EQ(model->GetFadeDuration(), before);
    // Set: faded in over the second time, 0 becoming the shortest fade.
    character->GetMotionStateRecord()->FadeFlagWord() = 0x10;
    // The second step shows that a bit that stays set does not disturb the fade begun on the
    // first.
    Step(action, 0.1f, 2);
    EXPECT_EQ(model->GetFadeOut(), 1);
    EXPECT_FLOAT_EQ(model->GetFadeDuration(), 0.0001f);
    // Cleared: faded out over the first time.
    character->GetMotionStateRecord()->FadeFlagWord() = 0;
    Step(action, 0.1f);
    EXPECT_EQ(model->GetFadeOut(), 0);
    EXPECT_FLOAT_EQ(model->GetFadeDuration(), 0.75f);
}

TEST_F(ActionWorldTest, ACameraRequestFadesTheModelAndHandsTheViewBack) {
    CharacterCtrl* character = Spawn(1);
    CharacterActionCtrl* action = character->GetActionCtrl();
    CharacterModelCtrl* model = character->GetModelCtrl();
    CameraManager* cameras = game->GetCameraManager();
    // The request is stored on the in-game camera operator, so that operator has to exist before
    // the character asks for the camera.
    ASSERT_TRUE(cameras->CreateOperator(CameraManager::kIngameSlot));
    const IngameCameraOperator* ingame = cameras->GetIngameCamera();
    ChrStatusRecord* status = character->GetStatusRecord();
    game->GetGameDataManager()->GetOptions()->localPlayerMarker = 1;
    Step(action, 0.1f);
    EXPECT_TRUE(status->GetStatusFlag(ChrStatusFlag::LocalPlayerMarker));

    // The call only notes the wish. The next Update places the request and starts the fade, which
    // is why a step follows RequestCamera and ReleaseCamera before something is checked.
    action->RequestCamera();
    Step(action, 0.1f);
    EXPECT_TRUE(action->IsCameraRequestActive());
    ASSERT_EQ(ingame->GetRequests().size(), 1u);
    EXPECT_EQ(ingame->GetRequests()[0].kind, 2);
    // The request carries the character's handle, and its id is remembered by the control, so that
    // the release can end this very request.
    EXPECT_EQ(ingame->GetRequests()[0].second, character->GetHandleWord());
    EXPECT_EQ(action->GetCameraOperator(), static_cast<zk_uint32>(ingame->GetRequests()[0].id));
    EXPECT_EQ(model->GetFadeOut(), 1);
    EXPECT_FLOAT_EQ(model->GetFadeDuration(), 0.5f);
    EXPECT_TRUE(status->GetStatusFlag(ChrStatusFlag::CameraRequest));
    // The marker gives way while the camera request runs, although the option is still on, and
    // comes back after the release.
    EXPECT_FALSE(status->GetStatusFlag(ChrStatusFlag::LocalPlayerMarker));
    // Asking again while active makes no second request.
    action->RequestCamera();
    Step(action, 0.1f);
    EXPECT_EQ(ingame->GetRequests().size(), 1u);

    // The view looks along (1, 1, 0) when it is handed back: the request ends and the in-game
    // camera turns to that view.
    Matrix44 view = Matrix44::Identity();
    // The view direction has length 1 and no z part: seen from +z towards +x its yaw is a quarter
    // turn, 1.5708, and it rises by 45 degrees, a pitch of 0.7854.
    view.row[2] = {std::sqrt(0.5f), std::sqrt(0.5f), 0.0f, 0.0f};
    ZKTest::UseTestCamera(cameras, view);
    action->ReleaseCamera();
    Step(action, 0.1f);
    EXPECT_FALSE(action->IsCameraRequestActive());
    EXPECT_TRUE(ingame->GetRequests().empty());
    EXPECT_TRUE(ingame->follow.resetImmediate);
    EXPECT_NEAR(ingame->follow.turnTargetYaw, 1.5707964f, 1e-5f);
    EXPECT_NEAR(ingame->follow.turnTargetPitch, 0.7853982f, 1e-5f);
    EXPECT_EQ(model->GetFadeOut(), 0);
    // The fade back takes 0.1 s, against 0.5 s when the request began.
    EXPECT_FLOAT_EQ(model->GetFadeDuration(), 0.1f);
    EXPECT_FALSE(status->GetStatusFlag(ChrStatusFlag::CameraRequest));
    EXPECT_TRUE(status->GetStatusFlag(ChrStatusFlag::LocalPlayerMarker));
}

TEST_F(ActionWorldTest, TimedConditionsCountWhileTheyHoldAndChargeTheStamina) {
    SpawnOptions options;
    options.scriptedCalculator = true;
    options.type = 1;  // the local player pays stamina
    CharacterCtrl* character = Spawn(options);
    ChrGaugeMeter& stamina = character->GetGaugeRecord()->stamina;
    // Far more than the test spends, so the gauge reaches neither 0 nor a limit that would cut a
    // charge short and falsify the differences.
    stamina.value = stamina.maximum = 1000.0f;
    CharacterActionCtrl* action = character->GetActionCtrl();
    ChrStatusRecord* status = character->GetStatusRecord();
    ChrMotionStateRecord* motion = character->GetMotionStateRecord();
    // The load reductions of ids 30 and 31.
    Scripted(character)->reductions[0] = 0.5f;
    Scripted(character)->reductions[1] = 0.25f;
    const zk_int32 counter = CharacterActionCtrl::kCounterTimedCondition;
    std::vector<zk_float32> amounts;
    zk_float32 last = stamina.value;
    // Runs one frame and records how much the gauge fell. A frame without a cost must give exactly
    // 0, so recovery during these frames would show up as well.
    auto charge = [&](zk_float32 dt) {
        Step(action, dt);
        amounts.push_back(last - stamina.value);
        last = stamina.value;
    };

    // (a) holds only in movement kind 4; unlocked it takes the common row's 20, locked its 24.
    motion->nodeStates[CharacterActionCtrl::kSlotTimedConditionA] = 0x02;
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 0);
    status->movementKind = 4;
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 1);
    // The character locks onto itself: the cost only asks whether there is a locked target, and
    // this saves spawning a second character.
    character->GetLockTargetCtrl()->LockOn(character, 0);
    ASSERT_NE(character->GetLockTargetCtrl()->GetLockedTarget(), nullptr);
    charge(0.5f);
    // (b) at the same time: the counter is raised once per condition.
    motion->nodeStates[CharacterActionCtrl::kSlotTimedConditionB] = 0x02;
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 2);
    // The stamina control's pause ends within each frame, so the counter reads as the conditions
    // hold it.
    ASSERT_EQ(amounts.size(), 4u);
    EXPECT_EQ(amounts[0], 0.0f);
    // The factor 2, the rate 3, 1 - 0.5 left after the reduction of id 30, and 0.5 s give 1.5.
    // Locked, the rate becomes 5 and the charge 2.5.
    EXPECT_FLOAT_EQ(amounts[1], 2.0f * 3.0f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(amounts[2], 2.0f * 5.0f * 0.5f * 0.5f);
    // Both conditions are charged in the same frame: 2.5 for (a), plus 2 * 7 * (1 - 0.25) * 0.5 =
    // 5.25 for (b) with the reduction of id 31, 7.75 together.
    EXPECT_FLOAT_EQ(amounts[3], 2.0f * 5.0f * 0.5f * 0.5f + 2.0f * 7.0f * 0.75f * 0.5f);
    // (c): sub-record 4's state byte 2.
    action->GetSubRecord4()->stateByte = 2;
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 3);
    // Condition (c) adds 2 * 11 * 0.5 = 11 with no reduction, which makes 18.75 for the frame.
    EXPECT_FLOAT_EQ(amounts.back(),
                    2.0f * 5.0f * 0.5f * 0.5f + 2.0f * 7.0f * 0.75f * 0.5f + 2.0f * 11.0f * 0.5f);
    // Ending lowers the counter, never below 0.
    motion->nodeStates[CharacterActionCtrl::kSlotTimedConditionA] = 0;
    motion->nodeStates[CharacterActionCtrl::kSlotTimedConditionB] = 0;
    action->GetSubRecord4()->stateByte = 0;
    // The three conditions end in one frame and the counter drops from 3 to 0, so each takes back
    // exactly the one it had added.
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 0);
    status->requestCounters[counter] = 0;
    // With nothing held there is nothing to take back, so the counter must not be lowered a second
    // time.
    charge(0.5f);
    EXPECT_EQ(status->requestCounters[counter], 0);
}

TEST_F(ActionWorldTest, ChannelsMapValueAndProxyValuesReachTheirRecords) {
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    CharacterOperator* characterOperator = character->GetOperator();
    // Channels are read only where channelPresent is set. Channel 1 goes to the status record with
    // priority 1000, while the absent channel 0 keeps priority 0. Channel 3 goes to the target
    // record and raises its position request bit.
    characterOperator->channelPresent[1] = 1;
    characterOperator->channelValue[1] = 22;
    characterOperator->channelPresent[3] = 1;
    characterOperator->channelValue[3] = 44;
    MapEntity floor;
    floor.SetPartType(1);
    floor.SetMapValue(1, 505);
    // Declared after the floor, so it is destroyed first and does not outlive the entity it holds.
    ChrProxyTestMapArea area(game->GetMapManager(), 4);
    ChrPhysicalProxyTestAccess::SetFloorPart(Proxy(character), area.Add(floor), -1);
    Step(action, 0.1f);
    const ChrStatusRecord* status = character->GetStatusRecord();
    EXPECT_EQ(status->channelValues[1], 22);
    EXPECT_EQ(status->channelPriorities[1], 1000);
    EXPECT_EQ(status->channelPriorities[0], 0);
    EXPECT_EQ(character->GetTargetRecord()->channelValue, 44);
    EXPECT_EQ(character->GetTargetRecord()->requestFlags & ChrTargetRecord::kRequestPosition, 1u);
    EXPECT_EQ(character->GetAttributeRecord()->mapValue, 505);
    // An empty handle stands for no floor, and the map value falls back to 1. It also frees the
    // proxy from an area that ends with this test.
    ChrPhysicalProxyTestAccess::SetFloorPart(Proxy(character), GameEntityHandle(), -1);
    Step(action, 0.1f);
    EXPECT_EQ(character->GetAttributeRecord()->mapValue, 1);
}

TEST_F(ActionWorldTest, TheAbnormalStateOfKind9RegistersAttack9070AndEndsItsCondition) {
    CharacterCtrl* character = Spawn();
    CharacterActionCtrl* action = character->GetActionCtrl();
    ChrSpEffectCtrlFake fake;
    // Hides the fixture's sound and effect log of the same name: within this test, effects means
    // the fake special-effect control.
    ChrSpEffectCtrlFake* effects = &fake;
    // Puts the fake in the character's place for as long as this object lives. It is declared
    // after the fake and so goes first, before the fake itself is destroyed.
    const ChrSpEffectCtrlInPlace inPlace(character, effects);
    ChrAttackDamageCtrl* damage = character->GetAttackDamageCtrl();
    ChrStatusRecord* status = character->GetStatusRecord();
    ASSERT_TRUE(effects && damage && status);
    struct Case {
        bool active;
        zk_int32 mark;  // 0 none, else status flag 23, status bit 82 or status bit 110
        bool applies;
    };
    // Two things must meet: an active state of kind 9 and at least one of the three marks. The
    // first two cases have one half each and do nothing; each mark is then enough by itself.
    const Case cases[] = {
        {true, 0, false}, {false, 23, false}, {true, 23, true}, {true, 82, true}, {true, 110, true}};
    // Without a damage row for 9070 the condition still ends but nothing is registered; with one,
    // attack 9070 is registered as its own sub-attack with kind -2.
    for (const bool withRow : {false, true}) {
        // The case without rows has to run first: once the rows are in the fixture's lists and
        // delivered, nothing takes them away again.
        if (withRow) {
            // Its damage values are added only when the row's control row (id 0) exists too.
            playerDamage.push_back(Row(9070, 124));
            damageCtrl.push_back(Row(0, 192));
            LoadTables();
        }
        for (const Case& c : cases) {
            effects->activeAbnormalKinds.clear();
            if (c.active) effects->activeAbnormalKinds.push_back(9);
            effects->addedBundles.clear();
            // Ends the attack left by the case before, so that the queue size below belongs to
            // this case alone. Serial 0 is passed when the queue is empty.
            damage->EndBySerial(damage->GetAttackQueue().empty() ? 0 : damage->GetAttackQueue()[0].serial);
            status->SetCondition(ChrCondition::AbnormalStateAttack, c.mark == 23);
            status->SetStatusFlag(ChrStatusFlag::TorchEffectAlive, c.mark == 82);
            status->SetStatusFlag(ChrStatusFlag::DamageBuildUp, c.mark == 110);
            Step(action, 0.1f);
            SCOPED_TRACE(::testing::Message()
                         << "row " << withRow << " active " << c.active << " mark " << c.mark);
            // The condition is ended by adding bundle 789. This happens with or without a damage
            // row, so the condition does not stay on merely because its attack cannot be made.
            EXPECT_EQ(effects->addedBundles,
                      c.applies ? std::vector<zk_int32>{789} : std::vector<zk_int32>{});
            ASSERT_EQ(damage->GetAttackQueue().size(), c.applies && withRow ? 1u : 0u);
            if (damage->GetAttackQueue().empty()) continue;
            EXPECT_EQ(damage->GetAttackQueue()[0].request.damageParamId, 9070);
            EXPECT_EQ(damage->GetAttackQueue()[0].request.sourceIndex, -2);
        }
    }
}

// ---- Pushes and results

TEST_F(ActionWorldTest, OnlyDerivedControlsPush) {
    SpawnOptions options;
    options.position = {0.0f, 0.0f, 0.0f, 1.0f};
    CharacterCtrl* x = Spawn(options);
    options.position = {0.0f, 0.0f, 1.0f, 1.0f};
    CharacterCtrl* o = Spawn(options);
    // Both characters push and stand one unit apart, so the null push record is the one thing left
    // that can stop the push.
    x->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = 0x02;
    o->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = 0x02;
    EXPECT_EQ(x->GetActionCtrl()->GetPushRecord(), nullptr);
    GameEntityCollideRecord record{{0.0f, 0.0f, 0.0f, 1.0f}, o};
    x->GetActionCtrl()->OnCollideCharacter(&record);
    // Not a character: nothing either.
    MapEntity wall;
    // The entity of a collision need not be a character: a map part has to be recognised and
    // ignored, not treated as one.
    GameEntityCollideRecord notCharacter{{0.0f, 0.0f, 0.0f, 1.0f}, &wall};
    x->GetActionCtrl()->OnCollideCharacter(&notCharacter);
    EXPECT_TRUE(ChrEffectRoutineTestSupport::ReceivedHits().empty());
}

TEST_F(ActionWorldTest, TheDeathMaskTakesInRangeBitsAndTheDeathFinishesWithItsControl) {
    CharacterActionCtrl* action = Spawn()->GetActionCtrl();
    // -1, 64 and 1000 must be dropped before the shift, since shifting a 64-bit value by a
    // negative count or by 64 or more is undefined. 0, 5 and 63 remain, the two ends of the range
    // among them.
    for (const zk_int32 bit : {0, 5, 63, -1, 64, 1000}) action->SetDeathMask(bit);
    EXPECT_EQ(action->GetDeathMask(), (zk_uint64{1} << 63) | (zk_uint64{1} << 5) | 1u);
    ChrDeadActionCtrl* dead = action->GetDeadActionCtrl();
    ASSERT_NE(dead, nullptr);
    // The state is written directly to keep this independent of how a death runs. Being dead is
    // not enough; the control must have reached its finished state.
    dead->state = ChrDeadActionCtrl::kStateDead;
    EXPECT_FALSE(action->IsDeathFinished());
    dead->state = ChrDeadActionCtrl::kStateFinished;
    EXPECT_TRUE(action->IsDeathFinished());
}

// Two characters face each other with controls that can push. Their load classes are scripted,
// because comparing them decides who moves whom. No push bit is set here, so each test chooses the
// pusher.
class ActionPushTest : public ActionWorldTest {
protected:
    // X at the origin facing +z, O one unit ahead facing -z; both with pushing controls.
    void SetUp() override {
        ActionWorldTest::SetUp();
        SpawnOptions options;
        options.makeAction = [](ZKKR::ZKAllocator* allocator,
                                CharacterCtrl* character) -> CharacterActionCtrl* {
            return NewGameObject<PushingActionCtrl>(allocator, "PushingActionCtrl", character);
        };
        options.scriptedCalculator = true;
        options.position = {0.0f, 0.0f, 0.0f, 1.0f};
        x = Spawn(options);
        options.position = {0.0f, 0.0f, 1.0f, 1.0f};
        o = Spawn(options);
        xPush = static_cast<PushingActionCtrl*>(x->GetActionCtrl());
        oPush = static_cast<PushingActionCtrl*>(o->GetActionCtrl());
        Face(x, 0.0f);
        Face(o, 3.14159265f);
        // The weight classes decide the body sizes.
        Scripted(x)->loadClass = 2;
        Scripted(o)->loadClass = 3;
    }
    void Collide(CharacterActionCtrl* on, CharacterCtrl* other) {
        // The record lives on the stack and serves this one call. Its contact position is the zero
        // vector, which is why the hit's first vector is reported as not present.
        GameEntityCollideRecord record{{0.0f, 0.0f, 0.0f, 1.0f}, other};
        on->OnCollideCharacter(&record);
    }
    CharacterCtrl* x = nullptr;
    CharacterCtrl* o = nullptr;
    PushingActionCtrl* xPush = nullptr;
    PushingActionCtrl* oPush = nullptr;
};

TEST_F(ActionPushTest, APushingCharacterFacingAnotherPushesItWithHit500) {
    // O pushes, but the collision is reported to X: the control that is told about it also checks
    // whether the other side is pushing it.
    o->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = 0x02;
    struct Case {
        zk_uint8 mode;
        bool partnerIsX;
        bool xPushing;
        bool hit;
    };
    // O pushes X when O has no partner yet (mode 0) or when X is its partner (mode 1). With
    // another partner it leaves X alone, and when X pushes as well the hit 500 does not come.
    const Case cases[] = {
        {0, false, false, true}, {1, true, false, true}, {1, false, false, false}, {0, false, true, false}};
    for (const Case& c : cases) {
        ChrEffectRoutineTestSupport::ReceivedHits().clear();
        oPush->push.pushingMode = c.mode;
        oPush->push.partner = c.partnerIsX ? x : nullptr;
        x->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = c.xPushing ? 0x02 : 0;
        xPush->push.resultWord = 1;  // keeps X's own rule out of the way
        Collide(xPush, o);
        const auto& hits = ChrEffectRoutineTestSupport::ReceivedHits();
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u) << int(c.mode) << c.partnerIsX << c.xPushing;
        if (!c.hit) continue;
        EXPECT_EQ(hits[0].record.hitId, 500);
        EXPECT_EQ(hits[0].target, x);
        EXPECT_EQ(hits[0].record.attacker, GameEntityHandle::FromCharacter(o));
        ASSERT_TRUE(hits[0].hasBlock);
        EXPECT_FLOAT_EQ(hits[0].block.additive[CharacterActionCtrl::kPushDamageKind], 3.0f);
        // The position (z = 0) is zero and so not present; the direction is.
        EXPECT_EQ(hits[0].record.vectorPresent[0], 0);
        EXPECT_EQ(hits[0].record.vectorPresent[1], 1);
        // The direction runs along O's forward, from O at z = 1 towards X at the origin.
        EXPECT_FLOAT_EQ(hits[0].record.vectors[1][0].z, -1.0f);
    }
    // Facing away (beyond the push angle of 0.5 rad) pushes nothing.
    ChrEffectRoutineTestSupport::ReceivedHits().clear();
    oPush->push.pushingMode = 0;
    x->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = 0;
    // O now looks along +z while X lies behind it, half a turn away and so far outside the push
    // angle.
    Face(o, 0.0f);
    Collide(xPush, o);
    EXPECT_TRUE(ChrEffectRoutineTestSupport::ReceivedHits().empty());
}

TEST_F(ActionPushTest, APushingCharacterTakesASmallerPartnerAndIsPushedBackByALargerOne) {
    x->GetMotionStateRecord()->nodeStates[CharacterActionCtrl::kSlotPush] = 0x02;
    Scripted(x)->loadClass = 4;
    Scripted(o)->loadClass = 2;
    Collide(xPush, o);
    // X's class 4 beats O's class 2, so X takes O as its partner and switches to mode 1 without a
    // hit.
    EXPECT_EQ(xPush->push.pushing, 1);
    EXPECT_EQ(xPush->push.pushingMode, 1);
    EXPECT_EQ(xPush->push.partner, o);
    EXPECT_TRUE(ChrEffectRoutineTestSupport::ReceivedHits().empty());

    xPush->push = ChrPushRecord();
    // Both classes are now 4, so an equal class already counts as too large to be pushed: X is hit
    // with 510 and O is named as the attacker.
    Scripted(o)->loadClass = 4;
    Collide(xPush, o);
    ASSERT_EQ(ChrEffectRoutineTestSupport::ReceivedHits().size(), 1u);
    EXPECT_EQ(ChrEffectRoutineTestSupport::ReceivedHits()[0].record.hitId, 510);
    EXPECT_EQ(ChrEffectRoutineTestSupport::ReceivedHits()[0].target, x);
    EXPECT_EQ(ChrEffectRoutineTestSupport::ReceivedHits()[0].record.attacker, GameEntityHandle::FromCharacter(o));
    EXPECT_EQ(xPush->push.resultWord, 2);
    EXPECT_EQ(xPush->push.pushing, 0);
    // With a result word set the rule waits; facing away it never applies.
    Collide(xPush, o);
    xPush->push.resultWord = 0;
    Face(x, 3.14159265f);
    Collide(xPush, o);
    EXPECT_EQ(ChrEffectRoutineTestSupport::ReceivedHits().size(), 1u);
}

// Each result type is applied to a target that records the hits it receives, with a plain second
// character as the attacker. The damage rows are added after the base set-up but before the first
// Spawn, which is what loads them.
class ActionHitResultTest : public ActionWorldTest {
protected:
    void SetUp() override {
        ActionWorldTest::SetUp();
        playerDamage.push_back(Row(300, 124));
        // Word 0 names the damage control row, here 40, and the float at 40 scales the throw
        // direction. Row 2400 leaves word 0 at zero, so it uses control row 0.
        playerDamage.back().I32(0, 40).F32(40, 2.5f);
        playerDamage.push_back(Row(2400, 124));
        damageCtrl.push_back(Row(40, 192));
        // The word at 12 is the reaction kind that type 3 passes on, and the word at 156 is the
        // value a throw receives.
        damageCtrl.back().I32(12, 4).I32(156, 66);
        // The self hit's damage row names control row 0.
        damageCtrl.push_back(Row(0, 192));
        SpawnOptions recording;
        recording.makeAction = [](ZKKR::ZKAllocator* allocator, CharacterCtrl* character) -> CharacterActionCtrl* {
            return NewGameObject<ChrEffectRoutineTestSupport::HitRecordingAction<CharacterActionCtrl>>(
                allocator, "HitRecordingAction", character);
        };
        target = Spawn(recording);
        attacker = Spawn();
        hit.record.desc.damageParamId = 300;
        hit.record.desc.owner = GameEntityHandle::FromCharacter(attacker);
    }
    HitDamageResult Apply(zk_int32 type, zk_int32 value = 0) {
        // A new result for each call, with hasFlag left at its default, so that only the type
        // under test acts.
        HitDamageResult result;
        result.actionType = type;
        result.actionValue = value;
        target->GetActionCtrl()->OnApplyHit(&hit, target, &result);
        return result;
    }
    CharacterCtrl* target = nullptr;
    CharacterCtrl* attacker = nullptr;
    HitDamageInfo hit;
};

TEST_F(ActionHitResultTest, AFlaggedResultSetsTheHitWordAndTheGrabRemembersTheAttacker) {
    HitDamageResult result;
    // The flag value is used only because hasFlag is set. No action type is given, so the hit word
    // and the remembered attacker come from the flagged result itself.
    result.hasFlag = 1;
    result.flagValue = 17;
    target->GetActionCtrl()->OnApplyHit(&hit, target, &result);
    EXPECT_EQ(target->GetMotionStateRecord()->hitWord, 17);
    EXPECT_EQ(target->GetActionCtrl()->GetGrabCtrl()->rememberedAttacker, hit.record.desc.owner);
}

TEST_F(ActionHitResultTest, TypeThreeGivesTheReactionRecordTheControlRowsKind) {
    // Hit-back row 0: kind 4 is level 3, whose pair is (3.25, 3.5).
    Row matrix(0, 24);
    // The matrix row has one word per kind. Kind 4 leads to level 3 and the other kinds to 0, so
    // reading a different word would give another level.
    for (zk_int32 kind = 0; kind < 6; ++kind) matrix.I32(4 * kind, kind == 4 ? 3 : 0);
    Row levels(0, 40);
    // A level is a pair of floats, 8 bytes, so level 3 begins at 3 * 8 = 24 and its second value
    // is at 28.
    levels.F32(24, 3.25f).F32(28, 3.5f);
    Table(ChrParamSlot::HitBackMatrixParam, {matrix});
    Table(ChrParamSlot::HitBackParam, {levels});
    Apply(3);
    EXPECT_EQ(target->GetStatusRecord()->markHit, 1);
    ChrHitReactionRecord* reaction = target->GetActionCtrl()->GetHitReactionRecord();
    EXPECT_EQ(reaction->lastKind, 4);
    EXPECT_EQ(reaction->GetValue(), 3);
    EXPECT_FLOAT_EQ(target->GetStatusRecord()->hitBackPair[1], 3.5f);
    EXPECT_TRUE(target->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::HitBack));
    // Without the damage row nothing happens.
    target->GetStatusRecord()->markHit = 0;
    // 301 has no damage row, so neither the control row nor a kind can be found. The mark cleared
    // just before must then stay at 0.
    hit.record.desc.damageParamId = 301;
    Apply(3);
    EXPECT_EQ(target->GetStatusRecord()->markHit, 0);
}

TEST_F(ActionHitResultTest, TypeOneStartsAThrowAwayFromTheCharactersForward) {
    Apply(1);
    ChrThrowSubRecord* thrower = target->GetActionCtrl()->GetSubRecord6();
    ASSERT_EQ(thrower->throwCount, 1);
    // The target faces +z, so the throw goes towards -z. The scaled direction is that times the
    // 2.5 from the damage row.
    EXPECT_FLOAT_EQ(thrower->throwDirection.z, -1.0f);
    EXPECT_FLOAT_EQ(thrower->throwScaledDirection.z, -2.5f);
    EXPECT_EQ(thrower->throwValue, 66);
    // The throw test refuses, or the attacker is gone: no throw.
    GetChrActionRoutineLog().throwAllowed = false;
    Apply(1);
    // Allowed again, so that the empty owner handle is the only reason left for the last refusal.
    // The count staying at 1 covers both attempts.
    GetChrActionRoutineLog().throwAllowed = true;
    hit.record.desc.owner = GameEntityHandle();
    Apply(1);
    EXPECT_EQ(thrower->throwCount, 1);
}

TEST_F(ActionHitResultTest, TypeFourGrabsOnlyForAGrabbingAttacker) {
    // The attacker's status flag is not set yet, so the grab control must stay untouched. Setting
    // it below is the one difference between the two calls.
    Apply(4, 9);
    ChrGrabActionCtrl* grab = target->GetActionCtrl()->GetGrabCtrl();
    EXPECT_TRUE(grab->grabAttacker.IsEmpty());
    attacker->GetStatusRecord()->SetStatusFlag(ChrStatusFlag::Damage, true);
    Apply(4, 9);
    EXPECT_EQ(grab->grabAttacker, hit.record.desc.owner);
    EXPECT_EQ(grab->grabValue, 9);
}

TEST_F(ActionHitResultTest, TypeFiveHitsTheCharacterItselfAndTellsTheAi) {
    ZKTest::RecordingAi ai(game->GetAiManager(), target);
    const HitDamageResult result = Apply(5);
    const auto& hits = ChrEffectRoutineTestSupport::ReceivedHits();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].record.hitId, 2400);
    EXPECT_EQ(hits[0].target, target);
    // The hit on the character itself names the target as its own attacker, while the AI is told
    // about the real attacker.
    EXPECT_EQ(hits[0].record.attacker, GameEntityHandle::FromCharacter(target));
    EXPECT_FLOAT_EQ(hits[0].record.vectors[1][0].z, -1.0f);
    ASSERT_EQ(ai.damaged.size(), 1u);
    EXPECT_EQ(ai.damaged[0].source, attacker);
    EXPECT_EQ(ai.damaged[0].victim, target);
    (void)result;
}

TEST_F(ActionWorldTest, HitEventsReachTheReceiverOnlyWhileTheCharacterLives) {
    main.F32(44, 100.0f);
    CountingReceiver receiver;
    SpawnOptions options;
    options.makeAction = [&receiver](ZKKR::ZKAllocator* allocator,
                                     CharacterCtrl* character) -> CharacterActionCtrl* {
        // The receiver is attached before the control is handed to Initialize, so it is in place
        // for the character's whole life.
        ReceivingActionCtrl* action =
            NewGameObject<ReceivingActionCtrl>(allocator, "ReceivingActionCtrl", character);
        action->receiver = &receiver;
        return action;
    };
    CharacterCtrl* alive = Spawn(options);
    ASSERT_TRUE(alive->IsVitalAboveZero());
    alive->GetActionCtrl()->OnHitEvent(1, 2);
    EXPECT_EQ(receiver.events, std::vector<zk_int32>{102});
    // The same options, maker included, now build a character with vitals at 0. Its event must not
    // reach the shared receiver, whose count stays at 1.
    options.vitalValue = 0;
    CharacterCtrl* dead = Spawn(options);
    dead->GetActionCtrl()->OnHitEvent(3, 4);
    EXPECT_EQ(receiver.events.size(), 1u);
}

TEST_F(ActionWorldTest, ServicesAnswerFromTheCharacterAndItsComponents) {
    SpawnOptions options;
    options.scriptedCalculator = true;
    CharacterCtrl* character = Spawn(options);
    CharacterActionCtrl* action = character->GetActionCtrl();
    ChrPhysicalProxyTestAccess::SetOffsets(Proxy(character), 1.0f, 3.0f);
    Vector4 out;
    action->GetOffsetPosition(&out, 0.5f);
    // The two offsets are scaled by 0.5: x = 1 * 0.5 and z = 3 * 0.5. The height is the
    // character's own 10.
    EXPECT_FLOAT_EQ(out.x, 0.5f);
    EXPECT_FLOAT_EQ(out.y, 10.0f);
    EXPECT_FLOAT_EQ(out.z, 1.5f);

    // The product of the calculator's eight adjustments.
    for (zk_int32 i = 0; i < 8; ++i)
        Scripted(character)->adjusts[i] = 1.0f + 0.5f * static_cast<zk_float32>(i % 2);
    // The adjustments alternate between 1 and 1.5, so the four odd ones multiply to 5.0625. An
    // adjustment left out or used twice changes the product if it is one of the 1.5 values.
    EXPECT_FLOAT_EQ(action->GetSpeedFactor(nullptr), 1.5f * 1.5f * 1.5f * 1.5f);

    action->SetDeathMode(2);
    EXPECT_EQ(action->GetDeadActionCtrl()->deathKind, 2);
    EXPECT_FALSE(action->HasLockCounter());
    character->GetStatusRecord()->lockCounters[0] = 1;
    EXPECT_TRUE(action->HasLockCounter());

    // The handler keeps a reference on the shared object for its life.
    CharacterActionCtrlTest::SharedObject shared;
    shared.AddRef();
    auto* handler = static_cast<CharacterTimeActEventHandler*>(action->CreateTimeActEventHandler(&shared));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetCharacter(), character);
    // One reference belongs to the test and one to the handler. Deleting the handler gives its own
    // back, and the count returns to 1.
    EXPECT_EQ(shared.GetRefCount(), 2);
    EXPECT_EQ(handler->CreateTrack(nullptr, nullptr), nullptr);
    DeleteGameObject(heap, handler);
    EXPECT_EQ(shared.GetRefCount(), 1);
    GetGameObjectCreationControl().failCreation = {"CharacterTimeActEventHandler"};
    // When the handler cannot be made, no reference may be left behind: nobody would hold it or
    // give it back.
    EXPECT_EQ(action->CreateTimeActEventHandler(&shared), nullptr);
    EXPECT_EQ(shared.GetRefCount(), 1);
}

TEST_F(ActionWorldTest, TheWeaponDisplayFollowsTheStatusFlagsAndTheModel) {
    // The appearance outlives the character, as the creation record's does.
    ChrAsmCtrl& appearance = m_appearance;
    SpawnOptions options;
    options.appearance = &appearance;
    CharacterCtrl* character = Spawn(options);
    CharacterActionCtrl* action = character->GetActionCtrl();
    ChrStatusRecord* status = character->GetStatusRecord();
    typedef std::vector<std::pair<zk_int32, zk_int32>> Displays;
    struct Case {
        zk_uint8 weaponState;
        zk_uint8 lock;
        bool flag17;
        bool flag18;
        zk_int32 blocking;
        zk_int32 weaponWord;
        Displays shown;
    };
    // Each pair is a weapon index with 1 for shown. The state flag takes away weapon 0 and the
    // lock flag weapon 1. The two conditions do the same to one weapon each, while a blocking
    // value or a weapon word hides both.
    const Case cases[] = {
        {0, 0, false, false, 0, 0, {{0, 1}, {1, 1}}},
        {1, 0, false, false, 0, 0, {{1, 1}}},
        {0, 1, false, false, 0, 0, {{0, 1}}},
        {1, 1, false, false, 0, 0, {}},
        {0, 0, true, true, 0, 0, {}},
        {0, 0, false, false, 1, 0, {}},
        {0, 0, false, false, 0, 5, {}},
    };
    for (const Case& c : cases) {
        // The list only grows as the display is refreshed, so it is emptied to keep the entries of
        // one case apart from those of the next.
        appearance.weaponDisplays.clear();
        appearance.weaponStateFlag = c.weaponState;
        appearance.weaponLockFlag = c.lock;
        status->SetCondition(ChrCondition::KeepsWeapon0Hidden, c.flag17);
        status->SetCondition(ChrCondition::KeepsWeapon1Hidden, c.flag18);
        status->blockingValue = c.blocking;
        character->GetMotionStateRecord()->weaponWords[1] = c.weaponWord;
        // The weapon display belongs to UpdateEffects, which Step does not call.
        action->UpdateEffects(Frame(0.1f));
        EXPECT_EQ(appearance.weaponDisplays, c.shown) << int(c.weaponState) << int(c.lock) << c.flag17;
    }
    // The proxy's two values and the camera value reach the model object too.
    ChrPhysicalProxyTestAccess::SetFloorIds(Proxy(character), 7, 9);
    // Taken over by the step that follows, as with the camera itself: the value on the appearance
    // is 1 while the request runs and 0 after the release.
    action->RequestCamera();
    Step(action, 0.1f);
    EXPECT_EQ(appearance.proxyValues[0], 7);
    EXPECT_EQ(appearance.proxyValues[1], 9);
    EXPECT_EQ(appearance.cameraValue, 1);
    action->ReleaseCamera();
    Step(action, 0.1f);
    EXPECT_EQ(appearance.cameraValue, 0);
}

}  // namespace CharacterActionCtrlTest
