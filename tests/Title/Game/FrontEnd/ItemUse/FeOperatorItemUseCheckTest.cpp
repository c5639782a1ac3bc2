// The item use confirmation: the question in the common selection window with its two choices,
// the use requested on the first choice only while the player still holds the item and may use
// items, nothing on the second, the check ending unasked without a manager, and the idle answer
// before Load, while asking and after the answer and Unload.
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/FrontEnd/ItemUse/FeOperatorItemUseCheck.h"

namespace FeOperatorItemUseCheckTest {

class World : public FeItemUseCheckWorld {
public:
    // The world registers itself for as long as it lives, and its destructor clears the
    // registration. Two at once would replace each other, so a test holds one, through its
    // fixture.
    World() { SetFeItemUseCheckWorld(this); }
    ~World() override { SetFeItemUseCheckWorld(nullptr); }
    // Null stands for a player character that is not there, which the check has to survive when
    // the answer comes.
    ChrTargetRecord* GetPlayerRequest() override { return hasPlayer ? &record : nullptr; }
    zk_int32 CountHeld(zk_int32 itemId) override { return itemId == 300 ? held : 0; }
    bool MayUseItems() override { return mayUse; }

    ChrTargetRecord record;
    bool hasPlayer = true;
    zk_int32 held = 1;
    bool mayUse = true;
};

struct Fixture {
    Fixture() {
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(0, 7000, u"Use %s?");
        texts.Set(8, 300, u"Bell");
        // One flag is set beforehand, so a test can tell a request added to the flags from one
        // that overwrites them.
        world.record.requestFlags = 0x1;
    }
    // The player answers (1 first choice, 2 second) and the window closes; one frame.
    void Answer(zk_int32 choice) {
        // Result and closed state are both in place before the update, since the check reads the
        // answer once it sees the window closed.
        front.Common()->result = choice;
        front.Common()->selectState = FeWindowState::kClosed;
        op.Update(0.016f);
    }

    // The order matters: op receives the address of front's manager, so front is built before it
    // and destroyed after it. The texts and the world also outlive op.
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    World world;
    FeOperatorItemUseCheck op{&front.manager};
};

TEST(FeOperatorItemUseCheck, TheQuestionOffersTheTwoCommonChoicesAndTheFirstRequestsTheUse) {
    Fixture f;
    EXPECT_TRUE(f.op.IsIdle()) << "before Load";
    // Before Load the call has no effect: no window is requested.
    f.op.StartCheck(MakeItemUseCheckRequestFromText(7000, 300, 1));
    EXPECT_TRUE(f.front.Common()->requests.empty()) << "no scene: ignored";
    f.op.Load();
    f.op.OpenConfirmation(7000, 300, 1);
    EXPECT_FALSE(f.op.IsIdle());
    ASSERT_EQ(f.front.Common()->requests.size(), 1u);
    const FeCommonSelectRequest& asked = f.front.Common()->requests[0];
    // Text 7000 is the format and text 300 the item's name, so "Use %s?" and "Bell" make "Use
    // Bell?".
    EXPECT_EQ(std::u16string(asked.messageText), u"Use Bell?");
    EXPECT_EQ(std::u16string(asked.option1Text), u"Yes");
    EXPECT_EQ(std::u16string(asked.option2Text), u"No");
    EXPECT_EQ(asked.secondFlag, 1);
    EXPECT_EQ(asked.frameVariant, 0);
    EXPECT_EQ(asked.initialCursor, 0);
    EXPECT_EQ(asked.cancelAllowed, 1);
    f.op.Update(0.016f);
    EXPECT_FALSE(f.op.IsIdle()) << "the window is still open";
    f.Answer(1);
    EXPECT_TRUE(f.op.IsIdle());
    // The request is added to the flags: the 0x1 set by the fixture is still there next to
    // kRequestItem.
    EXPECT_EQ(f.world.record.requestFlags, 0x1u | ChrTargetRecord::kRequestItem);
    EXPECT_EQ(f.world.record.itemRequestId, 300);
    EXPECT_EQ(f.world.record.itemRequestQuantity, 1);
    // An answered check is emptied but kept; the object itself goes away with Unload, after which
    // GetCheck gives null.
    EXPECT_EQ(f.op.GetCheck()->GetItemId(), ItemUseCheckRequest::kNoItem);
    f.op.Unload();
    EXPECT_TRUE(f.op.IsIdle()) << "after Unload";
    EXPECT_EQ(f.op.GetCheck(), nullptr);
}

TEST(FeOperatorItemUseCheck, NothingIsUsedOnTheSecondChoiceOrWhenTheItemOrPermissionIsGone) {
    // Each row departs in one point from the answer that succeeds, which is choice 1 with one item
    // held, use allowed and a player present. A use requested in a row can therefore be blamed on
    // that one condition.
    const struct {
        const char* name;
        zk_int32 choice;
        zk_int32 held;
        bool mayUse;
        bool hasPlayer;
    } cases[] = {
        {"second choice", 2, 1, true, true},
        {"used up meanwhile", 1, 0, true, true},
        {"busy", 1, 1, false, true},
        {"no character", 1, 1, true, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.world.held = c.held;
        f.world.mayUse = c.mayUse;
        f.world.hasPlayer = c.hasPlayer;
        f.op.Load();
        f.op.OpenConfirmation(7000, 300, 1);
        f.Answer(c.choice);
        EXPECT_TRUE(f.op.IsIdle()) << c.name;
        EXPECT_EQ(f.world.record.requestFlags, 0x1u) << c.name;
        // The id of a record that has had no item requested. Together with the unchanged flags it
        // shows that no part of the request was written.
        EXPECT_EQ(f.world.record.itemRequestId, -1) << c.name;
        EXPECT_EQ(f.op.GetCheck()->GetItemId(), ItemUseCheckRequest::kNoItem) << c.name;
        EXPECT_EQ(std::u16string(f.op.GetCheck()->GetMessage()), u"") << c.name;
    }
}

TEST(FeOperatorItemUseCheck, WithoutAManagerTheCheckEndsAtTheNextUpdateUnasked) {
    Fixture f;
    // The fixture still provides the world and the texts, and its own manager shows that the lone
    // check sent no window request there.
    FeOperatorItemUseCheck alone(nullptr);
    alone.Load();
    alone.OpenConfirmation(7000, 300, 1);
    // Opening does not end the check even though there is nobody to ask; the next Update does, so
    // a caller sees it busy until then.
    EXPECT_FALSE(alone.IsIdle());
    alone.Update(0.016f);
    EXPECT_TRUE(alone.IsIdle());
    EXPECT_EQ(f.world.record.itemRequestId, -1);
    EXPECT_TRUE(f.front.Common()->requests.empty());
}

TEST(FeOperatorItemUseCheck, TheMessageIsTheFormatWithTheItemsName) {
    Fixture f;
    // The name replaces %s, and a format without %s is used as it stands. A null format leaves the
    // message empty, but the other fields are still filled, as the argument 2 shows.
    EXPECT_EQ(std::u16string(MakeItemUseCheckRequest(300, u"Ring %s now?", 1).message.c_str()), u"Ring Bell now?");
    EXPECT_EQ(std::u16string(MakeItemUseCheckRequest(300, u"Sure?", 1).message.c_str()), u"Sure?");
    const ItemUseCheckRequest none = MakeItemUseCheckRequest(300, nullptr, 2);
    EXPECT_TRUE(none.message.empty());
    EXPECT_EQ(none.ask, 1);
    EXPECT_EQ(none.argument, 2);
}

}  // namespace FeOperatorItemUseCheckTest
