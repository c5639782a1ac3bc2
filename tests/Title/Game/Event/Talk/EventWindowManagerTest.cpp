// Event windows: closing by distance (and the kinds that never do), closing when the front end
// finishes a window, returning to the NPC menu, the window texts with their formats and
// "[ChrName]" names, the item draws with their special fall-backs and the not-received message.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/Game/FrontEnd/support/FeEventFrontEnd.h"

namespace EventWindowManagerTest {

// The single-entry request of a content; 0 gives the empty request.
NpcMenuRequest Menu(zk_int32 content) {
    NpcMenuRequest menuRequest;
    if (content > 0) NpcMenuRequest::Single(&menuRequest, static_cast<EventMenuContent>(content));
    return menuRequest;
}

class Windows : public EventWindowManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    bool GetPlayerPosition(Vector4* out) const override {
        if (!hasPlayer) return false;
        *out = player;
        return true;
    }
    zk_float32 GetCommonFloat(zk_int32 index) const override { return index == 7 ? 7.5f : index == 9 ? 2.5f : 0.0f; }
    bool IsOnlineSession() const override { return online; }
    void ReleaseCameraFocus() override { ++focusReleases; }
    zk_int32 DrawItemLot(const EventItemDraw& draw, zk_int32 drawFlag, EventWindowItem* out, zk_int32 capacity) override {
        (void)drawFlag;
        drawn.push_back(draw.id);
        auto it = draws.find(draw.id);
        if (it == draws.end()) return 0;
        zk_int32 count = 0;
        for (const EventWindowItem& item : it->second)
            if (count < capacity) out[count++] = item;
        return count;
    }
    bool GetEventPointPosition(zk_int32 pointId, Vector4* out) const override {
        if (pointId != 40) return false;
        *out = {40.0f, 0.0f, 0.0f, 0.0f};
        return true;
    }
    Vector4 GetEntityPointPosition(zk_int32 eventId, zk_int32 dummyPolyId) const override {
        return {static_cast<zk_float32>(eventId), static_cast<zk_float32>(dummyPolyId), 0.0f, 1.0f};
    }
    bool AcceptItems(const EventWindowItem* items, zk_int32 count) override {
        (void)items;
        ++inventoryAsked;
        return inventoryAccepts && count > 0;
    }
    bool AcceptItem(zk_int32 itemId) override {
        (void)itemId;
        ++inventoryAsked;
        return inventoryAccepts;
    }

    FeManager* frontEnd = nullptr;
    bool hasPlayer = true;
    Vector4 player = {0.0f, 0.0f, 0.0f, 1.0f};
    bool online = false;
    zk_int32 focusReleases = 0;
    std::map<zk_int32, std::vector<EventWindowItem>> draws;
    std::vector<zk_int32> drawn;
    bool inventoryAccepts = true;
    zk_int32 inventoryAsked = 0;
};


class EventWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        windows.frontEnd = &frontEnd;
        ASSERT_TRUE(operators.Install(&frontEnd));
        common = operators.common;
        windows.Start();
        texts.Set(6, 1000, u"Open the door?");
        texts.Set(EventWindowManager::kSystemTextCategory, 100, u"System");
    }
    static EventWindowTextSpec Spec(zk_int32 messageId, zk_float32 closeDistance = 0.0f) {
        EventWindowTextSpec spec;
        spec.messageId = messageId;
        spec.anchor.closeDistanceSquared = closeDistance * closeDistance;
        return spec;
    }
    static EventWindowAnchor Anchor(zk_float32 closeDistance) {
        EventWindowAnchor anchor;
        anchor.closeDistanceSquared = closeDistance * closeDistance;
        return anchor;
    }
    void StandAt(zk_float32 x) { windows.player = {x, 0.0f, 0.0f, 1.0f}; }
    std::u16string Built(const EventWindowTextSpec& spec, bool* ok = nullptr) {
        EventWindowManager::Text text;
        const bool built = windows.BuildText(spec, &text);
        if (ok != nullptr) *ok = built;
        return built ? std::u16string(text.c_str()) : u"<failed>";
    }

    // The message of the common selection window's last request.
    std::u16string Shown() const {
        if (common->requests.empty() || common->requests.back().messageText == nullptr) return u"<none>";
        return common->requests.back().messageText;
    }
    // The player closes the common selection window.
    void PlayerCloses() { common->selectState = FeWindowState::kClosed; }

    // The fake common operator beside the basic operators; it outlives the
    // manager.
    FeEventTest::EventFrontEnd operators;
    FeCommonTest::FakeCommonOperator* common = nullptr;
    // The front end makes its own texts current as it starts: the test's go in front of them.
    FeMenuTestFrontEnd ownFrontEnd;
    FeManager& frontEnd = ownFrontEnd.manager;
    ZKTest::MessageTexts texts;
    Windows windows;
};

