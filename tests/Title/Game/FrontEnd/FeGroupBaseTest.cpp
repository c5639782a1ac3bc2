// The group base: one hook per frame's input in its priority with the decide and cancel sounds,
// the open and close sequences in a tree of parents, input from the frame after Open, the suspend
// request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"

namespace FeGroupBaseTest {

using FeMenuTest::Input;
using FeMenuTest::Press;
using Log = std::vector<std::string>;

// Logs every hook as "<name>:<hook>".
class RecordingGroup : public FeGroupBase {
public:
    RecordingGroup(Log* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void ShowAllItems() override { Add("ShowAllItems"); }
    void HideAllItems() override { Add("HideAllItems"); }
    void AfterInput(zk_float32) override { Add("AfterInput"); }
    void OnDirectionDefault(const FeMenuInput&) override { Add("OnDirectionDefault"); }
    void OnExtraInput(const FeMenuInput&) override { Add("OnExtraInput"); }
    void OnDecide() override { Add("OnDecide"); }
    void OnCancel() override { Add("OnCancel"); }
    void OnButton400() override { Add("OnButton400"); }
    void OnButton4000() override { Add("OnButton4000"); }
    void OnButton800() override { Add("OnButton800"); }
    void OnFirstOpen() override { Add("OnFirstOpen"); }
    void SelectCurrentItem() override { Add("SelectCurrentItem"); }
    void OnActivate() override { Add("OnActivate"); }
    void ApplyItemStates() override { Add("ApplyItemStates"); }
    void OnOpen() override { Add("OnOpen"); }
    void OnOpenPrepare() override { Add("OnOpenPrepare"); }
    void OnOpenBegin() override { Add("OnOpenBegin"); }
    void OnRelease() override { Add("OnRelease"); }
    void OnClose() override { Add("OnClose"); }

private:
    void Add(const char* hook) { m_log->push_back(m_name + ":" + hook); }
    Log* m_log;
    std::string m_name;
};

Log Take(Log& log) {
    Log taken;
    taken.swap(log);
    return taken;
}

TEST(FeGroupBaseTest, HandleInputCallsExactlyOneHookInPriorityThenAfterInput) {
    struct Case {
        FeMenuInput input;
        const char* hook;  // null: AfterInput alone
    };
    const Case cases[] = {
        {Input(0x100 | 0x200 | 0x4000 | 0x400 | 0x800, 0, 0x2 | 0x40000), "g:OnDecide"},
        {Input(0x200 | 0x4000 | 0x400 | 0x800, 0, 0x2 | 0x40000), "g:OnCancel"},
        {Input(0x4000 | 0x400 | 0x800, 0, 0x2), "g:OnButton4000"},
        {Input(0x400 | 0x800, 0, 0x2), "g:OnButton400"},
        {Input(0x800, 0, 0x2), "g:OnButton800"},
        {Input(0x1000 | 0x2000, 0x100, 0x8 | 0x80000), "g:OnDirectionDefault"},  // the direction's default form
        {Input(0, 0x100, 0x80000), "g:OnExtraInput"},
        {Input(0, 0x200, 0x100 | 0x10000), nullptr},  // repeats and held buttons are no presses
    };
    Log log;
    RecordingGroup group(&log, "g");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook != nullptr ? c.hook : "none");
        group.HandleInput(FeMenuTest::kFrame, false, c.input);
        Log expected;
        if (c.hook != nullptr) expected.push_back(c.hook);
        expected.push_back("g:AfterInput");
        EXPECT_EQ(Take(log), expected);
    }
    // Suspended: nothing at all, not even AfterInput.
    group.HandleInput(FeMenuTest::kFrame, true, Press(0x100));
    EXPECT_TRUE(log.empty());
}

