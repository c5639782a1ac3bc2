// The system tweakers: one colour tweaker per system colour under its key and nine font groups of
// nine tweakers, each bound to its table entry or font field; the groups a dialog refuses; and an
// edit of the caption font's height reaching the caption text on the next frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUICheckBox.h"
#include "GuiFramework/GUIColorSelector.h"
#include "GuiFramework/GUIColorTweaker.h"
#include "GuiFramework/GUIComboBox.h"
#include "GuiFramework/GUIComboTweakWidget.h"
#include "GuiFramework/GUIComboTweaker.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIMultiNumericEditor.h"
#include "GuiFramework/GUIMultiTweaker.h"
#include "GuiFramework/GUINumericEditBox.h"
#include "GuiFramework/GUIOnOffTweaker.h"
#include "GuiFramework/GUIRangeTweakWidget.h"
#include "GuiFramework/GUIRangeTweaker.h"
#include "GuiFramework/GUITweakerDialog.h"
#include "GuiFramework/GUITweakerItem.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/TGUIRangeData.h"

namespace GuiSystemTweakersTests {

using namespace GuiFramework;
typedef TGUI_RECT<zk_int32> Rect;
typedef TGUIColorTweaker<ZKMT::ZK_COLOR_32> ColorTweaker;

// Each unit is cut to a char, so this suits only names in plain ASCII such as the keys below. A
// null string pointer gives an empty result.
std::string Narrow(const GUIString& s) {
    std::string out;
    for (const zk_wchar* p = s.GetCStr(); p != nullptr && *p != 0; ++p) out.push_back(static_cast<char>(*p));
    return out;
}

// Position is meaning here: entry i is compared with the name of tweaker i, and the same i goes to
// GetColor and SetColor. A key added or moved has to follow the system's own colour order, and the
// literal 31 in the loops has to follow the size.
const char* const kColorKeys[31] = {
    "WINDOW",        "WINDOWFRAME",   "WINDOWOUTLINE", "SELECT",        "DISABLE",       "CLOSE",
    "MINIMIZE",      "CONTROL",       "CONTROLFRAME",  "CONTROLOUTLINE", "TEXT",         "TEXT_DISABLE",
    "TEXT_SELECT",   "SLIDER",        "BUTTON",        "TITLEBAR_0",    "TITLEBAR_1",    "TITLEBAR_2",
    "TITLEBAR_3",    "TITLEBAR_NA_0", "TITLEBAR_NA_1", "TITLEBAR_NA_2", "TITLEBAR_NA_3", "CLIENT_BG0",
    "CLIENT_BG1",    "CLIENT_BG2",    "CLIENT_BG3",    "POPUPMENU",     "POPUPMENUFRAME", "POPUPMENU_ICONBASE_L",
    "POPUPMENU_ICONBASE_R"};
// In font index order, since entry i is matched with GetFont(i) and with the i-th group under
// "SystemFont".
const char* const kFontKeys[9] = {"DEFAULT", "CAPTION", "CAPTION_NA", "GROUPBOX", "BUTTON",
                                  "EDIT",    "CHECK",   "POPUPMENU",  "TOOLTIP"};

// Holds a scripted system with one open dialog that the tests fill. Teardown also acts as a leak
// check, so whatever a test creates on the heap must be gone by the time the destructor compares
// block counts.
class GuiSystemTweakersTest : public ::testing::Test {
protected:
    // The system comes first because the dialog is created under its root window.
    GuiSystemTweakersTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 1280, 720});
        dialog = GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"System"),
                                          static_cast<zk_uint32>(GUIWS_TOPLEVEL));
        Frame();
    }
    // The order matters: windows are closed while the system still runs, one more frame follows,
    // the references are dropped, and only then is the system shut down and released. The block
    // count comes last, as anything still held would show up as a difference. Only the caption
    // test sets probe, hence the null check.
    ~GuiSystemTweakersTest() override {
        dialog->Close();
        if (probe) probe->Close();
        Frame();
        dialog.Reset();
        probe.Reset();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    void Frame() { system->Update(0.0f); }
    // This is the root only while no other group is open. After an extra EndGroup it is null, so
    // FontItems cannot be used then.
    GUITweakerGroup* Root() const { return dialog->GetCurrentGroup(); }
    // Gives null for an item that is not a group, which lets the tests assert on the result
    // instead of casting blindly.
    static GUITweakerGroup* GroupOf(const TGUIObjectPtr<GUITweakerItem>& item) {
        auto* group = dynamic_cast<GUITweakerGroupItem*>(item.Get());
        return group != nullptr ? group->GetGroup() : nullptr;
    }
    // The tweakers of font i's group.
    const GUITweakerItemArray& FontItems(zk_int32 i) const {
        // Walks from the root to its second item, the font group, then to that group's i-th item.
        // Nothing is checked on the way, so AddSystemTweakers must have filled the dialog first.
        return GroupOf(GroupOf(Root()->GetItems()[1])->GetItems()[static_cast<zk_size_t>(i)])->GetItems();
    }

    // The 112 tweakers and their widgets take more than the 128 KiB of the other GUI tests.
    ZKTest::GuiTestHeap heap{0x100000};
    // Members are initialised in declaration order, so this has to stay below heap and above
    // everything that allocates from it; otherwise the count at teardown would have a wrong
    // starting point.
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITweakerDialog> dialog;
    TGUIObjectPtr<GUIWidget> probe;
};

