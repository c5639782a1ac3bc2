// The AI manager: scripts by id and their purge, the parameter tables and the shared-value cache,
// the AI registry and its think order, suspension, the hit and bullet notices, and the groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/AiManagerProbe.h"
#include "Fixtures/AiParamWriter.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Framework/Source/Resource/OrvaneResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/Hit/HitTestSupport.h"
#include "Title/Source/Game/Ai/AiGroup.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace AiManagerTest {

using ZKTest::RecordingAi;

// Narrows character by character with a plain cast, which is enough for the ASCII script names
// compared here. Null gives an empty string.
std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// Most tests run on a manager of the fixture's own with its own resources, beside the one the game
// has, so its counts start from nothing.
class AiManagerTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = Start(kGameFlagCharacters | kGameFlagTargets);
        ASSERT_NE(game, nullptr);
        ais = std::make_unique<AiManager>(ZKKR::GetDefaultHeap(), &tables.GetResources(), &random);
    }
    // The loader is detached while the manager still exists, and its resources are shut down only
    // after the manager that was given them has gone.
    void TearDown() override {
        tables.Detach();
        ais.reset();
        tables.Shutdown();
        GameTest::TearDown();
    }
    // GetScript hands out a counted reference, so it is released here. The name is copied into a
    // string first, because the script need not outlive that release.
    std::string ScriptName(zk_int32 id) {
        OrvaneResourceObject* script = ais->GetScript(id);
        if (script == nullptr) return "";
        const std::string name = Narrow(script->GetName());
        script->Release();
        return name;
    }

    GameManagerImp* game = nullptr;
    // The fixed seed repeats in each run. The generator and the loader are declared before the
    // manager that receives their addresses, so they outlive it.
    XorShiftRandom random{7};
    ZKTest::AiTableLoader tables;
    std::unique_ptr<AiManager> ais;
};

TEST_F(AiManagerTest, ScriptsLoadByIdAndAreCountedUntilTheNextUpdatePurgesThem) {
    ais->AddScriptRef(123);
    ais->AddScriptRef(-4);
    EXPECT_EQ(ScriptName(123), "orvane:/orvane/ai000123.ovd");
    // A negative id names the fallback script under its own id.
    EXPECT_EQ(ScriptName(-4), "orvane:/orvane/ai009999.ovd");
    // An id that was never added has no entry: the lookup gives null and the release is refused,
    // which creates nothing.
    EXPECT_EQ(ais->GetScript(5), nullptr);
    EXPECT_FALSE(ais->ReleaseScriptRef(5));

    // The count for 123 goes to 2 here, then to 1 and 0 with the two releases. At 1 the script is
    // still referenced, at 0 it is not.
    ais->AddScriptRef(123);
    EXPECT_TRUE(ais->ReleaseScriptRef(123));
    EXPECT_TRUE(ais->IsScriptReferenced(123));
    EXPECT_TRUE(ais->ReleaseScriptRef(123));
    EXPECT_FALSE(ais->IsScriptReferenced(123));
    // Below 0 is allowed; the entry stays until the next update, which purges it even while the
    // AI is suspended.
    EXPECT_TRUE(ais->ReleaseScriptRef(123));
    // The entry is still found with its count at -1. The reference got here has to be given back,
    // or it would keep the script alive after the purge.
    OrvaneResourceObject* purged = ais->GetScript(123);
    ASSERT_NE(purged, nullptr);
    purged->Release();
    // Looking the script up again neither revives the entry nor protects it from the purge, as
    // long as each reference is released.
    ais->GetScript(123)->Release();
    ais->GetScript(123)->Release();
    ais->SetSuspended(true);
    ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(ais->GetScript(123), nullptr);
    // The entry left is that of -4, whose count is still 1.
    EXPECT_EQ(ais->GetScriptCount(), 1);
    EXPECT_TRUE(ais->IsScriptReferenced(-4));
}

