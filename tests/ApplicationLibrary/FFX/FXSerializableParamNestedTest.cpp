// Parameter records that hold a further parameter record: random variations with a sequence base
// (codes 80, 82, 84, 86) and runtime sequences (88 to 95), their nesting limit, and what a nested
// parameter of another family does to its holder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXColourParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParam.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableParamNested.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializablePrimitive.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"

namespace FXSerializableParamNestedTest {

using namespace FFX;

// A parameter record written by hand under the record's class name: whatever the body writes.
struct Raw {
    std::function<void(ZKSZ::ZKOArchive&)> body;

    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FXSerializableParam::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return FXSerializableParam::kVersion; }
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { body(archive); }
};

template <class Kind>
void Put(ZKSZ::ZKOArchive& archive, typename Kind::Value value) {
    FXSerializablePrimitive<Kind> prim(&value);
    ZKSZ::SaveObject(archive, prim);
}
void PutNested(ZKSZ::ZKOArchive& archive, std::function<void(ZKSZ::ZKOArchive&)> body) {
    Raw inner{std::move(body)};
    ZKSZ::SaveObject(archive, inner);
}
// The body of a float key list of code 9 or 11 with the keys (tick, value).
std::function<void(ZKSZ::ZKOArchive&)> FloatKeys(zk_uint32 code, std::vector<std::pair<zk_float32, zk_float32>> keys) {
    return [code, keys](ZKSZ::ZKOArchive& archive) {
        ZKSZ::SerializeValue(archive, code);
        zk_int32 count = static_cast<zk_int32>(keys.size());
        ZKSZ::SerializeValue(archive, count);
        for (const auto& key : keys) {
            Put<FXPrimitive::Tick>(archive, key.first);
            Put<FXPrimitive::Float32>(archive, key.second);
        }
    };
}
// The tail of a runtime record: variable id, flag byte, then the multiplier's body if given.
void PutTail(ZKSZ::ZKOArchive& archive, zk_uint32 variable, zk_uint8 flag,
             std::function<void(ZKSZ::ZKOArchive&)> multiplier = nullptr) {
    ZKSZ::SerializeValue(archive, variable);
    ZKSZ::SerializeValue(archive, flag);
    if (multiplier) PutNested(archive, std::move(multiplier));
}

template <class T>
T* Keys(const std::vector<std::pair<zk_float32, typename T::Value>>& keys) {
    T* s = new T();
    EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
    for (zk_size_t i = 0; i < keys.size(); ++i) s->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    return s;
}

class FXSerializableParamsNested : public FXTestSupport::EnvironmentTest {
protected:
    void SetUp() override {
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        EnvironmentTest::SetUp();
    }
    void TearDown() override {
        for (FXParam*& p : m_made) DestroyParamObject(p, nullptr);
        m_made.clear();
        EnvironmentTest::TearDown();
    }
    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetCachedDefaultHeap(); }

    // param is kept for destruction.
    ZKTest::SavedArchive Save(FXParam* param, bool bigEndian = false) {
        if (param != nullptr && std::find(m_made.begin(), m_made.end(), param) == m_made.end())
            m_made.push_back(param);
        FXSerializableParam record;
        record.Attach(nullptr, &param);
        return ZKTest::SaveBinary(record, Heap(), 0, bigEndian);
    }
    std::vector<std::uint8_t> Bytes(std::function<void(ZKSZ::ZKOArchive&)> body, bool bigEndian = false) {
        Raw raw{std::move(body)};
        const ZKTest::SavedArchive saved = ZKTest::SaveBinary(raw, Heap(), 0, bigEndian);
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        return saved.bytes;
    }
    // Loads into a fresh slot, kept for destruction; answers the status.
    zk_int32 Load(const std::vector<std::uint8_t>& bytes, FXParam*& slot) {
        slot = nullptr;
        FXSerializableParam record;
        record.Attach(nullptr, &slot);
        const zk_int32 status = ZKTest::LoadBinary(bytes, record, Heap());
        record.Detach();
        if (slot != nullptr) m_made.push_back(slot);
        return status;
    }
    template <class T>
    T* LoadAs(const std::vector<std::uint8_t>& bytes) {
        FXParam* slot = nullptr;
        EXPECT_EQ(Load(bytes, slot), ZKSZ::kSerializeOk);
        return CastParam<T>(slot);
    }

    std::vector<FXParam*> m_made;
};

