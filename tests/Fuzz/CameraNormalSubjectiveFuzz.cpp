// Offers arbitrary bytes as the normal and the subjective cameras' tables: byte 0 chooses the table
// ("CameraNormalParam" when even, "CameraSubjectiveParam" when odd), the rest is its image, which
// the camera manager holds as the game would. Both cameras follow a character through set-up,
// updates that switch between the ids the table names (and some it may not), a transition from
// the other camera and their default states. A row the manager answers owns every byte its camera
// reads (88 and 100); a row whose values are not all finite is passed over; nothing reads outside
// the image, which lives in its own block.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/NormalCameraOperator.h"
#include "Title/Source/Game/Camera/SubjectiveCameraOperator.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Camera/ViewParam.h"

namespace CameraNormalSubjectiveFuzzDetail {

struct World {
    GameManagerImp* game = nullptr;
    AppResourceManager* resources = nullptr;
    ZKTest::DamageTestCharacter* character = nullptr;
};

// The game, the camera manager's tables bound to a resource manager and a character standing
// turned in the world: made once for the run.
World& Shared() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        SetDrawScreenSize(1280, 720);
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.game->GetCameraManager()->LoadParams(w.resources);
        w.character = ZKTest::MakeDamageTestCharacter(w.game->GetCharacterManager(), 50, 14, false);
        w.character->attributes.heightReference = 1.8f;
        Matrix44 at;
        const Vector4 position{10.0f, 0.0f, 20.0f, 1.0f};
        Matrix44::FromPositionYaw(&at, &position, 0.7f);
        w.character->SetWorldMatrix(at);
        return w;
    }();
    return world;
}

volatile zk_float32 g_sink = 0.0f;

void Sink(const CameraOperator& camera) {
    g_sink = g_sink + camera.m_world.row[3].x + camera.m_world.row[2].z + camera.GetTargetPoint().y;
}

void Sink(const CameraDefaultState& state) {
    g_sink = g_sink + state.values[0] + state.values[1] + static_cast<zk_float32>(state.flags[0] + state.flags[1]);
}

// The row the manager answers for the id holds the camera's bytes inside the table.
void CheckRow(const ParamTable& held, const void* row, zk_size_t size) {
    if (row != nullptr && held.GetRowBytes(row) < size) __builtin_trap();
}

}  // namespace CameraNormalSubjectiveFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = CameraNormalSubjectiveFuzzDetail;
    if (size < 1 || size > (1u << 16)) return 0;
    detail::World& world = detail::Shared();
    const zk_int32 index = data[0] % 2;
    // A copy of exactly the image's size, which the table keeps pointing into.
    std::vector<std::uint8_t> image(data + 1, data + size);
    std::vector<zk_int32> ids = {0, 1, -1, 0x7FFFFFFF};
    const ParamTable view(image.empty() ? nullptr : image.data(), image.size());
    if (ParamTable::CheckImage(image.data(), image.size()))
        for (zk_int32 i = 0; i < view.GetRowCount() && ids.size() < 12; ++i)
            if (const ParamRowView row = view.GetRow(i); !row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));

    CameraManager* cameras = world.game->GetCameraManager();
    ZKTX::ZKWString path;
    GameDataPath::CameraParam(index, path);
    ParamFileResourceObject* table = world.resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
    if (table == nullptr) __builtin_trap();
    if (!image.empty() && table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())))
        table->SetLoadState(kResourceLoadLoaded);
    const ParamTable held = cameras->GetParamTable(index);
    for (zk_int32 id : ids) {
        detail::CheckRow(held, cameras->FindNormalParam(id), CameraNormalParamRow::kSize);
        detail::CheckRow(held, cameras->FindSubjectiveParam(id), CameraSubjectiveParamRow::kSize);
    }

    {
        NormalCameraOperator normal;
        SubjectiveCameraOperator subjective;
        if (!normal.Setup(world.character, ids[ids.size() - 1]) ||
            !subjective.Setup(world.character, ids[ids.size() - 1]))
            __builtin_trap();
        CameraDefaultState state{};
        for (zk_uint32 frame = 0; frame < 24; ++frame) {
            const zk_int32 id = ids[frame % ids.size()];
            if (frame % 3 == 0) {
                normal.SetParamId(id);
                subjective.SetParamId(id);
            }
            if (frame == 8) normal.SetAngles(1.2f, -2.5f);
            if (frame == 12) subjective.BeginTransitionFrom(&normal);
            if (frame == 16) normal.BeginTransitionFrom(&subjective);
            const zk_float32 dt = frame == 20 ? 0.0f : 1.0f / 30.0f;
            normal.Update(dt);
            subjective.Update(dt);
            normal.GetDefaultState(&state);
            detail::Sink(state);
            subjective.GetDefaultState(&state);
            detail::Sink(state);
            detail::Sink(normal);
            detail::Sink(subjective);
        }
    }
    // The next input's table replaces this one; nothing keeps pointing into the image.
    table->OnFileRead(nullptr, 0);
    table->SetLoadState(kResourceLoadFailed);
    return 0;
}
