// Evaluating one 15-node trigger condition read from its stored form: (current tick >= 500 ms or
// total tick < 2000 ms) and (child count != 0 and total tick in seconds > 3.0), on an instance
// with two children. Each iteration is one evaluation of the whole tree; the run makes 10^6.
//
// Name: BM_FXExpression_Evaluate15Nodes (items: evaluations per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"
#include "BenchCheck.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/FXExpressionRecord.h"

namespace FXExpressionBench {

typedef ZKTest::FXExpressionRecord Rec;

// Builds the stored tree: 7 nodes under ticks, 7 under scene and the joining root make 15.
// Operands are listed right one first, so the node for "current tick >= 500" holds the constant
// 500 before the tick.
Rec Condition() {
    const Rec ticks = Rec::Int({9, 1}, {Rec::Int({13, 1}, {Rec::Int({1, 3, 2000}), Rec::Int({5, 3})}),
                                        Rec::Int({10, 1}, {Rec::Int({1, 3, 500}), Rec::Int({4, 3})})});
    // The float constant is stored as its bit pattern. This comparison has float operands and
    // carries 2 as its second number, where those with integer operands carry 1.
    const Rec scene = Rec::Int(
        {8, 1}, {Rec::Int({11, 2}, {Rec::Float({1, 3, Rec::Bits(3.0f)}), Rec::Float({7, 3})}),
                 Rec::Int({15, 1}, {Rec::Int({1, 3, 0}), Rec::Int({21, 3})})});
    return Rec::Int({8, 1}, {scene, ticks});
}

void BM_FXExpression_Evaluate15Nodes(benchmark::State& state) {
    ZKRF::RegisterReflectionModule();
    ZKSZ::RegisterSerializeModule();
    FFX::RegisterEffectLibraryModule();
    FFX::RegisterEffectSerializerModule();
    FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
    const Rec condition = Condition();
    ZKTest::FXExpressionRecordWriter<zk_int32> writer{&condition};
    const std::vector<std::uint8_t> bytes = ZKTest::SaveBinary(writer, ZKKR::GetDefaultHeap()).bytes;
    FFX::FXEvaluatable<zk_int32>* root = nullptr;
    FFX::FXSerializableEvaluatable<zk_int32> holder;
    // Loading stores the tree through this address. root starts as null, so the check below also
    // notices a load that produced nothing.
    holder.Attach(nullptr, &root);
    const zk_int32 status = ZKTest::LoadBinary(bytes, holder, ZKKR::GetDefaultHeap());
    ZKBench::Require(status == ZKSZ::kSerializeOk && root != nullptr, "the condition loads");

    FFX::FXEffectInstance instance;
    FFX::FXEffectInstance children[2];
    instance.firstChild = &children[0];
    children[0].nextSibling = &children[1];
    // 0.75 s is 750 ms, which meets >= 500, while 4000 ms fails < 2000, so the "or" holds by one
    // side. Two children and 4.0 > 3.0 satisfy the other half. As the result is true, both halves
    // of the top "and" have to be evaluated.
    instance.stateTick = 0.75f;
    instance.totalTick = 4.0f;
    ZKBench::Require(root->Evaluate(&instance, nullptr) == 1, "the condition holds");
    for (auto _ : state) benchmark::DoNotOptimize(root->Evaluate(&instance, nullptr));
    state.SetItemsProcessed(state.iterations());
    // The loaded tree belongs to this function and is deleted while the effect system is still
    // running.
    delete root;
    FFX::FXSystemShutdown();
}
// The fixed count replaces the library's own choice of iterations.
BENCHMARK(BM_FXExpression_Evaluate15Nodes)->Iterations(1000000);

}  // namespace FXExpressionBench
