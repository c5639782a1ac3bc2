// The texture viewer on a scripted system: the layout arithmetic (Fit, FreeScale, show alpha,
// cubes, empty textures, the smallest zoom and 32-bit sizes), the wheel's steps and anchor, the
// drag, the context menu and its commands, what a frame draws, and the format name table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/BudgetAllocator.h"
#include "Fixtures/GuiFakeTexture.h"
#include "Fixtures/GuiStringHeapSwitch.h"
#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/RecordingRender.h"
#include "Fixtures/ScriptedGUISystem.h"
#include "GuiFramework/GUIDrawContext.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIPopupMenu.h"
#include "GuiFramework/GUIPopupMenuItem.h"
#include "GuiFramework/GUIRenderImplBase.h"
#include "GuiFramework/GUITextureFormatName.h"
#include "GuiFramework/GUITextureViewer.h"

namespace GuiTextureViewerTests {

using namespace GuiFramework;
using ZKTest::GuiFakeTexture;
typedef TGUI_RECT<zk_int32> Rect;
// The x and y of a primitive's vertices, in the order in which they were recorded.
typedef std::vector<std::pair<zk_float32, zk_float32>> Points;

constexpr zk_uint32 k2D = GUITextureBase::kKind2D, kCube = GUITextureBase::kKindCube;
// The format the Table test below names A8R8G8B8; textures made without a format get it too.
constexpr zk_uint32 kA8R8G8B8 = 45;

TEST(GuiTextureViewerLayout, FitAndFreeScaleSizes) {
    struct Case {
        const char* what;
        // Filled by position below: texture width and height, cube, FreeScale, show alpha, zoom,
        // view width and height. Zoom counts in 256ths, so 256 is one pixel per texel.
        GUITextureViewerLayoutInput in;
        zk_int32 width, height, zoom;
    };
    // Fit takes the smaller of the two ratios. For 100 x 400 in 300 x 200 they are 300 x 256 / 100
    // = 768 and 200 x 256 / 400 = 128, so the zoom is 128 and the width 100 x 128 / 256 = 50. The
    // zoom passed in does not matter there. Fit also has no upper limit: one texel in 200 pixels
    // gives 51200, far above the wheel's largest step.
    const Case cases[] = {
        {"tall, height-limited", {100, 400, false, false, false, 256, 300, 200}, 50, 200, 128},
        {"show alpha doubles the width first", {100, 400, false, false, true, 256, 300, 200}, 100, 200, 128},
        {"wide, width-limited", {256, 128, false, false, false, 256, 300, 300}, 300, 150, 300},
        {"a cube is a 4 x 3 cross", {32, 32, true, true, false, 256, 300, 300}, 128, 96, 256},
        {"FreeScale with alpha", {64, 32, false, true, true, 512, 300, 300}, 256, 64, 512},
        {"no texels are one texel", {0, 0, false, true, false, 256, 300, 300}, 1, 1, 256},
        {"Fit of no texels", {0, 0, false, false, false, 256, 300, 200}, 200, 200, 51200},
        // More than 256 times the view: the zoom stays at the smallest step.
        {"huge in a small view", {65536, 65536, true, false, false, 256, 300, 300}, 300, 225, 16},
        {"empty view", {64, 64, false, false, false, 256, 0, 0}, 0, 0, 16},
        // 4096 x 7168 / 256 = 114688: kept whole, not wrapped to 16 bits.
        {"large zoom", {4096, 4096, false, true, false, 7168, 300, 300}, 114688, 114688, 7168},
    };
    for (const Case& c : cases) {
        const GUITextureViewerLayout out = GUITextureViewer::ComputeLayout(c.in);
        EXPECT_EQ(out.displayWidth, c.width) << c.what;
        EXPECT_EQ(out.displayHeight, c.height) << c.what;
        // In the huge case the size does not follow from the zoom: a cross of 262144 x 196608 fits
        // as 300 x 225, while the reported zoom is held at 16.
        EXPECT_EQ(out.zoom, c.zoom) << c.what;
        EXPECT_TRUE(out.hasRanges) << c.what;
        // A fitted image has nothing to scroll, so its range is the single position 0 with a page
        // of 1.
        if (!c.in.freeScale) {
            EXPECT_EQ(out.horizontal.minimum, 0);
            EXPECT_EQ(out.horizontal.maximum, 0);
            EXPECT_EQ(out.horizontal.page, 1);
        }
    }
    // FreeScale scrolls until the far edge reaches the middle of the view.
    const GUITextureViewerLayout free = GUITextureViewer::ComputeLayout({256, 128, false, true, false, 300, 300, 200});
    EXPECT_EQ(free.displayWidth, 300);
    EXPECT_EQ(free.displayHeight, 150);
    // Half the view before the image: -(300 / 2) = -150.
    EXPECT_EQ(free.horizontal.minimum, -150);
    // The last position counts as part of the range, hence the 1 taken off: 300 + 150 - 1 = 449.
    EXPECT_EQ(free.horizontal.maximum, 300 + 150 - 1);
    EXPECT_EQ(free.horizontal.page, 300);
    EXPECT_EQ(free.vertical.minimum, -100);
    EXPECT_EQ(free.vertical.maximum, 150 + 100 - 1);
    EXPECT_EQ(free.vertical.page, 200);
    // A texel at the smallest zoom is no pixel: in a view one pixel across the range keeps one
    // position instead of ending before it starts.
    const GUITextureViewerLayout tiny = GUITextureViewer::ComputeLayout({1, 1, false, true, false, 16, 1, 1});
    // 1 x 16 / 256 is 0 in whole numbers. Half of a one pixel view is 0 too, so the plain formula
    // would end the range at 0 + 0 - 1 = -1, below its minimum of 0.
    EXPECT_EQ(tiny.displayWidth, 0);
    EXPECT_EQ(tiny.horizontal.minimum, 0);
    EXPECT_EQ(tiny.horizontal.maximum, 0);
    // Without a client area FreeScale leaves the ranges alone.
    EXPECT_FALSE(GUITextureViewer::ComputeLayout({64, 64, false, true, false, 256, 0, 50}).hasRanges);
}

TEST(GuiTextureViewerLayout, WheelStepsAndAnchor) {
    struct Case {
        zk_int32 zoom, up, down;
    };
    // The steps are uneven, for example 128, 256, 320 and later 1024, 1280, 1536. A zoom between
    // two steps, as Fit may leave it, goes to the neighbour in the wheel's direction: 300 becomes
    // 320 or 256. Values outside the steps go to the nearest end whichever way the wheel turns: 10
    // gives 16 and 9000 gives 7168.
    const Case cases[] = {{256, 320, 128}, {300, 320, 256}, {1280, 1536, 1024}, {7168, 7168, 6144},
                          {16, 32, 16},    {10, 16, 16},    {9000, 7168, 7168}};
    for (const Case& c : cases) {
        EXPECT_EQ(GUITextureViewer::StepZoom(c.zoom, 120), c.up) << c.zoom;
        EXPECT_EQ(GUITextureViewer::StepZoom(c.zoom, -120), c.down) << c.zoom;
        // Without movement the zoom is returned as it is, even 9000, which is not brought back
        // into range.
        EXPECT_EQ(GUITextureViewer::StepZoom(c.zoom, 0), c.zoom) << c.zoom;
    }
    // The texel under the pointer stays there: (sx + px) x 4096 / zoom, back at the new zoom.
    EXPECT_EQ(GUITextureViewer::WheelScrollPos(100, 50, 256, 512), 250);
    // (250 + 50) x 4096 / 512 = 2400, then 2400 x 256 / 4096 - 50 = 100, which undoes the step
    // above exactly.
    EXPECT_EQ(GUITextureViewer::WheelScrollPos(250, 50, 512, 256), 100);
    // The division by the old zoom comes first and drops its remainder, toward zero for negative
    // values: -140 x 4096 / 300 = -1911, then -1911 x 320 / 4096 = -149, less 10 gives -159.
    // Multiplying everything first could round differently.
    EXPECT_EQ(GUITextureViewer::WheelScrollPos(-150, 10, 300, 320), (-140 * 4096 / 300) * 320 / 4096 - 10);
    // Far ends stay within 32 bits.
    EXPECT_EQ(GUITextureViewer::WheelScrollPos(0x3FFFFFFF, 0x7FFFFFFF, 16, 7168), 0x7FFFFFFF);
    // The arguments are minimum, maximum and page: -150 + (449 + 150 + 1 - 300) / 2 = 0.
    EXPECT_EQ(GUITextureViewer::CentredPos(-150, 449, 300), 0);
    EXPECT_EQ(GUITextureViewer::CentredPos(0, 0, 1), 0);
}

TEST(GuiTextureFormatName, Table) {
    struct Case {
        zk_uint32 format;
        std::u16string name;
    };
    // Covers both ends of the named numbers and the gaps among them. Format 134 has the name
    // UNKNOWN, which is not the INVALID of a number without a name, and the viewer and the list
    // treat only 134 as nothing to show.
    const Case cases[] = {{0, u"DXT1"},     {1, u"LIN_DXT1"},       {45, u"A8R8G8B8"},   {123, u"LIN_CTX1"},
                          {124, u"D24S8"},  {125, u"INVALID"},      {126, u"D24FS8"},    {131, u"INVALID"},
                          {132, u"D16"},    {133, u"INVALID"},      {134, u"UNKNOWN"},   {135, u"INVALID"},
                          {200, u"INVALID"}, {0xFFFFFFFFu, u"INVALID"}};
    // Turned into strings so that the characters are compared and not the pointers. Numbers far
    // past the table must give a name too.
    for (const Case& c : cases) EXPECT_EQ(std::u16string(GetFormatName(c.format)), c.name) << c.format;
}

// Sets up a system with one viewer under its root window. Heap blocks are compared at the end, so
// menus, clones and textures left behind by a test fail it.
class GuiTextureViewerTest : public ::testing::Test {
protected:
    GuiTextureViewerTest() {
        system = GUINew<ZKTest::ScriptedGUISystem>();
        system->Initialize(Rect{0, 0, 800, 600});
        viewer = GUINew<GUITextureViewer>(system->GetRootWindow(), GUIString(u"view"), kStyle, 0u);
    }
    // Closes the viewer and runs a frame before letting go of it, then drops the textures and
    // shuts the system down last. A test may leave a clone or a menu open under the viewer; it
    // must go together with its parent for the count to match.
    ~GuiTextureViewerTest() override {
        viewer->Close();
        Frame();
        viewer.Reset();
        textures.clear();
        system->Shutdown();
        system.Reset();
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
    }
    // Both scroll bars are part of the style, because Scroll and Range read the pan position and
    // its limits from them.
    static constexpr zk_uint32 kStyle = GUIWS_TRANSPARENT | GUIWS_HSCROLL | GUIWS_VSCROLL;
    void Frame() { system->Update(0.0f); }
    GuiFakeTexture* Texture(zk_uint32 kind, zk_uint32 w, zk_uint32 h, zk_uint32 format = kA8R8G8B8,
                            zk_uint32 mips = 1) {
        textures.emplace_back(GUINew<GuiFakeTexture>(kind, w, h, format, mips));
        return textures.back().Get();
    }
    // Sizes the viewer for a client area of w x h.
    void Client(zk_int32 w, zk_int32 h) {
        // The outer size is worked out from the viewer's own style, so its borders and bars do not
        // eat into the wanted client area. The ASSERTs below leave only this helper, not the
        // calling test.
        const Rect r = GUIWidget::AdjustWindowRect(system.Get(), Rect{0, 0, w, h}, viewer->GetStyle());
        viewer->SetWindowPos(0, 0, r.right - r.left, r.bottom - r.top);
        ASSERT_EQ(viewer->GetLocalClientRect().Width(), w);
        ASSERT_EQ(viewer->GetLocalClientRect().Height(), h);
    }
    zk_int32 Scroll(zk_int32 bar) const { return viewer->GetScrollPosInfo(bar).position; }
    // Minimum, maximum and page of a bar, where 0 is horizontal and 1 vertical.
    std::vector<zk_int32> Range(zk_int32 bar) const {
        zk_int32 r[3] = {0, 0, 0};
        viewer->GetScrollRange(bar, r);
        return {r[0], r[1], r[2]};
    }
    // The position is in client coordinates. The result is 1 when the wheel changed something and
    // 0 when it did not.
    zk_int32 Wheel(zk_int32 x, zk_int32 y, zk_int16 wheel) {
        GUIPointerState p;
        p.x = x;
        p.y = y;
        p.wheel = wheel;
        return viewer->OnMouseWheel(&p);
    }
    GUIPopupMenu* OpenMenu() {
        GUIPointerState p;
        p.x = 5;
        p.y = 5;
        EXPECT_EQ(viewer->OnRButtonDown(&p), 1);
        GUIWindowArray* children = viewer->GetChildren();
        // Searched from the back, so the newest menu is found first if an older one has not left
        // the child array yet.
        for (auto it = children->rbegin(); it != children->rend(); ++it)
            if ((*it)->GetRuntimeClass() == ZKRF::GetRuntimeClassOf<GUIPopupMenu>())
                return static_cast<GUIPopupMenu*>(it->Get());
        return nullptr;
    }
    static std::string Narrow(const GUIString& s) {
        std::string out;
        for (const zk_wchar* p = s.GetCStr(); p != nullptr && *p != 0; ++p) out.push_back(static_cast<char>(*p));
        return out;
    }
    // "title id flags" per item, a node's items indented after it.
    static void Describe(const GUIPopupMenuNode* node, const std::string& indent, std::vector<std::string>& out) {
        for (const TGUIObjectPtr<GUIPopupMenuItem>& item : node->GetItems()) {
            // Decides which class the item is cast to; titles exist only on nodes and on string
            // items, not on the common base.
            const bool isNode = item->IsNode() != 0;
            const std::string title = isNode ? Narrow(static_cast<GUIPopupMenuNode*>(item.Get())->GetTitle())
                                             : Narrow(static_cast<GUIPopupMenuString*>(item.Get())->GetTitle());
            // Added before the recursion, so that a node's own line stands ahead of its items.
            out.push_back(indent + title + " " + std::to_string(item->GetId()) + " " +
                          std::to_string(item->GetItemFlags()));
            if (isNode) Describe(static_cast<GUIPopupMenuNode*>(item.Get()), indent + "  ", out);
        }
    }