TEST_F(GuiSystemTweakersTest, ColoursAndFontsEachBoundToTheirEntry) {
    system->AddSystemTweakers(dialog.Get());
    EXPECT_EQ(dialog->GetCurrentGroup(), Root()) << "every group it began is ended";
    ASSERT_EQ(Root()->GetItems().size(), 2u);
    GUITweakerGroup* colors = GroupOf(Root()->GetItems()[0]);
    GUITweakerGroup* fonts = GroupOf(Root()->GetItems()[1]);
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(Narrow(colors->GetName()), "SystemColor");
    EXPECT_EQ(Narrow(fonts->GetName()), "SystemFont");

    // 31 colour tweakers in index order under the colour keys, each on its table entry: the
    // program's writes show in the tweaker, and an edit reaches the table.
    ASSERT_EQ(colors->GetItems().size(), 31u);
    // Each entry gets a value of its own, for example 0x10203005 for i = 5, so a tweaker bound to
    // a neighbouring entry would show the wrong number after the frame.
    for (zk_int32 i = 0; i < 31; ++i) {
        auto* tweaker = dynamic_cast<ColorTweaker*>(colors->GetItems()[static_cast<zk_size_t>(i)].Get());
        ASSERT_NE(tweaker, nullptr) << i;
        ASSERT_NE(tweaker->GetSelector(), nullptr) << i;
        EXPECT_EQ(Narrow(tweaker->GetSelector()->GetName()), kColorKeys[i]);
        EXPECT_EQ(tweaker->GetLastValue(), system->GetColor(i)) << kColorKeys[i];
        system->SetColor(i, 0x10203000u + static_cast<zk_uint32>(i));
    }
    Frame();
    // The static_cast relies on the loop above, which has already asserted the type of each item.
    for (zk_int32 i = 0; i < 31; ++i) {
        auto* tweaker = static_cast<ColorTweaker*>(colors->GetItems()[static_cast<zk_size_t>(i)].Get());
        EXPECT_EQ(tweaker->GetSelectorColor32(), 0x10203000u + static_cast<zk_uint32>(i)) << kColorKeys[i];
        // The edited value differs from the one the program wrote (0xFF000005 against 0x10203005
        // for i = 5), so finding it in the table after the next frame proves that the edit was
        // carried over.
        tweaker->GetSelector()->SetColor32(0xFF000000u | static_cast<zk_uint32>(i));
    }
    Frame();
    for (zk_int32 i = 0; i < 31; ++i) EXPECT_EQ(system->GetColor(i), 0xFF000000u | static_cast<zk_uint32>(i));

    // Nine font groups in index order, nine tweakers each on the font's own fields.
    ASSERT_EQ(fonts->GetItems().size(), 9u);
    for (zk_int32 i = 0; i < 9; ++i) {
        GUITweakerGroup* group = GroupOf(fonts->GetItems()[static_cast<zk_size_t>(i)]);
        // Must come before FontItems(i), which dereferences the same group without a check.
        ASSERT_NE(group, nullptr) << i;
        EXPECT_EQ(Narrow(group->GetName()), kFontKeys[i]);
        GUIFont* font = system->GetFont(i);
        const GUITweakerItemArray& items = FontItems(i);
        ASSERT_EQ(items.size(), 9u) << kFontKeys[i];

        auto* color = dynamic_cast<ColorTweaker*>(items[0].Get());
        ASSERT_NE(color, nullptr);
        EXPECT_EQ(Narrow(color->GetSelector()->GetName()), "Color");
        // Addresses are compared, not colours: two fonts may share a colour, but only the right
        // field has this address. The casts to void* allow for differing pointer types.
        EXPECT_EQ(static_cast<void*>(color->GetBoundValue()), static_cast<void*>(&font->style.color));

        // Items 1 and 2 of the group, in this order.
        const std::pair<const char*, zk_uint32*> heights[] = {{"Height", &font->height},
                                                              {"DefaultHeight", &font->defaultHeight}};
        for (std::size_t h = 0; h < 2; ++h) {
            auto* range = dynamic_cast<TGUIRangeTweaker<zk_uint32>*>(items[1 + h].Get());
            ASSERT_NE(range, nullptr) << heights[h].first;
            EXPECT_EQ(Narrow(range->GetWidget()->GetName()), heights[h].first);
            EXPECT_EQ(range->GetBoundValue(), heights[h].second);
            const TGUIRangeData<zk_uint32>* data = range->GetTypedRangeData();
            EXPECT_EQ(data->minimum, 1u);
            EXPECT_EQ(data->maximum, 64u);
            EXPECT_EQ(data->step, 1u);
            EXPECT_EQ(data->value, *heights[h].second) << "starts at the field's value";
        }

        // Items 3 and 4. Each tweaker has two fields but is bound through one pointer, the address
        // of the X member, so the pair must lie together in the style.
        const std::pair<const char*, zk_float32*> pairs[] = {{"Scale", &font->style.scaleX},
                                                             {"ShadowOffset", &font->style.shadowOffsetX}};
        for (std::size_t m = 0; m < 2; ++m) {
            auto* multi = dynamic_cast<TGUIMultiTweaker<zk_float32>*>(items[3 + m].Get());
            ASSERT_NE(multi, nullptr) << pairs[m].first;
            EXPECT_EQ(Narrow(multi->GetEditor()->GetName()), pairs[m].first);
            EXPECT_EQ(multi->GetBoundValues(), pairs[m].second);
            EXPECT_EQ(multi->GetFieldCount(), 2u);
            // Index 1 picks the second of the two fields. The cast to float data is justified by
            // the dynamic_cast of the tweaker above.
            auto* data = static_cast<TGUIRangeData<zk_float32>*>(multi->GetEditor()->GetRangeData(1));
            EXPECT_FLOAT_EQ(data->minimum, 0.1f);
            EXPECT_FLOAT_EQ(data->maximum, 10.0f);
            EXPECT_FLOAT_EQ(data->step, 0.1f);
        }

        // Items 5 and 6, each bound to a single byte of the style.
        const std::pair<const char*, zk_uint8*> flags[] = {{"Shadow", &font->style.shadow},
                                                           {"Bold", &font->style.bold}};
        for (std::size_t f = 0; f < 2; ++f) {
            auto* onOff = dynamic_cast<TGUIOnOffTweaker<zk_uint8>*>(items[5 + f].Get());
            ASSERT_NE(onOff, nullptr) << flags[f].first;
            EXPECT_EQ(Narrow(onOff->GetWidget()->GetName()), flags[f].first);
            EXPECT_EQ(onOff->GetBoundValue(), flags[f].second);
        }

        // Row a belongs to aligns[a], and the column is the stored value: "RIGHT" is entry 2 of
        // the first row and must carry the value 2.
        const char* const choices[2][3] = {{"LEFT", "CENTER", "RIGHT"}, {"TOP", "CENTER", "BOTTOM"}};
        const std::pair<const char*, zk_uint8*> aligns[] = {{"HAlign", &font->style.hAlign},
                                                            {"VAlign", &font->style.vAlign}};
        for (std::size_t a = 0; a < 2; ++a) {
            auto* combo = dynamic_cast<TGUIComboTweaker<zk_uint8>*>(items[7 + a].Get());
            ASSERT_NE(combo, nullptr) << aligns[a].first;
            EXPECT_EQ(Narrow(combo->GetWidget()->GetName()), aligns[a].first);
            EXPECT_EQ(combo->GetBoundValue(), aligns[a].second);
            ASSERT_EQ(combo->GetComboBox()->GetItemCount(), 3);
            for (zk_int32 c = 0; c < 3; ++c) {
                GUIString text;
                // Starts at -1, which no choice uses, so a value that GetItem left unset would
                // fail the comparison.
                zk_int32 value = -1;
                ASSERT_TRUE(combo->GetComboBox()->GetItem(c, text, value));
                EXPECT_EQ(Narrow(text), choices[a][c]);
                EXPECT_EQ(value, c);
            }
        }
    }
}

