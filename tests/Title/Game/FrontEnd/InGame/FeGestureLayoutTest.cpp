// The gesture grids in the in-game menu layout: the fixed texts and the first-open animations of
// the top window, the name lines of the focused gestures, and the select window shown and played
// as it opens and closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Game/FrontEnd/InGame/FeInGameMenuTestSupport.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameMenuGesture.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace FeGestureLayoutTest {

// Builds a two-window layout in memory, makes a scene from it and drives the top and select
// gesture grids over that scene, then reads texts, hidden flags and running animations back from
// the scene's parts. The top grid alone is handed the scene; the select grid is built on the top
// one and reaches the layout through it. Open writes the fixed texts and starts an animation,
// AfterInput fills the name lines, and Close starts the closing animation. The last test makes the
// same calls with no scene, where just the grid's own state can be checked.
constexpr zk_float32 kFrame = 1.0f / 30.0f;
constexpr zk_uint32 kTop = 2010340;
constexpr zk_uint32 kSelect = 2010339;
constexpr zk_uint32 kTitle = 2010241;
constexpr zk_uint32 kHelp = 2010237;
constexpr zk_uint32 kWindow = 99999000;
constexpr zk_uint32 kText = 99990002;

// Two slots (entries 1 and 2) and the same two owned.
class TwoGestures : public FeGestureSource {
public:
    bool IsReady() const override { return true; }
    zk_int32 GetSlotCount() const override { return 2; }
    // Slot 0 gives entry 1 and slot 1 gives entry 2; any other slot gives a default Gesture. The
    // owned list goes through the same method, so owned index 0 is entry 1 too.
    Gesture GetSlotGesture(zk_int32 slot) const override { return slot >= 0 && slot < 2 ? Of(slot + 1) : Gesture(); }
    zk_int32 GetOwnedCount() const override { return 2; }
    Gesture GetOwnedGesture(zk_int32 index) const override { return GetSlotGesture(index); }
    void Equip(zk_int32, zk_int32) override {}
    static Gesture Of(zk_int32 entry) {
        Gesture g;
        g.valid = true;
        g.entryId = entry;
        // The display id is also the message id of the name: entry 1 gives 501, which SetUp's
        // texts map to "Bow", and entry 2 gives 502, "Wave".
        g.displayId = 500 + entry;
        return g;
    }
};

std::vector<zk_uint8> GestureLayoutBytes() {
    using ZKTest::FloTreeGroup;
    using ZKTest::FloTreeLeaf;
    using ZKTest::FloTreeText;
    // A text line is a group with kText as its one child, which is why Line() takes the group's
    // path and appends kText itself.
    auto line = [](zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(kText)}); };
    ZKTest::FloTreeOptions options;
    // The test reads these two labels back: 102 after an Open and 104 after a Close.
    options.labels = {102, 104};
    // Both windows use the same child ids (kTitle, 2010181, kWindow), so a path has to start with
    // kTop or kSelect to name one part.
    return ZKTest::WriteFloFile(ZKTest::FloTreeSpec(
        {FloTreeGroup(kTop, {FloTreeGroup(kTitle, {line(2010181), line(2010182), line(2010183), FloTreeGroup(kWindow)})}),
         FloTreeGroup(kSelect, {FloTreeGroup(kTitle, {line(2010181), line(2010182), FloTreeGroup(kWindow)}),
                                FloTreeGroup(kHelp, {line(2010181), line(2010182)})})},
        options));
}

class FeGestureLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        texts.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg(
            {{19010000, u"Gestures"}, {19019000, u"Perform"}, {19010100, u"Choose"}, {19019010, u"Set"},
             {19019011, u"Back"}, {501, u"Bow"}, {502, u"Wave"}});
        CreateMessageRepository(nullptr, nullptr, &texts, false);
        // The bytes live in a member declared before the file, so the buffer handed to Attach
        // outlasts the file object.
        bytes = GestureLayoutBytes();
        ASSERT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0, GetFeDynamicAllocator());
        ASSERT_NE(scene, nullptr);
        top.SetLayoutScene(scene);
        top.SetSelectGrid(&select);
    }
    void TearDown() override {
        // The grid lets go of the scene before it is destroyed; in the other order it would hold a
        // pointer to a dead scene. The null check below covers a SetUp that stopped at an
        // assertion before the scene was made, as TearDown runs then too.
        top.SetLayoutScene(nullptr);
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
        DestroyMessageRepository();
    }
    FeComponentBase* Find(std::vector<zk_uint32> path) const {
        return scene->FindComponentByPath(path.data(), static_cast<zk_uint32>(path.size()));
    }
    std::u16string Line(std::vector<zk_uint32> path) const {
        path.push_back(kText);
        FeComponentBase* found = Find(path);
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // The id may name the text field itself or a composite around it, so the composite's first
        // child is tried second. A part or text that isn't there reads as "-", which keeps it
        // apart from an empty text.
        if (field == nullptr) {
            auto* composite = dynamic_cast<FeComponentComposite*>(found);
            field = composite != nullptr ? dynamic_cast<FeComponentTextField*>(composite->GetFirstChild()) : nullptr;
        }
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    bool Hidden(std::vector<zk_uint32> path) const {
        FeComponentBase* part = Find(std::move(path));
        // A part that can't be found counts as hidden, so a true answer alone doesn't show that
        // the part exists; the later EXPECT_FALSE on the same path does.
        return part == nullptr || part->IsHidden();
    }
    zk_uint32 Playing(zk_uint32 window) const {
        FrontendEx::FexLayoutSceneHolder holder;
        holder.SetScene(scene);
        FrontendEx::SceneObjProxy part(&holder, FrontendEx::ComponentPath{window, kTitle, kWindow});
        return part.Frame.GetCurrentAnimation();
    }

    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::FmgFileSource texts;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FeInGameMenuTest::RecordingWorld world;
    TwoGestures gestures;
    // The grids keep pointers to the gestures, the world and each other's object, so the members
    // they are given are declared before them and are destroyed after them.
    FeGroupInGameMenuGestureTop top{nullptr, &gestures, &world};
    FeGroupInGameMenuGestureSelect select{&top};
};

TEST_F(FeGestureLayoutTest, OpeningSetsTheFixedTextsAndTheNameLinesFollowTheFocusedGestures) {
    top.Open();
    EXPECT_EQ(Line({kTop, kTitle, 2010181}), u"Gestures");
    EXPECT_EQ(Line({kTop, kTitle, 2010183}), u"Perform");
    EXPECT_EQ(Line({kSelect, kTitle, 2010181}), u"Choose");
    EXPECT_EQ(Line({kSelect, kHelp, 2010181}), u"Set");
    EXPECT_EQ(Line({kSelect, kHelp, 2010182}), u"Back");
    EXPECT_EQ(Playing(kTop), 102u);
    EXPECT_TRUE(Hidden({kSelect, kTitle, kWindow}));
    // The name line belongs to the per-frame step, so each cursor change needs an AfterInput
    // before it is read: cursor 0 is entry 1, "Bow", and cursor 1 is entry 2, "Wave".
    top.AfterInput(kFrame);
    EXPECT_EQ(Line({kTop, kTitle, 2010182}), u"Bow");
    top.SetCursor(1);
    top.AfterInput(kFrame);
    EXPECT_EQ(Line({kTop, kTitle, 2010182}), u"Wave");
    // The select window opens in the same layout with its own name line.
    select.Open();
    EXPECT_FALSE(Hidden({kSelect, kTitle, kWindow}));
    EXPECT_EQ(Playing(kSelect), 102u);
    // The select grid reads its own focus: owned index 0, so "Bow", although the top grid's cursor
    // still stands on slot 1.
    select.AfterInput(kFrame);
    EXPECT_EQ(Line({kSelect, kTitle, 2010182}), u"Bow");
    select.Close();
    EXPECT_EQ(Playing(kSelect), 104u);
    top.Close();
    EXPECT_EQ(Playing(kTop), 104u);
}

TEST(FeGestureLayoutNoSceneTest, WithoutALayoutTheGridsStillRun) {
    FeInGameMenuTest::RecordingWorld world;
    TwoGestures gestures;
    FeGroupInGameMenuGestureTop top{nullptr, &gestures, &world};
    FeGroupInGameMenuGestureSelect select{&top};
    top.SetSelectGrid(&select);
    top.Open();
    top.AfterInput(kFrame);
    select.Open();
    select.AfterInput(kFrame);
    select.Close();
    top.Close();
    // With no message repository made here, the check is on the message id, 500 + entry 1, and not
    // on a text.
    EXPECT_EQ(top.GetNameText(), 501);
}

}  // namespace FeGestureLayoutTest
