// Reflection on its hot paths: finding a class by name in a registry the size of the system's
// (a few hundred classes with many names of equal length), beside a standard hash map of the same
// names (BM_..._Project against BM_..._Baseline), and calling a setter by name the way
// configuration does (method lookup, context, overload matching, call).
#include <benchmark/benchmark.h>

#include "BenchCheck.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistryInternal.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace {

constexpr int kClassCount = 400;

template <int N>
struct BenchClass {};

std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

template <int... N>
void NameAll(std::integer_sequence<int, N...>) {
    // A braced list rather than a fold: a fold of this many calls nests too deep for some compilers.
    const bool named[] = {(ZKRF::NameClass<BenchClass<N>>(Names()[N].c_str(), nullptr), true)...};
    (void)named;
}

struct Appender {
    zk_uint32 bufferSize = 0;
    zk_int32 port = 0;
    void SetBufferSize(zk_uint32 size) { bufferSize = size; }
    void SetPort(zk_int32 value) { port = value; }
    void SetName(const zk_wchar*) {}
    void SetEnabled(bool) {}
};

void RegisterOnce() {
    static const bool once = [] {
        ZKRF::RegisterReflectionModule();
        // Names like the system's: a common prefix, mostly of the same few lengths.
        Names().reserve(kClassCount);
        for (int i = 0; i < kClassCount; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "BenchResourceObject%03d%s", i, (i % 3 == 0) ? "Cap" : "");
            Names().emplace_back(name);
        }
        NameAll(std::make_integer_sequence<int, kClassCount>());
        ZKRF::NameClass<Appender>(ZKRF_NAMES("BenchAppender"));
        static const auto setBufferSize = ZKRF::MakeMethodInvoker(&Appender::SetBufferSize);
        static const auto setPort = ZKRF::MakeMethodInvoker(&Appender::SetPort);
        static const auto setName = ZKRF::MakeMethodInvoker(&Appender::SetName);
        static const auto setEnabled = ZKRF::MakeMethodInvoker(&Appender::SetEnabled);
        ZKRF::RegisterMethodOf<Appender>(&setName, ZKRF_NAMES("SetName"));
        ZKRF::RegisterMethodOf<Appender>(&setPort, ZKRF_NAMES("SetPort"));
        ZKRF::RegisterMethodOf<Appender>(&setEnabled, ZKRF_NAMES("SetEnabled"));
        ZKRF::RegisterMethodOf<Appender>(&setBufferSize, ZKRF_NAMES("SetBufferSize"));
        return true;
    }();
    (void)once;
}

// The names in a fixed shuffled order, so a run of look-ups touches them all as start-up
// configuration does rather than one name over and over.
const std::vector<const char*>& HitOrder() {
    static const std::vector<const char*> order = [] {
        std::vector<const char*> texts;
        for (const std::string& name : Names()) texts.push_back(name.c_str());
        std::mt19937 random(12345);
        std::shuffle(texts.begin(), texts.end(), random);
        return texts;
    }();
    return order;
}

// Not registered, of the length most names have: the longest run of equal lengths to reject.
const char kMissName[] = "BenchResourceObject999";
static_assert(sizeof kMissName - 1 == sizeof "BenchResourceObject001" - 1, "a miss among the common length");

// The library look-up people reach for: a hash map from owned names with a transparent
// string_view find, so looking up a C string copies nothing.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
typedef std::unordered_map<std::string, ZKRF::ZKRuntimeClass*, NameHash, std::equal_to<>> NameMap;

const NameMap& BaselineMap() {
    static const NameMap map = [] {
        RegisterOnce();
        NameMap m;
        for (const std::string& name : Names()) m.emplace(name, ZKRF::FindRuntimeClassByName(name.c_str()));
        return m;
    }();
    return map;
}

ZKRF::ZKRuntimeClass* FindInBaseline(const NameMap& map, const char* text) {
    const auto found = map.find(std::string_view(text));
    return found != map.end() ? found->second : nullptr;
}

void BM_FindRuntimeClassByNameHit_Project(benchmark::State& state) {
    RegisterOnce();
    const std::vector<const char*>& order = HitOrder();
    ZKBench::Require(std::all_of(order.begin(), order.end(), [](const char* name) { return ZKRF::FindRuntimeClassByName(name) != nullptr; }),
                     "every registered name found");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ZKRF::FindRuntimeClassByName(order[i]));
        if (++i == order.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRuntimeClassByNameHit_Project);

void BM_FindRuntimeClassByNameHit_Baseline(benchmark::State& state) {
    const NameMap& map = BaselineMap();
    const std::vector<const char*>& order = HitOrder();
    ZKBench::Require(std::all_of(order.begin(), order.end(), [&map](const char* name) { return FindInBaseline(map, name) != nullptr; }),
                     "every registered name found");
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindInBaseline(map, order[i]));
        if (++i == order.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRuntimeClassByNameHit_Baseline);

