// The HUD's online windows: the player-message window's modes, choices, time-out and the rating
// and erasing it commits; the summon sign window's question texts, owner icon or preview portrait
// and the sign use it confirms; the repatriation window's rows, filtered names, footer, profile
// cooldown and sending a player home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FakeNetLayer.h"
#include "Fixtures/MessageTexts.h"
#include "Fixtures/RecordingNetClient.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudScenes.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneBloodMassage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneRepatriationWindow.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneSummonSignWindow.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Sign/SignManager.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageManager.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace FeOnlineWindowsTest {

using FeHudSceneTest::Element;
using FeHudSceneTest::Group;
using FeHudSceneTest::HiddenAt;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::kLabelSeconds;
using FeHudSceneTest::LabelAt;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;
using Path = std::vector<zk_uint32>;
// Text element id at the end of the caption paths in these tests. The layouts build their Text
// children with it, so a path that omits it names the holder group, not the words.
constexpr zk_uint32 kCaption = 99990002;

// Widens the decimal digits one by one to UTF-16, which works because digits and the minus sign
// are ASCII: 901 becomes u"901".
std::u16string Number(zk_int32 value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The online services installed for one test.
struct Online {
    // The body runs after both members are constructed, so the registry that is published already
    // points at a live server.
    Online() {
        registry.server = &server;
        SetNetManagerRegistry(&registry);
    }
    // Takes the registry out of the global slot before the members are destroyed, so nothing can
    // reach it through that slot afterwards.
    ~Online() { SetNetManagerRegistry(nullptr); }
    NetSvrManager server;
    NetRegistryStandIn registry;
};

// ---- Player-message window

// The game as the blood-message feature sees it here: a message sign's handle is its message id,
// every sign is a server message's, and no request reaches a server.
struct WindowMessageGame : INetSvrBloodMessageGame {
    bool GetParamU32(zk_uint32, zk_uint32&) const override { return false; }
    bool GetParamByte(zk_uint32, zk_uint8&) const override { return false; }
    bool GetParamFloat(zk_uint32, zk_float32&) const override { return false; }
    bool IsInGame() const override { return true; }
    bool GetWritePlacement(NetSvrSignPlacement&, zk_uint8&) const override { return false; }
    // Only records the handle, so a test can tell a sign taken out of the world from a message
    // removed on the server.
    void RemoveSign(zk_uint32 handle) override { removedSigns.push_back(handle); }
    // Fills in a valid message whose id and sign handle are both the handle asked for: reading
    // sign 77 gives message 77. A test can therefore use one number for the sign, the window and
    // the rating.
    bool ReadServerMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override {
        out = BloodMessageInfo();
        out.valid = 1;
        out.messageId = handle;
        out.signHandle = handle;
        return true;
    }
    bool ReadMessageSign(zk_uint32 handle, BloodMessageInfo& out) const override { return ReadServerMessageSign(handle, out); }
    // Succeeds with value 0, unlike the parameter getters above, which report failure and leave
    // their output untouched.
    bool GetPlayerModeColumn1(zk_int32& out) const override {
        out = 0;
        return true;
    }
    zk_int32 GetHp() const override { return 0; }
    zk_int32 GetMaxHp() const override { return 0; }
    void SetHp(zk_int32) override {}
    void RestartEffect(zk_int32, zk_int32, zk_int32) override {}
    void ShowNetMessage(zk_int32) override {}
    void SetSignRatingCount(zk_uint32, zk_uint32) override {}
    bool GetCellsAboutPlayer(zk_int32&, std::vector<zk_uint32>&) const override { return false; }
    bool CanPlaceMessages() const override { return false; }
    zk_uint32 CountServerMessages(zk_uint32) const override { return 0; }
    bool HasServerMessage(zk_uint32) const override { return false; }
    void MakeRoomForServerMessages(zk_uint32) override {}
    void CreateServerMessage(const NetSvrSignPlacement&, zk_uint32, zk_uint32, const BloodMessageContent&, zk_uint8) override {}
    void RemoveAllServerMessages() override {}
    zk_uint32 GetOwnPlayerId() const override { return 1; }
    bool IsAreaOnline() const override { return false; }
    void EnterWritingState() override {}
    bool GetAreaOrigin(zk_int32, zk_float32[3]) const override { return false; }
    zk_uint32 CreateOwnMessage(const NetSvrSignPlacement&, zk_uint8, const BloodMessageContent&) override { return 0; }
    INetSvrJob* MakeListJob(zk_int32, const std::vector<NetSvrBloodMessageCellLimit>&, zk_uint32,
                            std::vector<App_BloodMessageData>*) override {
        return nullptr;
    }
    INetSvrJob* MakeCreateJob(zk_int32, zk_uint32, const NetSvrBloodMessageAppData&, zk_uint32*) override { return nullptr; }
    // Notes the message id and hands back no job. The record proves that the removal was asked
    // for, while no answer from a server ever follows.
    INetSvrJob* MakeRemoveJob(zk_int32, zk_uint32, zk_uint32 id) override {
        serverRemovals.push_back(id);
        return nullptr;
    }
    // The rating counterpart of MakeRemoveJob: the id is logged at the moment the job is asked
    // for, so a rating that is refused earlier leaves no entry.
    INetSvrJob* MakeEvaluateJob(zk_int32, zk_uint32, zk_uint32 id) override {
        serverRatings.push_back(id);
        return nullptr;
    }
    // These three lists grow in call order and are never cleared, so an expectation on them covers
    // the whole test, not just its last step.
    std::vector<zk_uint32> removedSigns;
    std::vector<zk_uint32> serverRemovals;
    std::vector<zk_uint32> serverRatings;
};

// Owns the fake game and lends out its address, so the layer has to outlive the server that is
// given the layer.
struct WindowMessageLayer : ZKTest::FakeNetLayer {
    WindowMessageGame game;
    INetSvrBloodMessageGame* GetBloodMessageGame() override { return &game; }
};

// An online manager set up with its blood-message feature, its chart past the login (the
// activities that rate and remove are allowed), published in the registry.
struct OnlineMessages {
    // The client maker is set before Initialize runs, and Initialize is skipped when the network
    // heap is not live. The outcome is kept in a flag because gtest's fatal assertions cannot be
    // used in a constructor; the fixture's SetUp asserts it.
    OnlineMessages() {
        server.SetClientMaker(&clients.maker);
        initialised = network.IsLive() && server.Initialize(nullptr);
        // Activity 6 is begun and completed by hand, which puts the chart where rating and
        // removing are allowed without any login traffic.
        server.GetStateChart().BeginActivity(6);
        server.GetStateChart().CompleteActivity(6);
        registry.server = &server;
        SetNetManagerRegistry(&registry);
    }
    ~OnlineMessages() { SetNetManagerRegistry(nullptr); }
    // The player reads the message of the id (its sign's handle).
    void Read(zk_uint32 id) { server.OnSignUsed(id); }
    // Declaration order matters from here on: the server's initialiser uses the network's
    // allocator and the layer's address, so both must come before it. Destruction runs in reverse,
    // so the server goes while they still exist.
    ZKTest::NetworkHeapFixture network;
    ZKTest::RecordingNetClientMaker clients;
    WindowMessageLayer layer;
    NetSvrManager server{network.GetAllocator(), &layer};
    NetRegistryStandIn registry;
    bool initialised = false;
};

// Nests the caption two groups below the button's own id. Caption() appends the same two ids, so
// the two must be changed together.
Element Button(zk_uint32 id) { return Group(id, {Group(1100015, {Group(1100014, {Text(kCaption)})})}); }

// Full paths are needed because ids repeat in this tree: 1100008 is the decline button under
// 1100019 and the OK button under the inner 1100006. Only the parents tell them apart.
const Path kFirst{1100013, 1100011, 1100006, 1100019, 1100007};
const Path kDecline{1100013, 1100011, 1100006, 1100019, 1100008};
const Path kOk{1100013, 1100011, 1100006, 1100006, 1100008};
// Takes the button path by value and extends the copy, so kFirst, kDecline and kOk stay as they
// are.
Path Caption(Path holder) {
    holder.insert(holder.end(), {1100015, 1100014, kCaption});
    return holder;
}

class FeBloodMessageWindow : public ::testing::Test {
protected:
    // Builds the smallest tree with the parts the tests look at: the two-choice group 1100019 with
    // its message text, the single-button group 1100006 with its own, the count 1100005 and the
    // title 1100012.
    FeBloodMessageWindow()
        : layout({Group(1100013,
                        {Group(1100011, {Group(1100006, {Group(1100019, {Button(1100007), Button(1100008),
                                                                         Group(1100001, {Text(kCaption)})}),
                                                         Group(1100006, {Button(1100008), Group(1100006, {Text(kCaption)})})}),
                                         Group(1100004, {Text(kCaption)}), Group(1100005, {Text(kCaption)}),
                                         Group(1100003)}),
                         Group(1100012, {Text(kCaption)})})}),
          window(&manager) {}
    void SetUp() override {
        ASSERT_TRUE(online.initialised);
        // Gives each text its last digit as a name, so 803 reads "t3". An expectation on a caption
        // thus shows which message id the window chose.
        for (zk_int32 id : {800, 801, 802, 803, 804, 805}) texts.Set(0, id, u"t" + std::u16string(1, u'0' + id % 10));
        // The window reads its buttons through the manager, so the pad state is installed before
        // the first frame; Press then only has to change that state.
        manager.SetCurrentInputState(&input);
        ASSERT_TRUE(layout.Attach(window));
    }
    // One frame with these pressed edges.
    void Press(zk_uint64 bits) {
        // The edge is present for exactly one window update. Clearing it afterwards keeps a
        // following Run or Settle from counting the same press again.
        input.pressed = bits;
        FeLayoutSystem::UpdateScenes(kFrame);
        window.Update(kFrame);
        input.pressed = 0;
    }
    // Runs one label length, after which an opened window has reached kOpen. The tests do this
    // before pressing a button.
    void Settle() { layout.Run(kLabelSeconds, window); }
    const std::vector<zk_uint32>& Rated() { return online.server.GetBloodMessageManager()->GetRatedIds(); }

    OnlineMessages online;
    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    FeManager manager;
    AppPadState input;
    // Declared last because it holds the manager's address and is attached to the layout; it is
    // therefore destroyed before either of them.
    FeSceneBloodMassage window;
};

// Follows the one-button mode from opening to time-out. The result is set when the time runs out,
// but the state reaches kClosed only after another label length.
TEST_F(FeBloodMessageWindow, APlainMessageShowsOnlyOkAndTimesOutAfterTheMessageTime) {
    // Longer than the window keeps: of the 200 characters, the first 128 are expected in the text
    // element.
    std::u16string longText(200, u'x');
    window.OpenPlain(longText.c_str());
    EXPECT_TRUE(window.IsOpen(FeSceneBloodMassage::kModePlain));
    EXPECT_TRUE(manager.IsMenuStateCategoryActive(5));
    EXPECT_EQ(TextAt(window, {1100013, 1100011, 1100006, 1100006, 1100006, kCaption}), std::u16string(128, u'x'));
    EXPECT_EQ(TextAt(window, Caption(kOk)), u"t0");
    // A plain message has neither a two-choice group nor a title, so both must be hidden and not
    // merely left empty.
    EXPECT_TRUE(HiddenAt(window, {1100013, 1100011, 1100006, 1100019}));
    EXPECT_TRUE(HiddenAt(window, {1100013, 1100012}));
    EXPECT_EQ(LabelAt(window, {1100013, 1100011, 1100006}), FeSceneBloodMassage::kLabelDisabled);
    Settle();
    ASSERT_EQ(window.GetState(), FeSceneBloodMassage::kOpen);
    // No table of time settings: the message time is 5 s, counted from the open state.
    layout.Run(4.5f, window);
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kOpen);
    EXPECT_LT(window.GetTimer(), 5.0f);
    // 4.5 s and 0.7 s add up to 5.2 s, just past the 5 s limit, so the two runs bracket the moment
    // of the time-out.
    layout.Run(0.7f, window);
    EXPECT_EQ(window.GetResult(), FeSceneBloodMassage::kResultTimedOut);
    layout.Run(kLabelSeconds, window);
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kClosed);
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(5));
}

