// The application's prefab event accessors and action forwarders, as the prefab system's
// initialization registers them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Title/Source/Game/Prefab/AppPrefabSystem.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"
#include "Title/Source/Game/World/Entity/PrefabEventAccessors.h"

namespace PrefabEventAccessorTest {

// Checks that prefab event ids lead to functions which read one field out of a raw event block,
// and that action ids lead to functions which pass their call on to the handler in the evaluation
// context. The accessor tests take the registry of an initialized prefab system and run what it
// finds on a patterned 32-byte record. The forwarder test fills a bare registry itself; this
// handler logs its calls, so the arguments and the returned value can be compared after each one.
struct RecordingHandler : PrefabActionHandler {
    zk_int32 Action(zk_int32 operation, zk_int32 zero, const void* item, zk_uint32 eventId,
                    const void* arguments) override {
        calls.push_back({operation, zero, item, eventId, arguments});
        return operation * 10;
    }
    struct Call {
        zk_int32 operation, zero;
        const void* item;
        zk_uint32 eventId;
        const void* arguments;
    };
    std::vector<Call> calls;
};

TEST(PrefabAccessors, ReadTheirFieldAsUnsignedBytesOrFloatBits) {
    AppPrefabSystem system(nullptr);
    ASSERT_TRUE(system.Initialize());
    const PrefabLib::PfEvaluationRegistry& flow = system.GetRegistry();
    EXPECT_EQ(flow.GetAccessors().size(), 36u);
    alignas(4) zk_uint8 record[32] = {};
    // The top bit is set in each byte, so a sign-extending read would show: byte 4 is 0xC4 and
    // must come back as 196, not as 0xFFFFFFC4.
    for (int i = 0; i < 32; ++i) record[i] = static_cast<zk_uint8>(0xC0 + i);
    record[5] = 200;
    const float value = 2.5f;
    std::memcpy(record + 28, &value, 4);
    zk_uint32 bits;
    // Accessors return a 32-bit integer, so a float field is compared by its bit pattern: 2.5f
    // must read as 0x40200000, not as 2.
    std::memcpy(&bits, &value, 4);
    struct Case {
        zk_uint32 id;
        zk_uint32 expected;
    };
    const Case cases[] = {{2002, 200u}, {2001, 0xC4u}, {2016, 0xC0u + 24}, {2215, 0xC0u + 16},
                          {2020, bits}, {2211, 0xC9u}, {2202, 0xC8u}};
    for (const Case& c : cases) {
        PrefabLib::PfEventAccessor read = flow.FindEventAccessor(c.id);
        ASSERT_NE(read, nullptr) << c.id;
        EXPECT_EQ(read(record, sizeof record), c.expected) << c.id;
    }
    zk_uint32 word0;
    std::memcpy(&word0, record, 4);
    for (zk_uint32 id : {2000u, 2100u, 2200u, 2205u, 2300u})
        EXPECT_EQ(flow.FindEventAccessor(id)(record, sizeof record), word0) << id;
    for (zk_uint32 id : {1999u, 2017u, 2019u, 2216u, 2301u}) EXPECT_EQ(flow.FindEventAccessor(id), nullptr) << id;
}

TEST(PrefabAccessors, FieldsPastTheEndOfAShorterBlockReadZero) {
    AppPrefabSystem system(nullptr);
    ASSERT_TRUE(system.Initialize());
    const PrefabLib::PfEvaluationRegistry& registry = system.GetRegistry();
    alignas(4) zk_uint8 record[32];
    for (int i = 0; i < 32; ++i) record[i] = static_cast<zk_uint8>(0xC0 + i);
    struct Case {
        zk_uint32 id;
        zk_uint32 size;
        // Whether the field fits whole in the block. 2020 covers bytes 28 to 31 and so needs a
        // size of 32, while 2016 is the single byte 24 and needs 25.
        bool read;
    };
    // The judge block of event 3004 is 20 bytes: the other series' later fields lie past it.
    const Case cases[] = {{2020, 20, false}, {2020, 31, false}, {2020, 32, true}, {2016, 24, false},
                          {2016, 25, true},  {2215, 17, true},  {2214, 15, false}, {2000, 0, false}};
    for (const Case& c : cases) {
        const zk_uint32 value = registry.FindEventAccessor(c.id)(record, c.size);
        // No byte of the pattern is 0, so a zero can come only from the bounds check and not from
        // the record.
        EXPECT_EQ(value != 0, c.read) << c.id << " in " << c.size;
    }
}

TEST(PrefabForwarders, CallTheContextsHandlerOperationAndSkip5002) {
    PrefabLib::PfEvaluationRegistry flow(nullptr);
    ASSERT_TRUE(RegisterPrefabFunctionForwarders(flow));
    EXPECT_EQ(flow.FindActionHandler(5002), nullptr);
    EXPECT_EQ(flow.FindActionHandler(5000), nullptr);  // the prefab system's own
    RecordingHandler handler;
    PrefabEvaluationContext context{&handler};
    const PrefabLib::PfPrefabAttribute item;
    const int arguments = 0;
    for (zk_uint32 id = 5001; id <= 5016; ++id) {
        if (id == 5002) continue;
        PrefabLib::PfActionHandlerFunction function = flow.FindActionHandler(id);
        ASSERT_NE(function, nullptr) << id;
        // 5001 breaks the rule of id less 5000: it forwards operation 2, while 5003 gives 3 and
        // 5016 gives 16.
        const zk_int32 operation = id == 5001 ? 2 : static_cast<zk_int32>(id - 5000);
        // The handler answers ten times the operation, so 5007 must return 70; this shows that the
        // forwarder hands back the handler's result.
        EXPECT_EQ(function(context, item, 3004, &arguments), operation * 10);
        ASSERT_FALSE(handler.calls.empty());
        const RecordingHandler::Call& call = handler.calls.back();
        EXPECT_EQ(call.operation, operation);
        EXPECT_EQ(call.zero, 0);
        EXPECT_EQ(call.item, &item);
        EXPECT_EQ(call.eventId, 3004u);
        EXPECT_EQ(call.arguments, &arguments);
    }
    // 5001 to 5016 are 16 ids, less the skipped 5002: one logged call for each forwarder.
    EXPECT_EQ(handler.calls.size(), 15u);
    // Without a handler nothing is called.
    PrefabEvaluationContext empty;
    EXPECT_EQ(flow.FindActionHandler(5003)(empty, item, 0, nullptr), 0);
}

}  // namespace PrefabEventAccessorTest