void BM_FindRuntimeClassByNameMiss_Project(benchmark::State& state) {
    RegisterOnce();
    const char* text = kMissName;
    ZKBench::Require(ZKRF::FindRuntimeClassByName(text) == nullptr && ZKRF::FindRuntimeClassByName(HitOrder()[0]) != nullptr,
                     "the miss among registered names");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(ZKRF::FindRuntimeClassByName(text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRuntimeClassByNameMiss_Project);

void BM_FindRuntimeClassByNameMiss_Baseline(benchmark::State& state) {
    const NameMap& map = BaselineMap();
    const char* text = kMissName;
    ZKBench::Require(FindInBaseline(map, text) == nullptr && FindInBaseline(map, HitOrder()[0]) != nullptr,
                     "the miss among registered names");
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(FindInBaseline(map, text));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRuntimeClassByNameMiss_Baseline);

// Registration of the key table: 400 classes' four keys each, inserted in place so the table is
// sorted after every registration, beside appending and sorting the whole table each time. The
// tables are local (the registry itself never forgets a class); the keys are spread like
// addresses of statics.
std::vector<ZKRF::ZKTypeKeyEntry> RegistrationKeys() {
    std::vector<ZKRF::ZKTypeKeyEntry> keys;
    std::mt19937_64 random(99);
    for (int i = 0; i < kClassCount * 4; ++i) {
        const ZKRF::ZKTypeKey key = static_cast<ZKRF::ZKTypeKey>(0x400000 + (random() % 0x100000) * 16 + i % 16);
        keys.push_back(ZKRF::ZKTypeKeyEntry{key, reinterpret_cast<ZKRF::ZKRuntimeClass*>(0x1000 + 64 * (i / 4))});
    }
    return keys;
}

// Times registering every class into a fresh table with the given step per class.
template <class Register>
void RegisterAll(benchmark::State& state, Register registerClass) {
    const std::vector<ZKRF::ZKTypeKeyEntry> keys = RegistrationKeys();
    {
        ZKUT::PODVector<ZKRF::ZKTypeKeyEntry> table(ZKKR::GetDefaultHeap());
        table.reserve(512);
        for (std::size_t i = 0; i < keys.size(); i += 4) registerClass(table, &keys[i]);
        ZKBench::Require(static_cast<std::size_t>(table.end() - table.begin()) == keys.size() &&
                             std::is_sorted(table.begin(), table.end(),
                                            [](const ZKRF::ZKTypeKeyEntry& a, const ZKRF::ZKTypeKeyEntry& b) { return a.key < b.key; }),
                         "every key registered, the table sorted");
    }
    for (auto _ : state) {
        ZKUT::PODVector<ZKRF::ZKTypeKeyEntry> table(ZKKR::GetDefaultHeap());
        table.reserve(512);
        for (std::size_t i = 0; i < keys.size(); i += 4) registerClass(table, &keys[i]);
        benchmark::DoNotOptimize(table.data());
    }
}

void BM_RegisterTypeKeys400_Project(benchmark::State& state) {
    RegisterAll(state, [](ZKUT::PODVector<ZKRF::ZKTypeKeyEntry>& table, const ZKRF::ZKTypeKeyEntry* four) {
        const ZKRF::ZKTypeKeyEntry keys[4] = {four[0], four[1], four[2], four[3]};
        ZKRF::InsertTypeKeys(table, keys);
    });
}
BENCHMARK(BM_RegisterTypeKeys400_Project);

void BM_RegisterTypeKeys400_SortEachTime(benchmark::State& state) {
    RegisterAll(state, [](ZKUT::PODVector<ZKRF::ZKTypeKeyEntry>& table, const ZKRF::ZKTypeKeyEntry* four) {
        for (int k = 0; k < 4; ++k) table.push_back(four[k]);
        std::sort(table.begin(), table.end(),
                  [](const ZKRF::ZKTypeKeyEntry& a, const ZKRF::ZKTypeKeyEntry& b) { return a.key < b.key; });
    });
}
BENCHMARK(BM_RegisterTypeKeys400_SortEachTime);

// The exact pass: an i32 argument for an i32 setter.
void InvokeMethodByNameExact(benchmark::State& state) {
    RegisterOnce();
    Appender appender;
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("BenchAppender");
    zk_int32 n = 0;
    {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetPort");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, zk_int32{77});
        set->Invoke(&context);
        ZKBench::Require(appender.port == 77, "the setter ran with the argument");
    }
    for (auto _ : state) {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetPort");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, n++);
        benchmark::DoNotOptimize(set->Invoke(&context));
    }
    benchmark::DoNotOptimize(appender.port);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InvokeMethodByNameExact);

// The alternative pass: an i32 argument for a u32 setter, as configuration text arrives.
void InvokeMethodByNameWidened(benchmark::State& state) {
    RegisterOnce();
    Appender appender;
    ZKRF::ZKRuntimeClass* cls = ZKRF::FindRuntimeClassByName("BenchAppender");
    zk_int32 n = 0;
    {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetBufferSize");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, zk_int32{77});
        set->Invoke(&context);
        ZKBench::Require(appender.bufferSize == 77u, "the setter ran with the widened argument");
    }
    for (auto _ : state) {
        ZKRF::MethodOverloadSet* set = cls->FindMethod("SetBufferSize");
        ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls, &appender}, set);
        context.SetArgument(0, n++);
        benchmark::DoNotOptimize(set->Invoke(&context));
    }
    benchmark::DoNotOptimize(appender.bufferSize);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(InvokeMethodByNameWidened);

}  // namespace
