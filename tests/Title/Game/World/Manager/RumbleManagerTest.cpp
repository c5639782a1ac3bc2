// The rumble manager: handles and serials, the refusals, distance attenuation, envelopes and the
// camera noise, the strongest-of sums, the slots' clocks, the tables (refused when short, followed
// when their bytes move) and the frame's pad output with the strength.
#include "Title/Source/Game/World/Manager/RumbleManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKForwardingAllocator.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Graphics/GradientNoise.h"
#include "Fixtures/RumbleParamWriter.h"
#include "Fixtures/UserIndexStore.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/Input/AppPadState.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/StandIns/InputStandInControls.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/Services/AppPadSettings.h"

namespace RumbleManagerTest {

using ZKTest::CameraNoiseRowData;
using ZKTest::PadRumbleRowData;

const Vector4 kOrigin{0.0f, 0.0f, 0.0f, 0.0f};
constexpr zk_float32 kNaN = std::numeric_limits<zk_float32>::quiet_NaN();
constexpr zk_float32 kInf = std::numeric_limits<zk_float32>::infinity();
// A flag bit with no meaning of its own: an attenuated vibration that every full mask sums.
constexpr zk_uint8 kPlain = 0x2;

GameFrameRecord Frame(zk_float32 frameTime) {
    GameFrameRecord frame;
    frame.frameTime = frameTime;
    return frame;
}

// A pad row whose motors hold a and b over the whole envelope.
PadRumbleRowData SteadyPad(zk_uint32 id, zk_float32 a, zk_float32 b) {
    PadRumbleRowData row;
    row.id = id;
    for (int i = 0; i < 3; ++i) {
        row.motorA[i] = a;
        row.motorB[i] = b;
    }
    return row;
}

// The tables and pad states the manager works on: a resource manager on the fallback heap that
// hands over the tables the way the loader would, and a pad manager without devices whose states
// show what was asked of them.
struct RumbleRig {
    RumbleRig() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        ResetInputStandInControls();
        rumble.SetPadManager(&pads);
    }
    // Sets the manager up and gives it both tables.
    void Load(const std::vector<CameraNoiseRowData>& camera, const std::vector<PadRumbleRowData>& pad) {
        ASSERT_TRUE(rumble.Setup(&resources));
        Deliver(RumbleManager::kCameraNoisePath, ZKTest::WriteCameraNoiseParamTable(camera), cameraBytes);
        Deliver(RumbleManager::kPadRumblePath, ZKTest::WritePadRumbleParamTable(pad), padBytes);
    }
    void Deliver(const zk_wchar* path, const ZKTest::Bytes& image, ZKTest::Bytes& keep) {
        keep = image;
        ParamFileResourceObject* table = resources.GetParamFileResourceObject(path, nullptr, 0);
        ASSERT_NE(table, nullptr);
        ASSERT_TRUE(table->OnFileRead(keep.data(), static_cast<zk_uint32>(keep.size())));
        table->SetLoadState(kResourceLoadLoaded);
    }
    zk_uint32 Pad(zk_int32 id, zk_uint8 flags, const Vector4& at = kOrigin, zk_float32 inner = 0.0f,
                  zk_float32 outer = 0.0f, zk_float32 duration = 2.0f) {
        return rumble.StartPadRumble(id, duration, at, inner, outer, flags);
    }
    // The pad sum at the listener (mask 255).
    std::vector<zk_float32> PadSum(const Vector4& listener = kOrigin) const {
        zk_float32 a = -1.0f, b = -1.0f;
        const bool contributed = rumble.GetPadRumble(&a, &b, listener, RumbleManager::kPadMask);
        return {a, b, contributed ? 1.0f : 0.0f};
    }

    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    AppPadManager pads{nullptr};
    // Declared after the resource manager: it lets its tables go first.
    RumbleManager rumble{ZKKR::GetFallbackHeap()};
    ZKTest::Bytes cameraBytes, padBytes;
};