    ZKTest::GuiTestHeap heap;
    // Read before the constructor body creates anything, and from the member above it, so these
    // two must keep their order.
    zk_uint32 blocksAtStart = heap.BlockCount();
    ZKTest::GuiStringHeapSwitch strings;
    TGUIObjectPtr<ZKTest::ScriptedGUISystem> system;
    TGUIObjectPtr<GUITextureViewer> viewer;
    std::vector<TGUIObjectPtr<GuiFakeTexture>> textures;
};

TEST_F(GuiTextureViewerTest, FitThenFreeScaleKeepsTheZoomAndTheWheelStepsAroundThePointer) {
    ASSERT_TRUE(viewer->IsOpen());
    EXPECT_EQ(viewer->GetLocalClientRect().Width(), system->ScaleSize(160));
    Client(300, 300);
    GuiFakeTexture* texture = Texture(k2D, 256, 128);
    viewer->SetTexture(texture);
    EXPECT_EQ(texture->GetStrongCount(), 2u);
    EXPECT_EQ(viewer->GetDisplayWidth(), 300);
    EXPECT_EQ(viewer->GetDisplayHeight(), 150);
    // Limited by width: 300 x 256 / 256 = 300, a zoom that is none of the wheel's steps and stays
    // useful for the checks below.
    EXPECT_EQ(viewer->GetZoom(), 300);
    EXPECT_EQ(Wheel(10, 10, 120), 0) << "the wheel does nothing in Fit";
    EXPECT_EQ(viewer->GetZoom(), 300);

    EXPECT_EQ(viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale), 0);
    EXPECT_EQ(viewer->GetScaleMode(), GUITextureViewer::kFreeScale);
    // Entering FreeScale must not make the image jump in size: it starts from the zoom Fit had
    // worked out.
    EXPECT_EQ(viewer->GetZoom(), 300);
    EXPECT_EQ(viewer->GetDisplayWidth(), 300);
    EXPECT_EQ(Range(0), (std::vector<zk_int32>{-150, 449, 300}));
    // The image is 150 high in a view of 300: from -150 to 150 + 150 - 1 = 299.
    EXPECT_EQ(Range(1), (std::vector<zk_int32>{-150, 299, 300}));
    // Centred: min + (max - min + 1 - page) / 2.
    EXPECT_EQ(Scroll(0), 0);
    // -150 + (299 + 150 + 1 - 300) / 2 = -75, which puts 75 empty pixels above and below the
    // image.
    EXPECT_EQ(Scroll(1), -75);

