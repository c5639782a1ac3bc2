// Component paths, component and scene proxies, their property objects and frame controls, and the
// layout scene proxies they resolve through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloWriter.h"
#include "Fixtures/PanicText.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FexComponentProxyTest {

using FrontendEx::ComponentFrameCtrl;
using FrontendEx::ComponentHolder;
using FrontendEx::ComponentPath;
using FrontendEx::FexDynamicLayoutScene;
using FrontendEx::FexLayoutResourceProxy;
using FrontendEx::FexLayoutSceneHolder;
using FrontendEx::FexNullLayoutScene;
using FrontendEx::FexStyledCaption;
using FrontendEx::FexVector2;
using FrontendEx::SceneObjProxy;

// The ids that SetCaption and SetStyledCaption look for. The test scene is built with the same
// constants, so both sides agree on them.
constexpr zk_uint32 kCaption = SceneObjProxy::kCaptionId;
constexpr zk_uint32 kStyle = SceneObjProxy::kStyledCaptionId;

TEST(FexComponentPath, BuildsPathsFromSelfPlaceholdersAndParents) {
    const ComponentPath self = ComponentPath::Self();
    const ComponentPath none = ComponentPath::None();
    struct Case {
        const char* what;
        ComponentPath got;
        ComponentPath want;
    };
    // The self path is neutral when joined: it vanishes as soon as a real id follows. Going up
    // from a single id gives self, and the parents of self, none and the empty path are
    // themselves, so repeated calls to Parent come to rest. Instantiate puts the number in place
    // of the id 99999000 and leaves a path without that id as it is.
    const Case cases[] = {
        {"[self] + [5, 6]", ComponentPath::Concat(self, {5, 6}), {5, 6}},
        {"[4] + [5, 6]", ComponentPath::Concat({4}, {5, 6}), {4, 5, 6}},
        {"[self] append 7", ComponentPath::Append(self, 7), {7}},
        {"[3] append 7", ComponentPath::Append({3}, 7), {3, 7}},
        {"parent of [7]", ComponentPath::Parent({7}), self},
        {"parent of [5, 6]", ComponentPath::Parent({5, 6}), {5}},
        {"parent of [self]", ComponentPath::Parent(self), self},
        {"parent of [none]", ComponentPath::Parent(none), none},
        {"parent of []", ComponentPath::Parent(ComponentPath()), ComponentPath()},
        {"instantiate", ComponentPath::Instantiate({99992000, 99999000, 3}, 12), {99992000, 12, 3}},
        {"instantiate without placeholder", ComponentPath::Instantiate({1, 2}, 12), {1, 2}},
        {"placeholder then path", ComponentPath::AppendPlaceholderThen({1}, {2}), {1, 99999000, 2}},
        {"placeholder then path then pair", ComponentPath::AppendPlaceholderThen(self, {2}, 3, 4),
         {99999000, 2, 3, 4}},
    };
    for (const Case& c : cases) EXPECT_TRUE(ComponentPath::Equals(c.got, c.want)) << c.what;
    EXPECT_TRUE(ComponentPath::IsSelf(self));
    // The self id in front is not enough; the path must hold nothing else.
    EXPECT_FALSE(ComponentPath::IsSelf({99999998, 1}));
    EXPECT_TRUE(ComponentPath::IsNone(none));
    // Order counts, and so does length: a path does not equal a longer one that starts with it.
    EXPECT_FALSE(ComponentPath::Equals({1, 2}, {2, 1}));
    EXPECT_FALSE(ComponentPath::Equals({1}, {1, 1}));
}

TEST(FexComponentPath, ANinthIdPanicsAndTheInputsStayAsTheyWere) {
    // Eight ids fill a path. Append makes 8 + 1 and Concat 1 + 8, so both reach the ninth.
    const ComponentPath eight{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ZKTest::PanicText([&] { ComponentPath::Append(eight, 9); }), "out of memory.");
    EXPECT_EQ(ZKTest::PanicText([&] { ComponentPath::Concat({1}, eight); }), "out of memory.");
    // The panic comes back to the test as text, so the source path can still be checked
    // afterwards.
    EXPECT_EQ(eight.GetCount(), 8u);
}