// Runs 6 s, longer than the 5 s message time, to show that only the auto-close flag ends a plain
// message by itself.
TEST_F(FeBloodMessageWindow, WithoutAutoCloseTheMessageWaitsAndOkClosesWithResult0) {
    window.SetAutoClose(false);
    window.OpenPlain(u"hello");
    Settle();
    layout.Run(6.0f, window);
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kOpen);
    // The result is available as soon as OK is pressed, while the window is still in
    // kClosingButtons. A caller that needs the window gone must wait for kClosed instead.
    Press(FeSceneBloodMassage::kDecideBit);
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kClosingButtons);
    EXPECT_EQ(LabelAt(window, kOk), FeSceneBloodMassage::kLabelPressed);
    EXPECT_EQ(window.GetResult(), FeSceneBloodMassage::kResultOk);
    // Two label lengths are allowed here, against one for the time-out, because the button's
    // pressed label has to play as well.
    layout.Run(2 * kLabelSeconds, window);
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kClosed);
}

TEST_F(FeBloodMessageWindow, AReadMessageIsRatedOnceAndAfterwardsItsChoiceLooksDisabled) {
    FeMenuTest::SoundLog sounds;
    // The sign is used on the server before the window opens, as the window is given only the id
    // and the rating is then made for that id.
    online.Read(77);
    window.OpenRead(u"Try jumping", 77, 12);
    EXPECT_TRUE(manager.IsMenuStateCategoryActive(6));
    // The count is right-aligned in six characters: four spaces and then "12".
    EXPECT_EQ(TextAt(window, {1100013, 1100011, 1100005, kCaption}), u"    12");
    // Read mode takes its title from text 803 and its first choice from 801. The own-message mode,
    // tested further down, uses 804 and 802.
    EXPECT_EQ(TextAt(window, {1100013, 1100012, kCaption}), u"t3");
    EXPECT_EQ(TextAt(window, Caption(kFirst)), u"t1");
    EXPECT_EQ(TextAt(window, {1100013, 1100011, 1100006, 1100019, 1100001, kCaption}), u"Try jumping");
    EXPECT_EQ(LabelAt(window, kDecline), FeSceneBloodMassage::kLabelSelected) << "decline is selected first";
    Settle();
    Press(FeSceneBloodMassage::kLeftBit);
    EXPECT_TRUE(window.IsFirstChoiceSelected());
    EXPECT_EQ(LabelAt(window, kFirst), FeSceneBloodMassage::kLabelSelected);
    // Take returns the sounds since the last call and empties the log, so this proves that the
    // cursor move played sound 1 once and nothing else.
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{1});
    Press(FeSceneBloodMassage::kDecideBit);
    EXPECT_EQ(window.GetResult(), FeSceneBloodMassage::kResultFirst);
    // The rating must show in both places: in the manager's list of rated ids, which later
    // disables the choice, and in the request made to the server.
    EXPECT_EQ(Rated(), std::vector<zk_uint32>{77});
    EXPECT_EQ(online.layer.game.serverRatings, std::vector<zk_uint32>{77});
    layout.Run(2 * kLabelSeconds, window);
    ASSERT_EQ(window.GetState(), FeSceneBloodMassage::kClosed);

    // The same message again: rated already, so its choice looks disabled.
    window.OpenRead(u"Try jumping", 77, 13);
    // Checked straight after opening, without a frame. The new count of 13 makes no difference,
    // since the lookup goes by message id 77.
    EXPECT_EQ(LabelAt(window, kFirst), FeSceneBloodMassage::kLabelDisabled);
}

