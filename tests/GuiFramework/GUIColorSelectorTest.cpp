// The colour selector and the colour tweakers on a scripted system at the default metrics:
// conversions between RGB and HSV, the packed colour's rounding, field texts in each format and
// typed values read back, the step and next-field commands, the context menu and its limits, the
// layout, dragging on a bar, the drawn ticks and the caption swatch, and the tweakers' binding of
// packed and four-float colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIColorSelector.h"
#include "GuiFramework/GUIColorTweaker.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIEditBox.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerGroupBuilder.h"
#include "GuiFramework/GUIWindowManager.h"

namespace GuiColorSelectorTests {

using namespace GuiFramework;
// Used for window rectangles and drawn bounds.
typedef TGUI_RECT<zk_int32> Rect;
// The selector keeps its inner layout in 16-bit rectangles, so those comparisons need this type.
typedef TGUI_RECT<zk_int16> Rect16;

// Gives the tests selectors without a frame, so that client and window coordinates agree, and on
// demand a dialog for tweakers. Values go in through setters, fields, commands or pointer
// handlers, and come out as vectors, packed colours, texts or recorded drawing.
class GuiColorSelectorTest : public ::testing::Test {
protected:
    GuiColorSelectorTest() {
        ZKTest::RegisterGuiTestReceivers();
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        Frame();
    }
    // Windows are closed first and get one frame to finish while the system still runs. Then the
    // references go, then the system, and the block count is compared last. Dropping the
    // references first would leave nothing to call Close on.
    ~GuiColorSelectorTest() override {
        for (auto& s : selectors) s->Close();
        if (dialog) dialog->Close();
        Frame();
        selectors.clear();
        dialog.Reset();
        callback.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Delivers posted signals and finishes pending window work, such as minimising, without
    // letting any time pass.
    void Frame() { system->Update(0.0f); }
    // A selector whose window is its client (no frame), at the default size.
    GUIColorSelector* Make(zk_uint32 controlStyle = 0, zk_uint32 style = GUIWS_TRANSPARENT) {
        // The local reference keeps the new selector alive until the list below holds it too. The
        // caller gets a raw pointer that stays valid until teardown.
        TGUIObjectPtr<GUIColorSelector> s(
            GUINew<GUIColorSelector>(system->GetRootWindow(), GUIString(u"colour"), style, controlStyle));
        // Not a fatal assertion, since those can't be used in a function that returns a value.
        EXPECT_TRUE(s->IsOpen());
        selectors.push_back(s);
        return s.Get();
    }
    GUITweakerDialog* Dialog() {
        // Created at the first call and then reused. The callback is made along with it, so a test
        // has to call Dialog() before it passes callback on.
        if (!dialog) {
            dialog = GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Tweaks"),
                                              static_cast<zk_uint32>(GUIWS_TOPLEVEL));
            callback = GUINew<ZKTest::GuiTestCallback>();
        }
        return dialog.Get();
    }
    static std::u16string Text(GUIColorSelector* s, zk_uint32 field) {
        ZKTX::ZKWString out(ZKTX::GetStringSystemAllocator());
        // The field must have an edit box; Texts checks that first. The string is copied by
        // length, not up to a terminator.
        s->GetEditBox(field)->GetText(out);
        return std::u16string(out.data(), out.size());
    }
    static std::vector<std::u16string> Texts(GUIColorSelector* s) {
        std::vector<std::u16string> out;
        // A field without an edit box shows as a dash, so the list has four entries with or
        // without alpha.
        for (zk_uint32 i = 0; i < 4; ++i) out.push_back(s->GetEditBox(i) != nullptr ? Text(s, i) : u"-");
        return out;
    }
    // For the step commands dx is a speed flag: zero is a normal step, any other value a fast one.
    static GUICommand Command(zk_uint8 code, zk_int32 dx = 0) { return GUICommand{code, dx, 0}; }
    // Sets the position alone; the handlers are called directly, so no button flags are needed.
    static GUIPointerState At(zk_int32 x, zk_int32 y) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        return p;
    }
    static void SetVector(GUIColorSelector* s, zk_float32 r, zk_float32 g, zk_float32 b, zk_float32 a) {
        const zk_float32 v[4] = {r, g, b, a};
        s->SetColorVector(v);
    }
    static GUIPopupMenu* MenuOf(GUIColorSelector* s) {
        GUIWindowArray* children = s->GetChildren();
        if (children == nullptr || children->empty()) return nullptr;
        // An open menu is the selector's last child. With no menu open the last child is something
        // else, such as an edit box, and the cast gives null, so null reads as no menu.
        return dynamic_cast<GUIPopupMenu*>(children->back().Get());
    }

    // First member, so it exists before and after everything that allocates. The baseline below is
    // taken before the system is built.
    ZKTest::GuiTestHeap heap;
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    std::vector<TGUIObjectPtr<GUIColorSelector>> selectors;
    TGUIObjectPtr<GUITweakerDialog> dialog;
    TGUIObjectPtr<ZKTest::GuiTestCallback> callback;
};

// Hue is a fraction of the full circle. For (1, 0.5, 0) the maximum is red and the spread is 1, so
// hue is (0.5 - 0) / 1 / 6 = 0.0833, with saturation 1 and value 1.
TEST_F(GuiColorSelectorTest, RGBToHSVCoversEachMaximumAndKeepsUndefinedParts) {
    // Built on the stack with no window: the conversion needs nothing but the object's own HSV
    // members.
    GUIColorSelector selector(GUIString(u"c"));
    struct Case {
        zk_float32 r, g, b;
        zk_float32 hue, saturation, value;
    };
    const Case cases[] = {
        {1.0f, 0.5f, 0.0f, 0.0833333f, 1.0f, 1.0f},  // red is the maximum
        {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f},         {0.0f, 1.0f, 0.0f, 1.0f / 3.0f, 1.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 2.0f / 3.0f, 1.0f, 1.0f},  {1.0f, 0.0f, 1.0f, 5.0f / 6.0f, 1.0f, 1.0f},
        {0.2f, 0.4f, 0.4f, 0.5f, 0.5f, 0.4f},  // green and blue tie: green's case
    };
    for (const Case& c : cases) {
        selector.RGBToHSV(c.r, c.g, c.b);
        // The hue goes through divisions by the spread and by 6, so it gets an absolute tolerance.
        EXPECT_NEAR(selector.GetHSV()[0], c.hue, 1e-6) << c.r << " " << c.g << " " << c.b;
        EXPECT_FLOAT_EQ(selector.GetHSV()[1], c.saturation);
        EXPECT_FLOAT_EQ(selector.GetHSV()[2], c.value);
    }
    // Black keeps hue and saturation; grey keeps the hue and has no saturation.
    selector.RGBToHSV(0.0f, 1.0f, 0.0f);
    // The order matters. Pure green has just stored hue 1/3 and saturation 1, and black must leave
    // both, so that a user who drags the value to zero and back does not lose the colour.
    selector.RGBToHSV(0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(selector.GetHSV()[0], 1.0f / 3.0f);
    EXPECT_EQ(selector.GetHSV()[1], 1.0f);
    EXPECT_EQ(selector.GetHSV()[2], 0.0f);
    // Follows black, so the hue of 1/3 still comes from the green two calls earlier.
    selector.RGBToHSV(0.5f, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(selector.GetHSV()[0], 1.0f / 3.0f);
    EXPECT_EQ(selector.GetHSV()[1], 0.0f);
    EXPECT_EQ(selector.GetHSV()[2], 0.5f);
}

TEST_F(GuiColorSelectorTest, HSVToRGBByHueSextant) {
    struct Case {
        zk_float32 h, s, v;
        zk_float32 rgb[3];
    };
    const Case cases[] = {
        {0.5f, 0.5f, 0.8f, {0.4f, 0.8f, 0.8f}},     {0.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},
        {1.0f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f}},     {1.0f / 6.0f, 1.0f, 1.0f, {1.0f, 1.0f, 0.0f}},
        {2.0f / 3.0f, 1.0f, 0.5f, {0.0f, 0.0f, 0.5f}}, {5.0f / 6.0f, 1.0f, 1.0f, {1.0f, 0.0f, 1.0f}},
        {0.25f, 0.0f, 3.0f, {3.0f, 3.0f, 3.0f}},  // no saturation: grey at any value
    };
    for (const Case& c : cases) {
        // The function is static and writes to the caller's three floats; it neither reads nor
        // changes a selector.
        zk_float32 out[3];
        GUIColorSelector::HSVToRGB(c.h, c.s, c.v, out);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.rgb[i], 1e-6) << c.h << " channel " << i;
    }
    // A NaN hue takes the last case instead of turning NaN into a sextant number.
    zk_float32 out[3];
    GUIColorSelector::HSVToRGB(std::numeric_limits<zk_float32>::quiet_NaN(), 0.0f, 1.0f, out);
    // Only the first channel is checked. Zero saturation times NaN is still NaN, so a channel
    // computed from the hue's fraction could be NaN here.
    EXPECT_EQ(out[0], 1.0f);
}

