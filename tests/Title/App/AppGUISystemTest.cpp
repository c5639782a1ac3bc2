// The application GUI system and its root window over a recording application: the look it sets
// up, keys, pointer, clipboard, cursors, measuring, shader sets, and the hand-over of the input no
// GUI window takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/FilterBinderWriter.h"
#include "Fixtures/GuiTestHeap.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Memory/Memory.h"
#include "Platform/D3D9/D3D9.h"
#include "Fixtures/HeadlessDrawDeviceScope.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Fixtures/RecordingGUIHost.h"
#include "GuiFramework/GUIFont.h"
#include "GuiFramework/GUIKeyEvent.h"
#include "GuiFramework/GUIPointerState.h"
#include "GuiFramework/GUIWidget.h"
#include "GuiFramework/GUIWindowManager.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Platform/Win32Ui/Win32UiTesting.h"
#include "Title/Source/App/AppGUIRootWindow.h"
#include "Title/Source/App/AppGUISystem.h"
#include "Title/Source/Game/World/Manager/AppDebugSwitches.h"

namespace AppGUISystemTest {

using GuiFramework::GUIKeyEvent;
using GuiFramework::GUIPointerState;
using GuiFramework::TGUIObjectPtr;
using Rect = GuiFramework::TGUI_RECT<zk_int32>;
using plat::win32::testing::ClipboardCall;

// Shared fixture: it owns the heap, the recording host and the system under test, and checks at
// the end that the GUI gave back the heap blocks it took. A test that needs the host in a certain
// state before initialization sets it before calling Start.
class AppGUISystemTest : public ::testing::Test {
protected:
    AppGUISystemTest() { plat::win32::testing::Reset(); }
    ~AppGUISystemTest() override {
        // A test that tore its system down itself has also reset the pointer, so this branch is
        // skipped and Shutdown does not run twice. The release has to come before the block count
        // below, or a live system's blocks would look like a leak.
        if (system) {
            system->Shutdown();
            system.Reset();
        }
        EXPECT_EQ(heap.BlockCount(), blocksAtStart);
        // The simulated platform and the debug switches are global to the process. Clearing them
        // here keeps a failing cursor load or a switch left on from reaching the next test.
        plat::win32::testing::Reset();
        AppDebugSwitches::ResetAll();
    }

    // Builds and initializes an 800 by 600 system on the fixture's heap. It uses EXPECT because a
    // function that returns a reference cannot hold an ASSERT. A test that starts a second system
    // shuts down and resets the first one beforehand.
    AppGUISystem& Start() {
        system = GuiFramework::GUINew<AppGUISystem>(&host);
        EXPECT_TRUE(system->Initialize(Rect{0, 0, 800, 600}, heap.get()));
        return *system;
    }
    // Gives null when the root window has another type, and needs a system that has already been
    // started.
    AppGUIRootWindow* Root() const { return dynamic_cast<AppGUIRootWindow*>(system->GetRootWindow()); }
    // Plays one frame: the pointer position and the held-button mask go into the host, then one
    // update consumes them. Presses and releases are expressed by changing the mask between calls,
    // so 0x1 followed by 0x0 is a left click.
    void Frame(zk_int32 x, zk_int32 y, zk_uint32 held) {
        host.mouse.x = x;
        host.mouse.y = y;
        host.mouse.held = held;
        system->Update(0.1f);
    }