TEST_F(AiManagerTest, TheTablesAnswerRowsFloatsAndTheCacheAndMissingRowsTheirDefaults) {
    std::vector<ZKTest::AiSharedParamRowData> shared = ZKTest::SampleAiSharedRows();
    shared.push_back({20002, 2.5f});
    ZKTest::AiComParamRowData com;
    com.id = 31;
    // Pairs of byte offset and value within the row.
    com.bytes = {{52, 1}, {103, 9}};
    ASSERT_TRUE(tables.Deliver(ais.get(), ZKTest::WriteAiSharedParamTable(shared), ZKTest::WriteAiComParamTable({com})));

    EXPECT_FLOAT_EQ(ais->GetSharedParamFloat(20002), 2.5f);
    EXPECT_EQ(ais->GetSharedParamRow(20002).status, AiSharedParamRow::kFound);
    EXPECT_NE(ais->GetSharedParamRow(20002).row, nullptr);
    // A missing row reads as 0, the same as a stored 0 would. A caller that has to tell them apart
    // asks for the row and looks at its status.
    EXPECT_EQ(ais->GetSharedParamFloat(20003), 0.0f);
    EXPECT_EQ(ais->GetSharedParamRow(20003).status, AiSharedParamRow::kMissing);
    EXPECT_EQ(ais->GetSharedParamRow(20003).row, nullptr);
    EXPECT_EQ(ais->GetSharedParamRow(-1).status, AiSharedParamRow::kMissing);
    const zk_uint8* row = ais->GetComParamRow(31);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row[103], 9);
    // Ids that are not in the table and negative ids both answer null, so a caller has to check
    // before reading a byte.
    EXPECT_EQ(ais->GetComParamRow(32), nullptr);
    EXPECT_EQ(ais->GetComParamRow(-1), nullptr);

    // Cache entry i is the row of the i-th cached id: 1000, 1001, 1400...
    EXPECT_FLOAT_EQ(ais->GetCachedSharedValue(0), 5.0f);
    EXPECT_FLOAT_EQ(ais->GetCachedSharedValue(2), 120.0f);
    EXPECT_FLOAT_EQ(ais->GetCachedSharedValue(4), 220.0f);
    // The index is checked at both ends: -1 and the count itself, one past the last entry, answer
    // 0.
    EXPECT_EQ(ais->GetCachedSharedValue(-1), 0.0f);
    EXPECT_EQ(ais->GetCachedSharedValue(AiManager::kSharedCacheCount), 0.0f);
    EXPECT_EQ(ais->GetTableCount().asked, 2);
    EXPECT_EQ(ais->GetTableCount().loaded, 2);

    // Releasing drops both tables and sets the counts back, so a later load starts from 0 again.
    // Row pointers fetched earlier must not be used after this.
    ais->ReleaseParams();
    EXPECT_EQ(ais->GetComParamRow(31), nullptr);
    EXPECT_EQ(ais->GetSharedParamFloat(20002), 0.0f);
    EXPECT_EQ(ais->GetTableCount().asked, 0);
}

TEST_F(AiManagerTest, ALogicTableWhoseRowsAreTooShortForTheAiIsRefusedWhole) {
    ZKTest::ParamTableDescription shortRows;
    ZKTest::ParamTableRow row;
    row.id = 31;
    // One byte less than the size the manager requires. The bytes are all 1, so a row that was
    // accepted by mistake would not look empty.
    row.data.assign(AiManager::kLogicComParamRowSize - 1, 1);
    shortRows.rows.push_back(row);
    ASSERT_TRUE(tables.Deliver(ais.get(), ZKTest::WriteAiSharedParamTable({{1000, 2.0f}}),
                               ZKTest::WriteParamTable(shortRows).bytes));
    EXPECT_EQ(ais->GetComParamRow(31), nullptr);
    // The refusal concerns the logic table alone. The shared table delivered with it is in use,
    // and its row 1000 fills cache entry 0.
    EXPECT_FLOAT_EQ(ais->GetCachedSharedValue(0), 2.0f);
    EXPECT_EQ(ais->GetTableCount().asked, 2);
    EXPECT_EQ(ais->GetTableCount().loaded, 1) << "the refused table is asked for, not loaded";
}

