/*
 * Exercises FindAutoTarget on a searching player surrounded by registered characters that differ
 * in team, position and state. The fixture builds the world first, then the searcher, its
 * parameter rows and its weapon, and each test adds its own candidates. The search is given no
 * list: candidates reach it by being registered with the shared character manager. Teardown takes
 * them out again before they are destroyed, and the world goes last.
 */
#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/World/Entity/ChrAttributeTable.h"

namespace PlayerAutoTargetTest {

// A living character of the team in the manager's slot, at the position.
class Candidate : public CharacterCtrl {
public:
    Candidate(zk_uint32 slot, zk_uint8 team, const Vector4& position)
        : CharacterCtrl(ZKKR::GetDefaultHeap(), slot, 1) {
        SetChrType(14);
        // The base's record pointers are aimed at this object's own members, so a test can change
        // a candidate's state directly through those members.
        m_statusRecord = &status;
        m_motionStateRecord = &motion;
        m_targetRecord = &target;
        m_attributeRecord = &attribute;
        attribute.teamByte = team;
        // Above zero so that the candidate counts as living; the test sets it to 0 to make a dead
        // one.
        GetGaugeRecord()->hitPoints = 100;
        Matrix44 m = Matrix44::Identity();
        // Row 3 of the world matrix holds the translation.
        m.row[3] = position;
        SetWorldMatrix(m);
    }
    ~Candidate() override {
        // The records are destroyed before the base destructor runs, so the pointers are cleared
        // here to keep the base from reaching dead members.
        m_statusRecord = nullptr;
        m_motionStateRecord = nullptr;
        m_targetRecord = nullptr;
        m_attributeRecord = nullptr;
    }
    ChrStatusRecord status;
    ChrMotionStateRecord motion;
    ChrTargetRecord target;
    ChrAttributeRecord attribute;
};

class AutoTargetSearch : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        // A team the searcher is hostile to and one it is not.
        for (zk_int32 other = 0; other < 27; ++other) {
            // The last match of each kind is kept. Both start at -1, so the asserts after the loop
            // catch a relation table that lacks one of them.
            if (ChrAttributeTable::IsKindAorC(kOwnTeam, other))
                hostile = other;
            else
                friendly = other;
        }
        ASSERT_GE(hostile, 0);
        ASSERT_GE(friendly, 0);
        // Made inside the game, so that it goes before the game does.
        searcherHolder = std::make_unique<ChrMovementTestSupport::PlayerMovementCharacter>();
        ChrMovementTestSupport::PlayerMovementCharacter& searcher = *searcherHolder;
        searcher.attribute.teamByte = kOwnTeam;
        searcher.commonRow.Set(ChrCommonParamRow::kAutoTargetDistance, 10.0f)
            .Set(ChrCommonParamRow::kAutoTargetAngleH, 30.0f)
            .Set(ChrCommonParamRow::kAutoTargetAngleV, 30.0f);
        // The right hand, which hand byte 2 picks, holds weapon 1, whose first flag byte searches.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        InstallWeapon(1);
        equipment.SetWeapon(1, 0, kWeapon);
        searcher.SetEquipData(&equipment);
        // The heading is +Z, so a candidate's angle aside follows from x over z.
        searcher.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    }
    void TearDown() override {
        // The manager is emptied while the candidates still exist; clearing the owning vector
        // first would leave it with dangling pointers.
        for (Candidate* c : registered) characters->UnregisterCharacter(c);
        registered.clear();
        candidates.clear();
        searcherHolder.reset();
        tables.reset();
        HandleWorldTest::TearDown();
    }
    Candidate& Add(zk_uint8 team, const Vector4& position) {
        // The slot comes from the size before the push, so candidates get 10, 11, 12 and so on
        // without clashing. Each is held by unique_ptr, so returned references survive the vector
        // growing.
        candidates.push_back(std::make_unique<Candidate>(10 + static_cast<zk_uint32>(candidates.size()), team, position));
        Candidate& c = *candidates.back();
        // The test owns it: the list's reference never is the last.
        c.AddReference();
        EXPECT_TRUE(characters->RegisterCharacter(&c));
        registered.push_back(&c);
        return c;
    }

    // Installs a one-row weapon table whose byte 0 is the flag. Calling it again mid-test switches
    // the search on or off for the same weapon id.
    void InstallWeapon(zk_uint8 flag) {
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::WeaponParam,
            ZKTest::WriteChrParamTable(
                {ZKTest::ChrParamRow(kWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).U8(0, flag)})));
        equipment.SetWeapon(1, 0, kWeapon);
    }

    static constexpr zk_int32 kOwnTeam = 1;
    static constexpr zk_int32 kWeapon = 1;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    zk_int32 hostile = -1;
    zk_int32 friendly = -1;
    std::unique_ptr<ChrMovementTestSupport::PlayerMovementCharacter> searcherHolder;
    EquipData equipment;
    std::vector<std::unique_ptr<Candidate>> candidates;
    // Non-owning; the objects belong to the candidates vector.
    std::vector<Candidate*> registered;
};

TEST_F(AutoTargetSearch, TheHostileNearestTheHeadingWithinReachWins) {
    ChrMovementTestSupport::PlayerMovementCharacter& searcher = *searcherHolder;
    const zk_uint8 h = static_cast<zk_uint8>(hostile);
    Add(h, {2.0f, 0.0f, 5.0f, 1.0f});                               // 22 degrees off
    // At a distance of about 8 it is farther than the first candidate at about 5.4, so its win
    // shows that angle outranks distance.
    Candidate& best = Add(h, {0.5f, 0.0f, 8.0f, 1.0f});             // 3.6 degrees off
    Add(static_cast<zk_uint8>(friendly), {0.0f, 0.0f, 3.0f, 1.0f}); // not hostile
    Add(h, {0.0f, 0.0f, 12.0f, 1.0f});                              // beyond 10
    Add(h, {0.0f, 4.0f, 4.0f, 1.0f});                               // 45 degrees up
    Add(h, {-4.0f, 0.0f, 4.0f, 1.0f});                              // 45 degrees aside
    // This one and the next two stand 2 ahead and at most 2.9 degrees off, nearer the heading than
    // the expected winner, so each would win if its state did not rule it out.
    Candidate& fake = Add(h, {0.0f, 0.0f, 2.0f, 1.0f});
    fake.status.SetStatusFlag(ChrStatusFlag::FakeDead, true);
    Candidate& held = Add(h, {0.1f, 0.0f, 2.0f, 1.0f});
    held.status.requestCounters[45] = 1;
    Candidate& dead = Add(h, {-0.1f, 0.0f, 2.0f, 1.0f});
    dead.GetGaugeRecord()->hitPoints = 0;
    EXPECT_EQ(searcher.movement.FindAutoTarget(), &best);

    // Nothing without a move vector, or with a weapon that does not search.
    searcher.manipulator.stick = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(searcher.movement.FindAutoTarget(), nullptr);
    // The stick is restored so that the next null result can only come from the weapon's flag.
    searcher.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    InstallWeapon(0);
    EXPECT_EQ(searcher.movement.FindAutoTarget(), nullptr);
}

}  // namespace PlayerAutoTargetTest