TEST_F(EventWindowTest, AQuestionClosesOnceThePlayerStandsAtTheCloseDistance) {
    ASSERT_TRUE(windows.OpenQuestion(Spec(1000, 3.0f)));
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kQuestion);
    EXPECT_TRUE(common->IsSelectOpen());
    EXPECT_EQ(Shown(), u"Open the door?");
    // Two options, yes (200) and no (201), that the player may cancel.
    EXPECT_EQ(common->requests.back().optionCount, 2);
    EXPECT_EQ(common->requests.back().option1.id, 200);
    EXPECT_EQ(common->requests.back().option2.id, 201);
    EXPECT_EQ(common->requests.back().cancelAllowed, 1);
    StandAt(2.9f);
    windows.Update(0.5f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kQuestion);
    EXPECT_FLOAT_EQ(windows.GetTimer(), 0.5f);
    *frontEnd.GetNpcMenuResultWord() = 23;
    EXPECT_EQ(windows.GetOpenMenuKind(), 18);
    StandAt(3.0f);
    windows.Update(0.5f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_FALSE(common->IsSelectOpen());
    EXPECT_TRUE(windows.IsClosedByDistanceMarked());
    EXPECT_EQ(windows.GetOpenMenuKind(), 19);
    // Opened 5 m away, it closes on the first frame; the next window clears the mark.
    StandAt(5.0f);
    ASSERT_TRUE(windows.OpenQuestion(Spec(1000, 3.0f)));
    EXPECT_FALSE(windows.IsClosedByDistanceMarked());
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
}

TEST_F(EventWindowTest, ScreensFrontEndMenusAndTheBonfireMenuNeverCloseByDistance) {
    for (zk_int32 kind = 0; kind < EventWindowManager::kKindCount; ++kind) {
        const bool never = kind == 0 || kind == 3 || kind == 8 || kind == 9 || kind == 10;
        EXPECT_EQ(EventWindowManager::IsClosedByDistance(kind), !never) << kind;
    }
    EventWindowTextSpec spec = Spec(1000, 1.0f);
    ASSERT_TRUE(windows.OpenScreenMessage(spec));
    StandAt(50.0f);
    windows.Update(1.0f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kScreenMessage);
    EXPECT_FLOAT_EQ(windows.GetTimer(), 0.0f);
    // A message without a button, closed when the window reports done.
    EXPECT_EQ(common->requests.back().optionCount, 0);
    PlayerCloses();
    windows.Update(1.0f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    // The front end's next frame lets a menu open again.
    frontEnd.Update(1.0f);
    // The bonfire menu stays however far away; online with a session it is closed.
    ASSERT_TRUE(windows.OpenBonfireMenu(7));
    windows.Update(1.0f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kBonfireMenu);
    windows.online = true;
    windows.Update(1.0f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_FALSE(frontEnd.IsBonfireMenuOpen());
}

TEST_F(EventWindowTest, TheNpcScreenOpensThePluralSelectChoiceAndItsAnswerReadsAsOneTwoOrThree) {
    tag_PLURSL_SELECT_MENU_PARAM param;
    param.title = FeTextId{12, 80000};
    ASSERT_TRUE(windows.OpenNpcScreen(param, Anchor(3.0f)));
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNpcScreen);
    const auto* menu = dynamic_cast<const FeOperatorNpcMenu*>(frontEnd.GetOperator(FeOperatorSlot::ForMenuKind(FeMenuKind::kNpcMenu)));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetRequest().IsEmpty());
    EXPECT_EQ(menu->GetPluralSelectParam().title.id, 80000);
    const zk_int32 answers[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 0}, {-1, 0}};
    for (const auto& a : answers) {
        SetCommonResponse(a[0]);
        EXPECT_EQ(windows.GetPluralSelectAnswer(), a[1]) << a[0];
    }
    SetCommonResponse(0);
}

