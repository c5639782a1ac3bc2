// The player's critical attacks: the search's gates, its three tests at their limits on
// candidates of the target table (the reference point their dummy polygon 8), the table's order,
// and the attack that prepares the throw (codes, grab words, values, the grab's damage steps and
// partner) or, for a requested grab, runs hand 1's own command.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/Character/Action/Grab/ChrGrabRowTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/PlayerActionTestCharacter.h"
#include "Title/Game/Character/SpEffect/SpEffectTestSupport.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabActionCtrl.h"
#include "Title/Source/Game/Character/Action/Grab/ChrGrabSync.h"
#include "Title/Source/Game/Character/Action/Player/PlayerCriticalAttack.h"
#include "Title/Source/Game/Character/Action/Player/PlayerHandWeaponCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/WeaponEffectHost.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Fixtures/FakeTargets.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerCriticalAttackTest {

namespace F = ChrCommonParamRow;
// Rows hang off these keys: each weapon's category row is keyed id + 1 and its type row id + 2, so
// weapon 200 needs rows 201 and 202. Ids closer than 2 apart would make the hands' rows collide.
constexpr zk_int32 kLeftWeapon = 100;
constexpr zk_int32 kRightWeapon = 200;
// The motion rows of action-category kinds 22 (counter B), 23 (counter A), 24 and 25 (from
// behind and the requested grab share their entry), and of hand 1's ordinary attack.
constexpr zk_int32 kMotionCounterB = 312000022;
// The digits above the last six matter as well as the id itself: the throw stores (id / 1000000) %
// 100, which gives 5 here, 12 for counter B and 99 for the attack from behind. All three differ,
// so a mixed-up row shows.
constexpr zk_int32 kMotionCounterA = 305000023;
constexpr zk_int32 kMotionBack = 299000024;
constexpr zk_int32 kMotionOrdinary = 5000;
constexpr zk_float32 kQuarterTurn = 0.78539816f;
// Chosen so that it can be read off the end of the grab animation word, as in 100007 for an attack
// from behind.
constexpr zk_int32 kPlayerParamKey = 7;

// Builds a weapon row whose values at bytes 12 and 16 must match the keys of the category and type
// rows that SetUp installs.
ZKTest::ChrParamRow WeaponRow(zk_int32 id) {
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), 200);
    row.I32(12, id + 1).I32(16, id + 2);
    // The attack values and the critical damage ids by target type (0, 1-2, 3-4) and kind.
    row.F32(72, 1.5f).F32(76, 2.5f);
    // Each kind takes 12 bytes, one id for each target type group, and the id spells out its own
    // cell: the hundreds give the group and the last digit the kind less one. Counter A on type 2
    // reads byte 84 + 12 = 96 and finds 8101; counter B on type 3 reads byte 88 + 24 = 112 and
    // finds 8202.
    for (zk_uint32 kind = 0; kind < 3; ++kind) {
        row.I32(80 + 12 * kind, 8000 + static_cast<zk_int32>(kind))
            .I32(84 + 12 * kind, 8100 + static_cast<zk_int32>(kind))
            .I32(88 + 12 * kind, 8200 + static_cast<zk_int32>(kind));
    }
    return row;
}

// The floats 0.25 and 0.75 come back as the two stamina drains and 901 to 903 as the damage ids of
// the grab's three attack slots. The sub-type ends up in the last attack's sub-type, 3 for the
// critical rows and 1 for the ordinary one.
ZKTest::ChrParamRow MotionRow(zk_int32 id, zk_uint8 subType) {
    ZKTest::ChrParamRow row(static_cast<zk_uint32>(id), 80);
    row.I32(0, id).U8(4, subType).F32(8, 0.25f).F32(12, 0.75f).I32(44, 901).I32(48, 902).I32(52, 903);
    return row;
}

