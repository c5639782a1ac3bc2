// Setting path aliases the way start-up does (properties and the command line, one after another)
// and resolving a path through them. Each alias of a chain points at the one set before it, so a
// chain of N gives resolutions of up to N steps, and every set must show that the new alias leads
// nowhere endless.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ClassLibrary/IO/ZKFileDeviceManager.h"
#include "Fixtures/WideText.h"

namespace {

std::u16string AliasName(int i) { return u"alias" + ZKTest::Widen(std::to_string(i)); }

// names[i] -> names[i - 1]:/ (the first -> "gamedata:/"), in the order they are set.
struct Chain {
    std::vector<std::u16string> names;
    std::vector<std::u16string> targets;
    explicit Chain(int length) {
        for (int i = 0; i < length; ++i) {
            names.push_back(AliasName(i));
            targets.push_back(i == 0 ? std::u16string(u"gamedata:/") : AliasName(i - 1) + u":/");
        }
    }
};

// An empty manager, built outside the timed part.
void FreshManager() {
    ZKIOD::DestroyFileDeviceManager();
    benchmark::DoNotOptimize(ZKIO::IsPatchSystemEnabled());
}

// besideDotDot: "title" is aliased and another alias climbs out of it with "..", so the check must
// allow for containment cutting a resolution short.
void SetChain(benchmark::State& state, bool patch, bool besideDotDot = false) {
    const Chain chain(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        FreshManager();
        if (besideDotDot && !(ZKIO::SetPathAlias(u"title", u"/game/") && ZKIO::SetPathAlias(u"up", u"title:/../"))) {
            state.SkipWithError("the aliases beside the chain were refused");
            return;
        }
        state.ResumeTiming();
        for (size_t i = 0; i < chain.names.size(); ++i) {
            const bool set = patch ? ZKIO::SetPatchPathAlias(chain.names[i].c_str(), chain.targets[i].c_str())
                                   : ZKIO::SetPathAlias(chain.names[i].c_str(), chain.targets[i].c_str());
            if (!set) {
                state.SkipWithError("an alias of the chain was refused");
                return;
            }
        }
    }
    ZKIOD::DestroyFileDeviceManager();
}

void BM_SetPathAliasChain(benchmark::State& state) { SetChain(state, false); }
void BM_SetPatchPathAliasChain(benchmark::State& state) { SetChain(state, true); }
void BM_SetPathAliasChainBesideDotDot(benchmark::State& state) { SetChain(state, false, true); }

// The path under the last alias of the chain resolves through every alias to "gamedata:".
void BM_ResolveThroughAliasChain(benchmark::State& state) {
    const Chain chain(static_cast<int>(state.range(0)));
    FreshManager();
    for (size_t i = 0; i < chain.names.size(); ++i)
        ZKIO::SetPathAlias(chain.names[i].c_str(), chain.targets[i].c_str());
    const std::u16string written = chain.names.back() + u":/chr/c0000.chrbnd";
    ZKTX::ZKWString path = ZKTest::Wide(written);
    for (auto _ : state) {
        path.assign(written.data(), written.size());
        benchmark::DoNotOptimize(ZKIO::ResolvePathAlias(path, false));
    }
    if (ZKTest::Text(path) != u"gamedata:/chr/c0000.chrbnd") state.SkipWithError("the chain resolved elsewhere");
    ZKIOD::DestroyFileDeviceManager();
}

}  // namespace

BENCHMARK(BM_SetPathAliasChain)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPatchPathAliasChain)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPathAliasChainBesideDotDot)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResolveThroughAliasChain)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