TEST_F(FXSerializableParamsNested, ASequenceBaseIsTheCodeTheInnerRecordAndTheRateRecord) {
    // Code 84: a code-17 record with its keys, then one colour record for the four rates.
    const auto colour = Bytes([](ZKSZ::ZKOArchive& archive) {
        zk_uint32 code = 84;
        ZKSZ::SerializeValue(archive, code);
        PutNested(archive, [](ZKSZ::ZKOArchive& a) {
            zk_uint32 inner = 17;
            zk_int32 count = 1;
            ZKSZ::SerializeValue(a, inner);
            ZKSZ::SerializeValue(a, count);
            Put<FXPrimitive::Tick>(a, 0.5f);
            Put<FXPrimitive::ColorRGBA>(a, Vector4{1.0f, 0.5f, 0.25f, 1.0f});
        });
        Put<FXPrimitive::ColorRGBA>(archive, Vector4{0.1f, 0.2f, 0.3f, 0.4f});
    });
    auto* rgba = LoadAs<FXRGBASequenceParamRandomSequenceBase>(colour);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rgba) % 16, 0u);
    EXPECT_EQ(rgba->GetSpread().z, 0.3f);
    const auto* keys = CastParam<FXRGBASequenceParamReal>(rgba->GetBaseParam());
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetKeyCount(), 1);
    EXPECT_EQ(keys->GetTicks()[0], 0.5f);
    EXPECT_EQ(keys->GetValues()[0].y, 0.5f);
    EXPECT_EQ(Save(rgba).bytes, colour);

    // Int, Float and Tick bases store their rate as a float, never as a value of their type.
    for (const zk_uint32 code : {80u, 82u, 86u}) {
        const auto bytes = Bytes([code](ZKSZ::ZKOArchive& archive) {
            zk_uint32 c = code;
            ZKSZ::SerializeValue(archive, c);
            PutNested(archive, FloatKeys(11, {{0.0f, 2.0f}, {1.0f, 4.0f}}));
            Put<FXPrimitive::Float32>(archive, 0.25f);
        });
        FXParam* slot = nullptr;
        ASSERT_EQ(Load(bytes, slot), ZKSZ::kSerializeOk) << code;
        EXPECT_EQ(FXSerializableParam::GetTypeCode(slot), code);
        EXPECT_EQ(Save(slot).bytes, bytes) << code;
    }
    auto* ticks = LoadAs<FXTickSequenceParamRandomSequenceBase>(Bytes([](ZKSZ::ZKOArchive& archive) {
        zk_uint32 code = 86;
        ZKSZ::SerializeValue(archive, code);
        PutNested(archive, FloatKeys(9, {{0.0f, 3.0f}}));
        Put<FXPrimitive::Float32>(archive, 0.75f);
    }));
    ASSERT_NE(ticks, nullptr);
    EXPECT_EQ(ticks->GetRatio(), 0.75f);
    EXPECT_EQ(FXSerializableParam::GetTypeCode(ticks->GetBaseParam()), 9u);
}