// A disabled first choice can still be reached with the cursor; only deciding on it is refused,
// with a sound in place of a result.
TEST_F(FeBloodMessageWindow, AChoiceShowingItsDisabledLookOnlyPlaysItsSound) {
    FeMenuTest::SoundLog sounds;
    online.Read(5);
    // Rated through the server and not through the window, so the disabled look must come from the
    // server's record and not from something the window remembers.
    ASSERT_TRUE(online.server.EvaluateBloodMessage(5));
    window.OpenRead(u"Rated", 5, 1);
    Settle();
    ASSERT_EQ(LabelAt(window, kFirst), FeSceneBloodMassage::kLabelDisabled);
    Press(FeSceneBloodMassage::kLeftBit);
    ASSERT_TRUE(window.IsFirstChoiceSelected());
    EXPECT_EQ(LabelAt(window, kFirst), FeSceneBloodMassage::kLabelDisabled) << "the cursor keeps the look";
    // Throws away the sound of the cursor move, so the next Take holds only what the decide press
    // plays.
    sounds.Take();
    Press(FeSceneBloodMassage::kDecideBit);
    EXPECT_EQ(sounds.Take(), std::vector<zk_int32>{FeSceneBloodMassage::kDisabledSound});
    EXPECT_EQ(window.GetState(), FeSceneBloodMassage::kOpen) << "the window stays open";
    // The single entry comes from the direct rating at the start of the test; the refused press
    // must not add a second one.
    EXPECT_EQ(online.layer.game.serverRatings, std::vector<zk_uint32>{5}) << "rated once";
}

