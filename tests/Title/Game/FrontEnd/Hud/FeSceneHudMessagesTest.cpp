// The HUD's text notices and the area name: the event message's time and close, the server text
// that fits (10 seconds) or scrolls (three passes), and the area-name picture loaded through the
// icon manager, shown with its sound once there, a second request while the first still loads
// letting the first go.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Graphics/Font/ScriptedFont.h"
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"
#include "Framework/Source/Draw/System/AppFontRenderer.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/TextureFileResourceObject.h"
#include "Title/Game/FrontEnd/Hud/FeHudSceneLayout.h"
#include "Title/Game/FrontEnd/support/FeManagerHostFake.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneEventMessage.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneMapName.h"
#include "Title/Source/Game/FrontEnd/Hud/FeSceneServerMessage.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeSceneHudMessagesTest {

using FeHudSceneTest::Group;
using FeHudSceneTest::kFrame;
using FeHudSceneTest::Text;
using FeHudSceneTest::TextAt;

TEST(FeSceneEventMessageTest, ShowsItsTextForItsTimeThenCloses) {
    FeHudSceneTest::SceneLayout layout(
        {Group(99992544, {Group(99992608, {Group(99992608, {Text(99990002)})})})});
    FeSceneEventMessage message;
    ASSERT_TRUE(layout.Attach(message));
    EXPECT_TRUE(message.IsClosed());
    message.CloseMessage();
    EXPECT_TRUE(message.IsAtLabel(101)) << "a resting message plays nothing";

    message.Show(u"A door opened", 1.0f);
    EXPECT_TRUE(message.IsAtLabel(102));
    EXPECT_FALSE(message.IsClosed());
    EXPECT_EQ(TextAt(message, {99992544, 99992608, 99992608, 99990002}), u"A door opened");
    // After 59 steps a one-second message must still have time left, and two more must end it.
    // Using two instead of one leaves a step of slack for rounding as the time is counted down.
    for (int frame = 0; frame < 59; ++frame) message.Update(kFrame);
    EXPECT_TRUE(message.IsAtLabel(102));
    message.Update(kFrame);
    message.Update(kFrame);
    EXPECT_TRUE(message.IsAtLabel(104));
    EXPECT_LT(message.GetTimeLeft(), FeSceneEventMessage::kMinimumTime);
    message.Update(kFrame);
    EXPECT_TRUE(message.IsAtLabel(104)) << "104 plays once";

    // Closed before its time, and a reset rests it without an animation.
    message.Show(nullptr, 5.0f);
    // A null text still opens this message, with an empty element, unlike the server message
    // below, which ignores it. With 5 seconds asked and no update run, the 104 that follows can
    // only come from CloseMessage.
    EXPECT_EQ(TextAt(message, {99992544, 99992608, 99992608, 99990002}), u"");
    message.CloseMessage();
    EXPECT_TRUE(message.IsAtLabel(104));
    message.Reset();
    EXPECT_TRUE(message.IsClosed());
    EXPECT_EQ(message.GetTimeLeft(), 0.0f);
}

// Handed to the renderer as its reader. It refuses every file, so the tests depend on just the
// font added by hand.
bool ReadNoFont(Memory&, const zk_wchar*) {
    return false;
}

// The application's font table with font 2 (glyphs 10 wide at size 20), installed for the test.
class InstalledFont {
public:
    InstalledFont()
        : fonts(GetSystemHeapAllocator()), renderer(&fonts, GetSystemHeapAllocator(), nullptr, ReadNoFont) {
        fonts.AddFont(2, ZKTest::ScriptedFont::Make());
        AppFontRenderer::Install(&renderer);
    }
    // The installed renderer is a member of this object, so the global pointer is cleared before
    // the members are destroyed.
    ~InstalledFont() { AppFontRenderer::Install(nullptr); }
    // Declared before the renderer, which is built with its address: the fonts must exist first
    // and be destroyed last.
    ZKGR::ZKFontSystem fonts;
    AppFontRenderer renderer;
};

// The server text in a box 100 wide, in font 2: ten characters fit.
ZKTest::FloFileSpec ServerLayout() {
    ZKTest::FloFileSpec description = FeHudSceneTest::LayoutBuilder().Build({Group(99992544, {Text(99990002)})});
    description.textBoxes[0].fontId = 2;
    // Ten glyphs of 10 fill the 100 units. The width decides which path a text takes: "Hi" needs
    // 20 and fits, while 800 characters need 8000 and scroll.
    description.textBoxes[0].right = 100;
    description.textBoxes[0].bottom = 20;
    return description;
}

