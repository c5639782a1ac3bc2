// Offers arbitrary bytes as the follow camera's rows: two "CameraExFollowParam" rows (308 bytes
// each, kind byte forced to 7 so their floats reach the reader), a "LockOnCameraOffsetParam" row
// (68) and a "CameraExFollowImpactParam" row (32); the rest scripts the right stick. The camera
// follows a character through 600 updates that blend between the two rows, lay the offsets over
// them, run the impact and turn with the stick: nothing crashes and the published world matrix and
// projection never hold a NaN or an infinity.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Camera/CameraInput.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/ExFollowCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace CameraExFollowParamFuzzDetail {

// These pointers last for the whole run and nothing here frees them, so what one input changes in
// the game is still there for the next unless the entry point resets it.
struct World {
    GameManagerImp* game = nullptr;
    AppResourceManager* resources = nullptr;
    ZKTest::DamageTestCharacter* character = nullptr;
};

World& Shared() {
    // The lambda runs once, on the first call. The game has to start first, because the camera
    // manager and the character manager are both taken from it.
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.game->GetCameraManager()->LoadParams(w.resources);
        w.character = ZKTest::MakeDamageTestCharacter(w.game->GetCharacterManager(), 50, 14, false);
        return w;
    }();
    return world;
}

class StickScript : public CameraInputSource {
public:
    // Hands out a copy of whatever the update loop last wrote to frame, so the loop must fill
    // frame before it calls Update.
    void Read(CameraInputFrame* out) const override { *out = frame; }
    CameraInputFrame frame;
};

bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) return false;
    return true;
}

// Moves data and size past what it took, so successive calls slice the input in order. The result
// always has count bytes: with 400 bytes of input the first 308-byte row is full, the second gets
// 92 bytes and 216 zeros, and the later rows are all zeros.
std::vector<std::uint8_t> Take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
    std::vector<std::uint8_t> out(count, 0);
    const std::size_t n = size < count ? size : count;
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0) std::memcpy(out.data(), data, n);
    data += n;
    size -= n;
    return out;
}

}  // namespace CameraExFollowParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = CameraExFollowParamFuzzDetail;
    if (size > (1u << 16)) return 0;
    detail::World& world = detail::Shared();
    std::vector<std::uint8_t> a = detail::Take(data, size, CameraExFollowParamRow::kSize);
    std::vector<std::uint8_t> b = detail::Take(data, size, CameraExFollowParamRow::kSize);
    const std::vector<std::uint8_t> offsets = detail::Take(data, size, LockOnCameraOffsetRow::kSize);
    const std::vector<std::uint8_t> impact = detail::Take(data, size, CameraExFollowImpactRow::kSize);
    a[0] = b[0] = CameraExFollowParamRow::kKind;

    CameraManager* cameras = world.game->GetCameraManager();
    // The manager outlives each input, so its tables are released and loaded again before this
    // input's rows go in.
    cameras->ReleaseParams();
    cameras->LoadParams(world.resources);
    ZKTest::ParamTableDescription description;
    description.namedRows = true;
    for (zk_uint32 id = 1; id <= 2; ++id) {
        ZKTest::ParamTableRow row;
        row.id = id;
        row.data = id == 1 ? a : b;
        description.rows.push_back(row);
    }
    // The resource may keep pointing into these bytes, so they must live until ReleaseParams has
    // run at the end.
    ZKTest::Bytes table = ZKTest::WriteParamTable(description).bytes;
    ZKTX::ZKWString path;
    GameDataPath::CameraParam(3, path);
    ParamFileResourceObject* held = world.resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
    // The table around the rows is built here, so a refusal counts as a broken set-up and stops
    // the run instead of skipping the input.
    if (held == nullptr || !held->OnFileRead(table.data(), static_cast<zk_uint32>(table.size()))) std::abort();
    held->SetLoadState(kResourceLoadLoaded);

    // Declared outside the block so that it outlives the camera, which holds its address.
    detail::StickScript stick;
    {
        ExFollowCameraOperator camera(ZKKR::GetDefaultHeap());
        camera.SetInputSource(&stick);
        camera.Setup(world.character, 1);
        LockOnCameraOffsetRow lock;
        // A refused row only drops its own step in the loop; the other steps still run.
        const bool lockRead = LockOnCameraOffsetRow::Read(offsets.data(), &lock);
        CameraExFollowImpactRow shake;
        const bool impactRead = CameraExFollowImpactRow::Read(impact.data(), &shake);
        for (zk_int32 frame = 0; frame < 600; ++frame) {
            if (frame == 10) camera.SetParamId(2);
            if (frame == 20 && lockRead) camera.blender.StartOffsetBlend(lock, 5);
            if (frame == 30 && impactRead) camera.blender.StartImpact(shake);
            if (frame == 300) camera.blender.EndOffsets();
            if (frame == 320) camera.SetParamId(1);
            if (frame % 50 == 40) camera.RequestLockOn({3.0f, 1.0f, 3.0f, 1.0f});
            // The four rows have already taken 716 bytes, so the stick stays at its default unless
            // the input has at least 718.
            if (size >= 2) {
                // Byte 0 gives -1, 128 gives 0 and 255 gives 127/128. The index wraps, so a short
                // script repeats.
                stick.frame.rightStickX = (static_cast<zk_float32>(data[frame % size]) - 128.0f) / 128.0f;
                stick.frame.rightStickY = (static_cast<zk_float32>(data[(frame + 1) % size]) - 128.0f) / 128.0f;
                // The byte that presses the button is also the one that centres X, so the press
                // always comes with X at 0.
                stick.frame.buttonWords[2] = data[frame % size] == 0x80 ? 0x800u : 0u;
            }
            camera.Update(1.0f / 30.0f);
            if (!detail::Finite(camera.m_world) || !detail::Finite(camera.m_second)) __builtin_trap();
        }
    }
    cameras->ReleaseParams();
    return 0;
}
