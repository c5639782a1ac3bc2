// The key-guide prompts: 32 slots with serial handles, the unsigned-byte priority order, default
// texts, hiding and cycling, the four-state display driving the front end's guide scene, and the
// option bytes guides are configured with.
#include <gtest/gtest.h>

#include <vector>

#include "Title/Source/Game/Event/Point/EventKeyGuideManager.h"
#include "Title/Source/Game/Event/Point/KeyGuideOptions.h"
#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"

namespace EventKeyGuideManagerTest {

// A manager whose world the test sets: a front end of its own, the cycle button, the suppression
// and the cut-scene flag.
class Guides : public EventKeyGuideManager {
public:
    bool IsWorldInCutScene() const override { return cutScene; }
    FeManager* GetFrontEnd() const override { return frontEnd; }
    bool IsCycleTriggered() const override { return cycle; }
    // The switch ignores the slot, so setting it suppresses every prompt alike; a test can't hold
    // back one prompt and leave another showing.
    bool IsSuppressed(const Slot* entry) const override {
        (void)entry;
        return suppressed;
    }
    CharacterCtrl* GetLocalPlayer() const override { return nullptr; }
    zk_float32 GetHiddenHoldTime() const override { return 0.5f; }

    FeManager* frontEnd = nullptr;
    bool cycle = false;
    bool suppressed = false;
    bool cutScene = false;
};

class KeyGuideManagerTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs with a front end
    // that isn't ready or with the null pointer Guides starts with.
    void SetUp() override {
        ASSERT_TRUE(front.ready);
        guides.frontEnd = &front.manager;
    }
    // Goes through the real AddPrompt and returns its handle, or 0 when the prompt is refused. A
    // text of 0 asks for the kind's default text.
    zk_uint32 Add(zk_int32 kind, zk_int32 text = 0, zk_uint8 ignoreBusy = 0) {
        EventKeyGuideManager::PromptRequest request;
        request.kind = kind;
        request.textId = text;
        request.ignoreBusy = ignoreBusy;
        return guides.AddPrompt(request);
    }
    // Reads the order from first to last and looks each handle up again. The result is
    // dereferenced unchecked, so every handle in the order must belong to a live slot.
    std::vector<zk_int32> OrderKinds() const {
        std::vector<zk_int32> kinds;
        for (zk_int32 i = 0; i < guides.GetOrderCount(); ++i) kinds.push_back(guides.FindPrompt(guides.GetOrderHandle(i))->kind);
        return kinds;
    }
    // With nothing current the handle is 0, which finds no slot, and the answer is -1.
    zk_int32 CurrentKind() const {
        const EventKeyGuideManager::Slot* slot = guides.FindPrompt(guides.GetCurrentHandle());
        return slot != nullptr ? slot->kind : -1;
    }

    // The front end's real HUD operator; its guide scene records what it is asked to show.
    FeHudTest::ManagerWithHud front;
    // Bound to a part of front, so it has to be declared after it: members are initialised in
    // declaration order.
    FeHudTest::RecordingScenes& frontEnd = front.hud.scenes;
    Guides guides;
};

TEST_F(KeyGuideManagerTest, ThirtyTwoSlotsHoldPromptsAndAFreedSlotTakesANewSerial) {
    std::vector<zk_uint32> handles;
    for (zk_int32 i = 0; i < 32; ++i) handles.push_back(Add(11));
    // A handle carries the slot index in its low five bits and the serial above them. Slot 7
    // filled eighth gives 7 | (8 << 5) = 263. Serials start at 1, so even slot 0 gets a nonzero
    // handle (32) and 0 is free to mean "no prompt".
    for (zk_int32 i = 0; i < 32; ++i) EXPECT_EQ(handles[i], static_cast<zk_uint32>(i) | (static_cast<zk_uint32>(i + 1) << 5));
    EXPECT_EQ(Add(11), 0u);
    guides.RemovePrompt(handles[7]);
    // Slot 7 is the only free one, so its index comes back with the next serial. That is 33 and
    // not 34, because the add refused above used none up.
    const zk_uint32 again = Add(11);
    EXPECT_EQ(again, 7u | (33u << 5));
    // The old handle is stale: nothing answers it and removing it leaves the new prompt.
    EXPECT_EQ(guides.FindPrompt(handles[7]), nullptr);
    guides.RemovePrompt(handles[7]);
    EXPECT_NE(guides.FindPrompt(again), nullptr);
    // Removing by the stale handle must not take the new prompt's entry out of the order either.
    EXPECT_EQ(guides.GetOrderCount(), 32);
    EXPECT_EQ(Add(-1), 0u);
    EXPECT_EQ(Add(47), 0u);
}

