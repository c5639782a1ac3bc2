// Name entry and the character-making operator: the keyboard job over the scripted gamepad
// keyboard (clean-up, rejected characters and their window, the dismissed keyboard, the limit it
// hands on), the bounded name copy, the confirmation that stores the name or keeps the page, and
// the operator's start, its busy wait on a binder that never loads, and a run of the name entry
// alone on a small layout until the page closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/TextInput/ScriptedGamepadKeyboard.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCreateNameEntry.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeOperatorTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeSceneTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/Input/AppInputHost.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/StandIns/InputStandInControls.h"

namespace FeCharaMakingNameEntryTest {

namespace kbd = ScriptedGamepadKeyboard;
using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using FeMenuTest::kFrame;

// Answers with fixed values: an active window, keyboard play on, a 1280 by 720 screen. Listeners
// are dropped, so nothing may count on a system message coming through this host.
class Host : public AppInputHost {
public:
    bool IsActive() override { return true; }
    bool IsKeyboardPlay() override { return true; }
    void AddSystemMessageListener(AppSystemMessageListener*) override {}
    void RemoveSystemMessageListener(AppSystemMessageListener*) override {}
    void GetScreenSize(zk_int32& w, zk_int32& h) override { w = 1280, h = 720; }
};

// Only the name field matters here.
class NameSink : public FeCharaMakingPageTest::QuietSink {
public:
    // Copies all 32 units without looking for a terminator, so the caller has to pass a full
    // 32-unit field; a shorter buffer would be read past its end.
    bool StorePlayerName(const zk_wchar* text) override {
        for (int i = 0; i < 32; ++i) name[i] = text[i];
        return true;
    }
    zk_wchar name[32] = {};
};

// Member order matters: common is initialised from front and must be declared after it. The key
// manager is given the host's address, so the host is declared before it and outlives it.
struct Fixture {
    Fixture() {
        ResetInputStandInControls();
        // This text and the one at 110040 are formats. The tests look for them filled in, as "Not
        // allowed: *" and "Call yourself Ash?", in the requests the fake common operator records.
        texts.Set(22, 40200, u"Not allowed: %s");
        texts.Set(0, 204, u"Close");
        texts.Set(0, 200, u"Yes");
        texts.Set(0, 201, u"No");
        texts.Set(3, 110040, u"Call yourself %s?");
        // Uses up a command sound that an earlier test may have left pending, because the decide
        // test reads the pending number.
        PlayPendingCommandSound();
    }
    // The key manager is destroyed first, while the scripted keyboard is still running; the script
    // is stopped last.
    ~Fixture() {
        keys.reset();
        ResetInputStandInControls();
        kbd::Stop();
    }
    // Hands out bare pointers. The key manager is null until RunKeyboard or the test itself has
    // made it, so call this only after that.
    FeSoftKeyJobServices Services() { return FeSoftKeyJobServices{keys.get(), &front.manager}; }
    // The job run to its end with the player's outcome.
    FeJobResult RunKeyboard(const kbd::Script& script, FeEnteredName& name) {
        // The script is started before the manager and the job exist, so the job's first update
        // already meets the scripted outcome.
        kbd::Start(script);
        keys = std::make_unique<SoftKeyManager>(nullptr, &host);
        const zk_int32 rectangle[4] = {10, 20, 110, 60};
        JobPointer job = MakeSoftKeyImputJob(0, &name, rectangle, Services());
        FeJobUpdateContext context;
        // The first update puts the keyboard up, which is when the client's parameters can be read
        // for the length limit. The player's outcome arrives only through the callbacks run next,
        // and the second update turns it into the job's result.
        job->Update(kFrame, context);
        limit = keys->GetKeyboardClient().GetParam().GetMaxLength();
        SteamAPI_RunCallbacks();
        job->Update(kFrame, context);
        return job->GetResult();
    }
    FeCommonTest::ManagerWithCommon front;
    ZKTest::MessageTexts texts;
    FeCommonTest::FakeCommonOperator* common = front.Common();
    Host host;
    std::unique_ptr<SoftKeyManager> keys;
    zk_int32 limit = 0;
};

TEST(FeCharaMakingNameEntry, TheKeyboardsTextIsCleanedUpCheckedAndBecomesTheName) {
    // The valid byte and the job's result are separate answers. Blank input and a dismissed
    // keyboard leave valid at 1 and still fail, because no name came out of them; only a rejected
    // character clears the byte.
    struct Case {
        const char* what;
        kbd::Script script;
        std::u16string name;
        zk_uint8 valid;
        FeJobResult result;
        bool window;
    };
    // In the first row the outer blanks go and the three inner ones shrink to one. In the second,
    // '#' and the two-byte UTF-8 letter each become a single star, giving "Sir*Kn*".
    const Case cases[] = {
        {"blanks", kbd::Submitted("  Sir   Knight  "), u"Sir Knight", 1, FeJob::kFinished, false},
        {"rejected", kbd::Submitted("Sir#Kn\xC3\xA9"), u"Sir*Kn*", 0, FeJob::kFailed, true},
        {"only blanks", kbd::Submitted("    "), u"", 1, FeJob::kFailed, false},
        {"dismissed", kbd::Dismissed(), u"", 1, FeJob::kFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        FeEnteredName name;
        // Starting from "Old" shows that each outcome overwrites the name: even the dismissed
        // keyboard leaves it empty instead of keeping the earlier text.
        name.text = u"Old";
        EXPECT_EQ(f.RunKeyboard(c.script, name), c.result);
        EXPECT_EQ(f.limit, 14);
        EXPECT_EQ(name.text, c.name);
        EXPECT_EQ(name.valid, c.valid);
        // An assertion that ends the test, since the next check reads the first request and there
        // is none unless the window was asked for.
        ASSERT_EQ(f.common->requests.size(), c.window ? 1u : 0u);
        // Two characters were starred in the name, yet the message carries one star.
        if (c.window) EXPECT_EQ(std::u16string(f.common->requests[0].messageText), u"Not allowed: *");
    }
}

TEST(FeCharaMakingNameEntry, CheckTextTrimsCollapsesAndStarsWhatItRejects) {
    struct Case {
        std::u16string in, out;
        bool valid;
    };
    // CheckText edits its argument in place and returns false once anything was starred. Empty
    // text counts as valid, so refusing an empty name is left to the job. The last row holds half
    // of a surrogate pair, which is no character on its own: it is starred and the x after it is
    // kept.
    const Case cases[] = {{u" a  b ", u"a b", true}, {u"a#b", u"a*b", false}, {u"", u"", true},
                          {std::u16string(1, u'\xD800') + u"x", u"*x", false}};
    for (const Case& c : cases) {
        std::u16string text = c.in;
        EXPECT_EQ(FeSoftKeyImputJob::CheckText(text), c.valid);
        EXPECT_EQ(text, c.out);
    }
    // Preset 0 has the same limit of 14 that the keyboard job hands on in the test above. An index
    // without a preset gives null, so the result has to be checked before use.
    const FeSoftKeyInputPresetEntry* preset = FeSoftKeyInputPreset::Get(0);
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->guide.category, 3);
    EXPECT_EQ(preset->guide.id, 110010);
    EXPECT_EQ(preset->maxLength, 14u);
    EXPECT_EQ(FeSoftKeyInputPreset::Get(1), nullptr);
}

TEST(FeCharaMakingNameEntry, ANameOfTheFieldsFullWidthKeepsItsTerminator) {
    zk_wchar field[32];
    // Filled with a visible character, so that a copy which forgot its terminator would run on
    // instead of meeting a zero by luck.
    for (zk_wchar& c : field) c = u'?';
    // Of the 32 letters 31 are kept, because the last of the field's 32 units is reserved for the
    // terminator.
    FeGroupCreateNameEntry::CopyPlayerName(std::u16string(32, u'N'), field);
    EXPECT_EQ(std::u16string(field), std::u16string(31, u'N'));
    FeGroupCreateNameEntry::CopyPlayerName(u"Ash", field);
    EXPECT_EQ(std::u16string(field), u"Ash");
    EXPECT_EQ(field[31], 0);
}

// The name entry's parts: the root, its two items, the four texts and the keyboard's area.
std::vector<zk_uint8> NameEntryLayout() {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    using ZKTest::FloTreeText;
    // All four texts share this part id and are told apart only by the group around them.
    const zk_uint32 text = FeGroupCreateNameEntry::kPartText;
    std::vector<ZKTest::FloTreeNode> roots = {FloTreeGroup(
        FeGroupCreateNameEntry::kPartRoot,
        {FloTreeGroup(9010186, {FloTreeLeaf(1)}), FloTreeGroup(9010187, {FloTreeLeaf(2)}),
         FloTreeGroup(9010163, {FloTreeText(text)}), FloTreeGroup(9010165, {FloTreeText(text)}),
         FloTreeGroup(9010164, {FloTreeText(text)}), FloTreeGroup(9010181, {FloTreeText(text)}),
         FloTreeLeaf(99993600)})};
    ZKTest::FloTreeOptions options;
    options.labels = {101, 102, 103, 104};
    return ZKTest::WriteFloFile(ZKTest::FloTreeSpec(roots, options));
}

// A binder that loads when the test says and hands out the layout it is given.
class Binder : public FeCharaMakingBinderSource {
public:
    // Only notes the path and accepts. Nothing loads by itself: the operator goes on waiting until
    // the test changes the state.
    bool Request(const char16_t* path) override {
        paths.push_back(path);
        return true;
    }
    // The tests use 0 for not loaded and 2 for loaded.
    zk_int32 GetState() const override { return state; }
    const FeLayoutFile* GetFirstLayout() const override { return layout; }
    void Release() override { ++releases; }
    std::vector<std::u16string> paths;
    zk_int32 state = 0;
    const FeLayoutFile* layout = nullptr;
    zk_int32 releases = 0;
};

TEST(FeCharaMakingOperator, ABinderThatNeverLoadsKeepsItStartingAndAStartOutsideIdleOnlySetsTheMode) {
    Fixture f;
    Binder binder;
    FeOperatorTestCharaMaking op(GetFeDynamicAllocator(), &f.front.manager, &binder);
    EXPECT_FALSE(op.IsBusy()) << "an idle operator holds nothing up";
    EXPECT_FALSE(op.IsOpen());
    // From idle, opening requests the binder once and moves to starting; the scene is not made
    // until an update finds the layout.
    op.Open(1);
    EXPECT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateStarting);
    EXPECT_EQ(op.GetMode(), 1);
    ASSERT_EQ(binder.paths.size(), 1u);
    EXPECT_EQ(binder.paths[0], u"menu:/09.febnd.dcx");
    // Ten frames with the binder still at state 0 change nothing: the operator goes on reporting
    // itself busy and active.
    for (int i = 0; i < 10; ++i) op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateStarting);
    EXPECT_TRUE(op.IsBusy());
    EXPECT_TRUE(op.IsActive());
    op.Open(0);
    EXPECT_EQ(binder.paths.size(), 1u) << "no second request";
    EXPECT_EQ(op.GetMode(), 0);
    // Loaded without a layout item: still starting.
    binder.state = 2;
    op.Update(kFrame);
    EXPECT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateStarting);
    // Stopping works from the starting state too, without waiting for the load, and releases the
    // binder at least once.
    op.Stop();
    EXPECT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateIdle);
    EXPECT_FALSE(op.IsOpen());
    EXPECT_FALSE(op.IsBusy());
    EXPECT_GE(binder.releases, 1);
}

