// Offers arbitrary bytes as an enemy's four behaviour rows (88-byte attack entries, 216-byte combo
// entries, rows of every length, each table refused whole when its rows are too short), then runs
// the input's steps on an enemy's attack controller: starts of attacks, combos and special
// attacks with any index, manipulator requests with any attack and combo index (as a peer's
// would arrive), animation states, lock-target distances and updates. Nothing may crash or read
// outside a row.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/EnemyBehaviourInput.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/EnemyAttackTestCharacter.h"
#include "Title/Source/Game/Character/Action/Enemy/EnemyAttackCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace EnemyBehaviourFuzzDetail {

using Input = ZKTest::EnemyBehaviourInput;

// The main row names this weapon in each equip slot, the weapon's row carries the behaviour id
// below, and the four rows made from the input are installed under that id. Changing one end of
// this chain without the others leaves the input's rows unreachable.
constexpr zk_int32 kWeaponId = 100000;
constexpr zk_int32 kBehaviourId = 7;

struct World {
    GameManagerImp* game = nullptr;
    ChrParamTableTestSupport::ChrParamTableInstaller* tables = nullptr;
};

// Builds the game and the fixed tables on the first call and hands back the same world afterwards.
// Its pointers are never freed, so whatever one input installs is still there when the next
// begins.
World& Get() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        w.tables = new ChrParamTableTestSupport::ChrParamTableInstaller(w.game->GetCharacterManager());
        ZKTest::ChrParamRow main(EnemyAttackTestCharacter::kEnemyId, ZKTest::kChrMainRowSize);
        // Each category gets the same weapon, so whichever of them the controller looks up leads
        // to the one behaviour id.
        for (zk_uint32 category = 0; category < ChrParamRow::kEquipWeaponIdCount; ++category)
            main.Set(ChrParamRow::kEquipWeaponIds.At(category), kWeaponId);
        main.Set(ChrParamRow::kDamageMultiplier, 1.0f);
        // These rows are well formed, so a refusal here means a broken fixture and stops the run,
        // unlike a refusal of the input's own rows.
        if (!w.tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({main})) ||
            !w.tables->Install(ChrParamSlot::EnemyEquipWeaponParam,
                               ZKTest::WriteChrParamTable({ZKTest::ChrEquipWeaponRow(kWeaponId, kBehaviourId)})) ||
            !w.tables->Install(ChrParamSlot::EnemyAttackMoveParam,
                               ZKTest::WriteChrParamTable({ZKTest::EnemyAttackMoveRow(1, 0.5f),
                                                           ZKTest::EnemyAttackMoveRow(2, 0.5f, 1, 1)})))
            std::abort();
        return w;
    }();
    return world;
}

// Cursor over the input. It keeps at <= size, so size - at cannot wrap below zero.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    // All or nothing: when fewer than n bytes are left, neither the cursor nor out changes.
    bool Take(void* out, std::size_t n) {
        if (size - at < n) return false;
        std::memcpy(out, data + at, n);
        at += n;
        return true;
    }
    // Reads a little-endian u16 length, then that many bytes. With fewer than two bytes left the
    // row is empty.
    ZKTest::Bytes Row() {
        std::uint8_t length[2] = {0, 0};
        if (!Take(length, 2)) return {};
        std::size_t n = static_cast<std::size_t>(length[0] | (length[1] << 8));
        // A length past the end is cut to what remains: D8 00 asks for 216 bytes, but with 100
        // left the row has 100 and the input is used up.
        if (n > size - at) n = size - at;
        ZKTest::Bytes row(data + at, data + at + n);
        at += n;
        return row;
    }
};

// Volatile, so the compiler has to keep the reads summed into it.
volatile zk_float32 g_sink = 0.0f;