TEST_F(EventWindowTest, AWindowOpenedFromTheNpcMenuReturnsToIt) {
    StandAt(1.0f);
    EXPECT_FALSE(windows.OpenNpcMenu(Menu(0), Anchor(5.0f)));
    ASSERT_TRUE(windows.OpenNpcMenu(Menu(23), Anchor(5.0f)));
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNpcMenu);
    EXPECT_TRUE(windows.IsReturningToNpcMenu());
    // A second NPC menu is refused while the first is open.
    EXPECT_FALSE(windows.OpenNpcMenu(Menu(24), Anchor(5.0f)));
    EXPECT_TRUE(windows.IsOpenRefused());
    // The item dialog the player closes returns to the menu, which is still open.
    ASSERT_TRUE(windows.OpenItemDialog(Spec(1000, 5.0f), 2000));
    EXPECT_FALSE(windows.IsOpenRefused());
    EXPECT_EQ(windows.focusReleases, 1);
    EXPECT_EQ(windows.inventoryAsked, 1) << "the item is taken before the dialog shows";
    EXPECT_EQ(windows.GetItemDialogItem(), 2000);
    EXPECT_EQ(Shown(), u"Open the door?");
    EXPECT_EQ(common->requests.back().option1.id, 100);
    PlayerCloses();
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNpcMenu);
    EXPECT_TRUE(frontEnd.IsNpcMenuOpen());
    // A window closed by a script command returns to the menu as well.
    ASSERT_TRUE(windows.OpenMessage(Spec(1000)));
    windows.CloseQuestion();
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kMessage);
    windows.CloseMessage();
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNpcMenu);
    // The menu itself closes to none, which ends the return.
    frontEnd.CloseNpcMenu();
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_FALSE(windows.IsReturningToNpcMenu());
    EXPECT_FLOAT_EQ(windows.GetAnchor(0).closeDistanceSquared, 0.0f);
}

TEST_F(EventWindowTest, ClosingToNoneClosesAnOpenNpcMenuAndWithoutAFrontEndOnlyTheKindChanges) {
    ASSERT_TRUE(windows.OpenNpcList(Anchor(2.0f)));
    StandAt(4.0f);
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_FALSE(frontEnd.IsNpcMenuOpen());
    windows.frontEnd = nullptr;
    EXPECT_FALSE(windows.OpenQuestion(Spec(1000)));
    EXPECT_FALSE(windows.OpenNpcMenu(Menu(23), Anchor(2.0f)));
    EXPECT_FALSE(windows.ShowItemLotReward({309600, 0}, 1));
    EXPECT_TRUE(windows.IsFrontEndIdle());
    EXPECT_EQ(windows.GetQuestionAnswer(), 0);
}

TEST_F(EventWindowTest, AnswersAndMenuStatesAreMapped) {
    const zk_int32 questions[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {6, 0}, {-1, 0}};
    for (const auto& row : questions) {
        common->result = row[0];
        EXPECT_EQ(windows.GetQuestionAnswer(), row[1]) << row[0];
    }
    const zk_int32 talks[][2] = {{0, 3}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& row : talks) {
        operators.scenes.choiceResult = row[0];
        EXPECT_EQ(windows.GetTalkMenuAnswer(), row[1]) << row[0];
    }
    const zk_int32 states[][2] = {{0, 0},   {1, 1},   {14, 14}, {25, 1},  {38, 14}, {15, 15}, {17, 17},
                                  {18, 20}, {22, 24}, {23, 18}, {24, 0},  {39, 0},  {-3, 0}};
    for (const auto& row : states) EXPECT_EQ(EventWindowManager::MapMenuState(row[0], false), row[1]) << row[0];
    EXPECT_EQ(EventWindowManager::MapMenuState(23, true), 19);
}

