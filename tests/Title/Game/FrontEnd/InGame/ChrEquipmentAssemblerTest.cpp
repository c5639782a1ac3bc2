// The equip and removal jobs of the equipment pages: what finishes at once, what each check refuses
// with which caution, the keyword choice, the requirement warning and the online covenant check,
// over a fake inventory, a fake local player and a recording common operator.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/InGame/ChrEquipmentAssembler.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrEquipmentAssemblerTest {

using FeMenuTest::kFrame;
using JobPointer = ZKUT::ZKReferencePointer<FeJob>;

// Item type bytes of the inventory's entries.
constexpr zk_uint8 kWeapon = 0;
// Entry compares the type with this value to choose the stored code: rings go under 700 and other
// types, including the 8 used below, under 100.
constexpr zk_uint8 kRing = 7;
constexpr zk_int32 kWeaponCode = 100;
constexpr zk_int32 kRingCode = 700;

class Owner : public FeGroupBase {};
// Frame steps the owner itself, so the window's own hook for it does nothing here.
class Host : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// Builds jobs with the assembler, runs them as the host window's modal job and checks three places
// for the outcome: the inventory's equipped map, the caution text and the requests of the common
// operator. An unfinished result after Run means that a caution is waiting for the player; Dismiss
// then carries the same job to its end.
class ChrEquipmentAssemblerTest : public ::testing::Test {
protected:
    // The message ids registered here are the ones the checks look up, each with its own wording,
    // so a test can tell from the text which check refused.
    ChrEquipmentAssemblerTest() {
        texts.Set(0, 100, u"OK");
        texts.Set(0, 204, u"Understood");
        texts.Set(7, 2224000, u"Requirements not met");
        texts.Set(7, 2224010, u"Same ring");
        texts.Set(7, 2224020, u"Same kind of ring");
        texts.Set(7, 2224030, u"Covenant bound");
        texts.Set(7, 2224040, u"Cannot remove");
        host.SetWindowOwner(&owner);
        host.SetFrontEndManager(&front.manager);
        owner.Open();
        context.Setup();
        // The item functions find the inventory through this global context, which points into the
        // fixture and must be cleared again in the destructor.
        SetFeItemMenuContext(&context);
        // The pending command sound is global as well. It is played off until its number is -1, so
        // that nothing from an earlier test remains.
        RequestCommandSound(FeCommandSE());
        while (GetPendingCommandSound().number != -1) PlayPendingCommandSound();
    }
    // Drops the modal job while the assembler and the fakes still exist, then clears both globals
    // so that no later test reaches into this fixture.
    ~ChrEquipmentAssemblerTest() override {
        host.ClearModalJob();
        SetFeItemMenuContext(nullptr);
        SetNetManagerRegistry(nullptr);
    }