// The font is declared before the layout and the message, so it is installed before a text box
// that names font 2 is built and removed after both are gone.
class FeSceneServerMessageFixture : public ::testing::Test {
protected:
    FeSceneServerMessageFixture() : layout(ServerLayout()) {}
    void SetUp() override { ASSERT_TRUE(layout.Attach(message)); }
    // Frames of the layout system and the scene until the message closes; the seconds it took.
    zk_float32 RunUntilClosed(zk_float32 limit) {
        zk_float32 seconds = 0.0f;
        // The limit ends the loop for a message that does not close, so a caller has to check
        // IsActive or compare the result with the limit.
        while (message.IsActive() && seconds < limit) {
            FeLayoutSystem::UpdateScenes(kFrame);
            message.Update(kFrame);
            seconds += kFrame;
        }
        return seconds;
    }
    InstalledFont font;
    FeHudSceneTest::SceneLayout layout;
    FeSceneServerMessage message;
};

TEST_F(FeSceneServerMessageFixture, ATextThatFitsClosesAfterTenSeconds) {
    EXPECT_EQ(message.GetBoxWidth(), 100.0f);
    EXPECT_EQ(message.GetBoxHeight(), 20.0f);
    message.Show(nullptr);
    EXPECT_FALSE(message.IsActive()) << "a null text is ignored";
    message.Show(u"Hi");
    EXPECT_TRUE(message.IsActive());
    EXPECT_TRUE(message.IsAtLabel(102));
    EXPECT_EQ(message.GetTimeLeft(), 10.0f);
    EXPECT_EQ(message.GetPassesLeft(), 3);
    EXPECT_EQ(TextAt(message, {99992544, 99990002}), u"Hi");
    // The result is a whole number of steps added up in floating point, so it may miss ten seconds
    // slightly; two steps are allowed.
    EXPECT_NEAR(RunUntilClosed(30.0f), 10.0f, 2 * kFrame);
    EXPECT_FALSE(message.IsActive());
    EXPECT_TRUE(message.IsAtLabel(104));
    EXPECT_EQ(TextAt(message, {99992544, 99990002}), u"");
}

TEST_F(FeSceneServerMessageFixture, ALongerTextScrollsThreePassesThenCloses) {
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"maintenance tonight ";
    message.Show(text.c_str());
    // The time left tells which path Show chose: 10 for a text that fits, kScrollingSeconds for a
    // wider one. The text is 40 times 20 characters, 800 in all, against the ten that fit.
    ASSERT_EQ(message.GetTimeLeft(), FeSceneServerMessage::kScrollingSeconds) << "wider than the box";
    const zk_float32 seconds = RunUntilClosed(900.0f);
    EXPECT_FALSE(message.IsActive());
    EXPECT_LE(message.GetPassesLeft(), 0);
    // Staying under the limit shows that the message closed by itself, and passing 10 seconds
    // shows that it did not close by the timer of a fitting text.
    EXPECT_LT(seconds, 900.0f);
    EXPECT_GT(seconds, 10.0f);

    // A second push while one shows starts the count again without opening twice.
    message.Show(u"A");
    message.Show(u"B");
    EXPECT_EQ(message.GetPassesLeft(), 3);
    EXPECT_EQ(TextAt(message, {99992544, 99990002}), u"B");
}

class FeSceneMapNameFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    // The name's image: one textured quad.
    static ZKTest::FloFileSpec NameLayout() {
        ZKTest::FloFileSpec description = FeHudSceneTest::LayoutBuilder().Build({Group(1150002, {Group(1150001)})});
        ZKTest::FloShapeSpec shape;
        shape.id = 1;
        shape.quads.resize(1);
        description.shapes.push_back(shape);
        ZKTest::FloPartSpec part;
        // The part refers to the shape by its id, 1. The first test then looks for the replacement
        // texture on 1150001 inside 1150002.
        part.elementId = 1;
        part.kind = 1;
        description.groups[2].parts.push_back(part);
        return description;
    }
    FeSceneMapNameFixture() : layout(NameLayout()), scene(&manager) {}
    void SetUp() override {
        SetDrawSystem(&draw);
        icons = FeIconTexManager::Create(ZKKR::GetFallbackHeap(), &resources, ZKKR::GetFallbackHeap());
        ASSERT_NE(icons, nullptr);
        manager.SetHost(&host);
        // Attached last, when the draw system, the icon manager and the host are all in place.
        ASSERT_TRUE(layout.Attach(scene));
    }
    void TearDown() override {
        // Detach comes first because the scene gives its picture back to the icon manager, which
        // the next line destroys. The first test has detached already, so a second Detach must do
        // no harm.
        scene.Detach(layout.system.heap.get());
        FeIconTexManager::Destroy();
        draw.EndFrame();
        SetDrawSystem(nullptr);
    }
    // The picture's file as the loader finishes it.
    void Deliver(zk_int32 id) {
        ZKTX::ZKWString path;
        ASSERT_TRUE(GameDataPath::Icon(FeSceneMapName::kIconKind, id, path));
        // The lookup expects a file that the scene's Update has already asked for, so a test must
        // update after Request and before Deliver. The class passed to Find is what the cast
        // relies on.
        auto* file = static_cast<TextureFileResourceObject*>(
            resources.Find(path.c_str(), ZKRF::GetRuntimeClassOf<TextureFileResourceObject>()));
        ASSERT_NE(file, nullptr);
        // Just the four-byte DDS signature, which is enough for OnFileRead to accept the file
        // here. The loaded state is then set by hand, as the loader would do when finished.
        zk_uint8 dds[] = {'D', 'D', 'S', ' '};
        ASSERT_TRUE(file->OnFileRead(dds, sizeof(dds)));
        file->SetLoadState(kResourceLoadLoaded);
    }
    zk_int32 References(zk_int32 id) const {
        return icons->GetReferenceCount(FeIconKey{FeSceneMapName::kIconKind, id});
    }

    TextureTestSupport::FakeDrawSystem draw;
    FeHudSceneTest::SceneLayout layout;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    FeIconTexManager* icons = nullptr;
    FeManagerHostFake host;
    FeManager manager;
    FeSceneMapName scene;
};

TEST_F(FeSceneMapNameFixture, ThePictureLoadsThenShowsWithItsSoundAndIsGivenBackOnDetach) {
    SoundPlaybackTestSupport::HeardSounds heard;
    heard.Clear();
    scene.Update(kFrame);
    EXPECT_EQ(References(100200), 0) << "nothing asked before a request";
    scene.Request(100200);
    // A request made during a fade is kept, not dropped: no reference is taken while the fade
    // runs, and the first update after it takes one.
    host.fadeRunning = true;
    scene.Update(kFrame);
    EXPECT_EQ(References(100200), 0) << "nothing while the screen fades";
    host.fadeRunning = false;
    scene.Update(kFrame);
    EXPECT_EQ(References(100200), 1);
    EXPECT_EQ(scene.GetLoadedId(), 100200);
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetRequestedId(), 100200) << "waits while it loads";
    EXPECT_EQ(scene.GetShownId(), -1);
    Deliver(100200);
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetRequestedId(), -1);
    EXPECT_EQ(scene.GetShownId(), 100200);
    EXPECT_TRUE(scene.IsAtLabel(102));
    const FeComponentBase* image = FeHudSceneTest::Find(scene, {1150002, 1150001});
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->GetReplacementTexture(), nullptr);
    const std::vector<SoundPlaybackTestSupport::HeardSounds::Played> sounds = heard.Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "f100000031");

    scene.Detach(layout.system.heap.get());
    EXPECT_EQ(References(100200), 0);
    // Release follows Detach on the same scene, so the reference Detach returned must not be
    // returned again.
    scene.Release();
    EXPECT_EQ(References(100200), 0) << "given back once only";
}

TEST_F(FeSceneMapNameFixture, ASecondRequestWhileTheFirstLoadsLetsTheFirstGoAndShowsOnlyTheSecond) {
    scene.Request(100200);
    scene.Update(kFrame);
    ASSERT_EQ(References(100200), 1);
    scene.Request(120100);
    // Request itself gives the first picture back, with no Update in between. The first file is
    // never delivered, so the second one shows without waiting for it.
    EXPECT_EQ(References(100200), 0);
    scene.Update(kFrame);
    EXPECT_EQ(References(120100), 1);
    Deliver(120100);
    scene.Update(kFrame);
    EXPECT_EQ(scene.GetShownId(), 120100);
    EXPECT_TRUE(scene.IsAtLabel(102));

    // An id below 1 asks for nothing; closing drops a request and leaves.
    scene.Request(0);
    EXPECT_EQ(scene.GetRequestedId(), -1);
    scene.CloseName();
    EXPECT_TRUE(scene.IsAtLabel(104));
}

}  // namespace FeSceneHudMessagesTest
