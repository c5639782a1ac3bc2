// Offers arbitrary bytes as an event camera's "CameraEventParam" row (58 bytes) and a grappler
// camera's "CameraGrapplerParam" row (36), then as the keys of the grappler's camera animation
// (two frames of translation, rotation and scale, and the field of view and look-scale channels;
// values that are not finite read as 0) and the event point. Each camera is set up on a character
// before a wall, started from a follow camera and updated 300 times (the grappler's body moved by
// the physics step between updates): nothing crashes and the world matrix never holds a NaN or an
// infinity.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/CameraBinderWriter.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Platform/Havok/hkpShape.h"
#include "Platform/Havok/hkpWorld.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Camera/EventCameraOperator.h"
#include "Title/Source/Game/Camera/GrapplerCameraOperator.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Physics/Data/PXSkeletonMapper.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationContainer.h"
#include "Title/Source/Graphics/Animation/Skeleton/SkeletonBoneMapping.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace SubCameraParamFuzzDetail {

constexpr zk_int32 kAnimation = 4321;

class Wall : public PXRigidBody {
public:
    void SetupBodyInfo(hkpRigidBodyCinfo& info) override { info.m_motionType = hkpMotion::MOTION_FIXED; }
    bool Make() {
        hkpRigidBodyCinfo info;
        hkpBoxShape* box = new hkpBoxShape(hkVector4{3.0f, 3.0f, 0.1f, 0.0f});
        info.m_shape = box;
        SetupBodyInfo(info);
        const bool made = CreateBody(info);
        box->removeReference();
        return made;
    }
};

struct World {
    GameManagerImp* game = nullptr;
    AppResourceManager* resources = nullptr;
    ZKTest::DamageTestCharacter* character = nullptr;
    Wall* wall = nullptr;
};

World& Shared() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.game->GetCameraManager()->LoadParams(w.resources);
        w.character = ZKTest::MakeDamageTestCharacter(w.game->GetCharacterManager(), 50, 14, false);
        w.character->attributes.heightReference = 1.8f;
        if (GetSkeletonMapperCache() == nullptr) SetSkeletonMapperCache(new PXSkeletonMapperCache(ZKKR::GetFallbackHeap()));
        // A wall 1.5 behind the character, on a layer both camera filters meet.
        PXWorld* physics = w.game->GetPhysicsWorld();
        if (physics == nullptr) std::abort();
        zk_int32 layer = -1;
        for (zk_int32 l = 0; l < 56 && layer < 0; ++l)
            if (l != 28 && l != 31 && GameManagerImp::GameLayersCollide(28, l) && GameManagerImp::GameLayersCollide(31, l))
                layer = l;
        w.wall = new Wall();
        if (layer < 0 || !w.wall->Make()) std::abort();
        w.wall->SetPosition(Vector4{0.0f, 0.0f, -1.5f, 1.0f});
        w.wall->SetCollisionFilterInfo(static_cast<zk_uint32>(layer));
        physics->AddEntity(w.wall);
        return w;
    }();
    return world;
}

class BinderGrappler : public GrapplerCameraOperator {
public:
    using GrapplerCameraOperator::GrapplerCameraOperator;
    std::vector<zk_uint8> binder;

protected:
    bool LoadCameraBinder(HavokSkeletalAnimationContainer* into, const zk_wchar*) override {
        return into->Load(binder.data(), static_cast<zk_uint32>(binder.size()), nullptr);
    }
};

bool Finite(const Matrix44& m) {
    for (const Vector4& r : m.row)
        if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.z) || !std::isfinite(r.w)) return false;
    return true;
}

std::vector<std::uint8_t> Take(const std::uint8_t*& data, std::size_t& size, std::size_t count) {
    std::vector<std::uint8_t> out(count, 0);
    const std::size_t n = size < count ? size : count;
    if (n != 0) std::memcpy(out.data(), data, n);
    data += n;
    size -= n;
    return out;
}

// The next float of the input, 0 when it is not finite or the input has run out.
float NextFloat(const std::uint8_t*& data, std::size_t& size) {
    const std::vector<std::uint8_t> bytes = Take(data, size, 4);
    float value;
    std::memcpy(&value, bytes.data(), 4);
    return std::isfinite(value) ? value : 0.0f;
}