    // Up to 320 and back down to 256, the texel under the pointer kept there.
    const zk_int32 sx = Scroll(0), sy = Scroll(1);
    EXPECT_EQ(Wheel(100, 40, 120), 1);
    EXPECT_EQ(viewer->GetZoom(), 320);
    EXPECT_EQ(viewer->GetDisplayWidth(), 320);
    // Horizontally from 0 with the pointer at 100: 100 x 4096 / 300 = 1365, then 1365 x 320 / 4096
    // = 106, less 100 leaves position 6.
    EXPECT_EQ(Scroll(0), GUITextureViewer::WheelScrollPos(sx, 100, 300, 320));
    EXPECT_EQ(Scroll(1), GUITextureViewer::WheelScrollPos(sy, 40, 300, 320));
    EXPECT_EQ(Wheel(100, 40, -120), 1);
    EXPECT_EQ(viewer->GetZoom(), 256);
    // More turns than there are steps below 256, so the later ones press against the lower end.
    for (zk_int32 i = 0; i < 10; ++i) Wheel(0, 0, -120);
    EXPECT_EQ(viewer->GetZoom(), 16);
    EXPECT_EQ(viewer->GetDisplayWidth(), 16);
    // At the smallest step with the bars where they are, nothing changes.
    EXPECT_EQ(Wheel(0, 0, -120), 0);