// Finds its dummy polygon 8 at the given world position (none until one is given).
class DummyModel final : public ZKTest::TestCharacterModelCtrl {
public:
    // The entry sits at its own local origin and the matrix carries the translation, so the point
    // found is exactly the value of at. The caller's reference matrix is ignored, which means that
    // moving the character does not move the point.
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44&) override {
        if (id != PlayerCriticalAttack::kReferenceDummyPoly || !placed) return false;
        Matrix44 world = Matrix44::Identity();
        world.row[3] = at;
        std::memset(&entry, 0, sizeof(entry));
        entry.position = {0.0f, 0.0f, 0.0f, 1.0f};
        entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
        entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
        entry.useUpward = 1;
        // The query is handed the entry's address, so the entry is a member that outlives this
        // call and not a local.
        query.Set(&entry, ModelMatrixMath::FromRowMatrix(world), 0);
        return true;
    }
    // Answers with polygon 8's point whatever id is asked for, and fails likewise while none is
    // placed.
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32, const Matrix44& reference) override {
        return FindDummyPoly(query, PlayerCriticalAttack::kReferenceDummyPoly, reference);
    }
    bool placed = false;
    Vector4 at = {0.0f, 0.0f, 0.0f, 1.0f};
    Flver::MdlDmyEntry entry;
};

// A candidate: its records, rows (type word 2 and generous limits), its target in the table and
// its model's dummy polygon 8; its calculator measures angles from its facing.
class Candidate : public ZKTest::DamageTestCharacter {
public:
    Candidate(zk_uint32 slot, zk_uint32 serial) : DamageTestCharacter(slot, serial), targetCtrl(this) {
        common.I32(F::kCriticalTypeWord.offset, 2);
        // Three blocks of four limits, 16 bytes apart, all get the same values, so a candidate
        // close in front of the player passes unless a test tightens a limit. A test that needs an
        // exact limit writes that field itself.
        for (zk_uint32 base : {256u, 272u, 288u}) {
            common.F32(base, 0.5f).F32(base + 4, 0.5f).F32(base + 8, 1.0f).F32(base + 12, 3.0f);
        }
        SetParams();
        m_modelCtrl = &model;
        m_gameParamCalculator = &facing;
    }
    // Members are destroyed before the base destructor runs, so the pointer to the model member is
    // dropped first and the base never sees a dead model.
    ~Candidate() override { m_modelCtrl = nullptr; }
    // Stands at (x, y, z) facing +Z, or -Z (towards a player at the origin) when turned.
    void Place(zk_float32 x, zk_float32 y, zk_float32 z, bool turned = false) {
        Matrix44 world = Matrix44::Identity();
        // Both the X and the Z row are negated, which is a half turn about Y. Negating Z alone
        // would mirror the character instead of turning it.
        if (turned) {
            world.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
            world.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
        }
        world.row[3] = {x, y, z, 1.0f};
        SetWorldMatrix(world);
    }
    DummyModel model;
    ChrGameParamCalculator facing{this};
    ZKTest::FakeCharacterTarget targetCtrl;
};

// A player with a weapon in each hand and parameter rows of its own. The base class only gets
// pointers to the members below, so they have to stay in place for as long as it uses them.
class Body : public PlayerActionTestCharacter::PlayerCharacter {
public:
    Body() {
        assembly.equipmentReady = true;
        m_appearance = &assembly;
        equip.SetWeapon(0, 0, kLeftWeapon);
        equip.SetWeapon(1, 0, kRightWeapon);
        SetEquipData(&equip);
        mainRow.I32(0, kPlayerParamKey);
        // These four factors of 0.5 and the four of 2.0 in the weapon type rows multiply to 1.0,
        // the value the throw test expects for every attack rate. Change one set and the other has
        // to follow.
        for (zk_uint32 i = 0; i < 4; ++i) moveRow.F32(236 + 4 * i, 0.5f);
        SetParamRows(mainRow.data.data(), nullptr, moveRow.data.data());
    }
    // Takes back each pointer the constructor handed out, since the equipment, assembly and rows
    // are gone by the time the base destructor runs.
    ~Body() override {
        SetEquipData(nullptr);
        m_appearance = nullptr;
        SetParamRows(nullptr, nullptr, nullptr);
    }
    ChrAsmTestCtrl assembly;
    EquipData equip;
    ZKTest::ChrParamRow mainRow{kPlayerParamKey, ZKTest::kChrMainRowSize};
    ZKTest::ChrParamRow moveRow{kPlayerParamKey, ZKTest::kChrMoveRowSize};
};

// The weapon effects go nowhere.
class QuietHost final : public WeaponEffectHost {
public:
    zk_int32 CreateCharacterEffect(CharacterCtrl*, zk_int32, zk_int32) override { return 1; }
    void EndCharacterEffect(CharacterCtrl*, zk_int32, EndMode, zk_float32) override {}
    zk_int32 CreateWeaponEffect(CharacterCtrl*, zk_int32, zk_int32, zk_int32) override { return 1; }
    void EndWeaponEffect(CharacterCtrl*, zk_int32, zk_int32, bool, zk_float32) override {}
    void ShowWeaponEffect(CharacterCtrl*, zk_int32, zk_int32, bool) override {}
};

