// One frame of fifty player characters in a game in play: each asks its game-parameter calculator
// a frame's slots (load penalties and curves, load-scaled movement rates, gravity, dash-ramp
// values, a stamina-scaled factor and the push vector), then runs its reaction controllers: the
// damage turn (a hit every 60 frames that turns the character towards a new direction while its
// damage motion plays), the quick stop (the stick released for 20 frames after 20 frames of
// running, so the stop arms and fires), the equipment wear (damage every 10 frames wearing the
// rings, both weapons and the armour) and the move IK's terrain weights and body tilt on a slope
// that changes every frame. Argument 1 includes the calculator's slots, 0 times the reaction
// controllers alone. The counter is players per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "GameInPlayBench.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Action/Player/PlayerEquipBrokenActionCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerMoveIkCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerQuickStopCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameParamCalculator.h"
#include "Title/Source/Game/Character/Damage/PlayerDamageActionCtrl.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrStatusFlags.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"
#include "Fixtures/ChrAsmTestCtrl.h"

namespace PlayerReactionsBenchDetail {

using ZKTest::ChrParamRow;

// Fifty players against periods of 60 and 10 frames, with events offset by player index, means at
// most one player is hit in a frame and exactly five take equipment damage.
constexpr zk_int32 kPlayers = 50;
constexpr zk_float32 kFrameTime = 1.0f / 60.0f;
constexpr zk_int32 kHitPeriod = 60;
constexpr zk_int32 kStickPeriod = 20;
constexpr zk_int32 kDamagePeriod = 10;
// Equipment goes back to full every 600 frames, which is 60 damage events per player, so a long
// timed run keeps having durability to wear down.
constexpr zk_int32 kRefillPeriod = 600;

// These ids must match the rows installed in the weapon and ring tables below, because Refill
// equips items by them.
constexpr zk_int32 kBenchWeapon = 10;
constexpr zk_int32 kBenchRing = 20;

// Writes one float every 4 bytes from `from` up to but not including `to`, each 1.0 above the
// last: Filled(id, 16, 0, 16, 10.0f) holds 10, 11, 12, 13. Offsets count from the start of the
// row, so `to` must not exceed `size`.
ChrParamRow Filled(zk_uint32 id, zk_uint32 size, zk_uint32 from, zk_uint32 to, zk_float32 first) {
    ChrParamRow row(id, size);
    for (zk_uint32 at = from; at < to; at += 4) row.F32(at, first + static_cast<zk_float32>(at - from) * 0.25f);
    return row;
}

class StickManipulator : public ChrDamageActionTestSupport::TestManipulator {
public:
    // Only vector kind 0 carries the stick; other kinds read as zero.
    Vector4 GetVector(zk_int32 kind) const override { return kind == 0 ? stick : Vector4{}; }
    Vector4 stick = {0.0f, 0.0f, 1.0f, 0.0f};
};

// Reports a constant velocity of 8 whatever the stick does. That stays above the quick stop's
// threshold of 5, so releasing the stick looks like letting go at a run.
class VelocityAction : public CharacterActionCtrl {
public:
    explicit VelocityAction(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 8.0f, 0.0f};
};

// A player-like character on its own records and rows with the real calculator, an assembly and
// worn equipment with durability, driven here by a stick.
class BenchCharacter : public ChrDamageActionTestSupport::TestCharacter {
public:
    BenchCharacter() : action(this), player(this) {
        SetChrType(1);
        m_appearance = &assembly;
        m_gameParamCalculator = &player;
        m_actionCtrl = &action;
        op.SetRemote(false);
        op.SetManipulator(&stick);
        stick.Attach(this);
        SetEquipData(&equip);
        // The row must be filled before the next line takes its data pointer, since assigning it
        // later could move the bytes the character reads.
        move = Filled(0, ZKTest::kChrMoveRowSize, 0, ZKTest::kChrMoveRowSize, 0.0f);
        SetParamRows(main.data.data(), common.data.data(), move.data.data());
        // Pieces 0 to 3 get ids 1, 2, 1, 2, the two rows the armour table is given.
        for (zk_int32 piece = 0; piece < 4; ++piece) equip.SetArmour(piece, 1 + piece % 2);
        Refill();
        status.slopeTiltRequest = 1;
    }
    // This class's members are destroyed before the base class, so the base must stop pointing at
    // the stick, assembly, action and equipment first. The calculator pointer returns to the
    // inherited one instead of null.
    ~BenchCharacter() override {
        op.SetManipulator(nullptr);
        stick.Detach();
        m_appearance = nullptr;
        m_actionCtrl = nullptr;
        m_gameParamCalculator = &calculator;
        SetEquipData(nullptr);
    }
    // Every slot that keeps a durability back at its row's maximum: the weapons and rings wear
    // the bench's rows, the armour pieces the ids the calculator reads.
    void Refill() {
        for (zk_int32 slot : kEquipDurabilitySlots) {
            const EquipSlotInfo& info = GetEquipSlotInfo(slot);
            // The id depends on the slot's kind: weapons take 10, armour alternates 1 and 2 by its
            // index in the group, and whatever is left takes the ring's 20. An armour slot with
            // index 3 gets 1 + 3 % 2 = 2.
            const zk_int32 id = info.kind == kEquipSlotKindWeapon   ? kBenchWeapon
                                : info.kind == kEquipSlotKindArmour ? 1 + info.indexInGroup % 2
                                                                    : kBenchRing;
            EquipSetEntry entry;
            entry.ref = EquipSlotRef::Init(info.itemType, id);
            entry.quantity = 1;
            equip.ApplySetEntry(slot, entry);
        }
    }