// Packing works on a copy of the values, so what goes out is limited to 8 bits while the stored
// floats keep their range.
TEST_F(GuiColorSelectorTest, PackedColourClampsAndRoundsHalfToEvenWhileVectorsStayUnclamped) {
    GUIColorSelector* s = Make();
    SetVector(s, 0.5f, 0.25f, 1.0f, 0.5f);
    // Order alpha, red, green, blue: 0.5 * 255 = 127.5 goes to the even 128 (80), 0.25 * 255 =
    // 63.75 to 64 (40), and 1 to FF.
    EXPECT_EQ(s->GetColor32(), 0x808040FFu);
    SetVector(s, 1.5f, 0.5f, -1.0f, 1.0f);
    // Red 1.5 is cut to FF and blue -1 to 00, while the checks below still find both in the
    // vector.
    EXPECT_EQ(s->GetColor32(), 0xFFFF8000u);
    EXPECT_EQ(s->GetColorVector()[0], 1.5f);
    EXPECT_EQ(s->GetColorVector()[2], -1.0f);
    // The HSV value is the largest channel and is not clamped either.
    EXPECT_FLOAT_EQ(s->GetHSV()[2], 1.5f);

    s->SetColor32(0x80FF0000u);
    EXPECT_EQ(s->GetColorVector()[0], 1.0f);
    EXPECT_EQ(s->GetColorVector()[1], 0.0f);
    EXPECT_EQ(s->GetColorVector()[2], 0.0f);
    // Unpacking divides by 255, so 0x80 is 128/255 and not exactly one half. Packing it again
    // gives the same byte.
    EXPECT_FLOAT_EQ(s->GetColorVector()[3], 128.0f / 255.0f);
    EXPECT_EQ(s->GetHSV()[0], 0.0f);
    EXPECT_EQ(s->GetColor32(), 0x80FF0000u);

    // A selector that is no longer alive ignores both setters.
    GUIColorSelector* dead = Make();
    // From here on the object still exists, through the fixture's reference, but no longer accepts
    // a colour.
    dead->EndLife();
    dead->SetColor32(0xFFFFFFFFu);
    SetVector(dead, 1.0f, 1.0f, 1.0f, 1.0f);
    // Still the initial zero, so neither setter got through.
    EXPECT_EQ(dead->GetColorVector()[0], 0.0f);
}

// Follows values in both directions. Setting a colour rewrites the four texts; typing raises the
// edit signal, which the next frame delivers to the selector, which then converts, clamps and
// stores the number.
TEST_F(GuiColorSelectorTest, FieldTextsPerFormatAndTypedValuesReadBack) {
    GUIColorSelector* s = Make();
    // The scripted metrics choose RGB, integer values and float alpha.
    EXPECT_EQ(s->GetEditMode(), GUIColorSelector::kModeRGB);
    EXPECT_EQ(s->GetValueFormat(), GUIColorSelector::kFormatInt);
    EXPECT_EQ(s->GetAlphaFormat(), GUIColorSelector::kFormatFloat);
    SetVector(s, 1.0f, 0.5f, 0.0f, 0.25f);
    // Integer fields scale by 255, so 0.5 shows as 127.5 rounded to 128. Alpha uses the float form
    // with three decimals.
    EXPECT_EQ(Texts(s), (std::vector<std::u16string>{u"255", u"128", u"0", u"0.250"}));

    std::vector<std::string> calls;
    // Declared after calls, so it is released before the vector it writes to.
    TGUIObjectPtr<ZKTest::GuiTestReceiver> listener(GUINew<ZKTest::GuiTestReceiver>(&calls));
    system->Connect(s->GetEditBox(0), &GUIEditBox::signalOnEditChanged, listener.Get(), "OnNothing", 0, 0);

    // Lum limit 4: the integer form runs 0..1023.
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 4);
    SetVector(s, 1.0f, 4.0f, 0.0f, 1.0f);
    // The scale is 1023 / 4 per unit, so 1.0 gives 255.75 and shows as 256, and the limit itself
    // gives 1023.
    EXPECT_EQ(Texts(s), (std::vector<std::u16string>{u"256", u"1023", u"0", u"1.000"}));
    Frame();
    // If its own texts counted as edits, showing a value would feed the rounded text back into the
    // colour.
    EXPECT_TRUE(calls.empty()) << "the selector's own texts raise no edit signal";

    // The second argument makes this text count as a change by the user; the colour follows once
    // the frame has delivered the signal.
    s->GetEditBox(2)->SetText(u"1023", 1);
    Frame();
    // Read back with the inverse scale: 1023 * 4 / 1023 is exactly 4.
    EXPECT_EQ(s->GetColorVector()[2], 4.0f);
    // Above the limit: clamped, the typed text kept; no number reads as 0.
    s->GetEditBox(0)->SetText(u"5000", 1);
    Frame();
    EXPECT_EQ(s->GetColorVector()[0], 4.0f);
    // The field is not rewritten during typing, which would change the text under the user's
    // cursor.
    EXPECT_EQ(Text(s, 0), u"5000");
    s->GetEditBox(1)->SetText(u"abc", 1);
    Frame();
    EXPECT_EQ(s->GetColorVector()[1], 0.0f);
    // The alpha field has its own format, so 0.75 is taken as it is and not divided by 1023.
    s->GetEditBox(3)->SetText(u"0.75", 1);
    Frame();
    EXPECT_EQ(s->GetColorVector()[3], 0.75f);

    // Limit 1: 255 stores exactly 1; percent and float forms; a user value out of 0..3 is ignored.
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 1);
    // The number is in the unit the field displays at the moment, here 0 to 255.
    s->ApplyFieldValue(0, 255.0f);
    EXPECT_EQ(s->GetColorVector()[0], 1.0f);
    s->SetValueFormat(GUIColorSelector::kFormatPercent);
    SetVector(s, 0.125f, 0.5f, 1.0f, 1.0f);
    // 0.125 is 12.5 percent and shows as 13, so the texts round a half up where half to even would
    // give 12.
    EXPECT_EQ(Texts(s), (std::vector<std::u16string>{u"13", u"50", u"100", u"1.000"}));
    s->ApplyFieldValue(1, 25.0f);
    EXPECT_EQ(s->GetColorVector()[1], 0.25f);
    s->OnMenuCommand(GUIColorSelector::kMenuValueFloat);
    // Changing the format rewrites the texts from the stored values, so the 13 percent does not
    // turn the colour into 0.13.
    EXPECT_EQ(Text(s, 0), u"0.125");
    // Fields are numbered 0 to 3. Neither the signal with 4 nor the direct call with 7 may reach a
    // component.
    s->OnEditChanged(GUISignalInfo{s->GetEditBox(0), 4});
    s->ApplyFieldValue(7, 1.0f);
    EXPECT_EQ(s->GetColorVector()[0], 0.125f);

    // HSV: hue and saturation are limited to 1, value to the lum limit; typing converts to RGB.
    s->OnMenuCommand(GUIColorSelector::kMenuHSV);
    EXPECT_EQ(s->GetFieldLimit(0), 1.0f);
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 2);
    EXPECT_EQ(s->GetFieldLimit(2), 2.0f);
    s->ApplyFieldValue(0, 0.5f);
    // A saturation of 7 is cut to 1, whatever the lum limit is, while the value field may go up to
    // that limit.
    s->ApplyFieldValue(1, 7.0f);
    s->ApplyFieldValue(2, 0.8f);
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 0.0f);
    // Hue 0.5 at full saturation and value 0.8 is 0, 0.8, 0.8: each field change in HSV mode
    // recomputes the RGB vector.
    EXPECT_FLOAT_EQ(s->GetColorVector()[1], 0.8f);
    EXPECT_FLOAT_EQ(s->GetColorVector()[2], 0.8f);
    EXPECT_EQ(s->GetHSV()[1], 1.0f);
}