TEST(FeCharaMakingOperator, NameEntryModeOpensOnlyTheNameEntryAndTheConfirmationStoresTheName) {
    Fixture f;
    FeLayoutTestSupport::SystemOnHeap system;
    // The buffer, the file and the binder are declared before the operator, so they are still
    // there when it is destroyed.
    std::vector<zk_uint8> bytes = NameEntryLayout();
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    Binder binder;
    binder.layout = &file;
    // Already loaded before the operator opens, so a single update takes it from starting to
    // running.
    binder.state = 2;
    FeOperatorTestCharaMaking op(GetFeDynamicAllocator(), &f.front.manager, &binder);
    op.Open(1);
    op.Update(kFrame);
    ASSERT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateRunning);
    FeSceneTestCharaMaking* scene = op.GetScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetLayoutScene(), nullptr);
    EXPECT_EQ(scene->GetLayoutScene()->GetPriority(), 15);
    FeCharaMakingWarehouse& warehouse = scene->GetWarehouse();
    auto* page = static_cast<FeGroupCreateNameEntry*>(warehouse.GetNameEntryPage());
    ASSERT_NE(page, nullptr);
    // By the second update the page is open. The operator is now active but no longer busy, since
    // busy covers the wait for the binder and not the run.
    op.Update(kFrame);
    EXPECT_TRUE(page->IsActive());
    EXPECT_FALSE(op.IsBusy());
    EXPECT_TRUE(op.IsActive());
    ASSERT_NE(page->GetHolderPart(0), nullptr);
    ASSERT_NE(page->GetHolderPart(3), nullptr);
    ASSERT_NE(page->GetHolderPart(5), nullptr);
    if (warehouse.GetTopPage() != nullptr) EXPECT_FALSE(warehouse.GetTopPage()->IsActive()) << "the name entry only";

    // Until a valid name exists the cursor stays on the name field.
    FeMenuInput down;
    down.pressed = down.repeat = down.held = FeInputBit::kDown;
    page->HandleInput(kFrame, false, down);
    EXPECT_EQ(page->GetCurrentItemId(), 0);
    // Written straight into the page in place of a keyboard run. With the text and its valid byte
    // set, the same press moves the cursor from item 0 to item 1.
    page->GetEnteredName().text = u"Ash";
    page->GetEnteredName().valid = 1;
    page->HandleInput(kFrame, false, down);
    EXPECT_EQ(page->GetCurrentItemId(), 1);

    NameSink sink;
    warehouse.GetCmdList().SetPlayerSink(&sink);
    page->GetEnteredName().text = u"Ash";
    page->GetEnteredName().valid = 1;
    // No: nothing is stored and the page stays.
    page->ConfirmName();
    // ConfirmName only sets the sequence up; this update sends the request with the name put into
    // its text.
    op.Update(kFrame);
    ASSERT_EQ(f.common->requests.size(), 1u);
    EXPECT_EQ(std::u16string(f.common->requests[0].messageText), u"Call yourself Ash?");
    // The fake answers with 2 for No and 1 for Yes, and the answer counts once the window is
    // reported closed.
    f.common->result = 2;
    f.common->selectState = FeWindowState::kClosed;
    for (int i = 0; i < 4; ++i) op.Update(kFrame);
    EXPECT_EQ(page->GetModalJob(), nullptr) << "the sequence ended";
    EXPECT_EQ(sink.name[0], 0);
    EXPECT_TRUE(page->IsActive());
    // Yes: the name goes to the player and the page closes, which ends the operator's run.
    f.common->selectState = FeWindowState::kIdle;
    page->ConfirmName();
    op.Update(kFrame);
    EXPECT_EQ(f.common->requests.size(), 2u);
    f.common->result = 1;
    f.common->selectState = FeWindowState::kClosed;
    // The limit of six frames makes a page that never closes fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 6 && op.GetState() != FeOperatorTestCharaMaking::kStateIdle; ++i) op.Update(kFrame);
    EXPECT_EQ(std::u16string(sink.name), u"Ash");
    EXPECT_EQ(op.GetState(), FeOperatorTestCharaMaking::kStateIdle);
    // The scene has gone, and with it the warehouse and the page taken from it above, so neither
    // may be used from here on.
    EXPECT_EQ(op.GetScene(), nullptr);
}