TEST_F(KeyGuideManagerTest, TheSerialRestartsAtOneAfterItsLimit) {
    // The value set is the last serial given, so the next add takes the limit itself and the one
    // after it wraps. Wrapping to 0 would give slot 0 the handle 0, the mark of a refused add.
    guides.SetSerialForTest(EventKeyGuideManager::kSerialLimit - 1);
    EXPECT_EQ(Add(0), EventKeyGuideManager::kSerialLimit << 5);
    EXPECT_EQ(Add(0), 1u | (1u << 5));
}

TEST_F(KeyGuideManagerTest, PrioritiesCompareAsUnsignedBytesAndRequestsWithoutTextTakeTheKindsDefault) {
    Add(11);  // 100
    Add(1);   // -66
    Add(0);   // -6
    Add(16);  // 10
    // Highest byte first: -6 reads as 250 and -66 as 190, so the order is 250, 190, 100, 10.
    // Compared as signed values, kind 11 with its 100 would lead.
    EXPECT_EQ(OrderKinds(), (std::vector<zk_int32>{0, 1, 11, 16}));
    EXPECT_EQ(CurrentKind(), 0);
    struct Case {
        zk_int32 kind;
        zk_int32 text;
    };
    for (const Case& c : {Case{0, 701}, Case{11, 200}, Case{36, 900}, Case{1, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(EventKeyGuideManager::GetKindDefaultText(c.kind), c.text);
    }
    // The default is filled in when the prompt is added: the slot already holds 701, not the 0 of
    // the request.
    EXPECT_EQ(guides.FindPrompt(guides.GetOrderHandle(0))->textId, 701);
    // A nonzero text wins over the default, which is 900 for this kind.
    const zk_uint32 own = Add(36, 1234);
    EXPECT_EQ(guides.FindPrompt(own)->textId, 1234);
}

TEST_F(KeyGuideManagerTest, HidingTheCurrentPromptSelectsTheNextVisibleAndUnhidingWithNoneCurrentSelectsIt) {
    const zk_uint32 high = Add(0);
    const zk_uint32 low = Add(11);
    EXPECT_EQ(guides.GetCurrentHandle(), high);
    guides.SetPromptHidden(high, true);
    EXPECT_EQ(guides.GetCurrentHandle(), low);
    guides.SetPromptHidden(low, true);
    EXPECT_EQ(guides.GetCurrentHandle(), 0u);
    guides.SetPromptHidden(low, false);
    EXPECT_EQ(guides.GetCurrentHandle(), low);
    // Sorting makes the first visible entry current.
    Add(16);
    // Kind 0 still heads the order but is hidden, so it is passed over; kind 16 (10) sorts behind
    // kind 11 (100).
    EXPECT_EQ(guides.GetCurrentHandle(), low);
}

TEST_F(KeyGuideManagerTest, TheCycleButtonStepsThroughThreeVisiblePromptsInOrderAndWraps) {
    Add(16);
    Add(0);
    Add(11);
    // The display moves one state per update, so even with three prompts waiting it passes through
    // the single state first.
    guides.Update(0.1f);  // hidden -> one prompt
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kSingle);
    EXPECT_TRUE(frontEnd.guideShown);
    EXPECT_EQ(frontEnd.guideText, 701);
    guides.Update(0.1f);  // several
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kSeveral);
    EXPECT_TRUE(frontEnd.guideSeveral);
    // The switch stays on, so each of the four updates below counts as a fresh press. From kind 0
    // the order 0, 11, 16 gives 11, 16, then 0 by wrapping, then 11 again.
    guides.cycle = true;
    std::vector<zk_int32> seen;
    for (zk_int32 i = 0; i < 4; ++i) {
        guides.Update(0.1f);
        seen.push_back(CurrentKind());
    }
    EXPECT_EQ(seen, (std::vector<zk_int32>{11, 16, 0, 11}));
    EXPECT_EQ(frontEnd.guideText, 200);
    // A cycle press while one prompt shows changes nothing.
    guides.Reset();
    Add(0);
    // The cycle switch is still on, so both updates see a press while there is only one prompt to
    // select.
    guides.Update(0.1f);
    guides.Update(0.1f);
    EXPECT_EQ(CurrentKind(), 0);
}