class RumbleTest : public ::testing::Test, public RumbleRig {
protected:
    void SetUp() override { AppLog::SetEnabled(false); }
    void TearDown() override { AppLog::SetEnabled(true); }
};

TEST_F(RumbleTest, HandlesCarryTheSlotAndASerialThatWrapsToOne) {
    Load({CameraNoiseRowData()}, {SteadyPad(1, 0.5f, 0.5f)});
    for (zk_int32 i = 0; i < 3; ++i) ASSERT_NE(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    rumble.SetSerialsForTesting(4, 0);
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0x143u);  // slot 3, serial 5

    // A counter at 0x3FFFFFF starts again at 1; the other kind keeps its own.
    rumble.SetSerialsForTesting(RumbleManager::kSerialLimit - 1, 0);
    const zk_uint32 last = rumble.StartCameraNoiseGlobal(1, 1.0f, 1);
    EXPECT_EQ(last >> 6, RumbleManager::kSerialLimit);
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 1u << 6 | 5u);
    EXPECT_EQ(rumble.StartPadRumbleGlobal(1, 1.0f, 1), 1u << 6);

    // The 65th vibration while 64 play is refused; a stop frees its slot for the next one.
    for (zk_int32 i = 6; i < RumbleManager::kSlotCount; ++i)
        ASSERT_NE(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    rumble.StopCameraNoise(last);
    EXPECT_EQ(rumble.GetCameraSlot(4)->row, nullptr);
    const zk_uint32 reused = rumble.StartCameraNoiseGlobal(1, 1.0f, 1);
    EXPECT_EQ(reused & RumbleManager::kSlotMask, 4u);

    // A stale handle (its slot reused) and handle 0 do nothing.
    rumble.StopCameraNoise(last);
    rumble.SetCameraNoisePosition(last, Vector4{9.0f, 9.0f, 9.0f, 0.0f});
    rumble.StopCameraNoise(0);
    EXPECT_EQ(rumble.GetCameraSlot(4)->handle, reused);
    EXPECT_EQ(rumble.GetCameraSlot(4)->position.x, 0.0f);
    rumble.SetCameraNoisePosition(reused, Vector4{9.0f, 8.0f, 7.0f, 1.0f});
    EXPECT_EQ(rumble.GetCameraSlot(4)->position.y, 8.0f);
    EXPECT_EQ(rumble.GetCameraSlot(4)->position.w, 0.0f);
}

// Gives the first allowed blocks, then none.
class FailingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    explicit FailingAllocator(int allowed)
        : ZKForwardingAllocatorTo(ZKKR::GetFallbackHeap()), m_allowed(allowed) {}
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        return m_allowed-- > 0 ? ZKForwardingAllocatorTo::AllocateAligned(size, alignment) : nullptr;
    }

private:
    int m_allowed;
};