    // Back to Fit recomputes the zoom; another Fit is no change.
    viewer->OnMenuCommand(GUITextureViewer::kMenuFit);
    EXPECT_EQ(viewer->GetZoom(), 300);
    // The wide FreeScale range has to go as well, or the fitted image could still be scrolled
    // away.
    EXPECT_EQ(Range(0), (std::vector<zk_int32>{0, 0, 1}));
}

TEST_F(GuiTextureViewerTest, SetTextureResetsOnlyTheMipLevelAndUnknownFormatsShowNothing) {
    Client(300, 200);
    viewer->SetTexture(Texture(k2D, 100, 400, kA8R8G8B8, 9));
    EXPECT_EQ(viewer->GetDisplayWidth(), 50);
    EXPECT_EQ(viewer->GetDisplayHeight(), 200);
    EXPECT_EQ(viewer->GetZoom(), 128);
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowAlpha);
    // Two images side by side make the content 200 x 400. Height is still the limit, so the zoom
    // stays 128 and only the width doubles from 50.
    EXPECT_EQ(viewer->GetDisplayWidth(), 100);
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowInfo);
    viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale);
    // By now alpha, info, scale mode and mip level all differ from their defaults, so the next
    // SetTexture shows which of them it resets.
    viewer->OnMenuCommand(GUITextureViewer::kMenuMipBase + 3);
    EXPECT_EQ(viewer->GetMipLevel(), 3);
    viewer->OnMenuCommand(GUITextureViewer::kMenuMipBase + GUITextureViewer::kMaxMenuMipLevel + 1);
    EXPECT_EQ(viewer->GetMipLevel(), 3) << "ids past the last level are not levels";

    // A cube of 32 in FreeScale at the kept zoom: 4 x 3 faces, doubled for the alpha image.
    viewer->SetTexture(Texture(kCube, 32, 32));
    EXPECT_EQ(viewer->GetMipLevel(), -1);
    // The zoom of the previous texture is kept, since FreeScale does not fit the new one to the
    // view.
    EXPECT_EQ(viewer->GetZoom(), 128);
    EXPECT_EQ(viewer->GetFlags(), GUITextureViewer::kShowAlpha | GUITextureViewer::kShowInfo);
    EXPECT_EQ(viewer->GetScaleMode(), GUITextureViewer::kFreeScale);
    EXPECT_EQ(viewer->GetDisplayWidth(), 2 * 128 * 128 / 256);
    EXPECT_EQ(viewer->GetDisplayHeight(), 96 * 128 / 256);
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowAlpha);
    viewer->OnMenuCommand(GUITextureViewer::kMenuMipAuto);
    // Automatic is stored as level -1, the same value a new texture starts with.
    EXPECT_EQ(viewer->GetMipLevel(), -1);

    // A texture of unknown format and no texture at all must behave alike. The casts give both
    // entries the one type the list needs.
    for (GUITextureBase* none : {static_cast<GUITextureBase*>(Texture(k2D, 64, 64, 134)),
                                 static_cast<GUITextureBase*>(nullptr)}) {
        viewer->SetTexture(none);
        EXPECT_EQ(viewer->GetDisplayWidth(), 0);
        EXPECT_EQ(viewer->GetDisplayHeight(), 0);
        ZKTest::RecordingRender render;
        GUIDrawContext context(&render);
        viewer->Draw(context);
        EXPECT_TRUE(render.primitives.empty());
        // The info setting is still on here, so the missing lines come from having nothing to show
        // and not from the setting.
        EXPECT_TRUE(render.texts.empty());
    }
}