TEST_F(GuiSystemTweakersTest, ARefusedGroupAddsNothingAndEndsNothing) {
    // With the group stack emptied every group is refused.
    dialog->EndGroup();
    ASSERT_EQ(dialog->GetCurrentGroup(), nullptr);
    const std::size_t dialogItems = dialog->GetItems().size();
    system->AddSystemTweakers(dialog.Get());
    system->GetFont(GUISystem::kFontCaption)->AddTweakers(GUIString(u"alone"), dialog.Get());
    EXPECT_EQ(dialog->GetItems().size(), dialogItems);
    // No expectation follows; a null dialog merely has to be tolerated.
    system->AddSystemTweakers(nullptr);

    // A font group inside the caller's group leaves the caller's group current.
    TGUIObjectPtr<GUITweakerDialog> other(GUINew<GUITweakerDialog>(system->GetRootWindow(), GUIString(u"Other"),
                                                                   static_cast<zk_uint32>(GUIWS_TOPLEVEL)));
    Frame();
    GUITweakerGroupItem* outer = other->BeginGroup(GUIString(u"outer"), 1);
    ASSERT_NE(outer, nullptr);
    system->GetFont(GUISystem::kFontEdit)->AddTweakers(GUIString(u"EDIT"), other.Get());
    EXPECT_EQ(other->GetCurrentGroup(), outer->GetGroup());
    // The one item is the font's group itself; its tweakers sit a level deeper.
    EXPECT_EQ(outer->GetGroup()->GetItems().size(), 1u);
    // The fixture closes only its own windows, so this one is closed here. The local reference
    // goes when the test body ends, before the destructor counts blocks.
    other->Close();
}

