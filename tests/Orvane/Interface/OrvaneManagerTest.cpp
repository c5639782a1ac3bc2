// The script manager's look-ups and life, and the values, register sets and queries the machines
// share.
#include <gtest/gtest.h>

#include "Orvane/Interface/OrvaneTestSupport.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneRegisterSet.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace OrvaneManagerTest {

using Orvane::OrvaneScriptHandle;
using Orvane::OrvaneValue;
using OrvaneTestSupport::CountingAllocator;
using OrvaneTestSupport::Load;
using ZKTest::OrvaneScriptWriter;

ZKTest::Bytes ScriptWithMaps(std::initializer_list<zk_int32> ids) {
    OrvaneScriptWriter script;
    for (zk_int32 id : ids) script.AddMap(id, 1);
    return script.Build();
}

TEST(OrvaneManager, FindScriptWithMapAnswersTheFirstLoaded) {
    CountingAllocator allocator;
    OrvaneScriptHandle* first = Load(&allocator, ScriptWithMaps({100}));
    OrvaneScriptHandle* second = Load(&allocator, ScriptWithMaps({100, 200}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Orvane::FindScriptWithMap(100), first);
    EXPECT_EQ(Orvane::FindScriptWithMap(200), second);
    EXPECT_EQ(Orvane::FindScriptWithMap(300), nullptr);
    Orvane::ReleaseScript(first);
    EXPECT_EQ(Orvane::FindScriptWithMap(100), second);
    Orvane::ReleaseScript(second);
    EXPECT_EQ(Orvane::FindScriptWithMap(100), nullptr);
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneManager, AfterShutdownAFreshEmptyManagerAnswers) {
    CountingAllocator allocator;
    OrvaneScriptHandle* handle = Load(&allocator, ScriptWithMaps({100}));
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(Orvane::IsManagerShutDown());
    Orvane::ShutdownManager();
    EXPECT_TRUE(Orvane::IsManagerShutDown());
    Orvane::ShutdownManager();  // a second shutdown finds nothing to do
    EXPECT_TRUE(Orvane::IsManagerShutDown());
    EXPECT_EQ(Orvane::FindScriptWithMap(100), nullptr);
    EXPECT_FALSE(Orvane::IsManagerShutDown());  // the look-up made a fresh manager
    EXPECT_EQ(Orvane::GetManager()->GetLoadedCount(), 0u);
    // The script stayed with its owner; the new manager does not know it.
    Orvane::ReleaseScript(handle);
    EXPECT_EQ(allocator.live, 2);
    allocator.Free(const_cast<Orvane::OrvaneProjectRecord*>(handle->project));
    allocator.Free(handle);
    // The fresh manager loads again.
    handle = Load(&allocator, ScriptWithMaps({100}));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(Orvane::FindScriptWithMap(100), handle);
    Orvane::ReleaseScript(handle);
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneManager, CodeGeneratedEntriesReleaseThroughTheirCallback) {
    static int calls;
    static void* seenWord;
    calls = 0;
    struct Callback {
        static void Release(void* word, OrvaneScriptHandle*) {
            ++calls;
            seenWord = word;
        }
    };
    OrvaneScriptHandle handle;
    int word = 0;
    ASSERT_TRUE(Orvane::GetManager()->AddCodeGeneratedScript(&word, &handle, &Callback::Release));
    OrvaneScriptHandle other;
    Orvane::ReleaseScript(&other);
    EXPECT_EQ(calls, 0);
    Orvane::ReleaseScript(&handle);
    Orvane::ReleaseScript(&handle);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenWord, &word);
}

TEST(OrvaneValues, AStringInARegisterOutlivesItsStackCell) {
    CountingAllocator allocator;
    {
        const char16_t text[] = u"name";
        OrvaneValue::OrvaneSharedString* string = OrvaneValue::OrvaneSharedString::Create(&allocator, text, 4);
        ASSERT_NE(string, nullptr);
        Orvane::detail::OrvaneRegisterSet registers(&allocator, 8);
        OrvaneValue cell = OrvaneValue::FromString(string);
        ASSERT_TRUE(registers.Set(3, cell));
        EXPECT_EQ(string->GetRefCount(), 2);
        cell.SetInt(7);  // the stack cell is overwritten
        EXPECT_EQ(string->GetRefCount(), 1);
        const OrvaneValue read = registers.Get(3);
        ASSERT_TRUE(read.IsString());
        EXPECT_EQ(std::u16string(read.GetString()->GetText()), u"name");
        cell = read;
        cell = cell;  // self-assignment keeps the reference
        EXPECT_EQ(string->GetRefCount(), 3);
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(OrvaneValues, ReadingsAndRegisterBounds) {
    EXPECT_TRUE(OrvaneValue().IsInt());
    EXPECT_EQ(OrvaneValue().GetInt(), 0);
    EXPECT_EQ(OrvaneValue::FromFloat(5.9f).ToInt(), 5);
    EXPECT_EQ(OrvaneValue::FromFloat(-5.9f).ToInt(), -5);
    EXPECT_EQ(OrvaneValue::FromFloat(3e9f).ToInt(), 0x7FFFFFFF);
    EXPECT_EQ(OrvaneValue::FromInt(-3).ToFloat(), -3.0f);
    EXPECT_EQ(OrvaneValue::FromInt(4).GetFloat(), 0.0f);

    Orvane::detail::OrvaneRegisterSet registers(nullptr, 8);
    for (zk_int32 index : {-1, 8}) {
        EXPECT_FALSE(registers.Set(index, OrvaneValue::FromInt(9)));
        EXPECT_EQ(registers.Get(index).GetInt(), 0);
    }
    EXPECT_TRUE(registers.Set(7, OrvaneValue::FromInt(9)));
    EXPECT_EQ(registers.Get(7).GetInt(), 9);
}

TEST(OrvaneQueries, CellsHoldTheIdAndTheArgumentsInOrder) {
    Orvane::OrvaneEnvironmentQueryImpl query(OrvaneValue::FromFloat(5.9f));
    ASSERT_TRUE(query.AddArgument(OrvaneValue::FromInt(1)));
    ASSERT_TRUE(query.AddArgument(OrvaneValue::FromFloat(2.5f)));
    EXPECT_EQ(query.GetId(), 5);
    EXPECT_EQ(query.GetCellCount(), 3);
    EXPECT_TRUE(query.GetCell(0).IsInt());
    EXPECT_EQ(query.GetCell(0).GetInt(), 5);
    EXPECT_EQ(query.GetCell(2).GetFloat(), 2.5f);
    EXPECT_EQ(query.GetCell(3).GetInt(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(query.AddArgument(OrvaneValue::FromInt(i)));
    EXPECT_FALSE(query.AddArgument(OrvaneValue::FromInt(7)));  // six arguments at most
    EXPECT_EQ(query.GetCellCount(), 7);

    const char16_t text[] = u"x";
    OrvaneValue::OrvaneSharedString* string = OrvaneValue::OrvaneSharedString::Create(nullptr, text, 1);
    ASSERT_NE(string, nullptr);
    Orvane::OrvaneEnvironmentQueryImpl byString(OrvaneValue::FromString(string));
    EXPECT_EQ(byString.GetId(), 0);
}

}  // namespace OrvaneManagerTest