TEST_F(GuiTextureViewerTest, ADragPansOnlyWhileTheCaptureIsHeld) {
    Client(200, 200);
    viewer->SetTexture(Texture(k2D, 1024, 1024));
    viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale);
    // Sent twice on purpose: the command selects FreeScale and does not toggle it. Had the second
    // one gone back to Fit, there would be no range left for the drag.
    viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale);
    const zk_int32 sx = Scroll(0), sy = Scroll(1);
    GUIPointerState p;
    p.x = 50;
    p.y = 60;
    p.flags = GUIPointerState::kLeft;
    EXPECT_EQ(viewer->OnLButtonDown(&p), 1);
    ASSERT_TRUE((viewer->GetFlags() & GUITextureViewer::kDragging) != 0);
    p.x = 30;
    p.y = 100;
    viewer->OnMouseMove(&p);
    // The image follows the pointer, so the scroll position moves the other way: 20 to the left
    // adds 20, and 40 down takes 40 off.
    EXPECT_EQ(Scroll(0), sx + 20);
    EXPECT_EQ(Scroll(1), sy - 40);
    // The press still counts as handled, with a result of 1, though no menu opens.
    EXPECT_EQ(viewer->OnRButtonDown(&p), 1);
    EXPECT_EQ(viewer->GetChildren()->size(), 0u) << "no menu while dragging";
    viewer->OnLButtonUp(&p);
    EXPECT_EQ(viewer->GetFlags() & GUITextureViewer::kDragging, 0u);
    p.x = 0;
    viewer->OnMouseMove(&p);
    // A move after the button went up must not pan, even though the pointer jumped from 30 to 0.
    EXPECT_EQ(Scroll(0), sx + 20);

    // While another window holds the capture a press starts no drag.
    TGUIObjectPtr<GUITextureViewer> other(
        GUINew<GUITextureViewer>(system->GetRootWindow(), GUIString(u"other"), kStyle, 0u));
    ASSERT_EQ(other->SetCapture(GUICAPTURE_CLIENT), 1);
    viewer->OnLButtonDown(&p);
    // Without the capture the viewer might never see the button go up, so no drag may begin; the
    // move that follows leaves the position alone.
    EXPECT_EQ(viewer->GetFlags() & GUITextureViewer::kDragging, 0u);
    p.x = 90;
    viewer->OnMouseMove(&p);
    EXPECT_EQ(Scroll(0), sx + 20);
    other->ReleaseCapture();
    other->Close();
}