// A component that records what the property objects and the frame control ask of it.
class RecordingComponent : public FeComponentBase {
public:
    void GetPosition(float& x, float& y) const override {
        x = position[0];
        y = position[1];
    }
    void GetSize(float& w, float& h) const override {
        w = size[0];
        h = size[1];
    }
    // Label 100 has a length of its own, which lets a test see which label was asked for: 40 for
    // the gauge's label, 7 for another.
    float GetLabelLength(zk_uint32 labelId) const override { return labelId == 100 ? 40.0f : 7.0f; }
    void SetPlaying(bool playing) override { log.push_back(playing ? "play" : "pause"); }
    // The log entry carries the stopped flag, so a test sees in one list both the order of the
    // calls and how the frame was set.
    void SetFrame(float value, bool stopped) override {
        frame = value;
        log.push_back(stopped ? "frame stopped" : "frame");
    }
    void SetHidden(bool value) override { hidden = value; }
    // Keeps the flag beside the matrix: Position has to announce that only the translation
    // matters.
    void SetLocalMatrix(const FeMatrix34& m, bool translationOnly) override {
        matrix = m;
        translation = translationOnly;
    }
    // The quad index is stored as a fifth byte, so one comparison covers the colour and the quad
    // it went to.
    void SetQuadColour(zk_uint8 r, zk_uint8 g, zk_uint8 b, zk_uint8 a, zk_uint32 quad) override {
        colour = {r, g, b, a, static_cast<zk_uint8>(quad)};
    }
    // Assigning a null pointer to the string is not allowed, so the Text property must turn null
    // into an empty text before it calls this.
    void SetTextCopy(const zk_wchar* value, zk_uint32 maximumLength) override {
        text = value;
        textLength = maximumLength;
    }
    // Only the upper bounds are tested: (1, 1) hits and (11, 1) misses.
    bool HitTest(float x, float y) const override { return x < 10.0f && y < 10.0f; }

    float position[2] = {100.0f, 40.0f};
    float size[2] = {200.0f, 60.0f};
    float frame = 0.0f;
    bool hidden = false;
    bool translation = false;
    FeMatrix34 matrix{};
    std::vector<zk_uint8> colour;
    std::u16string text;
    zk_uint32 textLength = 0;
    std::vector<std::string> log;
};

TEST(FexComponentProxy, PropertyObjectsActOnTheComponentTheProxyStandsFor) {
    RecordingComponent component;
    const ComponentHolder holder(&component);
    // The component stores the opposite value: visible false arrives as hidden true.
    holder.Visible.SetVisible(false);
    EXPECT_TRUE(component.hidden);
    holder.Visible.SetVisible(true);
    EXPECT_FALSE(component.hidden);
    // The position goes into the last column of a 3 x 4 matrix and the rest stays identity, hence
    // the 1 at [0][0] and the 0 at [0][1].
    holder.Position.Set(12.0f, -3.0f);
    EXPECT_TRUE(component.translation);
    EXPECT_EQ(component.matrix.m[0][3], 12.0f);
    EXPECT_EQ(component.matrix.m[1][3], -3.0f);
    EXPECT_EQ(component.matrix.m[0][0], 1.0f);
    EXPECT_EQ(component.matrix.m[0][1], 0.0f);
    // Packed with alpha in the top byte: 0x80FF4020 is alpha 80, red FF, green 40, blue 20. The
    // component takes red first and alpha fourth, followed by quad 0.
    holder.Color.SetColor(0x80FF4020u);
    EXPECT_EQ(component.colour, (std::vector<zk_uint8>{0xFF, 0x40, 0x20, 0x80, 0}));
    holder.Text.SetText(u"abc");
    EXPECT_EQ(component.text, u"abc");
    EXPECT_EQ(component.textLength, 4u) << "the length plus one";
    holder.Text.SetText(nullptr);
    EXPECT_EQ(component.text, u"");
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit an int
    // as a literal. It has no positive counterpart, so number formatting that simply negates its
    // input would fail here.
    holder.Text.SetNumber(-2147483647 - 1);
    EXPECT_EQ(component.text, u"-2147483648");
    EXPECT_TRUE(holder.HitTest(1.0f, 1.0f));
    EXPECT_FALSE(holder.HitTest(11.0f, 1.0f));

    // A copy's property objects resolve through the copy.
    ComponentHolder other(nullptr);
    const ComponentHolder copy(holder);
    other = copy;
    // The component was last set visible, so hidden can only become true if the copy's own
    // property reaches it.
    copy.Visible.SetVisible(false);
    EXPECT_TRUE(component.hidden);
}