TEST_F(AiManagerTest, AisThinkFrontToBackInRegistrationOrderReversedAndLeaveTheListOnce) {
    std::vector<const RecordingAi*> thinks;
    // The constructor puts the AI on the manager's list at the head, so the one made last comes
    // first: third, second, first.
    RecordingAi first(ais.get(), nullptr);
    RecordingAi second(ais.get(), nullptr);
    RecordingAi third(ais.get(), nullptr);
    // The three write to one log, which records the order across the AIs and not just how often
    // each one thinks.
    for (RecordingAi* ai : {&first, &second, &third}) ai->thinkLog = &thinks;
    EXPECT_EQ(ais->GetAiCount(), 3);
    ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(thinks, (std::vector<const RecordingAi*>{&third, &second, &first}));
    EXPECT_EQ(ais->GetUpdateCount(), 1);

    // Leaving is refused the second time, so a caller may repeat it without disturbing the links
    // of the others.
    EXPECT_TRUE(ais->UnregisterAi(&second));
    EXPECT_FALSE(ais->UnregisterAi(&second));
    EXPECT_FALSE(ais->UnregisterAi(nullptr));
    EXPECT_FALSE(ais->RegisterAi(nullptr));
    EXPECT_EQ(ZKTest::RegisteredAis(ais.get()), (std::vector<ChrAiBase*>{&third, &first}));
    // A listed AI is refused, whether at the head, in the middle or at the end.
    EXPECT_TRUE(ais->RegisterAi(&second));
    // Now second is the head, third the middle and first the end. The end is the case that a test
    // of the next pointer alone would miss, as it is null there.
    for (RecordingAi* ai : {&first, &second, &third}) EXPECT_FALSE(ais->RegisterAi(ai));
    EXPECT_EQ(ZKTest::RegisteredAis(ais.get()), (std::vector<ChrAiBase*>{&second, &third, &first}));
}

TEST_F(AiManagerTest, SuspensionCountsStopsThinkingAndEveryResumeIsCalled) {
    RecordingAi a(ais.get(), nullptr);
    RecordingAi b(ais.get(), nullptr);
    ais->SetSuspended(true);
    // Suspensions nest: after two of them the first resume leaves the count at 1, and the AIs stay
    // suspended until the second.
    ais->SetSuspended(true);
    EXPECT_TRUE(ais->IsSuspended());
    ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(a.thinks, 0);
    ais->SetSuspended(false);
    EXPECT_EQ(ais->GetSuspendCount(), 1);
    // The AIs hear of this resume although the manager is still suspended, so the notice does not
    // mean that thinking has started again.
    EXPECT_EQ(a.resumes, 1);
    ais->SetSuspended(false);
    // At 0 the count stays 0, and the AIs still resume.
    ais->SetSuspended(false);
    EXPECT_EQ(ais->GetSuspendCount(), 0);
    EXPECT_FALSE(ais->IsSuspended());
    // Three calls gave three notices, including the one made at count 0.
    EXPECT_EQ(a.resumes, 3);
    EXPECT_EQ(b.resumes, 3);
    ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(a.thinks, 1);
    ais->ResetAllAis();
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(b.resets, 1);
}