TEST_F(GuiTextureViewerTest, TheContextMenuTicksTheCurrentSettingsAndListsTheMipLevels) {
    Client(100, 100);
    GuiFakeTexture* texture = Texture(k2D, 64, 64, kA8R8G8B8, 3);
    viewer->SetTexture(texture);
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowInfo);
    viewer->OnMenuCommand(GUITextureViewer::kMenuMipBase + 1);
    // Moves the viewer away from the origin, where client and screen coordinates could be mixed up
    // without the checks below noticing.
    viewer->SetWindowPos(100, 50, -1, -1);
    GUIPopupMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetNode(), nullptr);
    EXPECT_EQ(Narrow(menu->GetNode()->GetTitle()), "Root");
    // Opened right of the 1 x 1 screen rectangle at the click (5, 5).
    Rect client{0, 0, 0, 0};
    viewer->GetScreenClientRect(client);
    // The click's 5 plus the 1 pixel width of the rectangle; the top lines up with the click
    // itself.
    EXPECT_EQ(menu->GetRect().left, client.left + 5 + 1);
    EXPECT_EQ(menu->GetRect().top, client.top + 5);
    // The commands of the menu come back to the viewer, which is how the other tests can call
    // OnMenuCommand directly.
    EXPECT_EQ(menu->GetCommandTarget(), viewer.Get());
    // The flags add up: 7 is a ticked box, 3 an empty one and 1 a plain entry. Level n has the id
    // 65542 + n, so the level 1 chosen above ticks 65543, and Auto is empty.
    std::vector<std::string> items;
    Describe(menu->GetNode(), "", items);
    // Flags: 1 enabled, 2 check box, 4 ticked.
    EXPECT_EQ(items, (std::vector<std::string>{"Fit 65536 7", "FreeScale 65537 3", "ShowInfo 65538 7",
                                               "ShowAlpha 65539 3", "Mipmap Level -65535 1", "  Auto 65541 3",
                                               "  0 65542 3", "  1 65543 7", "  2 65544 3",
                                               "Create Clone 65540 1"}));
    menu->Close();
    Frame();

    // An unknown format has no levels to offer.
    viewer->SetTexture(Texture(k2D, 64, 64, 134, 3));
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    items.clear();
    Describe(menu->GetNode(), "", items);
    // The six entries of the top level only. The level node remains but is empty, without even
    // Auto.
    EXPECT_EQ(items.size(), 6u);
    EXPECT_EQ(items[4], "Mipmap Level -65535 1");
    menu->Close();
    Frame();

    // A texture reporting more levels than there are commands lists only those.
    viewer->SetTexture(Texture(k2D, 64, 64, kA8R8G8B8, 1000));
    menu = OpenMenu();
    items.clear();
    Describe(menu->GetNode(), "", items);
    // Six top entries, Auto, and the levels 0 to 16, although the texture reports 1000.
    EXPECT_EQ(items.size(), 6u + 1u + 17u);
    menu->Close();
    Frame();
}