TEST(FexComponentProxy, ScreenValuesScaleTheDesignSpaceToTheScreen) {
    RecordingComponent component;
    const ComponentHolder holder(&component);
    // Both axes scale by 1.5, as 1920 / 1280 and 1080 / 720: the position (100, 40) becomes (150,
    // 60) and the size (200, 60) becomes (300, 90).
    const FexVector2 position = FrontendEx::GetScreenValue(holder.Position, 1920.0f, 1080.0f);
    EXPECT_FLOAT_EQ(position.x, 150.0f);
    EXPECT_FLOAT_EQ(position.y, 60.0f);
    const FexVector2 size = FrontendEx::GetScreenValue(holder.Size, 1920.0f, 1080.0f);
    EXPECT_FLOAT_EQ(size.x, 300.0f);
    EXPECT_FLOAT_EQ(size.y, 90.0f);

    // Without a draw the screen is the design space; a draw at 1920 x 1080 makes it 1.5 times.
    FeLayoutTestSupport::SystemOnHeap system;
    // This overload takes the screen size from the layout system, which has drawn nothing yet, so
    // the factor is 1.
    EXPECT_FLOAT_EQ(FrontendEx::GetScreenValue(holder.Position).x, 100.0f);
    ZKTest::FloFileSpec spec;
    // The smallest file that will do: group 1 without parts, and a scene 1 for CreateScene to
    // find.
    spec.groups = {ZKTest::FloGroupSpec{}};
    spec.groups[0].id = 1;
    spec.scenes = {{1, 0, 0, 0}};
    std::vector<zk_uint8> bytes = ZKTest::WriteFloFile(spec);
    FeLayoutFile file;
    ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    ASSERT_NE(FeLayoutSystem::CreateScene(&file, 1, 0, 0), nullptr);
    FeLayoutTestSupport::RecordingContext context;
    // The size of this viewport is what the system goes by after the draw; 1920 x 1080 gives the
    // same result as the explicit overload above.
    context.viewport = {0.0f, 0.0f, 1920.0f, 1080.0f};
    FeLayoutSystem::DrawScenes(context);
    const FexVector2 scaled = FrontendEx::GetScreenValue(holder.Position);
    EXPECT_FLOAT_EQ(scaled.x, 150.0f);
    EXPECT_FLOAT_EQ(scaled.y, 60.0f);
}

TEST(FexComponentProxy, FrameControlPausesAndSetsFramesFromOneAndGaugeRatios) {
    RecordingComponent component;
    ComponentHolder holder(&component);
    // The caller counts frames from 0 and the component from 1, so 5 arrives as 6. The animation
    // is paused first, then the frame is set without the stopped flag.
    holder.Frame.SetFrame(5.0f, 0);
    EXPECT_EQ(component.frame, 6.0f);
    EXPECT_EQ(component.log, (std::vector<std::string>{"pause", "frame"}));
    // 0.25 of the 40 frames of label 100 is 10, plus 1 for the first frame: frame 11.
    holder.Frame.SetRatio(0.25f);
    EXPECT_EQ(component.frame, 0.25f * 40.0f + 1.0f) << "a quarter of label 100, plus 1";
    EXPECT_EQ(holder.Frame.GetLabelLength(3), 7.0f);

    // A holder without a component: plays and ratios are ignored and the queries answer 0 or
    // false, so callers need no null check.
    ComponentHolder empty;
    empty.Frame.SetRatio(0.5f);
    empty.Frame.PlayAnimation(102, 1, 0.0f);
    EXPECT_EQ(empty.Frame.GetCurrentAnimation(), 0u);
    EXPECT_FALSE(empty.Frame.IsPlaying(102));
    EXPECT_EQ(empty.Frame.GetLabelLength(100), 0.0f);
}

