// The yaw-pitch control and tweaker on a scripted system: picking on the field (whole degrees,
// truncation, clamping, the signal only on a change, nothing outside), the edit boxes' layout and
// text, what a frame draws, the mapping of the program's order, unit and signs, and the binding:
// program changes shown without a report, user changes written with one, nothing after Detach,
// nothing from the read-only form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixtures/BudgetAllocator.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroup.h"
#include "GuiFramework/GUITweakerGroupBuilder.h"
#include "GuiFramework/GUIYawPitchControl.h"
#include "GuiFramework/GUIYawPitchTweaker.h"

namespace GuiYawPitchTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;

// Controls and tweakers live in a dialog on a scripted system. Signals are posted rather than
// called directly, so a test acts, runs a frame and then looks at the log, the callback count or
// the bound floats. The destructor checks that the heap is back to its starting block count.
class GuiYawPitchTest : public ::testing::Test {
protected:
    GuiYawPitchTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        dialog = GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Tweaks"),
                                          static_cast<zk_uint32>(GUIWS_TOPLEVEL));
        callback = GUINew<ZKTest::GuiTestCallback>();
        receiver = GUINew<ZKTest::GuiTestReceiver>(&log);
        Frame();
    }
    ~GuiYawPitchTest() override {
        // The frame after Close lets the closing finish while the system still runs. The handles
        // are then released before the shutdown, and the blocks are counted last, when nothing of
        // the fixture's own should remain.
        dialog->Close();
        Frame();
        dialog.Reset();
        callback.Reset();
        receiver.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // No time passes in a frame; it is run for the delivery of signals and the update of the
    // tweakers.
    void Frame() { system->Update(0.0f); }
    // A bare control under the dialog's root group, its signal logged as "OnNothing()".
    GUIYawPitchControl* NewControl() {
        // The group is the control's parent, and callers use the returned pointer without
        // releasing it. Each delivery of the connected signal adds one entry to the log, which is
        // what Posted counts.
        auto* control = GUINew<GUIYawPitchControl>(dialog->GetCurrentGroup(), GUIString(u"dir"),
                                                   GUIYawPitchTweaker::kControlStyle, 0u);
        system->Connect(control, &GUIYawPitchControl::signalOnValueChanged, receiver.Get(), "OnNothing", 0, 0);
        return control;
    }
    // The left button flag is set for presses, moves and releases alike.
    static GUIPointerState At(zk_int32 x, zk_int32 y) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        p.flags = GUIPointerState::kLeft;
        return p;
    }
    static std::u16string Text(GUINumericEditBox* box) {
        // The text is fetched into a string of the library's own type and copied out, so the
        // comparisons do not depend on its allocator.
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        box->GetText(out);
        return std::u16string(out.data(), out.size());
    }
    // Signals posted since the last call, delivered.
    size_t Posted() {
        // The frame must come before the count, as a posted signal reaches the log only on
        // delivery. Clearing afterwards makes the next call count from zero.
        Frame();
        const size_t n = log.size();
        log.clear();
        return n;
    }

    ZKTest::GuiTestHeap heap;
    // Taken after heap is constructed and before the constructor body creates the system; the
    // destructor's check depends on that order.
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    std::vector<std::string> log;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITweakerDialog> dialog;
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback;
    TGUIObjectPtr<ZKTest::GuiTestReceiver> receiver;
};