TEST_F(KeyGuideManagerTest, TheDisplayBlocksWhileSuppressedAndShowsAgainAfterwards) {
    const zk_uint32 only = Add(11);
    guides.Update(0.1f);
    ASSERT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kSingle);
    guides.suppressed = true;
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kBlocked);
    EXPECT_FALSE(frontEnd.guideShown);
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kBlocked);
    guides.suppressed = false;
    // The way out of the blocked state leads through hidden, so the prompt is back only on the
    // second update after the suppression ends.
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kHidden);
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kSingle);
    EXPECT_TRUE(frontEnd.guideShown);
    // The last prompt going hides the scene.
    guides.RemovePrompt(only);
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kHidden);
    EXPECT_FALSE(frontEnd.guideShown);
    EXPECT_TRUE(frontEnd.guideDimmed);
}

TEST_F(KeyGuideManagerTest, ASuppressTimeHidesThePromptUntilItHasRunOut) {
    Add(11);
    guides.Update(0.1f);
    guides.SuppressFor(1.0f);
    // The hiding takes effect inside SuppressFor, without waiting for an update.
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kHidden);
    EXPECT_FALSE(frontEnd.guideShown);
    guides.SuppressFor(0.2f);  // never shortened
    EXPECT_FLOAT_EQ(guides.GetSuppressTime(), 1.0f);
    // Leaves 0.4 of the 1.0 second, so the prompt stays away.
    guides.Update(0.6f);
    EXPECT_FALSE(frontEnd.guideShown);
    // The step is longer than the 0.4 left: the time stops at 0 rather than going negative, and
    // the same update shows the prompt again.
    guides.Update(0.6f);
    EXPECT_FLOAT_EQ(guides.GetSuppressTime(), 0.0f);
    EXPECT_TRUE(frontEnd.guideShown);
    // The death mark keeps it hidden until the next map entry.
    guides.SetDeathMark();
    guides.SuppressFor(0.1f);
    // The first update already outlasts the 0.1 second, so in the second only the death mark can
    // be keeping the prompt away.
    guides.Update(0.2f);
    guides.Update(0.2f);
    EXPECT_FALSE(frontEnd.guideShown);
}

TEST_F(KeyGuideManagerTest, NothingChangesWhileTheCutSceneWorldFlagIsSet) {
    Add(11);
    guides.cutScene = true;
    guides.Update(0.1f);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kHidden);
    EXPECT_FALSE(frontEnd.guideShown);
    guides.cutScene = false;
    guides.Update(0.1f);
    EXPECT_TRUE(frontEnd.guideShown);
    guides.cutScene = true;
    guides.suppressed = true;
    // The cut-scene flag outranks the suppression: the display neither blocks nor hides, and a
    // prompt already shown stays up.
    guides.Update(0.1f);
    EXPECT_TRUE(frontEnd.guideShown);
    EXPECT_EQ(guides.GetDisplayState(), EventKeyGuideManager::kSingle);
}

TEST_F(KeyGuideManagerTest, ResetEmptiesEverySlotAndTheHoldCount) {
    Add(0);
    // The hold count and the suppress time are made nonzero first, so the zeros below can only
    // come from Reset.
    guides.RaiseHold();
    guides.SuppressFor(2.0f);
    guides.Reset();
    EXPECT_EQ(guides.GetOrderCount(), 0);
    EXPECT_EQ(guides.GetCurrentHandle(), 0u);
    EXPECT_EQ(guides.GetHoldCount(), 0);
    EXPECT_FLOAT_EQ(guides.GetSuppressTime(), 0.0f);
}

