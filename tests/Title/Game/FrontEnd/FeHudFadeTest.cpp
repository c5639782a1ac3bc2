// The player HUD's fade (shown on activity, fading after the shown time, gone after the fade time)
// and the status message of the HUD's second event message.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeHudTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeHudFade.h"
#include "Title/Source/Game/FrontEnd/FeHudStatusMessage.h"

namespace FeHudFadeTest {

using FeHudTest::RecordingScene;
using Input = FeHudFade::Input;

// Two recording scenes in one fade group, both attached to the same loaded layout. The layout
// system is declared first, so it is ready before the layout and outlives it.
struct Group {
    Group() {
        for (RecordingScene& scene : scenes) {
            EXPECT_TRUE(scene.Attach(nullptr, &layout.file, 0, 0, 0));
            EXPECT_TRUE(fade.Append(&scene));
            // Attaching may leave entries in the record; clearing it makes each test's list start
            // with the first label the fade plays.
            scene.played.clear();
        }
    }
    // The scenes are detached in the body, while the layout they were attached to is still alive.
    ~Group() {
        for (RecordingScene& scene : scenes) scene.Detach(nullptr);
    }
    FeLayoutTestSupport::SystemOnHeap system;
    FeHudTest::LoadedLayout layout;
    RecordingScene scenes[2];
    FeHudFade fade;
};

// An input that wakes nothing. Its times make a wake set the timer to 1.0 + 0.5 = 1.5 seconds, the
// number the traces below start from.
Input Quiet() {
    Input input;
    input.shownSeconds = 1.0f;
    input.fadeSeconds = 0.5f;
    return input;
}

TEST(FeHudFade, ActivityShowsTheGroupWhichFadesAfterTheShownTimeAndLeaves) {
    Group g;
    Input wake = Quiet();
    wake.activity = true;
    // The wake sets the timer to 1.5, and the same step then takes its own 0.25 off, leaving 1.25.
    g.fade.Step(0.25f, wake);
    EXPECT_EQ(g.fade.GetLastLabel(), 102u);
    EXPECT_FLOAT_EQ(g.fade.GetTimer(), 1.25f);
    // 1.25 - 0.5 leaves 0.75, which is still above the fade time of 0.5, so the group stays shown.
    g.fade.Step(0.5f, Quiet());
    EXPECT_EQ(g.fade.GetLastLabel(), 102u);
    g.fade.Step(0.25f, Quiet());  // 0.5 s left: no longer above the fade time
    EXPECT_EQ(g.fade.GetLastLabel(), 115u);
    g.fade.Step(0.25f, wake);  // waking while fading re-appears
    EXPECT_EQ(g.fade.GetLastLabel(), 116u);
    // The second wake left 1.25 again, so this step leaves 0.25. That is within the fade time but
    // not yet zero, hence fading and not gone.
    g.fade.Step(1.0f, Quiet());
    EXPECT_EQ(g.fade.GetLastLabel(), 115u);
    // 0.25 - 0.5 would be negative; the timer stops at 0.0, which is the value that makes the
    // group leave.
    g.fade.Step(0.5f, Quiet());
    EXPECT_EQ(g.fade.GetLastLabel(), 104u);
    EXPECT_EQ(g.fade.GetTimer(), 0.0f);
    EXPECT_EQ(g.scenes[0].played, (std::vector<zk_uint32>{102, 115, 116, 115, 104}));
    g.fade.Step(0.5f, Quiet());  // already gone: nothing played again
    EXPECT_EQ(g.scenes[1].played.size(), 5u);
}

TEST(FeHudFade, AChangedWatchedValueWakesTheHud) {
    Group g;
    Input input = Quiet();
    input.hasPlayer = true;
    // No wake happens and the timer is still zero, so the group is sent straight to the disappear
    // label.
    g.fade.Step(0.1f, input);  // the player's values match the initial ones
    EXPECT_EQ(g.fade.GetLastLabel(), 104u);
    input.watchedWord = 7;
    // 7 differs from the remembered 0, so the timer becomes 1.5 and, after this step, about 1.4.
    g.fade.Step(0.1f, input);
    EXPECT_EQ(g.fade.GetLastLabel(), 102u);
    // The step uses up the remaining 1.4. If the unchanged 7 woke the group again, the timer would
    // restart at 1.5 and the label would be the fading one.
    g.fade.Step(1.4f, input);  // remembered: no second wake
    EXPECT_EQ(g.fade.GetLastLabel(), 104u);
    // The float is watched apart from the word: the word keeps its value here, and the change of
    // the float alone is enough.
    input.watchedFloat = 0.5f;
    g.fade.Step(0.1f, input);
    EXPECT_EQ(g.fade.GetLastLabel(), 102u);
}

TEST(FeHudFade, DisplayOptionZeroNeverFadesSuppressionAndSuspensionHideAtOnce) {
    Group g;
    Input always = Quiet();
    always.displayOption = 0;
    // The steps add up to ten seconds, far beyond the 1.5 a wake would last, so a timer that ran
    // down would have been noticed.
    for (int i = 0; i < 100; ++i) g.fade.Step(0.1f, always);
    EXPECT_EQ(g.fade.GetLastLabel(), 102u);
    // A single entry shows that keeping the group awake does not replay the label on each step.
    EXPECT_EQ(g.scenes[0].played, std::vector<zk_uint32>{102});

    Input suppressed = always;
    suppressed.suppressed = true;  // nothing wakes it and the timer runs out this frame
    suppressed.activity = true;
    // The step has zero length, so the group is hidden by the suppression itself and not by time
    // passing. It also wins over the activity and over display option 0.
    g.fade.Step(0.0f, suppressed);
    EXPECT_EQ(g.fade.GetLastLabel(), 104u);

    // Copied from the unsuppressed input, so the suspension alone has to hold down a group that
    // display option 0 would otherwise show.
    Input suspended = always;
    suspended.suspended = true;
    g.fade.Step(0.0f, suspended);
    EXPECT_EQ(g.fade.GetLastLabel(), 104u);
    EXPECT_EQ(g.fade.GetTimer(), 0.0f);
}

TEST(FeHudFade, TheGroupSkipsScenesAlreadyThereAndHoldsSixAtMost) {
    Group g;
    g.scenes[0].PlayAnimation(103, 0);
    g.scenes[0].played.clear();
    g.fade.PlayLabel(102);  // 103 is already shown
    EXPECT_TRUE(g.scenes[0].played.empty());
    EXPECT_EQ(g.scenes[1].played, std::vector<zk_uint32>{102});
    // Both scenes are now at or past the asked label, so repeating it must add nothing to either
    // record.
    g.fade.PlayLabel(102);
    EXPECT_EQ(g.scenes[1].played.size(), 1u);
    // Closing puts the scene at rest, and a scene at rest already counts as gone: the disappear
    // label below reaches only the other one.
    g.scenes[1].Close();  // at rest
    g.scenes[1].played.clear();
    g.fade.PlayLabel(104);
    EXPECT_EQ(g.scenes[0].played, std::vector<zk_uint32>{104});
    EXPECT_TRUE(g.scenes[1].played.empty());

    FeHudFade full;
    // One scene more than the group can hold, so the last Append meets a full table and has to
    // answer false.
    RecordingScene scenes[FeHudFade::kMaxScenes + 1];
    for (zk_uint32 i = 0; i < FeHudFade::kMaxScenes; ++i) EXPECT_TRUE(full.Append(&scenes[i]));
    EXPECT_FALSE(full.Append(&scenes[FeHudFade::kMaxScenes]));
    EXPECT_FALSE(FeHudFade().Append(nullptr));
}

using Action = FeHudStatusMessage::Action;

TEST(FeHudStatusMessage, AnEqualPriorityWaitsHalfASecondAHigherOneTakesOverAtOnce) {
    ZKTest::BufferHeap heap(1 << 16);
    FeHudStatusMessage message(heap.get());
    // An entry is its priority, its text and a flag; the flag of the entry being shown can be read
    // back with GetFlag.
    const FeHudStatusMessage::Entry first[] = {{1, u"first", 4}};
    const FeHudStatusMessage::Entry both[] = {{1, u"first", 4}, {1, u"second", 0}};
    const FeHudStatusMessage::Entry higher[] = {{2, u"urgent", 1}};

    // The step that shows a message already counts towards its time, so 0.25 seconds have passed
    // when the next step begins.
    EXPECT_EQ(message.Step(0.25f, first, 1, false), Action::kShow);
    EXPECT_EQ(message.GetFlag(), 4);
    // The list still holds the message on show beside an equal one. The wait is what decides here,
    // not the order in the list.
    EXPECT_EQ(message.Step(0.25f, both, 2, false), Action::kNone);  // shown 0.25 s: kept
    EXPECT_EQ(std::u16string(message.GetText()), u"first");
    EXPECT_EQ(message.Step(0.25f, both, 2, false), Action::kNone);  // shown 0.5 s: not more than that
    EXPECT_EQ(std::u16string(message.GetText()), u"first");
    EXPECT_EQ(message.Step(0.25f, both, 2, false), Action::kShow);  // 0.75 s: the next one takes over
    EXPECT_EQ(std::u16string(message.GetText()), u"second");
    // The second message has been up for only 0.25 seconds, too short for an equal priority to
    // replace it, but priority 2 against 1 needs no wait.
    EXPECT_EQ(message.Step(0.25f, higher, 1, false), Action::kShow);
    EXPECT_EQ(message.GetPriority(), 2);
    EXPECT_EQ(std::u16string(message.GetText()), u"urgent");
}

TEST(FeHudStatusMessage, AMessageShowsForTwoSecondsAndSuppressionTakesNoNewOne) {
    ZKTest::BufferHeap heap(1 << 16);
    FeHudStatusMessage message(heap.get());
    const FeHudStatusMessage::Entry entry[] = {{3, u"status", 0}};
    // While suppressed, a waiting entry is not taken over and no text is stored, so nothing is
    // left to appear by itself later.
    EXPECT_EQ(message.Step(0.5f, entry, 1, true), Action::kNone);
    EXPECT_FALSE(message.HasText());
    EXPECT_EQ(message.Step(0.5f, entry, 1, false), Action::kShow);
    // An empty list does not take the message away. A null array is fine when the count is zero.
    EXPECT_EQ(message.Step(1.0f, nullptr, 0, false), Action::kNone);
    // The showing step's 0.5, then 1.0 and 0.5, make 2.0. Suppression holds back new messages but
    // does not stop the running one from expiring.
    EXPECT_EQ(message.Step(0.5f, entry, 1, true), Action::kClose);  // 2.0 s: closed and emptied
    EXPECT_FALSE(message.HasText());
    EXPECT_EQ(message.GetPriority(), 0);
    // Closing also forgets the text and priority, otherwise the same entry would be taken for the
    // one already on show.
    EXPECT_EQ(message.Step(0.5f, entry, 1, false), Action::kShow);  // the same text comes back
}

}  // namespace FeHudFadeTest