TEST_F(FXSerializableParamsNested, NestedRecordsRoundTripInBothByteOrders) {
    auto* runtime = Keys<FXFloatLinearSequenceParamRuntime>({{0.0f, 1.0f}, {2.0f, 3.0f}});
    runtime->SetRuntimeKey(0xDEADBEEFu);
    auto* wrapper = new FXFloatSequenceParamRandomSequenceBase();
    wrapper->Set(Keys<FXFloatCubicSequenceParamReal>({{0.0f, 5.0f}}), 0.5f);
    runtime->SetScale(wrapper);
    auto* outer = new FXIntSequenceParamRandomSequenceBase();
    outer->Set(runtime, -0.125f);

    const ZKTest::SavedArchive little = Save(outer);
    const ZKTest::SavedArchive big = Save(outer, true);
    ASSERT_EQ(little.code, ZKSZ::kSerializeOk);
    ASSERT_EQ(big.code, ZKSZ::kSerializeOk);
    EXPECT_NE(little.bytes, big.bytes);
    for (const auto* bytes : {&little.bytes, &big.bytes}) {
        auto* loaded = LoadAs<FXIntSequenceParamRandomSequenceBase>(*bytes);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetRatio(), -0.125f);
        auto* r = CastParam<FXFloatLinearSequenceParamRuntime>(loaded->GetBaseParam());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRuntimeKey(), 0xDEADBEEFu);
        ASSERT_EQ(r->GetKeys().count, 2);
        EXPECT_EQ(r->GetKeys().values[1], 3.0f);
        auto* w = CastParam<FXFloatSequenceParamRandomSequenceBase>(r->GetScaleParam());
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetRatio(), 0.5f);
        auto* cubic = CastParam<FXFloatCubicSequenceParamReal>(w->GetBaseParam());
        ASSERT_NE(cubic, nullptr);
        EXPECT_EQ(cubic->GetKeys().values[0], 5.0f);
        // Written again, the record is the one read.
        EXPECT_EQ(Save(loaded).bytes, little.bytes);
    }

    // A colour runtime with a colour multiplier, big-endian.
    auto* colours = new FXRGBASequenceParamRuntime();
    ASSERT_TRUE(colours->SetKeyCount(1));
    colours->SetKey(0, 1.0f, Vector4{1.0f, 2.0f, 3.0f, 4.0f});
    colours->SetRuntimeKey(3);
    colours->SetScale(new FXRGBASequenceParamRandomSingleBase(Vector4{0.5f, 0.5f, 0.5f, 0.5f}));
    const ZKTest::SavedArchive saved = Save(colours, true);
    ASSERT_EQ(saved.code, ZKSZ::kSerializeOk);
    auto* back = LoadAs<FXRGBASequenceParamRuntime>(saved.bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetRuntimeKey(), 3u);
    EXPECT_EQ(back->GetValues()[0].w, 4.0f);
    ASSERT_NE(CastParam<FXRGBASequenceParamRandomSingleBase>(back->GetScaleParam()), nullptr);
    EXPECT_EQ(Save(back, true).bytes, saved.bytes);
}

TEST_F(FXSerializableParamsNested, ARuntimeRecordEndsWithItsVariableAndAFlagThatAnnouncesTheMultiplier) {
    // Without multiplier: the keyframe record, the 4-byte variable id and byte 0.
    const auto bare = Bytes([](ZKSZ::ZKOArchive& archive) {
        FloatKeys(91, {{0.0f, 1.0f}, {1.0f, 2.0f}})(archive);
        PutTail(archive, 0x01020304u, 0);
    });
    auto* runtime = LoadAs<FXFloatLinearSequenceParamRuntime>(bare);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->GetRuntimeKey(), 0x01020304u);
    EXPECT_EQ(runtime->GetScaleParam(), nullptr);
    EXPECT_EQ(runtime->GetKeys().values[1], 2.0f);
    EXPECT_EQ(Save(runtime).bytes, bare);

    // Any non-zero flag byte makes a multiplier record follow; written back, the flag is 1.
    for (const zk_uint8 flag : {1, 2, 5, 255}) {
        const auto with = Bytes([flag](ZKSZ::ZKOArchive& archive) {
            FloatKeys(90, {{0.0f, 1.0f}})(archive);
            PutTail(archive, 9, flag, FloatKeys(11, {{0.0f, 6.0f}}));
        });
        auto* scaled = LoadAs<FXFloatSequenceParamRuntime>(with);
        ASSERT_NE(scaled, nullptr) << int(flag);
        auto* multiplier = CastParam<FXFloatLinearSequenceParamReal>(scaled->GetScaleParam());
        ASSERT_NE(multiplier, nullptr) << int(flag);
        EXPECT_EQ(multiplier->GetKeys().values[0], 6.0f);
        EXPECT_EQ(scaled->GetValue(nullptr, 0.0f), 6.0f);
        const auto one = Bytes([](ZKSZ::ZKOArchive& archive) {
            FloatKeys(90, {{0.0f, 1.0f}})(archive);
            PutTail(archive, 9, 1, FloatKeys(11, {{0.0f, 6.0f}}));
        });
        EXPECT_EQ(Save(scaled).bytes, one) << int(flag);
    }

    // Every runtime code makes its own class, which writes the code it was read with.
    for (const zk_uint32 code : {88u, 89u, 90u, 91u, 92u, 93u, 94u, 95u}) {
        const auto bytes = Bytes([code](ZKSZ::ZKOArchive& archive) {
            zk_uint32 c = code;
            zk_int32 none = 0;
            ZKSZ::SerializeValue(archive, c);
            ZKSZ::SerializeValue(archive, none);
            PutTail(archive, code, 0);
        });
        FXParam* slot = nullptr;
        ASSERT_EQ(Load(bytes, slot), ZKSZ::kSerializeOk) << code;
        EXPECT_EQ(FXSerializableParam::GetTypeCode(slot), code);
        EXPECT_EQ(Save(slot).bytes, bytes) << code;
    }
}