// Scene 1: the root holds 5 (a caption 99990002 and 7, which holds the image 9 and has no caption)
// and 8, whose style holder 99993005 holds the text 11, beside a caption of its own.
ZKTest::FloFileSpec CaptionScene() {
    ZKTest::FloFileSpec spec;
    spec.shapes = {{10, {ZKTest::FloQuadSpec{}}}};
    // The text box and one of the groups both have id 4. The kind of a part tells which is meant:
    // 8 takes the text box, 4 the group and 1 the shape.
    ZKTest::FloTextBoxSpec box;
    box.id = 4;
    spec.textBoxes = {box};
    // element names what the part shows and id is what a path finds it by. part(2, 4, 5) puts
    // group 2 into its parent under the id 5.
    const auto part = [](zk_uint16 element, zk_uint16 kind, zk_uint32 id) {
        ZKTest::FloPartSpec p;
        p.elementId = element;
        p.kind = kind;
        p.lookupId = id;
        return p;
    };
    const auto group = [](zk_uint16 id, std::vector<ZKTest::FloPartSpec> parts) {
        ZKTest::FloGroupSpec g;
        g.id = id;
        g.frameCount = 10;
        g.hasEvents = true;  // every part gets an object of its own, found by its id
        g.parts = std::move(parts);
        return g;
    };
    // Read from the root, group 1: id 5 is group 2, with a caption and id 7 (group 3). Id 8 is
    // group 4, with a caption and the style holder (group 5). Id 7 itself has no caption and its
    // image 9 lies one level deeper, which the tests use to see how far up the search goes.
    spec.groups = {
        group(1, {part(2, 4, 5), part(4, 4, 8)}),
        group(2, {part(4, 8, kCaption), part(3, 4, 7)}),
        group(3, {part(10, 1, 9)}),
        group(4, {part(4, 8, kCaption), part(5, 4, kStyle)}),
        group(5, {part(4, 8, 11)}),
    };
    spec.scenes = {{1, 0, 0, 0}};
    return spec;
}

