/*
 * Runs the spawn patterns of the basic action handler (cone, disc, rectangle, sphere, box faces,
 * path, elliptic cone and pyramid) and checks where the children land and how they are turned. A
 * test builds a parameter list in the store, passes it to Run and then walks the parent's child
 * list. Several tests copy the thread's random generator before the run and replay it, so the
 * order of the draws is part of what they check. SetUp seeds that generator with a fixed number,
 * which makes the statistical tests repeatable. Children stay on their parent until deleted, so
 * tests clear them between batches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPatternActions.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"

namespace FXPatternActionsTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using FFX::FXEffectInstance;

// Radians in a quarter turn; kP is a half turn.
constexpr zk_float32 kH = 1.5707964f;
constexpr zk_float32 kP = 3.1415927f;
constexpr zk_float32 kDegree = kP / 180.0f;

// The angle between a child's forward axis and the direction.
zk_float32 AngleTo(const Vector4& rotation, const Vector4& direction) {
    const Vector4 f = Transform::GetForwardAxis(rotation);
    const zk_float32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // Only the direction's length is divided out: it need not be a unit vector, but it must not be
    // zero.
    const zk_float32 c = (f.x * direction.x + f.y * direction.y + f.z * direction.z) / length;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp.
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

bool SameRotation(const Vector4& a, const Vector4& b, zk_float32 tolerance = 1e-5f) {
    // q and -q are the same rotation.
    const zk_float32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // For unit quaternions |dot| is the cosine of half the angle between them. The default
    // tolerance of 1e-5 therefore accepts a difference of about half a degree.
    return std::fabs(std::fabs(dot) - 1.0f) <= tolerance;
}

bool SameState(const XorShiftRandom& a, const XorShiftRandom& b) {
    return a.state.x == b.state.x && a.state.y == b.state.y && a.state.z == b.state.z && a.state.w == b.state.w;
}

// Draws the generator made since the copy was taken (at most limit).
zk_int32 DrawsSince(XorShiftRandom copy, const XorShiftRandom& now, zk_int32 limit) {
    // Compares before it steps, so 0 means nothing was drawn. The copy came in by value, which
    // leaves the caller's snapshot usable, and -1 means the state was not reached within the
    // limit.
    for (zk_int32 n = 0; n <= limit; ++n) {
        if (SameState(copy, now)) return n;
        copy.Next();
    }
    return -1;
}

class FXPatternActions : public ManagerTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the handler below is built on its manager.
        ManagerTest::SetUp();
        store = std::make_unique<ParamStore>();
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &adapter);
        manager->AddActionHandler(basic.get(), -1);
        // Key 5 has the ten local value slots the path action needs.
        FFX::FXObjectType* withSlots = AddDefinition(MakeSimpleDefinition(5));
        ASSERT_TRUE(withSlots->localTemplates.Reserve(nullptr, 0, 10));
        // Key 1 gets no value slots here, and the path test relies on that for its case without a
        // history.
        root = CreateRoot(1);
        ASSERT_NE(root, nullptr);
        // The default run argument names effect 2, so the children carry definition key 2.
        effect = store->Effect(2);
        *FFX::GetThreadRandom() = XorShiftRandom(20261231u);
    }
    void TearDown() override {
        // The manager holds a raw pointer to the handler, and its instances use the definitions,
        // so it is finalised and destroyed before either of them.
        manager->Finalize();
        manager.reset();
        basic.reset();
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
    }
    void Run(zk_uint32 id, FFX::FXParamList* params, FXEffectInstance* on = nullptr, FFX::FXParam* run = nullptr) {
        // Without a run parameter this names effect 2. The argument lives on the stack and serves
        // for this one call.
        FFX::FXRunEffect argument(run != nullptr ? run : effect);
        basic->ExecuteAction(id, on != nullptr ? on : root, params, &argument);
    }
    // A snapshot, so the caller can delete instances without breaking the walk along nextSibling.
    // The replay tests rely on the list running in the order of creation.
    std::vector<FXEffectInstance*> Children(FXEffectInstance* of = nullptr) const {
        std::vector<FXEffectInstance*> out;
        for (FXEffectInstance* c = (of != nullptr ? of : root)->firstChild; c != nullptr; c = c->nextSibling)
            out.push_back(c);
        return out;
    }
    void DeleteChildren(FXEffectInstance* of = nullptr) {
        for (FXEffectInstance* c : Children(of)) manager->DeleteInstance(c);
        // Past the release delay, so the blocks are free for the next batch.
        for (int i = 0; i < 4; ++i) {
            manager->Update(0);
            manager->EndUpdate();
        }
    }
    FFX::FXParam* F(zk_float32 v) { return store->Float(v); }
    FFX::FXParam* I(zk_int32 v) { return store->Int(v); }
    // A sequence with a single key at time 0, so the count is the same at any time.
    FFX::FXParam* Count(zk_int32 v) { return store->Sequence<FFX::FXIntSequenceParamReal, zk_int32>({{0.0f, v}}); }
    static XorShiftRandom& Random() { return *FFX::GetThreadRandom(); }

    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    FXEffectInstance* root = nullptr;
    FFX::FXParam* effect = nullptr;
};

TEST_F(FXPatternActions, TheConeWithAngleZeroDrawsOnlyTheBiasAndTurnsNothing) {
    const XorShiftRandom before = Random();
    // After the empty first entry come the cone angle in degrees, the bias, the child count and
    // the orientation mode.
    Run(4, store->List({nullptr, F(0.0f), F(0.0f), Count(6), I(0)}));
    const auto children = Children();
    ASSERT_EQ(children.size(), 6u);
    for (FXEffectInstance* c : children) {
        EXPECT_EQ(c->definition->GetKey(), 2);
        ExpectNear(c->local.rotation, {0.0f, 0.0f, 0.0f, 1.0f});
        ExpectNear(c->local.position, {0.0f, 0.0f, 0.0f, 1.0f});
    }
    // Six children use six draws, one each. If the state were not reached within 100 draws the
    // answer would be -1, which fails too.
    EXPECT_EQ(DrawsSince(before, Random(), 100), 6);
}

TEST_F(FXPatternActions, NothingIsMadeWithoutChainingARunArgumentOrACount) {
    FFX::FXParamList* params = store->List({nullptr, F(10.0f), F(0.0f), Count(3), I(0)});
    // A count of 0 and a negative count are treated alike.
    Run(4, store->List({nullptr, F(10.0f), F(0.0f), Count(0), I(0)}));
    Run(4, store->List({nullptr, F(10.0f), F(0.0f), Count(-3), I(0)}));
    // Effect id 0 names no effect, and the integer on the next line is not an effect parameter at
    // all.
    Run(4, params, root, store->Effect(0));
    Run(4, params, root, store->Int(2));
    EXPECT_TRUE(Children().empty());
    // A null run argument through the table makes nothing either.
    const zk_uint32 id = 4;
    EXPECT_TRUE(basic->HandleAction(&id, root, params));
    EXPECT_TRUE(Children().empty());
    // Effect data may make a count-limited action run a pattern: its count record names no effect.
    FFX::FXRunRecord record(5, 1.0f, 3);
    // The calls still answer true: the action counts as handled although it makes nothing.
    for (zk_uint32 pattern : {4u, 8u, 9u, 10u, 18u, 25u, 26u, 116u})
        EXPECT_TRUE(basic->ExecuteAction(pattern, root, params, &record));
    EXPECT_TRUE(Children().empty());
    // The flag sits on the top instance of the tree and gates all eight patterns. The cone's list
    // can serve for each of them, since none should get as far as making a child.
    root->root->chainEnabled = 0;
    for (zk_uint32 pattern : {4u, 8u, 9u, 10u, 18u, 25u, 26u, 116u}) Run(pattern, params);
    EXPECT_TRUE(Children().empty());
    root->root->chainEnabled = 1;
    // The same list now makes its three children, so the empty results above came from the flag
    // and not from the parameters.
    Run(4, params);
    EXPECT_EQ(Children().size(), 3u);
}

TEST_F(FXPatternActions, TheOrientationModesTurnByAQuarterAboutX) {
    struct Case {
        zk_int32 mode;
        Vector4 rotation;
    };
    // A quaternion holds the sine and cosine of half the angle, here of 45 degrees. (-s, 0, 0, c)
    // is thus a turn of -90 degrees about x, and (s, 0, 0, c) one of +90 degrees.
    const zk_float32 s = std::sin(kH / 2.0f);
    const zk_float32 c = std::cos(kH / 2.0f);
    // Mode 9 stands for a value outside the modes and must leave the child unturned, like mode 0.
    const Case cases[] = {{0, {0, 0, 0, 1}}, {1, {-s, 0, 0, c}}, {2, {s, 0, 0, c}}, {3, {0, 0, 0, 1}}, {9, {0, 0, 0, 1}}};
    for (const Case& k : cases) {
        Run(4, store->List({nullptr, F(0.0f), F(0.0f), Count(1), I(k.mode)}));
        ASSERT_EQ(Children().size(), 1u);
        EXPECT_TRUE(SameRotation(Children()[0]->local.rotation, k.rotation)) << k.mode;
        DeleteChildren();
    }
    // Modes 1 to 3 place the rotation in the world, not relative to a turned parent.
    const Vector4 turn = Quaternion::FromEuler(0.0f, kH, 0.0f);
    const PosQuat turned = MakePlacement({0.0f, 0.0f, 0.0f, 1.0f}, turn);
    FXEffectInstance* parent = CreateRoot(1, false, &turned);
    ASSERT_NE(parent, nullptr);
    // Under the unturned root, modes 0 and 3 look the same. Under this parent, mode 0 keeps a
    // local identity, while mode 3 must store the inverse of the parent's turn so that the two
    // cancel out in the world.
    for (const zk_int32 mode : {0, 3}) {
        Run(4, store->List({nullptr, F(0.0f), F(0.0f), Count(1), I(mode)}), parent);
        ASSERT_EQ(Children(parent).size(), 1u);
        const Vector4 expected = mode == 0 ? Quaternion::Identity() : Quaternion::Inverse(turn);
        EXPECT_TRUE(SameRotation(Children(parent)[0]->local.rotation, expected)) << mode;
        DeleteChildren(parent);
    }
}

// Statistical: 10^4 children of a 30-degree cone with bias 0 (tilt uniform in [0, A]).
TEST_F(FXPatternActions, TenThousandConeChildrenLieWithinTheAngle) {
    const zk_float32 angle = 30.0f;
    zk_float64 tiltSum = 0.0;
    zk_float64 xSum = 0.0;
    zk_float64 ySum = 0.0;
    zk_float32 widest = 0.0f;
    zk_int32 n = 0;
    // Twenty batches of 500 with a clean-up after each keep at most 500 children alive at a time.
    for (int run = 0; run < 20; ++run) {
        Run(4, store->List({nullptr, F(angle), F(0.0f), Count(500), I(0)}));
        for (FXEffectInstance* c : Children()) {
            const zk_float32 tilt = AngleTo(c->local.rotation, {0.0f, 0.0f, 1.0f, 0.0f});
            widest = std::max(widest, tilt);
            tiltSum += tilt;
            const Vector4 f = Transform::GetForwardAxis(c->local.rotation);
            xSum += f.x;
            ySum += f.y;
            ++n;
        }
        DeleteChildren();
    }
    ASSERT_EQ(n, 10000);
    // The small margin is for rounding in the quaternion and in acos.
    EXPECT_LE(widest, angle * kDegree + 1e-4f);
    // With tilts uniform up to the angle, the chance that 10,000 of them all stay below 99% of it
    // is 0.99^10000, about 2e-44.
    EXPECT_GE(widest, angle * kDegree * 0.99f);
    // Mean tilt A / 2 (standard error 0.3% of A); the spin about z is even, so x and y average 0.
    EXPECT_NEAR(tiltSum / n, angle * kDegree / 2.0, 0.015 * angle * kDegree);
    EXPECT_NEAR(xSum / n, 0.0, 0.02);
    EXPECT_NEAR(ySum / n, 0.0, 0.02);
}

TEST_F(FXPatternActions, TheDiscRadiusIsTheBiasDrawOrItsRootForEvenArea) {
    for (const bool evenArea : {false, true}) {
        // The copy must be taken before the run, so that it starts from the state the action
        // starts from.
        XorShiftRandom replay = Random();
        std::vector<FFX::FXParam*> entries{nullptr, F(2.0f), F(0.0f), F(0.0f), F(0.0f), Count(20), I(0)};
        // An eighth entry of 0 asks for even area; without that entry the radius is the draw
        // itself.
        if (evenArea) entries.push_back(I(0));
        Run(8, store->List(entries));
        const auto children = Children();
        ASSERT_EQ(children.size(), 20u);
        for (FXEffectInstance* c : children) {
            // This draw does not affect the position, but it has to be taken to keep the replay in
            // step.
            replay.GetFloat();
            const zk_float32 t2 = replay.GetFloat();
            const zk_float32 psi = replay.GetFloatRange(-kP, kP);
            // The area inside a radius grows with its square, so the root spreads the points
            // evenly. A draw of 0.25 gives radius 0.5 without it and 1.0 with it.
            const zk_float32 r = 2.0f * (evenArea ? std::sqrt(t2) : t2);
            zk_float32 sine = 0.0f;
            zk_float32 cosine = 0.0f;
            // Uses the library's own polynomial approximation, because its error against std::sin
            // and std::cos could show in a close comparison.
            FFX::FXSinCos(&sine, &cosine, psi);
            ExpectNear(c->local.position, {r * cosine, r * sine, 0.0f, 1.0f});
        }
        DeleteChildren();
    }
}

TEST_F(FXPatternActions, TheRectangleIsSquareWithoutADepth) {
    for (const bool withDepth : {false, true}) {
        XorShiftRandom replay = Random();
        std::vector<FFX::FXParam*> entries{nullptr, F(4.0f), F(0.0f), F(0.0f), F(0.0f), Count(20), I(0)};
        if (withDepth) entries.push_back(F(1.0f));
        Run(9, store->List(entries));
        const auto children = Children();
        ASSERT_EQ(children.size(), 20u);
        // Without the eighth entry the depth takes the value of the width, 4.
        const zk_float32 depth = withDepth ? 1.0f : 4.0f;
        for (FXEffectInstance* c : children) {
            // Skipped as in the disc test. Each child takes five draws: this one, both magnitudes,
            // then both signs.
            replay.GetFloat();
            const zk_float32 tx = 1.0f - replay.GetFloat();
            const zk_float32 ty = 1.0f - replay.GetFloat();
            // The lowest bit of a separate draw picks the sign, so the magnitude covers only one
            // half of the side.
            const zk_float32 x = (replay.Next() & 1u) != 0 ? -tx : tx;
            const zk_float32 y = (replay.Next() & 1u) != 0 ? -ty : ty;
            // Half the side times the magnitude: a draw of 0.25 gives 0.75, so x is 1.5 for the
            // width 4, and y is 0.375 for a depth of 1.
            ExpectNear(c->local.position, {x * 2.0f, y * depth * 0.5f, 0.0f, 1.0f});
        }
        DeleteChildren();
    }
}

TEST_F(FXPatternActions, TheSphereRadiusFollowsTheFlags) {
    struct Case {
        const char* name;
        bool twoAngleEntry;  // the list holds entry 6
        zk_int32 twoAngle;
        zk_int32 randomRadius;
    };
    // The first case leaves out entry 6, and the expected values then follow the two-angle form.
    const Case cases[] = {{"defaults", false, 1, 1}, {"one angle, random radius", true, 0, 1}, {"fixed radius", true, 0, 0}};
    for (const Case& k : cases) {
        XorShiftRandom replay = Random();
        std::vector<FFX::FXParam*> entries{nullptr, F(3.0f), F(0.0f), F(0.0f), Count(20), I(k.randomRadius)};
        if (k.twoAngleEntry) entries.push_back(I(k.twoAngle));
        Run(10, store->List(entries));
        const auto children = Children();
        ASSERT_EQ(children.size(), 20u) << k.name;
        for (FXEffectInstance* c : children) {
            // The two-angle form takes three draws before the radius and the other form five. With
            // a fixed radius no radius draw is replayed.
            for (int i = 0; i < (k.twoAngle != 0 ? 3 : 5); ++i) replay.Next();
            zk_float32 s = 1.0f;
            // The cube root spreads points evenly through the volume: a draw of 0.125 gives half
            // the radius, 1.5. The two-angle form uses the draw as it is.
            if (k.randomRadius != 0) s = k.twoAngle != 0 ? replay.GetFloat() : std::pow(replay.GetFloat(), 0.33333331f);
            const Vector4& p = c->local.position;
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 3.0f * s, 1e-5f) << k.name;
            // Without a tilt the child faces straight out.
            if (s > 0.01f) EXPECT_LT(AngleTo(c->local.rotation, p), 1e-3f) << k.name;
        }
        DeleteChildren();
    }
    // With a tilt the forward axis stays within the angle of the outward direction.
    Run(10, store->List({nullptr, F(1.0f), F(20.0f), F(0.0f), Count(500), I(0)}));
    // The radius is fixed at 1, so no position is near the centre and the outward direction is
    // well defined.
    for (FXEffectInstance* c : Children()) EXPECT_LE(AngleTo(c->local.rotation, c->local.position), 20.0f * kDegree + 1e-3f);
}

TEST_F(FXPatternActions, TheTiltAxisIsPerpendicularAlsoAlongTheAxes) {
    struct Case {
        Vector4 d;
        Vector4 axis;
    };
    const Case axes[] = {{{1, 0, 0, 0}, {0, 1, 0, 0}}, {{-1, 0, 0, 0}, {0, 1, 0, 0}}, {{0, 0, 1, 0}, {0, 1, 0, 0}},
                         {{0, 0, -1, 0}, {0, 1, 0, 0}}, {{0, 1, 0, 0}, {1, 0, 0, 0}}, {{0, -1, 0, 0}, {1, 0, 0, 0}}};
    // The axis is y for directions along x and z. Along y itself that choice would be parallel to
    // the direction, so x takes its place.
    for (const Case& c : axes) ExpectNear(FFX::FXPatternActions::GetTiltAxis(c.d), c.axis);
    const zk_float32 r = 1.0f / std::sqrt(3.0f);
    for (const Vector4& d : {Vector4{r, r, r, 0}, Vector4{0.6f, 0.8f, 0, 0}, Vector4{0.6f, 0, -0.8f, 0}}) {
        const Vector4 a = FFX::FXPatternActions::GetTiltAxis(d);
        EXPECT_NEAR(a.x * d.x + a.y * d.y + a.z * d.z, 0.0f, 1e-5f);
        // A zero axis would pass the dot product check as well, so its length is tested
        // separately.
        EXPECT_GT(a.x * a.x + a.y * a.y + a.z * a.z, 1e-6f);
    }
}

TEST_F(FXPatternActions, BoxFacesPlaceOnTheDrawnFaceWithTheModesRotation) {
    // Half of the sizes 2, 4 and 6 passed below. The three differ, which keeps the faces apart.
    const Vector4 half{1.0f, 2.0f, 3.0f, 0.0f};
    // The face a position lies on (depth 1): 0 -y, 1 +y, 2 -z, 3 +z, 4 -x, 5 +x.
    auto faceOf = [&](const Vector4& p) {
        // The comparisons are exact: they rely on the fixed coordinate being exactly plus or minus
        // the half size, with no rounding. -1 means that the point is on no face.
        if (p.y == -half.y) return 0;
        if (p.y == half.y) return 1;
        if (p.z == -half.z) return 2;
        if (p.z == half.z) return 3;
        if (p.x == -half.x) return 4;
        if (p.x == half.x) return 5;
        return -1;
    };
    // Each rotation turns the forward axis +z out of its face. For example, a quarter turn about y
    // takes it to +x, which is face 5.
    const Vector4 faceRotation[6] = {Quaternion::FromEuler(kH, 0, 0),  Quaternion::FromEuler(-kH, 0, 0),
                                     Quaternion::FromEuler(kP, 0, 0),  Quaternion::FromEuler(0, 0, 0),
                                     Quaternion::FromEuler(0, -kH, 0), Quaternion::FromEuler(0, kH, 0)};
    for (const zk_int32 mode : {0, 2}) {
        Run(18, store->List({nullptr, F(2.0f), F(4.0f), F(6.0f), F(0.0f), F(0.0f), Count(600), I(0), I(mode)}));
        std::set<int> faces;
        for (FXEffectInstance* c : Children()) {
            const int face = faceOf(c->local.position);
            ASSERT_GE(face, 0);
            faces.insert(face);
            // Mode 2: face 0's rotation wherever the child sits.
            EXPECT_TRUE(SameRotation(c->local.rotation, faceRotation[mode == 2 ? 0 : face])) << mode << " " << face;
        }
        // All six faces must turn up in mode 2 as well, since that mode fixes the rotation but not
        // the choice of face.
        EXPECT_EQ(faces.size(), 6u) << mode;
        DeleteChildren();
    }
}

TEST_F(FXPatternActions, ThePathActionSpacesChildrenAlongTheTravelAndKeepsItsHistory) {
    FXEffectInstance* mover = CreateRoot(5);
    ASSERT_NE(mover, nullptr);
    // The floats used below are 0, 4 and 8, the x of the newest position and of the two before it,
    // and 12, the distance left until the next child.
    zk_float32* history = mover->GetSlotStore(FFX::FXPatternActions::kPathFirstSlot,
                                              FFX::FXPatternActions::kPathSlotCount);
    ASSERT_NE(history, nullptr);
    // Moves the mover by writing the world translation's x directly, so the distance travelled is
    // simply the change in x.
    auto moveTo = [&](zk_float32 x) { mover->world.row[0].w = x; };
    auto params = [&](zk_float32 spacing) {
        return store->List({nullptr, F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(spacing), I(0), I(0)});
    };
    // Exactly one spacing from a remainder of 0: children at both ends, the spacing left over.
    moveTo(2.0f);
    // The remainder starts at 0, so a child is due at once at x = 0 and the remainder becomes 2.
    // The travel of 2 uses that up, which places a child at x = 2 and leaves 2 again.
    Run(116, params(2.0f), mover);
    auto children = Children(mover);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_NEAR(children[0]->world.row[0].w, 0.0f, 1e-6f);
    EXPECT_NEAR(children[1]->world.row[0].w, 2.0f, 1e-6f);
    EXPECT_EQ(history[12], 2.0f);
    EXPECT_EQ(history[0], 2.0f);
    // Standing still leaves the history alone.
    zk_float32 saved[14];
    std::memcpy(saved, history, sizeof(saved));
    Run(116, params(2.0f), mover);
    EXPECT_EQ(Children(mover).size(), 2u);
    // Compares the bytes of all 14 floats, so even a shift of the stored positions would be
    // noticed.
    EXPECT_EQ(std::memcmp(saved, history, sizeof(saved)), 0);
    // A shorter step only uses up the remainder; the history moves on by one.
    moveTo(3.0f);
    Run(116, params(2.0f), mover);
    EXPECT_EQ(Children(mover).size(), 2u);
    // The step of 1 is shorter than the remainder of 2: no child is made and 2 - 1 = 1 is left.
    // The positions move down one place, giving 3, 2 and 0.
    EXPECT_EQ(history[12], 1.0f);
    EXPECT_EQ(history[0], 3.0f);
    EXPECT_EQ(history[4], 2.0f);
    EXPECT_EQ(history[8], 0.0f);
    // The slot objects themselves are untouched.
    for (zk_int32 i = 0; i < 10; ++i) EXPECT_EQ(mover->GetLocalSlots()[i].GetValue(mover), 0) << i;
}

TEST_F(FXPatternActions, ThePathActionMakesAtMostFiveThousandAndNeedsTenSlots) {
    FXEffectInstance* mover = CreateRoot(5);
    ASSERT_NE(mover, nullptr);
    mover->world.row[1].w = 1.0f;
    // Spacing 0 never uses up the distance: the cap ends the run. Four draws per child.
    const XorShiftRandom before = Random();
    Run(116, store->List({nullptr, F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), I(0), I(0)}), mover);
    // Counting draws instead of children keeps the check independent of how many instances the
    // manager can hold. The cap gives 4 × 5000 = 20,000 draws, and the limit of 30,000 leaves room
    // to notice a run that goes past it.
    EXPECT_EQ(DrawsSince(before, Random(), 30000), 4 * FFX::FXPatternActions::kMaxChildrenPerRun);
    // The remainder is still reduced by the whole travel: 0 - 1 = -1, since a spacing of 0 adds
    // nothing back.
    EXPECT_EQ(mover->GetSlotStore(3, 7)[12], -1.0f);
    // An instance without the slots has no history to keep.
    root->world.row[1].w = 1.0f;
    // The root has moved by 1 with a spacing of 1, so only its lack of slots keeps it from making
    // children.
    Run(116, store->List({nullptr, F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(1.0f), I(0), I(0)}));
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(root->GetSlotStore(3, 7), nullptr);
}

TEST_F(FXPatternActions, ThePyramidSpreadsEvenlyWithoutBiasAndKeepsNegativeDrawsWithOne) {
    for (const zk_float32 e : {0.0f, 0.5f}) {
        XorShiftRandom replay = Random();
        Run(26, store->List({nullptr, F(30.0f), F(10.0f), F(e), Count(200), I(0)}));
        const auto children = Children();
        ASSERT_EQ(children.size(), 200u);
        // Converts degrees to radians: 30 degrees become about 0.5236.
        const zk_float32 a1 = 30.0f * kH / 90.0f;
        const zk_float32 a2 = 10.0f * kH / 90.0f;
        zk_float32 lowest = 10.0f;
        zk_float32 highest = -10.0f;
        for (FXEffectInstance* c : children) {
            // Both draws are made before either is used, x first.
            const zk_float32 r1 = replay.GetFloatRange(-1.0f, 1.0f);
            const zk_float32 r2 = replay.GetFloatRange(-1.0f, 1.0f);
            zk_float32 x = r1 * a1;
            zk_float32 y = r2 * a2;
            if (e > 0.0f) {
                // The power is taken of the magnitude and the sign put back, because a negative
                // base with exponent 0.5 gives NaN. A draw of 0.25 gives 0.5 × a1 and a draw of
                // -0.25 gives 1.5 × a1, so the biased angles run from 0 to 2 × a1.
                x = std::copysign(std::pow(std::fabs(r1), 0.5f), r1) * -a1 + a1;
                y = std::copysign(std::pow(std::fabs(r2), 0.5f), r2) * -a2 + a2;
            }
            lowest = std::min(lowest, x);
            highest = std::max(highest, x);
            const Vector4 qx{std::sin(x / 2), 0, 0, std::cos(x / 2)};
            const Vector4 qy{0, std::sin(y / 2), 0, std::cos(y / 2)};
            // The order of the product depends on which angle is nearer to a quarter turn. With x
            // = 0.4 and y = 0.1 the distances are about 1.17 and 1.47, so qy is the first factor.
            const Vector4 expected = std::fabs(std::fabs(y) - kH) > std::fabs(std::fabs(x) - kH)
                                         ? Quaternion::Multiply(qy, qx)
                                         : Quaternion::Multiply(qx, qy);
            const Vector4& q = c->local.rotation;
            // Checked before the comparison, so a NaN is reported as such and ends the test.
            ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
            EXPECT_TRUE(SameRotation(q, expected)) << e;
        }
        // The limits hold only without bias, where the angles lie between -a1 and a1. The inner
        // bounds make sure that the draws really reach both sides.
        if (e == 0.0f) {
            EXPECT_GE(lowest, -a1);
            EXPECT_LE(highest, a1);
            EXPECT_LT(lowest, -0.9f * a1);
            EXPECT_GT(highest, 0.9f * a1);
        }
        DeleteChildren();
    }
}

TEST_F(FXPatternActions, TheEllipticConeStaysFiniteAndMatchesTheConeForEqualAngles) {
    // With both angles 0 the result must be the identity. A NaN from this degenerate ellipse would
    // fail as well, because SameRotation is false for it.
    Run(25, store->List({nullptr, F(0.0f), F(0.0f), F(0.0f), Count(20), I(0)}));
    for (FXEffectInstance* c : Children()) EXPECT_TRUE(SameRotation(c->local.rotation, {0, 0, 0, 1}));
    DeleteChildren();
    // With equal angles the ellipse is a circle, so the tilt limit of a plain cone applies.
    Run(25, store->List({nullptr, F(25.0f), F(25.0f), F(0.0f), Count(300), I(0)}));
    for (FXEffectInstance* c : Children())
        EXPECT_LE(AngleTo(c->local.rotation, {0, 0, 1, 0}), 25.0f * kDegree + 1e-3f);
    DeleteChildren();
    Run(25, store->List({nullptr, F(40.0f), F(10.0f), F(0.3f), Count(300), I(0)}));
    for (FXEffectInstance* c : Children()) {
        const Vector4& q = c->local.rotation;
        // For unequal angles with a bias only the unit length is checked, which a NaN would fail
        // too.
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    }
}

}  // namespace FXPatternActionsTest
