// One frame of cut-scene sampling: the camera and 40 resource matrices on a cut of 60 tracks,
// each with four transform keys, a noise channel and (for half of them) a parent group. Version 142
// reads tracks through the reader's tables; version 141 walks the file for every look-up.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/MqbWriter.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"

namespace MqbCutEvaluatorBench {

ZKTest::MqbFileSpec SixtyTracks(zk_uint32 version) {
    ZKTest::MqbFileSpec spec;
    spec.version = version;
    spec.resources.push_back({"camera", -1, 0, 3, {}, u""});
    for (int r = 1; r < 60; ++r) spec.resources.push_back({"o" + std::to_string(r), r, r, 0, {}, u""});
    ZKTest::MqbCutSpec cut;
    cut.start = 0;
    for (int t = 0; t < 60; ++t) {
        ZKTest::MqbTrackSpec track;
        track.resourceIndex = t;
        track.start = 0;
        track.length = 1000;
        track.sourceLength = 1000;
        track.flags = 0x02;  // one kind-0 noise channel
        track.params.resize(2, ZKTest::MqbParamSpec{"p", 6, 1, {}, {}});
        for (int k = 0; k < 4; ++k) {
            ZKTest::MqbKeySpec key;
            key.f[0] = static_cast<float>(250 * k);
            key.f[1] = static_cast<float>(t + k);
            key.f[10] = 0.1f * static_cast<float>(k);
            track.transformKeys.push_back(key);
        }
        ZKTest::MqbNoiseChannelSpec shake;
        shake.amplitude[0] = 0.1f;
        track.channels[0] = {shake};
        if (t >= 20) track.parentGroup = (t - 20) % 10;
        cut.tracks.push_back(track);
    }
    // Ten parent groups of two tracks each over tracks 0 to 19; the children in an eleventh.
    for (int g = 0; g < 10; ++g) cut.groups.push_back({{2 * g, 2 * g + 1}, {}, -1});
    cut.groups.push_back({{}, {}, -1});
    for (int t = 20; t < 60; ++t) cut.groups.back().tracks.push_back(t);
    spec.cuts = {cut};
    return spec;
}

void SampleFrame(benchmark::State& state) {
    RegisterTitleDemoModule();
    const zk_uint32 version = static_cast<zk_uint32>(state.range(0));
    ZKTest::Bytes bytes = ZKTest::WriteMqb(SixtyTracks(version));
    MqbReader reader;
    if (reader.Open(bytes.data(), static_cast<zk_uint32>(bytes.size()), ZKKR::GetDefaultHeap()) !=
        MqbReader::OpenResult::kOk) {
        state.SkipWithError("the timeline did not open");
        return;
    }
    MqbCutEvaluator cut;
    cut.Init(&reader, 0, nullptr, nullptr);
    const MqbTrack* tracks[40];
    for (int i = 0; i < 40; ++i) tracks[i] = reader.GetTrack(cut.GetCut(), 0, 20 + i);
    // Before anything is timed: the camera and every track sample, and the keys move the matrices
    // between frames.
    MqbTransformSample view;
    bool sampled = cut.SampleCamera(500.0f, &view);
    for (const MqbTrack* track : tracks) {
        MqbMatrixSample early, late;
        sampled = sampled && track != nullptr && cut.SampleResourceMatrix(track, 100.0f, &early) &&
                  cut.SampleResourceMatrix(track, 600.0f, &late) &&
                  std::memcmp(&early.matrix, &late.matrix, sizeof(Matrix44)) != 0;
    }
    ZKBench::Require(sampled, "the camera and the 40 tracks sample, and their keys move them");
    float frame = 0;
    for (auto _ : state) {
        MqbTransformSample camera;
        benchmark::DoNotOptimize(cut.SampleCamera(frame, &camera));
        for (const MqbTrack* track : tracks) {
            MqbMatrixSample sample;
            benchmark::DoNotOptimize(cut.SampleResourceMatrix(track, frame, &sample));
            benchmark::DoNotOptimize(sample.matrix.row[3].x);
        }
        frame = frame >= 998.0f ? 0.0f : frame + 1.0f;
    }
    reader.ReleaseTables();
}
BENCHMARK(SampleFrame)->Arg(142)->Arg(141)->ArgName("version");

}  // namespace MqbCutEvaluatorBench
