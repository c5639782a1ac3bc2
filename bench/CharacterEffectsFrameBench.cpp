// One frame of fifty enemies' special effects and gauges, in a game in play with the definitions
// loaded: each character's animation events watch two effects (the watcher's two pooled entries;
// both events run throughout, so their effects stay), its slot watcher passes over them, its
// special-effect controller steps its engine (the two watched effects and two long status effects
// held) and consumes its pending results; then its break gauge, poise and build-up update. Every
// second each character takes a hit that lowers its poise and break gauge and adds build-up, which
// drains again before it fills. Before timing, the run checks that the effects are held, the
// gauges moved and a full build-up fired its effect during the warm-up; after it, that the timed
// frames asked the C++ heap for nothing and left the characters' heap with the blocks it had. (The
// engine takes a block of the character's heap for each effect it adds, so the timed frames add
// none: no build-up fills and no watched event starts or ends. A third event at once would take
// the watcher's documented overflow entry.)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Resource/ResourceModule.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/SpEffectFixtures.h"
#include "Fixtures/SpEffectScriptWriter.h"
#include "Fixtures/SpEffectStandInControl.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "GameInPlayBench.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Status/ChrBreakGaugeCtrl.h"
#include "Title/Source/Game/Character/Status/ChrBuildUpCtrl.h"
#include "Title/Source/Game/Character/Status/ChrPoiseCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"

namespace CharacterEffectsFrameBench {
// Calls of the global operator new, counted while counting is on.
std::atomic<bool> counting{false};
std::atomic<long> newCalls{0};
}  // namespace CharacterEffectsFrameBench

