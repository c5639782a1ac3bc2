// Offers arbitrary bytes as two "CameraMenuParam" rows (152 bytes each; a value that is not finite
// is made a large finite one, so every row reaches the camera); the rest scripts the right stick
// and the reset button. The menu camera is set up on the first row and runs 300 updates, switching
// to the second row and back, turning and resetting: nothing crashes and its world matrix and
// projection never hold a NaN or an infinity.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "Title/Source/Game/Camera/MenuCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace CameraMenuParamFuzzDetail {

// The table number from which GameDataPath::CameraParam builds the path; the rows must go into the
// resource held under that path to reach the menu camera.
constexpr zk_int32 kMenuTable = 5;

struct World {
    GameManagerImp* game = nullptr;
    AppResourceManager* resources = nullptr;
    ZKTest::DamageTestCharacter* character = nullptr;
};

World& Shared() {
    // Built on the first call and reused by later inputs, so the cost of starting the game is paid
    // once. The resource manager has to exist before LoadParams is given it.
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
    // The camera sees the state the loop last stored in frame; with no write in between, two reads
    // give the same stick and buttons.
    void Read(CameraInputFrame* out) const override { *out = frame; }
    CameraInputFrame frame;
};

bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) return false;
    return true;
}

// The row's bytes with every float at 4..136 and 144..148 made finite.
std::vector<std::uint8_t> TakeRow(const std::uint8_t*& data, std::size_t& size) {
    // Starts as zeros, so a short input still gives a full row: 200 bytes of input fill the first
    // row and leave 48 bytes and 104 zeros for the second.
    std::vector<std::uint8_t> out(CameraMenuParamRow::kSize, 0);
    const std::size_t n = size < out.size() ? size : out.size();
    if (n != 0) std::memcpy(out.data(), data, n);
    data += n;
    size -= n;
    // Steps through offsets 4 to 148, the last four bytes of the 152-byte row. Bytes 0 to 3 and
    // the four at 140 are not treated as floats and stay as the input gave them.
    for (std::size_t offset = 4; offset + 4 <= out.size(); offset += 4) {
        if (offset == 140) continue;
        float value;
        // Copied out and back with memcpy because the vector holds bytes, and reading them through
        // a float pointer would break the aliasing rules.
        std::memcpy(&value, out.data() + offset, 4);
        // The sign is kept, so negative infinity becomes -3.0e38. That is still below the float
        // limit of about 3.4e38, but doubling it overflows, so the camera's own arithmetic can
        // still reach infinity from such a row.
        if (!std::isfinite(value)) value = std::signbit(value) ? -3.0e38f : 3.0e38f;
        std::memcpy(out.data() + offset, &value, 4);
    }
    return out;
}

}  // namespace CameraMenuParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = CameraMenuParamFuzzDetail;
    if (size > (1u << 16)) return 0;
    detail::World& world = detail::Shared();
    // The rows are cut in separate statements because each call moves data and size; together they
    // use up to 304 bytes and the rest is the stick script.
    const std::vector<std::uint8_t> a = detail::TakeRow(data, size);
    const std::vector<std::uint8_t> b = detail::TakeRow(data, size);

    CameraManager* cameras = world.game->GetCameraManager();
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
    ZKTest::Bytes table = ZKTest::WriteParamTable(description).bytes;
    ZKTX::ZKWString path;
    GameDataPath::CameraParam(detail::kMenuTable, path);
    ParamFileResourceObject* held = world.resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
    if (held == nullptr || !held->OnFileRead(table.data(), static_cast<zk_uint32>(table.size()))) std::abort();
    // The bytes were handed over directly and no file load runs, so the loaded state is set by
    // hand.
    held->SetLoadState(kResourceLoadLoaded);

    detail::StickScript stick;
    {
        MenuCameraOperator camera(ZKKR::GetDefaultHeap());
        camera.SetInputSource(&stick);
        camera.Setup(world.character, 1);
        // Set-up must already leave finite matrices, before the first Update has had a chance to
        // replace them.
        if (!detail::Finite(camera.m_world) || !detail::Finite(camera.m_second)) __builtin_trap();
        for (zk_int32 frame = 0; frame < 300; ++frame) {
            if (frame == 100) camera.SetParamId(2);
            if (frame == 200) camera.SetParamId(1);
            // Falls between the two switches, so the angles are forced while the second row is the
            // chosen one.
            if (frame == 150) camera.SetAngles(0.5f, -2.0f);
            if (size >= 2) {
                stick.frame.rightStickX = (static_cast<zk_float32>(data[frame % size]) - 128.0f) / 128.0f;
                stick.frame.rightStickY = (static_cast<zk_float32>(data[(frame + 1) % size]) - 128.0f) / 128.0f;
                // Only the byte 0x80 presses reset, and that same byte puts X at 0.
                stick.frame.buttonWords[2] = data[frame % size] == 0x80 ? MenuCameraOperator::kResetButton : 0u;
            } else {
                stick.frame = CameraInputFrame();
                // With fewer than two script bytes the stick stays at its default, and reset is
                // pressed at frames 0, 60, 120, 180 and 240, so short inputs exercise it too.
                stick.frame.buttonWords[2] = frame % 60 == 0 ? MenuCameraOperator::kResetButton : 0u;
            }
            camera.Update(1.0f / 30.0f);
            // Checked after each update, so the run stops at the first frame that yields a bad
            // value.
            if (!detail::Finite(camera.m_world) || !detail::Finite(camera.m_second)) __builtin_trap();
        }
    }
    // The camera is already destroyed here and the table bytes are still alive, so neither is left
    // behind by the release.
    cameras->ReleaseParams();
    return 0;
}