TEST_F(GuiTextureViewerTest, ACloneIsATopLevelViewerOfTheSameTexture) {
    Client(120, 80);
    GuiFakeTexture* texture = Texture(k2D, 16, 16);
    viewer->SetTexture(texture);
    viewer->OnMenuCommand(GUITextureViewer::kMenuClone);
    // The clone is a child of the viewer, unlike the viewers a texture list opens, which stand
    // under the root window.
    ASSERT_EQ(viewer->GetChildren()->size(), 1u);
    auto* clone = static_cast<GUITextureViewer*>((*viewer->GetChildren())[0].Get());
    ASSERT_EQ(clone->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<GUITextureViewer>());
    EXPECT_TRUE(clone->IsOpen());
    EXPECT_EQ(clone->GetStyle() & GUITextureViewer::kCloneStyle, GUITextureViewer::kCloneStyle);
    // The window manager may place a new top-level window; the size is the viewer's.
    EXPECT_EQ(clone->GetWidth(), viewer->GetWidth());
    EXPECT_EQ(clone->GetHeight(), viewer->GetHeight());
    EXPECT_EQ(Narrow(clone->GetName()), "view");
    EXPECT_EQ(clone->GetTexture(), texture);
    // The fixture, the viewer and the clone hold one reference each.
    EXPECT_EQ(texture->GetStrongCount(), 3u);
}

TEST_F(GuiTextureViewerTest, AMenuOrACloneThatCannotBeMadeIsSkipped) {
    Client(100, 100);
    GuiFakeTexture* texture = Texture(k2D, 64, 64, kA8R8G8B8, 4);
    viewer->SetTexture(texture);
    // Objects only: a container that cannot grow outside a transaction stops the program.
    ZKTest::BudgetAllocator face(heap.get());
    ZKKR::ZKAllocator* objects = GUIObjectAllocator;
    bool menuShown = false, cloneShown = false;
    // Each round allows one more allocation, so menu and clone are tried with every shortage up to
    // the first budget at which both have appeared. Reaching 300 means that one of them never did,
    // which the last check reports.
    for (zk_int32 budget = 0; budget < 300 && !(menuShown && cloneShown); ++budget) {
        GUIPointerState p;
        face.budget = budget;
        GUIObjectAllocator = &face;
        viewer->OnRButtonDown(&p);
        // Renewed for the clone, because opening the menu has drawn on the same budget.
        face.budget = budget;
        viewer->OnMenuCommand(GUITextureViewer::kMenuClone);
        GUIObjectAllocator = objects;
        for (const TGUIObjectPtr<GUIWindowBase>& child : *viewer->GetChildren()) {
            if (!child.IsValid() || !child->IsOpen()) continue;
            if (child->GetRuntimeClass() == ZKRF::GetRuntimeClassOf<GUIPopupMenu>()) menuShown = true;
            if (child->GetRuntimeClass() == ZKRF::GetRuntimeClassOf<GUITextureViewer>()) {
                // A clone that came up at all must already show the texture; an empty one is not
                // an accepted half result.
                EXPECT_EQ(static_cast<GUITextureViewer*>(child.Get())->GetTexture(), texture) << budget;
                cloneShown = true;
            }
            // Closed while the child array is being walked: this relies on the array staying as it
            // is until the frame below.
            child->Close();
        }
        Frame();
    }
    EXPECT_TRUE(menuShown && cloneShown);
}