// The field is 100 x 80 pixels for 360 x 180 degrees, so a pixel is 3.6 degrees of yaw and 2.25 of
// pitch. At (70, 70) both offsets are 60: yaw is 216 - 180 = 36, pitch is 135 - 90 = 45, negated
// because pitch grows upwards while y grows downwards.
TEST_F(GuiYawPitchTest, APressSetsWholeDegreesAndSignalsOnlyChanges) {
    GUIYawPitchControl* control = NewControl();
    ASSERT_TRUE(control->IsOpen());
    EXPECT_EQ(GUIYawPitchControl::GetPickRect(), (Rect{10, 10, 110, 90}));
    struct Case {
        zk_int32 x, y;
        zk_float32 pitch, yaw;
    };
    // Truncation towards zero: (109, 89) is yaw 356.4 -> 176, pitch 177.75 -> 177 - 90, negated.
    const Case cases[] = {{70, 70, -45.0f, 36.0f}, {60, 50, 0.0f, 0.0f}, {10, 10, 90.0f, -180.0f},
                          {109, 89, -87.0f, 176.0f}};
    for (const Case& c : cases) {
        const GUIPointerState p = At(c.x, c.y);
        EXPECT_EQ(control->OnLButtonDown(&p), 1);
        EXPECT_EQ(control->GetPitch(), c.pitch) << c.x << "," << c.y;
        EXPECT_EQ(control->GetYaw(), c.yaw) << c.x << "," << c.y;
        EXPECT_TRUE((control->GetControlState() & GUIYawPitchControl::kDragging) != 0);
        // Every row gives angles that differ from the row before, otherwise no signal would be
        // posted and the count would be 0.
        EXPECT_EQ(Posted(), 1u) << c.x << "," << c.y;
        // A second press while dragging is ignored; the release ends the drag.
        const GUIPointerState elsewhere = At(20, 20);
        control->OnLButtonDown(&elsewhere);
        EXPECT_EQ(control->GetYaw(), c.yaw);
        control->OnLButtonUp(&p);
        EXPECT_EQ(control->GetControlState(), 0u);
    }
    // The same angles again: nothing posted.
    const GUIPointerState same = At(109, 89);
    // The last row left the control at exactly these angles, so the press picks them again without
    // a change to report.
    control->OnLButtonDown(&same);
    EXPECT_EQ(Posted(), 0u);
    control->OnLButtonUp(&same);

    // Outside the field (the right and bottom edges are outside): no drag, no change, no signal.
    for (const GUIPointerState& p : {At(110, 50), At(50, 90), At(9, 50), At(50, 9)}) {
        control->OnLButtonDown(&p);
        EXPECT_EQ(control->GetControlState(), 0u);
        EXPECT_EQ(control->GetYaw(), 176.0f);
        const GUIPointerState move = At(60, 50);
        // Follows a press that was refused, so no drag is on; (60, 50) would otherwise set the yaw
        // to 0.
        control->OnMouseMove(&move);
        EXPECT_EQ(control->GetYaw(), 176.0f) << "a move without a drag picks nothing";
    }
    EXPECT_EQ(Posted(), 0u);
}

// A drag goes on outside the field and is clamped, unlike a press, which must land inside. It can
// therefore reach a yaw of 180, while the rightmost pixel of the field, x = 109, gives just 176.
TEST_F(GuiYawPitchTest, ADragBeyondTheFieldEndsAtTheLimits) {
    GUIYawPitchControl* control = NewControl();
    const GUIPointerState press = At(60, 50);
    control->OnLButtonDown(&press);
    // (0 - 10) * 360 / 100 = -36, yaw -216, clamped; far below, pitch clamped at -90.
    const GUIPointerState left = At(0, 500);
    control->OnMouseMove(&left);
    EXPECT_EQ(control->GetYaw(), -180.0f);
    EXPECT_EQ(control->GetPitch(), -90.0f);
    const GUIPointerState right = At(400, -300);
    // Far beyond the other corner: x gives 390 * 3.6 - 180 = 1224, clamped to 180, and the
    // negative y takes the pitch past 90, where it is clamped too.
    control->OnMouseMove(&right);
    EXPECT_EQ(control->GetYaw(), 180.0f);
    EXPECT_EQ(control->GetPitch(), 90.0f);
    EXPECT_EQ(Text(control->GetYawEdit()), u"180.0000");
    // While this control holds the capture another one picks on a press but starts no drag.
    GUIYawPitchControl* other = NewControl();
    // The centre picks 0 and 0, the same angles a control without a pick shows, so this press
    // proves just that no drag starts. The corner press below shows that the picking itself works.
    other->OnLButtonDown(&press);
    EXPECT_EQ(other->GetControlState(), 0u);
    EXPECT_EQ(other->GetYaw(), 0.0f);
    EXPECT_EQ(other->GetPitch(), 0.0f);
    const GUIPointerState corner = At(109, 10);
    // Not ignored as a second press would be in a drag, because the first one could not start any.
    other->OnLButtonDown(&corner);
    EXPECT_EQ(other->GetYaw(), 176.0f) << "each press picks";
    EXPECT_EQ(other->GetPitch(), 90.0f);
    control->OnLButtonUp(&right);
    control->OnMouseMove(&press);
    EXPECT_EQ(control->GetYaw(), 180.0f) << "no drag after the release";
}