// Runs the same window twice, first cancelled and then confirmed, to show that cancelling leaves
// the own message in the history.
TEST_F(FeBloodMessageWindow, AnOwnMessageIsErasedByItsFirstChoiceAndKeptOnCancel) {
    BloodMessageInfo mine;
    mine.valid = 1;
    // Message id 9 and sign handle 90 differ on purpose: the sign must be removed from the world
    // by its handle and from the server by its message id. Equal numbers would hide a mix-up.
    mine.messageId = 9;
    mine.signHandle = 90;
    online.server.GetBloodMessageHistory()->AddOwn(mine);
    window.OpenOwn(u"Mine", 9, 3);
    EXPECT_EQ(TextAt(window, {1100013, 1100012, kCaption}), u"t4");
    EXPECT_EQ(TextAt(window, Caption(kFirst)), u"t2");
    Settle();
    // Moves onto the erasing choice first, so the cancel is tested in the case where keeping the
    // selection would erase the message.
    Press(FeSceneBloodMassage::kLeftBit);
    Press(FeSceneBloodMassage::kCancelBit);  // cancel resets the selection: declined
    EXPECT_EQ(window.GetResult(), FeSceneBloodMassage::kResultDeclined);
    EXPECT_EQ(online.server.GetBloodMessageHistory()->GetOwnCount(), 1u);
    // Lets the first window close fully, so that the second opening starts from kClosed.
    layout.Run(2 * kLabelSeconds, window);

    window.OpenOwn(u"Mine", 9, 3);
    Settle();
    Press(FeSceneBloodMassage::kLeftBit);
    // Goes right and left again before deciding, which checks that the selection moves both ways
    // and that only its last position counts.
    Press(FeSceneBloodMassage::kRightBit);
    EXPECT_FALSE(window.IsFirstChoiceSelected());
    Press(FeSceneBloodMassage::kLeftBit);
    Press(FeSceneBloodMassage::kDecideBit);
    EXPECT_EQ(online.server.GetBloodMessageHistory()->GetOwnCount(), 0u);
    EXPECT_EQ(online.layer.game.removedSigns, std::vector<zk_uint32>{90});
    EXPECT_EQ(online.layer.game.serverRemovals, std::vector<zk_uint32>{9});
}

// No frame runs between opening and closing, so CloseWindow has to work while the window is still
// appearing and must release category 6 at once, without playing a label.
TEST_F(FeBloodMessageWindow, ClosingByTheGameReleasesTheCategoryWithResult3) {
    window.OpenRead(u"x", 1, 0);
    window.CloseWindow();
    EXPECT_EQ(window.GetResult(), FeSceneBloodMassage::kResultClosed);
    EXPECT_FALSE(window.IsOpen(FeSceneBloodMassage::kModeRead));
    EXPECT_FALSE(manager.IsMenuStateCategoryActive(6));
}

// ---- Summon sign window

class FakePortrait : public FeSceneSummonSignWindow::Portrait {
public:
    // Logs the kind of each character asked for and checks the fixed 128 by 128 picture size on
    // every call.
    void Create(zk_int32 kind, zk_int32 width, zk_int32 height) override {
        created.push_back(kind);
        EXPECT_EQ(width, 128);
        EXPECT_EQ(height, 128);
    }
    bool IsReady() const override { return ready; }
    Texture* MakeTexture() override {
        ++textures;
        return reinterpret_cast<Texture*>(&texture);
    }
    void DeleteCharacter() override { ++deletions; }
    void ReleaseTexture() override { ++releases; }
    std::vector<zk_int32> created;
    // Starts false, like a character whose appearance is still loading; a test sets it to true to
    // let the picture be made.
    bool ready = false;
    int texture = 0;
    int textures = 0;
    int deletions = 0;
    int releases = 0;
};

