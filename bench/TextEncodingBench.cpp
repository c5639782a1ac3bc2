// Throughput of the UTF-8 and code page 932 converters on mixed Japanese and ASCII text, and of a
// whole string conversion (estimate, grow, convert in place).
//
// BM_Cp932Sizing_Project/N (the length estimate that sizes a conversion from code page 932) pairs
// with BM_Cp932Sizing_Baseline/N (that conversion) on the same bytes, and BM_Cp932SizingFromWide
// likewise for the other direction; N picks the text: 0 mixed game text, 1 kana and kanji only, 2
// ASCII only.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"

namespace {

// About 8 KiB of UTF-16: kana, kanji, half-width katakana and ASCII in a game-text mix.
std::u16string Repeated(const std::u16string& line) {
    // Whole copies are added until the text reaches 4096 units, so no line is cut and the result
    // can run past that mark: the 45-unit English line gives 4095 units after 91 copies and ends
    // at 92 copies, 4140 units. The line must not be empty, or the loop would not end.
    std::u16string all;
    while (all.size() < 4096) all += line;
    return all;
}

// The three texts are built together on the first call and live until the program ends, so callers
// may hold the reference through a timed loop. The kind indexes the table unchecked and must be 0,
// 1 or 2.
const std::u16string& SampleText(int kind = 0) {
    static const std::u16string texts[] = {
        Repeated(u"\u30a2\u30a4\u30c6\u30e0\u3092\u624b\u306b\u5165\u308c\u305f (Item x12) "
                 u"\u7acb\u3061\u53bb\u308c \uff71\uff72\uff73 HP+50 \u5263\u3068\u76fe\r\n"),
        Repeated(u"\u30a2\u30a4\u30c6\u30e0\u3092\u624b\u306b\u5165\u308c\u305f\u7acb\u3061\u53bb\u308c\u5263\u3068\u76fe"),
        Repeated(u"Item x12 obtained. HP+50, sword and shield.\r\n"),
    };
    return texts[kind];
}

// Encodes a sample in two steps, estimate then conversion, to give the other helpers their input
// or the bytes they compare against.
std::string Encoded(zk_uint8 code, int kind = 0) {
    const std::u16string& text = SampleText(kind);
    const zk_int32 units = static_cast<zk_int32>(text.size());
    std::string out(static_cast<size_t>(ZKTX::EncodedLengthFromWide(text.c_str(), units, code)), '\0');
    zk_int32 consumed = units;
    // Trimming to the count really written matters to EstimateFromWide, which compares the
    // estimate with this size: an estimate that was too large fails there instead of matching
    // itself.
    out.resize(static_cast<size_t>(
        ZKTX::EncodeFromWide(code, out.data(), static_cast<zk_int32>(out.size()), text.c_str(), consumed)));
    return out;
}

// Times the conversion to UTF-16 after one untimed round trip has shown that the sample comes back
// unit for unit, so the loop measures complete conversions.
void Decode(benchmark::State& state, zk_uint8 code, int kind = 0) {
    const std::string bytes = Encoded(code, kind);
    // Exactly as many units as the source text, with no room for a terminator.
    std::vector<zk_wchar> out(SampleText(kind).size());
    {
        zk_int32 length = static_cast<zk_int32>(bytes.size());
        const zk_int32 written = ZKTX::DecodeToWide(code, out.data(), static_cast<zk_int32>(out.size()), bytes.c_str(), length);
        ZKBench::Require(written == static_cast<zk_int32>(out.size()) &&
                             std::equal(out.begin(), out.end(), SampleText(kind).begin()),
                         "the text decoded back whole");
    }
    for (auto _ : state) {
        // Set again on every pass, so that each conversion starts from the full length even if the
        // call changes the variable it was given.
        zk_int32 length = static_cast<zk_int32>(bytes.size());
        const zk_int32 written =
            ZKTX::DecodeToWide(code, out.data(), static_cast<zk_int32>(out.size()), bytes.c_str(), length);
        benchmark::DoNotOptimize(written);
        // Makes the compiler treat the converted units in memory as observed, so the writes are
        // not dropped as unused.
        benchmark::ClobberMemory();
    }
    // The rate counts encoded bytes here but UTF-16 bytes in Encode, so the two rates do not
    // compare directly: 4140 ASCII characters count as 4140 bytes here and 8280 there.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void Encode(benchmark::State& state, zk_uint8 code, int kind = 0) {
    const std::u16string& text = SampleText(kind);
    // Three bytes per unit is the most UTF-8 needs, since a surrogate pair takes four bytes for
    // two units; code page 932 needs at most two.
    std::vector<char> out(text.size() * 3);
    {
        zk_int32 length = static_cast<zk_int32>(text.size());
        const zk_int32 written = ZKTX::EncodeFromWide(code, out.data(), static_cast<zk_int32>(out.size()), text.c_str(), length);
        // The expected bytes come from a buffer sized by the estimate and these from the roomier
        // one, so the two must agree whatever the capacity.
        ZKBench::Require(written > 0 && std::string(out.data(), static_cast<size_t>(written)) == Encoded(code, kind),
                         "the text encoded whole");
    }
    for (auto _ : state) {
        zk_int32 length = static_cast<zk_int32>(text.size());
        const zk_int32 written =
            ZKTX::EncodeFromWide(code, out.data(), static_cast<zk_int32>(out.size()), text.c_str(), length);
        benchmark::DoNotOptimize(written);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}

// Times the length estimate alone, with no output buffer. The check ties it to the unit count of
// the original text, not to another call of the estimator.
void Estimate(benchmark::State& state, zk_uint8 code, int kind = 0) {
    const std::string bytes = Encoded(code, kind);
    ZKBench::Require(ZKTX::EncodedLengthToWide(bytes.c_str(), static_cast<zk_int32>(bytes.size()), code) ==
                         static_cast<zk_int32>(SampleText(kind).size()),
                     "the estimate is the decoded length");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ZKTX::EncodedLengthToWide(bytes.c_str(), static_cast<zk_int32>(bytes.size()), code));
    // Counted on the same bytes as in Decode, so the ratio of the two rates is also the ratio of
    // the times.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void EstimateFromWide(benchmark::State& state, zk_uint8 code, int kind) {
    const std::u16string& text = SampleText(kind);
    ZKBench::Require(ZKTX::EncodedLengthFromWide(text.c_str(), static_cast<zk_int32>(text.size()), code) ==
                         static_cast<zk_int32>(Encoded(code, kind).size()),
                     "the estimate is the encoded length");
    for (auto _ : state)
        benchmark::DoNotOptimize(ZKTX::EncodedLengthFromWide(text.c_str(), static_cast<zk_int32>(text.size()), code));
    // UTF-16 bytes, as in Encode, its partner in the comparison.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size() * 2));
}

// Valid just for benchmarks registered with an Arg; those without one must leave the kind at its
// default of 0.
int Kind(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
void BM_Cp932Sizing_Project(benchmark::State& state) { Estimate(state, ZKTX::CS_SHIFT_JIS, Kind(state)); }
void BM_Cp932Sizing_Baseline(benchmark::State& state) { Decode(state, ZKTX::CS_SHIFT_JIS, Kind(state)); }
void BM_Cp932SizingFromWide_Project(benchmark::State& state) { EstimateFromWide(state, ZKTX::CS_SHIFT_JIS, Kind(state)); }
void BM_Cp932SizingFromWide_Baseline(benchmark::State& state) { Encode(state, ZKTX::CS_SHIFT_JIS, Kind(state)); }

// These five pass no kind and so run on the mixed text.
void BM_Utf8Decode(benchmark::State& state) { Decode(state, ZKTX::CS_UTF8); }
void BM_Utf8Encode(benchmark::State& state) { Encode(state, ZKTX::CS_UTF8); }
void BM_Utf8EstimateToWide(benchmark::State& state) { Estimate(state, ZKTX::CS_UTF8); }
void BM_Cp932Decode(benchmark::State& state) { Decode(state, ZKTX::CS_SHIFT_JIS); }
void BM_Cp932Encode(benchmark::State& state) { Encode(state, ZKTX::CS_SHIFT_JIS); }

// A short Shift-JIS name (the common case: file and parameter names) into a wide string.
void BM_Cp932ShortStringToWide(benchmark::State& state) {
    // Eleven bytes become seven units: four two-byte kana and three ASCII characters. The
    // underscore also ends the last hex escape, which a digit in its place would extend.
    const ZKTX::ZKString name("\x83\x41\x83\x43\x83\x65\x83\x80_01");  // katakana "item" and a suffix
    {
        const ZKTX::ZKWString wide(name);
        // The underscore is byte 8 of the name but unit 4 of the result, so finding it there shows
        // that each byte pair became one unit.
        ZKBench::Require(wide.data()[0] == u'\u30a2' && wide.data()[4] == u'_', "the name converted");
    }
    for (auto _ : state) {
        // Built inside the loop, so the time covers construction and destruction of the string as
        // well as the conversion.
        ZKTX::ZKWString wide(name);
        benchmark::DoNotOptimize(wide.data());
    }
}

}  // namespace

BENCHMARK(BM_Utf8Decode);
BENCHMARK(BM_Utf8Encode);
BENCHMARK(BM_Utf8EstimateToWide);
BENCHMARK(BM_Cp932Decode);
BENCHMARK(BM_Cp932Encode);
// The arguments are indexes into the table in SampleText, so a further one needs a further text.
// Project and Baseline must keep the same list for every figure to have its partner.
BENCHMARK(BM_Cp932Sizing_Project)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Cp932Sizing_Baseline)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Cp932SizingFromWide_Project)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Cp932SizingFromWide_Baseline)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_Cp932ShortStringToWide);
