// The word filter's check of a 256-unit text against a 5,000-word lexicon, as the application
// checks (the to-lower rule and one lexicon at level 0), against a naive search that lowers the
// text once and masks every occurrence of every word with std::u16string::find (Baseline). The
// text holds eight of the words, two of them in capitals. Project ÷ Baseline is the check's own
// cost on top of one search of every word: its working copy, the pass over the entered text, and
// the passes that look again for words already found.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "Fixtures/WordFilterWriter.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WordChecker.h"

namespace WordCheckerBench {

constexpr int kWords = 5000;
constexpr std::size_t kTextUnits = 256;

struct Sample {
    std::vector<std::u16string> words;
    std::u16string text;
};

const Sample& GetSample() {
    static const Sample sample = [] {
        Sample made;
        std::mt19937 random(20);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::uniform_int_distribution<int> length(5, 9);
        for (int i = 0; i < kWords; ++i) {
            std::u16string word;
            for (int n = length(random); n > 0; --n) word.push_back(static_cast<char16_t>(letter(random)));
            made.words.push_back(word);
        }
        while (made.text.size() < kTextUnits) {
            const std::size_t pick = made.text.size() / 32;
            std::u16string piece = made.words[pick * 613 % kWords];
            if (pick % 4 == 1)
                for (char16_t& unit : piece) unit = static_cast<char16_t>(unit - u'a' + u'A');
            made.text += piece + u" 0123456789 !? ";
            for (int n = 0; n < 8; ++n) made.text.push_back(static_cast<char16_t>(letter(random)));
            made.text += u" ";
        }
        made.text.resize(kTextUnits);
        return made;
    }();
    return sample;
}

void LoadStore() {
    ZKTest::RegisterWordFilterClasses();
    WordChecker::ClearLexicons();
    WordChecker::ClearRules();
    ZKTest::WordFilterEntry lexicon;
    lexicon.lines = GetSample().words;
    ZKBench::Require(ZKTest::LoadWordFilterLexicon(ZKTest::WriteWordFilterText(lexicon)) == 0, "the lexicon loads");
    ZKTest::WordFilterEntry lower;
    lower.kind = u"LOW";
    lower.id = 2;
    ZKBench::Require(ZKTest::LoadWordFilterRule(ZKTest::WriteWordFilterText(lower)) == 0, "the rule loads");
}

std::size_t Masked(const std::u16string& text) {
    std::size_t count = 0;
    for (char16_t unit : text) count += unit == u'*';
    return count;
}

void BM_WordCheck_Project(benchmark::State& state) {
    LoadStore();
    WordChecker::Checker checker;
    checker.AddLexiconId(1);
    checker.AddRuleId(2);
    const std::u16string& entered = GetSample().text;
    {
        ZKTX::ZKWString text;
        text.assign(entered.begin(), entered.end());
        ZKBench::Require(checker.Check(text, 0.0f) && Masked(std::u16string(text.begin(), text.end())) > 40,
                         "the check masks the planted words");
    }
    for (auto _ : state) {
        ZKTX::ZKWString text;
        text.assign(entered.begin(), entered.end());
        benchmark::DoNotOptimize(checker.Check(text, 0.0f));
        benchmark::DoNotOptimize(text.data());
    }
    WordChecker::ClearLexicons();
    WordChecker::ClearRules();
}
BENCHMARK(BM_WordCheck_Project);

void BM_WordCheck_Baseline(benchmark::State& state) {
    const Sample& sample = GetSample();
    auto check = [&](std::u16string& text) {
        std::u16string lowered = text;
        for (char16_t& unit : lowered)
            if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
        bool hit = false;
        for (const std::u16string& word : sample.words)
            for (std::size_t at = lowered.find(word); at != std::u16string::npos; at = lowered.find(word, at + word.size())) {
                for (std::size_t i = 0; i < word.size(); ++i) text[at + i] = lowered[at + i] = u'*';
                hit = true;
            }
        return hit;
    };
    {
        std::u16string text = sample.text;
        ZKBench::Require(check(text) && Masked(text) > 40, "the search masks the planted words");
    }
    for (auto _ : state) {
        std::u16string text = sample.text;
        benchmark::DoNotOptimize(check(text));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_WordCheck_Baseline);

}  // namespace WordCheckerBench
