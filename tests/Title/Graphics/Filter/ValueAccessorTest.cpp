// Value slots and the value accessor table: transitions, blending per kind, key stacks, and how a
// filter parameter file's values reach the slots.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "FilterTestSupport.h"
#include "Fixtures/FilterParamWriter.h"
#include "Fixtures/TraceCapture.h"
#include "Title/Source/Graphics/Filter/RaveloFilterParamReader.h"
#include "Title/Source/Graphics/Filter/ValueAccessorSlot.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace ValueAccessorTest {

using FilterTestSupport::CountingHeap;
using FilterTestSupport::CountingListener;
using FilterTestSupport::FloatFields;

template <class T>
ValueAccessorSlot<T>* MakeSlot(CountingHeap& heap, zk_int32 code, T* field, zk_uint8 timed, CountingListener* listener,
                               zk_int32 flags = 0) {
    return static_cast<ValueAccessorSlot<T>*>(CreateValueAccessorSlot(code, &heap, field, "f", timed, listener, flags));
}

// Gives key the value, makes it the slot's key A over duration and runs one update of step.
template <class T>
void SwitchToValue(ValueAccessorSlotBase* slot, zk_int32 key, const T& value, float duration, float step) {
    slot->SetValue(key, &value);
    slot->SetKeyA(key, duration);
    slot->Update(step);
}

TEST(ValueSlots, KeyChangeBlendsOverItsDurationAndShortTimesBecomeAMillisecond) {
    CountingHeap heap;
    CountingListener listener;
    float field = 2.0f;
    auto* slot = MakeSlot(heap, 9, &field, 1, &listener);
    ASSERT_NE(slot, nullptr);
    // Keys 0 to 15 exist from creation with the field's value; nothing else.
    EXPECT_EQ(slot->KeyCount(), 16);
    EXPECT_EQ(slot->KeyAt(15), 15);
    EXPECT_EQ(slot->KeyAt(16), 0);
    EXPECT_FALSE(slot->HasKey(16));
    const float ten = 10.0f;
    EXPECT_FALSE(slot->InsertKey(3, &ten));
    slot->SetValue(1, &ten);

    slot->SetKeyA(1, 2.0f);
    EXPECT_FLOAT_EQ(slot->GetDuration(), 2.0f);
    slot->Update(0.5f);
    EXPECT_FLOAT_EQ(field, 2.0f + 8.0f * 0.25f);
    EXPECT_EQ(listener.calls, 1);
    slot->Update(1.5f);
    EXPECT_FLOAT_EQ(field, 10.0f);
    // Once the transition is over, edits to the field become the active key's value.
    field = 7.0f;
    slot->Update(0.1f);
    slot->SetKeyA(0, 0.0f);
    EXPECT_FLOAT_EQ(slot->GetDuration(), 0.001f);
    slot->SetKeyA(1, 0.0f);
    slot->Update(1.0f);
    EXPECT_FLOAT_EQ(field, 7.0f);
    DestroyValueAccessorSlot(slot, &heap);
    EXPECT_EQ(heap.Live(), 0);
}

TEST(ValueSlots, UntimedSlotFinishesAtTheNextUpdateWhateverTheDuration) {
    CountingHeap heap;
    int field = 0;
    auto* slot = MakeSlot(heap, 3, &field, 0, nullptr);
    SwitchToValue(slot, 4, 100, 30.0f, 0.0f);
    EXPECT_EQ(field, 100);
    EXPECT_FLOAT_EQ(slot->GetRemaining(), 0.0f);
    DestroyValueAccessorSlot(slot, &heap);
}