// Each metric is checked on its own and has its own default. The mode accepts 0 and 1, the two
// formats 0 to 2.
TEST_F(GuiColorSelectorTest, CreationTakesModeAndFormatsFromTheMetricsWithFallbacks) {
    struct Case {
        zk_int32 mode, valueFormat, alphaFormat;
        zk_uint32 wantMode, wantValue, wantAlpha;
    };
    const Case cases[] = {
        {1, 2, 1, 1, 2, 1},
        {0, 0, 2, 0, 0, 2},
        {2, 3, 3, 0, 1, 0},  // out of range: RGB, integer values, float alpha
        {-1, -1, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The metrics are read when the selector is created, so they are set before Make; changing
        // them later would not show in this selector.
        system->SetMetric(28, c.mode);
        system->SetMetric(29, c.valueFormat);
        system->SetMetric(30, c.alphaFormat);
        GUIColorSelector* s = Make();
        EXPECT_EQ(s->GetEditMode(), c.wantMode) << c.mode;
        EXPECT_EQ(s->GetValueFormat(), c.wantValue) << c.valueFormat;
        EXPECT_EQ(s->GetAlphaFormat(), c.wantAlpha) << c.alphaFormat;
    }
    // Only construction: HSV, float formats, limits 1, no edit boxes.
    GUIColorSelector loose(GUIString(u"c"));
    EXPECT_EQ(loose.GetEditMode(), GUIColorSelector::kModeHSV);
    EXPECT_EQ(loose.GetValueFormat(), GUIColorSelector::kFormatFloat);
    EXPECT_EQ(loose.GetLumLimit(), 1);
    EXPECT_EQ(loose.GetAlphaLimit(), 1);
    EXPECT_EQ(loose.GetEditBox(0), nullptr);
}

// Steps act on the focused field, which starts at 0, and are sized in the unit the field displays.
TEST_F(GuiColorSelectorTest, StepAndNextFieldCommands) {
    GUIColorSelector* s = Make();
    SetVector(s, 0.0f, 0.0f, 0.0f, 0.0f);
    // Integer format: 1/255, ten times with a non-zero dx.
    EXPECT_EQ(s->OnCommand(Command(GUICMD_INCREASE)), 1);
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 1.0f / 255.0f);
    EXPECT_EQ(Text(s, 0), u"1");
    s->OnCommand(Command(GUICMD_INCREASE, 3));
    // The field was at 1/255, and a fast step adds 10/255, giving 11/255. The size of dx does not
    // matter, only that it is not zero.
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 11.0f / 255.0f);
    EXPECT_EQ(Text(s, 0), u"11");
    // Clamped at the limit and still handled.
    SetVector(s, 1.0f, 0.0f, 0.0f, 0.0f);
    // Still reports 1 at the limit, so the command is not passed on just because the value could
    // not move.
    EXPECT_EQ(s->OnCommand(Command(GUICMD_INCREASE, 1)), 1);
    EXPECT_EQ(s->GetColorVector()[0], 1.0f);
    s->OnCommand(Command(GUICMD_DECREASE));
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 254.0f / 255.0f);
    // Float format: 0.001, 0.02 fast.
    s->OnMenuCommand(GUIColorSelector::kMenuValueFloat);
    SetVector(s, 0.5f, 0.0f, 0.0f, 0.0f);
    s->OnCommand(Command(GUICMD_INCREASE));
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 0.501f);
    s->OnCommand(Command(GUICMD_DECREASE, -1));
    // The command code sets the direction and dx merely the speed, so -1 with a decrease still
    // subtracts: 0.501 - 0.02 = 0.481.
    EXPECT_FLOAT_EQ(s->GetColorVector()[0], 0.481f);
    EXPECT_EQ(Text(s, 0), u"0.481");

    // The focus cycles over four fields with alpha, three without; the step acts on it.
    std::vector<zk_uint32> order;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->OnCommand(Command(GUICMD_NEXTFIELD)), 1);
        order.push_back(s->GetFocusedField());
    }
    // Five commands wrap once, from field 3 back to 0, and leave the focus at 1.
    EXPECT_EQ(order, (std::vector<zk_uint32>{1, 2, 3, 0, 1}));
    // Two more commands move the focus from 1 to 3, the alpha field.
    s->OnCommand(Command(GUICMD_NEXTFIELD));
    s->OnCommand(Command(GUICMD_NEXTFIELD));
    s->OnCommand(Command(GUICMD_DECREASE));
    // Alpha was already 0, so the decrease is clamped there and does not go negative.
    EXPECT_EQ(s->GetColorVector()[3], 0.0f);
    s->OnCommand(Command(GUICMD_INCREASE, 1));
    // Alpha takes its step from its own format, which is still float, so a fast step is 0.02.
    EXPECT_FLOAT_EQ(s->GetColorVector()[3], 0.02f);
    GUIColorSelector* opaque = Make(GUIColorSelector::kNoAlpha);
    order.clear();
    for (int i = 0; i < 4; ++i) {
        opaque->OnCommand(Command(GUICMD_NEXTFIELD));
        order.push_back(opaque->GetFocusedField());
    }
    // With three fields the cycle wraps after 2, so the missing alpha field never gets the focus.
    EXPECT_EQ(order, (std::vector<zk_uint32>{1, 2, 0, 1}));
}