// The window with the owner icons of signs by handle (the sign manager's special characters).
class IconWindow : public FeSceneSummonSignWindow {
public:
    using FeSceneSummonSignWindow::FeSceneSummonSignWindow;
    std::vector<std::pair<zk_int32, zk_int32>> ownerIcons;

protected:
    // The first entry with the handle wins. A handle that is not listed falls through to the real
    // lookup, so a test without entries runs the portrait path.
    zk_int32 GetSignOwnerIcon(zk_int32 signHandle) const override {
        for (const auto& [handle, icon] : ownerIcons)
            if (handle == signHandle) return icon;
        return FeSceneSummonSignWindow::GetSignOwnerIcon(signHandle);
    }
};

// Plays the player's part through the fake common window: the window under test raises its
// question there, and Answer closes it with a chosen result.
class FeSummonSignWindow : public ::testing::Test {
protected:
    FeSummonSignWindow()
        : layout({Group(1210008, {Group(1210009, {Text(kCaption)}), Group(1210007, {Text(kCaption)}),
                                  Group(1210013, {Group(1210012), Group(1210010), Group(1210011)})})}),
          signs(nullptr),
          window(&signs, &portrait) {}
    void SetUp() override {
        texts.Set(0, 920, u"Summon sign");
        // Names each question after its id, so 912 reads "q912" and Asked() shows which text was
        // picked.
        for (zk_int32 id : {900, 901, 902, 903, 910, 911, 912, 913}) texts.Set(0, id, u"q" + Number(id));
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        window.SetFrontEndManager(&front.manager);
        ASSERT_TRUE(layout.Attach(window));
    }
    // Runs before any member is destroyed, so a question job that is still held is dropped while
    // the common window it belongs to exists.
    void TearDown() override { window.ClearModalJob(); }
    void Frame() {
        FeLayoutSystem::UpdateScenes(kFrame);
        window.Update(kFrame);
    }
    // The result is stored before the closed state and the frame, because the window reads the
    // result once it sees the common window closed. Result 1 is yes and 2 is no.
    void Answer(zk_int32 result) {
        common->result = result;
        common->selectState = FeWindowState::kClosed;
        Frame();
    }
    // Gives the text of the latest question, or "-" when none was raised. The null check matters
    // because a string cannot be built from a null pointer.
    std::u16string Asked() const {
        return !common->requests.empty() && common->requests.back().messageText != nullptr
                   ? common->requests.back().messageText
                   : u"-";
    }

    Online online;
    FeCommonTest::ManagerWithCommon front;
    // Initialised from front, so it has to be declared after it. The pointer is borrowed; front
    // keeps the operator.
    FeCommonTest::FakeCommonOperator* common = front.Common();
    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    SignManager signs;
    FakePortrait portrait;
    IconWindow window;
};

// Checks the table without a window. The flag marks the player's own sign and shifts the id by
// ten: type 13 gives 903 for another's sign and 913 for an own one, and unlisted types fall back
// to 900 and 910.
TEST(FeSummonSignTexts, EachSignTypeSelectsItsQuestion) {
    const std::pair<zk_int32, zk_int32> cases[] = {{2, 1}, {7, 2}, {9, 2}, {15, 2}, {13, 3}, {0, 0}, {1, 0}, {14, 0}};
    for (const auto& [type, k] : cases) {
        SCOPED_TRACE(type);
        EXPECT_EQ(FeSceneSummonSignWindow::QuestionText(type, false), 900 + k);
        EXPECT_EQ(FeSceneSummonSignWindow::QuestionText(type, true), 910 + k);
    }
}

TEST_F(FeSummonSignWindow, ASignWithAnOwnerIconShowsTheIconAndSummonsOnYes) {
    // Registered before AskSign, because the icon id is looked up during that call and checked
    // before any frame runs.
    window.ownerIcons.push_back({42, 3001});
    window.AskSign(42, u"Knight of the sun", 2);
    EXPECT_EQ(window.GetOwnerIconId(), 3001);
    EXPECT_FALSE(window.IsIdle());
    EXPECT_EQ(TextAt(window, {1210008, 1210009, kCaption}), u"Knight of the sun");
    EXPECT_EQ(TextAt(window, {1210008, 1210007, kCaption}), u"Summon sign");
    Frame();
    EXPECT_EQ(Asked(), u"q901");
    EXPECT_TRUE(window.IsPortraitShown());
    // Of the picture elements, 1210012 carries the owner icon and must show, while 1210010 must
    // stay hidden.
    EXPECT_FALSE(HiddenAt(window, {1210008, 1210013, 1210012}));
    EXPECT_TRUE(HiddenAt(window, {1210008, 1210013, 1210010}));
    EXPECT_TRUE(portrait.created.empty()) << "the icon stands for the owner";
    Frame();
    Answer(1);
    Frame();
    // The sign's handle, 42, is what goes to the server, not its type or its icon id.
    EXPECT_EQ(online.server.signSummons, std::vector<zk_int32>{42});
    EXPECT_TRUE(window.IsIdle());
    EXPECT_TRUE(window.IsAtLabel(FeSceneBase::kLabelDisappear)) << "the answered window leaves";
}