TEST_F(EventWindowTest, TextsAreFormattedOnlyWithConversionsOfTheirArgument) {
    texts.Set(6, 1, u"You got %d souls (100%%)");
    texts.Set(6, 2, u"Take the %s?");
    texts.Set(8, 77, u"Key");
    texts.Set(6, 3, u"%s and %d");
    EventWindowTextSpec spec = Spec(1);
    spec.formatKind = 1;
    spec.argument = 42;
    EXPECT_EQ(Built(spec), u"You got 42 souls (100%)");
    spec.formatKind = 0;
    EXPECT_EQ(Built(spec), u"You got %d souls (100%%)");
    spec = Spec(2);
    spec.formatKind = 2;
    spec.argument = 77;
    EXPECT_EQ(Built(spec), u"Take the Key?");
    // A missing inserted message builds nothing and opens nothing.
    spec.argument = 78;
    EXPECT_FALSE(windows.OpenQuestion(spec));
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_TRUE(common->requests.empty());
    // A number given to a text conversion, a second conversion and unknown format kinds fail.
    spec.formatKind = 1;
    EXPECT_EQ(Built(spec), u"<failed>");
    spec = Spec(3);
    spec.formatKind = 2;
    spec.argument = 77;
    EXPECT_EQ(Built(spec), u"<failed>");
    // A pair the formatter's cut would split is left out whole.
    texts.Set(6, 4, u"%d" + std::u16string(125, u'a') + u"\xD83D\xDE00");
    spec = Spec(4);
    spec.formatKind = 1;
    spec.argument = 7;
    EXPECT_EQ(Built(spec), u"7" + std::u16string(125, u'a'));
    spec = Spec(1000);
    spec.formatKind = 3;
    EXPECT_EQ(Built(spec), u"<failed>");
    EXPECT_EQ(Built(Spec(999)), u"<failed>");
    const struct {
        const char16_t* format;
        bool text;
        bool ok;
    } formats[] = {{u"plain", false, true},  {u"%5.2ld", false, true}, {u"%*d", false, false},
                   {u"%n", false, false},    {u"%f", false, false},    {u"%ls", true, true},
                   {u"%hS", true, false},    {u"%d", true, false},     {u"100%", false, false}};
    for (const auto& row : formats)
        EXPECT_EQ(EventWindowManager::IsFormatFor(row.format, row.text), row.ok) << std::string(row.format, row.format + 3);
}

TEST_F(EventWindowTest, EveryChrNameTokenGetsTheNameWhichIsNeitherExpandedNorReadAsMarkup) {
    texts.Set(6, 5, u"[ChrName] meets [ChrName].");
    texts.Set(12, 9, u"Ann");
    EventWindowTextSpec spec = Spec(5);
    spec.nameId = 9;
    EXPECT_EQ(Built(spec), u"Ann meets Ann.");
    texts.Set(12, 9, u"[ChrName]<b>%s");
    EXPECT_EQ(Built(spec), u"[ChrName]\xFF1C" u"b\xFF1E%s meets [ChrName]\xFF1C" u"b\xFF1E%s.");
    // A long name is cut to 31 units; the whole text to the buffer's 127.
    texts.Set(12, 9, std::u16string(40, u'n'));
    EXPECT_EQ(Built(spec), std::u16string(31, u'n') + u" meets " + std::u16string(31, u'n') + u".");
    texts.Set(6, 6, std::u16string(10, u'[') + u"[ChrName][ChrName][ChrName][ChrName][ChrName]");
    spec.messageId = 6;
    const std::u16string cut = Built(spec);
    EXPECT_EQ(cut.size(), 127u);
    EXPECT_EQ(cut, (std::u16string(10, u'[') + std::u16string(155, u'n')).substr(0, 127));
    // Without the name's text (or with name id 0) the tokens stay.
    spec.messageId = 5;
    spec.nameId = 0;
    EXPECT_EQ(Built(spec), u"[ChrName] meets [ChrName].");
    spec.nameId = 10;
    EXPECT_EQ(Built(spec), u"[ChrName] meets [ChrName].");
}