// A collapsed selector shows no fields, so a step there would change a value the user cannot see.
TEST_F(GuiColorSelectorTest, MinimisedSelectorLeavesCommandsToTheWidget) {
    // This style is one that can be minimised, unlike the plain default of Make.
    GUIColorSelector* s = Make(0, static_cast<zk_uint32>(GUIColorTweaker::kSelectorStyle));
    SetVector(s, 0.5f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(s->Minimize(0), 1);
    // The minimised state is checked after a frame has run.
    Frame();
    ASSERT_TRUE(s->HasState(GUISTATE_MINIMIZED));
    s->OnCommand(Command(GUICMD_NEXTFIELD));
    s->OnCommand(Command(GUICMD_INCREASE));
    // Neither command got through: the focus did not move, and red kept its 0.5.
    EXPECT_EQ(s->GetFocusedField(), 0u);
    EXPECT_EQ(s->GetColorVector()[0], 0.5f);
}

// Opens the menu by a right click and compares the whole tree: submenu titles, item ids and tick
// marks. The ticks must follow the selector's current settings.
TEST_F(GuiColorSelectorTest, ContextMenuListsModesFormatsAndLimits) {
    GUIColorSelector* s = Make();
    // Limits other than the default are chosen first, so a menu that ticked fixed entries would
    // fail.
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 8);
    s->OnMenuCommand(GUIColorSelector::kMenuAlphaLimitBase + 2);
    // A limit's id is its base plus the limit itself, so limit 8 on base 0x10064 gives 0x1006C.
    // The ids in the table below rest on this.
    EXPECT_EQ(GUIColorSelector::kMenuLumLimitBase + 8, 0x1006C);
    EXPECT_EQ(GUIColorSelector::kMenuAlphaLimitBase + 2, 0x1044F);
    GUIPointerState click = At(50, 5);
    s->OnRButtonDown(&click);
    GUIPopupMenu* menu = MenuOf(s);
    ASSERT_NE(menu, nullptr);
    // Choices go back to the selector as its target, where OnMenuCommand takes them.
    EXPECT_EQ(menu->GetCommandTarget(), s);
    GUIPopupMenuNode* root = menu->GetNode();
    EXPECT_TRUE(root->GetTitle().Equals(u"Root"));
    EXPECT_EQ(root->GetId(), -65535);

    struct Item {
        std::u16string title;
        zk_int32 id;
        bool ticked;
    };
    // One submenu in the order it must appear.
    struct Sub {
        std::u16string title;
        std::vector<Item> items;
    };
    const std::vector<Sub> expected = {
        {u"EditMode", {{u"RGB", 0x10000, true}, {u"HSV", 0x10001, false}}},
        {u"View RGB/HSV", {{u"Float", 0x10002, false}, {u"Int", 0x10003, true}}},
        {u"View Alpha", {{u"Float", 0x10004, true}, {u"Int", 0x10005, false}}},
        {u"Lum Limit",
         {{u"1", 0x10065, false}, {u"2", 0x10066, false}, {u"4", 0x10068, false}, {u"8", 0x1006C, true},
          {u"10", 0x1006E, false}, {u"16", 0x10074, false}}},
        {u"Alpha Limit",
         {{u"1", 0x1044E, false}, {u"2", 0x1044F, true}, {u"4", 0x10451, false}, {u"8", 0x10455, false},
          {u"10", 0x10457, false}, {u"16", 0x1045D, false}}},
    };
    // Fatal, because the loop uses the expected index on the real list.
    ASSERT_EQ(root->GetItems().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* node = dynamic_cast<GUIPopupMenuNode*>(root->GetItems()[i].Get());
        ASSERT_NE(node, nullptr) << i;
        EXPECT_TRUE(node->GetTitle().Equals(expected[i].title.c_str())) << i;
        // The submenu entries share one id, since they open a list and choose nothing themselves.
        EXPECT_EQ(node->GetId(), -1);
        ASSERT_EQ(node->GetItems().size(), expected[i].items.size()) << i;
        for (std::size_t k = 0; k < expected[i].items.size(); ++k) {
            const Item& want = expected[i].items[k];
            auto* item = dynamic_cast<GUIPopupMenuString*>(node->GetItems()[k].Get());
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(item->GetTitle().Equals(want.title.c_str())) << i << "/" << k;
            EXPECT_EQ(item->GetId(), want.id) << i << "/" << k;
            // Each entry must reserve the check mark, ticked or not; the tick itself is a separate
            // flag, compared below.
            EXPECT_EQ(item->GetItemFlags() & GUIPopupMenuItem::kHasCheck, GUIPopupMenuItem::kHasCheck);
            EXPECT_EQ((item->GetItemFlags() & GUIPopupMenuItem::kChecked) != 0, want.ticked) << i << "/" << k;
        }
    }
    menu->Close();

    // Without alpha: no alpha menus.
    GUIColorSelector* opaque = Make(GUIColorSelector::kNoAlpha);
    opaque->OnRButtonDown(&click);
    ASSERT_NE(MenuOf(opaque), nullptr);
    std::vector<std::u16string> titles;
    // Checks the titles alone. The direct children are submenu nodes, as the casts above have
    // confirmed for the full menu, so a static cast is enough here.
    for (const auto& item : MenuOf(opaque)->GetNode()->GetItems())
        titles.emplace_back(static_cast<GUIPopupMenuNode*>(item.Get())->GetTitle().GetCStr());
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"EditMode", u"View RGB/HSV", u"Lum Limit"}));
    MenuOf(opaque)->Close();
}