// Sizes are compared through ScaleSize, so the test holds at whatever scale the system uses. Both
// boxes are aligned to the right edge, with the yaw box directly below the pitch box.
TEST_F(GuiYawPitchTest, EditBoxesStandAtTheRightEdgeAndTypedAnglesPostTheControlsSignal) {
    GUIYawPitchControl* control = NewControl();
    GUINumericEditBox* pitch = control->GetPitchEdit();
    GUINumericEditBox* yaw = control->GetYawEdit();
    ASSERT_NE(pitch, nullptr);
    ASSERT_NE(yaw, nullptr);
    const zk_int32 right = control->GetLocalClientRect().Width();
    EXPECT_EQ(control->GetLocalClientRect().Width(), system->ScaleSize(210));
    EXPECT_EQ(control->GetLocalClientRect().Height(), system->ScaleSize(100));
    EXPECT_EQ(pitch->GetWidth(), system->ScaleSize(100));
    EXPECT_EQ(pitch->GetRect().left, right - pitch->GetWidth());
    EXPECT_EQ(pitch->GetRect().top, 0);
    EXPECT_EQ(yaw->GetRect().left, right - yaw->GetWidth());
    EXPECT_EQ(yaw->GetRect().top, pitch->GetHeight());

    // Typed values stay within the ranges; each change reaches the control's own signal.
    yaw->SetText(u"500", 1);
    // The typed 500 is clamped to 180. The log is not cleared between this frame and the one
    // inside Posted, so the control's signal is counted whichever of the two delivers it.
    Frame();
    EXPECT_EQ(control->GetYaw(), 180.0f);
    EXPECT_EQ(Posted(), 1u);
    // Both angles lie out of range and are clamped, and the edit boxes follow. Setting angles from
    // code stays silent, which keeps a program change from coming back as a user change.
    control->SetAnglesDegrees(-200.0f, 300.0f);
    EXPECT_EQ(control->GetPitch(), -90.0f);
    EXPECT_EQ(control->GetYaw(), 180.0f);
    EXPECT_EQ(Text(pitch), u"-90.0000");
    EXPECT_EQ(Posted(), 0u) << "SetAngles posts nothing";
}

