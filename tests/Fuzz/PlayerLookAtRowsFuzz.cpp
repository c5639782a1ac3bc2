// Offers arbitrary bytes as one of the tables the player's head reads: byte 0 chooses
// ChrCommonParam, ChrMoveParam, PlayerCommonParam, WeaponTypeParam or WeaponParam, the rest is the
// table image, installed through the character manager's row checks. The local player takes its
// common and move rows from the tables by the ids they name (a zero row of the kept size when
// none), holds the weapons the weapon table names, and its head control follows a lock target and
// the camera through frames that drive it by animation, use an item, change hands and hold the
// turn. A kept table's rows hold the bytes their readers take; nothing reads outside the image,
// which lives in its own block.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Fixtures/TestCamera.h"
#include "Fuzz/ChrParamFuzzRows.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/PlayerLookAtCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace PlayerLookAtRowsFuzzDetail {

class LookOperator : public CharacterOperator {
public:
    explicit LookOperator(CharacterCtrl* owner) : CharacterOperator(owner) {}
    using CharacterOperator::SetModeFlags;
};

class Manipulator : public ChrManipulator {
public:
    Manipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
};

// The local player with its records, equipment, lock-on control and a pose of a pelvis and a head
// above it, standing at (5, 0, 5); its rows are set for each input.
class LookCharacter : public ZKTest::ChrRecordsTestCharacter {
public:
    LookCharacter()
        : ChrRecordsTestCharacter(0, 1), op(this), lock(ZKKR::GetDefaultHeap()), pose(ZKKR::GetDefaultHeap()) {
        SetChrType(1);
        m_equipData = &equip;
        m_lockTargetCtrl = &lock;
        lock.SetOwner(this);
        m_operator = &op;
        manipulator.Attach(this);
        op.SetManipulator(&manipulator);
        op.Initialize(nullptr);
        op.SetModeFlags(true, true);
        Matrix44 world = Matrix44::Identity();
        world.row[3] = {5.0f, 0.0f, 5.0f, 1.0f};
        SetWorldMatrix(world);
        skeleton = MakeTestSkeleton({u"Pelvis", u"Head"}, {-1, 0});
        if (skeleton == nullptr) std::abort();
        BoneTransform local[2] = {BoneTransform::Identity(), BoneTransform::Identity()};
        local[0].translation = {0.0f, 1.0f, 0.0f, 1.0f};
        local[1].translation = {0.0f, 0.5f, 0.1f, 1.0f};
        if (!pose.Init(skeleton, local)) std::abort();
    }
    ModelBonePose* GetBonePose() const override { return const_cast<ModelBonePose*>(&pose); }
    using CharacterCtrl::SetChrType;

    EquipData equip;
    LookOperator op;
    Manipulator manipulator;
    CharacterLockTargetCtrl lock;
    ModelBonePose pose;
    MdlSkeleton* skeleton = nullptr;
};

// Set up once: the game with a test camera, one installer, the player, a character to lock on to
// and its registered target, and the weapon rows the player holds unless an input replaces them.
struct World {
    GameManagerImp* game = nullptr;
    ChrParamTableTestSupport::ChrParamTableInstaller* tables = nullptr;
    LookCharacter* player = nullptr;
    ZKTest::ChrRecordsTestCharacter* other = nullptr;
    ZKTest::FakeCharacterTarget* target = nullptr;
};

World& Shared() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        if (ZKTest::UseTestCamera(w.game->GetCameraManager()) == nullptr) std::abort();
        CharacterManager* characters = w.game->GetCharacterManager();
        w.tables = new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
        const zk_uint32 weaponRow = GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam);
        w.tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({ZKTest::ChrParamRow(100, weaponRow).I32(16, 1),
                                                                                ZKTest::ChrParamRow(200, weaponRow).I32(16, 2)}));
        w.player = new LookCharacter();
        w.other = new ZKTest::ChrRecordsTestCharacter(1, 2);
        w.target = new ZKTest::FakeCharacterTarget(w.other);
        ZKTest::RegisterTarget(w.game->GetTargetManager(), w.target);
        return w;
    }();
    return world;
}