TEST(ValueSlots, BlendRulesPerKind) {
    CountingHeap heap;
    // Integers truncate toward zero.
    int integer = 0;
    auto* ints = MakeSlot(heap, 3, &integer, 1, nullptr);
    SwitchToValue(ints, 1, 10, 1.0f, 0.39f);
    EXPECT_EQ(integer, 3);
    DestroyValueAccessorSlot(ints, &heap);

    // Each colour channel blends and truncates on its own.
    ZKMT::ZK_COLOR_32 colour{0x000000FF};
    auto* colours = MakeSlot(heap, 15, &colour, 1, nullptr);
    SwitchToValue(colours, 1, ZKMT::ZK_COLOR_32{0xFF000000}, 1.0f, 0.5f);
    EXPECT_EQ(colour.argb, 0x7F00007Fu);
    DestroyValueAccessorSlot(colours, &heap);

    // A two-float vector blends its two components and leaves the padding lanes to the goal.
    ZKMT::ZK_VECTOR2AL vector{{0.0f, 4.0f, 9.0f, 9.0f}};
    auto* vectors = MakeSlot(heap, 12, &vector, 1, nullptr);
    SwitchToValue(vectors, 1, ZKMT::ZK_VECTOR2AL{{2.0f, 0.0f, 1.0f, 1.0f}}, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(vector.v[0], 1.0f);
    EXPECT_FLOAT_EQ(vector.v[1], 2.0f);
    EXPECT_FLOAT_EQ(vector.v[2], 1.0f);
    DestroyValueAccessorSlot(vectors, &heap);

    // Bools: true to false holds until the end; flag 2 switches at once.
    for (zk_int32 flags : {0, 2}) {
        bool flag = true;
        auto* bools = MakeSlot(heap, 11, &flag, 1, nullptr, flags);
        SwitchToValue(bools, 1, zk_uint8{0}, 1.0f, 0.9f);
        EXPECT_EQ(flag, flags == 0) << flags;
        bools->Update(0.5f);
        EXPECT_FALSE(flag);
        DestroyValueAccessorSlot(bools, &heap);
    }
    EXPECT_EQ(heap.Live(), 0);
}

TEST(ValueSlots, SelectBlendsTowardValueBAndSettingAnActiveKeyStopsTheTransition) {
    CountingHeap heap;
    CountingListener listener;
    float field = 0.0f;
    auto* slot = MakeSlot(heap, 9, &field, 1, &listener);
    const float four = 4.0f, eight = 8.0f;
    slot->SetValue(2, &four);
    slot->SetValue(3, &eight);
    slot->SetKeyA(2, 1.0f);
    slot->SetKeyB(3, 1.0f);
    slot->Select(true);
    slot->Update(1.0f);
    EXPECT_FLOAT_EQ(field, 8.0f);
    slot->Select(false);
    slot->Update(0.5f);
    EXPECT_FLOAT_EQ(field, 6.0f);
    const int before = listener.calls;
    slot->SetValue(2, &eight);
    EXPECT_EQ(listener.calls, before + 1);
    EXPECT_FLOAT_EQ(slot->GetRemaining(), 0.0f);
    EXPECT_FLOAT_EQ(slot->GetCurrent(), 8.0f);
    DestroyValueAccessorSlot(slot, &heap);
}

TEST(ValueTable, KeyStacksHoldFourKeysAndIgnoreEmptyPops) {
    CountingHeap heap;
    FloatFields fields;
    fields.AddGroup("SSAO");
    fields.AddField(0, "Alpha", 1.0f);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 closed;
    ValueAccessorTable table(&heap);
    table.Build(fields.Registry(), &closed);
    zk_int32 top = -1;
    ASSERT_TRUE(table.TopKeyA(0, &top));
    EXPECT_EQ(top, 0);  // pushed by Build
    for (zk_int32 key : {1, 2, 3, 4}) table.PushKeyA(0, key, 0.5f);
    ASSERT_TRUE(table.TopKeyA(0, &top));
    EXPECT_EQ(top, 3);
    EXPECT_EQ(table.GetKeyState(0)->depthA, 3);
    table.ReplaceTopKeyA(0, 9, 0.25f);
    table.TopKeyA(0, &top);
    EXPECT_EQ(top, 9);
    EXPECT_FLOAT_EQ(table.GetKeyState(0)->transitionTime, 0.25f);

    table.Update(0.0f);
    const ValueAccessorTable::KeyState before = *table.GetKeyState(0);
    table.PopKeyB(0, 3.0f);
    EXPECT_EQ(table.DepthB(0), -1);
    EXPECT_EQ(table.GetKeyState(0)->changed, 0);
    EXPECT_FLOAT_EQ(table.GetKeyState(0)->transitionTime, before.transitionTime);
    for (int i = 0; i < 4; ++i) table.PopKeyA(0, 0.0f);
    EXPECT_FALSE(table.TopKeyA(0, &top));
    table.Clear();
    EXPECT_EQ(heap.Live(), 0);
}

TEST(ValueTable, BuildSwitchesEverySlotToKeyZeroAtTheNextUpdate) {
    CountingHeap heap;
    FloatFields fields;
    fields.AddGroup("SSAO");
    fields.AddGroup("Bloom");
    float* alpha = fields.AddField(0, "Alpha", 1.0f);
    float* power = fields.AddField(1, "Power", 3.0f);
    ZKTest::FilterParamDescription file;
    file.version = 1;
    file.groups = {{"SSAO", {ZKTest::MakeFilterField<float>("Alpha", 9, {0.25f, 0.5f}, {0, 1})}},
                   {"Bloom", {ZKTest::MakeFilterField<float>("Power", 9, {6.0f}, {0})}}};
    const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
    ValueAccessorTable table(&heap);
    table.Build(fields.Registry(), &reader);
    EXPECT_FLOAT_EQ(*alpha, 1.0f);
    table.Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(*alpha, 0.25f);
    EXPECT_FLOAT_EQ(*power, 6.0f);

    // Stack B selects value B; popping it blends back to stack A's key.
    table.PushKeyB(0, 1, 1.0f);
    table.Update(0.5f);
    EXPECT_FLOAT_EQ(*alpha, 0.375f);
    table.Update(0.5f);
    EXPECT_FLOAT_EQ(*alpha, 0.5f);
    table.PopKeyB(0, 0.0f);
    table.Update(0.1f);
    EXPECT_FLOAT_EQ(*alpha, 0.25f);
    EXPECT_FLOAT_EQ(*power, 6.0f);

    const float half = 0.5f;
    table.SetFieldValue("SSAO", "Alpha", &half);
    EXPECT_FLOAT_EQ(table.GetFieldValue("SSAO", "Alpha"), 0.5f);
    EXPECT_FLOAT_EQ(table.GetFieldValue("SSAO", "Beta"), 0.0f);
    table.SetFieldValue("Fog", "Alpha", &half);  // unknown group: nothing
    table.Clear();
    EXPECT_EQ(heap.Live(), 0);
}

TEST(ValueTable, FileKeysReachEveryFieldOfTheGroupAndUndeclaredKeysTakeDefaults) {
    CountingHeap heap;
    FloatFields fields;
    fields.AddGroup("Fog");
    float* near = fields.AddField(0, "Near", 1.0f, true, 11.0f);
    float* far = fields.AddField(0, "Far", 2.0f, true, 22.0f);
    float* plain = fields.AddField(0, "Plain", 3.0f);
    ZKTest::FilterParamDescription file;
    file.version = 2;
    ZKTest::FilterParamGroup fog{"Fog", {ZKTest::MakeFilterField<float>("Near", 9, {5.0f, 7.0f}, {20, 21})}};
    fog.declares = true;
    fog.declaredKeys = {20};
    file.groups = {fog};
    const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
    ValueAccessorTable table(&heap);
    table.Build(fields.Registry(), &reader);
    EXPECT_TRUE(table.HasDeclaredKey("Fog", 20));
    EXPECT_FALSE(table.HasDeclaredKey("Fog", 21));
    for (const char* name : {"Near", "Far", "Plain"}) {
        EXPECT_TRUE(table.FindSlot("Fog", name)->HasKey(20)) << name;
        EXPECT_TRUE(table.FindSlot("Fog", name)->HasKey(21)) << name;
    }
    table.Update(0.1f);
    // Key 0: a field the file names keeps its own value for keys the file does not give; a field
    // it never names takes its registered value for every key.
    EXPECT_FLOAT_EQ(*near, 1.0f);
    EXPECT_FLOAT_EQ(*far, 22.0f);
    EXPECT_FLOAT_EQ(*plain, 3.0f);
    table.ReplaceTopKeyA(0, 20, 0.0f);
    table.Update(0.1f);
    EXPECT_FLOAT_EQ(*near, 5.0f);
    EXPECT_FLOAT_EQ(*far, 22.0f);
    EXPECT_FLOAT_EQ(*plain, 3.0f);  // added with value 0, then given its registered value
    // Key 21 is not declared: the file's 7 gives way to the default.
    table.ReplaceTopKeyA(0, 21, 0.0f);
    table.Update(0.1f);
    EXPECT_FLOAT_EQ(*near, 11.0f);
    table.Clear();
    EXPECT_EQ(heap.Live(), 0);
}

TEST(ValueTable, VersionZeroValuesBelongToTheirIndexAsKey) {
    CountingHeap heap;
    FloatFields fields;
    fields.AddGroup("Bloom");
    float* power = fields.AddField(0, "Power", 1.0f, false, 0.0f, 0);
    ZKTest::FilterParamDescription file;
    file.version = 0;
    file.groups = {{"Bloom", {ZKTest::MakeFilterField<float>("Power", 9, {4.0f, 5.0f, 6.0f})}}};
    const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
    ValueAccessorTable table(&heap);
    table.Build(fields.Registry(), &reader);
    for (zk_int32 key : {0, 1, 2}) {
        table.ReplaceTopKeyA(0, key, 0.0f);
        table.Update(0.0f);
        EXPECT_FLOAT_EQ(*power, 4.0f + key) << key;
    }
}

// A set record picks a group's key with one byte: a file that would give a group more distinct keys
// (its slots' own keys 0..15 included) is refused whole, so no slot gets a file value; one at the
// cap still builds.
TEST(ValueTable, AGroupTakesAtMostTheKeysASetByteCanSelect) {
    for (const zk_int32 distinct : {ValueAccessorTable::kMaxKeysPerGroup, ValueAccessorTable::kMaxKeysPerGroup + 1}) {
        SCOPED_TRACE(distinct);
        CountingHeap heap;
        FloatFields fields;
        fields.AddGroup("Fog");
        float* near = fields.AddField(0, "Near", 1.0f, false, 0.0f, 0);
        fields.AddField(0, "Far", 2.0f, false, 0.0f, 0);
        // One field holds at most 255 values: the keys are split over two fields of the group.
        std::vector<float> nearValues(200, 9.0f), farValues(static_cast<size_t>(distinct) - 200, 8.0f);
        std::vector<zk_int32> nearKeys, farKeys;
        for (zk_int32 k = 0; k < 200; ++k) nearKeys.push_back(k);
        for (zk_int32 k = 200; k < distinct; ++k) farKeys.push_back(k);
        ZKTest::FilterParamDescription file;
        file.version = 1;
        file.groups = {{"Fog",
                        {ZKTest::MakeFilterField<float>("Near", 9, nearValues, nearKeys),
                         ZKTest::MakeFilterField<float>("Far", 9, farValues, farKeys)}}};
        const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
        FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
        ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
        ValueAccessorTable table(&heap);
        const bool wasTracing = ZKKR::TraceIsEnabled();
        ZKKR::TraceSetEnabled(true);
        {
            ZKTest::TraceCapture trace;
            table.Build(fields.Registry(), &reader);
            const bool refused = distinct > ValueAccessorTable::kMaxKeysPerGroup;
            EXPECT_EQ(trace.Text().find("more than 256 keys") != std::string::npos, refused) << trace.Text();
        }
        ZKKR::TraceSetEnabled(wasTracing);
        const bool built = distinct <= ValueAccessorTable::kMaxKeysPerGroup;
        EXPECT_EQ(table.FindSlot("Fog", "Near")->HasKey(distinct - 1), built);
        EXPECT_EQ(table.FindSlot("Fog", "Far")->HasKey(200), built);
        table.Update(0.0f);
        EXPECT_FLOAT_EQ(*near, built ? 9.0f : 1.0f);
        table.Clear();
        EXPECT_EQ(heap.Live(), 0);
    }
}

// A field whose file type is narrower than the slot's reads only the file's bytes, padded with
// zeros, so the last value of a file can never make a slot read past its end.
TEST(ValueTable, NarrowFileValueIsPaddedNotOverread) {
    CountingHeap heap;
    MetaInfoRegistry registry(nullptr);
    alignas(16) ZKMT::ZK_VECTOR4AL colour{{1.0f, 1.0f, 1.0f, 1.0f}};
    registry.BeginRegistration(nullptr);
    zk_int32 tone = -1;
    registry.AddGroup(&tone, "Tone");
    registry.AddParameter(tone, "Colour", MetaInfoVector4(&colour, 0.0f, 1.0f, 0.1f), 0, 0, 0);
    registry.EndRegistration();
    ZKTest::FilterParamDescription file;
    file.version = 0;
    file.groups = {{"Tone", {ZKTest::MakeFilterField<zk_uint8>("Colour", 5, {0xFF})}}};
    const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
    ValueAccessorTable table(&heap);
    table.Build(&registry, &reader);
    table.Update(0.0f);
    float expectedX;
    const zk_uint32 bits = 0xFF;
    std::memcpy(&expectedX, &bits, 4);
    EXPECT_EQ(colour.v[0], expectedX);
    EXPECT_EQ(colour.v[1], 0.0f);
    EXPECT_EQ(colour.v[3], 0.0f);
}

// GetFieldValue is meant for float fields, but a caller can name any field: a narrower one is read
// to its own width, not into the bytes that follow it.
TEST(ValueTable, FieldValueOfANarrowFieldReadsOnlyItsWidth) {
    CountingHeap heap;
    struct {
        zk_uint8 flag;
        zk_uint8 after[3];
    } fields{1, {0xAA, 0xAA, 0xAA}};
    MetaInfoRegistry registry(nullptr);
    registry.BeginRegistration(nullptr);
    zk_int32 tone = -1;
    registry.AddGroup(&tone, "Tone");
    registry.AddParameter(tone, "On", MetaInfoUChar(&fields.flag, 0, 1, 1), 0, 0, 0);
    registry.EndRegistration();
    FilterParamVer3::RaveloFilterParamReaderImplVer3 closed;
    ValueAccessorTable table(&heap);
    table.Build(&registry, &closed);
    const float value = table.GetFieldValue("Tone", "On");
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    EXPECT_EQ(bits, 1u);
}

// Defaults are found by group and field name; when two groups share a name, the first one's
// entry may be of another type, and its default is then not read as this slot's type.
TEST(ValueTable, DefaultOfAnotherTypeIsNotApplied) {
    CountingHeap heap;
    MetaInfoRegistry registry(nullptr);
    zk_uint8 gain = 9;
    alignas(16) ZKMT::ZK_VECTOR4AL wide{{5.0f, 5.0f, 5.0f, 5.0f}};
    registry.BeginRegistration(nullptr);
    zk_int32 first = -1, second = -1;
    registry.AddGroup(&first, "Tone");
    registry.AddGroup(&second, "Tone");
    registry.AddParameter(first, "Gain", MetaInfoUChar(&gain, 0, 255, 1), 0, 0, 0);
    registry.AddParameter(second, "Gain", MetaInfoVector4(&wide, 0.0f, 10.0f, 0.1f), 0, 0, 0);
    registry.EndRegistration();
    // Registered at 9 and 5s; now away from those values.
    gain = 1;
    wide = ZKMT::ZK_VECTOR4AL{{1.0f, 2.0f, 3.0f, 4.0f}};
    ZKTest::FilterParamDescription file;
    file.version = 0;
    const ZKTest::Bytes bytes = ZKTest::WriteFilterParam(file);
    FilterParamVer3::RaveloFilterParamReaderImplVer3 reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size()));
    ValueAccessorTable table(&heap);
    table.Build(&registry, &reader);
    table.Update(0.0f);
    EXPECT_EQ(gain, 9);
    EXPECT_EQ(wide.v[0], 1.0f);
    EXPECT_EQ(wide.v[3], 4.0f);
}