// The text shown by the field at (or directly below) the path, or "-" without one.
std::u16string TextAt(FeLayoutSceneLinked* scene, std::vector<zk_uint32> path) {
    FeComponentLinked* found = scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    // A path that finds nothing gives null here and in the second cast as well, so it ends up as
    // "-".
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (field == nullptr) {
        // A caption id may lead to a composite around the text. Only its first child is looked at.
        auto* composite = dynamic_cast<FeComponentComposite*>(found);
        field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
    }
    // "-" stands for no field or no text pointer. An emptied caption gives "" instead, so the two
    // can be told apart.
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

// A layout source whose file a test hands over when it likes; counts the asks.
class ScriptedSource : public FexLayoutResourceProxy {
public:
    // Every ask counts, whether or not there is a file, so the tests can see when a scene proxy
    // comes back to its source.
    const FeLayoutFile* GetLayout() override {
        ++asks;
        return file;
    }
    const FeLayoutFile* file = nullptr;
    zk_int32 asks = 0;
};

// Writes and attaches the caption scene's file before each test. The bytes are a member declared
// before the file, so they stay in place for as long as the file exists.
class FexSceneProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        bytes = ZKTest::WriteFloFile(CaptionScene());
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    FeLayoutTestSupport::SystemOnHeap system;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

TEST_F(FexSceneProxyTest, AProxyResolvesOnceItsSceneExistsWithoutBeingRebuilt) {
    ScriptedSource source;
    // Takes only the source and the scene id; the scene is made at the first use that finds a
    // layout.
    FexDynamicLayoutScene dynamic(&source, 1);
    // Made before there is a scene. The proxy keeps the scene proxy and the path and looks the
    // component up on each Get, so it need not be made anew when the scene appears or is replaced.
    const SceneObjProxy seven(&dynamic, {5, 7});
    const SceneObjProxy root(&dynamic);
    EXPECT_EQ(seven.Get(), nullptr);
    EXPECT_EQ(dynamic.GetLayout(), nullptr);
    // One ask from seven.Get() and one from GetLayout(): the missing layout is not remembered.
    EXPECT_EQ(source.asks, 2) << "no layout yet: asked again on each use";
    source.file = &file;
    ASSERT_NE(seven.Get(), nullptr);
    FeLayoutSceneLinked* scene = dynamic.GetScene();
    EXPECT_EQ(seven.Get(), scene->FindComponent(5, 7));
    // A proxy made without a path stands for the root of the scene.
    EXPECT_EQ(root.Get(), scene->GetRoot());
    EXPECT_EQ(seven.Child({9}).Get(), scene->FindComponent(5, 7, 9));
    EXPECT_EQ(seven.Parent().Get(), scene->FindComponent(5));
    // An empty path finds nothing. It must not be taken for the root, which is what leaving the
    // path out gives.
    EXPECT_EQ(SceneObjProxy(&dynamic, ComponentPath()).Get(), nullptr);
    EXPECT_EQ(SceneObjProxy(&dynamic, {5, 3}).Get(), nullptr);
    EXPECT_EQ(dynamic.GetLayout(), &file);
    // All the lookups above shared one scene; a second one would be counted here.
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 1u) << "made once";

    // Destroys the scene too and does not just forget it, so the pointer in scene must not be used
    // from here on.
    dynamic.ReleaseScene();
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    EXPECT_FALSE(dynamic.HasScene());
    ASSERT_NE(seven.Get(), nullptr) << "made again on the next use";
    // A scene the layout system destroyed is forgotten, not handed out.
    FeLayoutSystem::DestroyAllScenes();
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    ASSERT_NE(seven.Get(), nullptr);
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 1u);
}

TEST_F(FexSceneProxyTest, AFailedCreationHoldsNothingAndTheNextUseTriesAgain) {
    ScriptedSource source;
    source.file = &file;
    FexDynamicLayoutScene missing(&source, 2);  // no scene 2 in the file
    EXPECT_EQ(missing.GetScene(), nullptr);
    EXPECT_EQ(missing.GetScene(), nullptr);
    // Two tries, two asks: a failure is not remembered, so a scene that becomes available later
    // can still be made.
    EXPECT_EQ(source.asks, 2);
    EXPECT_EQ(FeLayoutSystem::GetSceneCount(), 0u);
    // Having no source at all is allowed and means no scene.
    FexDynamicLayoutScene noSource(nullptr, 1);
    EXPECT_EQ(noSource.GetScene(), nullptr);
}

TEST_F(FexSceneProxyTest, ADefaultProxyMakesEveryOperationANoOp) {
    const SceneObjProxy proxy;
    // A default proxy points at one shared null scene instead of a null pointer, so its operations
    // need no check for a missing scene.
    EXPECT_EQ(proxy.GetSceneProxy(), FexNullLayoutScene::Instance());
    EXPECT_TRUE(ComponentPath::IsNone(proxy.GetPath()));
    EXPECT_EQ(proxy.Get(), nullptr);
    proxy.Visible.SetVisible(false);
    proxy.Position.Set(1.0f, 2.0f);
    // Reading without a component gives zeros rather than leaving the values unset.
    EXPECT_EQ(proxy.Position.Get().x, 0.0f);
    EXPECT_EQ(proxy.Size.Get().y, 0.0f);
    proxy.Text.SetText(u"x");
    proxy.Text.SetTextId(FeTextId{1, 2});
    proxy.Image.SetImage(nullptr, 0, 0);
    proxy.Color.SetColor(0xFFFFFFFFu);
    proxy.SetCaption(u"x");
    // The result tells whether a text was placed, and here there is nowhere to put it.
    EXPECT_FALSE(proxy.SetStyledCaption({u"x", 112, 11}));
    EXPECT_FALSE(proxy.HitTest(0.0f, 0.0f));
    // A child of a default proxy keeps the null scene, so whole chains of calls stay without
    // effect.
    SceneObjProxy copy = proxy.Child({5});
    copy.Frame.PlayAnimation(102, 1, 0.0f);
    EXPECT_EQ(copy.Frame.GetCurrentAnimation(), 0u);
    FexNullLayoutScene::Instance()->GetFrameCtrl().PlayAnimation(102, 0, 0.0f);
    EXPECT_EQ(FexNullLayoutScene::Instance()->GetFrameCtrl().GetCurrentAnimation(), 0u);
    FexNullLayoutScene::Instance()->ResetScene();
    EXPECT_EQ(FexNullLayoutScene::Instance()->GetLayout(), nullptr);
}

