/*
 * Tests the placement, integer, sound, attachment, deletion and spawn actions of the basic action
 * handler, along with the math helpers behind them. Run passes an action id and a parameter list
 * to the handler, and the result is read from the recording adapter, from parameter 0, from the
 * slot store or from the follower held in the entity's extension B. The fixture supplies its own
 * entity class, which can delay a deletion, and its own instance heap, which can refuse blocks.
 * The root is turned a quarter about y, so its local z points along the world's +x in the expected
 * values. The entity class has to be set before any instance is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXExtensionActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPlacementActions.h"
#include "Fixtures/FXRecordingEntity.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementRotation.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "tests/ApplicationLibrary/FFX/FXActionTestSupport.h"
#include "tests/ApplicationLibrary/FFX/FXMovementTestSupport.h"

namespace FXPlacementActionsTest {

using namespace FXTestSupport;
using namespace FXActionTestSupport;
using namespace FXMovementTestSupport;
using FFX::FXEffectInstance;

constexpr zk_float32 kQuarter = 1.5707964f;
// Radians in one degree: 30 × kDegrees is about 0.5236.
constexpr zk_float32 kDegrees = 0.017453292f;

// An entity that may hold a draw object and waits its delay before it lets the instance go.
class DrawingEntity : public FXTest::FXRecordingEntity {
public:
    using FXTest::FXRecordingEntity::FXRecordingEntity;
    // Builds in memory that the caller provides. That memory must hold sizeof(DrawingEntity)
    // bytes, which is why SetUp passes this size along with the function.
    static FFX::FXInstanceEntity* Construct(void* address, bool extensionA, bool extensionB, zk_int32 mode) {
        return new (address) DrawingEntity(extensionA, extensionB, mode);
    }
    bool HasDrawObject() override { return drawObject; }
    bool PrepareDelete() override {
        // True lets the deletion go ahead at once, false holds it back. Both a draw object and a
        // positive delay are needed to wait.
        if (!drawObject || deadlineDelay <= 0.0f) return true;
        // The deadline counts from the instance's current total tick: tick 3.0 with a delay of 0.5
        // gives 3.5.
        deadline = GetInstance()->totalTick + deadlineDelay;
        // Marks the wait in the top bit. The unsigned literal keeps the shift out of the sign bit.
        flags |= 1u << 31;
        return false;
    }
    bool drawObject = false;
};

// Keeps what the actions hand to the framework.
class RecordingAdapter : public FXTest::FXRecordingAdapter {
public:
    bool OnTimedAction(FFX::FXInstanceEntity* entity, const FFX::FXTimedActionRecord* record) override {
        timedEntity = entity;
        // Copies the record, so a test can read it after the action has returned. The params
        // pointer inside still refers to the test's own list.
        timed = *record;
        return true;
    }
    void PlaySound(const FFX::FXSoundActionRecord* record, const Vector4& position) override {
        sound = *record;
        soundPosition = position;
        // The two sound calls share one record but have separate counters, so a test can tell
        // which of them was used.
        ++sounds;
    }
    void OnQuadAction(FFX::FXInstanceEntity*, const FFX::FXQuadActionRecord* record, bool flag) override {
        quad = *record;
        quadFlag = flag;
    }
    void PlayInstanceSound(FFX::FXInstanceEntity*, const FFX::FXSoundActionRecord* record) override {
        sound = *record;
        ++instanceSounds;
    }
    void SetLocalPosQuat(FFX::FXInstanceEntity* entity, const PosQuat& placement) override {
        placed = placement;
        ++placements;
        // Passes the placement on to the base adapter as well, since the offset test expects the
        // instance's local placement to change.
        FXTest::FXRecordingAdapter::SetLocalPosQuat(entity, placement);
    }
    void SetParentMatrix(FFX::FXInstanceEntity*, bool followRotation, bool useStoredLocal,
                         const FFX::FXParamList* params) override {
        parentFlags[0] = followRotation ? 1 : 0;
        parentFlags[1] = useStoredLocal ? 1 : 0;
        parentParams = params;
    }

    FFX::FXInstanceEntity* timedEntity = nullptr;
    FFX::FXTimedActionRecord timed;
    FFX::FXSoundActionRecord sound;
    Vector4 soundPosition{};
    zk_int32 sounds = 0;
    zk_int32 instanceSounds = 0;
    FFX::FXQuadActionRecord quad;
    bool quadFlag = false;
    PosQuat placed{};
    zk_int32 placements = 0;
    // -1 means SetParentMatrix has not been called; a call stores 0 or 1.
    zk_int32 parentFlags[2] = {-1, -1};
    const FFX::FXParamList* parentParams = nullptr;
};

// The instance heap, made to refuse every new block on demand.
class RefusingHeap : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingHeap() : ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>(ZKKR::GetDefaultHeap()) {}
    void* Allocate(zk_size_t size) override {
        // While refusing, both allocation functions answer null without touching the default heap.
        return refusing ? nullptr : ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>::Allocate(size);
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return refusing ? nullptr : ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>::AllocateAligned(size, alignment);
    }
    void Free(void* block) override {
        // Frees are recorded and carried out even while new blocks are refused.
        freed.push_back(block);
        ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator>::Free(block);
    }
    zk_int32 TimesFreed(const void* block) const {
        // Counts by address alone, so a later block at a reused address would share the count.
        return static_cast<zk_int32>(std::count(freed.begin(), freed.end(), block));
    }
    bool refusing = false;
    std::vector<const void*> freed;
};

// Compares component by component, so q and -q differ here; use ExpectSameRotation where the sign
// may flip.
void ExpectNear(const Vector4& actual, const Vector4& expected, zk_float32 tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// The same rotation: q or -q.
void ExpectSameRotation(const Vector4& a, const Vector4& b) {
    // Holds for unit quaternions, where a dot product of 1 or -1 means the same rotation.
    const zk_float32 dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    EXPECT_NEAR(std::fabs(dot), 1.0f, 1e-5f);
}

class FXPlacementActions : public ManagerTest {
protected:
    void SetUp() override {
        // Must come before any instance is made, so that every entity in these tests is a
        // DrawingEntity.
        FFX::SetEntityConstruction(&DrawingEntity::Construct, sizeof(DrawingEntity));
        // ManagerTest's set-up, with an instance heap that can refuse.
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, &instanceHeap, nullptr);
        for (zk_int32 key = 1; key <= 4; ++key) AddDefinition(MakeSimpleDefinition(key));
        manager = std::make_unique<FFX::FXManager>();
        manager->Initialize(&adapter, ZKKR::GetDefaultHeap(), 3, 1000, 10, 3);
        store = std::make_unique<ParamStore>();
        // The manager was given the plain adapter and only the handler gets the recorder, so what
        // is recorded comes from actions.
        basic = std::make_unique<FFX::FXBasicActionHandler>(manager.get(), &recorder);
        manager->AddActionHandler(basic.get(), -1);
        // Key 5 has eight local value slots.
        FFX::FXObjectType* withSlots = AddDefinition(MakeSimpleDefinition(5));
        ASSERT_TRUE(withSlots->localTemplates.Reserve(nullptr, 0, 8));
        // Gives the root's entity an extension B, which the spawn actions need to hold their
        // object. The assertion below confirms it.
        spawnParams.hasSpawnAction = 1;
        // Turned a quarter about y: forward is +x.
        const PosQuat turned = MakePlacement({1.0f, 2.0f, 3.0f, 1.0f}, Quaternion::FromEuler(0.0f, kQuarter, 0.0f));
        root = manager->CreateInstance(5, &spawnParams, &turned, 0, nullptr, false, 0, 0, false, false, false, nullptr,
                                       nullptr);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->GetEntity()->GetExtensionB(), nullptr);
        // The start times and the values read from sequences further down all follow from this
        // tick of 2.0.
        root->SetTotalTick(2.0f);
    }
    void TearDown() override {
        // Instances must go while the handler, the parameters and the definitions still exist, so
        // the manager is taken down first.
        manager->Finalize();
        manager.reset();
        basic.reset();
        store.reset();
        definitions.clear();
        EnvironmentTest::TearDown();
        // The entity class is global, so the default is put back for the tests that follow.
        FFX::ResetEntityConstruction();
    }
    bool Run(zk_uint32 id, FFX::FXParamList* params, FXEffectInstance* on = nullptr) {
        return basic->HandleAction(&id, on != nullptr ? on : root, params);
    }
    FFX::FXParam* I(zk_int32 v) { return store->Int(v); }
    FFX::FXParam* F(zk_float32 v) { return store->Float(v); }
    FFX::FXParam* T(zk_float32 v) { return store->Tick(v); }
    // One key makes the curve constant, which lets an action compute its product with a scale in
    // advance; Varying has two different keys and prevents that.
    FFX::FXParam* Constant(zk_float32 v) { return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, v}}); }
    FFX::FXParam* Varying() {
        return store->Sequence<FFX::FXFloatSequenceParamReal, zk_float32>({{0.0f, 0.0f}, {1.0f, 2.0f}});
    }
    FFX::FXParam* Vector(const Vector4& v) { return store->Keep(std::make_unique<FFX::FXRGBAParamReal>(v)); }
    // Runs an integer action whose result goes into a fresh parameter 0.
    zk_int32 Integer(zk_uint32 id, std::vector<FFX::FXParam*> inputs) {
        // No case expects 12345, so an action that fails to write its result is noticed.
        FFX::FXParam* out = I(12345);
        inputs.insert(inputs.begin(), out);
        EXPECT_TRUE(Run(id, store->List(inputs)));
        return FFX::CastParam<FFX::FXIntParam>(out)->GetValue(root);
    }
    // Spawn actions replace this object, so a pointer taken before another Run may no longer be
    // valid afterwards.
    FFX::FXMatrixFollower* Held() const { return root->GetEntity()->GetExtensionB(); }
    DrawingEntity* Drawing() const { return static_cast<DrawingEntity*>(root->GetEntity()); }

    RefusingHeap instanceHeap;
    RecordingAdapter recorder;
    std::unique_ptr<ParamStore> store;
    std::unique_ptr<FFX::FXBasicActionHandler> basic;
    FFX::FXParamList spawnParams;
    FXEffectInstance* root = nullptr;
};

TEST(FXActionMath, PolynomialsMappingAndDirections) {
    zk_float32 s = 0.0f;
    zk_float32 c = 0.0f;
    FFX::FXSinCos(&s, &c, 3.1415927f);
    EXPECT_NEAR(c, -1.0f, 5e-5f);
    EXPECT_NEAR(s, 0.0f, 3e-3f);
    // The polynomials' own coefficients at x = 1.
    FFX::FXSinCos(&s, &c, 1.0f);
    // At x = 1 every power of x is 1, so the value is just the sum of the coefficients: about
    // 0.8415 for the sine and 0.5425 for the cosine.
    EXPECT_FLOAT_EQ(s, 1.0f - 0.16652186f + 0.0081999134f - 0.00016147594f);
    EXPECT_FLOAT_EQ(c, 1.0f - 0.49534801f + 0.0387826f - 0.00092458795f);
    for (zk_float32 x = -3.14f; x <= 3.14f; x += 0.01f) {
        FFX::FXSinCos(&s, &c, x);
        // The tolerances show how rough the approximation is: up to 0.003 for the sine and 0.006
        // for the cosine.
        EXPECT_NEAR(s, std::sin(x), 3e-3f) << x;
        EXPECT_NEAR(c, std::cos(x), 6e-3f) << x;
    }

    // Kind 0 takes the fallback passed as second argument, 77. Kinds outside 1 to 5, such as 6 and
    // -1, give 0.
    const zk_int32 mapped[][2] = {{0, 77}, {1, 0}, {2, 1}, {3, 4}, {4, 2}, {5, 3}, {6, 0}, {-1, 0}};
    for (const auto& m : mapped) EXPECT_EQ(FFX::MapResourceKind(m[0], 77), m[1]) << m[0];

    PosQuat placement = MakePlacement({5.0f, 6.0f, 7.0f, 1.0f}, Quaternion::FromEuler(0.0f, kQuarter, 0.0f));
    Vector4 forward;
    FFX::GetForwardDirection(placement, &forward);
    // Forward is +z turned by the rotation; the position plays no part and w comes out as 0.
    ExpectNear(forward, {1.0f, 0.0f, 0.0f, 0.0f});
    // The translation row is ignored; the vector's w too.
    Matrix44 m;
    MatrixFromQuaternion(&m, &placement.rotation);
    m.row[3] = {9.0f, 9.0f, 9.0f, 1.0f};
    Vector4 turned;
    FFX::RotateDirection(&turned, {0.0f, 0.0f, 2.0f, 5.0f}, m);
    ExpectNear(turned, {2.0f, 0.0f, 0.0f, 0.0f});
    // r × q: q first, then r.
    Vector4 q = Quaternion::FromEuler(kQuarter, 0.0f, 0.0f);
    const Vector4 r = Quaternion::FromEuler(0.0f, kQuarter, 0.0f);
    FFX::PreMultiplyRotation(&q, r);
    // The quarter about x takes +y to +z, and the quarter about y then takes +z to +x. In the
    // opposite order the result would be +z, so this check pins down the order.
    ExpectNear(Quaternion::Rotate({0.0f, 1.0f, 0.0f, 0.0f}, q), {1.0f, 0.0f, 0.0f, 0.0f});
    FFX::FXTick tick = 0.0f;
    FFX::MillisecondsToTick(&tick, 2500);
    EXPECT_FLOAT_EQ(tick, 2.5f);
}

TEST_F(FXPlacementActions, OffsetNegatesTranslationAndAngleXJitterOnlyTranslationX) {
    const PosQuat start = root->local;
    // 35: the translation (-1, 2, 3) along the rotation (+z is +x, +x is -z), the turn (-30°, 20°, 10°).
    ASSERT_TRUE(Run(35, store->List({F(1.0f), F(2.0f), F(3.0f), F(30.0f), F(20.0f), F(10.0f)})));
    ASSERT_EQ(recorder.placements, 1);
    // Along the turned axes, the local z of 3 adds 3 to x, and the local x of -1 adds 1 to z.
    ExpectNear(recorder.placed.position, {1.0f + 3.0f, 2.0f + 2.0f, 3.0f + 1.0f, 1.0f});
    const Vector4 turn35 = Quaternion::FromEuler(-30.0f * kDegrees, 20.0f * kDegrees, 10.0f * kDegrees);
    ExpectSameRotation(recorder.placed.rotation, Quaternion::Multiply(turn35, start.rotation));
    ExpectNear(root->local.position, recorder.placed.position);

    // 36 with no spread: only x of the translation changes sign.
    root->local = start;
    std::vector<FFX::FXParam*> jitter{F(1.0f), F(2.0f), F(3.0f), F(30.0f), F(20.0f), F(10.0f)};
    // The last six entries are the spreads; at 0 they leave the six base values unchanged.
    for (int i = 0; i < 6; ++i) jitter.push_back(F(0.0f));
    ASSERT_TRUE(Run(36, store->List(jitter)));
    ExpectNear(recorder.placed.position, {4.0f, 4.0f, 4.0f, 1.0f});
    const Vector4 turn36 = Quaternion::FromEuler(30.0f * kDegrees, 20.0f * kDegrees, 10.0f * kDegrees);
    // The x angle is +30 degrees here, while action 35 uses -30 for the same input.
    ExpectSameRotation(recorder.placed.rotation, Quaternion::Multiply(turn36, start.rotation));

    // Zero values turn and move nothing; the placement still goes to the framework.
    root->local = start;
    ASSERT_TRUE(Run(35, store->List({F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f)})));
    // Compared against the untouched start, since the recorder still holds the result of the
    // previous run until this one overwrites it.
    ExpectNear(recorder.placed.position, start.position);
    ExpectNear(recorder.placed.rotation, start.rotation);
}

TEST_F(FXPlacementActions, JitterDrawsTranslationThenRotationEachZYX) {
    const PosQuat start = MakePlacement({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f});
    // An identity start makes the recorded placement consist of the drawn values alone.
    root->local = start;
    *FFX::GetThreadRandom() = XorShiftRandom(777u);
    XorShiftRandom replay = *FFX::GetThreadRandom();
    std::vector<FFX::FXParam*> entries;
    for (int i = 0; i < 6; ++i) entries.push_back(F(0.0f));
    // The spreads 1 to 6 all differ, so a draw taken in the wrong order gives a wrong size.
    for (int i = 0; i < 6; ++i) entries.push_back(F(static_cast<zk_float32>(i + 1)));
    ASSERT_TRUE(Run(36, store->List(entries)));
    zk_float32 d[6];
    for (int group = 0; group < 2; ++group)
        for (int axis = 2; axis >= 0; --axis) {
            // Group 0 is the translation and group 1 the rotation, each from z down to x. The
            // first draw is the translation's z with spread 2 + 1 = 3, and the last is the
            // rotation's x with spread 3 + 0 + 1 = 4.
            const zk_float32 spread = static_cast<zk_float32>(group * 3 + axis + 1);
            d[group * 3 + axis] = replay.GetFloatRange(-spread, spread);
        }
    // Only the x translation is negated, after it has been drawn.
    ExpectNear(recorder.placed.position, {-d[0], d[1], d[2], 1.0f});
    ExpectSameRotation(recorder.placed.rotation,
                       Quaternion::FromEuler(d[3] * kDegrees, d[4] * kDegrees, d[5] * kDegrees));
}

TEST_F(FXPlacementActions, OffsetTakesThePreparedRecordWhenThereIsOne) {
    const PosQuat start = root->local;
    FFX::FXActionLocalOffset record;
    // The second argument says whether this part is to be applied: 1 for the translation, 0 for
    // the rotation below.
    record.SetTranslation({0.0f, 0.0f, 2.0f, 0.0f}, 1);
    record.SetRotation(Quaternion::FromEuler(kQuarter, 0.0f, 0.0f), 0);
    // The 100 would push the position far away, so a result near the start proves that the list's
    // values were not used.
    FFX::FXParamList* params = store->List({F(100.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f), F(0.0f)});
    params->preparedData = &record;
    ASSERT_TRUE(Run(35, params));
    // The list outlives the local record, so the pointer is cleared before the record goes out of
    // scope.
    params->preparedData = nullptr;
    // The record's local z of 2 points along the world's +x: 1 + 2 = 3.
    ExpectNear(recorder.placed.position, {3.0f, 2.0f, 3.0f, 1.0f});
    // The rotation's flag is clear: the stored rotation is not applied.
    ExpectNear(recorder.placed.rotation, start.rotation);
}

TEST_F(FXPlacementActions, IntegerVariables) {
    constexpr zk_int32 kMin = std::numeric_limits<zk_int32>::min();
    constexpr zk_int32 kMax = std::numeric_limits<zk_int32>::max();
    struct Case {
        zk_uint32 id;
        zk_int32 a;
        zk_int32 b;
        zk_int32 expected;
    };
    // Quotients are cut towards zero and remainders take the sign of the first operand: -9 and 4
    // give -2 and -1. A divisor of 0 gives 0. The lowest integer divided by -1 has no int32
    // result, so the quotient becomes the maximum and the remainder 0.
    const Case cases[] = {
        {100, -9, 4, -2}, {100, 9, 0, 0}, {100, kMin, -1, kMax}, {101, 9, -4, 1},
        {101, -9, 4, -1}, {101, 9, 0, 0}, {101, kMin, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Integer(c.id, {I(c.a), I(c.b)}), c.expected) << c.id << " " << c.a << " " << c.b;

    // 102: a draw of 1 takes the clamp; a span of 0 always gives the first value.
    SetNextDrawWord(0xFFFFFFFFu);
    // The result lies between a and a + b, both included, here 10 to 15. The highest word gives 15
    // and the middle one below gives 13.
    EXPECT_EQ(Integer(102, {I(10), I(5)}), 15);
    SetNextDrawWord(0x80000000u);
    EXPECT_EQ(Integer(102, {I(10), I(5)}), 13);
    SetNextDrawWord(0xFFFFFFFFu);
    EXPECT_EQ(Integer(102, {I(-4), I(0)}), -4);
    SetNextDrawWord(0xFFFFFFFFu);
    // The sum of the two inputs does not fit an int32, so the result must stay at the maximum and
    // not wrap to a negative number.
    EXPECT_EQ(Integer(102, {I(kMax), I(kMax)}), kMax);

    // 88: ms(t1) + half(r × t2 × 1000).
    EXPECT_EQ(Integer(88, {T(2.5f), T(0.0f)}), 2500);
    // 2.6 ms becomes 3 and -2.6 ms becomes -3, so rounding goes to the nearest value on both sides
    // of zero.
    EXPECT_EQ(Integer(88, {T(0.0026f), T(0.0f)}), 3);
    EXPECT_EQ(Integer(88, {T(-0.0026f), T(0.0f)}), -3);
    SetNextDrawWord(0xFFFFFFFFu);
    // 1000 ms plus a full draw of 1 × 0.25 × 1000 = 250 ms.
    EXPECT_EQ(Integer(88, {T(1.0f), T(0.25f)}), 1250);

    // 109 and 112 read their sequence at the total tick (2.0).
    FFX::FXParam* ticks = store->Sequence<FFX::FXTickSequenceParamReal, zk_float32>({{0.0f, 0.5f}, {1.5f, 1.2345f}});
    // Tick 2.0 lies past the last key at 1.5, so that key's value holds: 1.2345 is 1234.5 ms,
    // which rounds up to 1235.
    EXPECT_EQ(Integer(109, {ticks}), 1235);
    FFX::FXParam* ints = store->Sequence<FFX::FXIntSequenceParamReal, zk_int32>({{0.0f, 4}, {1.0f, -7}});
    EXPECT_EQ(Integer(112, {ints}), -7);

    // A target that is no integer parameter is left alone.
    FFX::FXParam* notInt = F(1.5f);
    // The action still answers true, as it has been handled even though nothing was written.
    EXPECT_TRUE(Run(100, store->List({notInt, I(4), I(2)})));
    EXPECT_FLOAT_EQ(FFX::CastParam<FFX::FXFloatParam>(notInt)->GetValue(root), 1.5f);
}

TEST_F(FXPlacementActions, DeleteWaitsOnlyForADrawObjectWithADelay) {
    // No draw object: deleted at once.
    ASSERT_TRUE(Run(41, &emptyParams));
    // A non-zero link means the instance is queued for deletion.
    EXPECT_NE(root->GetDeleteLink(), 0u);

    FXEffectInstance* drawn = CreateRoot(1);
    ASSERT_NE(drawn, nullptr);
    drawn->SetTotalTick(3.0f);
    auto* entity = static_cast<DrawingEntity*>(drawn->GetEntity());
    entity->drawObject = true;
    entity->deadlineDelay = 0.5f;
    ASSERT_TRUE(Run(41, &emptyParams, drawn));
    // The action returned true, yet the instance is not queued; only its deadline of 3.0 + 0.5 and
    // the flag have been set.
    EXPECT_EQ(drawn->GetDeleteLink(), 0u);
    EXPECT_FLOAT_EQ(entity->deadline, 3.5f);
    EXPECT_NE(entity->flags & (1u << 31), 0u);
    // A draw object without a delay goes at once.
    entity->deadlineDelay = 0.0f;
    // The same instance can be used again, since the first run did not delete it.
    ASSERT_TRUE(Run(41, &emptyParams, drawn));
    EXPECT_NE(drawn->GetDeleteLink(), 0u);
}

TEST_F(FXPlacementActions, FrameworkRecords) {
    // 49: t only from a list of more than five.
    FFX::FXParamList* timedShort = store->List({I(3), I(4), I(1), I(1500), F(0.25f)});
    ASSERT_TRUE(Run(49, timedShort));
    EXPECT_EQ(recorder.timedEntity, root->GetEntity());
    EXPECT_EQ(recorder.timed.a, 3);
    EXPECT_EQ(recorder.timed.b, 4);
    EXPECT_EQ(recorder.timed.c, 1);
    // The entry is in milliseconds and the record in ticks: 1500 becomes 1.5.
    EXPECT_FLOAT_EQ(recorder.timed.duration, 1.5f);
    EXPECT_FLOAT_EQ(recorder.timed.v, 0.25f);
    EXPECT_FLOAT_EQ(recorder.timed.t, 0.0f);
    EXPECT_EQ(recorder.timed.params, timedShort);
    ASSERT_TRUE(Run(49, store->List({I(3), I(4), I(0), I(1500), F(0.25f), T(0.75f)})));
    EXPECT_FLOAT_EQ(recorder.timed.t, 0.75f);
    EXPECT_EQ(recorder.timed.c, 0);

    // 75 passes the flag, 81 clears it and adds the world translation.
    ASSERT_TRUE(Run(75, store->List({I(9), F(0.5f), I(2)})));
    EXPECT_EQ(recorder.instanceSounds, 1);
    EXPECT_EQ(recorder.sound.sound, 9);
    EXPECT_FLOAT_EQ(recorder.sound.value, 0.5f);
    // The entry was 2, so any non-zero value is reduced to 1.
    EXPECT_EQ(recorder.sound.flag, 1);
    // The world matrix keeps its translation in the w of each of its three rows.
    root->world.row[0].w = 7.0f;
    root->world.row[1].w = 8.0f;
    root->world.row[2].w = 9.0f;
    ASSERT_TRUE(Run(81, store->List({I(6), F(0.75f), I(1)})));
    EXPECT_EQ(recorder.sounds, 1);
    EXPECT_EQ(recorder.sound.sound, 6);
    EXPECT_EQ(recorder.sound.flag, 0);
    ExpectNear(recorder.soundPosition, {7.0f, 8.0f, 9.0f, 1.0f});

    // 104: four resolved sequences (a non-sequence is null) and the flag.
    FFX::FXParam* s0 = Varying();
    FFX::FXParam* s3 = Constant(2.0f);
    // The integer 3 in the third place is no sequence, and the 5 at the end is a flag for which
    // any non-zero value counts as true.
    ASSERT_TRUE(Run(104, store->List({s0, nullptr, I(3), s3, I(5)})));
    EXPECT_EQ(recorder.quad.sequences[0], s0);
    EXPECT_EQ(recorder.quad.sequences[1], nullptr);
    EXPECT_EQ(recorder.quad.sequences[2], nullptr);
    EXPECT_EQ(recorder.quad.sequences[3], s3);
    EXPECT_TRUE(recorder.quadFlag);

    // 46: the second flag is false for a list of one.
    FFX::FXParamList* one = store->List({I(1)});
    // A list of one entry must not be read past its end for the second flag.
    ASSERT_TRUE(Run(46, one));
    EXPECT_EQ(recorder.parentFlags[0], 1);
    EXPECT_EQ(recorder.parentFlags[1], 0);
    EXPECT_EQ(recorder.parentParams, one);
    ASSERT_TRUE(Run(46, store->List({I(0), I(1)})));
    EXPECT_EQ(recorder.parentFlags[0], 0);
    EXPECT_EQ(recorder.parentFlags[1], 1);

    // 51 sets the attachment mode; 106 sets mode 0 before it spawns.
    FXEffectInstance* child = CreateChild(1, root);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(Run(51, store->List({I(1)}), child));
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 1);
    // Action 51 has just set mode 1, so the 0 checked next can only come from this action.
    ASSERT_TRUE(Run(106, store->List({F(0.0f)}), child));
    EXPECT_EQ(child->GetEntity()->GetAttachmentMode(), 0);
}

TEST_F(FXPlacementActions, SpawnAlongAVectorScalesItAndJittersAlongItsDirection) {
    // |v| = 2 and f2 = 0: twice the speed along +x.
    ASSERT_TRUE(Run(86, store->List({Vector({2.0f, 0.0f, 0.0f, 0.0f}), Constant(3.0f), F(0.0f), Varying(), nullptr,
                                     I(4), I(-2), I(1), F(0.0f)})));
    AccelerationFields spawned = ReadAcceleration(Held());
    ASSERT_NE(spawned.kind, 0);
    // The curve's speed of 3 times the vector's length of 2.
    ExpectNear(spawned.velocity, {6.0f, 0.0f, 0.0f, 0.0f});
    // A count of -2 is treated like 0 and makes no force-point list.
    EXPECT_TRUE(spawned.forceIds.empty());
    EXPECT_TRUE(spawned.orient);
    // The object starts at the root's total tick, set to 2.0 in SetUp.
    EXPECT_FLOAT_EQ(spawned.startTime, 2.0f);
    // Curve 3 is not a sequence: the stand-by parameter, a constant 0, so no acceleration source.
    EXPECT_EQ(spawned.kind, 2);

    // The jitter r goes along the unit direction; a count above 0 makes a force-point list.
    SetNextDrawWord(0xFFFFFFFFu);
    ASSERT_TRUE(Run(86, store->List({Vector({0.0f, 0.0f, 4.0f, 0.0f}), Constant(1.0f), F(0.5f), Varying(), nullptr,
                                     Varying(), I(3), I(0), F(0.0f)})));
    spawned = ReadAcceleration(Held());
    ASSERT_EQ(spawned.kind, 3);
    // 4 × 1 plus a full draw of 1 × 0.5 gives 4.5. The jitter is not multiplied by the vector's
    // length, or the result would be 6.
    ExpectNear(spawned.velocity, {0.0f, 0.0f, 4.5f, 0.0f});
    EXPECT_EQ(spawned.forceIds, std::vector<zk_int32>{3});

    // A zero vector has no direction: no velocity at all.
    ASSERT_TRUE(Run(86, store->List({Vector({0.0f, 0.0f, 0.0f, 0.0f}), Constant(1.0f), F(5.0f), nullptr, nullptr,
                                     nullptr, I(0), I(0), F(0.0f)})));
    spawned = ReadAcceleration(Held());
    ASSERT_NE(spawned.kind, 0);
    // Even the jitter of 5 is dropped. Dividing by the zero length would have produced NaN, which
    // this check rejects.
    ExpectNear(spawned.velocity, {0.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(FXPlacementActions, RecordSpawnObjectsFromTheirSevenParameters) {
    // 34: curves P, Q, R from p4, p0, p2; constant curves keep value × scale; flag absent.
    ASSERT_TRUE(Run(34, store->List({Constant(2.0f), F(3.0f), Constant(4.0f), F(5.0f), Constant(6.0f), F(7.0f)})));
    // The cast gives null when the action left some other kind of follower in place.
    auto* record = dynamic_cast<FFX::FXMovementRotation*>(Held());
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->HasPrecomputedRates());
    // Rate 0 comes from entries 4 and 5, rate 1 from entries 0 and 1, and rate 2 from entries 2
    // and 3, giving 42, 6 and 20.
    EXPECT_FLOAT_EQ(record->GetRate(0), 6.0f * 7.0f);
    EXPECT_FLOAT_EQ(record->GetRate(1), 2.0f * 3.0f);
    EXPECT_FLOAT_EQ(record->GetRate(2), 4.0f * 5.0f);
    EXPECT_FLOAT_EQ(record->GetStartTime(), 2.0f);
    EXPECT_EQ(record->GetFlags(), 0);

    // A varying curve keeps the curves, the scales and the flag.
    FFX::FXParam* p4 = Varying();
    ASSERT_TRUE(Run(34, store->List({Constant(2.0f), F(3.0f), Constant(4.0f), F(5.0f), p4, F(7.0f), I(1)})));
    record = dynamic_cast<FFX::FXMovementRotation*>(Held());
    ASSERT_NE(record, nullptr);
    // One varying curve is enough to switch off the precomputed products, although the other two
    // are still constant.
    EXPECT_FALSE(record->HasPrecomputedRates());
    EXPECT_EQ(record->GetRateParam(0), p4);
    // Without precomputing, this is the bare scale of 7, since the curve's part has to be read at
    // each update.
    EXPECT_FLOAT_EQ(record->GetRate(0), 7.0f);
    EXPECT_EQ(record->GetFlags(), 1);
}

TEST_F(FXPlacementActions, SpawnWithRecordHoldsBothInOneBlock) {
    // The first six entries describe the acceleration, the next seven feed the rotation, and the
    // last is its flag. The constants differ, so the products checked below show which places in
    // the list were read.
    std::vector<FFX::FXParam*> entries{Constant(2.0f), nullptr, nullptr, nullptr, I(0), F(0.0f)};
    for (zk_float32 v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f}) entries.push_back(Constant(v));
    entries.push_back(I(1));
    ASSERT_TRUE(Run(113, store->List(entries)));
    auto* pair = dynamic_cast<FFX::FXSpawnObjectPair*>(Held());
    ASSERT_NE(pair, nullptr);
    // The plain acceleration (no count, f 0, curve 3 the stand-by constant 0), then the rotation.
    const AccelerationFields spawned = ReadAcceleration(pair->GetSpawnObject());
    EXPECT_EQ(spawned.kind, 2);
    ExpectNear(spawned.velocity, {2.0f, 0.0f, 0.0f, 0.0f});
    // The block holds the two objects back to back with no padding between them, so its size is
    // the plain sum.
    EXPECT_EQ(pair->GetBlockSize(), sizeof(FFX::FXMovementAccelerationNone) + sizeof(FFX::FXMovementRotation));
    EXPECT_EQ(pair->GetBlockSize(), FFX::GetSpawnPairBlockSize(sizeof(FFX::FXMovementAccelerationNone)));
    auto* record = dynamic_cast<FFX::FXMovementRotation*>(pair->GetRecordObject());
    ASSERT_NE(record, nullptr);
    // The rotation starts where the acceleration ends. Both therefore live and die with the one
    // block, whose address is that of the spawn object.
    EXPECT_EQ(static_cast<void*>(record),
              static_cast<unsigned char*>(static_cast<void*>(pair->GetSpawnObject())) +
                  sizeof(FFX::FXMovementAccelerationNone));
    EXPECT_FLOAT_EQ(record->GetRate(0), 5.0f * 6.0f);
    EXPECT_FLOAT_EQ(record->GetRate(1), 1.0f * 2.0f);
    EXPECT_FLOAT_EQ(record->GetRate(2), 3.0f * 4.0f);
    EXPECT_EQ(record->GetFlags(), 1);

    // One update runs both: the acceleration moves the position along +x at 2 per tick, then the
    // rotation turns by its rates.
    PosQuat placement = root->local;
    const PosQuat before = placement;
    root->SetTotalTick(root->totalTick + 0.5f);
    // An identity reference without translation, so it adds nothing to the result.
    const Matrix34 reference{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
    pair->Update(&placement, reference, root);
    // Half a tick at a speed of 2 moves x by 1.
    ExpectNear(placement.position, {before.position.x + 1.0f, before.position.y, before.position.z,
                                    before.position.w});
    // Only shows that the rotation changed at all; the exact amount is not compared.
    EXPECT_GT(std::fabs(placement.rotation.x - before.rotation.x) + std::fabs(placement.rotation.z - before.rotation.z),
              0.01f);

    // A second run releases the first pair (and its block) in place; without a block the old
    // object stays; 11 leaves the null follower.
    const void* firstBlock = pair->GetSpawnObject();
    // After this run the old pair pointer must not be used. The saved address is only compared
    // with the heap's record of frees.
    ASSERT_TRUE(Run(113, store->List(entries)));
    EXPECT_EQ(instanceHeap.TimesFreed(firstBlock), 1);
    FFX::FXMatrixFollower* second = Held();
    EXPECT_NE(dynamic_cast<FFX::FXSpawnObjectPair*>(second), nullptr);
    const void* secondBlock = static_cast<FFX::FXSpawnObjectPair*>(second)->GetSpawnObject();
    // The run still answers true when no block can be had. The held pair may only be released once
    // the new block exists, or the entity would lose its object here.
    instanceHeap.refusing = true;
    ASSERT_TRUE(Run(113, store->List(entries)));
    instanceHeap.refusing = false;
    ASSERT_NE(dynamic_cast<FFX::FXSpawnObjectPair*>(Held()), nullptr);
    EXPECT_EQ(static_cast<FFX::FXSpawnObjectPair*>(Held())->GetSpawnObject(), secondBlock);
    EXPECT_EQ(instanceHeap.TimesFreed(secondBlock), 0);
    ASSERT_TRUE(Run(11, &emptyParams));
    EXPECT_EQ(dynamic_cast<FFX::FXSpawnObjectPair*>(Held()), nullptr);
    EXPECT_EQ(instanceHeap.TimesFreed(secondBlock), 1);
    // Still 1 after two more runs and the release of the second pair, so the first block was not
    // freed twice.
    EXPECT_EQ(instanceHeap.TimesFreed(firstBlock), 1);
}

TEST_F(FXPlacementActions, SpawnActionsNeedExtensionB) {
    // Made without the spawn flag that the root has, so its entity has no extension B.
    FXEffectInstance* plain = CreateRoot(1);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(plain->GetEntity()->GetExtensionB(), nullptr);
    // With nowhere to put the object the actions do nothing, yet they count as handled, even with
    // an empty list.
    for (zk_uint32 id : {34u, 86u, 113u}) EXPECT_TRUE(Run(id, store->List({}), plain)) << id;
}

TEST_F(FXPlacementActions, WorldPositionGoesIntoTheSlotStoreThreeTimes) {
    root->world.row[0].w = 1.5f;
    root->world.row[1].w = -2.0f;
    root->world.row[2].w = 4.0f;
    // Slot 2 is the last start that fits: six slots of two floats each fill slots 2 to 7 of eight.
    // The start values 3, -1 and the largest integer used further down fall outside, and for the
    // largest one adding the slot count would overflow.
    zk_float32* slots = root->GetSlotStore(2, FFX::FXPlacementActions::kWorldPositionSlots);
    ASSERT_NE(slots, nullptr);
    ASSERT_TRUE(Run(118, store->List({I(2)})));
    // The same position is written as three sets of four floats, at offsets 0, 4 and 8, each with
    // a w of 1.
    for (int pair = 0; pair < 3; ++pair) {
        EXPECT_FLOAT_EQ(slots[pair * 4 + 0], 1.5f) << pair;
        EXPECT_FLOAT_EQ(slots[pair * 4 + 1], -2.0f) << pair;
        EXPECT_FLOAT_EQ(slots[pair * 4 + 2], 4.0f) << pair;
        EXPECT_FLOAT_EQ(slots[pair * 4 + 3], 1.0f) << pair;
    }
    // The slot objects themselves are untouched.
    for (zk_int32 i = 0; i < root->slotCount; ++i) EXPECT_EQ(root->GetLocalSlots()[i].GetValue(root), 0) << i;
    // Past the eight slots, a negative k, or an instance without slots: nothing is written.
    for (zk_int32 k : {3, -1, std::numeric_limits<zk_int32>::max()}) EXPECT_TRUE(Run(118, store->List({I(k)}))) << k;
    // Key 1 has no value slots, so even k = 0 finds no room.
    FXEffectInstance* plain = CreateRoot(1);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(Run(118, store->List({I(0)}), plain));
}

}  // namespace FXPlacementActionsTest