    ZKTest::GuiTestHeap heap;
    // Members are initialized in declaration order, so this must stay below the heap, whose count
    // it takes before any system exists.
    zk_uint32 blocksAtStart = heap.BlockCount();
    // Declared ahead of the system, which holds a pointer to it, so that the host is destroyed
    // after it.
    ZKTest::RecordingGUIHost host;
    TGUIObjectPtr<AppGUISystem> system;
};

// The high resolution figures are the normal ones times 1.5 with the fraction dropped: 16 becomes
// 24, 3 gives 4.5 and so 4, 1 stays 1, and the caption height 13 gives 19.5 and so 19.
TEST_F(AppGUISystemTest, InitializeSetsTheLookWithAndWithoutHighResolution) {
    const struct {
        bool high;
        std::vector<zk_int32> metrics;  // 0, 1, 2, 7, 13, 22, 23
        zk_uint32 captionHeight, otherHeight;
        zk_float32 scale;
    } cases[] = {{true, {24, 4, 1, 150, 15, 150, 21}, 19, 18, 1.5f}, {false, {16, 3, 1, 100, 10, 100, 14}, 13, 12, 1.0f}};
    for (const auto& c : cases) {
        // The flag must be set before Start, since the metrics and fonts are expected to be ready
        // scaled once initialization returns.
        host.highResolution = c.high;
        AppGUISystem& gui = Start();
        const zk_int32 indices[] = {0, 1, 2, 7, 13, 22, 23};
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(gui.GetMetric(indices[i]), c.metrics[i]) << indices[i];
        EXPECT_EQ(gui.ScaleSize(200), c.high ? 300 : 200);
        EXPECT_EQ(gui.GetMetric(28), 0);
        EXPECT_EQ(gui.GetMetric(29), 1);
        EXPECT_EQ(gui.GetMetric(30), 1);
        EXPECT_EQ(gui.GetColor(7), 0xDCF0F0F0u);
        EXPECT_EQ(gui.GetColor(19), 0xD2FFFFFFu);
        EXPECT_EQ(gui.GetColor(23), 0xB4ACB7C8u);
        EXPECT_EQ(gui.GetColor(26), 0xD2ACB7C8u);
        // The default font takes its colour from the colour table, so the two are compared with
        // each other and not with a literal.
        EXPECT_EQ(gui.GetFont(0)->style.color, gui.GetColor(10));
        for (zk_int32 i = 0; i < GuiFramework::GUISystem::kFontCount; ++i) {
            const GuiFramework::GUIFont* font = gui.GetFont(i);
            EXPECT_EQ(font->faceId, 1) << i;
            EXPECT_EQ(font->defaultHeight, 12u) << i;
            EXPECT_EQ(font->style.scaleY, c.scale) << i;
            // Fonts 1 and 2 are one unit taller than the rest before scaling, 13 against 12, and
            // are also the two checked for centred alignment below.
            EXPECT_EQ(font->height, i == 1 || i == 2 ? c.captionHeight : c.otherHeight) << i;
        }
        for (zk_int32 i : {1, 2}) {
            EXPECT_EQ(gui.GetFont(i)->style.hAlign, 1) << i;
            EXPECT_EQ(gui.GetFont(i)->style.vAlign, 1) << i;
        }
        // The next pass assigns a new system to the same pointer, so this one has to be shut down
        // first.
        system->Shutdown();
        system.Reset();
    }
}

// Expected events read virtual key, character, flags, repeat. The flags add up from 0x1 for a key
// down or character, 0x2 for key up, 0x8 for Alt, 0x10 for Ctrl and 0x20 for Shift. Key 0x61 with
// 17 and 18 held therefore gives 0x1 + 0x10 + 0x8 = 0x19. Bit 30 of lparam sets the repeat, and
// for a character message bit 29 sets Alt even with no key held. A key down fills in the character
// for 0x41 and 0x35 but not for 0x61, which is a numeric pad key.
TEST_F(AppGUISystemTest, KeyMessagesBecomeKeyEventsAndEarlierOnesAreDiscarded) {
    host.keys.Push(WM_KEYDOWN, 'Q', 0);
    host.keys.Push(WM_CHAR, 'q', 0);
    AppGUISystem& gui = Start();
    GUIKeyEvent event;
    EXPECT_FALSE(gui.PollKeyEvent(event)) << "keys queued before Initialize are gone";

    const struct {
        zk_uint32 message, wparam, lparam;
        std::set<zk_int32> held;
        GUIKeyEvent expected;
    } cases[] = {
        {WM_KEYDOWN, 0x41, 0, {16}, {0x41, 0x41, 0x21, 0}},
        {WM_KEYDOWN, 0x35, 1u << 30, {}, {0x35, 0x35, 0x1, 1}},
        {WM_KEYUP, 0x70, 0, {}, {0x70, 0, 0x2, 0}},
        {WM_KEYDOWN, 0x61, 0, {17, 18}, {0x61, 0, 0x19, 0}},
        {WM_CHAR, 0x62, (1u << 29) | (1u << 30), {}, {0, 0x62, 0x9, 1}},
        {WM_CHAR, 0x62, 0, {16, 17}, {0, 0x62, 0x31, 0}},
        {0x0200, 5, 0xFFFFFFFFu, {16}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        host.held = c.held;
        host.keys.Push(c.message, c.wparam, c.lparam);
        // Filled with nines so that a field the poll does not write shows up. This matters most
        // for the last row, where a message that is no key message still answers true but must
        // yield an event of zeros.
        event = GUIKeyEvent{9, 9, 9, 9};
        ASSERT_TRUE(gui.PollKeyEvent(event)) << c.message;
        EXPECT_EQ(event.virtualKey, c.expected.virtualKey) << c.message << " " << c.wparam;
        EXPECT_EQ(event.character, c.expected.character) << c.message << " " << c.wparam;
        EXPECT_EQ(event.flags, c.expected.flags) << c.message << " " << c.wparam;
        EXPECT_EQ(event.repeat, c.expected.repeat) << c.message << " " << c.wparam;
    }
    // One message makes one event, so the queue is empty again after the table.
    EXPECT_FALSE(gui.PollKeyEvent(event));
}

// The application's button bits are 0x1 left, 0x2 right and 0x4 middle, while Shift and Ctrl come
// from the key state. The second row pair shows that a button reported as pressed counts even when
// it is not held, so a click shorter than a frame is not lost. All three buttons with both keys
// fill the five flags, 0x1F.
TEST_F(AppGUISystemTest, PointerStateMapsTheApplicationsButtonsAndKeys) {
    AppGUISystem& gui = Start();
    const struct {
        zk_uint32 held, pressed;
        std::set<zk_int32> keys;
        zk_uint32 flags;
    } cases[] = {
        {0x1, 0, {}, GUIPointerState::kLeft},          {0x4, 0, {}, GUIPointerState::kMiddle},
        {0, 0x2, {}, GUIPointerState::kRight},         {0, 0, {17}, GUIPointerState::kCtrl},
        {0x7, 0, {16, 17}, 0x1Fu},                      {0, 0, {16}, GUIPointerState::kShift},
    };
    for (const auto& c : cases) {
        host.mouse = AppGUIMouseState{31, 47, c.held, c.pressed, -2};
        host.held = c.keys;
        GUIPointerState state;
        gui.GetPointerState(state);
        EXPECT_EQ(state.flags, c.flags) << c.held << " " << c.pressed;
        EXPECT_EQ(state.x, 31);
        EXPECT_EQ(state.y, 47);
        EXPECT_EQ(state.wheel, -2);
    }
}

TEST_F(AppGUISystemTest, ClipboardRoundTripInAMovableSharedBlock) {
    AppGUISystem& gui = Start();
    // Starting the system may call the platform too, so the log is emptied to hold just the calls
    // of the copy below.
    plat::win32::testing::ClearCallLog();
    EXPECT_EQ(gui.SetClipboardText(u"abc"), 1);
    const std::vector<std::string> calls = plat::win32::testing::CallLog();
    // Three units and a terminator are 4 * 2 = 8 bytes. 0x2002 is GMEM_DDESHARE with
    // GMEM_MOVEABLE; the clipboard requires movable memory. Format 13 on the next check is
    // CF_UNICODETEXT.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GlobalAlloc(0x2002, 8)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetClipboardData(13)"), calls.end());
    EXPECT_EQ(calls.back(), "CloseClipboard()");
    ZKTX::ZKWString text;
    EXPECT_TRUE(gui.GetClipboardText(text));
    EXPECT_EQ(std::u16string(text.data(), text.size()), u"abc");
    // A second text replaces the first and frees its block.
    EXPECT_EQ(gui.SetClipboardText(u""), 1);
    // The empty text still needs a block for its terminator, so one live block means that the new
    // one exists and the one for "abc" is gone.
    EXPECT_EQ(plat::win32::testing::LiveGlobalBlocks(), 1);
    EXPECT_TRUE(gui.GetClipboardText(text));
    EXPECT_TRUE(text.empty());
}

// Fails one platform call at a time. Setting reports the failure as 0, while getting still answers
// true, so a caller can tell a failed read only by its unchanged output string.
TEST_F(AppGUISystemTest, ClipboardFailuresAnswerZeroOnSetAndLeaveTheOutputOnGet) {
    AppGUISystem& gui = Start();
    for (const ClipboardCall call : {ClipboardCall::Open, ClipboardCall::Alloc, ClipboardCall::Lock,
                                     ClipboardCall::SetData}) {
        plat::win32::testing::FailClipboardCall(call, true);
        EXPECT_EQ(gui.SetClipboardText(u"lost"), 0) << static_cast<int>(call);
        plat::win32::testing::FailClipboardCall(call, false);
        // The clipboard takes ownership of a block only when SetClipboardData succeeds. After a
        // failure at any of these steps the block is still the system's to free.
        EXPECT_EQ(plat::win32::testing::LiveGlobalBlocks(), 0) << "no block left behind";
        // The clipboard was closed again: the next text goes in.
        EXPECT_EQ(gui.SetClipboardText(u"kept"), 1);
        ZKTX::ZKWString text;
        gui.GetClipboardText(text);
        EXPECT_EQ(std::u16string(text.data(), text.size()), u"kept");
        // Emptying the clipboard frees the block of "kept", so the next pass starts from zero live
        // blocks and its count above stays meaningful.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    ZKTX::ZKWString text(u"before");
    for (const ClipboardCall call : {ClipboardCall::Open, ClipboardCall::GetData, ClipboardCall::Lock}) {
        // The clipboard holds a different text than the output string, so a read that got through
        // despite the failure would be noticed.
        gui.SetClipboardText(u"other");
        plat::win32::testing::FailClipboardCall(call, true);
        EXPECT_TRUE(gui.GetClipboardText(text)) << static_cast<int>(call);
        plat::win32::testing::FailClipboardCall(call, false);
        EXPECT_EQ(std::u16string(text.data(), text.size()), u"before") << static_cast<int>(call);
    }
}

TEST_F(AppGUISystemTest, ClipboardTextAboveTheLineLimitIsNotTakenAndReadsStayInTheBlock) {
    AppGUISystem& gui = Start();
    // Puts a raw block on the clipboard without going through the GUI system, which lets a test
    // choose the byte size and leave out the terminator. The copy is cut to the block's size. The
    // block is not freed here because it belongs to the clipboard once it has been handed over.
    const auto place = [](const std::u16string& units, size_t bytes) {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(block), units.data(), std::min(bytes, units.size() * 2));
        GlobalUnlock(block);
        SetClipboardData(CF_UNICODETEXT, block);
        CloseClipboard();
    };
    ZKTX::ZKWString text(u"before");
    const std::u16string atLimit(AppGUISystem::kMaxClipboardUnits, u'x');
    // A text of exactly the limit is accepted; its terminator is not counted. The block below is
    // one unit longer and is refused whole, not cut to the limit.
    place(atLimit + u'\0', (atLimit.size() + 1) * 2);
    EXPECT_TRUE(gui.GetClipboardText(text));
    EXPECT_EQ(text.size(), AppGUISystem::kMaxClipboardUnits);
    text = u"before";
    place(atLimit + u"y" + u'\0', (atLimit.size() + 2) * 2);
    EXPECT_TRUE(gui.GetClipboardText(text));
    EXPECT_EQ(std::u16string(text.data(), text.size()), u"before");
    // No terminator inside the block: only the block's units are read.
    place(u"abcd", 6);
    EXPECT_TRUE(gui.GetClipboardText(text));
    EXPECT_EQ(std::u16string(text.data(), text.size()), u"abc");
}

// Kinds 1 to 14 are valid, and 0 and 15 lie just outside. Kind 2 is the application's own window
// cursor, so it comes from the host and not from the platform's stock cursors.
TEST_F(AppGUISystemTest, CursorsOfEachKindAndRefusedKinds) {
    AppGUISystem& gui = Start();
    EXPECT_EQ(gui.GetCursorHandle(1), LoadCursorW(nullptr, IDC_APPSTARTING));
    EXPECT_EQ(gui.GetCursorHandle(2), host.windowCursor);
    EXPECT_EQ(gui.GetCursorHandle(3), LoadCursorW(nullptr, IDC_CROSS));
    EXPECT_EQ(gui.GetCursorHandle(14), LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_TRUE(gui.ApplyCursor(6));
    EXPECT_EQ(plat::win32::testing::GetCursorState().current, LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_FALSE(gui.ApplyCursor(15));
    EXPECT_FALSE(gui.ApplyCursor(0));
    system->Shutdown();
    system.Reset();

    // Both sources of cursors are taken away before the second system starts: stock cursors no
    // longer load, and the host has none for kind 2. That makes all fourteen kinds fail.
    plat::win32::testing::SetCursorsNotLoaded(true);
    host.windowCursor = nullptr;
    AppGUISystem& bare = Start();
    EXPECT_TRUE(bare.SetCursor(0) == false);
    for (zk_uint16 kind = 1; kind <= 14; ++kind) EXPECT_FALSE(bare.ApplyCursor(kind)) << kind;
    EXPECT_FALSE(bare.SetCursor(3));
    EXPECT_EQ(bare.GetCursorKind(), 0) << "a kind that did not load is not stored";
}

TEST_F(AppGUISystemTest, MeasuringNeedsAnOpenMeasurementAndEmptyTextHasTheScaledHeight) {
    host.highResolution = true;
    AppGUISystem& gui = Start();
    // Starts at 7 so that the zeros below prove that measuring without an open measurement writes
    // the output and does not just return.
    zk_float32 size[2] = {7.0f, 7.0f};
    gui.MeasureText(size, u"abc");
    EXPECT_EQ(size[0], 0.0f);
    EXPECT_EQ(size[1], 0.0f);
    GuiFramework::GUIFont* font = gui.GetFont(0);
    ASSERT_TRUE(gui.BeginTextMeasure(font, &font->style));
    // The refused call leaves the first measurement open, which the measuring below relies on.
    EXPECT_FALSE(gui.BeginTextMeasure(font, &font->style)) << "one measurement at a time";
    gui.MeasureText(size, u"");
    EXPECT_EQ(size[0], 0.0f);
    // The default height of 12 times the high resolution scale of 1.5. Empty text keeps a line's
    // height, whereas null text measures zero.
    EXPECT_EQ(size[1], 18.0f);
    gui.MeasureText(size, nullptr);
    EXPECT_EQ(size[1], 0.0f);
    gui.EndTextMeasure();
    EXPECT_FALSE(gui.IsMeasuring());
    // Passing no style is allowed, and it also shows that ending a measurement makes room for the
    // next.
    EXPECT_TRUE(gui.BeginTextMeasure(font, nullptr));
    gui.EndTextMeasure();
}

// File reader for the font renderer that finds no file, so the test works without any font assets.
bool AppGUIReadNothing(Memory&, const zk_wchar*) { return false; }

// The renderer and font system are locals, while the GUI system belongs to the fixture and would
// outlive them. That is why the system is shut down inside the inner block, before the renderer is
// uninstalled.
TEST_F(AppGUISystemTest, MeasuringLaysTheTextOutInTheApplicationsFontAtTheStylesScale) {
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    ZKGR::ZKFontSystem fonts(device.Get(), GetSystemHeapAllocator());
    AppFontRenderer renderer(&fonts, GetSystemHeapAllocator(), nullptr, AppGUIReadNothing);
    AppFontRenderer::Install(&renderer);
    // The id must match the face id the GUI fonts carry, which is 1 for all of them, or there
    // would be nothing to measure with.
    ASSERT_TRUE(fonts.AddFont(1, ZKTest::ScriptedFont::Make()));  // faceId 1
    {
        AppGUISystem& gui = Start();
        GuiFramework::GUIFont* font = gui.GetFont(0);
        // Measures with a copy of the font's style, so changing the scale does not leak into the
        // next measurement. The checks compare results with each other and so do not depend on the
        // scripted font's exact sizes.
        const auto measure = [&](const zk_wchar* text, zk_float32 scale) {
            GuiFramework::GUIFontStyle style = font->style;
            style.scaleX = style.scaleY = scale;
            zk_float32 size[2] = {0.0f, 0.0f};
            EXPECT_TRUE(gui.BeginTextMeasure(font, &style));
            gui.MeasureText(size, text);
            gui.EndTextMeasure();
            return std::vector<zk_float32>{size[0], size[1]};
        };
        const std::vector<zk_float32> one = measure(u"A", 1.0f);
        const std::vector<zk_float32> two = measure(u"AA", 1.0f);
        const std::vector<zk_float32> scaled = measure(u"AA", 2.0f);
        EXPECT_GT(one[0], 0.0f);
        EXPECT_GT(one[1], 0.0f);
        EXPECT_GT(two[0], one[0]);
        EXPECT_EQ(two[1], one[1]) << "one line either way";
        EXPECT_GT(scaled[0], two[0]);
        EXPECT_GT(scaled[1], two[1]);
        system->Shutdown();
        system.Reset();
    }
    // The installed pointer refers to a local, so it is cleared before that local goes out of
    // scope.
    AppFontRenderer::Install(nullptr);
}

TEST_F(AppGUISystemTest, ShaderFilesAndMissingShadersBindNothing) {
    // The first argument chooses pixel programs when true and vertex programs when false. Valid
    // indices run from 0 to 9 for pixel and 0 to 2 for vertex, and the first index past either end
    // gives null.
    EXPECT_EQ(std::u16string(AppGUISystem::GetShaderPath(false, 0)), u"title:/shader/GUIShader/GUIShader_Tex1.xvu");
    EXPECT_EQ(std::u16string(AppGUISystem::GetShaderPath(false, 2)), u"title:/shader/GUIShader/GUIShader_Color2.xvu");
    EXPECT_EQ(std::u16string(AppGUISystem::GetShaderPath(true, 6)), u"title:/shader/GUIShader/GUIShader_Blend.xpu");
    EXPECT_EQ(std::u16string(AppGUISystem::GetShaderPath(true, 9)),
              u"title:/shader/GUIShader/GUIShader_MultiColor.xpu");
    EXPECT_EQ(AppGUISystem::GetShaderPath(true, 10), nullptr);
    EXPECT_EQ(AppGUISystem::GetShaderPath(false, 3), nullptr);
    AppGUISystem& gui = Start();
    EXPECT_EQ(gui.GetLoadedShaderCount(), 0) << "no device, no files";
    // Nothing is loaded, so there is nothing to bind and the null context must do no harm. Set 99
    // checks that a number beyond the table is ignored as well.
    gui.ApplyShaderSet(nullptr, 0);
    gui.ApplyShaderSet(nullptr, 99);
}

// Placeholder programs for every GUI shader file but the one named missing.
std::u16string g_missingShader;
// Answers false for the missing name, as a failed read would, and otherwise picks a pixel or
// vertex program by the .xpu ending. The length test keeps the subtraction from wrapping around on
// a name shorter than four units.
bool AppGUIReadShader(Memory& memory, const zk_wchar* path) {
    const std::u16string name(path);
    if (name == g_missingShader) return false;
    const ZKTest::Bytes bytes = ZKTest::FilterProgramBytes(name.size() > 4 && name.substr(name.size() - 4) == u".xpu");
    return memory.CopyFrom(bytes.data(), static_cast<zk_uint32>(bytes.size()));
}

// Records the order of the shader binds and what each bound.
class ShaderBindLog : public IDrawContext {
public:
    bool SetVertexDeclaration(ZKGR::ZKVertexDeclaration* value) override {
        order.push_back("declaration");
        declaration = value;
        return true;
    }
    void SetVertexShader(ZKGR::ZKVertexShader* value) override {
        order.push_back("vertex");
        vertex = value;
    }
    void SetPixelShader(ZKGR::ZKPixelShader* value) override {
        order.push_back("pixel");
        pixel = value;
    }
    // Holds one entry for each bind, so a skipped bind shows as a gap and not as a null value.
    std::vector<std::string> order;
    ZKGR::ZKVertexDeclaration* declaration = nullptr;
    // Kept as plain addresses, because the test compares identity and never uses the shader
    // through them.
    const void* vertex = nullptr;
    const void* pixel = nullptr;
};

TEST_F(AppGUISystemTest, ShaderSetsBindPixelThenVertexShaderThenDeclaration) {
    ZKTest::HeadlessDrawDeviceScope device;
    ASSERT_TRUE(device.Ready());
    // Must be set before Initialize, which is when the reader is called for the files.
    g_missingShader = u"title:/shader/GUIShader/GUIShader_CubeTex.xpu";
    // Start cannot be used here: it initializes at once, and the file reader has to be in place
    // before that.
    system = GuiFramework::GUINew<AppGUISystem>(&host);
    system->SetShaderFileReader(AppGUIReadShader);
    ASSERT_TRUE(system->Initialize(Rect{0, 0, 800, 600}, heap.get()));
    // Ten pixel and three vertex programs make 13, less the missing one.
    EXPECT_EQ(system->GetLoadedShaderCount(), 12);
    EXPECT_EQ(system->GetPixelShader(2), nullptr) << "the missing file leaves its entry empty";
    const struct {
        zk_uint32 set;
        // The set number is also the pixel shader index. The vertex shader and declaration share
        // an index and serve several sets: 0 and 1 both use vertex shader 0, while 6 uses 1 and 9
        // uses 2.
        zk_int32 vertex, pixel, declaration;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {6, 1, 6, 1}, {9, 2, 9, 2}};
    for (const auto& c : cases) {
        ShaderBindLog context;
        system->ApplyShaderSet(&context, c.set);
        EXPECT_EQ(context.order, (std::vector<std::string>{"pixel", "vertex", "declaration"})) << c.set;
        EXPECT_EQ(context.pixel, static_cast<const void*>(system->GetPixelShader(c.pixel))) << c.set;
        EXPECT_EQ(context.vertex, static_cast<const void*>(system->GetVertexShader(c.vertex))) << c.set;
        EXPECT_EQ(context.declaration, system->GetDeclaration(c.declaration)) << c.set;
    }
    ShaderBindLog missing;
    // Set 2 lost its pixel shader to the missing file. Its vertex shader and declaration are still
    // bound, so one absent file does not disable the whole set.
    system->ApplyShaderSet(&missing, 2);
    EXPECT_EQ(missing.order, (std::vector<std::string>{"vertex", "declaration"})) << "an empty entry binds nothing";

    // Declaration 2: position float3 at 0, colour 0 at 12, colour 1 at 16, texture 0 float2 at 20.
    D3DVERTEXELEMENT9 elements[8] = {};
    UINT count = 8;
    ASSERT_NE(system->GetDeclaration(2), nullptr);
    ASSERT_EQ(system->GetDeclaration(2)->GetNative()->GetDeclaration(elements, &count), D3D_OK);
    ASSERT_EQ(count, 5u);  // with the end marker
    // Columns are offset, type, usage and usage index. The elements are packed: a float3 takes 12
    // bytes and each colour 4, which gives offsets 0, 12, 16 and 20.
    const int expected[4][4] = {{0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0},
                                {12, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0},
                                {16, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1},
                                {20, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(elements[i].Offset, expected[i][0]) << i;
        EXPECT_EQ(elements[i].Type, expected[i][1]) << i;
        EXPECT_EQ(elements[i].Usage, expected[i][2]) << i;
        EXPECT_EQ(elements[i].UsageIndex, expected[i][3]) << i;
    }
    // The shaders and declarations must go while the device, a local of this test, still exists.
    // The object itself stays usable for these queries until the pointer is reset.
    system->Shutdown();
    EXPECT_EQ(system->GetLoadedShaderCount(), 0);
    EXPECT_EQ(system->GetDeclaration(0), nullptr);
    system.Reset();
}

TEST_F(AppGUISystemTest, DragOnTheEmptyScreenReachesTheApplicationWithTheCapture) {
    Start();
    AppGUIRootWindow* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAppSystem(), system.Get());
    // The press lands on no GUI window, so the root window starts a drag and takes the capture. It
    // keeps both until the same button is released, whatever the right button does meanwhile.
    Frame(100, 120, 0x1);
    EXPECT_EQ(root->GetDragButton(), 1);
    EXPECT_EQ(system->GetWindowManager()->GetCaptureWindow(), root);
    Frame(140, 130, 0x1);
    Frame(150, 130, 0x3);  // right press during the drag
    EXPECT_EQ(root->GetDragButton(), 1) << "no second drag";
    Frame(150, 130, 0x1);
    Frame(150, 130, 0x0);
    EXPECT_EQ(root->GetDragButton(), 0);
    EXPECT_EQ(system->GetWindowManager()->GetCaptureWindow(), nullptr);

    std::vector<std::vector<zk_int32>> presses;
    bool dragMove = false;
    for (const AppMouseEvent& e : host.events) {
        if (e.kind == 9) {
            // Only the frame at 140, 130 is a plain move in mid-drag, so its flags must be exactly
            // the left drag. Moves are kept out of the press list because their number is not what
            // this test fixes.
            if (e.x == 140 && e.y == 130) dragMove = e.flags == AppGUIRootWindow::kLeftDrag;
            EXPECT_EQ(e.wheel, 0);
        } else {
            presses.push_back({e.kind, static_cast<zk_int32>(e.flags), e.x, e.y});
        }
    }
    EXPECT_TRUE(dragMove) << "the move carries the left drag";
    // Entries are kind, flags, x, y. The kinds are 0 left down, 3 right down, 5 right up and 1
    // left up, so the right click inside the drag is passed on without ending it.
    const std::vector<std::vector<zk_int32>> expected = {
        {0, 0, 100, 120}, {3, 0, 150, 130}, {5, 0, 150, 130}, {1, 0, 150, 130}};
    EXPECT_EQ(presses, expected);
}

TEST_F(AppGUISystemTest, ADragFromTheEmptyScreenKeepsReachingTheGameOverAGuiWindow) {
    Start();
    // The window covers 200 to 400 in both directions: 300, 300 is inside it and 100, 100 is on
    // the empty screen.
    TGUIObjectPtr<GuiFramework::GUIWidget> window =
        GuiFramework::GUINew<GuiFramework::GUIWidget>(GuiFramework::GUIString(u"over"));
    ASSERT_EQ(window->Create(system->GetRootWindow(),
                             GuiFramework::GUIWindowCreateInfo{{200, 200, 400, 400}, GuiFramework::GUIWS_TOPLEVEL, 0}),
              1);
    // A press on the window is the window's: the game hears nothing of it.
    Frame(300, 300, 0);
    host.events.clear();
    Frame(300, 300, 0x1);
    Frame(300, 300, 0x0);
    for (const AppMouseEvent& e : host.events) EXPECT_EQ(e.kind, 9) << "only moves reach the game";
    host.events.clear();
    // The same button now goes down outside the window and is released over it. The root's capture
    // decides who gets the input, not the window under the pointer.
    Frame(100, 100, 0);
    Frame(100, 100, 0x1);
    Frame(300, 310, 0x1);
    Frame(300, 310, 0x0);
    std::vector<std::vector<zk_int32>> seen;
    for (const AppMouseEvent& e : host.events) seen.push_back({e.kind, static_cast<zk_int32>(e.flags), e.x, e.y});
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::vector<zk_int32>{9, 1, 300, 310}), seen.end())
        << "the drag's move over the window reaches the game";
    EXPECT_EQ(seen.back(), (std::vector<zk_int32>{1, 0, 300, 310})) << "and so does its release";
    // The window is ended and released before the fixture shuts the system down, so that its
    // memory is back when the blocks are counted.
    window->EndLife();
    window.Reset();
}

TEST_F(AppGUISystemTest, ModifiersWheelAndKeysOfTheRootWindow) {
    Start();
    AppGUIRootWindow* root = Root();
    GUIPointerState pointer;
    pointer.x = 5;
    pointer.y = 6;
    // The handlers are called directly, without a frame, so no drag is running. The left button
    // flag is set on purpose and must not appear in the events, which carry just Shift and Ctrl as
    // 0xC.
    pointer.flags = GUIPointerState::kShift | GUIPointerState::kCtrl | GUIPointerState::kLeft;
    pointer.wheel = -1;
    EXPECT_EQ(root->OnMButtonDown(&pointer), 1);
    EXPECT_EQ(root->OnMouseWheel(&pointer), 1);
    EXPECT_EQ(root->OnLButtonDblClk(&pointer), 1);
    EXPECT_EQ(root->OnMButtonUp(&pointer), 1);
    ASSERT_EQ(host.events.size(), 4u);
    // In call order: middle down, wheel, left double click, middle up. The wheel amount is passed
    // on with kind 10 alone and is 0 in the others, though the pointer state holds -1 throughout.
    const zk_int32 kinds[] = {6, 10, 2, 8};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(host.events[i].kind, kinds[i]);
        EXPECT_EQ(host.events[i].flags, 0xCu) << i;
        EXPECT_EQ(host.events[i].wheel, kinds[i] == 10 ? -1 : 0) << i;
    }
    // The root window reports the key as handled, but no mouse event comes of it.
    EXPECT_EQ(root->OnKeyDown(GUIKeyEvent{0x41, 0x41, 1, 0}), 1);
    EXPECT_EQ(host.events.size(), 4u);
}

// The host's hook sees a command before the root window acts on it. If the hook takes it, the
// built-in action is skipped, as the debug switch that stays off shows.
TEST_F(AppGUISystemTest, MenuCommandsGoToTheApplicationFirst) {
    Start();
    AppGUIRootWindow* root = Root();
    host.takeCommands = true;
    EXPECT_EQ(root->OnMenuCommand(0x10001), 1);
    EXPECT_FALSE(AppDebugSwitches::IsOn(0)) << "the hook took it";
    host.takeCommands = false;
    // Four consecutive ids select display settings 0 to 3, so the setting is the id minus 0x10002.
    for (zk_int32 id = 0x10002; id <= 0x10005; ++id) root->OnMenuCommand(id);
    EXPECT_EQ(host.displaySettings, (std::vector<zk_int32>{0, 1, 2, 3}));
    // The topmost command toggles, so sending it twice returns to the start.
    root->OnMenuCommand(0x10006);
    EXPECT_TRUE(host.topmost);
    root->OnMenuCommand(0x10006);
    EXPECT_FALSE(host.topmost);
    // The ids are not consecutive: switch 0 has 0x10001, and switches 1 to 3 have 0x10007 to
    // 0x10009. After step i, switches 0 to i are on and the later ones still off, which also
    // proves that a command changes no other switch.
    const zk_int32 switches[] = {0x10001, 0x10007, 0x10008, 0x10009};
    for (zk_int32 i = 0; i < 4; ++i) {
        root->OnMenuCommand(switches[i]);
        for (zk_int32 j = 0; j < 4; ++j) EXPECT_EQ(AppDebugSwitches::IsOn(j), j <= i) << i << " " << j;
    }
    root->OnMenuCommand(0x10007);
    EXPECT_FALSE(AppDebugSwitches::IsOn(1));
    root->OnMenuCommand(0x1000A);
    // 1 taken by the hook, 4 display settings, 2 topmost, 4 switches on, 1 switch off and the last
    // id make 13.
    EXPECT_EQ(host.commands.size(), 13u) << "every id reached the hook first";
}

}  // namespace AppGUISystemTest