TEST_F(GuiYawPitchTest, DrawsTheFieldTheGridAndTheMarker) {
    GUIYawPitchControl* control = NewControl();
    // Draws the control into a recorder of the caller's, so the two pictures below do not mix.
    auto draw = [&](ZKTest::RecordingRender& render, zk_float32 pitch, zk_float32 yaw) {
        control->SetAnglesDegrees(pitch, yaw);
        GUIDrawContext context(&render);
        control->Draw(context);
    };
    ZKTest::RecordingRender at0;
    draw(at0, 0.0f, 0.0f);
    ASSERT_EQ(at0.primitives.size(), 4u);
    const zk_uint32 field = system->GetColor(7), line = system->GetColor(2);
    EXPECT_EQ(at0.primitives[0].vertices[0].color, field);
    EXPECT_EQ(at0.Points(0), (std::vector<std::pair<zk_float32, zk_float32>>{{10, 10}, {110, 10}, {10, 90}, {110, 90}}));
    const ZKTest::RecordingRender::Primitive& grid = at0.primitives[2];
    EXPECT_EQ(grid.kind, GUIRenderImplBase::kLineList);
    // Six lines of two vertices: three horizontal ones 80 / 4 = 20 apart, then three vertical ones
    // 100 / 4 = 25 apart.
    ASSERT_EQ(grid.vertices.size(), 12u);
    const std::vector<std::pair<zk_float32, zk_float32>> lines = {
        {10, 30}, {110, 30}, {10, 50}, {110, 50}, {10, 70}, {110, 70},
        {35, 10}, {35, 90},  {60, 10}, {60, 90},  {85, 10}, {85, 90}};
    EXPECT_EQ(at0.Points(2), lines);
    // The same colour at half its alpha: shifting right by 25 drops the lowest alpha bit, so 0xFF
    // becomes 0x7F. The middle line of each three, y = 50 and x = 60, marks zero and keeps the
    // full colour.
    const zk_uint32 faint = (line & 0x00FFFFFFu) | ((line >> 25) << 24);
    for (zk_size_t i = 0; i < 12; ++i)
        EXPECT_EQ(grid.vertices[i].color, (i / 2) % 3 == 1 ? line : faint) << i;
    // The marker is a 10 x 10 square around the point of the current angles, here the centre (60,
    // 50).
    EXPECT_EQ(at0.Points(3), (std::vector<std::pair<zk_float32, zk_float32>>{{55, 45}, {65, 45}, {55, 55}, {65, 55}}));

    ZKTest::RecordingRender picked;
    draw(picked, -45.0f, 36.0f);
    // The reverse of picking: yaw 36 gives (36 + 180) * 100 / 360 = 60 and so x = 70, and pitch
    // -45 gives y = 70. The marker is centred on the pixel that would pick these angles.
    EXPECT_EQ(picked.Points(3), (std::vector<std::pair<zk_float32, zk_float32>>{{65, 65}, {75, 65}, {65, 75}, {75, 75}}));
}

// As the cases show, 0x1 puts yaw first in the program's pair, 0x2 means degrees instead of
// radians, 0x4 negates yaw and 0x8 negates pitch. With 0x1 | 0x4 the pair {1, 0.5} is yaw 1 and
// pitch 0.5 in radians, shown as about -57.3 and 28.6 degrees.
TEST_F(GuiYawPitchTest, OptionsMapTheProgramsOrderUnitAndSigns) {
    struct Case {
        zk_uint16 options;
        zk_float32 program[2];
        zk_float32 pitch, yaw;
    };
    const zk_float32 halfPi = static_cast<zk_float32>(M_PI / 2);
    const Case cases[] = {
        {0x2 | 0x8, {30.0f, 60.0f}, -30.0f, 60.0f},
        {0x1 | 0x4, {1.0f, 0.5f}, static_cast<zk_float32>(0.5 * 57.295780181884766),
         static_cast<zk_float32>(-1.0 * 57.295780181884766)},
        // A float pi / 2 lands on exactly 90.
        {0, {halfPi, 0.0f}, 90.0f, 0.0f},
        {0x1 | 0x2, {-20.0f, 10.0f}, 10.0f, -20.0f},
    };
    for (const Case& c : cases) {
        zk_float32 program[2] = {c.program[0], c.program[1]};
        GUIYawPitchTweaker* tweaker = dialog->AddYawPitchTweaker(GUIString(u"dir"), program, c.options);
        ASSERT_NE(tweaker, nullptr);
        GUIYawPitchControl* control = tweaker->GetControl();
        ASSERT_NE(control, nullptr);
        // Compared exactly, so the expected values repeat the conversion: a product in double with
        // the float value of 180 / pi, rounded to float once at the end.
        EXPECT_EQ(control->GetPitch(), c.pitch) << c.options;
        EXPECT_EQ(control->GetYaw(), c.yaw) << c.options;
        zk_float32 back[2] = {0.0f, 0.0f};
        // Goes the other way, from the control's angles to the program's order, unit and signs.
        // The conversion to degrees and back may lose the last bits, hence the tolerance.
        tweaker->ReadValues(back);
        EXPECT_NEAR(back[0], c.program[0], 1e-6f) << c.options;
        EXPECT_NEAR(back[1], c.program[1], 1e-6f) << c.options;
    }
    // The radian readings use the float value of pi / 180.
    zk_float32 program[2] = {0.5f, 1.0f};
    GUIYawPitchTweaker* tweaker = dialog->AddYawPitchTweaker(GUIString(u"rad"), program, 0);
    zk_float32 pitch = 0.0f, yaw = 0.0f;
    tweaker->GetControl()->GetAnglesRadians(pitch, yaw);
    EXPECT_EQ(pitch, tweaker->GetControl()->GetPitch() * 0.01745329238474369f);
    EXPECT_EQ(Text(tweaker->GetControl()->GetPitchEdit()), u"28.6479");
    EXPECT_EQ(Text(tweaker->GetControl()->GetYawEdit()), u"57.2958");
}

