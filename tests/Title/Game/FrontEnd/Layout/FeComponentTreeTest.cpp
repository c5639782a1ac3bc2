// The component tree: links, the composite rules and the scene root's own rules.
#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/BufferHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentScene.h"

namespace FeComponentTreeTest {

// A leaf that records what reaches it.
class Leaf : public FeComponentLinked {
public:
    // Without a log the destructor stays silent, which suits the leaves that tests keep on the
    // stack.
    explicit Leaf(std::vector<int>* log = nullptr, int id = 0) : m_log(log), m_id(id) {}
    // The negated id marks a destruction, so the log gives both which leaves died and in what
    // order.
    ~Leaf() override {
        if (m_log != nullptr) m_log->push_back(-m_id);
    }
    // Hits at any point, so a miss seen through the scene comes from the scene's own rules.
    bool HitTest(float, float) const override { return true; }
    void Update(float frames, zk_uint8, const FeMatrix34&) override { updated += frames; }
    void DrawShapes() override { ++shapes; }
    void DrawTexts() override { ++texts; }
    void SetReplacementTextureOnChild(FeTextureProxy* holder, zk_uint32, zk_uint32) override { ++onChild; (void)holder; }
    void SetReplacementTexture(FeTextureProxy*, zk_uint32) override { ++direct; }
    float updated = 0;
    int shapes = 0, texts = 0, onChild = 0, direct = 0;

private:
    std::vector<int>* m_log;
    int m_id;
};

TEST(FeComponentTree, SceneFindsItselfForAnEmptyPathOrFirstIdZero) {
    FeComponentScene scene;
    Leaf leaf;
    scene.AddChild(&leaf);
    const zk_uint32 zeroFirst[] = {0, 7};
    EXPECT_EQ(scene.FindByPath(nullptr, 0), &scene);
    // A zero as the first id ends the path at the scene, and the 7 after it is not looked at.
    EXPECT_EQ(scene.FindByPath(zeroFirst, 2), &scene);
    const zk_uint32 other[] = {7};
    EXPECT_EQ(scene.FindByPath(other, 1), nullptr);  // a leaf matches no path
    // The leaf was declared after the scene and is destroyed first, so it must be unlinked while
    // both are alive.
    scene.RemoveChild(&leaf);
}

TEST(FeComponentTree, ChildrenLinkInOrderAndRemoveFixesTheLinks) {
    FeComponentScene scene, otherScene;
    Leaf a, b, c, stranger;
    scene.AddChild(&a);
    scene.AddChild(&b);
    scene.AddChild(&c);
    otherScene.AddChild(&stranger);
    // A component with another parent is refused with null, and its links stay as they were.
    EXPECT_EQ(scene.RemoveChild(&stranger), nullptr);
    EXPECT_EQ(stranger.GetParent(), &otherScene);
    EXPECT_EQ(scene.GetChildCount(), 3u);

    // Taking out the middle child must join a and c in both directions.
    EXPECT_EQ(scene.RemoveChild(&b), &b);
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.GetPrevious(), &a);
    EXPECT_EQ(scene.RemoveChild(&a), &a);
    EXPECT_EQ(scene.GetFirstChild(), &c);
    EXPECT_EQ(c.GetPrevious(), nullptr);
    // Already removed, so it is no longer a child and the second call gives null.
    EXPECT_EQ(scene.RemoveChild(&a), nullptr);
    scene.RemoveChild(&c);
    otherScene.RemoveChild(&stranger);
}

TEST(FeComponentTree, OnChildCallsReachEveryChildAndTheDirectCallOnlyTheIndexedOne) {
    FeComponentScene scene;
    Leaf children[3];
    for (Leaf& leaf : children) scene.AddChild(&leaf);
    // The last argument is a child index. The on-child call goes to all three leaves, while the
    // direct call goes to the leaf at index 2.
    scene.SetReplacementTextureOnChild(nullptr, 0, 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i].onChild, 1) << i;
        EXPECT_EQ(children[i].direct, i == 2 ? 1 : 0) << i;
    }
    for (Leaf& leaf : children) scene.RemoveChild(&leaf);
}