// Each choice takes effect at once, without a frame in between, as the direct checks after every
// call show.
TEST_F(GuiColorSelectorTest, MenuChoicesApplyAndOnlyOfferedLimitsAreTaken) {
    GUIColorSelector* s = Make();
    SetVector(s, 1.0f, 0.5f, 0.0f, 1.0f);
    EXPECT_EQ(s->OnMenuCommand(GUIColorSelector::kMenuHSV), 0);
    EXPECT_EQ(s->GetEditMode(), GUIColorSelector::kModeHSV);
    // Hue 0.0833 * 255 = 21.25 shows as 21; saturation and value are both 1 and show as 255.
    EXPECT_EQ(Texts(s), (std::vector<std::u16string>{u"21", u"255", u"255", u"1.000"}));
    s->OnMenuCommand(GUIColorSelector::kMenuAlphaInt);
    // Only the alpha field changes its form.
    EXPECT_EQ(Text(s, 3), u"255");
    s->OnMenuCommand(GUIColorSelector::kMenuRGB);

    // A new limit neither clamps the values nor rewrites the texts.
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 16);
    // 12 is above the later limit of 2, so a clamp or a rewrite of the texts would show.
    SetVector(s, 12.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<std::u16string> before = Texts(s);
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 2);
    EXPECT_EQ(s->GetLumLimit(), 2);
    EXPECT_EQ(s->GetColorVector()[0], 12.0f);
    EXPECT_EQ(Texts(s), before);

    // Ids the menu never offers leave the limits alone: 0 would divide by zero, the low byte of
    // 0x80 would make it negative.
    for (const zk_int32 offset : {0, 3, 5, 0x80, 0xFF, 0x100 + 4, 0x3E7}) {
        EXPECT_EQ(s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + offset), 0);
        EXPECT_EQ(s->OnMenuCommand(GUIColorSelector::kMenuAlphaLimitBase + offset), 0);
        // Both limits are compared after every id, so an id that strays from one range into the
        // other would be caught.
        EXPECT_EQ(s->GetLumLimit(), 2) << offset;
        EXPECT_EQ(s->GetAlphaLimit(), 1) << offset;
    }
    s->OnMenuCommand(GUIColorSelector::kMenuAlphaLimitBase + 10);
    // The two limits are independent: 10 for alpha leaves the lum limit at 2.
    EXPECT_EQ(s->GetAlphaLimit(), 10);
    EXPECT_EQ(s->GetLumLimit(), 2);
}

// Rows are 12 high and start 13 apart at y = 2. Four rows end at 2 + 3 * 13 + 12 = 53, three at
// 40, and a 2-unit margin gives 55 and 42.
TEST_F(GuiColorSelectorTest, LayoutAtTheDefaultMetrics) {
    EXPECT_EQ(GUIColorSelector::GetDefaultRect(system.Get(), 200, 0), (Rect{0, 0, 200, 55}));
    EXPECT_EQ(GUIColorSelector::GetDefaultRect(system.Get(), 200, GUIColorSelector::kNoAlpha), (Rect{0, 0, 200, 42}));
    // The bar never gets narrower than 50 units.
    EXPECT_EQ(GUIColorSelector::GetDefaultRect(system.Get(), 10, 0), (Rect{0, 0, 130, 55}));

    GUIColorSelector* s = Make();
    EXPECT_EQ(s->GetWidth(), 200);
    EXPECT_EQ(s->GetHeight(), 55);
    EXPECT_EQ(s->GetSwatchRect(), (Rect16{4, 10, 24, 30}));
    EXPECT_EQ(s->GetLabelRect(0), (Rect16{26, 2, 38, 14}));
    // The bar lies one unit inside its row at top and bottom: 3 to 13 in a row from 2 to 14.
    EXPECT_EQ(s->GetBarRect(0), (Rect16{41, 3, 159, 13}));
    EXPECT_EQ(s->GetEditRect(0), (Rect16{162, 2, 198, 14}));
    EXPECT_EQ(s->GetLabelRect(1), (Rect16{26, 15, 38, 27}));
    EXPECT_EQ(s->GetBarRect(3), (Rect16{41, 42, 159, 52}));
    // The edit box window has to lie exactly on the layout's edit rectangle; the overlay and the
    // drawing use the same place.
    EXPECT_EQ(s->GetEditBox(1)->GetRect(), (Rect{162, 15, 198, 27}));
    // The box is as low as one row, 12 units, so vertical margins would take their space from the
    // text.
    EXPECT_EQ(s->GetEditBox(0)->GetMarginTop(), 0);
    EXPECT_EQ(s->GetEditBox(0)->GetMarginBottom(), 0);

    GUIColorSelector* opaque = Make(GUIColorSelector::kNoAlpha);
    EXPECT_EQ(opaque->GetHeight(), 42);
    EXPECT_EQ(opaque->GetEditBox(3), nullptr);
    // The rectangles of a missing row are empty, so a hit test or a drawing loop finds nothing
    // there.
    EXPECT_EQ(opaque->GetBarRect(3), (Rect16{0, 0, 0, 0}));
    EXPECT_EQ(opaque->GetLabelRect(3), (Rect16{0, 0, 0, 0}));
    EXPECT_EQ(opaque->GetEditRect(3), (Rect16{0, 0, 0, 0}));
    EXPECT_EQ(opaque->GetBarRect(2), (Rect16{41, 29, 159, 39}));

    // A wider selector widens the bars and moves the fields.
    s->SetWindowPos(0, 0, 300, -1);
    // All 100 extra units go to the bar; the edit box keeps its width of 36 and moves right by
    // 100.
    EXPECT_EQ(s->GetBarRect(0), (Rect16{41, 3, 259, 13}));
    EXPECT_EQ(s->GetEditBox(0)->GetRect(), (Rect{262, 2, 298, 14}));
}

// A position maps to limit * (x - 41) / 117, where 117 is the distance from the first column, 41,
// to the last, 158. Dividing by the full width of 118 would keep the right end from ever reaching
// the limit.
TEST_F(GuiColorSelectorTest, DraggingOnABarSetsItsComponent) {
    GUIColorSelector* s = Make();
    // With a limit other than 1 the test also shows that the bar scales to the limit.
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 4);
    SetVector(s, 0.0f, 0.0f, 0.0f, 0.0f);
    GUIWindowManager* manager = system->GetWindowManager();
    // The green bar (41..159 at y 16..26), pressed just above it: inside the grown test rectangle.
    GUIPointerState down = At(100, 15);
    s->OnLButtonDown(&down);
    ASSERT_TRUE(s->IsDragging());
    EXPECT_EQ(s->GetDraggedBar(), 1u);
    // The capture keeps the moves coming while the pointer is off the bar or outside the window.
    EXPECT_EQ(manager->GetCaptureWindow(), s);
    // x = 100 is 59 columns from the left end, so 59/117 of the limit 4.
    EXPECT_FLOAT_EQ(s->GetColorVector()[1], 4.0f * 59.0f / 117.0f);
    // At or past the right end: exactly the limit, whatever the y; the left end exactly 0.
    for (const zk_int32 x : {158, 159, 500}) {
        // The y lies far above the bar: once the drag has begun, x alone counts.
        GUIPointerState move = At(x, -40);
        s->OnMouseMove(&move);
        EXPECT_EQ(s->GetColorVector()[1], 4.0f) << x;
        // The bar updates the field text during the drag, without a frame.
        EXPECT_EQ(Text(s, 1), u"1023");
    }
    GUIPointerState left = At(-100, 0);
    s->OnMouseMove(&left);
    // Left of the bar the position is clamped, so no negative component can arise.
    EXPECT_EQ(s->GetColorVector()[1], 0.0f);
    // A second press and a right click while dragging change nothing; the focus never moves.
    GUIPointerState other = At(100, 45);
    s->OnLButtonDown(&other);
    s->OnRButtonDown(&other);
    EXPECT_EQ(s->GetDraggedBar(), 1u);
    EXPECT_EQ(MenuOf(s), nullptr);
    // The release ends the drag wherever it happens and gives the capture back.
    s->OnLButtonUp(&other);
    EXPECT_FALSE(s->IsDragging());
    EXPECT_EQ(manager->GetCaptureWindow(), nullptr);
    EXPECT_EQ(s->GetFocusedField(), 0u);

    // HSV: hue runs 0..1, alpha to its own limit; a press beside every bar starts nothing.
    s->OnMenuCommand(GUIColorSelector::kMenuHSV);
    // Column 159 is one past the last column of the bar but still hits, and the position is
    // clamped to the full hue of 1.
    GUIPointerState hue = At(159, 8);
    s->OnLButtonDown(&hue);
    EXPECT_EQ(s->GetHSV()[0], 1.0f);
    s->OnLButtonUp(&hue);
    // The bar's first column is exactly 0. The alpha row stays the fourth bar in HSV mode too.
    GUIPointerState alpha = At(41, 47);
    s->OnLButtonDown(&alpha);
    EXPECT_EQ(s->GetDraggedBar(), 3u);
    EXPECT_EQ(s->GetColorVector()[3], 0.0f);
    s->OnLButtonUp(&alpha);
    // Left of all bars and of their labels, so no bar is hit.
    GUIPointerState beside = At(10, 8);
    s->OnLButtonDown(&beside);
    EXPECT_FALSE(s->IsDragging());
}

