// The slider: its size and track geometry, the value nearest to a point, the press-drag-release
// protocol with its capture and tolerance, the move signal and its reasons, and the knob drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestWindows.h"
#include "Fixtures/RecordingRender.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/GUISlider.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiSliderTestDetail {

using namespace GuiFramework;

// Receives "signalOnSliderMoved" by reflected name, as the range tweak widget does.
class SliderListener : public GUIMsgReceiver {
public:
    std::vector<std::string> moves;
    ~SliderListener() override {
        SliderListener::OnDestroy();
        ClearAlive();
    }
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<SliderListener>(); }
    void OnSliderMoved(GUISlider::MOVE_INFO info) {
        moves.push_back(std::to_string(info.value) + "<" + std::to_string(info.previousValue) + " r" +
                        std::to_string(info.reason));
    }
};

void RegisterSliderListener() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    ZKRF::NameClass<SliderListener>(ZKRF_NAMES("SliderListener"));
    ZKRF::LinkBaseClass<SliderListener, GUIMsgReceiver>();
    static const auto moved = ZKRF::MakeMethodInvoker(&SliderListener::OnSliderMoved);
    ZKRF::RegisterMethodOf<SliderListener>(&moved, ZKRF_NAMES("OnSliderMoved"));
}

typedef TGUI_RECT<zk_int32> Rect;