// The two directions must not feed each other. A new program value goes to the control without a
// callback, and a user's pick goes to the floats with exactly one, which the tweaker's own write
// does not repeat.
TEST_F(GuiYawPitchTest, ProgramChangesShowSilentlyAndUserChangesAreWrittenWithAReport) {
    zk_float32 program[2] = {10.0f, 20.0f};
    GUIYawPitchTweaker* tweaker = dialog->AddYawPitchTweaker(GUIString(u"dir"), program, 0x2);
    ASSERT_NE(tweaker, nullptr);
    tweaker->SetChangeCallback(callback.Get());
    ASSERT_EQ(dialog->GetCurrentGroup()->GetItems().back().Get(), tweaker);
    GUIYawPitchControl* control = tweaker->GetControl();
    EXPECT_EQ(control->GetStyle(), GUIYawPitchTweaker::kControlStyle);
    EXPECT_EQ(control->GetParent(), dialog->GetCurrentGroup());

    program[0] = -5.0f;
    Frame();
    EXPECT_EQ(control->GetPitch(), -5.0f);
    EXPECT_EQ(tweaker->GetLastValue()[0], -5.0f);
    // A signal wrongly posted by the frame before would be delivered here, so the zero below
    // covers both frames.
    Frame();
    EXPECT_EQ(callback->calls, 0);

    // A click writes the floats when the posted signal is delivered.
    const GUIPointerState p = At(70, 70);
    control->OnLButtonDown(&p);
    control->OnLButtonUp(&p);
    // The pick has changed the control but not yet the program; the write waits for the frame that
    // delivers the signal.
    EXPECT_EQ(program[0], -5.0f);
    Frame();
    EXPECT_EQ(program[0], -45.0f);
    EXPECT_EQ(program[1], 36.0f);
    EXPECT_EQ(callback->calls, 1);
    Frame();
    EXPECT_EQ(callback->calls, 1);

    // After Detach a late signal writes nothing and the control is closed.
    const GUIPointerState centre = At(60, 50);
    control->OnLButtonDown(&centre);
    // The press has already posted its signal when the binding is cut. Delivered by the next
    // frame, it would have written 0, the pitch at the centre, over the -45.
    tweaker->Detach();
    Frame();
    EXPECT_EQ(program[0], -45.0f);
    EXPECT_EQ(tweaker->GetBoundValue(), nullptr);
    EXPECT_FALSE(control->IsOpen());
}

// Input is blocked on the control and on both edit boxes, and the write back is held off as well,
// so neither layer depends on the other.
TEST_F(GuiYawPitchTest, TheReadOnlyFormBlocksInputAndNeverWrites) {
    zk_float32 program[2] = {0.25f, -0.5f};
    GUITweakerGroupBuilder builder(dialog.Get());
    GUIYawPitchTweaker* tweaker = builder.AddReadOnlyYawPitchTweaker(GUIString(u"ro"), program, 0);
    ASSERT_NE(tweaker, nullptr);
    EXPECT_TRUE(tweaker->IsReadOnly());
    GUIYawPitchControl* control = tweaker->GetControl();
    EXPECT_EQ(control->IsClientInputBlocked(), 1);
    EXPECT_EQ(control->GetPitchEdit()->IsClientInputBlocked(), 1);
    EXPECT_EQ(control->GetYawEdit()->IsClientInputBlocked(), 1);
    // Even a pick forced on the control changes nothing in the program.
    control->PickAt(70, 70);
    // Delivers whatever the pick posted. Had it been written, the floats would now be about -0.785
    // and 0.628, the radians of -45 and 36 degrees.
    Frame();
    EXPECT_EQ(program[0], 0.25f);
    EXPECT_EQ(program[1], -0.5f);
    // The writable form leaves the input open.
    GUIYawPitchTweaker* open = builder.AddYawPitchTweaker(GUIString(u"rw"), program, 0);
    EXPECT_FALSE(open->IsReadOnly());
    EXPECT_EQ(open->GetControl()->IsClientInputBlocked(), 0);
}