// Public: the cases' lambdas change the scene.
class CriticalTest : public SpEffectTestSupport::SpEffectTest {
public:
    // The order counts: the parameter tables go in first, then the body is made and given its
    // team, and only then is the controller initialised with it. A failed ASSERT here ends the
    // set-up and googletest skips the test's body.
    void SetUp() override {
        SpEffectTest::SetUp();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                    ZKTest::WriteChrParamTable({WeaponRow(kLeftWeapon), WeaponRow(kRightWeapon)})));
        std::vector<ZKTest::ChrParamRow> categories;
        std::vector<ZKTest::ChrParamRow> types;
        for (zk_int32 id : {kLeftWeapon, kRightWeapon}) {
            // Keyed id + 1 to match the value at byte 12 of the weapon row; the type row below is
            // keyed id + 2 for byte 16.
            ZKTest::ChrParamRow category(static_cast<zk_uint32>(id + 1), 256);
            // Kind 1 of every style, then kinds 22, 23 and 24/25.
            for (zk_uint32 style = 0; style < 5; ++style) category.I32(40 * style, kMotionOrdinary);
            category.I32(244, kMotionCounterB).I32(248, kMotionCounterA).I32(252, kMotionBack);
            categories.push_back(category);
            ZKTest::ChrParamRow type(static_cast<zk_uint32>(id + 2), 320);
            // The three 0.25 values are the weapon's additions to the angle allowance. The two ids
            // are 4000 plus their own byte offset, so an expected 4164 or 4168 tells which field
            // was read.
            type.F32(68, 0.25f).F32(72, 0.25f).F32(76, 0.25f).I32(164, 4164).I32(168, 4168);
            for (zk_uint32 i = 0; i < 4; ++i) type.F32(288 + 4 * i, 2.0f);
            types.push_back(type);
        }
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponActionCategoryParam, ZKTest::WriteChrParamTable(categories)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam, ZKTest::WriteChrParamTable(types)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponAttackMotionParam,
                                    ZKTest::WriteChrParamTable({MotionRow(kMotionOrdinary, 1), MotionRow(kMotionBack, 3),
                                                                MotionRow(kMotionCounterA, 3),
                                                                MotionRow(kMotionCounterB, 3)})));
        // A hostile team for the player's.
        for (zk_int32 team = 0; team < ChrAttributeTable::kAttributeCount && hostile < 0; ++team)
            if (ChrAttributeTable::IsKindAorC(kPlayerTeam, team)) hostile = team;
        // Like the search above it, this stops at the first match because the index leaves -1.
        // Friendly here just means a team for which the attribute test fails.
        for (zk_int32 team = 0; team < ChrAttributeTable::kAttributeCount && friendly < 0; ++team)
            if (!ChrAttributeTable::IsKindAorC(kPlayerTeam, team)) friendly = team;
        // An index still at -1 would turn into team byte 255 when Add casts it, so a table without
        // such a team has to stop the test here.
        ASSERT_GE(hostile, 0);
        ASSERT_GE(friendly, 0);
        body = std::make_unique<Body>();
        body->attribute.teamByte = kPlayerTeam;
        ASSERT_TRUE(ctrl.Init(body.get(), &host));
        // The controller is given the commands' addresses, so a test can edit the array afterwards
        // and the next search sees the change without another call.
        ctrl.SetCommands(&commands[0], &commands[1], &cast);
        Defaults();
    }
    // Hand 1 presses button 1 for an ordinary attack in holding style 1; the player is driven
    // here and stands at the origin facing +Z.
    void Defaults() {
        // Run again before each case of the gate test so that a case states only its one
        // difference. It restores the inputs of the request, but not the player's status or motion
        // record; tests that run the attack reset those themselves.
        body->manipulator.SetBit0(8, true);
        body->manipulator.SetBit0(9, true);
        body->op.SetLocallyDriven(true);
        body->equip.SetHoldStyle(1);
        // Starts from a fresh command, so that a field changed by an earlier case and not listed
        // below cannot linger.
        commands[1] = AttackCommand{};
        commands[1].hand = 1;
        commands[1].button = 1;
        commands[1].kind = 1;
        commands[1].style = 2;
        commands[1].subType = 1;
        commands[1].attackMotionId = kMotionOrdinary;
    }
    // Unwinds the set-up: the controller lets go while the body still exists, the candidates leave
    // the managers while those are alive, and the base class, which owns the scene, comes last.
    void TearDown() override {
        ctrl.Finalise();
        TearDownCandidates();
        characters->ClearLists();
        body.reset();
        tables.reset();
        SpEffectTest::TearDown();
    }
    // A hostile candidate at (x, y, z), added to the target table after those before it.
    Candidate* Add(zk_float32 x, zk_float32 y, zk_float32 z) {
        // The fixture owns the candidate through its list and deletes it by hand, so the returned
        // pointer is good until TearDownCandidates. Slots count up from 40 with the list's size,
        // and the order of calls is the order in the target table.
        auto* c = new Candidate(40 + static_cast<zk_uint32>(candidates.size()), characters->GetNextSerial());
        c->SetChrType(14);
        c->AddReference();
        characters->RegisterCharacter(c);
        c->attributes.teamByte = static_cast<zk_uint8>(hostile);
        c->Place(x, y, z);
        ZKTest::RegisterTarget(game->GetTargetManager(), &c->targetCtrl);
        candidates.push_back(c);
        return c;
    }
    // Each candidate leaves the target table and the character manager before it is deleted, or
    // both would keep dangling pointers. Clearing the list makes a second call harmless and starts
    // the slots at 40 again, so cases can call this first and TearDown once more.
    void TearDownCandidates() {
        for (Candidate* c : candidates) {
            ZKTest::UnregisterTarget(game->GetTargetManager(), &c->targetCtrl);
            characters->UnregisterCharacter(c);
            delete c;
        }
        candidates.clear();
    }
    // Runs the search alone, without the attack that MainStep would go on to start. The result is
    // 0 for nothing, 1 for an attack from behind, 2 for counter A, 3 for counter B and 4 for a
    // requested grab.
    zk_int32 Search() {
        ctrl.SearchCritical();
        return ctrl.GetCriticalKind();
    }
    bool TargetIs(const Candidate* c) const { return ctrl.GetCriticalTarget().GetCharacter() == c; }

    static constexpr zk_uint8 kPlayerTeam = 1;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    zk_int32 hostile = -1;
    zk_int32 friendly = -1;
    std::unique_ptr<Body> body;
    QuietHost host;
    PlayerHandWeaponCtrl ctrl;
    AttackCommand commands[2];
    CastCommand cast;
    std::vector<Candidate*> candidates;
};