// Covers the whole life of the preview character: created once, deleted when its picture has been
// made, and the texture released when the window is done.
TEST_F(FeSummonSignWindow, WithoutAnIconThePortraitIsRenderedFromAPreviewCharacter) {
    // With this flag the preview character is of kind 8; the own-sign test leaves the flag alone
    // and gets kind 7.
    window.SetPreviewKindFlag(true);
    window.AskSign(7, u"Sign", 13);
    Frame();
    EXPECT_EQ(Asked(), u"q903");
    EXPECT_EQ(portrait.created, std::vector<zk_int32>{8});
    // Frames that pass before the character is ready must neither show a picture nor create a
    // second character, which the later count of one confirms.
    Frame();
    Frame();
    EXPECT_FALSE(window.IsPortraitShown()) << "not before the character's appearance is ready";
    portrait.ready = true;
    Frame();
    EXPECT_TRUE(window.IsPortraitShown());
    EXPECT_EQ(portrait.textures, 1);
    EXPECT_EQ(portrait.deletions, 1) << "the character goes once its picture is made";
    EXPECT_EQ(portrait.created.size(), 1u);
    Frame();
    // A no also has to release the texture, otherwise each declined sign would leave one behind.
    Answer(2);
    Frame();
    EXPECT_TRUE(online.server.signSummons.empty()) << "no: nothing is summoned";
    EXPECT_TRUE(window.IsIdle());
    EXPECT_EQ(portrait.releases, 1);
}

TEST_F(FeSummonSignWindow, TheOwnSignIsTakenBackOnYes) {
    // With the common window already in use, AskOwnSign must do nothing and stay idle, since a
    // second question would take over the window of the first.
    common->selectState = FeCommonTest::FakeCommonOperator::kOpen;
    window.AskOwnSign(u"My sign", 7);
    EXPECT_TRUE(window.IsIdle()) << "another common window is pending: no question";
    common->selectState = FeWindowState::kClosed;
    window.AskOwnSign(u"My sign", 7);
    EXPECT_TRUE(window.IsOwnSign());
    Frame();
    // Type 7 selects offset 2, and an own sign counts from 910, which makes 912.
    EXPECT_EQ(Asked(), u"q912");
    EXPECT_EQ(portrait.created, std::vector<zk_int32>{7});
    Frame();
    Answer(1);
    // An own sign has its own server call; it must not go down the summoning path that a yes takes
    // for another player's sign.
    EXPECT_EQ(online.server.ownSignWithdrawals, 1);
    EXPECT_TRUE(online.server.signSummons.empty());
}

// ---- Repatriation window

class FakeGame : public FeSceneRepatriationWindow::Game {
public:
    bool IsSaveLoadBusy() const override { return saving; }
    bool IsSignedOut() const override { return signedOut; }
    // Const in the interface, which is why the list it appends to is mutable.
    bool OpenProfile(zk_uint64 platformId) const override {
        profiles.push_back(platformId);
        return true;
    }
    // Marks the text so a test sees the filter ran.
    void FilterName(std::u16string& out, const std::u16string& name) const override { out = u"[" + name + u"]"; }
    bool saving = false;
    bool signedOut = false;
    mutable std::vector<zk_uint64> profiles;
};

// Puts the name 1220008, the level 1220019 and a third text, 1220020, below the row's inner group
// 1220009; RowPart spells out the same nesting.
Element Row(zk_uint32 id) {
    return Group(id, {Group(1220009, {Group(1220008, {Text(kCaption)}), Group(1220019, {Text(kCaption)}),
                                      Group(1220020, {Text(kCaption)}), Group(1220018)})});
}
Path RowPart(zk_uint32 row, zk_uint32 part) { return {1220014, row, 1220009, part, kCaption}; }

class FeRepatriationWindow : public ::testing::Test {
protected:
    // The layout has two rows although the window lists up to three players, so only the first two
    // entries can be checked by their texts.
    FeRepatriationWindow()
        : layout({Group(1220014, {Row(1220012), Row(1220013), Group(1220016), Group(1220017),
                                  Group(1220010, {Text(kCaption)})})}),
          window(&front.manager, &game) {}
    void SetUp() override {
        for (zk_int32 id : {1003, 1004, 1005, 1102, 1105, 204, 205}) texts.Set(0, id, u"c" + Number(id));
        ASSERT_TRUE(layout.Attach(window));
    }
    void AddPlayer(zk_int16 session, zk_int32 id, const std::u16string& name, zk_uint32 flags, zk_uint64 platform) {
        NetSvrManager::RemotePlayer player;
        player.sessionId = session;
        player.id = id;
        player.name = name;
        // Derives the level from the id, so player 1 shows "41" and a level on the wrong row is
        // noticed.
        player.level = 40 + id;
        player.typeFlags = flags;
        player.platformId = platform;
        online.server.remotePlayers.push_back(player);
    }
    // A fresh input each call makes a press last one frame. The qualified name calls the base
    // class's Update directly, with the input as an argument and without virtual dispatch.
    void Frame(zk_uint32 pressed = 0) {
        FeMenuInput input;
        input.pressed = pressed;
        FeLayoutSystem::UpdateScenes(kFrame);
        window.FexMenuWindow::Update(kFrame, input);
    }
    void Settle() {
        for (zk_float32 t = 0.0f; t < kLabelSeconds; t += kFrame) Frame();
    }
    std::u16string Footer() const { return TextAt(window, {1220014, 1220010, kCaption}); }