void Ask(const EnemyAttackCtrl& ctrl) {
    // Each read on its own: the ids come from the rows and may be anything.
    g_sink = g_sink + ctrl.GetStepTurnAngle() + ctrl.GetSwingSpeed() +
             static_cast<zk_float32>(ctrl.GetStepAttackParamId()) +
             static_cast<zk_float32>(ctrl.GetComboRoute(ctrl.GetStep())) + static_cast<zk_float32>(ctrl.GetKind()) +
             static_cast<zk_float32>(ctrl.GetAttackCategory());
}

}  // namespace EnemyBehaviourFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = EnemyBehaviourFuzzDetail;
    using Input = detail::Input;
    detail::World& world = detail::Get();
    detail::Reader in{data, size};
    // This order is also the order of the rows in the input, so changing it gives stored inputs
    // another meaning.
    const ChrParamSlot slots[Input::kRowCount] = {
        ChrParamSlot::EnemyBehaviorParam, ChrParamSlot::EnemyBehaviorSecondParam,
        ChrParamSlot::EnemyBehaviorThirdParam, ChrParamSlot::EnemyComboBehaviorParam};
    for (ChrParamSlot slot : slots) {
        ZKTest::ChrParamRow row(detail::kBehaviourId, 0);
        // Replaces the row's zero-length data, so its size is whatever the input gave.
        row.data = in.Row();
        // The result is ignored because a refused table is an ordinary outcome here.
        world.tables->Install(slot, ZKTest::WriteChrParamTable({row}));
    }
    {
        auto enemy = std::make_unique<EnemyAttackTestCharacter::Enemy>();
        EnemyAttackTestCharacter::EntityTarget target;
        EnemyAttackCtrl ctrl;
        ctrl.SetCharacter(enemy.get());
        std::uint8_t raw[Input::kStepSize];
        // A step is an op byte, an argument byte and a four-byte value; a shorter tail is dropped.
        while (in.Take(raw, sizeof(raw))) {
            const zk_uint8 op = raw[0] % Input::kOpCount;
            const zk_uint8 argument = raw[1];
            zk_int32 value;
            std::memcpy(&value, raw + 2, 4);
            switch (op) {
                case Input::kStartAttack:
                    ctrl.StartAttack(value);
                    break;
                case Input::kStartCombo:
                    ctrl.StartCombo(value);
                    break;
                case Input::kStartSpecial:
                    ctrl.StartSpecialAttack(value);
                    break;
                case Input::kRequest:
                    // Cleared first, so the requests are exactly this argument's bits: 0x05 asks
                    // for 0 and 2 alone.
                    enemy->manipulator.ClearBits();
                    for (zk_int32 bit = 0; bit < 8; ++bit) enemy->Request(bit, (argument >> bit) & 1);
                    enemy->manipulator.attack = value;
                    // Both indices come from the same four bytes: 0x0305 gives attack 773 and
                    // combo 3.
                    enemy->manipulator.combo = value >> 8;
                    break;
                case Input::kUpdate:
                    // The low 16 bits in thousandths, so the time is 0 to 65.535 and never
                    // negative: 16 gives 0.016.
                    ctrl.Update(static_cast<zk_float32>(value & 0xFFFF) / 1000.0f);
                    break;
                case Input::kState:
                    // Each flag is written whether its bit is set or not, so no flag lingers from
                    // an earlier state step.
                    enemy->motion.nodeStates[kNodeSlotAttack] = (argument & Input::kStateAttackNode) ? 0x2 : 0;
                    enemy->motion.attackActiveWord = (argument & Input::kStateAttackEvent) ? 1 : 0;
                    enemy->status.statusByteE120 = (argument & Input::kStateContinue) ? 1 : 0;
                    enemy->status.statusByteE106 = (argument & Input::kStateComboNext) ? 1 : 0;
                    enemy->status.SetStatusFlag(ChrStatusFlag::LadderAttached,
                                                (argument & Input::kStateSpecialAttacks) != 0);
                    enemy->motion.holdWord = (argument & Input::kStateHold) ? 1 : 0;
                    enemy->motion.shotWord = (argument & Input::kStateShot) ? 1 : 0;
                    enemy->action.velocity = {(argument & Input::kStateMoving) ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
                    // The value is the distance in hundredths, 250 giving 2.5; a negative one
                    // leaves the enemy without a lock target.
                    target.position = {0.0f, 0.0f, static_cast<zk_float32>(value) / 100.0f, 1.0f};
                    target.targetPoint = target.position;
                    enemy->lock.target = value < 0 ? nullptr : &target;
                    break;
                case Input::kReset:
                    ctrl.Reset();
                    break;
                default:
                    enemy->status.weaponCategory = value;
                    break;
            }
            // Asked after every step, so the getters also run after a reset or a start with an
            // unusable index.
            detail::Ask(ctrl);
        }
        // Released while the enemy it was given still exists.
        ctrl.Release();
    }
    // Comes after the inner block, when this input's controller and enemy are already destroyed.
    world.tables->ForgetReplaced();
    return 0;
}