TEST_F(CriticalTest, TheSearchNeedsHand1sButton1AndADrivenPlayerOutsideHoldingStyle2) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture and reach the scene through the
        // fixture passed in.
        void (*change)(CriticalTest&);
        zk_int32 kind;
    };
    const Case cases[] = {
        {"a candidate behind its back", [](CriticalTest&) {}, 1},
        {"holding style 2", [](CriticalTest& t) { t.body->equip.SetHoldStyle(2); }, 0},
        {"no hand 1 request bit", [](CriticalTest& t) { t.body->manipulator.SetBit0(9, false); }, 0},
        {"button 2", [](CriticalTest& t) { t.commands[1].button = 2; }, 0},
        {"a remotely driven player", [](CriticalTest& t) { t.body->op.SetLocallyDriven(false); }, 0},
        {"a command of kind 5", [](CriticalTest& t) { t.commands[1].kind = 5; }, 0},
        {"kind 8 sub-type 7 asks for a grab", [](CriticalTest& t) {
             t.commands[1].kind = 8;
             t.commands[1].subType = 7;
         }, 4},
    };
    // This one candidate qualifies throughout, as the first case proves, so a result of 0 in a
    // later case can only come from the gate that case closes.
    Add(0.0f, 0.0f, 1.0f);  // in front of the player, its back turned to it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults();
        c.change(*this);
        EXPECT_EQ(Search(), c.kind);
        // A target belongs to kinds 1 to 3 only. The requested grab, kind 4, leaves it unset even
        // though a suitable candidate stands there.
        EXPECT_EQ(ctrl.GetCriticalTarget().IsSet(), c.kind == 1 || c.kind == 2 || c.kind == 3);
    }
}