TEST(KeyGuideOptionsTest, SetDefaultAndFromParamBytesGiveTheirBits) {
    KeyGuideOptions options;
    options.bytes[2] = 0xF0;  // bits 5-7 kept, bit 4 cleared
    KeyGuideOptions::SetDefault(&options);
    EXPECT_EQ(options.bytes[0], 1);
    // Clears bits 8 and 9 and sets 10 to 15. With the low four bits of the next byte that makes 10
    // to 19, one for each affiliation from 0 to 9.
    EXPECT_EQ(options.bytes[1], 0xFC);
    EXPECT_EQ(options.bytes[2], 0xEF);
    // Row bits don't keep their places: the two set in 0x81 turn up as bits 1 and 8, and the one
    // in 0x01 as bit 9. The third byte reaches no further than bit 20, so even 0xFF leaves bit 21
    // clear.
    const KeyGuideOptions fromRow = KeyGuideOptions::FromParamBytes(0x81, 0x01, 0xFF);
    EXPECT_TRUE(fromRow.GetBit(0));
    EXPECT_TRUE(fromRow.GetBit(1));
    EXPECT_TRUE(fromRow.GetBit(8));
    EXPECT_FALSE(fromRow.GetBit(2));
    EXPECT_TRUE(fromRow.GetBit(9));
    EXPECT_TRUE(fromRow.GetBit(20));
    EXPECT_FALSE(fromRow.GetBit(21));
}

TEST(KeyGuideOptionsTest, AcceptsByModeAffiliationAndTheHostsCharacter) {
    // Four bits of the third byte are enough to reach bit 20. Each set below clears a single bit
    // of this one, so a refusal points to the bit that caused it.
    const KeyGuideOptions all = KeyGuideOptions::FromParamBytes(0xFF, 0xFF, 0x0F);
    KeyGuideOptions noHost = all;
    noHost.SetBit(0, false);
    KeyGuideOptions noAffiliation3 = all;
    // Affiliation 3 is judged by bit 10 + 3.
    noAffiliation3.SetBit(13, false);
    KeyGuideOptions noMode13 = all;
    // Modes don't follow such a sum: mode 13 is judged by bit 3.
    noMode13.SetBit(3, false);
    KeyGuideOptions noOthers = all;
    noOthers.SetBit(20, false);
    KeyGuideOptions defaults;
    KeyGuideOptions::SetDefault(&defaults);
    using C = KeyGuideOptions::Candidate;
    struct Case {
        // The initialisers below read, in order: whether there is a state, the mode, whether it is
        // a player, the affiliation, and whether it is the host's character online.
        C candidate;
        KeyGuideOptions options;
        bool accepted;
    };
    const Case cases[] = {
        {C{false, 1, true, 0, false}, all, false},   // no state
        {C{true, 18, false, 0, false}, all, false},  // modes 18 and 19 never
        {C{true, 19, false, 0, false}, all, false},
        {C{true, 1, true, 0, true}, noHost, false},  // the host's character online
        {C{true, 1, true, 0, true}, all, true},
        {C{true, 13, false, 0, false}, noMode13, false},
        {C{true, 1, true, 3, false}, noAffiliation3, false},
        {C{true, 1, false, 3, false}, noAffiliation3, true},  // a non-player passes by mode
        {C{true, 1, true, 12, false}, noAffiliation3, true},  // an affiliation above 9 passes
        {C{true, 0, false, 0, false}, noOthers, false},
        {C{true, 25, false, 0, false}, all, true},
        // A player of mode 0 (the world's owner) or above 19 is judged by its affiliation alone,
        // so the default options take it in.
        {C{true, 0, true, 0, false}, all, true},
        {C{true, 0, true, 3, false}, noAffiliation3, false},
        {C{true, 0, true, 2, false}, defaults, true},
        {C{true, 25, true, 9, false}, defaults, true},
        {C{true, 1, true, 0, false}, defaults, false},  // no mode bit in the defaults
        {C{true, 0, false, 0, false}, defaults, false},
    };
    for (const Case& c : cases) {
        // Several rows share a mode, so a failure's trace narrows the search to those rows and
        // doesn't name a single one.
        SCOPED_TRACE(c.candidate.mode);
        EXPECT_EQ(KeyGuideOptions::Accepts(c.candidate, c.options), c.accepted);
    }
}

}  // namespace EventKeyGuideManagerTest