// A chain of runtime records, each the multiplier of the one before: levels nested records below
// the outermost.
std::function<void(ZKSZ::ZKOArchive&)> RuntimeChain(int levels) {
    return [levels](ZKSZ::ZKOArchive& archive) {
        FloatKeys(90, {{0.0f, 2.0f}})(archive);
        if (levels == 0)
            PutTail(archive, 1, 0);
        else
            PutTail(archive, 1, 1, RuntimeChain(levels - 1));
    };
}

TEST_F(FXSerializableParamsNested, RecordsNestSixteenLevelsDeepAndNoDeeper) {
    FXParam* deepest = nullptr;
    ASSERT_EQ(Load(Bytes(RuntimeChain(FXSerializableParamNested::kMaxDepth)), deepest), ZKSZ::kSerializeOk);
    // All sixteen multipliers are there, and the chain evaluates whole: 2^17.
    int levels = 0;
    for (FXParam* p = deepest; CastParam<FXFloatSequenceParamRuntime>(p)->GetScaleParam() != nullptr; ++levels)
        p = CastParam<FXFloatSequenceParamRuntime>(p)->GetScaleParam();
    EXPECT_EQ(levels, 16);
    EXPECT_EQ(CastParam<FXFloatSequenceParamRuntime>(deepest)->GetValue(nullptr, 0.0f), 131072.0f);
    // Written again, it is the record read.
    EXPECT_EQ(Save(deepest).bytes, Bytes(RuntimeChain(16)));

    // One more level ends the load with status 7; what was read stays in the slot.
    FXParam* tooDeep = nullptr;
    EXPECT_EQ(Load(Bytes(RuntimeChain(17)), tooDeep), ZKSZ::kSerializeCreateFailed);
    ASSERT_NE(CastParam<FXFloatSequenceParamRuntime>(tooDeep), nullptr);
    // Random bases count alike, and so does the writer.
    std::function<void(ZKSZ::ZKOArchive&)> wrappers = FloatKeys(9, {{0.0f, 1.0f}});
    for (int i = 0; i < 17; ++i) {
        wrappers = [inner = wrappers](ZKSZ::ZKOArchive& archive) {
            zk_uint32 code = 82;
            ZKSZ::SerializeValue(archive, code);
            PutNested(archive, inner);
            Put<FXPrimitive::Float32>(archive, 0.0f);
        };
    }
    FXParam* wrapped = nullptr;
    EXPECT_EQ(Load(Bytes(wrappers), wrapped), ZKSZ::kSerializeCreateFailed);
    auto* outer = new FXFloatSequenceParamRandomSequenceBase();
    outer->Set(deepest, 0.0f);
    m_made.erase(std::find(m_made.begin(), m_made.end(), deepest));
    EXPECT_EQ(Save(outer).code, ZKSZ::kSerializeCreateFailed);
    // A failed run leaves nothing behind on this thread: a new load starts at the top again.
    FXParam* again = nullptr;
    EXPECT_EQ(Load(Bytes(RuntimeChain(16)), again), ZKSZ::kSerializeOk);
}