class GuiSliderTest : public ::testing::Test {
protected:
    GuiSliderTest() {
        RegisterSliderListener();
        system = GUINew<ZKTest::GuiWindowTestSystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        listener = GUINew<SliderListener>();
    }
    ~GuiSliderTest() override {
        listener.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // A slider whose groove is width pixels wide with the default metrics (track inset 2, knob 8).
    TGUIObjectPtr<GUISlider> Make(zk_int32 grooveWidth, zk_int32 minimum, zk_int32 maximum) {
        const GUIWindowCreateInfo info{{0, 0, static_cast<zk_int16>(grooveWidth + 12), 40}, 0, 0};
        TGUIObjectPtr<GUISlider> slider(GUINew<GUISlider>(system->GetRootWindow(), GUIString(u"s"), info));
        EXPECT_TRUE(slider->IsOpen());
        slider->SetRange(minimum, maximum);
        system->Connect(slider.Get(), &GUISlider::signalOnSliderMoved, listener.Get(), "OnSliderMoved", 0, 0);
        return slider;
    }
    std::vector<std::string> Moves() {
        system->GetRouter()->Deliver();
        std::vector<std::string> out;
        out.swap(listener->moves);
        return out;
    }
    static GUIMessage At(zk_uint32 kind, zk_int32 x, zk_int32 y) {
        GUIMessage message{kind, GUIHT_CLIENT, GUIPointerState{}};
        message.payload.x = x;
        message.payload.y = y;
        return message;
    }

    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    TGUIObjectPtr<ZKTest::GuiWindowTestSystem> system;
    TGUIObjectPtr<SliderListener> listener;
};

TEST_F(GuiSliderTest, SizeTrackAndGrooveFollowTheMetrics) {
    TGUIObjectPtr<GUISlider> slider = Make(51, 0, 10);
    EXPECT_EQ(slider->GetTrackRect(), (TGUI_RECT<zk_int16>{2, 2, 61, 18}));
    // 2 pixels high at the middle of the 16-pixel track, inset by half the knob.
    EXPECT_EQ(slider->GetGrooveRect(), (Rect{6, 9, 57, 11}));
    slider->SetWindowPos(0, 0, 100, 40);
    EXPECT_EQ(slider->GetTrackRect().right, 98) << "the track follows a size change";

    struct Row {
        zk_uint32 style, extra;
        Rect rect;
    };
    const Row rows[] = {
        {0, 0, {0, 0, 200, 20}},
        {0, GUISlider::kExtraValueRoom, {0, 0, 200, 27}},
        {GUIWS_THINFRAME | GUIWS_BORDER | GUIWS_CAPTION | GUIWS_THICKFRAME, 0, {0, 0, 206, 26}},
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GUISlider> sized(
            GUINew<GUISlider>(system->GetRootWindow(), GUIString(u"sized"), row.style, row.extra));
        EXPECT_TRUE(sized->IsOpen());
        EXPECT_EQ(sized->GetRect(), row.rect) << row.style << "/" << row.extra;
        EXPECT_EQ(sized->GetStyle() & (GUIWS_CAPTION | GUIWS_THICKFRAME), 0u);
        EXPECT_EQ(sized->GetExtra(), row.extra);
    }
}

TEST_F(GuiSliderTest, ValueFromPointRoundsToTheNearestStep) {
    struct Row {
        zk_int32 groove, minimum, maximum, offset, value;
    };
    const Row rows[] = {
        {51, 0, 10, 0, 0},    {51, 0, 10, 2, 0},    {51, 0, 10, 3, 1},     {51, 0, 10, 25, 5},
        {51, 0, 10, 50, 10},  {51, 0, 10, -30, 0},  {51, 0, 10, 90, 10},   {101, 0, 1, 49, 0},
        {101, 0, 1, 50, 1},   {101, 0, 1, 100, 1},  {51, -5, 5, 25, 0},    {51, 7, 7, 40, 7},
        {51, -2147483647 - 1, 2147483647, 50, 2147483647},
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GUISlider> slider = Make(row.groove, row.minimum, row.maximum);
        slider->ValueFromPoint(slider->GetGrooveRect().left + row.offset);
        EXPECT_EQ(slider->GetValue(), row.value) << row.groove << " " << row.maximum << " @" << row.offset;
    }
    // Points far off the groove give the ends, even for the widest range.
    TGUIObjectPtr<GUISlider> wide = Make(51, -2147483647 - 1, 2147483647);
    wide->ValueFromPoint(2147483647);
    EXPECT_EQ(wide->GetValue(), 2147483647);
    wide->ValueFromPoint(-2147483647 - 1);
    EXPECT_EQ(wide->GetValue(), -2147483647 - 1);
    // A groove narrower than 2 pixels leaves the value alone.
    TGUIObjectPtr<GUISlider> narrow = Make(1, 0, 10);
    narrow->SetValue(4, false);
    narrow->ValueFromPoint(100);
    EXPECT_EQ(narrow->GetValue(), 4);
}

TEST_F(GuiSliderTest, DragPostsEachChangeSnapsBackBeyondTheToleranceAndReleasesQuietly) {
    TGUIObjectPtr<GUISlider> slider = Make(51, 0, 10);
    GUIWindowManager& manager = *system->GetWindowManager();
    const zk_int32 left = slider->GetGrooveRect().left;
    Moves();

    EXPECT_EQ(slider->DispatchMessage(At(GUIMSG_LBUTTONDOWN, 1, 10)), 1) << "left of the track";
    EXPECT_EQ(manager.GetCaptureWindow(), nullptr);
    EXPECT_EQ(slider->DispatchMessage(At(GUIMSG_LBUTTONDOWN, left + 25, 10)), 1);
    EXPECT_EQ(manager.GetCaptureWindow(), slider.Get());
    EXPECT_EQ(manager.GetCaptureFlags(), GUICAPTURE_CLIENT);
    EXPECT_EQ(slider->GetSliderState(), GUISlider::kDragging | GUISlider::kHot);
    slider->DispatchMessage(At(GUIMSG_LBUTTONDOWN, left + 50, 10));
    EXPECT_EQ(slider->GetValue(), 5) << "a second press while dragging is ignored";
    EXPECT_EQ(Moves(), (std::vector<std::string>{"5<0 r0"}));

    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left + 50, 10));
    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left + 50, 60));  // within 100 px of the track
    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left + 40, -140));  // 142 px above: snaps back
    EXPECT_EQ(slider->GetSliderState(), GUISlider::kDragging);
    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left + 30, -60));  // back inside the tolerance
    slider->DispatchMessage(At(GUIMSG_LBUTTONUP, left + 40, 10));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"10<5 r0", "0<10 r0", "6<0 r0"}));
    EXPECT_EQ(slider->GetValue(), 6) << "the release keeps the value";
    EXPECT_EQ(manager.GetCaptureWindow(), nullptr);
    EXPECT_EQ(slider->GetSliderState(), GUISlider::kHot);

    slider->DispatchMessage(At(GUIMSG_MOUSELEAVE, 0, 0));
    EXPECT_EQ(slider->GetSliderState(), 0u);
    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left, 17));
    EXPECT_EQ(slider->GetSliderState(), GUISlider::kHot) << "hover over the track";
    slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, left, 18));
    EXPECT_EQ(slider->GetSliderState(), 0u) << "the track's bottom edge is outside";

    // A press that lands on the current value posts nothing.
    slider->DispatchMessage(At(GUIMSG_LBUTTONDOWN, left + 30, 10));
    slider->DispatchMessage(At(GUIMSG_LBUTTONUP, left + 30, 10));
    EXPECT_TRUE(Moves().empty());
}