    ChrAsmTestCtrl assembly;
    EquipData equip;
    StickManipulator stick;
    VelocityAction action;
    PlayerGameParamCalculator player;
    // A 4-byte placeholder until the constructor assigns the full-size row.
    ChrParamRow move{0, 4};
};

// The calculator's frame: the same slots as PlayerCalculatorBench's.
zk_float32 CalculatorFrame(const PlayerGameParamCalculator& c) {
    // Every result is folded into one returned sum, so the calls have a visible use and cannot be
    // dropped as dead code.
    zk_float32 sum = c.IsOverloaded() ? 1.0f : 0.0f;
    sum += static_cast<zk_float32>(c.GetLoadClass());
    sum += c.GetFallHeightBonus() + c.GetJumpControlValue() + c.GetLoadReduction(25) + c.GetLoadValue(30);
    sum += c.GetLoadScaledRateA(2.0f, 0.0f) + c.GetLoadScaledRateB(2.0f, 0.0f) + c.GetLoadScaledRateC(2.0f, 0.0f) +
           c.GetLoadScaledRateD(2.0f, 0.0f) + c.GetLoadScaledRateE(2.0f, 0.0f);
    sum += c.GetGravityRate() + c.GetJumpGravityRate();
    sum += c.GetPlayerCommonRateA() + c.GetPlayerCommonRateB() + c.GetPlayerCommonRateC() +
           c.GetPlayerCommonRateD() + c.GetPlayerCommonRateE();
    sum += c.GetSpeedScaledRate() + c.GetStatFactor(24, 50.0f);
    const Vector4 push = c.GetJumpVelocity(1.0f, 3.0f, 0.5f);
    return sum + push.x + push.z;
}

// The character comes first so that it outlives the controllers, which are bound to its address.
// Its own members are also pointed to from inside it, so a Player must not be moved once built;
// the bench holds each through a unique_ptr.
struct Player {
    BenchCharacter character;
    PlayerDamageActionCtrl damage;
    PlayerQuickStopCtrl quickStop;
    PlayerEquipBrokenActionCtrl wear;
    PlayerMoveIkCtrl moveIk;
};

void BM_PlayerReactionsFrame50(benchmark::State& state) {
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, GameFrameRecord&) {
        ChrParamTableTestSupport::ChrParamTableInstaller tables(game->GetCharacterManager());
        ZKTest::DamageTableLoader damageTables;
        damageTables.Attach(game->GetAttackHitManager());
        std::vector<ChrParamRow> load;
        ChrParamRow knots = ZKTest::ChrEquipLoadRow(1);
        // Row 1 gets the curve's knots 20, 40, 60, 80 and 100; rows 2 to 47 each hold 5 to 9.
        for (zk_uint32 i = 0; i < 5; ++i) knots.F32(4 * i, 20.0f * static_cast<zk_float32>(i + 1));
        load.push_back(knots);
        for (zk_uint32 id = 2; id < 48; ++id) load.push_back(Filled(id, ZKTest::kChrEquipLoadRowSize, 0, 20, 5.0f));
        std::vector<ChrParamRow> lack;
        for (zk_uint32 id = 15; id < 30; ++id) lack.push_back(Filled(id, 16, 0, 16, 10.0f));
        // The player common row: dash ramps, the quick stop's threshold 5 and delay 0.1 s, the wear
        // rows' random factor of 1 and their constants.
        ChrParamRow playerCommon = Filled(0, 356, 0, 356, 1.0f);
        // These overrides must follow the fill, which would otherwise leave 1 + 172 * 0.25 = 44 as
        // the quick stop's threshold and 45 as its delay.
        playerCommon.F32(172, 5.0f).F32(176, 0.1f).F32(180, 1.0f).F32(184, 1.0f);
        ChrParamRow constants = Filled(0, DamageParamContainer::kDamageAdjustRowSize, 0,
                                       DamageParamContainer::kDamageAdjustRowSize, 0.5f);
        // The chain stops at the first table that is refused, so a single check afterwards covers
        // them all.
        bool ok = tables.Install(ChrParamSlot::ChrEquipLoadParam, ZKTest::WriteChrParamTable(load)) &&
                  tables.Install(ChrParamSlot::PlayerLackOfStatsParam, ZKTest::WriteChrParamTable(lack)) &&
                  tables.Install(ChrParamSlot::PlayerCommonParam, ZKTest::WriteChrParamTable({playerCommon})) &&
                  tables.Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable({Filled(1, 76, 0, 76, 1.0f),
                                                                                     Filled(2, 76, 0, 76, 2.0f)})) &&
                  tables.Install(ChrParamSlot::WeaponParam,
                                 ZKTest::WriteChrParamTable({ChrParamRow(
                                     kBenchWeapon, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam)).F32(40, 100.0f)})) &&
                  tables.Install(ChrParamSlot::RingParam,
                                 ZKTest::WriteChrParamTable({ChrParamRow(
                                     kBenchRing, GetChrParamRequiredRowSize(ChrParamSlot::RingParam)).F32(4, 100.0f)})) &&
                  damageTables.Deliver(DamageParamContainer::kDamageAdjustParam, {constants});
        ZKBench::Require(ok, "the shared tables were installed");

        std::vector<std::unique_ptr<Player>> players;
        for (zk_int32 i = 0; i < kPlayers; ++i) {
            auto p = std::make_unique<Player>();
            BenchCharacter& c = p->character;
            // Players stand on a grid of ten columns and five rows, 3 apart: player 23 is at x =
            // 9, z = 6.
            c.SetPosition({static_cast<zk_float32>(i % 10) * 3.0f, 0.0f, static_cast<zk_float32>(i / 10) * 3.0f});
            // The flag and the node state are set once and the frame loop does not clear them, so
            // the damage motion counts as playing for the whole run.
            c.status.SetStatusFlag(ChrStatusFlag::DamageMotion, true);
            c.motionState.nodeStates[kNodeSlotDamage] = kNodeStateActive;
            ok = ok && p->damage.Initialise(&c) && p->wear.Initialise(&c) && p->moveIk.Bind(&c);
            p->quickStop.SetCharacter(&c);
            players.push_back(std::move(p));
        }
        ZKBench::Require(ok, "the controllers bound to their characters");

        ChrParamRow control(0, 192);
        control.Set(DamageCtrlParamRow::kTurnRate, 3.0f).Set(DamageCtrlParamRow::kLevel, zk_uint8{5});
        // Points into `control`, which therefore has to stay alive and unchanged while frames run.
        const auto* controlRow = control.data.data();
        zk_int32 frame = 0;
        zk_int64 turns = 0;
        zk_int64 stops = 0;
        zk_float32 sum = 0.0f;
        const bool withCalculator = state.range(0) != 0;
        // One frame for all players, shared by the warm-up and the timed loop. The frame number
        // carries on between them, so timing starts in the middle of the cycles.
        const auto run = [&]() {
            ++frame;
            // The stick is released in frames 20 to 39, 60 to 79 and so on, for all players at
            // once, unlike the hits and damage, which are staggered.
            const bool released = (frame / kStickPeriod) % 2 == 1;
            for (zk_int32 i = 0; i < kPlayers; ++i) {
                Player& p = *players[static_cast<zk_size_t>(i)];
                BenchCharacter& c = p.character;
                // The load inputs change before the calculator is asked, so its answers differ by
                // player and frame. The fraction sweeps 0 to 1.19: frame 100 for player 5 gives
                // 135 % 120 = 15, or 0.15.
                c.GetAttributeRecord()->loadFraction = static_cast<zk_float32>((frame + 7 * i) % 120) * 0.01f;
                c.GetAttributeRecord()->loadPosition = static_cast<zk_float32>((frame + 3 * i) % 100);
                if (withCalculator) sum += CalculatorFrame(c.player);
                if ((frame + i) % kHitPeriod == 0) {
                    // Hits fall on multiples of 60, and 60 and 11 share no factor, so successive
                    // hits differ in direction: sums of 60, 120 and 180 leave 5, 10 and 4, giving
                    // yaws of 0, 2.5 and -0.5 radians.
                    const zk_float32 yaw = 0.5f * static_cast<zk_float32>((frame + i) % 11) - 2.5f;
                    p.damage.StartTurn(1, controlRow, {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f});
                }
                p.damage.Update(kFrameTime);
                // Counts player-frames with a turn active, not separate turns; the same holds for
                // the stops below.
                turns += p.damage.IsTurnActive() ? 1 : 0;
                // Set before the quick stop updates, so it sees this frame's stick. Its 0.1 s
                // delay is about 6 frames, well inside the 20-frame release.
                c.stick.stick = released ? Vector4{0.0f, 0.0f, 0.0f, 0.0f} : Vector4{0.0f, 0.0f, 1.0f, 0.0f};
                p.quickStop.Update(kFrameTime);
                stops += c.status.GetStatusFlag(ChrStatusFlag::QuickStop) ? 1 : 0;
                if ((frame + i) % kDamagePeriod == 0) p.wear.OnDamaged(1, 1.0f);
                if ((frame + i) % kRefillPeriod == 0) c.Refill();
                p.wear.Update(kFrameTime);
                // The slope swings within 30 degrees of pitch and 10 of roll, about 126 frames a
                // cycle, and is written before the move IK runs on it.
                c.status.slopePitchDegrees = 30.0f * std::sin(0.05f * static_cast<zk_float32>(frame + i));
                c.status.slopeRollDegrees = 10.0f * std::cos(0.05f * static_cast<zk_float32>(frame + i));
                p.moveIk.UpdateTerrainWeights(kFrameTime);
                p.moveIk.UpdateBodyTilt(kFrameTime);
            }
        };
        // These 120 frames give each player exactly two hits and three stick releases, enough for
        // the checks below.
        for (zk_int32 warm = 0; warm < 2 * kHitPeriod; ++warm) run();
        // Player 0 has had 12 damage events and no refill by now, so a value below the ring's full
        // 100 can only come from wear.
        const zk_float32 worn = players[0]->character.equip.GetRingDurability(0);
        ZKBench::Require(turns > 0, "a damage turn ran");
        ZKBench::Require(stops > 0, "a quick stop fired");
        ZKBench::Require(worn < 100.0f, "the damage wore the rings");
        for (auto _ : state) {
            run();
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * kPlayers);
        // Controllers are finalised while their characters still exist, and the damage tables shut
        // down only after the players are gone.
        for (auto& p : players) {
            p->wear.Finalise();
            p->damage.Finalise();
        }
        players.clear();
        damageTables.Shutdown();
    });
}
// Both runs do the same work apart from the calculator calls, so the difference between their
// times is the calculator's cost.
BENCHMARK(BM_PlayerReactionsFrame50)->Arg(1)->Arg(0);

}  // namespace PlayerReactionsBenchDetail