TEST_F(CriticalTest, TheAttackFromBehindHoldsAtItsLimits) {
    // The player at the origin facing +Z; the candidate's back turned to it. Limits: distance,
    // height, elevation angle and angle allowance (the weapon adds 0.25 to the allowance).
    struct Case {
        const char* name;
        Vector4 at;
        zk_float32 distance;
        zk_float32 height;
        zk_float32 elevation;
        zk_float32 allowance;
        bool found;
    };
    // The distance to (1, 0, 1) is the square root of 1 + 1. As the limit itself it must still
    // pass, and the next smaller float must fail, which pins the comparison as inclusive.
    const zk_float32 diagonal = std::sqrt(2.0f);
    const Case cases[] = {
        {"exactly at the distance and at a quarter turn", {1.0f, 0.0f, 1.0f, 1.0f}, diagonal, 1.0f, 0.5f, 1.0f, true},
        {"just beyond the distance", {1.0f, 0.0f, 1.0f, 1.0f}, std::nextafter(diagonal, 0.0f), 1.0f, 0.5f, 1.0f,
         false},
        {"just beyond a quarter turn", {1.01f, 0.0f, 1.0f, 1.0f}, 3.0f, 1.0f, 0.5f, 1.0f, false},
        {"its facing beyond the allowance", {1.0f, 0.0f, 1.0f, 1.0f}, 3.0f, 1.0f, 0.5f, 0.5f, false},
        {"exactly at the height", {0.0f, 1.0f, 1.0f, 1.0f}, 3.0f, 1.0f, 1.0f, 1.0f, true},
        {"too high", {0.0f, 1.0f, 1.0f, 1.0f}, 3.0f, 0.99f, 1.0f, 1.0f, false},
        {"too steep above", {0.0f, 1.0f, 1.0f, 1.0f}, 3.0f, 1.0f, 0.5f, 1.0f, false},
    };
    Candidate* c = Add(0.0f, 0.0f, 0.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each failing case breaks one limit and leaves room in the others. At (1.01, 0, 1) the
        // angle is atan(1.01), about 0.790, over the quarter turn of 0.785 but inside the
        // allowance of 1.0. At (0, 1, 1) the elevation is about 0.785, which passes a limit of 1.0
        // and fails 0.5.
        c->Place(k.at.x, k.at.y, k.at.z);
        // The row gets the allowance less the weapon's 0.25, so the sum used by the test is the
        // case's figure: 1.0 is stored as 0.75 and 0.5 as 0.25.
        c->common.F32(F::kBackCriticalDistance.offset, k.distance)
            .F32(F::kBackCriticalHeight.offset, k.height)
            .F32(F::kBackCriticalElevation.offset, k.elevation)
            .F32(F::kBackCriticalAngle.offset, k.allowance - 0.25f);
        EXPECT_EQ(Search(), k.found ? 1 : 0);
        EXPECT_EQ(TargetIs(c), k.found);
    }
}

TEST_F(CriticalTest, TheReferencePointIsTheCandidatesDummyPolygon8) {
    // Off to the side: the player's facing angle to the position is far beyond a quarter turn,
    // but the dummy polygon is straight ahead.
    Candidate* c = Add(3.0f, 0.0f, 1.0f);
    // The position is about 3.16 away, so a limit of 4 rules distance out as the reason for the
    // first miss. What is left is the angle, atan(3), about 1.25 against 0.785.
    c->common.F32(F::kBackCriticalDistance.offset, 4.0f);
    EXPECT_EQ(Search(), 0);
    c->model.placed = true;
    // One unit straight ahead, while the candidate itself stays at (3, 0, 1). Only the reference
    // point changes between the two searches.
    c->model.at = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(Search(), 1);
    EXPECT_TRUE(TargetIs(c));
}