TEST(FeCharaMakingNameEntry, DecideOnTheFieldStartsTheKeyboardUnlessTheFrontEndIsBusy) {
    Fixture f;
    kbd::Start();
    f.keys = std::make_unique<SoftKeyManager>(nullptr, &f.host);
    FeSceneTestCharaMaking scene(GetFeDynamicAllocator(), &f.front.manager);
    auto* page = static_cast<FeGroupCreateNameEntry*>(scene.GetWarehouse().GetNameEntryPage());
    ASSERT_NE(page, nullptr);
    // Set after the key manager was made, because the services carry its bare pointer and would
    // otherwise hold null.
    page->SetServices(f.Services());
    page->Open();
    // A select state other than idle stands for a front end busy with a window; the decide is then
    // dropped, not queued.
    f.common->selectState = 1;
    page->OnDecide();
    EXPECT_EQ(page->GetModalJob(), nullptr) << "busy: nothing";
    f.common->selectState = FeWindowState::kIdle;
    page->OnDecide();
    ASSERT_NE(page->GetModalJob(), nullptr);
    EXPECT_NE(dynamic_cast<FeSoftKeyImputJob*>(page->GetModalJob()), nullptr);
    EXPECT_EQ(GetPendingCommandSound().number, 2);
    page->ClearModalJob();
    page->Close();
}

}  // namespace FeCharaMakingNameEntryTest