// A tweaker without a control must stay usable: it still follows the program's value, but it
// writes nothing, reports nothing and can be detached.
TEST_F(GuiYawPitchTest, ATweakerWhoseControlFailedDoesNothing) {
    zk_float32 program[2] = {0.5f, 1.0f};
    // Without a parent the control cannot open.
    TGUIObjectPtr<GUIYawPitchTweaker> tweaker(
        GUINew<GUIYawPitchTweaker>(nullptr, GUIString(u"lost"), program, 0, GUIYawPitchTweaker::ReadOnlyForm{}));
    EXPECT_EQ(tweaker->GetControl(), nullptr);
    EXPECT_FALSE(tweaker->IsReadOnly()) << "nothing to make read-only";
    EXPECT_FALSE(tweaker->CreateControl(nullptr, GUIString(u"again")));
    tweaker->SetChangeCallback(callback.Get());
    program[0] = 2.0f;
    // Called directly because this tweaker belongs to no group that a frame would update.
    tweaker->Update(0.0f);
    EXPECT_EQ(tweaker->GetLastValue()[0], 2.0f);
    tweaker->OnValueChanged();
    EXPECT_EQ(program[0], 2.0f);
    EXPECT_EQ(program[1], 1.0f);
    EXPECT_EQ(callback->calls, 0);
    // The 9s tell an output that was set to zero from one left untouched.
    zk_float32 read[2] = {9.0f, 9.0f};
    tweaker->ReadValues(read);
    EXPECT_EQ(read[0], 0.0f);
    tweaker->Detach();
    tweaker.Reset();
}

// Raises the budget by one each round, so the failure moves step by step through the construction.
// Each round must end with no tweaker, a tweaker without a control, or one whose control is open
// and has both boxes.
TEST_F(GuiYawPitchTest, EveryAllocationFailureLeavesAToolOrNone) {
    zk_float32 program[2] = {0.25f, 0.5f};
    // Objects only: a container that cannot grow outside a transaction stops the program.
    ZKTest::BudgetAllocator face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    bool whole = false;
    for (zk_int32 budget = 0; budget < 400 && !whole; ++budget) {
        face.budget = budget;
        GUIObjectAllocator = &face;
        GUIYawPitchTweaker* tweaker = dialog->AddYawPitchTweaker(GUIString(u"dir"), program, 0);
        // Put back straight after the call, before the continue and the assertions. An ASSERT
        // leaves the test at once, and the global would then point at a local allocator that no
        // longer exists.
        GUIObjectAllocator = objects;
        if (tweaker == nullptr) continue;
        // A control is kept only when it opened with both boxes.
        if (GUIYawPitchControl* control = tweaker->GetControl()) {
            EXPECT_TRUE(control->IsOpen()) << budget;
            ASSERT_NE(control->GetPitchEdit(), nullptr) << budget;
            ASSERT_NE(control->GetYawEdit(), nullptr) << budget;
            EXPECT_EQ(control->GetPitch(), static_cast<zk_float32>(0.25 * 57.295780181884766)) << budget;
            // A remainder means that the build finished without using up its budget, so no larger
            // one needs trying.
            whole = face.budget > 0;
        }
        // Runs the tweaker through an update as well, even when it has no control.
        Frame();
    }
    // Without this check the test would also pass if all 400 rounds had failed.
    EXPECT_TRUE(whole) << "a large enough heap builds the whole tweaker";
    Frame();
}

}  // namespace GuiYawPitchTests