void Deliver(World& world, zk_int32 index, const std::vector<std::uint8_t>& row) {
    ZKTest::ParamTableDescription description;
    description.namedRows = true;
    ZKTest::ParamTableRow entry;
    entry.id = 1;
    entry.data = row;
    description.rows.push_back(entry);
    // The resource reads the table in place: each table's bytes live until the next input's
    // replace them, one buffer per table, so the run holds no more from input to input.
    static std::map<zk_int32, ZKTest::Bytes> tables;
    ZKTest::Bytes bytes = ZKTest::WriteParamTable(description).bytes;
    ZKTX::ZKWString path;
    GameDataPath::CameraParam(index, path);
    ParamFileResourceObject* held = world.resources->GetParamFileResourceObject(path.c_str(), nullptr, 0);
    if (held == nullptr || !held->OnFileRead(bytes.data(), static_cast<zk_uint32>(bytes.size()))) std::abort();
    held->SetLoadState(kResourceLoadLoaded);
    // Moved, not copied: the buffer the resource reads stays where it is.
    tables[index] = std::move(bytes);
}

PerspectiveCameraOperator Follow() {
    PerspectiveCameraOperator follow;
    follow.m_world = Matrix44::Identity();
    follow.m_world.row[3] = {0.5f, 1.5f, -4.0f, 1.0f};
    follow.m_fieldOfView = 0.9f;
    follow.m_near = 0.1f;
    follow.m_far = 5000.0f;
    return follow;
}

}  // namespace SubCameraParamFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = SubCameraParamFuzzDetail;
    if (size > (1u << 16)) return 0;
    detail::World& world = detail::Shared();
    const std::vector<std::uint8_t> eventRow = detail::Take(data, size, CameraEventParamRow::kSize);
    const std::vector<std::uint8_t> grapplerRow = detail::Take(data, size, CameraGrapplerParamRow::kSize);
    ZKTest::CameraBinderAnimation animation;
    animation.animationId = detail::kAnimation;
    animation.duration = std::fabs(detail::NextFloat(data, size));
    for (zk_int32 f = 0; f < 2; ++f) {
        ZKTest::CameraAnimationFrame frame;
        for (float& v : frame.key.t) v = detail::NextFloat(data, size);
        for (float& v : frame.key.q) v = detail::NextFloat(data, size);
        for (float& v : frame.key.s) v = detail::NextFloat(data, size);
        frame.fieldOfView = detail::NextFloat(data, size);
        frame.lookScale = detail::NextFloat(data, size);
        animation.frames.push_back(frame);
    }
    Vector4 point{detail::NextFloat(data, size), detail::NextFloat(data, size), detail::NextFloat(data, size), 1.0f};

    CameraManager* cameras = world.game->GetCameraManager();
    cameras->ReleaseParams();
    cameras->LoadParams(world.resources);
    detail::Deliver(world, 7, eventRow);
    detail::Deliver(world, 6, grapplerRow);
    Matrix44 placed;
    const Vector4 at{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix44::FromPositionYaw(&placed, &at, 0.3f);
    world.character->SetWorldMatrix(placed);
    const PerspectiveCameraOperator follow = detail::Follow();
    PXWorld* physics = world.game->GetPhysicsWorld();
    {
        EventCameraOperator camera(ZKKR::GetDefaultHeap());
        camera.Setup(world.character, 1);
        camera.StartFromFollowCamera(follow, point);
        for (zk_int32 frame = 0; frame < 300; ++frame) {
            if (frame == 150) camera.SetEventPoint({point.z, point.x, point.y, 1.0f});
            camera.Update(1.0f / 30.0f);
            if (!detail::Finite(camera.m_world)) __builtin_trap();
        }
        camera.Terminate();
    }
    {
        detail::BinderGrappler camera(ZKKR::GetDefaultHeap());
        camera.binder = ZKTest::MakeCameraBinder({animation});
        camera.Setup(world.character, 1);
        camera.PlayCameraAnimation(detail::kAnimation, size > 0 && (data[0] & 1) != 0, 0.0f);
        camera.StartFromFollowCamera(follow);
        for (zk_int32 frame = 0; frame < 300; ++frame) {
            camera.Update(1.0f / 30.0f);
            if (!detail::Finite(camera.m_world)) __builtin_trap();
            physics->GetKitWorld()->stepDeltaTime(1.0f / 30.0f);
        }
        camera.Terminate();
    }
    cameras->ReleaseParams();
    return 0;
}