void* operator new(std::size_t size) {
    if (CharacterEffectsFrameBench::counting.load(std::memory_order_relaxed))
        CharacterEffectsFrameBench::newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace CharacterEffectsFrameBench {

using ZKTest::SpEffectArgs;
using ZKTest::SpEffectOp;

constexpr zk_int32 kCharacters = 50;
constexpr zk_int32 kHeld = 100000001;
constexpr zk_int32 kHeldToo = 100000002;
constexpr zk_int32 kWatched[2] = {100000003, 100000004};
// What a full gauge of build-up kind 1 adds: a status slot that ends after two seconds.
constexpr zk_int32 kBuildUpEffect = 900200;
constexpr zk_float32 kLong = 1000000.0f;
constexpr zk_float32 kFrameTime = 1.0f / 60.0f;
constexpr zk_uint32 kHitEvery = 60;

std::vector<ZKTest::SpEffectScriptEvent> Effects() {
    return {ZKTest::SpEffectEvent(kHeld, {SpEffectOp(100090, 0, SpEffectArgs().F32(kLong).F32(1.2f)),
                                          SpEffectOp(100090, 1, SpEffectArgs().F32(kLong).F32(0.9f))}),
            ZKTest::SpEffectEvent(kHeldToo, {SpEffectOp(100090, 0, SpEffectArgs().F32(kLong).F32(1.1f))}),
            ZKTest::SpEffectEvent(kWatched[0], {SpEffectOp(100090, 1, SpEffectArgs().F32(kLong).F32(0.8f))}),
            ZKTest::SpEffectEvent(kWatched[1], {SpEffectOp(100090, 1, SpEffectArgs().F32(kLong).F32(0.7f))})};
}
std::vector<ZKTest::SpEffectScriptEvent> AbnormalStates() {
    return {ZKTest::SpEffectEvent(kBuildUpEffect, {SpEffectOp(100090, 0, SpEffectArgs().F32(2.0f).F32(1.0f))})};
}

// An enemy with rows for its gauges (poise 40 regenerating 10 a second, break gauge 30 regenerating
// 6 a second, build-up decay pairs of 10 s at resistance 1), its own poise and break-gauge controls
// and a special-effect controller of its own in place of the fixture's recording one.
class Enemy : public ZKTest::SpEffectCharacter<CharacterCtrl> {
public:
    Enemy(zk_uint32 slot, zk_uint32 serial) : SpEffectCharacter(slot, serial, 14) {
        main.F32(ChrParamRow::kBasePoise.offset, 40.0f)
            .F32(ChrParamRow::kPoiseRegenRate.offset, 10.0f)
            .F32(ChrParamRow::kBaseBreakGauge.offset, 30.0f)
            .F32(ChrParamRow::kBreakGaugeRegenRate.offset, 6.0f);
        for (zk_int32 kind = 0; kind < ChrBuildUpCtrl::kKindCount; ++kind) {
            const ChrBuildUpCtrl::KindInfo& info = ChrBuildUpCtrl::GetKindInfo(kind);
            common.F32(info.decayLow, 10.0f).F32(info.decayHigh, 10.0f);
            parts.status.buildUpResistances[kind] = 1.0f;
        }
        SetParamRows(main.data.data(), common.data.data(), nullptr);
        GetGaugeRecord()->SetLimits(100, 0, 30, 40);
        breakGauge.Bind(this);
        poise.Bind(this);
        if (!effects.Init(nullptr) || effects.GetEngine() == nullptr) std::abort();
        m_spEffectCtrl = &effects;
        watcher.Bind(ZKKR::GetDefaultHeap(), &effects);
    }
    // The watcher goes first: it removes what it added.
    ~Enemy() override {
        watcher.Shutdown();
        m_spEffectCtrl = nullptr;
    }
    void Frame(const GameFrameRecord& frame, zk_uint32 number) {
        if (number % kHitEvery == 0) {
            breakGauge.ApplyDamage(4.0f);
            poise.ApplyDamage(8.0f);
            GetBuildUpCtrl()->Accumulate(1, 4.0f);
        }
        for (zk_uint16 key = 0; key < 2; ++key) watcher.Watch(0, key, kWatched[key], 0, 1, false);
        watcher.Update();
        effects.Update(frame);
        breakGauge.Update(frame.frameTime);
        poise.Update(frame.frameTime);
        GetBuildUpCtrl()->Update(frame.frameTime);
    }

    ZKTest::ChrParamRow main{0, 356};
    ZKTest::ChrParamRow common{0, 888};
    ChrBreakGaugeCtrl breakGauge;
    ChrPoiseCtrl poise;
    ChrSpEffectCtrl effects{Owner()};
    ChrSpEffectSlotWatcher watcher;
};

void BM_CharacterEffectsFrameFifty(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKRS::RegisterResourceModule();
    RegisterFrameworkResourceModule();
    GameInPlayBench::RunInPlay(state, [&](GameManagerImp* game, const GameFrameRecord&) {
        ResetSpEffectStandIns();
        ZKTest::SpEffectFileInstaller files(game->GetSpEffectScriptStore());
        if (!files.Install({{"SpEffectWideUse.emevd", ZKTest::WriteSpEffectScript(Effects())},
                            {"SpEffectAbnormalState.emevd", ZKTest::WriteSpEffectScript(AbnormalStates())}})) {
            state.SkipWithError("the effect file did not install");
            return;
        }
        CharacterManager* characters = game->GetCharacterManager();
        std::vector<std::unique_ptr<Enemy>> enemies;
        for (zk_int32 i = 0; i < kCharacters; ++i) {
            enemies.push_back(std::make_unique<Enemy>(static_cast<zk_uint32>(i + 8), characters->GetNextSerial()));
            Enemy& enemy = *enemies.back();
            ZKBench::Require(ZKTest::RegisterSpEffectCharacter(characters, &enemy), "the enemy is registered");
            enemy.effects.AddSpEffect(SpEffectRequest::Make(kHeld, 0, 1));
            enemy.effects.AddSpEffect(SpEffectRequest::Make(kHeldToo, 0, 1));
        }
        GameFrameRecord frame;
        frame.frameTime = kFrameTime;
        zk_uint32 number = 0;
        // Warm-up: every character's build-up fires at once; a minute later its effect has ended and
        // the hits' build-up drains as fast as it comes.
        for (auto& enemy : enemies) enemy->GetBuildUpCtrl()->Accumulate(1, ChrBuildUpCtrl::kFull);
        bool fired = false;
        while (number < 60u * 60u) {
            ++number;
            for (auto& enemy : enemies) enemy->Frame(frame, number);
            fired = fired || enemies[0]->effects.HasSpEffect(kBuildUpEffect);
        }
        bool worked = fired;
        for (auto& enemy : enemies) {
            worked = worked && enemy->effects.HasSpEffect(kHeld) && enemy->effects.HasSpEffect(kHeldToo) &&
                     enemy->effects.HasSpEffect(kWatched[0]) && enemy->effects.HasSpEffect(kWatched[1]) &&
                     enemy->watcher.CountEntries() == ChrSpEffectSlotWatcher::kPooledCount && enemy->poise.HasPoise() &&
                     enemy->GetGaugeRecord()->poise.value < 40.0f && enemy->GetGaugeRecord()->breakGauge.value < 30.0f;
        }
        ZKBench::Require(worked, "the effects are held, the gauges move and a full build-up fires its effect");

        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        const zk_uint32 blocksBefore = heap->GetAllocatedBlockCount();
        newCalls = 0;
        counting = true;
        for (auto _ : state) {
            ++number;
            for (auto& enemy : enemies) enemy->Frame(frame, number);
            benchmark::DoNotOptimize(enemies[kCharacters - 1]->GetGaugeRecord()->poise.value);
        }
        counting = false;
        state.counters["new_calls"] = static_cast<double>(newCalls.load());
        state.counters["heap_blocks_added"] =
            static_cast<double>(static_cast<zk_int64>(heap->GetAllocatedBlockCount()) - blocksBefore);
        ZKBench::Require(newCalls.load() == 0, "a timed frame asked the C++ heap for memory");
        ZKBench::Require(heap->GetAllocatedBlockCount() == blocksBefore, "a timed frame kept memory of the characters' heap");
        state.SetItemsProcessed(state.iterations() * kCharacters);
        characters->ClearLists();
        enemies.clear();
    });
}
BENCHMARK(BM_CharacterEffectsFrameFifty);

}  // namespace CharacterEffectsFrameBench
