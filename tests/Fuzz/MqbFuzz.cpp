// Feeds arbitrary bytes to the cut-scene timeline reader as a loaded file block, then reads every
// answer it gives through its accessors, evaluates every track's keys and samples every cut (the
// camera and each track's resource, with parent chains, at frames around each track). Whatever the
// bytes, Open either refuses the block or accepts one whose every record, key array, group list and
// string lies inside it, and nothing reads outside the block, loops for ever or panics.
#include <cstdint>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/MallocFace.h"
#include "Fixtures/MqbDump.h"
#include "Title/Source/Game/Demo/DemoModule.h"
#include "Title/Source/Game/Demo/MqbCutEvaluator.h"
#include "Title/Source/Game/Demo/MqbReader.h"

namespace MqbFuzz {

const float* Parent(float* buffer, float frame, const MqbResource*, void*) {
    for (int i = 0; i < 16; ++i) buffer[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    buffer[12] = frame;
    return buffer;
}

void Evaluate(const MqbReader& reader) {
    const MqbKeyTracks keys(reader);
    for (zk_int32 c = 0; c < reader.GetCutCount() && c < 8; ++c) {
        MqbCutEvaluator cut;
        cut.Init(&reader, c, &Parent, nullptr);
        const MqbCut* record = reader.GetCut(c);
        MqbTransformSample sample;
        MqbMatrixSample matrix;
        for (zk_int32 t = 0; t < record->TrackCount() && t < 16; ++t) {
            const MqbTrack* track = reader.GetTrack(record, c, t);
            const MqbKeyBlock* block = reader.GetKeyBlock(track);
            // In floats, as the evaluator counts frames: the difference of two words may not fit one.
            const float start = static_cast<float>(track->StartFrame()) - static_cast<float>(record->StartFrame());
            for (float f : {start - 1.0f, start, start + 0.5f * static_cast<float>(track->Length()),
                            start + static_cast<float>(track->Length())}) {
                Vector4 a, b, s;
                Matrix44 m;
                keys.EvaluateTransformKeys(block, f, TransformKeyProvider(reader, block), &a, &b, &s);
                keys.EvaluateTransformKeysMatrix(block, f, TargetTransformKeyProvider(reader, block), &a, &m, &s);
                float value;
                keys.EvaluateFloatKeys(block, f, &value);
                keys.EvaluateTransformNoise(block, f, &a, &b);
                keys.EvaluateTargetNoise(block, f, &a, &b);
                cut.SampleResourceEuler(track, f, &sample);
                cut.SampleResourceMatrix(track, f, &matrix);
                cut.SampleCamera(f, &sample);
                cut.FindGroupTrackAt(track, f);
            }
        }
    }
}

int Run(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    // An exact-size copy, so the address sanitizer faults on the first byte read past the block.
    std::vector<zk_uint8> block(data, data + size);
    ZKTest::MallocFace heap(GetSystemHeapAllocator());
    MqbReader reader;
    if (reader.Open(block.data(), static_cast<zk_uint32>(size), &heap) == MqbReader::OpenResult::kOk) {
        ZKTest::DumpMqb(reader);
        RegisterTitleDemoModule();
        Evaluate(reader);
        // Opening the converted block again must hold as well.
        reader.ReleaseTables();
        reader.Open(block.data(), static_cast<zk_uint32>(size), &heap);
        ZKTest::DumpMqb(reader);
    }
    reader.ReleaseTables();
    return 0;
}

}  // namespace MqbFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return MqbFuzz::Run(data, size); }
