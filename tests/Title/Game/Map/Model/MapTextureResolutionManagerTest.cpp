// Texture resolution by distance over counting textures and placed fakes of models: the switching
// distance and its band, always-high, the quarter of the controls evaluated each frame, attaching
// twice, renumbering after a removal, and the squared distance to a turned and scaled box.
#include "Title/Source/Game/Map/Model/MapTextureResolutionManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Framework/Source/Draw/System/MdlErrorTexture.h"

namespace MapTextureResolutionManagerTest {

// The tests attach a control to two textures and a model, feed it camera positions, and read its
// state and the users it placed on the textures. An attached control keeps one user of kind 1 on
// each texture, and one of kind 0 as well while its state is high. Some tests update a control
// directly to check the distance rule; others go through the manager, which numbers the attached
// controls and updates one group of four per frame. Counts that may go negative make a user added
// or removed twice visible.
class CountingTexture final : public MdlTexture {
public:
    CountingTexture() : MdlTexture(nullptr) {}
    Texture* GetTextureObject() const override { return nullptr; }
    void AddUser(zk_int32 kind) override { ++users[kind]; }
    void RemoveUser(zk_int32 kind) override { --users[kind]; }
    // Indexed by kind without a check, so only kinds 0 and 1 may be passed.
    int users[2] = {0, 0};
};

class Model final : public MapTextureResolutionModel {
public:
    const Matrix44& GetWorldMatrix() const override { return world; }
    bool GetLocalBox(Vector4* minimum, Vector4* maximum) const override {
        // Leaves both outputs untouched when there is no box; the distance is then measured to the
        // model's position.
        if (!hasBox) return false;
        *minimum = boxMin;
        *maximum = boxMax;
        return true;
    }
    Matrix44 world = Matrix44::Identity();
    bool hasBox = false;
    Vector4 boxMin{-1, -1, -1, 1};
    Vector4 boxMax{1, 1, 1, 1};
};

// One model with two textures and its control.
struct Placed {
    explicit Placed(MapTextureResolutionManager* manager) : control(manager) {}
    bool Attach(zk_int32 distance) { return control.Attach(list, 2, &model, distance); }
    CountingTexture textures[2];
    // The list points into this object's own textures, so a copied or moved Placed would still
    // point at the old ones. That is why the tests keep pointers to them in their vectors.
    MdlTexture* list[2] = {&textures[0], &textures[1]};
    Model model;
    // Declared last so that it is destroyed first: it detaches while the textures and the model
    // are still there.
    MapTextureResolutionCtrl control;
};

TEST(MapTextureResolution, DistanceZeroGoesHighAtOnceAndNeverLow) {
    MapTextureResolutionManager manager;
    Placed placed(&manager);
    ASSERT_TRUE(placed.Attach(0));
    EXPECT_EQ(placed.textures[0].users[1], 1);
    // Attaching adds the kind 1 users but decides nothing; the first Update does that.
    EXPECT_EQ(placed.control.GetState(), MapTextureResolutionCtrl::kUndecided);
    const Vector4 far{1000, 0, 0, 1};
    placed.control.Update(far, false);
    EXPECT_EQ(placed.control.GetState(), MapTextureResolutionCtrl::kHigh);
    // A second update in the same state must not add a second high user, so the counts below stay
    // at 1.
    placed.control.Update(far, false);
    EXPECT_EQ(placed.textures[0].users[0], 1);
    EXPECT_EQ(placed.textures[1].users[0], 1);
}

TEST(MapTextureResolution, TheBandAboveTheDistanceKeepsTheState) {
    // D = 10: low from 110 square metres on, high below 100. The camera offsets are exact.
    struct Case {
        zk_int8 from;
        Vector4 camera;
        zk_int8 to;
        int highUsers;  // after the update, per texture
    };
    // The models have no box and stand at the origin, so each distance is the sum of the squares:
    // 10, 3, 1 gives 100 + 9 + 1 = 110, and 9, 3, 3 gives 81 + 9 + 9 = 99. Both edges are tested:
    // 110 already goes low, while exactly 100 does not yet go high.
    const Case cases[] = {
        {MapTextureResolutionCtrl::kUndecided, {10, 3, 1, 1}, MapTextureResolutionCtrl::kLow, 0},  // 110
        {MapTextureResolutionCtrl::kUndecided,
         {10, 2, 1, 1},
         MapTextureResolutionCtrl::kUndecided,
         0},  // 105
        {MapTextureResolutionCtrl::kUndecided,
         {10, 0, 0, 1},
         MapTextureResolutionCtrl::kUndecided,
         0},                                                                                       // 100
        {MapTextureResolutionCtrl::kUndecided, {9, 3, 3, 1}, MapTextureResolutionCtrl::kHigh, 1},  // 99
        {MapTextureResolutionCtrl::kHigh, {10, 2, 1, 1}, MapTextureResolutionCtrl::kHigh, 1},      // 105
        {MapTextureResolutionCtrl::kHigh, {10, 3, 1, 1}, MapTextureResolutionCtrl::kLow, 0},       // 110
        {MapTextureResolutionCtrl::kLow, {10, 0, 0, 1}, MapTextureResolutionCtrl::kLow, 0},        // 100
        {MapTextureResolutionCtrl::kLow, {9, 3, 3, 1}, MapTextureResolutionCtrl::kHigh, 1},        // 99
    };
    for (const Case& c : cases) {
        MapTextureResolutionManager manager;
        Placed placed(&manager);
        ASSERT_TRUE(placed.Attach(10));
        // Bring the control into its starting state from the model's own position.
        const Vector4 near{0, 0, 0, 1}, far{100, 0, 0, 1};
        // Near is at distance 0 and goes high; far is at 100 * 100 = 10000, well past 110, and
        // goes low. Undecided needs no update.
        if (c.from == MapTextureResolutionCtrl::kHigh) placed.control.Update(near, false);
        if (c.from == MapTextureResolutionCtrl::kLow) placed.control.Update(far, false);
        ASSERT_EQ(placed.control.GetState(), c.from);
        placed.control.Update(c.camera, false);
        EXPECT_EQ(placed.control.GetState(), c.to)
            << int(c.from) << " at " << c.camera.x << "," << c.camera.y;
        // Going from high to low must also take the high user back, so this is 0 in every state
        // but high.
        EXPECT_EQ(placed.textures[0].users[0], c.highUsers);
    }
}

TEST(MapTextureResolution, AlwaysHighMakesEveryControlHighOnItsFirstUpdate) {
    MapTextureResolutionManager manager;
    manager.SetAlwaysHigh(true);
    std::vector<Placed*> placed;
    for (int i = 0; i < 6; ++i) {
        placed.push_back(new Placed(&manager));
        ASSERT_TRUE(placed.back()->Attach(5));
    }
    const Vector4 far{1000, 0, 0, 1};
    // Four frames reach every group once; the six controls fall into groups 0, 1, 2, 3, 0, 1. At
    // this distance they would go low without the always-high setting.
    for (int frame = 0; frame < 4; ++frame) manager.Update(&far);
    for (Placed* p : placed) {
        EXPECT_EQ(p->control.GetState(), MapTextureResolutionCtrl::kHigh);
        EXPECT_EQ(p->textures[1].users[0], 1);
        // Destroying the control detaches it, which is what brings the manager's count to 0 below.
        delete p;
    }
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST(MapTextureResolution, EachControlIsUpdatedEveryFourthFrame) {
    MapTextureResolutionManager manager;
    std::vector<Placed*> placed;
    for (int i = 0; i < 8; ++i) {
        placed.push_back(new Placed(&manager));
        ASSERT_TRUE(placed.back()->Attach(5));
    }
    EXPECT_TRUE(manager.NeedsRegroup());
    const Vector4 near{0, 0, 0, 1}, far{1000, 0, 0, 1};
    // Newest first: the last attached is numbered 0.
    for (zk_uint16 frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(manager.GetCurrentGroup(), frame);
        manager.Update(&near);
        EXPECT_FALSE(manager.NeedsRegroup());
        for (int i = 0; i < 8; ++i) {
            // The control attached last, at index 7, is number 0, and the one at index 0 is number
            // 7 in group 7 % 4 = 3.
            const int number = 7 - i;
            EXPECT_EQ(placed[i]->control.GetGroup(), number % 4);
            // Frame n updates group n, so after it the groups up to n are high and the later ones
            // are still undecided.
            const bool updated = number % 4 <= frame;
            EXPECT_EQ(placed[i]->control.GetState(),
                      updated ? MapTextureResolutionCtrl::kHigh : MapTextureResolutionCtrl::kUndecided)
                << "frame " << frame << " control " << i;
        }
    }
    // Four frames later every control has gone low once, none twice.
    for (int frame = 0; frame < 4; ++frame) manager.Update(&far);
    for (Placed* p : placed) {
        EXPECT_EQ(p->control.GetState(), MapTextureResolutionCtrl::kLow);
        // A control that gave back its high user twice would stand at -1 here.
        EXPECT_EQ(p->textures[0].users[0], 0);
    }
    // No camera: nothing happens, the group stays.
    const zk_uint16 group = manager.GetCurrentGroup();
    manager.Update(nullptr);
    EXPECT_EQ(manager.GetCurrentGroup(), group);
    for (Placed* p : placed) delete p;
}

TEST(MapTextureResolution, AttachingTwiceDetachesFirst) {
    MapTextureResolutionManager manager;
    Placed placed(&manager);
    ASSERT_TRUE(placed.Attach(5));
    const Vector4 near{0, 0, 0, 1};
    placed.control.Update(near, false);
    ASSERT_EQ(placed.textures[0].users[0], 1);
    // Attaching again first takes back the users of both kinds, then adds kind 1 anew, so that
    // count ends at 1 and not 2.
    ASSERT_TRUE(placed.Attach(7));
    EXPECT_EQ(placed.textures[0].users[0], 0);
    EXPECT_EQ(placed.textures[0].users[1], 1);
    EXPECT_EQ(placed.control.GetDistance(), 7);
    // Unlike a control attached for the first time, this one starts as low: leaving the high state
    // on detaching set it so.
    EXPECT_EQ(placed.control.GetState(), MapTextureResolutionCtrl::kLow);
    EXPECT_EQ(manager.GetCount(), 1u);
    placed.control.Update(near, false);
    EXPECT_EQ(placed.textures[0].users[0], 1);
    placed.control.Detach();
    EXPECT_EQ(placed.textures[0].users[0], 0);
    EXPECT_EQ(placed.textures[0].users[1], 0);
    EXPECT_FALSE(placed.control.IsAttached());
    EXPECT_EQ(manager.GetCount(), 0u);
    // Refused attachments leave the control detached.
    EXPECT_FALSE(placed.control.Attach(nullptr, 0, &placed.model, 5));
    EXPECT_FALSE(placed.control.Attach(placed.list, 2, nullptr, 5));
    // A distance of 128 is refused, not clamped. Like the two refusals above, it registers nothing
    // and adds no users.
    EXPECT_FALSE(placed.control.Attach(placed.list, 2, &placed.model, 128));
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_EQ(placed.textures[0].users[1], 0);
}

TEST(MapTextureResolution, RemovingAControlRenumbersTheGroupsAtTheNextUpdate) {
    MapTextureResolutionManager manager;
    std::vector<Placed*> placed;
    for (int i = 0; i < 5; ++i) {
        placed.push_back(new Placed(&manager));
        ASSERT_TRUE(placed.back()->Attach(5));
    }
    const Vector4 far{1000, 0, 0, 1};
    manager.Update(&far);
    // List order: 4, 3, 2, 1, 0 numbered 0..4; control 0 has group 0 like control 4.
    EXPECT_EQ(placed[0]->control.GetGroup(), 0);
    // Deleting the control takes it out of the manager's list, but the remaining ones keep their
    // old groups until the next Update.
    delete placed[2];
    placed.erase(placed.begin() + 2);
    EXPECT_TRUE(manager.NeedsRegroup());
    EXPECT_EQ(manager.GetCount(), 4u);
    manager.Update(&far);
    EXPECT_FALSE(manager.NeedsRegroup());
    // Now 4, 3, 1, 0 are numbered 0..3.
    const int expected[4] = {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(placed[i]->control.GetGroup(), expected[i]);
    for (Placed* p : placed) delete p;
}

TEST(MapTextureResolution, TheDistanceIsToThePlacedBoxOrElseToThePosition) {
    Model model;
    // Turned a quarter about y (local x goes to -z, local z to x), scaled by 2, at (10, 0, 0).
    model.world.row[0] = {0, 0, -2, 0};
    model.world.row[1] = {0, 2, 0, 0};
    model.world.row[2] = {2, 0, 0, 0};
    // The last row holds the position, which is all that counts while there is no box.
    model.world.row[3] = {10, 0, 0, 1};
    struct Case {
        bool box;
        Vector4 camera;
        zk_float32 d2;
    };
    // The box from -1 to 1 becomes 8 to 12 in x and -2 to 2 in y and z. For (15, 5, 0) that leaves
    // 15 - 12 = 3 and 5 - 2 = 3, so 9 + 9 = 18; an axis inside its range adds nothing.
    const Case cases[] = {
        {false, {13, 4, 0, 1}, 25.0f},    // position only while the geometry is not ready
        {true, {10, 0, 0, 1}, 0.0f},      // inside
        {true, {11, 1.5f, -1, 1}, 0.0f},  // inside, off centre
        {true, {10, 0, 7, 1}, 25.0f},     // 5 beyond the box's face at z = 2
        {true, {15, 5, 0, 1}, 18.0f},     // 3 beyond along x, 3 along y
    };
    for (const Case& c : cases) {
        model.hasBox = c.box;
        EXPECT_FLOAT_EQ(MapTextureResolutionCtrl::SquaredDistance(c.camera, model), c.d2)
            << c.camera.x << "," << c.camera.y << "," << c.camera.z;
    }
}

TEST(MapTextureResolution, AManagerThatGoesFirstLeavesItsControlsDetachable) {
    // Declared outside the block so that the control outlives its manager, whose end must cut the
    // control's link back to it.
    Placed* placed;
    {
        MapTextureResolutionManager manager;
        placed = new Placed(&manager);
        ASSERT_TRUE(placed->Attach(5));
    }
    delete placed;  // detaches without reaching the manager
}

}  // namespace MapTextureResolutionManagerTest