// Ticks mark the whole numbers strictly between 0 and the limit, so limit 16 gives 15 per bar and
// limit 1 gives none.
TEST_F(GuiColorSelectorTest, BarsDrawTheirTicksAndLabels) {
    GUIColorSelector* s = Make(GUIColorSelector::kNoAlpha);
    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 16);
    SetVector(s, 1.0f, 0.0f, 0.0f, 1.0f);
    // A tick is recognised by its reverse-subtract blend and its two vertices; the other shapes
    // differ in at least one of them.
    const auto ticks = [](const ZKTest::RecordingRender& render) {
        std::size_t n = 0;
        for (const auto& p : render.primitives)
            if (p.blendMode == GUIRenderImplBase::kBlendReverseSubtract && p.vertices.size() == 2) ++n;
        return n;
    };
    {
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        s->Draw(context);
        // Fifteen ticks on each of the three bars; no alpha letter.
        EXPECT_EQ(ticks(render), 45u);
        ASSERT_EQ(render.texts.size(), 3u);
        EXPECT_EQ(render.texts[0].text, u"R");
        EXPECT_EQ(render.texts[2].text, u"B");
        // The third label row starts at 2 + 2 * 13 = 28.
        EXPECT_EQ(render.texts[2].rect, (Rect{26, 28, 38, 40}));
    }
    {
        // HSV with alpha: ticks only on the value bar; the red marker sits 1/16 along it.
        GUIColorSelector* hsv = Make();
        hsv->OnMenuCommand(GUIColorSelector::kMenuHSV);
        hsv->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 16);
        SetVector(hsv, 1.0f, 0.0f, 0.0f, 1.0f);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        hsv->Draw(context);
        // Hue and saturation run to 1, and the alpha limit is still 1, so the value bar is the one
        // with whole numbers inside its range.
        EXPECT_EQ(ticks(render), 15u);
        ASSERT_EQ(render.texts.size(), 4u);
        EXPECT_EQ(render.texts[3].text, u"A");
        bool found = false;
        // Value 1 of 16 lies 1/16 of the way from column 41 to 158: 38.4375 + 9.875 = 48.3125, cut
        // to 48. The float sum is written like this to match the drawn position exactly.
        const zk_float32 x = static_cast<zk_float32>(static_cast<zk_int32>(41.0f * 15.0f / 16.0f + 158.0f / 16.0f));
        for (const auto& p : render.primitives)
            if (p.vertices.size() == 5 && p.vertices[0].x == x + 1.0f && p.vertices[2].y == 29.0f) found = true;
        // The search is by position and not by index, so the marker may be drawn anywhere in the
        // sequence, but it has to be there.
        EXPECT_TRUE(found);
    }
}

// The swatch is measured from the right end of the caption band: 8 units free at the right, 2
// above and below, and half as wide again as it is high.
TEST_F(GuiColorSelectorTest, CaptionSwatchSitsAtTheBandsRightEnd) {
    GUIColorSelector* s = Make(0, static_cast<zk_uint32>(GUIColorTweaker::kSelectorStyle));
    // A reference into the selector's own layout, usable while the selector is held by the
    // fixture.
    const TGUI_RECT<zk_int16>& title = s->GetLayout().titleRect;
    ASSERT_FALSE(title.IsEmpty());
    const Rect swatch = s->GetCaptionSwatchRect();
    EXPECT_EQ(swatch.right, title.right - 8);
    EXPECT_EQ(swatch.top, title.top + 2);
    EXPECT_EQ(swatch.bottom, title.bottom - 2);
    EXPECT_EQ(swatch.Width(), 3 * (title.Height() - 4) / 2);
    // A group box without a caption has no band: the swatch falls outside the window.
    GUIColorSelector* plain = Make(0, static_cast<zk_uint32>(GUIWS_GROUPBOX));
    EXPECT_TRUE(plain->GetLayout().titleRect.IsEmpty());
    // The formula applied to an all-zero band: right is 0 - 8, top 0 + 2, bottom 0 - 2, and the
    // width of 3 * (0 - 4) / 2 = -6 puts left at -2. All its extents are negative.
    EXPECT_EQ(plain->GetCaptionSwatchRect(), (Rect{-2, 2, -8, -2}));

    // Without alpha the band's swatch is one opaque-blended fill of the packed colour.
    GUIColorSelector* opaque =
        Make(GUIColorSelector::kNoAlpha, static_cast<zk_uint32>(GUIWS_CAPTION | GUIWS_MINIMIZEBOX));
    // The colour has an alpha of 0x80 although the selector shows none; the packed value keeps it
    // and the fill uses it unchanged.
    opaque->SetColor32(0x80123456u);
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    opaque->DrawFrame(context);
    ASSERT_FALSE(render.primitives.empty());
    // The swatch is drawn after the rest of the frame, so it is the last primitive.
    const auto& last = render.primitives.back();
    EXPECT_EQ(last.vertices.front().color, 0x80123456u);
    // With a minimise box the 8 units count from that box's left side, which keeps the swatch from
    // lying under it.
    EXPECT_EQ(opaque->GetCaptionSwatchRect().right, opaque->GetLayout().minimizeRect.left - 8);
}