    Online online;
    FeCommonTest::ManagerWithCommon front;
    FeCommonTest::FakeCommonOperator* common = front.Common();
    ZKTest::MessageTexts texts;
    FeHudSceneTest::SceneLayout layout;
    FakeGame game;
    // Declared after the online services because it registers as a session listener with the
    // published registry, and has to be destroyed before that registry goes.
    FeSceneRepatriationWindow window;
};

// Four players are added to test the limit of three. The second has neither a session id nor a
// platform id, which changes both the footer and the way it is sent home.
TEST_F(FeRepatriationWindow, RowsShowFilteredNamesAndLevelsAndTheHostSendsOneHome) {
    EXPECT_EQ(online.registry.eventListeners.size(), 1u) << "it listens to the session";
    AddPlayer(3, 1, u"Solaire", 1, 0x0110000100000001ull);
    AddPlayer(NetSvrManager::kNoSessionId, 2, u"Phantom", 0, 0);
    AddPlayer(5, 3, u"Third", 0, 0);
    AddPlayer(6, 4, u"Fourth", 0, 0);
    window.Open();
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kList);
    EXPECT_EQ(window.GetPlayerCount(), 3) << "at most three are listed";
    EXPECT_TRUE(front.manager.IsMenuStateCategoryActive(4));
    EXPECT_EQ(TextAt(window, RowPart(1220012, 1220008)), u"[Solaire]");
    EXPECT_EQ(TextAt(window, RowPart(1220012, 1220019)), u"41");
    // The first player's type shows the level, so the row's alternative text 1220020 must be
    // hidden.
    EXPECT_TRUE(HiddenAt(window, RowPart(1220012, 1220020)));
    EXPECT_TRUE(HiddenAt(window, RowPart(1220013, 1220019))) << "its type shows no level";
    EXPECT_EQ(LabelAt(window, {1220014, 1220016}), FeSceneRepatriationWindow::kLabelMarkerOn);
    // Footer 1102 offers the profile; 1105 is the one without it, used for a player with no
    // platform id.
    EXPECT_EQ(Footer(), u"c1102");
    Settle();

    Frame(FeInputBit::kDown);
    EXPECT_EQ(window.GetSelectedRow(), 1);
    EXPECT_EQ(Footer(), u"c1105") << "no platform id: no profile";
    Frame(FeInputBit::kDecide);
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kConfirming);
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(common->requests[0].message.id, 1005);
    // A yes on the common window is applied in the next frame, which also closes the list and
    // frees category 4.
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    Frame();
    EXPECT_EQ(online.server.removedPhantoms, std::vector<zk_int32>{2}) << "no session id: a local phantom";
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kClosed);
    EXPECT_FALSE(front.manager.IsMenuStateCategoryActive(4));
}

// Answers no and then yes in one loop. The second decide press can only ask again if the no led
// back to the list, and the single entry at the end shows that the no sent nobody.
TEST_F(FeRepatriationWindow, ANoReturnsToTheListAndAYesSendsTheSessionPlayerHome) {
    AddPlayer(3, 1, u"Solaire", 0, 0);
    window.Open();
    Settle();
    Frame(FeInputBit::kDown);
    EXPECT_EQ(window.GetSelectedRow(), 0) << "one player: nothing to move to";
    for (zk_int32 answer : {2, 1}) {
        Frame(FeInputBit::kDecide);
        common->result = answer;
        common->selectState = FeWindowState::kClosed;
        Frame();
    }
    // A player with a session is sent home by session id, 3 here, whereas the local phantom above
    // was removed by its player id.
    EXPECT_EQ(online.server.sentHome, std::vector<zk_int16>{3});
}

TEST_F(FeRepatriationWindow, AloneInTheWorldOnlyTheNoticeShows) {
    window.Open();
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kConfirming);
    ASSERT_EQ(common->requests.size(), 1u);
    EXPECT_EQ(common->requests[0].message.id, FeSceneRepatriationWindow::kAloneText);
    // The notice belongs to the common window, so the list must not hold its menu category.
    EXPECT_FALSE(front.manager.IsMenuStateCategoryActive(4));
    // Even a yes must do nothing but close, as there is no player that it could refer to.
    common->result = 1;
    common->selectState = FeWindowState::kClosed;
    Frame();
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kClosed);
    EXPECT_TRUE(online.server.sentHome.empty());
    EXPECT_TRUE(online.server.removedPhantoms.empty());
}

// Uses two independent guards, the cooldown and a running save, and checks that the footer stops
// offering the profile while the cooldown lasts.
TEST_F(FeRepatriationWindow, TheProfileOpensOnceEveryThreeSecondsAndNotWhileSaving) {
    AddPlayer(3, 1, u"Solaire", 0, 0x0110000100000001ull);
    window.Open();
    Settle();
    Frame(FeInputBit::kButton400);
    EXPECT_EQ(game.profiles, std::vector<zk_uint64>{0x0110000100000001ull});
    EXPECT_EQ(Footer(), u"c1105");
    Frame(FeInputBit::kButton400);
    EXPECT_EQ(game.profiles.size(), 1u) << "cooling down";
    for (zk_float32 t = 0.0f; t < 3.0f; t += kFrame) Frame();
    EXPECT_EQ(Footer(), u"c1102");
    game.saving = true;
    // A press refused because of saving must not start a new cooldown; the press right after it
    // succeeds only because of that.
    Frame(FeInputBit::kButton400);
    EXPECT_EQ(game.profiles.size(), 1u);
    game.saving = false;
    Frame(FeInputBit::kButton400);
    EXPECT_EQ(game.profiles.size(), 2u);
}