// Only parameters get slots: labels, separators and monitors of a group are passed over, and a
// slot carries its entry's target, flag and callback.
TEST(ValueTable, SlotsComeFromTheRegistrysParametersOnly) {
    struct Members {
        zk_float32 strength = 0.5f;
        zk_float32 shown = 0.0f;
        int calls = 0;
        void Changed() { ++calls; }
    } members;
    CountingHeap heap;
    MetaInfoRegistry registry(nullptr);
    registry.BeginRegistration(nullptr);
    zk_int32 group = -1;
    ASSERT_TRUE(registry.AddGroup(&group, "Fog"));
    registry.AddLabel(group, "heading", 0, false);
    registry.AddSeparator(group, 0);
    const MetaInfoEntryRef ref =
        registry.AddParameter(group, "strength", MetaInfoFloat(&members.strength, 0.0f, 1.0f, 0.1f), 0, 1, 2);
    registry.SetCallback(ref, &members, &Members::Changed);
    registry.AddMonitor(group, "shown", &members.shown, 0, 0);
    registry.EndRegistration();

    FilterParamVer3::RaveloFilterParamReaderImplVer3 closed;
    ValueAccessorTable table(&heap);
    table.Build(&registry, &closed);
    EXPECT_EQ(table.FindSlot("Fog", "heading"), nullptr);
    EXPECT_EQ(table.FindSlot("Fog", "shown"), nullptr);
    ValueAccessorSlotBase* slot = table.FindSlot("Fog", "strength");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->Target(), &members.strength);
    const float value = 0.75f;
    table.SetFieldValue("Fog", "strength", &value);
    EXPECT_FLOAT_EQ(members.strength, 0.75f);
    EXPECT_FLOAT_EQ(table.GetFieldValue("Fog", "strength"), 0.75f);
    EXPECT_EQ(members.calls, 1);
    table.Clear();
    EXPECT_EQ(heap.Live(), 0);
}

}  // namespace ValueAccessorTest