const ChrParamSlot kSlots[] = {ChrParamSlot::ChrCommonParam, ChrParamSlot::ChrMoveParam, ChrParamSlot::PlayerCommonParam,
                               ChrParamSlot::WeaponTypeParam, ChrParamSlot::WeaponParam};

// The first row of the ids that the table of the getter answers, else the fallback row.
template <class Get>
const void* FirstRow(const std::vector<zk_int32>& ids, Get get, const std::vector<zk_uint8>& fallback) {
    for (zk_int32 id : ids)
        if (const void* row = get(id)) return row;
    return fallback.data();
}

zk_float32 FloatAt(const std::uint8_t* data, std::size_t size, std::size_t at) {
    zk_uint32 bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<zk_uint32>(size != 0 ? data[(at + i) % size] : 0) << (8 * i);
    zk_float32 value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 1.0f;
}

}  // namespace PlayerLookAtRowsFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = PlayerLookAtRowsFuzzDetail;
    if (size < 1 || size > (1u << 20)) return 0;
    detail::World& world = detail::Shared();
    CharacterManager* characters = world.game->GetCharacterManager();
    world.tables->ForgetReplaced();
    const ChrParamSlot slot = detail::kSlots[data[0] % 5];
    const std::vector<std::uint8_t> image(data + 1, data + size);
    const std::vector<zk_int32> ids = ChrParamFuzzRows::IdsToBuild(image);
    ChrParamFuzzRows::InstallChecked(*world.tables, characters, slot, image, ids);

    static const std::vector<zk_uint8> zeroCommon(ZKTest::kChrCommonRowSize, 0);
    static const std::vector<zk_uint8> zeroMove(ZKTest::kChrMoveRowSize, 0);
    detail::LookCharacter* player = world.player;
    player->SetParamRows(nullptr,
                         detail::FirstRow(ids, [&](zk_int32 id) { return characters->GetChrCommonParam(id); }, zeroCommon),
                         detail::FirstRow(ids, [&](zk_int32 id) { return characters->GetChrMoveParam(id); }, zeroMove));
    // The weapons are looked up again: their rows belong to this input's tables.
    zk_int32 left = 100;
    zk_int32 right = 200;
    if (slot == ChrParamSlot::WeaponParam && ids.size() > 7) {
        left = ids[7];
        right = ids[ids.size() > 8 ? 8 : 7];
    }
    for (zk_int32 hand = 0; hand < 2; ++hand) player->equip.SetWeapon(hand, 0, 0);
    player->equip.SetWeapon(0, 0, left);
    player->equip.SetWeapon(1, 0, right);

    const Vector4 lockOn{5.0f + detail::FloatAt(data, size, 1), detail::FloatAt(data, size, 5), 5.0f + detail::FloatAt(data, size, 9), 1.0f};
    world.target->targetPoint = lockOn;
    world.target->aimPoint = {lockOn.x, lockOn.y + 1.0f, lockOn.z, 1.0f};
    {
        PlayerLookAtCtrl look;
        if (!look.Attach(player)) std::abort();
        ChrStatusRecord& status = player->status;
        ChrMotionStateRecord& motion = player->motionState;
        for (zk_int32 frame = 0; frame < 16; ++frame) {
            if (frame == 2) player->lock.LockOn(world.other, 0);
            if (frame == 10) player->lock.LockOn(nullptr, 0);
            status.lookFollowWord = frame % 3 == 0 ? 1 : 0;
            status.handByte = static_cast<zk_uint8>(frame % 2);
            motion.attackActiveWord = frame % 4 >= 2 ? 1 : 0;
            motion.wordsA[1] = frame == 6 ? 1 : 0;
            motion.wordsA[3] = frame % 5 == 0 ? 1 : 0;
            motion.nodeStates[kNodeSlotItemUse] = frame >= 12 ? kNodeStateActive : 0;
            look.Update(frame == 15 ? 0.0f : 1.0f / 30.0f);
            (void)look.GetPitch();
            (void)look.GetYaw();
        }
        look.Detach();
    }
    player->lock.LockOn(nullptr, 0);
    for (zk_int32 hand = 0; hand < 2; ++hand) player->equip.SetWeapon(hand, 0, 0);
    player->SetParamRows(nullptr, nullptr, nullptr);
    return 0;
}