TEST_F(AiManagerTest, AHitReachesTheVictimsAiAndTheAttackersAndBulletsEveryAi) {
    ZKTest::ChrAiTestCharacter victim;
    ZKTest::ChrAiTestCharacter attacker;
    RecordingAi victimAi(ais.get(), &victim);
    RecordingAi attackerAi(ais.get(), &attacker);
    HitDamageResult result;
    result.kind = 1;
    HitDamageInfo info;
    // The id reaches the AI's notice unchanged as its damageId. This fixture loads no damage
    // table, and the notice is delivered all the same.
    info.record.desc.damageParamId = 4100;
    AiDamageNotice hit;
    // The notice only points at the characters, the result and the info, so they have to live for
    // as long as it is passed to OnHit.
    hit.attacker = &attacker;
    hit.target = &victim;
    hit.result = &result;
    hit.info = &info;
    ais->OnHit(hit);
    ASSERT_EQ(victimAi.damaged.size(), 1u);
    EXPECT_EQ(victimAi.damaged[0].source, &attacker);
    EXPECT_EQ(victimAi.damaged[0].victim, &victim);
    EXPECT_EQ(victimAi.damaged[0].damageId, 4100);
    // The two sides hear the same hit through different calls: the victim's AI is told of damage,
    // the attacker's of a hit that landed.
    ASSERT_EQ(attackerAi.landed.size(), 1u);
    EXPECT_EQ(attackerAi.landed[0].victim, &victim);
    EXPECT_TRUE(attackerAi.damaged.empty());
    // Only the first AI of the victim on the list takes it.
    {
        // This AI is registered last and is therefore at the head of the list, where the search
        // for the victim's AI stops. The older one behind it keeps its count of 1.
        RecordingAi second(ais.get(), &victim);
        ais->OnHit(hit);
        EXPECT_EQ(second.damaged.size(), 1u);
        EXPECT_EQ(victimAi.damaged.size(), 1u);
    }

    // No damage record, or a victim that is not a character: nobody hears it.
    hit.result = nullptr;
    ais->OnHit(hit);
    hit.result = &result;
    hit.target = nullptr;
    ais->OnHit(hit);
    EXPECT_EQ(victimAi.damaged.size(), 1u);
    // The 2 comes from the two complete hits above; the two incomplete ones added nothing on
    // either side.
    EXPECT_EQ(attackerAi.landed.size(), 2u);

    TargetBulletCtrl bullet(1);
    // Bullets are not matched to a character: both AIs are told, whoever the bullet belongs to.
    ais->OnBulletCreated(&bullet);
    EXPECT_EQ(victimAi.bullets, std::vector<TargetBulletCtrl*>{&bullet});
    EXPECT_EQ(attackerAi.bullets, std::vector<TargetBulletCtrl*>{&bullet});
    ais->OnBulletRemoved(&bullet);
    EXPECT_TRUE(victimAi.bullets.empty());
    EXPECT_EQ(attackerAi.bulletsRemoved, 1);
}

TEST_F(AiManagerTest, GroupsJoinByIdRenumberOnLeaveAndAFullPoolRefusesTheSixtyFifth) {
    AiGroupMember a, b, c;
    // The id has to be set before joining, since JoinGroup looks the group up by it and opens a
    // new one if none is in use with that id.
    a.groupId = b.groupId = 3;
    c.groupId = 4;
    ASSERT_TRUE(ais->JoinGroup(&a));
    ASSERT_TRUE(ais->JoinGroup(&b));
    ASSERT_TRUE(ais->JoinGroup(&c));
    ASSERT_NE(a.group, nullptr);
    EXPECT_EQ(a.group, b.group);
    // Indices follow the order of joining and start at 0.
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(a.group->GetMemberCount(), 2);
    // A new group goes to the head of the list.
    EXPECT_EQ(ais->GetFirstGroup(), c.group);
    AiGroup* three = a.group;
    // Moving b to the front renumbers the whole group, so a changes from 0 to 1 without any call
    // on it.
    three->MoveToFront(&b);
    EXPECT_EQ(b.index, 0);
    EXPECT_EQ(a.index, 1);
    // When b leaves, a moves back to 0: the indices stay without gaps from 0 to the count less
    // one.
    EXPECT_TRUE(ais->LeaveGroup(&b));
    EXPECT_FALSE(ais->LeaveGroup(&b));
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(three->GetMemberCount(), 1);
    // The last member's leaving frees the group.
    EXPECT_TRUE(ais->LeaveGroup(&c));
    EXPECT_EQ(ais->GetFirstGroup(), three);
    EXPECT_EQ(three->next, nullptr);

    std::vector<AiGroupMember> members(AiManager::kGroupCount);
    // Group 3 is still open, so one less than the pool's size fills it. The ids start at 100 and
    // differ from each other, so each member needs a group of its own.
    for (zk_int32 i = 0; i < AiManager::kGroupCount - 1; ++i) {
        members[i].groupId = static_cast<zk_int16>(100 + i);
        ASSERT_TRUE(ais->JoinGroup(&members[i])) << i;
    }
    AiGroupMember last;
    last.groupId = 999;
    // The refusal leaves the member without a group, so it can try again later.
    EXPECT_FALSE(ais->JoinGroup(&last));
    EXPECT_EQ(last.group, nullptr);
    // A member of a group in use still joins it.
    AiGroupMember again;
    again.groupId = 3;
    EXPECT_TRUE(ais->JoinGroup(&again));
    // a is still the only member at index 0, so the newcomer gets 1 even though the pool is full.
    EXPECT_EQ(again.index, 1);

    // Empties the groups while the members, which are locals of this test, still exist. The pool
    // records are then free, with the id -1.
    ais->ResetWorld();
    EXPECT_EQ(ais->GetFirstGroup(), nullptr);
    EXPECT_EQ(a.group, nullptr);
    ASSERT_NE(ais->GetGroupRecord(0), nullptr);
    EXPECT_EQ(ais->GetGroupRecord(0)->id, -1);
    // The index is one past the last pool record and answers null.
    EXPECT_EQ(ais->GetGroupRecord(AiManager::kGroupCount), nullptr);
}