TEST_F(GuiSystemTweakersTest, AnEditOfTheCaptionHeightReachesTheCaptionTextOnTheNextFrame) {
    system->AddSystemTweakers(dialog.Get());
    probe = GUINew<GUIWidget>(system->GetRootWindow(), GUIString(u"Probe"),
                              GUIWindowCreateInfo{{300, 300, 500, 400}, GUIWS_TOPLEVEL | GUIWS_CAPTION, 0});
    ASSERT_TRUE(probe->IsOpen());
    // Active and inactive captions have separate fonts, and the heights below are compared with
    // the active one.
    system->ActivateWindow(probe.Get());
    Frame();
    // Draws into a fresh recorder and returns the font height of the first text equal to the
    // probe's title, or 0 if it was not drawn. The 0u keeps both returns the same type, which the
    // deduced return type needs.
    const auto captionHeight = [&] {
        ZKTest::RecordingRender render;
        system->Draw(&render);
        for (const auto& t : render.texts)
            if (t.text == u"Probe") return t.fontHeight;
        return 0u;
    };
    GUIFont* caption = system->GetFont(GUISystem::kFontCaption);
    ASSERT_EQ(captionHeight(), caption->height);

    // Item 1 of a font group is "Height"; item 2 would be "DefaultHeight".
    auto* height = static_cast<TGUIRangeTweaker<zk_uint32>*>(FontItems(GUISystem::kFontCaption)[1].Get());
    height->GetWidget()->GetEditBox()->SetText(u"20", 1);
    Frame();
    Frame();
    EXPECT_EQ(caption->height, 20u);
    EXPECT_EQ(captionHeight(), 20u);
    // The inactive caption font is a separate entry, so a height of 20 there would mean that the
    // edit had spread.
    EXPECT_NE(system->GetFont(GUISystem::kFontCaptionInactive)->height, 20u) << "only that font changed";

    // Heights outside 1..64 cannot be entered.
    height->GetWidget()->GetEditBox()->SetText(u"100", 1);
    Frame();
    Frame();
    // 100 ends at the maximum of the range; the earlier 20 is not kept.
    EXPECT_EQ(caption->height, 64u);
    height->GetWidget()->GetEditBox()->SetText(u"0", 1);
    Frame();
    Frame();
    // Likewise 0 is raised to the minimum, so the font never gets a height of zero from this edit.
    EXPECT_EQ(caption->height, 1u);
}

}  // namespace GuiSystemTweakersTests