// Looks for primitives by their bounding box, so the test does not depend on how many other shapes
// are drawn before them.
TEST_F(GuiColorSelectorTest, SwatchFadesToItsAlphaAndTheFocusOverlayCoversTheFocusedField) {
    GUIColorSelector* s = Make();
    s->SetColor32(0x40FF0000u);
    const auto bounds = [](const ZKTest::RecordingRender::Primitive& p) {
        // Starts inside out, with left and top very large and right and bottom very small, so the
        // first vertex sets all four sides.
        Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const GUIVertex& v : p.vertices) {
            r.left = std::min(r.left, static_cast<zk_int32>(v.x));
            r.top = std::min(r.top, static_cast<zk_int32>(v.y));
            r.right = std::max(r.right, static_cast<zk_int32>(v.x));
            r.bottom = std::max(r.bottom, static_cast<zk_int32>(v.y));
        }
        return r;
    };
    {
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        s->Draw(context);
        // The swatch's alpha-blended gradient: opaque at the left, the real alpha at the right.
        bool found = false;
        for (const auto& p : render.primitives) {
            // The gradient fills the swatch (4, 10, 24, 30) one unit inside its border. Both the
            // blend mode and the bounds must match, since either alone could fit another shape.
            if (p.blendMode != GUIRenderImplBase::kBlendAlpha || bounds(p) != Rect{5, 11, 23, 29}) continue;
            found = true;
            for (const GUIVertex& v : p.vertices)
                EXPECT_EQ(v.color, v.x == 5.0f ? 0xFFFF0000u : 0x40FF0000u) << v.x;
        }
        // Without this the loop would pass when no primitive matches at all.
        EXPECT_TRUE(found);
    }
    // Moves the focus to field 1, so the overlay must lie on the second row and not on the row
    // that has the focus from the start.
    s->OnCommand(Command(GUICMD_NEXTFIELD));
    ZKTest::RecordingRender render;
    GUIDrawContext context(&render);
    s->DrawFocusOverlay(context);
    ASSERT_EQ(render.primitives.size(), 1u);
    // The same rectangle as the edit box of field 1 in the default layout.
    EXPECT_EQ(bounds(render.primitives[0]), (Rect{162, 15, 198, 27}));
    // Nothing while collapsed.
    GUIColorSelector* band = Make(0, static_cast<zk_uint32>(GUIColorTweaker::kSelectorStyle));
    band->Minimize(0);
    // The collapsed state needs a frame; before that the overlay could still be drawn.
    Frame();
    ZKTest::RecordingRender none;
    GUIDrawContext noneContext(&none);
    band->DrawFocusOverlay(noneContext);
    EXPECT_TRUE(none.primitives.empty());
}

// The name lookup and the type lookup must give the same class object. Signals are connected by
// method name, so OnEditChanged has to be registered for typed values to arrive.
TEST_F(GuiColorSelectorTest, RegisteredClasses) {
    ZKRF::ZKRuntimeClass* selector = ZKRF::FindRuntimeClassByName("GUIColorSelector");
    ASSERT_EQ(selector, ZKRF::GetRuntimeClassOf<GUIColorSelector>());
    EXPECT_EQ(selector->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUIWidget>());
    EXPECT_NE(selector->FindMethod("OnEditChanged"), nullptr);
    ZKRF::ZKRuntimeClass* tweaker = ZKRF::FindRuntimeClassByName("GUIColorTweaker");
    ASSERT_EQ(tweaker, ZKRF::GetRuntimeClassOf<GUIColorTweaker>());
    EXPECT_EQ(tweaker->GetBaseClass(), ZKRF::GetRuntimeClassOf<GUITweakerBase>());
    ZKMT::ZK_COLOR_32 colour{0};
    GUIColorTweaker* added = Dialog()->AddColorTweaker(GUIString(u"c"), &colour, 0);
    ASSERT_NE(added, nullptr);
    // The object is an instance of the TGUIColorTweaker template, yet it reports the class of its
    // base: the instances share one registered class.
    EXPECT_EQ(added->GetRuntimeClass(), tweaker);
}

// --- Tweakers. ---

TEST_F(GuiColorSelectorTest, NewTweakerStartsCollapsedWithItsOptionsApplied) {
    ZKMT::ZK_COLOR_32 colour{0xFF336699u};
    GUIColorTweaker* t = Dialog()->AddColorTweaker(GUIString(u"Fog"), &colour, 0);
    ASSERT_NE(t, nullptr);
    GUIColorSelector* s = t->GetSelector();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetStyle(), 0x40010101u);
    // The variable's colour is shown at once, before any update.
    EXPECT_EQ(s->GetColor32(), 0xFF336699u);
    // The tweaker collapses its selector at creation, and the state is complete after one frame.
    Frame();
    EXPECT_TRUE(s->HasState(GUISTATE_MINIMIZED));
    EXPECT_EQ(s->GetHeight(), s->MinimizedHeight());
    // The swatch lies on the caption band, inside the collapsed window.
    const Rect swatch = s->GetCaptionSwatchRect();
    // The swatch has to stay visible on a collapsed tweaker, where it is the only sign of the
    // colour.
    EXPECT_GE(swatch.left, 0);
    EXPECT_LE(swatch.right, s->GetWidth());
    EXPECT_LE(swatch.bottom, s->GetHeight());

    struct Case {
        zk_int32 options;
        zk_uint32 mode, valueFormat, alphaFormat;
        bool alpha;
    };
    // The scripted metrics give RGB, integer values, float alpha.
    const Case cases[] = {
        {0x00, 0, 1, 0, true},  {0x01, 0, 1, 0, false}, {0x10, 0, 0, 0, true},  {0x12, 0, 1, 0, true},
        {0x04, 0, 1, 1, true},  {0x24, 0, 1, 1, true},  {0x80, 1, 1, 0, true},  {0xC0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        ZKMT::ZK_VECTOR4 v{{0.0f, 0.0f, 0.0f, 0.0f}};
        GUIColorTweaker* ct = Dialog()->AddColorTweaker(GUIString(u"v"), &v, c.options);
        ASSERT_NE(ct, nullptr);
        EXPECT_EQ(ct->GetSelector()->GetEditMode(), c.mode) << c.options;
        EXPECT_EQ(ct->GetSelector()->GetValueFormat(), c.valueFormat) << c.options;
        EXPECT_EQ(ct->GetSelector()->GetAlphaFormat(), c.alphaFormat) << c.options;
        EXPECT_EQ(ct->GetSelector()->HasAlpha(), c.alpha) << c.options;
        // The tweaker holds the address of v, which ends with this pass of the loop, so it must
        // let go of it first.
        ct->Detach();
    }
}