TEST_F(EventWindowTest, AnItemDrawIsGivenShownAndFallsBackToTheSpecialDraws) {
    windows.draws[100] = {{2000, 1, 1, 0}, {2001, 3, 1, 0}};
    windows.draws[60010000] = {{5000, 1, 1, 0}};
    windows.draws[60011000] = {{5001, 1, 1, 0}};
    ASSERT_TRUE(windows.ShowItemLotReward({100, 0}, 1));
    // The HUD's picked-up items notice: a reward to confirm (kind 1), 4 s and 2 s for each row.
    EXPECT_TRUE(frontEnd.IsAdoptionItemShown());
    const std::vector<FeAdoptionItemList>& notices = operators.scenes.adoptionLists;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices.back().kind, 1);
    ASSERT_EQ(notices.back().count, 2);
    EXPECT_EQ(notices.back().entries[1].itemId, 2001);
    EXPECT_EQ(notices.back().entries[1].count, 3);
    EXPECT_FLOAT_EQ(notices.back().displayTime, 8.0f);
    // 309600 and 600000 have no draw of their own: their special draws are shown.
    windows.drawn.clear();
    ASSERT_TRUE(windows.ShowItemLotReward({309600, 0}, 1));
    EXPECT_EQ(windows.drawn, (std::vector<zk_int32>{309600, 60010000}));
    EXPECT_EQ(notices.back().entries[0].itemId, 5000);
    ASSERT_TRUE(windows.ShowItemLotReward({600000, 0}, 1));
    EXPECT_EQ(notices.back().entries[0].itemId, 5001);
    // Twelve items show 8 rows a page, for 4 + 16 s; a count past the notice's 16 bits is shown at its most.
    windows.draws[101] = std::vector<EventWindowItem>(12, EventWindowItem{2002, 1, 1, 0});
    windows.draws[101][11].count = 70000;
    ASSERT_TRUE(windows.GiveItemLotMode3({101, 0}));
    EXPECT_EQ(notices.back().kind, 3);
    EXPECT_EQ(notices.back().count, 12);
    EXPECT_FLOAT_EQ(notices.back().displayTime, 20.0f);
    EXPECT_EQ(notices.back().entries[11].count, 0x7FFF);
    EXPECT_FALSE(windows.ShowItemLotReward({123, 0}, 1));
    EXPECT_FALSE(windows.GiveSpecialItemLot({100, 0}, 1, false, 1));
    // The inventory refusing the items fails, except for the preview (mode 2), which asks no inventory.
    windows.inventoryAccepts = false;
    windows.inventoryAsked = 0;
    EXPECT_FALSE(windows.GiveItemLotMode3({100, 0}));
    EXPECT_EQ(windows.inventoryAsked, 1);
    windows.inventoryAsked = 0;
    ASSERT_TRUE(windows.ShowItemLotPreview({100, 0}, Anchor(2.0f)));
    EXPECT_EQ(windows.inventoryAsked, 0);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kItemGet);
    EXPECT_EQ(notices.back().kind, 2);
    EXPECT_LT(notices.back().displayTime, 0.0f) << "the preview's count is hidden: it stays until closed";
    EXPECT_FALSE(windows.OpenItemDialog(Spec(1000), 2000));
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kItemGet);
    // The preview closes once the notice is no longer shown.
    frontEnd.CloseAdoptionItem();
    windows.Update(0.1f);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
}

TEST_F(EventWindowTest, OpeningAWindowClosesTheItemGetWindowButTheBonfireMenuDoesNot) {
    operators.scenes.adoptionShown = true;
    ASSERT_TRUE(windows.OpenBonfireMenu(3));
    EXPECT_TRUE(frontEnd.IsAdoptionItemShown());
    ASSERT_TRUE(windows.OpenSystemMessage(Anchor(2.0f)));
    EXPECT_FALSE(frontEnd.IsAdoptionItemShown());
    EXPECT_FALSE(frontEnd.IsBonfireMenuOpen());
    EXPECT_EQ(Shown(), u"System");
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kSystemMessage);
    // A HUD text and an announcement leave the kind alone, unless asked to close first.
    ASSERT_TRUE(windows.ShowHudText(Spec(1000)));
    // The HUD text is the HUD's timed event message, shown as it stands.
    EXPECT_EQ(operators.scenes.eventTexts, (std::vector<std::u16string>{u"Open the door?"}));
    windows.ShowAnnouncement(14, false);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kSystemMessage);
    windows.ShowAnnouncement(3, true);
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    // Announcements are the HUD's banners.
    EXPECT_EQ(operators.scenes.banners, (std::vector<zk_int32>{14, 3}));
}