TEST_F(GuiSliderTest, RefusedCaptureLeavesTheSliderIdle) {
    TGUIObjectPtr<GUISlider> slider = Make(51, 0, 10);
    TGUIObjectPtr<ZKTest::GuiTestWindow> other(GUINew<ZKTest::GuiTestWindow>(u"other"));
    ASSERT_EQ(other->Create(system->GetRootWindow(), GUIWindowCreateInfo{{0, 0, 10, 10}, 0, 0}), 1);
    ASSERT_EQ(other->SetCapture(GUICAPTURE_CLIENT), 1);
    Moves();
    slider->DispatchMessage(At(GUIMSG_LBUTTONDOWN, slider->GetGrooveRect().left + 40, 10));
    EXPECT_EQ(slider->GetSliderState(), GUISlider::kHot);
    EXPECT_EQ(slider->GetValue(), 0);
    slider->DispatchMessage(At(GUIMSG_LBUTTONUP, 0, 0));
    EXPECT_EQ(system->GetWindowManager()->GetCaptureWindow(), other.Get());
    EXPECT_TRUE(Moves().empty());
}

TEST_F(GuiSliderTest, RangeAndValueChangesPostTheirReasons) {
    TGUIObjectPtr<GUISlider> slider = Make(51, 0, 10);
    Moves();
    EXPECT_TRUE(slider->SetRange(5, 10));
    EXPECT_TRUE(slider->SetRange(5, 10));
    EXPECT_FALSE(slider->SetRange(3, 2));
    EXPECT_EQ(slider->GetRangeMin(), 5);
    EXPECT_FALSE(slider->SetValue(12, false));
    EXPECT_TRUE(slider->SetValue(12, true));
    EXPECT_TRUE(slider->SetValue(10, false));
    EXPECT_TRUE(slider->SetValue(7, false));
    EXPECT_EQ(Moves(), (std::vector<std::string>{"5<0 r1", "10<5 r2", "7<10 r2"}));

    slider->EndLife();
    EXPECT_FALSE(slider->SetRange(0, 1));
    EXPECT_FALSE(slider->SetValue(8, true));
    EXPECT_EQ(slider->GetValue(), 7);
}

TEST_F(GuiSliderTest, KnobStandsOverTheGroovePointOfTheValue) {
    struct Row {
        zk_int32 minimum, maximum, value;
        bool hot;
        zk_float32 knobLeft;
        zk_uint32 knobFrame;
    };
    const Row rows[] = {
        {0, 10, 5, false, 27.0f, 0xFF141414u},  // 2 + 50 * 5 / 10
        {0, 10, 10, true, 52.0f, 0xC80000B4u},  // hot: the selection colour
        {4, 4, 4, false, 2.0f, 0xFF141414u},    // an empty span draws the knob at the start
    };
    for (const Row& row : rows) {
        TGUIObjectPtr<GUISlider> slider = Make(51, row.minimum, row.maximum);
        slider->SetValue(row.value, true);
        if (row.hot) slider->DispatchMessage(At(GUIMSG_MOUSEMOVE, 10, 10));
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        slider->Draw(context);
        ASSERT_EQ(render.primitives.size(), 3u);
        EXPECT_EQ(render.Points(0).front(), std::make_pair(6.0f, 9.0f)) << "the groove, sunken";
        EXPECT_EQ(render.Points(1).front(), std::make_pair(row.knobLeft, 2.0f)) << row.value;
        EXPECT_EQ(render.Points(1).at(7), std::make_pair(row.knobLeft + 8.0f, 18.0f)) << row.value;
        EXPECT_EQ(render.primitives[1].vertices[0].color, row.knobFrame) << row.value;
    }
}

}  // namespace GuiSliderTestDetail