TEST_F(AiManagerTest, AMemberJoinsOneGroupAtATimeAndLeavesTheGroupItJoined) {
    AiGroupMember a, b, other;
    a.groupId = b.groupId = 3;
    other.groupId = 4;
    ASSERT_TRUE(ais->JoinGroup(&a));
    ASSERT_TRUE(ais->JoinGroup(&b));
    ASSERT_TRUE(ais->JoinGroup(&other));
    AiGroup* three = a.group;
    // Joining again, under its own id or another, leaves both lists as they were.
    EXPECT_FALSE(ais->JoinGroup(&b));
    // The refusal rests on the member already having a group, so a changed id does not get it into
    // a second one. Linking it there would overwrite the next pointer that its first group uses.
    b.groupId = 4;
    EXPECT_FALSE(ais->JoinGroup(&b));
    EXPECT_EQ(b.group, three);
    EXPECT_EQ(three->GetMemberCount(), 2);
    EXPECT_EQ(other.group->GetMemberCount(), 1);
    // Group 4 still holds its one member, with nothing linked before or after it.
    EXPECT_EQ(other.group->members, &other);
    EXPECT_EQ(other.next, nullptr);
    // Its id changed since it joined: it still leaves group 3, not group 4.
    EXPECT_TRUE(ais->LeaveGroup(&b));
    // Leaving goes by the group pointer kept at joining. A lookup by the present id would have
    // searched group 4 and left group 3 with a member it no longer has.
    EXPECT_EQ(b.group, nullptr);
    EXPECT_EQ(three->GetMemberCount(), 1);
    EXPECT_EQ(other.group->GetMemberCount(), 1);
    // A freed record taken again starts with shared values 0.
    three->SetSharedValue(1, 9, false);
    // The last member leaves, which returns the record to the pool with the 9 written just before.
    EXPECT_TRUE(ais->LeaveGroup(&a));
    AiGroupMember fresh;
    fresh.groupId = 7;
    ASSERT_TRUE(ais->JoinGroup(&fresh));
    // The check of the values means something only if this is the same record that held the 9, so
    // its address is compared first.
    ASSERT_EQ(fresh.group, three) << "the first free pool record";
    for (zk_int32 i = 0; i < AiGroup::kSharedValueCount; ++i) EXPECT_EQ(fresh.group->GetSharedValue(i), 0) << i;
    // The members leave before they go out of scope, because the manager is destroyed later, in
    // TearDown, and would otherwise reach for them.
    EXPECT_TRUE(ais->LeaveGroup(&fresh));
    EXPECT_TRUE(ais->LeaveGroup(&other));
}

TEST_F(AiManagerTest, MembersThatOutliveTheManagerAreInNoGroup) {
    AiGroupMember a, b;
    a.groupId = b.groupId = 2;
    ASSERT_TRUE(ais->JoinGroup(&a));
    ASSERT_TRUE(ais->JoinGroup(&b));
    // Destroying the manager unlinks the members of its open groups, which belong to others and
    // may live longer. TearDown then resets a pointer that is already empty.
    ais.reset();
    EXPECT_EQ(a.group, nullptr);
    EXPECT_EQ(b.group, nullptr);
    EXPECT_EQ(a.next, nullptr);
}