TEST_F(GuiTextureViewerTest, DrawsTheImagesWithTheirShaderModesAndTheInfoLines) {
    Client(300, 200);
    // The draw context lives only inside the lambda, so by the time of the checks the log also
    // holds what the end of the context writes.
    auto draw = [&](ZKTest::RecordingRender& render) {
        GUIDrawContext context(&render);
        viewer->Draw(context);
    };
    viewer->SetTexture(Texture(k2D, 100, 400, kA8R8G8B8, 5));
    {
        // Every block uses a fresh recorder, so counts and indices start from zero for each
        // drawing.
        ZKTest::RecordingRender render;
        draw(render);
        ASSERT_EQ(render.primitives.size(), 1u);
        // The fitted image is 50 wide and stands in the middle: (300 - 50) / 2 = 125. Vertices run
        // top left, top right, bottom left, bottom right.
        EXPECT_EQ(render.Points(0), (Points{{125, 0}, {175, 0}, {125, 200}, {175, 200}}));
        EXPECT_EQ(render.primitives[0].shaderMode, GUIRenderImplBase::kShaderTex);
        EXPECT_EQ(render.primitives[0].texture, viewer->GetTexture());
        EXPECT_EQ(render.primitives[0].vertices[0].color, 0xFFFFFFFFu);
        // The whole texture: texels (0, 0) to (w, h).
        EXPECT_EQ(render.primitives[0].vertices[3].u, 1.0f);
        EXPECT_EQ(render.primitives[0].vertices[3].v, 1.0f);
    }
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowAlpha);
    viewer->OnMenuCommand(GUITextureViewer::kMenuMipBase + 2);
    {
        ZKTest::RecordingRender render;
        draw(render);
        ASSERT_EQ(render.primitives.size(), 2u);
        // Both images are centred as one block of 100: the colour image starts at (300 - 100) / 2
        // = 100 and the alpha image directly after it at 150.
        EXPECT_EQ(render.Points(0), (Points{{100, 0}, {150, 0}, {100, 200}, {150, 200}}));
        EXPECT_EQ(render.primitives[0].shaderMode, GUIRenderImplBase::kShaderTex);
        EXPECT_EQ(render.Points(1), (Points{{150, 0}, {200, 0}, {150, 200}, {200, 200}}));
        EXPECT_EQ(render.primitives[1].shaderMode, GUIRenderImplBase::kShaderTexAlpha);
        // The level for the images only (the first line is the context's own start).
        std::vector<std::string> mips;
        for (const std::string& line : render.log)
            if (line.rfind("mip", 0) == 0) mips.push_back(line);
        // Level 2 is set once for both images and put back to -1 after them, so it does not leak
        // into whatever is drawn next.
        EXPECT_EQ(mips, (std::vector<std::string>{"mip 0 -1", "mip 0 2", "mip 0 -1"}));
    }
    // A cube in FreeScale: six faces per image, the colour image on the automatic mode.
    viewer->SetTexture(Texture(kCube, 32, 32, kA8R8G8B8, 6));
    viewer->OnMenuCommand(GUITextureViewer::kMenuFreeScale);
    viewer->OnMenuCommand(GUITextureViewer::kMenuShowInfo);
    {
        ZKTest::RecordingRender render;
        draw(render);
        // Show alpha is still on from above, which makes two crosses of six faces: 0 to 5 carry
        // the colour and 6 to 11 the alpha.
        ASSERT_EQ(render.primitives.size(), 12u);
        // In FreeScale the image is drawn at minus the scroll position, so the expected edges are
        // built from it.
        const zk_float32 sx = static_cast<zk_float32>(Scroll(0)), sy = static_cast<zk_float32>(Scroll(1));
        // Zoom 300, kept from the Fit of the cross with its alpha image (256 x 96 in 300 x 200):
        // each image is 150 x 112.
        EXPECT_EQ(viewer->GetZoom(), 300);
        for (zk_size_t i = 0; i < 6; ++i) EXPECT_EQ(render.primitives[i].shaderMode, GUIRenderImplBase::kShaderCubeTex);
        for (zk_size_t i = 6; i < 12; ++i)
            EXPECT_EQ(render.primitives[i].shaderMode, GUIRenderImplBase::kShaderCubeTexAlpha);
        // Starts beyond any real coordinate, so that the first vertex replaces all four. The
        // result is the box around the alpha cross alone.
        zk_float32 left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        for (zk_size_t i = 6; i < 12; ++i)
            for (const auto& [x, y] : render.Points(i)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_EQ(left, -sx + 150.0f);
        EXPECT_EQ(right, -sx + 300.0f);
        EXPECT_EQ(top, -sy);
        // 96 x 300 / 256 is 112.5 and loses its half, hence 112.
        EXPECT_EQ(bottom, -sy + 112.0f);
        ASSERT_EQ(render.texts.size(), 4u);
        // A cube shows a single edge length; the 2D texture further down shows width and height.
        EXPECT_EQ(render.texts[0].text, u"Size  : 32");
        EXPECT_EQ(render.texts[1].text, u"Format: A8R8G8B8");
        EXPECT_EQ(render.texts[2].text, u"MipNum: 6");
        // The zoom as a factor: 300 / 256 = 1.17.
        EXPECT_EQ(render.texts[3].text, u"Scale : x1.17");
        // Lines are one pixel further apart than the height of the default font, and the first
        // starts at the top edge.
        const zk_int32 pitch = static_cast<zk_int32>(system->GetFont(GUISystem::kFontDefault)->defaultHeight) + 1;
        for (zk_size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(render.texts[i].rect.left, 0);
            EXPECT_EQ(render.texts[i].rect.top, static_cast<zk_int32>(i) * pitch);
            EXPECT_EQ(render.texts[i].style.shadow, 1);
        }
        EXPECT_EQ(render.log.back(), "endText");
    }
    viewer->SetTexture(Texture(k2D, 64, 32, 0, 7));
    {
        ZKTest::RecordingRender render;
        draw(render);
        // The info setting outlives the change of texture, so the lines appear again without
        // another command.
        ASSERT_EQ(render.texts.size(), 4u);
        EXPECT_EQ(render.texts[0].text, u"Size  : 64 x 32");
        EXPECT_EQ(render.texts[1].text, u"Format: DXT1");
    }
}

}  // namespace GuiTextureViewerTests
