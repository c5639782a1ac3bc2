/*
 * Checks the particle kernels by calling them directly on eight particles held as separate arrays
 * and comparing the resulting positions and velocities with values worked out by hand. For the
 * acceleration kernel a test sets fields of AccelerateRun, which turns the numbers into constant
 * curves and makes the call; spreading and following are called without such a helper. Wind and
 * the force field come from a fake provider handed over as an argument. AccelerateRun starts with
 * no force acting, so a test turns on just what it measures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParameterUtility.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace FXClusterKernelsTest {


// Two groups of particles in structure-of-arrays form.
struct Pool {
    // Two groups of four, so the group count of 2 in the kernel calls covers the whole pool.
    static constexpr int kSize = 8;
    alignas(16) zk_float32 birth[kSize] = {};
    alignas(16) zk_float32 x[kSize] = {};
    alignas(16) zk_float32 y[kSize] = {};
    alignas(16) zk_float32 z[kSize] = {};
    alignas(16) zk_float32 vx[kSize] = {};
    alignas(16) zk_float32 vy[kSize] = {};
    alignas(16) zk_float32 vz[kSize] = {};

    void Set(int i, Vector4 p, Vector4 v) {
        x[i] = p.x, y[i] = p.y, z[i] = p.z;
        vx[i] = v.x, vy[i] = v.y, vz[i] = v.z;
    }
    Vector4 P(int i) const { return {x[i], y[i], z[i], 0.0f}; }
    Vector4 V(int i) const { return {vx[i], vy[i], vz[i], 0.0f}; }
};

// A constant curve.
struct Constant {
    // The curve's data goes into this object's own value through the cursor, so the record has to
    // stay with the object it was written for; copying is deleted to keep the two together.
    explicit Constant(zk_float32 v) {
        zk_float32* cursor = &value;
        FFX::FXParameterUtility::WriteConstant(&record, &cursor, v);
    }
    Constant(const Constant&) = delete;
    Constant& operator=(const Constant&) = delete;
    FFX::FXParamRecord record;
    zk_float32 value;
};

// The framework's wind source: one wind and one field.
class FakeWind final : public FFX::FXWindProvider {
public:
    Vector4 QueryWind() override { return wind; }
    // Id 1 is the one field this source knows. Other ids, or hasField set to false, give null.
    const FFX::FXWindField* GetWindField(zk_int32 id) override { return id == 1 && hasField ? &field : nullptr; }
    const Vector4& GetWind(zk_int32) override { return wind; }
    Vector4 wind{0.0f, 0.0f, 0.0f, 0.0f};
    // Centre at the origin, squared reach 16 (a distance of 4) and strength 9. The field test
    // expects a pull of 9 / d2 from these numbers.
    FFX::FXWindField field{{0.0f, 0.0f, 0.0f, 1.0f}, 16.0f, 9.0f};
    bool hasField = true;
};

Matrix34 Identity34() {
    Matrix34 m;
    const Matrix44 i = Matrix44::Identity();
    Matrix34::FromMatrix44(&m, &i);
    return m;
}

// Compares x, y and z and leaves w out. A tolerance of 0 demands equal values, for cases where a
// kernel must leave particles untouched.
void ExpectNear(const Vector4& a, const Vector4& b, zk_float32 tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The inputs of one acceleration call. As declared, dt is 1 (now 1, previous 0), the curves for
// acceleration and speed change are zero, and there is no field or provider.
struct AccelerateRun {
    zk_float32 now = 1.0f, previous = 0.0f;
    Matrix34 reference = Identity34();
    zk_float32 acceleration = 0.0f, speedChange = 0.0f, speedScale = 1.0f;
    zk_int32 fieldId = 0;
    zk_float32 windFactor = 1.0f;
    FFX::FXWindProvider* provider = nullptr;

    void Run(Pool* p) const {
        // The curves are locals, so they stay alive until the kernel that reads their records has
        // returned.
        Constant a(acceleration), d(speedChange), s(speedScale);
        Vector4 gravity;
        FFX::GetGravityDirection(&gravity);
        FFX::FXAccelerateParticles(p->x, p->y, p->z, p->vx, p->vy, p->vz, 2, p->birth, nullptr, nullptr, now, previous,
                                   reference, 0, &a.record, &d.record, &s.record, fieldId, windFactor, provider,
                                   gravity);
    }
};

TEST(FXClusterKernels, GravityPointsDownAndTheSourcesAreStored) {
    Vector4 g;
    FFX::GetGravityDirection(&g);
    EXPECT_EQ(g.x, 0.0f);
    EXPECT_EQ(g.y, -1.0f);
    EXPECT_EQ(g.z, 0.0f);
    EXPECT_EQ(g.w, 0.0f);
    FakeWind wind;
    EXPECT_EQ(FFX::SetWindProvider(&wind), &wind);
    EXPECT_EQ(FFX::GetWindProvider(), &wind);
    // The setter returns the provider it has just stored, not the one it replaces; otherwise this
    // call would give back &wind.
    EXPECT_EQ(FFX::SetWindProvider(nullptr), nullptr);
    int context = 0;
    FFX::SetFrameworkContext(&context);
    EXPECT_EQ(FFX::GetFrameworkContext(), &context);
    // The stored address is that of a local, so it is cleared before the test ends.
    FFX::SetFrameworkContext(nullptr);
    EXPECT_EQ(FFX::FXParticleGroupCount(0), 0);
    // A partly filled group counts as a whole one: 5 particles need 2 groups of four.
    EXPECT_EQ(FFX::FXParticleGroupCount(5), 2);
}

TEST(FXClusterKernels, ADtOfZeroChangesNothing) {
    FakeWind wind;
    wind.wind = {3.0f, 0.0f, 0.0f, 0.0f};
    Pool p;
    for (int i = 0; i < Pool::kSize; ++i) p.Set(i, {1.0f * i, 3.0f, 0.0f, 0.0f}, {0.5f, -2.0f, 1.0f, 0.0f});
    const Pool before = p;
    AccelerateRun run;
    // Equal times make dt zero while gravity, speed change, wind and field are all switched on, so
    // a term that is not scaled by dt would show. The particles at x 0, 1 and 2 lie inside the
    // field's reach (d2 9, 10 and 13 against 16).
    run.now = run.previous = 4.0f;
    run.acceleration = 9.0f;
    run.speedChange = -100.0f;
    run.fieldId = 1;
    run.provider = &wind;
    run.Run(&p);
    for (int i = 0; i < Pool::kSize; ++i) {
        ExpectNear(p.P(i), before.P(i), 0.0f);
        ExpectNear(p.V(i), before.V(i), 0.0f);
    }
}

TEST(FXClusterKernels, GravityWindAndTheSpeedChange) {
    // Gravity times the acceleration curve, over dt.
    Pool p;
    AccelerateRun run;
    run.acceleration = 2.0f;
    run.previous = 0.5f;
    run.Run(&p);
    // Velocity gains -1 * 2 * 0.5 = -1 in y. The position stays at zero, so the speed gained in
    // this step does not yet move the particle.
    ExpectNear(p.V(3), {0.0f, -1.0f, 0.0f, 0.0f});
    ExpectNear(p.P(3), {0.0f, 0.0f, 0.0f, 0.0f});

    // Wind moves the particle but is not added to its velocity; a null provider has none.
    FakeWind wind;
    wind.wind = {1.0f, 0.0f, 0.0f, 0.0f};
    p = Pool{};
    run = AccelerateRun{};
    run.previous = 0.5f;
    run.windFactor = 2.0f;
    run.provider = &wind;
    run.Run(&p);
    // Drift is wind 1 * factor 2 * dt 0.5 = 1.
    ExpectNear(p.P(6), {1.0f, 0.0f, 0.0f, 0.0f});
    ExpectNear(p.V(6), {0.0f, 0.0f, 0.0f, 0.0f});

    struct Case {
        Vector4 v;
        zk_float32 d;
        Vector4 expected;
    };
    // Speed is 5 and dt is 1. With d = -1 the speed becomes 4, so the velocity is scaled by 4 / 5
    // to (2.4, 3.2). With d = -9 a plain sum would give -4 and reverse the motion; the expected
    // result is a stop.
    const Case cases[] = {
        {{3.0f, 4.0f, 0.0f, 0.0f}, -1.0f, {2.4f, 3.2f, 0.0f, 0.0f}},  // slower along the motion
        {{3.0f, 4.0f, 0.0f, 0.0f}, 5.0f, {6.0f, 8.0f, 0.0f, 0.0f}},   // faster
        {{3.0f, 4.0f, 0.0f, 0.0f}, -5.0f, {0.0f, 0.0f, 0.0f, 0.0f}},  // |D| = |v| stops it
        {{3.0f, 4.0f, 0.0f, 0.0f}, -9.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 5.0f, {0.0f, 0.0f, 0.0f, 0.0f}},  // no motion, no direction
    };
    for (const Case& c : cases) {
        p = Pool{};
        for (int i = 0; i < Pool::kSize; ++i) p.Set(i, {0.0f, 0.0f, 0.0f, 0.0f}, c.v);
        run = AccelerateRun{};
        run.speedChange = c.d;
        run.previous = 0.0f;
        run.Run(&p);
        for (int i = 0; i < Pool::kSize; ++i) {
            ExpectNear(p.V(i), c.expected);
            // The tolerance above would let a tiny leftover speed pass, so a stopped particle is
            // also checked for exactly zero.
            if (c.expected.x == 0.0f) EXPECT_EQ(p.vx[i], 0.0f);
        }
    }
}

TEST(FXClusterKernels, TheFieldPullsByTheInverseSquareWithinItsReach) {
    FakeWind wind;
    struct Case {
        Vector4 at;
        Vector4 pull;
    };
    // With dt 1 the velocity gained equals the pull. The reach is inclusive: d2 16 still gives 9 /
    // 16, while d2 25 gives nothing. At x = 0.05, d2 is 0.0025, too close to the centre for a
    // pull.
    const Case cases[] = {
        {{0.0f, 3.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f, 0.0f}},  // d2 9: 9 / 9 towards the centre
        {{0.0f, 4.0f, 0.0f, 0.0f}, {0.0f, -9.0f / 16.0f, 0.0f, 0.0f}},  // at the reach
        {{0.0f, 5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},           // beyond it
        {{0.05f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},          // d2 below 0.01
        {{-1.0f, 0.0f, 0.0f, 0.0f}, {9.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Pool p;
        for (int i = 0; i < Pool::kSize; ++i) p.Set(i, c.at, {0.0f, 0.0f, 0.0f, 0.0f});
        AccelerateRun run;
        run.fieldId = 1;
        run.provider = &wind;
        run.Run(&p);
        ExpectNear(p.V(5), c.pull);
        // Field id 0 or a null provider: no field.
        p = Pool{};
        for (int i = 0; i < Pool::kSize; ++i) p.Set(i, c.at, {0.0f, 0.0f, 0.0f, 0.0f});
        // Both runs work on the same pool, so a pull in either of them would remain in the
        // velocity checked after the second.
        run.fieldId = 0;
        run.Run(&p);
        run.fieldId = 1;
        run.provider = nullptr;
        run.Run(&p);
        ExpectNear(p.V(5), {0.0f, 0.0f, 0.0f, 0.0f});
    }
    // Particles in instance space see the field's centre through the inverse reference.
    Pool p;
    for (int i = 0; i < Pool::kSize; ++i) p.Set(i, {-10.0f, 3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    AccelerateRun run;
    const Vector4 shift{10.0f, 0.0f, 0.0f, 0.0f};
    // The world centre (0, 0, 0) becomes (-10, 0, 0) in instance space, 3 below the particle, so
    // the pull is 9 / 9 = 1. Without the conversion d2 would be 109, beyond the reach of 16.
    Matrix34::FromTranslation(&run.reference, &shift);
    run.fieldId = 1;
    run.provider = &wind;
    run.Run(&p);
    ExpectNear(p.V(0), {0.0f, -1.0f, 0.0f, 0.0f});
}

TEST(FXClusterKernels, SpreadTurnsVelocitiesWithinTheAngleAndZeroKeepsThem) {
    Pool p;
    for (int i = 0; i < Pool::kSize; ++i) p.Set(i, {}, {0.0f, 0.0f, 2.0f, 0.0f});
    FFX::FXSpreadParticleDirections(p.vx, p.vy, p.vz, 2, 0.0f);
    for (int i = 0; i < Pool::kSize; ++i) ExpectNear(p.V(i), {0.0f, 0.0f, 2.0f, 0.0f}, 0.0f);
    FFX::FXSpreadParticleDirections(p.vx, p.vy, p.vz, 2, 30.0f);
    // The turns are random, so no single particle is required to turn; one that leaves the z axis
    // is enough.
    bool turned = false;
    for (int i = 0; i < Pool::kSize; ++i) {
        const Vector4 v = p.V(i);
        const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // The polynomials are fitted over the whole circle: small angles lengthen by up to 0.3%.
        EXPECT_NEAR(length, 2.0f, 6e-3f);
        // Two turns of at most 30 degrees each leave z at least 2 cos(30)^2.
        EXPECT_GE(v.z, 2.0f * 0.75f - 1e-3f);
        turned = turned || v.x != 0.0f || v.y != 0.0f;
    }
    EXPECT_TRUE(turned);
    // No groups: nothing is drawn or touched.
    FFX::FXSpreadParticleDirections(nullptr, nullptr, nullptr, 0, 30.0f);
}

TEST(FXClusterKernels, FollowBlendsTowardsTheFramesMotion) {
    Matrix34 motion;
    Matrix44 turn;
    const Vector4 axis{0.0f, 1.0f, 0.0f, 0.0f};
    Matrix44::FromAxisAngleNormalised(&turn, &axis, 1.5707964f);
    // Row 3 holds the translation, written after the rotation has been built.
    turn.row[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    Matrix34::FromMatrix44(&motion, &turn);
    Pool start;
    for (int i = 0; i < Pool::kSize; ++i) start.Set(i, {1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f});

    // Both ends of the blend are tested on one pool: weight 0 must change nothing, which leaves
    // the start values in place for weight 1, where the full motion applies.
    Pool p = start;
    Constant none(0.0f);
    FFX::FXFollowParticles(p.x, p.y, p.z, p.vx, p.vy, p.vz, 2, p.birth, nullptr, nullptr, 1.0f, motion, &none.record);
    for (int i = 0; i < Pool::kSize; ++i) {
        ExpectNear(p.P(i), start.P(i), 0.0f);
        ExpectNear(p.V(i), start.V(i), 0.0f);
    }
    Constant all(1.0f);
    FFX::FXFollowParticles(p.x, p.y, p.z, p.vx, p.vy, p.vz, 2, p.birth, nullptr, nullptr, 1.0f, motion, &all.record);
    Vector4 moved, turnedV;
    // With w = 1 the position takes the translation; with w = 0 the velocity is only turned.
    const Vector4 p0{1.0f, 0.0f, 0.0f, 1.0f};
    const Vector4 v0{0.0f, 0.0f, 1.0f, 0.0f};
    Vector4::Transform(&moved, &p0, &turn);
    Vector4::Transform(&turnedV, &v0, &turn);
    for (int i = 0; i < Pool::kSize; ++i) {
        ExpectNear(p.P(i), moved);
        ExpectNear(p.V(i), turnedV);
    }
}

}  // namespace FXClusterKernelsTest