TEST_F(CriticalTest, TheFirstQualifyingEntryOfTheTargetTableWins) {
    struct Case {
        const char* name;
        // The friendly team is passed in because a lambda without captures cannot read the
        // fixture's member.
        void (*change)(Candidate&, zk_int32 friendly);
        zk_int32 winner;
    };
    const Case cases[] = {
        {"both qualify: the first", [](Candidate&, zk_int32) {}, 0},
        {"the first is friendly", [](Candidate& c, zk_int32 team) { c.attributes.teamByte = static_cast<zk_uint8>(team); }, 1},
        {"the first is dead", [](Candidate& c, zk_int32) { c.SetVitalValue(0); }, 1},
        {"the first is untouchable", [](Candidate& c, zk_int32) { c.status.untouchableWord = 1; }, 1},
        {"the first has type word 4", [](Candidate& c, zk_int32) { c.common.I32(F::kCriticalTypeWord.offset, 4); }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Rebuilt for each case, because death, team and type changes stay on a candidate and the
        // table order has to start afresh.
        TearDownCandidates();
        Candidate* far = Add(0.0f, 0.0f, 2.0f);  // farther, but first in the table
        Candidate* near = Add(0.0f, 0.0f, 1.0f);
        k.change(*far, friendly);
        // Kind 1 is found whichever candidate wins, so only the target check below tells them
        // apart.
        EXPECT_EQ(Search(), 1);
        EXPECT_TRUE(TargetIs(k.winner == 0 ? far : near));
    }
}

TEST_F(CriticalTest, StatesChooseBetweenTheAttackFromBehindAndTheCounters) {
    struct Case {
        const char* name;
        bool turned;  // facing the player
        bool actionFlag;
        zk_int32 actionKind;
        zk_uint8 counterA;
        zk_uint8 counterB;
        bool ownActionFlag;
        zk_int32 kind;
    };
    const Case cases[] = {
        {"its back turned, idle", false, false, 0, 0, 0, false, 1},
        {"its back turned, acting as kind 10", false, true, 10, 0, 0, false, 1},
        {"its back turned, acting as kind 9", false, true, 9, 0, 0, false, 0},
        {"its back turned, acting as kind 12", false, true, 12, 0, 0, false, 1},
        {"facing the player, counter A in kind 4", true, false, 4, 1, 0, false, 2},
        {"facing the player, counter A in kind 8", true, false, 8, 1, 0, false, 0},
        {"facing the player, counter B in kind 9", true, false, 9, 0, 1, false, 3},
        {"facing the player, counter B in kind 10", true, false, 10, 0, 1, false, 0},
        {"counter B while the player acts", true, false, 12, 0, 1, true, 0},
        {"facing the player without a counter flag", true, false, 9, 0, 0, false, 0},
    };
    Candidate* c = Add(0.0f, 0.0f, 1.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->Place(0.0f, 0.0f, 1.0f, k.turned);
        // A fresh record clears the counters, flags and override word of the case before. The
        // player's own flag is written either way further down, so it needs no reset.
        c->status = ChrStatusRecord();
        c->status.SetStatusFlag(ChrStatusFlag::GuardCancel, k.actionFlag);
        c->status.actionKind = k.actionKind;
        c->status.counterAFlag = k.counterA;
        c->status.counterBFlag = k.counterB;
        body->status.SetStatusFlag(ChrStatusFlag::GuardCancel, k.ownActionFlag);
        EXPECT_EQ(Search(), k.kind);
    }
    // Kind 12 with flag 87, or the override word's bit 1, blocks the attack from behind.
    c->Place(0.0f, 0.0f, 1.0f);
    // The player's own flag is clear after the last case, so the results below depend on the
    // candidate alone. Kind 12 passed in the table above; flag 87 is the sole difference here.
    c->status = ChrStatusRecord();
    c->status.SetStatusFlag(ChrStatusFlag::GuardCancel, true);
    c->status.actionKind = 12;
    c->status.SetStatusFlag(ChrStatusFlag::DamageType12Reached, true);
    EXPECT_EQ(Search(), 0);
    c->status = ChrStatusRecord();
    c->status.criticalOverrideWord = 2;
    EXPECT_EQ(Search(), 0);
    // The value 1 leaves bit 1 clear and the attack is back, which shows that a single bit is
    // tested and not whether the word is non-zero.
    c->status.criticalOverrideWord = 1;
    EXPECT_EQ(Search(), 1);
}

TEST_F(CriticalTest, TheCriticalAttackPreparesTheThrow) {
    struct Case {
        const char* name;
        bool turned;
        zk_int32 actionKind;
        zk_uint8 counterA;
        zk_uint8 counterB;
        zk_int32 typeWord;
        zk_int32 kind;
        zk_int32 code;
        zk_int32 motionId;
        // One less than the type word: types 1, 2 and 3 give 0, 1 and 2.
        zk_int32 grabTargetType;
        zk_int32 attackId;
        zk_int32 damageId;
    };
    const Case cases[] = {
        {"from behind, type 2", false, 0, 0, 0, 2, 1, 42, kMotionBack, 1, 4164, 8100},
        {"counter A, type 2", true, 4, 1, 0, 2, 2, 42, kMotionCounterA, 1, 4168, 8101},
        {"counter B, type 3", true, 9, 0, 1, 3, 3, 0, kMotionCounterB, 2, 20010280, 8202},
        {"from behind, type 1", false, 0, 0, 0, 1, 1, 42, kMotionBack, 0, 20010280, 8100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDownCandidates();
        Candidate* c = Add(0.0f, 0.0f, 1.0f);
        c->Place(0.0f, 0.0f, 1.0f, k.turned);
        c->status.actionKind = k.actionKind;
        c->status.counterAFlag = k.counterA;
        c->status.counterBFlag = k.counterB;
        c->common.I32(F::kCriticalTypeWord.offset, k.typeWord);
        // Both records are cleared, since the codes and grab words written by one case would
        // otherwise satisfy the checks of the next.
        body->status = ChrStatusRecord();
        body->motion = ChrMotionStateRecord();
        // A found target is attacked only while the move state is active, and the cleared motion
        // record has just lost it.
        body->motion.nodeStates[kNodeSlotMove] = kNodeStateActive;
        ctrl.MainStep(1.0f / 60.0f);
        // Fatal on purpose, as every check below depends on the kind.
        ASSERT_EQ(ctrl.GetCriticalKind(), k.kind);
        const ChrStatusRecord& s = body->status;
        EXPECT_EQ(s.attackRequestKind, k.code);
        EXPECT_EQ(s.lastAttackKind, PlayerCriticalAttack::ActionCategoryKind(k.kind)) << "no hand command ran";
        EXPECT_EQ(s.lastAttackSubType, 3);
        EXPECT_EQ(s.grabTargetType, k.grabTargetType);
        EXPECT_EQ(body->motion.attackIds[0], k.attackId);
        EXPECT_EQ(body->motion.grabMotionWord, k.motionId);
        // For the attack from behind, 299000024 / 1000000 is 299 and the remainder by 100 is 99.
        EXPECT_EQ(s.grabMotionWord, (k.motionId / 1000000) % 100);
        // The kinds do not map in order: 1 gives 100007, 2 gives 300007 and 3 gives 200007.
        const zk_int32 animation = k.kind == 2 ? 30 : k.kind == 3 ? 20 : 10;
        EXPECT_EQ(s.grabAnimationWord, animation * 10000 + kPlayerParamKey);
        EXPECT_EQ(s.attackValueKind, 3);
        // The weapon row's two attack values fill the four factors alternately.
        EXPECT_EQ(s.attackValueFactors[0], 1.5f);
        EXPECT_EQ(s.attackValueFactors[1], 2.5f);
        EXPECT_EQ(s.attackValueFactors[2], 1.5f);
        EXPECT_EQ(s.attackValueFactors[3], 2.5f);
        for (zk_float32 rate : s.attackValueRates) EXPECT_EQ(rate, 1.0f);
        EXPECT_EQ(s.staminaDrain[0], 0.25f);
        EXPECT_EQ(s.staminaDrain[1], 0.75f);
        EXPECT_EQ(s.criticalDamageParamId, k.damageId);
        const ChrGrabActionCtrl* grab = ChrGrabActionCtrl::Of(body.get());
        ASSERT_NE(grab, nullptr);
        EXPECT_EQ(grab->GetAttackSlot(0).damageParamId, 901);
        EXPECT_EQ(grab->GetAttackSlot(1).damageParamId, 902);
        EXPECT_EQ(grab->GetAttackSlot(2).damageParamId, 903);
        EXPECT_EQ(grab->grabTarget.GetCharacter(), c);
    }
}

TEST_F(CriticalTest, CounterBStartsTheThrowThatItsDamageRowNames) {
    // The counter's damage row (type 3, kind 3: 8202) names GrabParam row 77 at byte 112, as does
    // the row of an attack from behind (8200).
    constexpr zk_int32 kGrabId = 77;
    ChrGrabSync* sync = game->GetCharacterManager()->GetGrabSync();
    ASSERT_NE(sync, nullptr);
    ZKTest::ChrParamRow grabRow(kGrabId, 120);
    grabRow.F32(ChrGrabActionCtrl::kRowYawLimit, 1.0f)
        .F32(ChrGrabActionCtrl::kRowPitchUp, 1.0f)
        .F32(ChrGrabActionCtrl::kRowPitchDown, 1.0f)
        .I32(ChrGrabActionCtrl::kRowCheckMode, ChrGrabActionCtrl::kCheckModeNoQuery);
    ASSERT_TRUE(ChrGrabRowTestSupport::PlaceGrabRows(*tables, {grabRow}));
    ZKTest::DamageTableLoader damageTables;
    damageTables.Attach(game->GetAttackHitManager());
    // Row 8200 is what an attack from behind reads for type 3. It names the same grab as the
    // counter's row, so the second half cannot pass merely because no throw is named.
    ZKTest::ChrParamRow back(8200, 124);
    back.I32(112, kGrabId);
    ZKTest::ChrParamRow counter(8202, 124);
    counter.I32(112, kGrabId);
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {back, counter}));
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {ZKTest::ChrParamRow(0, 192)}));

    Candidate* c = Add(0.0f, 0.0f, 1.0f);
    c->Place(0.0f, 0.0f, 1.0f, true);
    c->status.actionKind = 9;
    c->status.counterBFlag = 1;
    c->common.I32(F::kCriticalTypeWord.offset, 3);
    body->motion.nodeStates[kNodeSlotMove] = kNodeStateActive;
    ctrl.MainStep(1.0f / 60.0f);
    EXPECT_EQ(ctrl.GetCriticalKind(), 3);
    EXPECT_EQ(sync->GetCount(), 1);
    // From behind, the same row starts nothing.
    body->status = ChrStatusRecord();
    // The candidate's status is not reset: it still has kind 9 and its counter B flag. Turning its
    // back is enough to make this kind 1, because kind 9 blocks that attack only together with the
    // action flag.
    c->Place(0.0f, 0.0f, 1.0f);
    // The first throw is let go and the count returned to zero, so the final 0 speaks for the
    // second step alone.
    ChrGrabActionCtrl::Of(body.get())->Release();
    sync->Reset();
    ctrl.MainStep(1.0f / 60.0f);
    EXPECT_EQ(ctrl.GetCriticalKind(), 1);
    EXPECT_EQ(sync->GetCount(), 0);
    damageTables.Shutdown();
}