    // Puts an item in the inventory without equipping it. The key's slot is the number of the
    // inventory entry, not the equipment slot it may go to.
    FeItemSlotKey Entry(zk_uint16 slot, zk_int32 itemId, zk_uint8 type) {
        inventory.AddStored(type == kRing ? kRingCode : kWeaponCode, slot, itemId, type);
        FeItemSlotKey key;
        key.kind = FeItemContent::kEquipSlot;
        key.slot = slot;
        return key;
    }
    // Stores an entry and marks it as equipped, without running a job.
    FeItemSlotKey Worn(ChrEquipSlot slot, zk_uint16 entry, zk_int32 itemId, zk_uint8 type) {
        const FeItemSlotKey key = Entry(entry, itemId, type);
        // The map is keyed by the converted slot order, not by the raw slot, so reading it back
        // needs the same conversion.
        inventory.equipped[ConvertEquipSlotOrder(slot)] = entry;
        return key;
    }
    // Answers the entry number in the slot, or -1 if the slot is empty.
    zk_int32 WornEntry(ChrEquipSlot slot) {
        const auto found = inventory.equipped.find(ConvertEquipSlotOrder(slot));
        return found == inventory.equipped.end() ? -1 : found->second;
    }
    // One frame for the whole setup: the owner first, then the window that steps the modal job.
    void Frame() {
        owner.Update(kFrame, FeMenuInput());
        host.Update(kFrame, FeMenuInput());
    }
    // Steps the job on the host until it ends or a dialog waits (at most a few frames).
    FeJobResult Run(const JobPointer& job) {
        // Keeps the job alive after Run returns, so that Dismiss can go on with it and read its
        // result.
        held = job;
        host.SetModalJob(job);
        // A job that waits for a dialog does not end by itself. The limit of four frames lets Run
        // return with the unfinished result instead of looping.
        for (zk_int32 i = 0; i < 4 && !IsJobFinished(job->GetResult()); ++i) Frame();
        return job->GetResult();
    }
    // The player dismisses the caution the common operator shows.
    FeJobResult Dismiss() {
        // 3 is the state that makes the waiting job take the caution as dismissed.
        common->cautionState = 3;
        for (zk_int32 i = 0; i < 4 && !IsJobFinished(held->GetResult()); ++i) Frame();
        return held->GetResult();
    }
    // The placeholder differs from each registered text, so a comparison fails clearly when no
    // caution is showing.
    std::u16string Caution() const { return common->IsCautionShown() ? std::u16string(common->cautionText) : u"<none>"; }

    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    // Initialised from front, which therefore has to be declared before it.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    FeItemTest::FakeInventory inventory;
    FeMenuTest::FakeLocalPlayer player;
    FeItemMenuContext context{nullptr, nullptr};
    Owner owner;
    Host host;
    // Holds the host's address, so the host is declared first and destroyed after it.
    ChrEquipmentAssembler assembler{&host};
    JobPointer held;
};

TEST_F(ChrEquipmentAssemblerTest, AnEquipIntoAnEmptySlotMovesTheEntryAndFinishesInOneFrame) {
    const FeItemSlotKey sword = Entry(10, 1000, kWeapon);
    EXPECT_EQ(Run(assembler.BuildEquipJob(1, sword)), FeJob::kFinished);
    EXPECT_EQ(WornEntry(1), 10);
    EXPECT_FALSE(assembler.WasDialogShown());
    EXPECT_FALSE(common->IsCautionShown());
    // Neither way of speaking was used: no caution and no request to the common operator.
    EXPECT_TRUE(common->requests.empty());
}

TEST_F(ChrEquipmentAssemblerTest, AnOccupiedSlotIsEmptiedBeforeTheNewEntryGoesIn) {
    Worn(1, 11, 2000, kWeapon);
    const FeItemSlotKey sword = Entry(10, 1000, kWeapon);
    EXPECT_EQ(Run(assembler.BuildEquipJob(1, sword)), FeJob::kFinished);
    // The emptied list has to be checked as well, because the map alone would show entry 10 even
    // if the old entry had simply been overwritten.
    ASSERT_EQ(inventory.emptied.size(), 1u);
    EXPECT_EQ(inventory.emptied[0], ConvertEquipSlotOrder(1));
    EXPECT_EQ(WornEntry(1), 10);
}

TEST_F(ChrEquipmentAssemblerTest, ChoosingTheEquippedEntryAgainFinishesAtOnceButForTheKeywordAndFixedItems) {
    // An item is done at once when its check job is finished as soon as it is built, before any
    // frame.
    struct Case {
        zk_int32 itemId;
        bool atOnce;
    };
    // 21330100 and 21330103 still have a check to run, while 21330104 is already an ordinary item
    // like 1000. 40450000 also keeps a step, although it is the entry already worn.
    for (const Case c : {Case{1000, true}, Case{40450000, false}, Case{21330100, false}, Case{21330103, false},
                         Case{21330104, true}}) {
        SCOPED_TRACE(c.itemId);
        const FeItemSlotKey worn = Worn(20, 30, c.itemId, 8);
        // Only the checks are built, not the whole job, so nothing is moved and the result can be
        // read without a host.
        const JobPointer checks = assembler.BuildEquipChecks(20, worn);
        ASSERT_TRUE(checks);
        EXPECT_EQ(checks->GetResult() == FeJob::kFinished, c.atOnce);
    }
}