TEST(FeGroupBaseTest, DecideAndCancelSoundsFollowTheirFlagsOnly) {
    struct Case {
        zk_uint32 flags;
        zk_uint32 button;
        std::vector<zk_int32> sounds;
    };
    const Case cases[] = {
        {0x10, 0x100, {2}}, {0x20, 0x100, {}}, {0x20, 0x200, {3}}, {0x10, 0x200, {}}, {0x30, 0x400, {}},
    };
    FeMenuTest::SoundLog sounds;
    Log log;
    RecordingGroup group(&log, "g");
    for (const Case& c : cases) {
        group.SetFlags(c.flags);
        group.HandleInput(FeMenuTest::kFrame, false, Press(c.button));
        EXPECT_EQ(sounds.Take(), c.sounds) << std::hex << c.flags << " " << c.button;
    }
}

TEST(FeGroupBaseTest, OpenAndCloseRunTheirSequencesThroughTheParent) {
    Log log;
    RecordingGroup parent(&log, "p");
    RecordingGroup child(&log, "c");
    child.SetParent(&parent);
    child.SetFlags(FeGroupBase::kFlagHideParent | FeGroupBase::kFlagShowParent);  // hiding wins
    child.Open();
    EXPECT_EQ(Take(log), (Log{"c:SelectCurrentItem", "p:HideAllItems", "c:OnOpenBegin", "c:OnOpenPrepare",
                              "c:OnFirstOpen", "c:OnOpen", "c:ApplyItemStates"}));
    EXPECT_TRUE(child.IsActiveNext());
    EXPECT_TRUE(child.IsFirstOpenDone());
    // Closing re-opens the parent, which re-selects its current item.
    child.Close();
    EXPECT_EQ(Take(log), (Log{"c:HideAllItems", "c:OnClose", "p:SelectCurrentItem", "p:OnOpenBegin",
                              "p:OnOpenPrepare", "p:OnFirstOpen", "p:OnOpen", "p:ApplyItemStates"}));
    EXPECT_FALSE(child.IsActiveNext());
    // Again with flag 0x01: the parent's items are shown, and OnFirstOpen does not run twice.
    child.SetFlags(FeGroupBase::kFlagShowParent);
    child.Open();
    EXPECT_EQ(Take(log), (Log{"c:SelectCurrentItem", "p:ShowAllItems", "c:OnOpenBegin", "c:OnOpenPrepare",
                              "c:OnOpen", "c:ApplyItemStates"}));
    // Without those flags closing leaves the parent alone.
    child.SetFlags(0);
    child.Close();
    EXPECT_EQ(Take(log), (Log{"c:HideAllItems", "c:OnClose"}));
    // Without a layout scene release and teardown only run the hook.
    child.Teardown(nullptr);
    EXPECT_EQ(Take(log), (Log{"c:OnRelease"}));
}

TEST(FeGroupBaseTest, InputStartsTheFrameAfterOpenAndStopsTheFrameAfterClose) {
    Log log;
    RecordingGroup group(&log, "g");
    group.Update(FeMenuTest::kFrame, Press(0x100));  // never opened
    EXPECT_TRUE(log.empty());
    group.Open();
    Take(log);
    group.Update(FeMenuTest::kFrame, Press(0x100));
    EXPECT_EQ(Take(log), (Log{"g:OnActivate"}));
    EXPECT_TRUE(group.IsActive());
    group.Update(FeMenuTest::kFrame, Press(0x100));
    EXPECT_EQ(Take(log), (Log{"g:OnDecide", "g:AfterInput"}));
    // The suspend request takes effect at the end of the frame that made it.
    group.RequestInputSuspend(true);
    group.Update(FeMenuTest::kFrame, Press(0x200));
    EXPECT_EQ(Take(log), (Log{"g:OnCancel", "g:AfterInput"}));
    group.Update(FeMenuTest::kFrame, Press(0x200));
    EXPECT_TRUE(log.empty());
    group.RequestInputSuspend(false);
    group.Update(FeMenuTest::kFrame, Press(0x200));
    Take(log);
    // Closed: the frame's input still reaches it, the next one does not.
    group.Close();
    Take(log);
    group.Update(FeMenuTest::kFrame, Press(0x800));
    EXPECT_EQ(Take(log), (Log{"g:OnButton800", "g:AfterInput"}));
    group.Update(FeMenuTest::kFrame, Press(0x800));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(group.IsActive());
}

}  // namespace FeGroupBaseTest