TEST_F(CriticalTest, ARequestedGrabRunsHand1sOwnCommand) {
    // No candidate is added, so kind 4 follows from the command alone.
    commands[1].kind = 8;
    commands[1].subType = 7;
    body->motion.nodeStates[kNodeSlotMove] = kNodeStateActive;
    ctrl.MainStep(1.0f / 60.0f);
    EXPECT_EQ(ctrl.GetCriticalKind(), 4);
    EXPECT_FALSE(ctrl.GetCriticalTarget().IsSet());
    // Hand 1's command (sub-type 7, button 1) wrote its attack; no grab words.
    EXPECT_EQ(body->status.attackRequestKind, 42);
    EXPECT_EQ(body->status.lastAttackKind, 8);
    EXPECT_EQ(body->status.lastAttackSubType, 7);
    // Zero here is the contrast with the prepared throw, which fills both words.
    EXPECT_EQ(body->status.grabAnimationWord, 0);
    EXPECT_EQ(body->motion.grabMotionWord, 0);
}

TEST_F(CriticalTest, AFoundTargetWaitsForTheMoveStateAndNoBlock) {
    struct Case {
        const char* name;
        bool moveActive;
        zk_int32 blockWord;
        zk_int32 comboWord;
        bool runs;
    };
    const Case cases[] = {
        {"moving, unblocked", true, 0, 0, true},
        {"the move state inactive", false, 0, 0, false},
        {"the critical block word set", true, 1, 0, false},
        {"the combo word set", true, 0, 1, false},
    };
    // The candidate is found in every case; what varies is whether the attack may start.
    Add(0.0f, 0.0f, 1.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        body->status = ChrStatusRecord();
        body->status.criticalBlockWord = k.blockWord;
        body->status.requestCounters[ChrStatusRecord::kCounterCombo] = k.comboWord;
        // Written in each case, because the motion record is not reset and would keep the previous
        // state.
        body->motion.nodeStates[kNodeSlotMove] = k.moveActive ? kNodeStateActive : 0;
        ctrl.MainStep(1.0f / 60.0f);
        // The kind stays 1 even when the attack is held back, so a kind on its own does not mean
        // that a throw has begun.
        EXPECT_EQ(ctrl.GetCriticalKind(), 1);
        // Otherwise hand 1's ordinary attack (kind 1) runs.
        EXPECT_EQ(body->status.lastAttackKind, k.runs ? 24 : 1);
    }
}

}  // namespace PlayerCriticalAttackTest