TEST_F(AiManagerTest, SharedValuesKeepTheirBoundsAndAGroupTargetLivesTenSeconds) {
    AiGroupMember member;
    member.groupId = 1;
    ASSERT_TRUE(ais->JoinGroup(&member));
    AiGroup& group = *member.group;
    // Values up to 63 are stored; 64 is refused and leaves the old value, even with the last
    // argument true. An index of 4 stores nothing and reads back as -1, which no stored value here
    // can be mistaken for.
    group.SetSharedValue(2, 63, false);
    group.SetSharedValue(2, 64, true);
    group.SetSharedValue(4, 1, false);
    EXPECT_EQ(group.GetSharedValue(2), 63);
    EXPECT_EQ(group.GetSharedValue(4), -1);
    EXPECT_EQ(group.GetSharedValue(-1), -1);

    // The world's target table comes with the play, and the group finds a character's target
    // through it.
    game->CreatePlay(GameTestSupport::Frame(0.0f));
    TargetManager* targets = game->GetTargetManager();
    ASSERT_NE(targets, nullptr);
    ZKTest::ChrAiTestCharacter character;
    ZKTest::FakeCharacterTarget own(&character);
    // The character's own target, in the world's table as its set-up would put it.
    ASSERT_NE(ZKTest::RegisterTarget(targets, &own), 0u);
    // The group is handed a character but keeps that character's own target, so the target has to
    // be in the table before this call.
    group.SetTarget(&character);
    EXPECT_EQ(group.target.GetTarget(), &own);
    EXPECT_FLOAT_EQ(group.targetTimeOut, AiGroup::kTargetLifetime);
    // Nine seconds leave 1 of the 10, so the target stays. The next update of 1.5 takes the time
    // below 0 and drops it.
    for (zk_int32 i = 0; i < 9; ++i) ais->Update(GameTestSupport::Frame(1.0f));
    EXPECT_EQ(group.target.GetTarget(), &own);
    ais->Update(GameTestSupport::Frame(1.5f));
    EXPECT_EQ(group.target.GetTarget(), nullptr);
    // A target that stops resolving goes at once.
    group.SetTarget(&character);
    // Setting the target again has renewed its time, so its loss after 0.1 seconds comes from the
    // target no longer resolving.
    own.active = false;
    ais->Update(GameTestSupport::Frame(0.1f));
    EXPECT_EQ(group.target.GetTarget(), nullptr);
    // A character without a target of its own leaves the group without one.
    ZKTest::ChrAiTestCharacter bare;
    group.SetTarget(&bare);
    EXPECT_EQ(group.target.GetTarget(), nullptr);
    // The member and the target are locals, so both are taken out of the manager and the table
    // before they are destroyed.
    EXPECT_TRUE(ais->LeaveGroup(&member));
    ZKTest::UnregisterTarget(targets, &own);
}

// In a world with damage tables: the AI hears the hit's damage row.
class AiHitWorldTest : public HitTestSupport::HitWorldTest {};

TEST_F(AiHitWorldTest, AHitCarriesTheRowOfItsDamageId) {
    // A table with one row, id 5, whose byte at offset 26 is 3. The byte is how the test
    // recognises the row it gets back.
    Tables({DamageRow(5).U8(26, 3)});
    ZKTest::ChrAiTestCharacter victim;
    // The AI registers with the game's own manager here, the one that belongs to the world whose
    // damage tables were just set.
    RecordingAi ai(game->GetAiManager(), &victim);
    HitDamageResult result;
    HitDamageInfo info;
    info.record.desc.damageParamId = 5;
    // The attacker stays null: the victim's AI hears of a hit that came from no character.
    AiDamageNotice hit;
    hit.target = &victim;
    hit.result = &result;
    hit.info = &info;
    game->GetAiManager()->OnHit(hit);
    // There is no row 6. The hit is still reported, but with a null row and the size 0, so an AI
    // has to check the row before reading it.
    info.record.desc.damageParamId = 6;
    game->GetAiManager()->OnHit(hit);
    ASSERT_EQ(ai.damaged.size(), 2u);
    ASSERT_NE(ai.damaged[0].damageParamRow, nullptr);
    EXPECT_EQ(ai.damaged[0].damageParamRowSize, DamageParamContainer::kDamageRowSize);
    EXPECT_EQ(ai.damaged[0].damageParamRow[26], 3);
    EXPECT_EQ(ai.damaged[1].damageParamRow, nullptr);
    EXPECT_EQ(ai.damaged[1].damageParamRowSize, 0u);
}

}  // namespace AiManagerTest
