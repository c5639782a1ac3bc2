// Loads one expression tree through FXSerializableEvaluatable on a capped heap. The first byte
// picks arbitrary bytes (the rest of the input, read by the integer holder when the second byte
// is even, else by the float holder) or one of the well-formed trees below (every node kind of
// both holders, references, nesting up to and one beyond the depth limit, rejected pairs), mutated
// by the rest of the input (pairs of position and xor mask, or a cut). A tree that loads is
// evaluated on a fake instance and written again; whatever the load made is destroyed. A crash, a
// panic or a read outside the input is a finding, as is a load that succeeds without a node.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/BinaryArchiveIO.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXExpressionRecord.h"
#include "Fixtures/FXParamListBuilder.h"

namespace FFXExpressionFuzzDetail {

typedef ZKTest::FXExpressionRecord Rec;

struct Archive {
    bool isFloat;
    std::vector<std::uint8_t> bytes;
};

Archive Saved(const Rec& rec, bool bigEndian) {
    Archive archive{rec.isFloat, {}};
    if (rec.isFloat) {
        ZKTest::FXExpressionRecordWriter<zk_float32> writer{&rec};
        archive.bytes = ZKTest::SaveBinary(writer, ZKKR::GetDefaultHeap(), 0, bigEndian).bytes;
    } else {
        ZKTest::FXExpressionRecordWriter<zk_int32> writer{&rec};
        archive.bytes = ZKTest::SaveBinary(writer, ZKKR::GetDefaultHeap(), 0, bigEndian).bytes;
    }
    return archive;
}

Rec NotChain(int levels) {
    Rec rec = Rec::Int({21, 3});
    for (int i = 1; i < levels; ++i) rec = Rec::Int({20, 1}, {rec});
    return rec;
}

std::vector<Archive> BuildArchives() {
    const zk_uint32 half = Rec::Bits(0.5f);
    const Rec intLeaves[] = {Rec::Int({1, 3, 7}),          Rec::Int({2, 3, 1, 0}), Rec::Int({3, 3, 1, 2}),
                             Rec::Int({4, 3}),             Rec::Int({5, 3}),       Rec::Int({21, 3}),
                             Rec::Int({22, 3}),            Rec::Int({23, 3}),      Rec::Int({24, 3}),
                             Rec::Int({2, 3, 0x10003u, 0xFFFFu})};
    const Rec floatLeaves[] = {Rec::Float({1, 3, half}), Rec::Float({2, 3, 1, 1}), Rec::Float({3, 3, 1, 2}),
                               Rec::Float({6, 3}), Rec::Float({7, 3})};
    std::vector<Rec> trees;
    for (const Rec& leaf : intLeaves) trees.push_back(leaf);
    for (const Rec& leaf : floatLeaves) trees.push_back(leaf);
    for (zk_uint32 kind = 8; kind <= 19; ++kind) trees.push_back(Rec::Int({kind, 1}, {intLeaves[0], intLeaves[3]}));
    for (zk_uint32 kind = 10; kind <= 15; ++kind)
        trees.push_back(Rec::Int({kind, 2}, {floatLeaves[0], Rec::Float({19, 2}, {floatLeaves[3], floatLeaves[1]})}));
    for (zk_uint32 kind = 16; kind <= 19; ++kind) trees.push_back(Rec::Float({kind, 2}, {floatLeaves[2], floatLeaves[4]}));
    trees.push_back(Rec::Int({20, 1}, {Rec::Int({8, 1}, {intLeaves[5], intLeaves[6]})}));
    trees.push_back(NotChain(FFX::FXSerializableEvaluatable<zk_int32>::kMaxDepth));
    trees.push_back(NotChain(FFX::FXSerializableEvaluatable<zk_int32>::kMaxDepth + 1));
    // Pairs no holder accepts, and a failure inside a left operand.
    trees.push_back(Rec::Int({16, 2}, {floatLeaves[0], floatLeaves[0]}));
    trees.push_back(Rec::Float({4, 3}));
    trees.push_back(Rec::Int({25, 3}));
    trees.push_back(Rec::Int({16, 1}, {intLeaves[0], Rec::Int({0, 3})}));
    std::vector<Archive> archives;
    for (const bool big : {false, true})
        for (const Rec& tree : trees) archives.push_back(Saved(tree, big));
    return archives;
}

// An instance with a few parameters of each family under selector 1, two children and a root.
struct FakeContext {
    FFX::FXParam* params[3] = {new FFX::FXIntParamReal(3), new FFX::FXFloatParamReal(1.5f),
                               new FFX::FXTickParamReal(0.25f)};
    ZKTest::FXBorrowedList list{params, 3, 3};
    FFX::FXEffectInstance instance;
    FFX::FXEffectInstance children[2];
    FFX::FXObjectRoot root;
    FakeContext() {
        instance.world = Matrix34{};
        instance.creationParams = &list.list;
        instance.firstChild = &children[0];
        children[0].nextSibling = &children[1];
        instance.root = &root;
        instance.stateTick = 0.75f;
        instance.totalTick = 2.0f;
    }
};

template <class T>
void Run(const std::vector<std::uint8_t>& bytes) {
    static ZKTest::CappedAllocator heap;
    static FakeContext context;
    FFX::FXEvaluatable<T>* root = nullptr;
    FFX::FXSerializableEvaluatable<T> holder;
    holder.Attach(nullptr, &root);
    const zk_int32 status = ZKTest::LoadBinary(bytes, holder, &heap);
    holder.Detach();
    if (status == ZKSZ::kSerializeOk) {
        if (root == nullptr) std::abort();
        (void)root->Evaluate(&context.instance, nullptr);
        holder.Attach(nullptr, &root);
        if (ZKTest::SaveBinary(holder, &heap).code != ZKSZ::kSerializeOk) std::abort();
        holder.Detach();
    }
    delete root;
}

}  // namespace FFXExpressionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXExpressionFuzzDetail;
    static const bool ready = [] {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        FFX::RegisterEffectLibraryModule();
        FFX::RegisterEffectSerializerModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    static const std::vector<Archive> archives = BuildArchives();
    if (size == 0 || size > (1u << 20)) return 0;
    const std::size_t mode = data[0] % (archives.size() + 1);
    std::vector<std::uint8_t> bytes;
    bool isFloat = false;
    if (mode == 0) {
        if (size < 2) return 0;
        isFloat = (data[1] & 1) != 0;
        bytes.assign(data + 2, data + size);
    } else {
        isFloat = archives[mode - 1].isFloat;
        bytes = archives[mode - 1].bytes;
        for (std::size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
            const std::size_t at = (static_cast<std::size_t>(data[i]) | static_cast<std::size_t>(data[i + 1]) << 8) %
                                   bytes.size();
            if (data[i + 2] == 0)
                bytes.resize(at);
            else
                bytes[at] ^= data[i + 2];
        }
    }
    if (isFloat)
        Run<zk_float32>(bytes);
    else
        Run<zk_int32>(bytes);
    return 0;
}
