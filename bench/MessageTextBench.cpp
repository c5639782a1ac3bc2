// 10^5 GetText calls over one 5,000-entry message file (500 groups of ten consecutive ids, as item
// and menu files are laid out), through the repository's binary search over the groups (Project)
// against a linear scan of the same groups (Baseline). One iteration is all 10^5 calls; the ids
// asked are a fixed mix of present ids (nine in ten) and ids between groups.
#include <benchmark/benchmark.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"

namespace MessageTextBench {

constexpr int kGroups = 500;
constexpr int kPerGroup = 10;
constexpr int kCalls = 100000;
constexpr zk_int32 kCategory = 8;

struct Sample {
    ZKTest::FmgFileSource source;
    std::vector<zk_int32> ids;
};

Sample& GetSample() {
    static Sample* sample = [] {
        auto* made = new Sample();
        std::map<std::int32_t, std::u16string> texts;
        for (int g = 0; g < kGroups; ++g)
            for (int i = 0; i < kPerGroup; ++i) texts[1000 + g * 100 + i] = u"Item name " + std::u16string(1, u'A' + i);
        made->source.files[u"menu:/Text/English/ItemName.fmg"] = ZKTest::WriteFmg(texts);
        std::mt19937 random(32);
        std::uniform_int_distribution<int> group(0, kGroups - 1);
        std::uniform_int_distribution<int> slot(0, kPerGroup * 10 / 9 - 1);
        for (int n = 0; n < kCalls; ++n) made->ids.push_back(1000 + group(random) * 100 + slot(random));
        return made;
    }();
    return *sample;
}

void BM_GetText_Project(benchmark::State& state) {
    Sample& sample = GetSample();
    FeMessageRepository repository(nullptr, &sample.source);
    repository.LoadAll(1, false);
    ZKBench::Require(repository.CountTextsInCategory(kCategory) == kGroups * kPerGroup, "the file holds 5,000 texts");
    std::size_t found = 0;
    for (zk_int32 id : sample.ids) found += repository.GetText(kCategory, id)[0] != 0;
    ZKBench::Require(found > kCalls / 2 && found < kCalls, "the look-ups find the present ids only");
    for (auto _ : state) {
        std::size_t hits = 0;
        for (zk_int32 id : sample.ids) hits += repository.GetText(kCategory, id)[0] != 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_GetText_Project)->Unit(benchmark::kMillisecond);

void BM_GetText_Baseline(benchmark::State& state) {
    Sample& sample = GetSample();
    FeMessageRepository repository(nullptr, &sample.source);
    repository.LoadAll(1, false);
    const FeMessageFile* file = repository.GetCategoryFile(kCategory);
    ZKBench::Require(file != nullptr, "the file loads");
    std::size_t found = 0;
    for (zk_int32 id : sample.ids) found += file->FindTextLinear(id) != nullptr;
    ZKBench::Require(found > kCalls / 2 && found < kCalls, "the scan finds the present ids only");
    for (auto _ : state) {
        std::size_t hits = 0;
        for (zk_int32 id : sample.ids) hits += file->FindTextLinear(id) != nullptr;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kCalls);
}
BENCHMARK(BM_GetText_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace MessageTextBench