TEST_F(EventWindowTest, ItemsThatDoNotFitShowTheCountInAMessageBox) {
    EXPECT_FALSE(windows.ShowItemsNotReceived(3));
    texts.Set(0, EventWindowManager::kNotReceivedMessage, u"%d items could not be carried.");
    ASSERT_TRUE(windows.ShowItemsNotReceived(3));
    EXPECT_EQ(Shown(), u"3 items could not be carried.");
    EXPECT_EQ(common->requests.back().option1.id, 204);
}

TEST_F(EventWindowTest, AnchorsTakeTheDefaultDistanceAndSecondValue) {
    StandAt(4.0f);
    EventWindowAnchor anchor = windows.BuildAnchor(nullptr, 0.0f, false, 0.0f);
    EXPECT_FLOAT_EQ(anchor.position.x, 4.0f);
    EXPECT_FLOAT_EQ(anchor.closeDistanceSquared, 7.5f * 7.5f);
    EXPECT_FLOAT_EQ(anchor.second, 2.5f);
    const Vector4 point = {1.0f, 2.0f, 3.0f, 0.0f};
    anchor = windows.BuildAnchor(&point, 2.0f, true, 5.0f);
    EXPECT_FLOAT_EQ(anchor.position.z, 3.0f);
    EXPECT_FLOAT_EQ(anchor.position.w, 1.0f);
    EXPECT_FLOAT_EQ(anchor.closeDistanceSquared, 4.0f);
    EXPECT_FLOAT_EQ(anchor.second, -1.0f);
    windows.hasPlayer = false;
    anchor = windows.BuildAnchor(nullptr, 1.0f, false, 5.0f);
    EXPECT_FLOAT_EQ(anchor.position.x, 0.0f);
    EXPECT_FLOAT_EQ(anchor.second, 5.0f);
    EventWindowRequest request;
    request.messageId = 1000;
    request.closeDistance = 3.0f;
    request.second = 1.5f;
    const EventWindowTextSpec spec = request.FromRequest();
    EXPECT_EQ(spec.category, 6);
    EXPECT_FLOAT_EQ(spec.anchor.closeDistanceSquared, 9.0f);
    EXPECT_FLOAT_EQ(spec.anchor.second, 1.5f);
}

