// Loads effect files through FXSerializer::Load on a capped heap: the input's first byte picks
// arbitrary bytes (the rest of the input as the file) or one of five well-formed archives (a
// definition with states, actions and conditioned transitions, a set naming one definition twice,
// a set of a definition, an old record and a foreign class, a set of two sets sharing one
// definition, a set holding itself through another) mutated by the rest of the input (pairs of
// position and xor mask, or a cut). A load answers a root exactly when it succeeds; after a good
// one every transition's condition is evaluated on a blank instance, then the root is destroyed.
// A crash, a panic or a read outside the input is a finding.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/FXEffectArchive.h"

namespace FFXEffectFileFuzzDetail {

using ZKTest::FXEffectArchiveRecord;

FXEffectArchiveRecord Definition(zk_int32 key) {
    FXEffectArchiveRecord record;
    record.kind = FFX::FXSerializableEffect::kKindType;
    record.first = key;
    record.second = 2;
    record.flag0 = 1;
    record.arrays[0] = {1, 2, 3};
    record.arrays[1] = {4};
    record.entries[1] = {10};
    record.entries[6] = {60, 61};
    record.entries[3] = {30};
    return record;
}

// Three states: state 0 runs actions 0 and 4 and leaves for state 2 once "current tick >= 50",
// state 1 leaves for state 0 on "not child exists", state 2 for nothing.
FFX::FXObjectType* Parts() {
    static FFX::FXObjectType parts(0);
    if (parts.states.IsCreated()) return &parts;
    parts.states.Create(nullptr, 3);
    FFX::FXState* s = parts.states.states;
    s[0].Create(nullptr, 2, 1);
    s[0].actions[1].id = 4;
    s[1].Create(nullptr, 0, 1);
    s[2].Create(nullptr, 1, 1);
    auto* ge = new FFX::FXEvaluatableOperatorGE<zk_int32>();
    ge->left = new FFX::FXEvaluatableCurrentTick<zk_int32>();
    auto* limit = new FFX::FXEvaluatableConstant<zk_int32>();
    limit->value = 50;
    ge->right = limit;
    s[0].transitions[0].target = &s[2];
    s[0].transitions[0].trigger = ge;
    auto* notChild = new FFX::FXEvaluatableOperatorNot();
    notChild->operand = new FFX::FXEvaluatableChildExists();
    s[1].transitions[0].target = &s[0];
    s[1].transitions[0].trigger = notChild;
    s[2].transitions[0].trigger = new FFX::FXEvaluatableEmittersStopped();
    return &parts;
}

// Every condition of the root's definitions, on a blank instance.
void EvaluateAll(FFX::FXCreatableEffect* root, FFX::FXManager* manager, FFX::FXEffectInstance* instance, int depth) {
    if (root == nullptr || depth > 16) return;
    if (ZKRF::IsInChain(root->GetRuntimeClass(), FFX::FXObjectTypeCollection::GetRuntimeClassStatic())) {
        FFX::FXObjectTypeCollection* set = static_cast<FFX::FXObjectTypeCollection*>(root);
        for (zk_uint32 i = 0; i < set->itemCount; ++i) EvaluateAll(set->items[i], manager, instance, depth + 1);
        return;
    }
    FFX::FXObjectType* type = root->GetDefinition(manager);
    if (type == nullptr) return;
    for (zk_int32 i = 0; i < type->states.stateCount; ++i) {
        FFX::FXState* state = type->states.GetState(i);
        if (state == nullptr) continue;
        for (zk_int32 t = 0; t < state->transitionCount; ++t)
            if (state->transitions[t].trigger != nullptr) (void)state->transitions[t].trigger->Evaluate(instance, manager);
    }
}

std::vector<std::vector<std::uint8_t>> BuildArchives() {
    std::vector<std::vector<std::uint8_t>> archives;
    FXEffectArchiveRecord a = Definition(1);
    a.parts = Parts();
    archives.push_back(ZKTest::SaveEffectArchive(a));
    FXEffectArchiveRecord twice;
    twice.kind = FFX::FXSerializableEffect::kKindCollection;
    twice.records.push_back(&a);
    twice.records.push_back(&a);
    archives.push_back(ZKTest::SaveEffectArchive(twice));
    FXEffectArchiveRecord old = Definition(2);
    old.version = 4;
    FXEffectArchiveRecord foreign;
    foreign.writtenClass = FFX::FXResourceSet::GetRuntimeClassStatic();
    FXEffectArchiveRecord mixed;
    mixed.kind = FFX::FXSerializableEffect::kKindCollection;
    for (FXEffectArchiveRecord* r : {&a, &old, &foreign}) mixed.records.push_back(r);
    archives.push_back(ZKTest::SaveEffectArchive(mixed));
    FXEffectArchiveRecord left;
    left.kind = FFX::FXSerializableEffect::kKindCollection;
    left.records.push_back(&a);
    FXEffectArchiveRecord right;
    right.kind = FFX::FXSerializableEffect::kKindCollection;
    right.records.push_back(&a);
    FXEffectArchiveRecord shared;
    shared.kind = FFX::FXSerializableEffect::kKindCollection;
    shared.records.push_back(&left);
    shared.records.push_back(&right);
    archives.push_back(ZKTest::SaveEffectArchive(shared));
    FXEffectArchiveRecord self;
    self.kind = FFX::FXSerializableEffect::kKindCollection;
    FXEffectArchiveRecord outer;
    outer.kind = FFX::FXSerializableEffect::kKindCollection;
    outer.records.push_back(&self);
    self.records.push_back(&outer);
    self.records.push_back(&a);
    archives.push_back(ZKTest::SaveEffectArchive(outer));
    return archives;
}

}  // namespace FFXEffectFileFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace FFXEffectFileFuzzDetail;
    static const bool ready = [] {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        FFX::RegisterEffectLibraryModule();
        FFX::FXSystemStartup(ZKKR::GetDefaultHeap(), 10240, nullptr, nullptr);
        return true;
    }();
    (void)ready;
    static const std::vector<std::vector<std::uint8_t>> archives = BuildArchives();
    if (size == 0 || size > (1u << 20)) return 0;
    const std::uint8_t mode = data[0] % (archives.size() + 1);
    std::vector<std::uint8_t> bytes;
    if (mode == 0) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = archives[mode - 1];
        for (std::size_t i = 1; i + 2 < size && !bytes.empty(); i += 3) {
            const std::size_t at = (static_cast<std::size_t>(data[i]) | static_cast<std::size_t>(data[i + 1]) << 8) %
                                   bytes.size();
            if (data[i + 2] == 0)
                bytes.resize(at);
            else
                bytes[at] ^= data[i + 2];
        }
    }
    static ZKTest::CappedAllocator heap;
    const ZKTest::LoadedEffect loaded = ZKTest::LoadEffectArchive(bytes.data(), bytes.size(), (data[0] & 4) != 0, &heap);
    if (loaded.ok != (loaded.root != nullptr) || loaded.closes != 1) std::abort();
    if (loaded.ok) {
        static FFX::FXManager manager;
        FFX::FXEffectInstance instance;
        EvaluateAll(loaded.root, &manager, &instance, 0);
    }
    ZKSZ::DestroyOwned(loaded.root);
    return 0;
}