// Each update compares three things: the variable, the value last seen in it, and the selector. A
// changed variable goes to the selector; otherwise a changed selector goes to the variable and
// runs the callback.
TEST_F(GuiColorSelectorTest, PackedTweakerFollowsProgramAndUser) {
    ZKMT::ZK_COLOR_32 colour{0xFF000000u};
    // The dialog returns the common base. The cast is valid because the template type matches the
    // type of the bound variable.
    auto* t = static_cast<TGUIColorTweaker<ZKMT::ZK_COLOR_32>*>(
        Dialog()->AddColorTweaker(GUIString(u"c"), &colour, 0));
    ASSERT_NE(t, nullptr);
    t->SetChangeCallback(callback.Get());
    GUIColorSelector* s = t->GetSelector();

    // The program's change is shown on the next update (collapsed or not), without a callback.
    colour.argb = 0xFF10FF20u;
    t->Update(0.0f);
    EXPECT_EQ(s->GetColor32(), 0xFF10FF20u);
    // The last value moves along with the variable, or the next update would take the same change
    // for a new one.
    EXPECT_EQ(t->GetLastValue(), 0xFF10FF20u);
    EXPECT_EQ(callback->calls, 0);

    // A user change is written back once, through 8 bits per channel.
    s->ApplyFieldValue(0, 128.0f);
    t->Update(0.0f);
    // Red 128/255 packs to 0x80, and green and blue keep their bytes from the program's colour.
    EXPECT_EQ(colour.argb, 0xFF80FF20u);
    EXPECT_EQ(callback->calls, 1);
    t->Update(0.0f);
    // The write back also counts as seen, so a second update finds nothing to do.
    EXPECT_EQ(callback->calls, 1);
    // Both changed: the program wins.
    s->ApplyFieldValue(2, 0.0f);
    colour.argb = 0x01020304u;
    t->Update(0.0f);
    // The variable is compared first, so the user's edit of blue is dropped and blue is 04.
    EXPECT_EQ(s->GetColor32(), 0x01020304u);

    // Read-only: the user's edit is undone on the next update.
    ZKMT::ZK_COLOR_32 fixed{0xFFFF0000u};
    auto* ro = static_cast<TGUIColorTweaker<ZKMT::ZK_COLOR_32>*>(
        Dialog()->AddReadOnlyColorTweaker(GUIString(u"r"), &fixed, 0));
    ASSERT_NE(ro, nullptr);
    EXPECT_TRUE(ro->IsReadOnly());
    ro->GetSelector()->ApplyFieldValue(1, 255.0f);
    // The read-only form puts the variable's value back into the selector and never writes to the
    // variable.
    ro->Update(0.0f);
    EXPECT_EQ(fixed.argb, 0xFFFF0000u);
    EXPECT_EQ(ro->GetSelector()->GetColor32(), 0xFFFF0000u);

    // Detached: the variable is never touched again, and the closed selector reads as 0.
    t->Detach();
    // The tweaker object still exists after Detach but has no variable, so later updates have
    // nothing to read or write.
    EXPECT_EQ(t->GetBoundValue(), nullptr);
    Frame();
    colour.argb = 0x11111111u;
    t->Update(0.0f);
    EXPECT_EQ(colour.argb, 0x11111111u);
    EXPECT_EQ(t->GetSelectorColor32(), 0u);
}

// A tweaker without a selector has to stay usable: each method called here must cope with the null
// selector.
TEST_F(GuiColorSelectorTest, TweakerWhoseSelectorCannotOpenDoesNothing) {
    // No parent: the selector's window cannot be created.
    ZKMT::ZK_COLOR_32 colour{0xFF00FF00u};
    TGUIObjectPtr<TGUIColorTweaker<ZKMT::ZK_COLOR_32>> packed(
        GUINew<TGUIColorTweaker<ZKMT::ZK_COLOR_32>>(nullptr, GUIString(u"c"), &colour, 0));
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->GetSelector(), nullptr);
    // The initial value is still read from the variable, although there is nothing to show it in.
    EXPECT_EQ(packed->GetLastValue(), 0xFF00FF00u);
    EXPECT_EQ(packed->GetSelectorColor32(), 0u);
    colour.argb = 0x12345678u;
    // Neither the update nor the set call may write the zero that the missing selector reads as
    // into the variable.
    packed->Update(0.0f);
    packed->SetSelectorColor32(0xFFFFFFFFu);
    packed->Detach();
    EXPECT_EQ(colour.argb, 0x12345678u);

    ZKMT::ZK_VECTOR4 v{{1.0f, 1.0f, 1.0f, 1.0f}};
    TGUIObjectPtr<TGUIColorTweaker<ZKMT::ZK_VECTOR4>> floats(
        GUINew<TGUIColorTweaker<ZKMT::ZK_VECTOR4>>(nullptr, GUIString(u"v"), &v, 0, GUIColorTweaker::ReadOnly{}));
    EXPECT_EQ(floats->GetSelector(), nullptr);
    EXPECT_TRUE(floats->IsReadOnly());
    // Filled with 9 so that the check can tell written zeros from an array that was left alone.
    zk_float32 shown[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    floats->GetSelectorColorVector(shown);
    EXPECT_EQ(shown[0], 0.0f);
    floats->Update(0.0f);
    EXPECT_EQ(v.v[0], 1.0f);
}

// The four-float form goes through no 8-bit packing, so values above 1 and fine fractions survive
// the trip in both directions.
TEST_F(GuiColorSelectorTest, VectorTweakerKeepsFloatsUpToTheLimits) {
    ZKMT::ZK_VECTOR4 colour{{2.5f, 0.5f, 0.25f, 1.0f}};
    GUITweakerGroupBuilder builder(Dialog());
    // The builder's tweaker is the same type as the dialog's, so the same cast applies.
    auto* t = static_cast<TGUIColorTweaker<ZKMT::ZK_VECTOR4>*>(
        builder.AddColorTweaker(GUIString(u"c"), &colour, GUIColorTweaker::kModeRGB));
    ASSERT_NE(t, nullptr);
    t->SetChangeCallback(callback.Get());
    GUIColorSelector* s = t->GetSelector();
    // 2.5 is above the starting limit of 1 and is shown unclamped; limits act on input, not on the
    // program's colour.
    EXPECT_EQ(s->GetColorVector()[0], 2.5f);

    s->OnMenuCommand(GUIColorSelector::kMenuLumLimitBase + 4);
    s->ApplyFieldValue(1, 767.25f);  // 3.0 in the integer form at limit 4
    t->Update(0.0f);
    // 767.25 * 4 / 1023 = 3 exactly, with no rounding to a whole step.
    EXPECT_EQ(colour.v[1], 3.0f);
    // Editing green leaves red at 2.5: the other components are written back as they were.
    EXPECT_EQ(colour.v[0], 2.5f);
    EXPECT_EQ(callback->calls, 1);
    zk_float32 shown[4];
    t->GetSelectorColorVector(shown);
    EXPECT_EQ(shown[1], 3.0f);

    // One component changed by the program is a program change.
    colour.v[3] = 0.5f;
    // All four components are compared with the last values, so a change of alpha alone is enough
    // to refresh the selector.
    t->Update(0.0f);
    EXPECT_EQ(s->GetColorVector()[3], 0.5f);
    // Still the one call from the user's edit; changes by the program do not run the callback.
    EXPECT_EQ(callback->calls, 1);

    ZKMT::ZK_VECTOR4 fixed{{0.1f, 0.2f, 0.3f, 0.4f}};
    auto* ro = static_cast<TGUIColorTweaker<ZKMT::ZK_VECTOR4>*>(
        builder.AddReadOnlyColorTweaker(GUIString(u"r"), &fixed, 0));
    ASSERT_NE(ro, nullptr);
    // Alpha is in float form, so 1.0 means full alpha; the update then restores 0.4.
    ro->GetSelector()->ApplyFieldValue(3, 1.0f);
    ro->Update(0.0f);
    EXPECT_EQ(fixed.v[3], 0.4f);
    EXPECT_EQ(ro->GetSelector()->GetColorVector()[3], 0.4f);

    // Closing the dialog detaches: zeros from the closed selector, the variable left alone.
    TGUIObjectPtr<GUIColorTweaker> held(t);
    dialog->Close();
    Frame();
    t->GetSelectorColorVector(shown);
    // The array held 2.5 before the call, so the zero was really written.
    EXPECT_EQ(shown[0], 0.0f);
    EXPECT_EQ(t->GetBoundValue(), nullptr);
}

}  // namespace GuiColorSelectorTests