TEST_F(FXSerializableParamsNested, AFailureInsideTheInnerRecordKeepsTheHolderWithWhatWasRead) {
    // An inner code 96: the variation stays in the slot without a base.
    FXParam* slot = nullptr;
    EXPECT_EQ(Load(Bytes([](ZKSZ::ZKOArchive& archive) {
                   zk_uint32 code = 82;
                   ZKSZ::SerializeValue(archive, code);
                   PutNested(archive, [](ZKSZ::ZKOArchive& a) {
                       zk_uint32 bad = 96;
                       ZKSZ::SerializeValue(a, bad);
                   });
               }),
                   slot),
              ZKSZ::kSerializeCreateFailed);
    auto* random = CastParam<FXFloatSequenceParamRandomSequenceBase>(slot);
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->GetBaseParam(), nullptr);
    EXPECT_EQ(random->GetValue(nullptr, 0.0f), 0.0f);

    // A multiplier cut short: the runtime keeps its keys, its variable and the partial multiplier.
    std::vector<std::uint8_t> cut = Bytes([](ZKSZ::ZKOArchive& archive) {
        FloatKeys(90, {{0.0f, 1.0f}})(archive);
        PutTail(archive, 4, 1, FloatKeys(11, {{0.0f, 6.0f}, {1.0f, 7.0f}}));
    });
    cut.resize(cut.size() - 12);
    FXParam* partial = nullptr;
    EXPECT_EQ(Load(cut, partial), ZKSZ::kSerializeDataMissing);
    auto* runtime = CastParam<FXFloatSequenceParamRuntime>(partial);
    ASSERT_NE(runtime, nullptr);
    EXPECT_EQ(runtime->GetRuntimeKey(), 4u);
    EXPECT_NE(CastParam<FXFloatLinearSequenceParamReal>(runtime->GetScaleParam()), nullptr);

    // A variation without a base writes no record that could read back as one.
    EXPECT_EQ(Save(new FXTickSequenceParamRandomSequenceBase()).code, ZKSZ::kSerializeCreateFailed);
}