TEST(FeComponentTree, HiddenSceneDrawsNothingAndMissesHitsButStillUpdates) {
    FeComponentScene scene;
    Leaf leaf;
    scene.AddChild(&leaf);
    // Inactive: neither updated nor drawn.
    scene.Update(1.0f, 0, FeMatrix34::Identity());
    scene.DrawShapes();
    EXPECT_EQ(leaf.updated, 0.0f);
    EXPECT_EQ(leaf.shapes, 0);

    scene.Start();
    // Starting marks everything as changed, and the update below clears the flags even though the
    // scene is hidden by then.
    EXPECT_EQ(scene.GetChangeFlags(), FeChange::kEverything);
    EXPECT_TRUE(scene.HitTest(1, 1));
    scene.SetHidden(true);
    scene.Update(2.0f, 0, FeMatrix34::Identity());
    scene.DrawShapes();
    scene.DrawTexts();
    // Just the 2 from this update counts; the 1 sent before the start did not arrive.
    EXPECT_EQ(leaf.updated, 2.0f);
    EXPECT_EQ(scene.GetChangeFlags(), 0);
    EXPECT_EQ(leaf.shapes + leaf.texts, 0);
    EXPECT_FALSE(scene.HitTest(1, 1));

    scene.SetHidden(false);
    scene.DrawShapes();
    scene.DrawTexts();
    EXPECT_EQ(leaf.shapes, 1);
    EXPECT_EQ(leaf.texts, 1);
    scene.Stop();
    scene.DrawShapes();
    // The count stays at 1 from the visible draw, because a stopped scene does not draw.
    EXPECT_EQ(leaf.shapes, 1);
    scene.RemoveChild(&leaf);
}

TEST(FeComponentTree, SceneMatrixAndColumnsAreTransposedIntoRows) {
    FeComponentScene scene;
    FloScene record{nullptr, 42, 0, 10.0f, 20.0f};
    // -1 is the id before a scene record is set.
    EXPECT_EQ(scene.GetSceneId(), -1);
    scene.SetScene(record);
    EXPECT_EQ(scene.GetSceneId(), 42);
    float x, y;
    scene.GetPosition(x, y);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);

    // Four columns of three values, the last being the translation. Its 5 and 6 end up in the
    // fourth entry of rows 0 and 1.
    const float columns[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 0}};
    scene.SetLocalMatrixColumns(columns, true);
    EXPECT_EQ(scene.GetWorldMatrix().m[0][3], 5.0f);
    EXPECT_EQ(scene.GetWorldMatrix().m[1][3], 6.0f);
    EXPECT_EQ(scene.GetChangeFlags(), FeChange::kTranslation);
    // The flag tells whether the change is a translation alone. The earlier call with true left
    // kTranslation, and this one leaves exactly kMatrix.
    scene.SetLocalMatrix(FeMatrix34::Identity(), false);
    EXPECT_EQ(scene.GetChangeFlags(), FeChange::kMatrix);
}

TEST(FeComponentTree, ReleaseResourcesDestroysAndFreesEveryChild) {
    ZKTest::BufferHeap heap(64 * 1024);
    std::vector<int> log;
    FeComponentScene scene;
    // These leaves come from the heap because ReleaseResources destroys and frees them, so it must
    // be given the same heap they were allocated from.
    for (int id = 1; id <= 3; ++id) scene.AddChild(new (heap.get()) Leaf(&log, id));
    scene.ReleaseResources(heap.get());
    // Destruction follows the order in which the children were added.
    EXPECT_EQ(log, (std::vector<int>{-1, -2, -3}));
    EXPECT_EQ(scene.GetFirstChild(), nullptr);
}

}  // namespace FeComponentTreeTest