TEST_F(FeRepatriationWindow, AChangedListIsRebuiltAndAnEmptyOneClosesWithTheNotice) {
    AddPlayer(3, 1, u"Solaire", 0, 0);
    AddPlayer(4, 2, u"Siegmeyer", 0, 0);
    window.Open();
    Settle();
    online.server.remotePlayers.erase(online.server.remotePlayers.begin());
    // Reports the change the way the session does, through the registered listeners. The list is
    // rebuilt in the following frame, not in the callback.
    for (NetEventListener* listener : NetGetEventListeners()) listener->OnSessionMembersChanged();
    Frame();
    EXPECT_EQ(window.GetPlayerCount(), 1);
    EXPECT_EQ(TextAt(window, RowPart(1220012, 1220008)), u"[Siegmeyer]");
    // One player is left, so the second row has to be hidden; otherwise it would go on showing the
    // player from before.
    EXPECT_TRUE(HiddenAt(window, {1220014, 1220013, 1220009}));
    online.server.remotePlayers.clear();
    window.OnSessionMembersChanged();
    Frame();
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kConfirming);
    EXPECT_EQ(common->requests.back().message.id, FeSceneRepatriationWindow::kAloneText);
    // IsClosed speaks of the list, so it already holds while the state is kConfirming for the
    // notice.
    EXPECT_TRUE(window.IsClosed());
}

// Both ways out are tested on the same window, which also shows that it can be opened again after
// a sign-out closed it.
TEST_F(FeRepatriationWindow, SigningOutOrCancelCloses) {
    AddPlayer(3, 1, u"Solaire", 0, 0);
    window.Open();
    EXPECT_FALSE(window.IsClosed());
    Settle();
    game.signedOut = true;
    Frame();
    EXPECT_TRUE(window.IsClosed());
    // Reset before reopening, since the flag is looked at during updates and would close the
    // window again at once.
    game.signedOut = false;
    window.Open();
    Settle();
    Frame(FeInputBit::kCancel);
    EXPECT_EQ(window.GetState(), FeSceneRepatriationWindow::kClosed);
}

// ---- The HUD's slots

TEST(FeHudOnlineWindows, TheHudMakesTheThreeWindowsInTheirSlotsAndForwardsItsRequests) {
    Online online;
    FeCommonTest::ManagerWithCommon front;
    FeHudTest::FakeBinder binder;
    FeHudScenes::Sources sources;
    sources.manager = &front.manager;
    // The scenes and the HUD refer to each other: the HUD takes the scenes in its constructor, and
    // SetHud completes the link before Load.
    FeHudScenes scenes(sources);
    FeHudOperator hud(&front.manager, &binder, nullptr, &scenes, ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
    scenes.SetHud(&hud);
    hud.Load();
    // The scenes exist only after an update that follows Load, so the window getters are asked
    // afterwards.
    hud.Update(kFrame);
    ASSERT_TRUE(hud.AreScenesCreated());
    ASSERT_NE(scenes.GetPlayerMessageWindow(), nullptr);
    ASSERT_NE(scenes.GetSummonSignWindow(), nullptr);
    ASSERT_NE(scenes.GetRepatriationWindow(), nullptr);
    // Of the three windows only one registers for session events.
    EXPECT_EQ(online.registry.eventListeners.size(), 1u);

    for (zk_int32 mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        hud.OpenPlayerMessageWindow(mode, u"message", 4);
        // The HUD reports the window's mode, with 0 meaning that no message window is open.
        EXPECT_EQ(hud.GetPlayerMessageMode(), mode);
        hud.ClosePlayerMessageWindow();
        EXPECT_EQ(hud.GetPlayerMessageMode(), 0);
    }
    // An own or read message reaches the window with its id (erasing and rating go by it).
    for (zk_int32 mode : {2, 3}) {
        SCOPED_TRACE(mode);
        hud.OpenPlayerMessageWindowFor(mode, u"message", 4, 77, 5);
        EXPECT_EQ(hud.GetPlayerMessageMode(), mode);
        EXPECT_EQ(scenes.GetPlayerMessageWindow()->GetMessageId(), 77);
        hud.ClosePlayerMessageWindow();
    }
    // The sign window raises its question through the front-end manager, so it gets one before it
    // is opened.
    scenes.GetSummonSignWindow()->SetFrontEndManager(&front.manager);
    hud.OpenSummonSignWindowForSign(12, u"sign", 2);
    EXPECT_TRUE(hud.IsSummonSignWindowOpen());
    EXPECT_EQ(scenes.GetSummonSignWindow()->GetSignHandle(), 12);
    hud.CloseAllWindows();
    EXPECT_FALSE(hud.IsSummonSignWindowOpen()) << "closing every window closes the busy sign window";
    hud.Unload();
    // The registry must be empty while it still exists; a listener left in it would point at a
    // destroyed window.
    EXPECT_TRUE(online.registry.eventListeners.empty()) << "the window stopped listening as it went";
}

}  // namespace FeOnlineWindowsTest