TEST_F(RumbleTest, StartsAreRefusedWithoutSlotsTablesRowsOrFiniteInput) {
    EXPECT_FALSE(rumble.Setup(nullptr));
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u) << "no slots";
    // A set-up whose second slot array gets no memory says so.
    FailingAllocator tight(1);
    RumbleManager starved(&tight);
    EXPECT_FALSE(starved.Setup(&resources));
    EXPECT_EQ(starved.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    ASSERT_TRUE(rumble.Setup(&resources));
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u) << "table not loaded";
    EXPECT_EQ(rumble.StartPadRumbleGlobal(1, 1.0f, 1), 0u) << "table not loaded";
    Load({CameraNoiseRowData()}, {SteadyPad(1, 0.5f, 0.5f)});

    const struct {
        const char* what;
        zk_int32 id;
        Vector4 position;
        zk_float32 duration;
    } cases[] = {
        {"missing row", 2, kOrigin, 1.0f},
        {"NaN position", 1, Vector4{kNaN, 0.0f, 0.0f, 0.0f}, 1.0f},
        {"infinite position", 1, Vector4{0.0f, 0.0f, -kInf, 0.0f}, 1.0f},
        {"NaN duration", 1, kOrigin, kNaN},
        {"infinite duration", 1, kOrigin, kInf},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rumble.StartCameraNoise(c.id, c.duration, c.position, 1.0f, 2.0f, 1), 0u) << c.what;
        EXPECT_EQ(rumble.StartPadRumble(c.id, c.duration, c.position, 1.0f, 2.0f, 1), 0u) << c.what;
    }
    // A refused start uses no serial.
    EXPECT_EQ(rumble.StartPadRumble(1, 1.0f, kOrigin, 1.0f, 2.0f, 1), 1u << 6);
    // A position that is not finite does not move a playing vibration either.
    const zk_uint32 handle = rumble.StartCameraNoise(1, 1.0f, Vector4{1.0f, 2.0f, 3.0f, 0.0f}, 0.0f, 1.0f, 1);
    rumble.SetCameraNoisePosition(handle, Vector4{kNaN, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(rumble.GetCameraSlot(0)->position.x, 1.0f);
}

TEST(RumbleAttenuation, FallsLinearlyBetweenTheRadiiAndFlagOneIgnoresDistance) {
    const struct {
        zk_float32 distance, inner, outer;
        zk_uint8 flags;
        zk_float32 factor;
        bool contributes;
    } cases[] = {
        {5.0f, 2.0f, 6.0f, 0, 0.25f, true},   {2.0f, 2.0f, 6.0f, 0, 1.0f, true},
        {4.0f, 2.0f, 6.0f, 0, 0.5f, true},    {6.5f, 2.0f, 6.0f, 0, 0.0f, false},
        {1000.0f, 2.0f, 6.0f, 1, 1.0f, true}, {3.0f, 4.0f, 4.0f, 0, 1.0f, true},
        {4.5f, 4.0f, 4.0f, 0, 0.0f, false},   {4.5f, 5.0f, 3.0f, 0, 1.0f, true},
    };
    for (const auto& c : cases) {
        bool contributes = !c.contributes;
        const zk_float32 f =
            RumbleManager::Attenuation(Vector4{0.0f, 0.0f, c.distance, 0.0f}, c.inner, c.outer, c.flags,
                                       Vector4{0.0f, 0.0f, 0.0f, 1.0f}, &contributes);
        EXPECT_FLOAT_EQ(f, c.factor) << c.distance << " in " << c.inner << ".." << c.outer;
        EXPECT_EQ(contributes, c.contributes) << c.distance;
    }
}

TEST_F(RumbleTest, PadMotorsFollowTheEnvelopeAndANegativeDurationLoopsOverOneSecond) {
    EXPECT_FLOAT_EQ(RumbleManager::Envelope(0.25f, 0.0f, 1.0f, 0.2f), 0.3875f);
    PadRumbleRowData row;
    row.motorA[0] = 0.0f;
    row.motorA[1] = 1.0f;
    row.motorA[2] = 0.2f;
    row.motorB[0] = 1.0f;
    row.motorB[1] = 0.0f;
    row.motorB[2] = 0.0f;
    Load({}, {row});
    ASSERT_NE(Pad(1, 1, kOrigin, 0.0f, 0.0f, 2.0f), 0u);
    const RumblePadData* slot = rumble.GetPadSlot(0);
    EXPECT_FLOAT_EQ(slot->motorA, 0.0f);  // the first value, at e = 0
    EXPECT_FLOAT_EQ(slot->motorB, 1.0f);
    rumble.Update(Frame(0.5f));  // computed at e = 0, then 1.5 s left
    rumble.Update(Frame(0.5f));  // e = 0.25
    EXPECT_FLOAT_EQ(slot->motorA, 0.3875f);
    EXPECT_FLOAT_EQ(slot->motorB, 0.5625f);
    rumble.Update(Frame(0.5f));
    rumble.Update(Frame(0.5f));  // computed at e = 0.75, then 0 s left: over
    EXPECT_EQ(slot->row, nullptr);

    ASSERT_NE(Pad(1, 1, kOrigin, 0.0f, 0.0f, -3.0f), 0u);
    EXPECT_EQ(slot->looping, 1);
    EXPECT_EQ(slot->duration, 1.0f);
    for (int i = 0; i < 5; ++i) rumble.Update(Frame(0.25f));  // 1.25 s: 0.75 s left in the cycle
    ASSERT_NE(slot->row, nullptr);
    EXPECT_FLOAT_EQ(slot->timeLeft, 0.75f);
    rumble.Update(Frame(0.0f));
    EXPECT_FLOAT_EQ(slot->motorA, 0.3875f);
    rumble.StopPadRumble(slot->handle);
    EXPECT_EQ(slot->row, nullptr);
}

TEST_F(RumbleTest, CameraOffsetsAreTheEnvelopedNoiseAndNonFiniteComponentsBecomeZero) {
    CameraNoiseRowData row;
    row.amplitude[0] = 0.5f;
    row.amplitude[1] = 0.25f;
    row.amplitude[2] = 2.0f;
    row.timeScale = 3.0f;
    row.envelope[0] = 1.0f;
    row.envelope[1] = 0.5f;
    row.envelope[2] = 0.0f;
    row.octaves = 3;
    row.frequencyFactor = 2.0f;
    row.amplitudeFactor = 0.5f;
    CameraNoiseRowData wild = row;
    wild.id = 2;
    wild.amplitude[1] = kInf;
    CameraNoiseRowData endless = row;
    endless.id = 3;
    endless.octaves = 0x7FFFFFFF;
    endless.frequencyFactor = 1.0f;
    Load({row, wild, endless}, {});

    ASSERT_NE(rumble.StartCameraNoiseGlobal(1, 2.0f, 1), 0u);
    rumble.Update(Frame(0.5f));
    rumble.Update(Frame(0.0f));  // computed with 1.5 s left: e = 0.25, T = 4.5
    const RumbleCameraData* slot = rumble.GetCameraSlot(0);
    const zk_float32 envelope = RumbleManager::Envelope(0.25f, 1.0f, 0.5f, 0.0f);
    const zk_float32 x = ZKGR::FractalNoise(4.5f, 255.0f * 0.25f, 255.0f * 2.0f, 3, 2.0f, 0.5f) * 0.5f;
    const zk_float32 y = ZKGR::FractalNoise(255.0f * 0.5f, 4.5f, 255.0f * 2.0f, 3, 2.0f, 0.5f) * 0.25f;
    const zk_float32 z = ZKGR::FractalNoise(255.0f * 0.5f, 255.0f * 0.25f, 4.5f, 3, 2.0f, 0.5f) * 2.0f;
    EXPECT_FLOAT_EQ(slot->offset[0], x * envelope);
    EXPECT_FLOAT_EQ(slot->offset[1], y * envelope);
    EXPECT_FLOAT_EQ(slot->offset[2], z * envelope);
    EXPECT_NE(slot->offset[0], 0.0f);
    Vector4 sum;
    rumble.GetCameraNoise(&sum, Vector4{50.0f, 0.0f, 0.0f, 1.0f}, 0xFF);  // unattenuated
    EXPECT_EQ(sum.x, slot->offset[0]);
    EXPECT_EQ(sum.w, 0.0f);

    // An infinite amplitude makes every component NaN or infinite: each becomes 0.
    ASSERT_NE(rumble.StartCameraNoiseGlobal(2, 2.0f, 1), 0u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(rumble.GetCameraSlot(1)->offset[k], 0.0f) << k;
    // A row's octave count is capped: the frame still ends, with the capped sum.
    ASSERT_NE(rumble.StartCameraNoiseGlobal(3, 2.0f, 1), 0u);
    const zk_float32 capped =
        ZKGR::FractalNoise(6.0f, 255.0f * 0.25f, 255.0f * 2.0f, RumbleManager::kMaxOctaves, 1.0f, 0.5f) *
        0.5f;
    EXPECT_FLOAT_EQ(rumble.GetCameraSlot(2)->offset[0], capped);  // the envelope's start is 1
}

TEST_F(RumbleTest, SumsAddPlainSlotsKeepTheStrongestFlaggedOneAndClampThePads) {
    Load({}, {SteadyPad(1, 0.5f, 0.1f), SteadyPad(2, 0.2f, 0.5f), SteadyPad(3, 0.4f, 0.4f),
              SteadyPad(4, 0.3f, 0.3f), SteadyPad(5, 0.6f, 0.6f), SteadyPad(6, 0.2f, 0.2f),
              SteadyPad(7, 0.7f, 0.9f)});
    const zk_uint8 strongest = RumbleManager::kFlagUnattenuated | RumbleManager::kFlagStrongest;
    EXPECT_EQ(PadSum(), (std::vector<zk_float32>{0.0f, 0.0f, 0.0f})) << "nothing plays";
    const zk_uint32 a = Pad(1, strongest), b = Pad(2, strongest),
                    c = Pad(3, RumbleManager::kFlagUnattenuated);
    std::vector<zk_float32> sum = PadSum();
    EXPECT_FLOAT_EQ(sum[0], 0.6f);
    EXPECT_FLOAT_EQ(sum[1], 0.9f);
    for (zk_uint32 h : {a, b, c}) rumble.StopPadRumble(h);

    Pad(4, strongest);
    Pad(5, strongest);
    Pad(6, RumbleManager::kFlagUnattenuated);
    sum = PadSum();
    EXPECT_FLOAT_EQ(sum[0], 0.8f);
    EXPECT_FLOAT_EQ(sum[1], 0.8f);
    // Plain sums above 1 are clamped; a mask without the slots' bits sees nothing.
    Pad(7, RumbleManager::kFlagUnattenuated);
    EXPECT_EQ(PadSum(), (std::vector<zk_float32>{1.0f, 1.0f, 1.0f}));
    zk_float32 motorA = 0.0f, motorB = 0.0f;
    EXPECT_FALSE(rumble.GetPadRumble(&motorA, &motorB, kOrigin, 0x2));
    // Beyond the outer radius a slot contributes nothing at all; flags without a bit of the mask
    // (0 among them) are never summed.
    rumble.ClearAllPadRumble();
    Pad(3, kPlain, Vector4{10.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 4.0f);
    Pad(3, 0);
    EXPECT_EQ(PadSum(), (std::vector<zk_float32>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(PadSum(Vector4{9.5f, 0.0f, 0.0f, 1.0f}), (std::vector<zk_float32>{0.4f, 0.4f, 1.0f}));
}

TEST_F(RumbleTest, CameraSumsKeepTheLongestFlaggedOffsetAndDropANonFiniteResult) {
    CameraNoiseRowData small, large;
    small.amplitude[0] = small.amplitude[1] = small.amplitude[2] = 0.1f;
    large.id = 2;
    large.amplitude[0] = large.amplitude[1] = large.amplitude[2] = 3.0f;
    Load({small, large}, {});
    const zk_uint8 strongest = RumbleManager::kFlagUnattenuated | RumbleManager::kFlagStrongest;
    ASSERT_NE(rumble.StartCameraNoiseGlobal(1, 1.0f, strongest), 0u);
    ASSERT_NE(rumble.StartCameraNoiseGlobal(2, 1.0f, strongest), 0u);
    const RumbleCameraData* first = rumble.GetCameraSlot(0);
    const RumbleCameraData* second = rumble.GetCameraSlot(1);
    const auto length = [](const zk_float32* v) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2]; };
    const RumbleCameraData* longer = length(first->offset) > length(second->offset) ? first : second;
    Vector4 sum;
    rumble.GetCameraNoise(&sum, kOrigin, 0xFF);
    EXPECT_EQ(sum.x, longer->offset[0]);
    EXPECT_EQ(sum.z, longer->offset[2]);

    // A listener that is not finite makes an attenuated slot's share NaN, and so the sum zero.
    ASSERT_NE(rumble.StartCameraNoise(1, 1.0f, kOrigin, 1.0f, 5.0f, kPlain), 0u);
    rumble.GetCameraNoise(&sum, Vector4{kNaN, 0.0f, 0.0f, 1.0f}, 0xFF);
    EXPECT_EQ(sum.x, 0.0f);
    EXPECT_EQ(sum.y, 0.0f);
    // Without slot arrays the sums are zero.
    RumbleManager bare(ZKKR::GetFallbackHeap());
    sum = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    bare.GetCameraNoise(&sum, kOrigin, 0xFF);
    EXPECT_EQ(sum.x + sum.y + sum.z + sum.w, 0.0f);
}

TEST_F(RumbleTest, ShiftOriginMovesEveryPlayingSlotAndClearsEmptyEveryKind) {
    Load({CameraNoiseRowData()}, {SteadyPad(1, 0.5f, 0.5f)});
    rumble.StartCameraNoise(1, 1.0f, Vector4{1.0f, 2.0f, 3.0f, 0.0f}, 0.0f, 1.0f, 0);
    Pad(1, 0, Vector4{-1.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 1.0f);
    const zk_float32 offset[4] = {10.0f, 0.0f, -5.0f, 0.0f};
    rumble.ShiftOrigin(offset);
    EXPECT_EQ(rumble.GetCameraSlot(0)->position.x, 11.0f);
    EXPECT_EQ(rumble.GetCameraSlot(0)->position.z, -2.0f);
    EXPECT_EQ(rumble.GetPadSlot(0)->position.x, 9.0f);
    EXPECT_EQ(rumble.GetCameraSlot(1)->position.x, 0.0f) << "free slots stay put";
    rumble.ClearAllCameraNoise();
    rumble.ClearAllPadRumble();
    EXPECT_EQ(rumble.GetCameraSlot(0)->row, nullptr);
    EXPECT_EQ(rumble.GetPadSlot(0)->row, nullptr);
}

TEST_F(RumbleTest, TablesWithShortRowsAreRefusedAndPlayingSlotsFollowTheirRows) {
    ASSERT_TRUE(rumble.Setup(&resources));
    ZKTest::ParamTableDescription shortRows = ZKTest::MakeCameraNoiseParamTable({CameraNoiseRowData()});
    shortRows.rows[0].data.resize(36);  // the file ends inside the row's last field
    Deliver(RumbleManager::kCameraNoisePath, ZKTest::WriteParamTable(shortRows).bytes, cameraBytes);
    AppLog::SetEnabled(true);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    EXPECT_EQ(rumble.StartCameraNoiseGlobal(1, 1.0f, 1), 0u);
    const std::string log = ::testing::internal::GetCapturedStdout();
    AppLog::SetEnabled(false);
    EXPECT_NE(log.find("RumbleManager: CameraNoiseParam refused: a row is shorter than 40 bytes"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("refused", log.find("refused") + 1), std::string::npos) << "one line per image";

    // New bytes (a new regulation): the slots take their rows from them, or end.
    Deliver(RumbleManager::kPadRumblePath,
            ZKTest::WritePadRumbleParamTable({SteadyPad(1, 0.5f, 0.5f), SteadyPad(2, 0.1f, 0.1f)}), padBytes);
    ASSERT_NE(Pad(1, 1), 0u);
    ASSERT_NE(Pad(2, 1), 0u);
    ZKTest::Bytes moved =
        ZKTest::WritePadRumbleParamTable({SteadyPad(0, 0.0f, 0.0f), SteadyPad(1, 0.25f, 0.75f)});
    Deliver(RumbleManager::kPadRumblePath, moved, padBytes);
    rumble.Update(Frame(0.1f));
    const RumblePadData* first = rumble.GetPadSlot(0);
    ASSERT_NE(first->row, nullptr);
    const Memory& now =
        resources.GetParamFileResourceObject(RumbleManager::kPadRumblePath, nullptr, 0)->GetMemory();
    const zk_uint8* base = static_cast<const zk_uint8*>(now.GetData());
    EXPECT_TRUE(first->row >= base && first->row < base + now.GetSize()) << "a row of the new bytes";
    EXPECT_FLOAT_EQ(first->motorA, 0.25f);
    EXPECT_EQ(rumble.GetPadSlot(1)->row, nullptr) << "row 2 is gone";
}

// With the game manager: its game-options record sets the strength at set-up, and the frame's pad
// sum at the local player goes to the active pad's state scaled by the strength.
// The rig lives inside the game's heaps (its tables are on the "Regulation" heap), so it goes
// before them.
class RumbleGameTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        manager = StartInPlay();
        ASSERT_NE(manager, nullptr);
        rig = std::make_unique<RumbleRig>();
    }
    void TearDown() override {
        rig.reset();
        GameTest::TearDown();
    }
    const AppPadState& Active() const { return rig->pads.GetState(GetPadSettings().activePadIndex); }

    GameManagerImp* manager = nullptr;
    std::unique_ptr<RumbleRig> rig;
};

TEST_F(RumbleGameTest, TheFramesPadSumReachesTheActivePadScaledByTheStrength) {
    ASSERT_NE(manager->GetRumbleManager(), nullptr);
    rig->Load({}, {SteadyPad(1, 0.4f, 0.8f)});
    // The options' default vibration of 50 percent.
    EXPECT_FLOAT_EQ(rig->rumble.GetStrength(), 0.5f);
    EXPECT_EQ(Active().rumbleEnabled, 1);
    rig->rumble.SetStrength(1.0f);
    ASSERT_NE(rig->Pad(1, kPlain, Vector4{3.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 4.0f), 0u);

    // No local player: nothing is sent.
    rig->rumble.Update(Frame(0.1f));
    EXPECT_EQ(Active().rumbleLeft, 0.0f);

    GetFallbackPlayerControl().playerExists = true;
    rig->rumble.Update(Frame(0.1f));  // the player at the origin: 3 of 4 m away, a quarter
    EXPECT_FLOAT_EQ(Active().rumbleLeft, 0.1f);
    EXPECT_FLOAT_EQ(Active().rumbleRight, 0.2f);

    rig->rumble.SetStrength(0.5f);
    manager->GetFallbackPlayerWorld()->GetPlayer()->position[0] = 3.0f;
    rig->rumble.Update(Frame(0.1f));
    EXPECT_FLOAT_EQ(Active().rumbleLeft, 0.1f + 0.2f);
    EXPECT_FLOAT_EQ(Active().rumbleRight, 0.2f + 0.4f);

    // A strength that is not finite sends nothing (the pad would turn it into motor speeds).
    rig->rumble.SetStrength(kNaN);
    rig->rumble.Update(Frame(0.1f));
    EXPECT_FLOAT_EQ(Active().rumbleLeft, 0.1f + 0.2f);
    EXPECT_EQ(Active().rumbleEnabled, 0);

    // Strength 0 turns the pad's vibration off.
    rig->rumble.SetStrength(0.0f);
    EXPECT_EQ(Active().rumbleEnabled, 0);
    rig->rumble.SetStrength(0.3f);
    EXPECT_EQ(Active().rumbleEnabled, 1);
}

TEST_F(RumbleGameTest, ARumbleSettingOfZeroDisablesTheActivePadAtSetup) {
    // The current user plays the second pad.
    ZKTest::UserIndexStore store(1);
    ReadPadSettings(&store);
    manager->GetGameDataManager()->GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 0);
    ASSERT_TRUE(rig->rumble.Setup(&rig->resources));
    EXPECT_EQ(rig->rumble.GetStrength(), 0.0f);
    EXPECT_EQ(rig->pads.GetState(1).rumbleEnabled, 0);
    EXPECT_EQ(rig->pads.GetState(0).rumbleEnabled, 1) << "only the active pad";
    manager->GetGameDataManager()->GetOptions()->SetGameByte(GameOptionsRecord::kVibrationByte, 40);
    ASSERT_TRUE(rig->rumble.Setup(&rig->resources));
    EXPECT_FLOAT_EQ(rig->rumble.GetStrength(), 0.4f);
    EXPECT_EQ(rig->pads.GetState(1).rumbleEnabled, 1);
}

}  // namespace RumbleManagerTest