TEST_F(FXSerializableParamsNested, AnInnerOfAnotherFamilyLoadsButVariesNothingAndHasNoFlatForm) {
    struct Flat {
        FXParamRecord record{99, 0};
        zk_float32 data[32] = {};
        zk_float32* cursor = data;
        bool Write(const FXParam& p) { return p.WriteCurve(nullptr, &record, &cursor, nullptr, nullptr, 0); }
    };
    // A float variation over a plain float (code 7): the value type matches, the family does not.
    const auto plain = Bytes([](ZKSZ::ZKOArchive& archive) {
        zk_uint32 code = 82;
        ZKSZ::SerializeValue(archive, code);
        PutNested(archive, [](ZKSZ::ZKOArchive& a) {
            zk_uint32 inner = 7;
            ZKSZ::SerializeValue(a, inner);
            Put<FXPrimitive::Float32>(a, 3.0f);
        });
        Put<FXPrimitive::Float32>(archive, 0.5f);
    });
    auto* random = LoadAs<FXFloatSequenceParamRandomSequenceBase>(plain);
    ASSERT_NE(random, nullptr);
    ASSERT_NE(CastParam<FXFloatParamReal>(random->GetBaseParam()), nullptr);
    EXPECT_EQ(random->GetBase(), nullptr);
    EXPECT_EQ(random->GetValue(nullptr, 0.0f), 0.0f);
    EXPECT_EQ(random->GetMaxValue(nullptr), 0.0f);
    EXPECT_FALSE(random->IsConstant(nullptr));
    EXPECT_EQ(random->GetCurveDataSize(0), 0u);
    Flat none;
    EXPECT_FALSE(none.Write(*random));
    // It is still written as read, and copies keep the inner as it is.
    EXPECT_EQ(Save(random).bytes, plain);
    FXParam* copy = DuplicateParam(random, nullptr);
    ASSERT_NE(copy, nullptr);
    m_made.push_back(copy);
    EXPECT_NE(CastParam<FXFloatParamReal>(CastParam<FXFloatSequenceParamRandomSequenceBase>(copy)->GetBaseParam()),
              nullptr);

    // An integer variation over a float sequence, and a colour one over an integer sequence.
    auto* ints = new FXIntSequenceParamRandomSequenceBase();
    ints->Set(Keys<FXFloatSequenceParamReal>({{0.0f, 8.0f}}), 0.0f);
    m_made.push_back(ints);
    EXPECT_EQ(ints->GetValue(nullptr, 0.0f), 0);
    EXPECT_EQ(ints->GetStorageMode(nullptr), 0);
    auto* rgba = new FXRGBASequenceParamRandomSequenceBase();
    rgba->Set(Keys<FXIntSequenceParamReal>({{0.0f, 8}}), Vector4{});
    m_made.push_back(rgba);
    Vector4 colour = {9.0f, 9.0f, 9.0f, 9.0f};
    rgba->GetValue(&colour, nullptr, 0.0f);
    EXPECT_EQ(colour.x, FXRGBASequenceParam::DefaultValue().x);
    EXPECT_EQ(colour.w, FXRGBASequenceParam::DefaultValue().w);
    EXPECT_EQ(rgba->GetCurveDataSize(0), 0u);

    // A runtime sequence whose multiplier is of another family reads the default and refuses its
    // flat form, though its keys alone would give 2.
    auto* runtime = Keys<FXFloatSequenceParamRuntime>({{0.0f, 2.0f}});
    m_made.push_back(runtime);
    EXPECT_EQ(runtime->GetValue(nullptr, 0.0f), 2.0f);
    runtime->SetScale(new FXIntParamReal(3));
    EXPECT_EQ(runtime->GetScale(), nullptr);
    EXPECT_EQ(runtime->GetValue(nullptr, 0.0f), 0.0f);
    EXPECT_EQ(runtime->GetMaxValue(nullptr), 0.0f);
    EXPECT_EQ(runtime->GetCurveDataSize(0), 0u);
    zk_int32 counted = 0;
    EXPECT_EQ(runtime->GetRuntimeCurveDataSize(&counted, 0), 0u);
    EXPECT_EQ(counted, 0);
    Flat refused;
    EXPECT_FALSE(refused.Write(*runtime));
    auto* colours = new FXRGBALinearSequenceParamRuntime();
    m_made.push_back(colours);
    ASSERT_TRUE(colours->SetKeyCount(1));
    colours->SetKey(0, 0.0f, Vector4{2.0f, 2.0f, 2.0f, 2.0f});
    colours->GetMaxValue(&colour, nullptr);
    EXPECT_EQ(colour.x, 2.0f);
    colours->SetScale(new FXTickSequenceParamRandomSingleBase(1.0f, 1.0f));
    colours->GetValue(&colour, nullptr, 0.0f);
    EXPECT_EQ(colour.y, FXRGBASequenceParam::DefaultValue().y);
    colours->GetMaxValue(&colour, nullptr);
    EXPECT_EQ(colour.x, FXRGBASequenceParam::DefaultValue().x);
    colours->GetMinValue(&colour, nullptr);
    EXPECT_EQ(colour.z, FXRGBASequenceParam::DefaultValue().z);
    EXPECT_EQ(colours->GetCurveDataSize(0), 0u);
    Flat colourRefused;
    EXPECT_FALSE(colourRefused.Write(*colours));
}

}  // namespace FXSerializableParamNestedTest