TEST_F(ChrEquipmentAssemblerTest, AFixedItemCannotBeTakenOffAndItsCautionSpeaks) {
    const FeItemSlotKey chain = Worn(20, 30, 21330101, 8);
    // Choosing the worn entry again would take it off, and the check stops that with a caution.
    // The job stays unfinished while the caution is up.
    EXPECT_FALSE(IsJobFinished(Run(assembler.BuildEquipJob(20, chain))));
    EXPECT_TRUE(assembler.WasDialogShown());
    EXPECT_EQ(Caution(), u"Cannot remove");
    // The failure arrives with the dismissal, so the page does not go on while the caution is
    // still on screen.
    EXPECT_EQ(Dismiss(), FeJob::kFailed);
    EXPECT_TRUE(inventory.emptied.empty());
}

TEST_F(ChrEquipmentAssemblerTest, ARingOfTheSameIdOrTheSameIdDividedByTenIsRefused) {
    struct Case {
        zk_int32 worn;
        zk_int32 candidate;
        const char16_t* message;
    };
    // Rings are of one kind when their ids match after integer division by ten: 2000050, 2000051
    // and 2000059 all give 200005, while 2000060 gives 200006. An equal id is reported with its
    // own text.
    const Case cases[] = {
        {2000050, 2000050, u"Same ring"},
        {2000050, 2000051, u"Same kind of ring"},
        {2000059, 2000050, u"Same kind of ring"},
        {2000050, 2000060, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        // Each case starts with nothing worn, and with the caution of the case before marked as
        // dismissed.
        inventory.equipped.clear();
        common->cautionState = 3;
        // The worn ring is in slot 16 and the candidate goes to 18, so the check has to look
        // beyond the target slot.
        Worn(16, 40, c.worn, kRing);
        const FeItemSlotKey candidate = Entry(41, c.candidate, kRing);
        // The check is called directly first, then reached through the full job, so both must
        // agree.
        const FeEquipRingConflict conflict = FeCheckRingConflict(18, candidate);
        if (c.message == nullptr) {
            EXPECT_FALSE(conflict.conflict);
            // Without a conflict the text stays at id 0 and there is nothing to show.
            EXPECT_EQ(conflict.text.id, 0);
            EXPECT_EQ(Run(assembler.BuildEquipJob(18, candidate)), FeJob::kFinished);
            EXPECT_EQ(WornEntry(18), 41);
            continue;
        }
        EXPECT_TRUE(conflict.conflict);
        EXPECT_EQ(conflict.text.category, 7);
        EXPECT_FALSE(IsJobFinished(Run(assembler.BuildEquipJob(18, candidate))));
        EXPECT_EQ(Caution(), c.message);
        EXPECT_TRUE(assembler.WasDialogShown());
        EXPECT_EQ(Dismiss(), FeJob::kFailed);
        // The refused ring never reached the slot, not even for a moment before the dismissal.
        EXPECT_EQ(WornEntry(18), -1);
    }
}

TEST_F(ChrEquipmentAssemblerTest, TheRingCheckSkipsTheTargetSlotTheSameEntryAndOtherKinds) {
    const FeItemSlotKey ring = Worn(16, 40, 2000050, kRing);
    // Moving the worn entry to another ring slot, or replacing the ring in its own slot.
    EXPECT_FALSE(FeCheckRingConflict(17, ring).conflict);
    // A second ring with the same id may replace the first, because the worn one leaves the slot;
    // comparing against the target slot would forbid that swap.
    EXPECT_FALSE(FeCheckRingConflict(16, Entry(41, 2000050, kRing)).conflict);
    // A weapon whose id matches a worn ring's is no ring.
    EXPECT_FALSE(FeCheckRingConflict(17, Entry(42, 2000050, kWeapon)).conflict);
}

TEST_F(ChrEquipmentAssemblerTest, TheCovenantItemsLeaveOnlyWhenTheOnlineCheckAllows) {
    // The server and registry are locals, and the global registry pointer is cleared before the
    // test returns.
    NetSvrManager server;
    NetRegistryStandIn registry;
    registry.server = &server;
    SetNetManagerRegistry(&registry);
    struct Case {
        zk_int32 itemId;
        zk_int32 condition;
    };
    // Each item asks its own condition number, and the answer for that number alone decides.
    for (const Case c : {Case{40700000, 12}, Case{40710000, 11}, Case{40720000, 5}}) {
        SCOPED_TRACE(c.itemId);
        // Emptied for each case, so the size check below shows that the refused removal asked
        // exactly once.
        server.checkedConditions.clear();
        server.conditionAnswers[c.condition] = false;
        common->cautionState = 3;
        const FeItemSlotKey item = Worn(20, 50, c.itemId, 8);
        EXPECT_FALSE(IsJobFinished(Run(assembler.BuildUnequipJob(20, item))));
        EXPECT_EQ(Caution(), u"Covenant bound");
        EXPECT_EQ(Dismiss(), FeJob::kFailed);
        // The refusal comes before the removal, so the entry is still in its slot.
        EXPECT_EQ(WornEntry(20), 50);
        ASSERT_EQ(server.checkedConditions.size(), 1u);
        EXPECT_EQ(server.checkedConditions[0], c.condition);

        // Only the answer changes; the same item then leaves without a caution.
        server.conditionAnswers[c.condition] = true;
        EXPECT_EQ(Run(assembler.BuildUnequipJob(20, item)), FeJob::kFinished);
        EXPECT_EQ(WornEntry(20), -1);
    }
    // Offline there is nothing to ask.
    SetNetManagerRegistry(nullptr);
    const FeItemSlotKey item = Worn(20, 50, 40700000, 8);
    // With no registry the check is passed over, not treated as a refusal, so such an item can
    // still be taken off.
    EXPECT_EQ(Run(assembler.BuildUnequipJob(20, item)), FeJob::kFinished);
}

TEST_F(ChrEquipmentAssemblerTest, RemovingFromAnEmptySlotFailsWithoutADialog) {
    FeItemSlotKey none;
    // An empty key fails quietly. This differs from a refused removal, where the assembler reports
    // that a dialog was shown.
    EXPECT_EQ(Run(assembler.BuildUnequipJob(6, none)), FeJob::kFailed);
    EXPECT_FALSE(assembler.WasDialogShown());
    EXPECT_FALSE(common->IsCautionShown());
    EXPECT_TRUE(common->requests.empty());
}

TEST_F(ChrEquipmentAssemblerTest, APlayerWhoCannotChangeEquipmentFailsEveryJobAtOnce) {
    player.canChangeEquipment = false;
    const FeItemSlotKey sword = Entry(10, 1000, kWeapon);
    const FeItemSlotKey worn = Worn(3, 11, 2000, kWeapon);
    // The job has failed as soon as it is built, with no frame run, so nothing can be moved by it.
    EXPECT_EQ(assembler.BuildEquipJob(1, sword)->GetResult(), FeJob::kFailed);
    // The removal is refused in the same way, and the entry in slot 3 stays where it was.
    EXPECT_EQ(Run(assembler.BuildUnequipJob(3, worn)), FeJob::kFailed);
    EXPECT_EQ(WornEntry(3), 11);
    EXPECT_EQ(WornEntry(1), -1);
}

TEST_F(ChrEquipmentAssemblerTest, AnEntryThatResolvesToNothingFailsAtOnce) {
    FeItemSlotKey missing;
    // No entry 99 was stored, so the key points at nothing. The checks and the whole job both
    // fail.
    missing.slot = 99;
    EXPECT_EQ(assembler.BuildEquipChecks(1, missing)->GetResult(), FeJob::kFailed);
    EXPECT_EQ(Run(assembler.BuildEquipJob(1, missing)), FeJob::kFailed);
}

TEST_F(ChrEquipmentAssemblerTest, UnmetRequirementsWarnButTheEquipStays) {
    const FeItemSlotKey sword = Entry(10, 1000, kWeapon);
    ItemFigureRecord& figures = inventory.Figures(10);
    figures.figureKindRow = 4;  // weapon-like: requirements in words 4-7
    for (zk_int32 i = 4; i < 8; ++i) figures.words[i] = 10;
    // Stats 8 to 11 are set against the four requirement words. 10 against a required 10 is
    // enough, so no warning comes.
    for (zk_int32 i = 8; i < 12; ++i) player.stats[i] = 10;
    EXPECT_EQ(Run(assembler.BuildEquipJob(1, sword)), FeJob::kFinished);
    EXPECT_TRUE(common->requests.empty());

    // Takes the sword off by hand; the stored entry and its figures stay, so the same key can be
    // used again.
    inventory.equipped.clear();
    // One stat a single point short, 9 against 10, is enough for the warning.
    player.stats[11] = 9;
    // The warning is only handed to the common operator. The job does not wait for an answer and
    // finishes with the sword equipped.
    EXPECT_EQ(Run(assembler.BuildEquipJob(1, sword)), FeJob::kFinished);
    EXPECT_EQ(WornEntry(1), 10);
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(common->requests[0].message.category, 7);
    EXPECT_EQ(common->requests[0].message.id, 2224000);
    EXPECT_EQ(common->requests[0].option1.id, 204);
}

// Adds a server and registry, which the keyword is read from and reported to, and an unworn entry
// of the keyword item.
class ChrEquipmentKeywordTest : public ChrEquipmentAssemblerTest {
protected:
    void SetUp() override {
        registry.server = &server;
        SetNetManagerRegistry(&registry);
        ring = Entry(60, ChrEquipmentItems::kKeywordItemId, 8);
    }
    NetSvrManager server;
    NetRegistryStandIn registry;
    FeItemSlotKey ring;
};

TEST_F(ChrEquipmentKeywordTest, OnlyTheKeywordItemAsksForAKeyword) {
    EXPECT_TRUE(assembler.BuildKeywordJob(ring));
    // For any other item no job is built at all, and the pointer is null.
    EXPECT_FALSE(assembler.BuildKeywordJob(Entry(61, 1000, kWeapon)));
}

TEST_F(ChrEquipmentKeywordTest, TheDialogOffersTenKeywordsFromTheCurrentOneAndEachChoiceSetsItsNumber) {
    texts.Set(7, 2230000, u"Keyword");
    texts.Set(7, 2230010, u"first");
    texts.Set(7, 2230100, u"tenth");
    server.hasKeywordPlayerData = true;
    // Keywords are numbered from 1 and the cursor from 0, so keyword 4 puts the cursor on 3.
    server.keywordPlayerData.keyword = 4;
    const ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> dialog = assembler.BuildKeywordDialog();
    ASSERT_TRUE(dialog);
    const FrontendEx::FexCommandSelectSettings& settings = dialog->GetSettings();
    EXPECT_EQ(settings.initialCursor, 3);
    EXPECT_EQ(std::u16string(settings.title), u"Keyword");
    ASSERT_EQ(settings.GetCommandCount(), 10u);
    // The captions step by ten in the message ids, 2230000 + 10 * n: the first is 2230010 and the
    // tenth 2230100.
    EXPECT_EQ(std::u16string(settings.commands[0]->caption), u"first");
    EXPECT_EQ(std::u16string(settings.commands[9]->caption), u"tenth");
    for (zk_int32 n = 1; n <= 10; ++n) {
        // Each command creates its own job, and it is stepping that job, not creating it, that
        // stores the keyword.
        const JobPointer choice = settings.commands[n - 1]->creator->CreateJob();
        ASSERT_TRUE(choice);
        StepJobOnce(choice);
        EXPECT_EQ(assembler.GetChosenKeyword(), n);
    }
    // Without player data the cursor starts before the first choice.
    server.hasKeywordPlayerData = false;
    EXPECT_EQ(assembler.BuildKeywordDialog()->GetSettings().initialCursor, -1);
}

TEST_F(ChrEquipmentKeywordTest, ADialogLeftWithoutAChoiceFailsTheEquip) {
    assembler.SetChosenKeyword(4);  // a keyword left from before is cleared first
    // The test's front end has no common layout, so the dialog closes at once, as a cancel does.
    EXPECT_EQ(Run(assembler.BuildEquipJob(21, ring)), FeJob::kFailed);
    // 0 stands for no choice. If the old 4 had survived, leaving the dialog would look like
    // choosing keyword 4 again.
    EXPECT_EQ(assembler.GetChosenKeyword(), 0);
    // The keyword is asked for before the equip, so a dialog that is left moves nothing and
    // reports nothing to the server.
    EXPECT_EQ(WornEntry(21), -1);
    EXPECT_TRUE(server.keywordsSet.empty());
    // No caution spoke, so the page plays its refusal sound.
    EXPECT_FALSE(assembler.WasDialogShown());
}

TEST_F(ChrEquipmentKeywordTest, TheChosenKeywordIsReportedAfterTheEquipOfTheKeywordItemOnly) {
    assembler.SetChosenKeyword(7);
    // Called directly, without an equip job, to check the report by itself. The second call, with
    // a weapon, must add nothing although a keyword is still chosen.
    assembler.AfterEquip(21, ring);
    assembler.AfterEquip(21, Entry(61, 1000, kWeapon));
    ASSERT_EQ(server.keywordsSet.size(), 1u);
    EXPECT_EQ(server.keywordsSet[0], 7);
    SetNetManagerRegistry(nullptr);
    // Without a registry the report is dropped, so the list keeps its one number.
    assembler.AfterEquip(21, ring);
    EXPECT_EQ(server.keywordsSet.size(), 1u);
}

TEST_F(ChrEquipmentAssemblerTest, FinishPutsTheDialogSoundBack) {
    // The sound set here is for one job only; when the job ends, the assembler goes back to 2, and
    // the next job does not inherit it.
    assembler.SetDialogSound(100000014);
    const FeItemSlotKey worn = Worn(3, 11, 2000, kWeapon);
    EXPECT_EQ(Run(assembler.BuildUnequipJob(3, worn)), FeJob::kFinished);
    EXPECT_EQ(assembler.GetDialogSound(), 2);
}

// Uses no fixture, so no item context has been set and the lookups have no inventory to read.
TEST(ChrEquipmentItemsOf, WithoutAnInventoryEverySlotIsEmpty) {
    // The list includes -1, so a slot below zero also has to give the empty key.
    for (ChrEquipSlot slot : {0, 6, 16, 20, 29, 10, -1, 52}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(FeEquippedItemOf(slot).slot, FeItemSlotKey::kNoSlot);
    }
    FeItemSlotKey key;
    key.slot = 3;
    // A key with a slot number still resolves to nothing here: the queries answer false and the
    // item id is 0.
    EXPECT_FALSE(FeResolvesToItem(key));
    EXPECT_FALSE(FeIsFixedEquipItem(key));
    EXPECT_EQ(FeItemIdOf(key), 0);
}

}  // namespace ChrEquipmentAssemblerTest