TEST_F(EventWindowTest, WindowCommandsGiveTheirTextSpecs) {
    struct Case {
        zk_int32 id;
        std::vector<zk_float64> args;
        // category, message, format kind, argument, name id; distance squared, second; x, y
        zk_int32 category, message, format, argument, name;
        zk_float32 distanceSquared, second, x, y;
    };
    const Case cases[] = {
        // Five arguments: the format, argument and name need six and seven.
        {130441, {1000, 2, 40, 1, 5}, 6, 1000, 0, 0, 0, 4.0f, 0.0f, 40.0f, 0.0f},
        {130441, {1000, 2, 41, 1, 5, 9}, 6, 1000, 1, 5, 0, 4.0f, 0.0f, 9.0f, 0.0f},
        {130441, {1000, -1, 40, 1, 5, 9, 12}, 6, 1000, 1, 5, 9, 7.5f * 7.5f, 0.0f, 40.0f, 0.0f},
        {130443, {1000, 3, 0, 40, 2, 77, 12}, 6, 1000, 2, 77, 0, 9.0f, 2.5f, 40.0f, 0.0f},
        {130443, {1000, 3, 1.5, 40, 2, 77, 12, 8}, 6, 1000, 2, 77, 12, 9.0f, 1.5f, 40.0f, 0.0f},
        {130445, {1000, 3, 55, 7, 1, 3, 4, 8}, 6, 1000, 1, 3, 4, 9.0f, 0.0f, 55.0f, 7.0f},
        {130446, {1000, 3, 2, 55, 7, 1, 3, 4, 8}, 6, 1000, 1, 3, 4, 9.0f, 2.0f, 55.0f, 7.0f},
        {130447, {1000, 1, 42, 6}, 6, 1000, 1, 42, 0, 7.5f * 7.5f, 2.5f, 0.0f, 0.0f},
        {130493, {1000, 1, 42, 6, 0}, 6, 1000, 1, 42, 6, 7.5f * 7.5f, 0.0f, 0.0f, 0.0f},
        {130491, {3000.7, 2, 40, 9, 9}, 8, 3000, 0, 0, 0, 4.0f, 0.0f, 40.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EventWindowCommand command;
        command.id = c.id;
        command.arguments = c.args.data();
        command.count = static_cast<zk_int32>(c.args.size());
        command.ownerPosition = {9.0f, 0.0f, 0.0f, 1.0f};
        EventWindowTextSpec spec;
        ASSERT_TRUE(windows.BuildTextSpecFromCommand(command, &spec)) << c.id;
        EXPECT_EQ(spec.category, c.category) << c.id;
        EXPECT_EQ(spec.messageId, c.message) << c.id;
        EXPECT_EQ(spec.formatKind, c.format) << c.id;
        EXPECT_EQ(spec.argument, c.argument) << c.id;
        EXPECT_EQ(spec.nameId, c.name) << c.id;
        EXPECT_FLOAT_EQ(spec.anchor.closeDistanceSquared, c.distanceSquared) << c.id;
        EXPECT_FLOAT_EQ(spec.anchor.second, c.second) << c.id;
        EXPECT_FLOAT_EQ(spec.anchor.position.x, c.x) << c.id;
        EXPECT_FLOAT_EQ(spec.anchor.position.y, c.y) << c.id;
        EXPECT_FLOAT_EQ(spec.anchor.position.w, 1.0f) << c.id;
    }
    EventWindowCommand other;
    other.id = 130442;
    EventWindowTextSpec spec;
    EXPECT_FALSE(windows.BuildTextSpecFromCommand(other, &spec));
    // Huge or not-a-number arguments are clamped, never converted out of range.
    const zk_float64 wild[] = {0.0 / 0.0, 2, 40, 1e30, 0, -1e30, 0};
    other = {130441, wild, 7, {}};
    ASSERT_TRUE(windows.BuildTextSpecFromCommand(other, &spec));
    EXPECT_EQ(spec.messageId, 0);
    EXPECT_EQ(spec.formatKind, 0xFF);
    EXPECT_EQ(spec.nameId, -2147483647 - 1);
}

TEST_F(EventWindowTest, MapEndClosesTheWindowAndResetsTheMenuState) {
    ASSERT_TRUE(windows.OpenNpcMenu(Menu(23), Anchor(5.0f)));
    *frontEnd.GetNpcMenuResultWord() = 7;
    windows.Stop();
    EXPECT_FALSE(windows.IsActive());
    EXPECT_EQ(windows.GetKind(), EventWindowManager::kNone);
    EXPECT_FALSE(frontEnd.IsNpcMenuOpen());
    EXPECT_EQ(frontEnd.GetNpcMenuStateWord(), 0);
    windows.Start();
    EXPECT_TRUE(windows.IsActive());
}

// The HUD before its binder has loaded is a busy operator: nothing the event system shows waits
// on it until its scenes exist.
TEST(EventWindowFrontEnd, TheFrontEndIsNotIdleWhileTheHudHasNoScenesYet) {
    FeEventTest::EventFrontEnd operators;
    operators.binder.loaded = false;
    FeMenuTestFrontEnd ownFrontEnd;
    FeManager& frontEnd = ownFrontEnd.manager;
    EXPECT_FALSE(operators.Install(&frontEnd));
    Windows windows;
    windows.frontEnd = &frontEnd;
    EXPECT_FALSE(windows.IsFrontEndIdle());
    operators.binder.loaded = true;
    frontEnd.Update(0.1f);
    ASSERT_TRUE(frontEnd.GetHudOperator()->AreScenesCreated());
    EXPECT_TRUE(windows.IsFrontEndIdle());
}

}  // namespace EventWindowManagerTest
