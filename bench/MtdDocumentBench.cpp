// Loading a material definition from memory and looking up ten of its parameters by name, as the
// material code does for every material of a binder. Argument: the number of parameters in the file.
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <string>
#include <vector>

#include "Fixtures/MtdWriter.h"
#include "KWLibBin/Mtd/MTDDocument.h"

namespace MtdDocumentBench {

void LoadAndFindTen(benchmark::State& state) {
    const int params = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> image = ZKTest::WriteMtd(ZKTest::MakeMtdWithParams(params));
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i) names.push_back("g_Param" + std::to_string((i * params) / 10));
    MTD::MTDDocument document;
    {
        bool found = document.Load(image.data(), image.size());
        for (const std::string& name : names) found = found && document.FindParam(name.c_str()) >= 0;
        document.Release();
        ZKBench::Require(found, "the document loaded with all ten parameters");
    }
    for (auto _ : state) {
        if (!document.Load(image.data(), image.size())) state.SkipWithError("load failed");
        float sum = 0;
        for (const std::string& name : names) {
            float value = 0;
            document.GetParam(static_cast<std::uint32_t>(document.FindParam(name.c_str()))).GetFloats(&value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
        document.Release();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(image.size()));
}

BENCHMARK(LoadAndFindTen)->Arg(10)->Arg(40);

}  // namespace MtdDocumentBench