TEST_F(FexSceneProxyTest, CaptionsGoBelowTheComponentOrElseBelowItsParent) {
    // This holder is handed a finished scene and does not make one. The test creates the scene and
    // destroys it itself at the end.
    FexLayoutSceneHolder holder;
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
    ASSERT_NE(scene, nullptr);
    holder.SetScene(scene);
    SceneObjProxy(&holder, {5}).SetCaption(u"own");
    EXPECT_EQ(TextAt(scene, {5, kCaption}), u"own");
    SceneObjProxy(&holder, {5, 7}).SetCaption(u"parent's");
    EXPECT_EQ(TextAt(scene, {5, kCaption}), u"parent's") << "7 has no caption: its parent's takes the text";

    // The styled caption: the style holder plays the look and its child takes the text, the plain
    // caption is emptied.
    SceneObjProxy(&holder, {8}).SetCaption(u"plain");
    // The style holder below 8 is to play label 112, and its child 11 takes the text.
    EXPECT_TRUE(SceneObjProxy(&holder, {8}).SetStyledCaption({u"styled", 112, 11}));
    EXPECT_EQ(TextAt(scene, {8, kStyle, 11}), u"styled");
    EXPECT_EQ(TextAt(scene, {8, kCaption}), u"");
    // A label the file does not have does not stop the text: the call above returned true and the
    // holder just stays without a current label.
    EXPECT_EQ(scene->FindComponent(8, kStyle)->GetCurrentLabel(nullptr), 0u) << "the file has no label 112";
    // Without a style holder the plain caption takes the text; from 7 its parent's.
    EXPECT_TRUE(SceneObjProxy(&holder, {5, 7}).SetStyledCaption({u"up", 112, 11}));
    EXPECT_EQ(TextAt(scene, {5, kCaption}), u"up");
    // The search goes up one level only. Neither 9 nor its parent 7 has a caption, and the one
    // below 5 is out of reach, so the call fails.
    EXPECT_FALSE(SceneObjProxy(&holder, {5, 7, 9}).SetStyledCaption({u"none", 112, 11}));

    // Detached before the scene is destroyed, so the holder is not left with a pointer to a dead
    // scene.
    holder.SetScene(nullptr);
    EXPECT_EQ(SceneObjProxy(&holder, {5}).Get(), nullptr);
    FeLayoutSystem::DestroyScene(scene);
}

TEST_F(FexSceneProxyTest, TheSceneFrameControlPlaysOnTheSceneAndResetRestartsIt) {
    FexLayoutSceneHolder holder;
    FeLayoutSceneLinked* scene = FeLayoutSystem::CreateScene(&file, 1, 0, 0);
    ASSERT_NE(scene, nullptr);
    holder.SetScene(scene);
    // Stopped on purpose, so an active root afterwards can only come from the reset.
    scene->Stop();
    holder.ResetScene();
    EXPECT_TRUE(scene->GetRoot()->IsActive()) << "reset: the scene runs again from frame 1";
    holder.GetFrameCtrl().PlayAnimation(555, 1, 0.0f);
    // Compares the two ways to the same value instead of a fixed number: the scene's frame control
    // reports the current label of the root.
    EXPECT_EQ(holder.GetFrameCtrl().GetCurrentAnimation(), scene->GetRoot()->GetCurrentLabel(nullptr));
    FeLayoutSystem::DestroyScene(scene);
}

}  // namespace FexComponentProxyTest
