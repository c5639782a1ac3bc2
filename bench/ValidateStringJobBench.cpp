// The ranking page's name filter as the rankings menu runs it: one frame's step of the filter job
// over a received page of 100 names, through the word filter with a checker of 200 words. The step
// stops at its 3 ms budget of the local clock; the counters say how many names one frame filtered
// and the time a frame took against that budget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Fixtures/WordFilterWriter.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Job/Server/FeServerJobFactory.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"

namespace ValidateStringJobBench {

// The list is sealed with this key and the reader is given the same one; the two must match for
// the list to open.
constexpr zk_uint8 kKey[16] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF};

// A word list file whose content comes from memory, so the benchmark needs no file on disk.
class BytesFileCap : public WordCheckerFileCap {
public:
    using WordCheckerFileCap::WordCheckerFileCap;
    void Complete(ZKTest::Bytes bytes) {
        // Stored before the load is requested, because DoLoad reads the member. As a member the
        // buffer also outlives the call that hands out its pointer.
        m_bytes = std::move(bytes);
        RequestLoad();
    }
    void DoLoad() override { OnReadComplete(m_bytes.data(), m_bytes.size(), nullptr); }

private:
    ZKTest::Bytes m_bytes;
};

// Sets up the checker in order: key and classes first, then the sealed list, then the holder that
// builds from the loaded file.
struct WordList {
    WordList() {
        WordCheckerFileCap::SetWordFilterKey(kKey);
        ZKTest::RegisterWordFilterClasses();
        ZKTest::WordFilterEntry lexicon;
        // The letter before the x runs from a to z and starts over; i = 1 gives cursebx, the word
        // Fill plants.
        for (zk_int32 i = 0; i < 200; ++i) lexicon.lines.push_back(u"curse" + std::u16string(1, u'a' + i % 26) + u"x");
        const std::vector<std::uint8_t> text = ZKTest::WriteWordFilterText(lexicon);
        file = new (ZKKR::GetFallbackHeap())
            BytesFileCap(u"title:/NGWord/English/win32OnlyNgWord.bin", ZKKR::GetFallbackHeap());
        file->AddReference();
        file->Complete(ZKTest::WriteSealedBlock(kKey, 3, ZKTest::Bytes(text.begin(), text.end())));
        WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
        holder->SetFile(file);
        // Kept in a member since a constructor returns nothing; the benchmark checks it before
        // timing.
        built = holder->Build();
    }
    BytesFileCap* file = nullptr;
    bool built = false;
};

// Writes the page afresh, because the job masks names in place. Entries 0, 10 and so on to 90 hold
// the planted word, ten in a hundred.
void Fill(RankingDataList& list) {
    list.clear();
    for (zk_int32 i = 0; i < 100; ++i) {
        RANKING_DATA_ST entry;
        const std::u16string name = i % 10 == 0 ? u"the cursebx knight" : u"Wanderer of the deep " + std::u16string(1, u'A' + i % 26);
        for (zk_size_t k = 0; k < name.size() && k < NetSvrPlayerAppData::kNameUnits; ++k) entry.appData.characterName[k] = name[k];
        list.push_back(entry);
    }
}

void BM_FilterOneFrameOfAHundredNames(benchmark::State& state) {
    // Static, so that repeated calls of the benchmark function share one setup.
    static WordList words;
    static FeJobTest::FeDynamicHeapFixture heap;
    ZKBench::Require(words.built, "the word list was not built");
    static RankingDataList list;
    FeJobUpdateContext context;
    zk_uint32 filtered = 0;
    zk_int32 frames = 0;
    {
        Fill(list);
        // One job is first run to its end, untimed, with as many updates as its budget requires.
        // Unit 4 of "the cursebx knight" is the c of the planted word, so a c still there means no
        // masking took place.
        const ZKUT::ZKReferencePointer<FeJob> check = FeNewDynamic<ValidateStringJob>(&list);
        while (!IsJobFinished(check->GetResult())) check->Update(1.0f / 30.0f, context);
        ZKBench::Require(list[0].appData.characterName[4] != u'c', "the filter masked nothing");
    }
    for (auto _ : state) {
        // Refilling and creating the job stay off the clock; the job's release at the end of the
        // pass is on it.
        state.PauseTiming();
        Fill(list);
        const ZKUT::ZKReferencePointer<ValidateStringJob> job = FeNewDynamic<ValidateStringJob>(&list);
        state.ResumeTiming();
        // A single update is the frame being measured, so the job may be left unfinished.
        job->Update(1.0f / 30.0f, context);
        filtered += job->GetNextIndex();
        ++frames;
    }
    // An average: two frames that reach indexes 40 and 60 give 50.
    state.counters["names_per_frame"] = frames > 0 ? static_cast<double>(filtered) / frames : 0.0;
    state.counters["budget_ms"] = ValidateStringJob::kBudgetSeconds * 1000.0;
}
BENCHMARK(BM_FilterOneFrameOfAHundredNames)->Unit(benchmark::kMillisecond);

}  // namespace ValidateStringJobBench
