/*
 * Registers constructors for small local classes and checks which one a construction context
 * selects, on which heap the object is built, and what comes back when building fails. A test
 * fills a context with a heap and arguments, passes it to CreateInstance on the runtime class, and
 * inspects the returned pair of class and object. Registrations live in static objects and outlast
 * the test that made them, so shared setup is guarded to run once. Objects built here are
 * destroyed again through the runtime class, and block counts on a small buffer heap show that
 * nothing stays behind.
 */
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/ReflectionTestSupport.h"

namespace ZKConcreteConstructorTest {

using ZKTest::RC;

using ZKUT::TypeList::MakeTypeList;

// Records which constructor built it.
struct Gadget {
    static int built;
    // Text left by the constructor that ran; for the number overload it also carries the converted
    // value, as in "u32 12".
    std::string how;
    ZKKR::ZKAllocator* heap = nullptr;
    Gadget() : how("none") { ++built; }
    explicit Gadget(zk_uint32 n) : how("u32 " + std::to_string(n)) { ++built; }
    explicit Gadget(const zk_wchar* text) : how(text != nullptr ? "text" : "null text") { ++built; }
    explicit Gadget(ZKKR::ZKAllocator* h) : how("heap"), heap(h) { ++built; }
    virtual ~Gadget() {}
};
int Gadget::built = 0;

// The class is named before the first constructor is registered, because the constructor set takes
// its name from the class at that moment. The order number, then text also matters: a null
// argument goes to whichever one-argument constructor was registered first. The constructors are
// static because the set keeps pointers to them.
void RegisterGadget() {
    static const bool once = [] {
        ZKRF::NameClass<Gadget>(ZKRF_NAMES("RflTGadget"));
        static ZKRF::ZKConcreteConstructor<Gadget> none;
        static ZKRF::ZKConcreteConstructor<Gadget, MakeTypeList<zk_uint32>> number;
        static ZKRF::ZKConcreteConstructor<Gadget, MakeTypeList<const zk_wchar*>> text;
        return true;
    }();
    (void)once;
}

// Returns null when no constructor accepts the context, so callers check the result before using
// it.
Gadget* Build(ZKRF::ZKRuntimeConstructionContext* context) {
    ZKRF::ZKInstancePair pair = RC<Gadget>()->CreateInstance(context);
    EXPECT_TRUE(pair.object == nullptr || pair.runtimeClass == RC<Gadget>());
    return static_cast<Gadget*>(pair.object);
}

// DestroyInstance clears the object in the pair it is given, so it needs a named local pair. A
// null heap is allowed; the block then goes to the heap that owns its address.
void Destroy(Gadget* gadget, ZKKR::ZKAllocator* heap) {
    ZKRF::ZKInstancePair pair = {RC<Gadget>(), gadget};
    RC<Gadget>()->DestroyInstance(pair, heap);
}

TEST(ZKConcreteConstructor, ANullContextBuildsWithoutArgumentsOnTheSystemHeap) {
    RegisterGadget();
    Gadget* gadget = Build(nullptr);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->how, "none");
    EXPECT_EQ(ZKKR::GetAllocatorOf(gadget), GetSystemHeapAllocator());
    Destroy(gadget, GetSystemHeapAllocator());

    ZKRF::MethodOverloadSet* set = RC<Gadget>()->FindConstructorSet();
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->GetName(), "RflTGadget");
    EXPECT_EQ(set->GetInvokerCount(), 3u);
}

TEST(ZKConcreteConstructor, AOneArgumentContextCallsOnlyOneArgumentConstructors) {
    RegisterGadget();
    ZKTest::BufferHeap heap(4096);
    struct Case {
        const char* what;
        void (*set)(ZKRF::ZKRuntimeConstructionContext&);
        const char* how;
    };
    const Case cases[] = {
        {"no argument", [](auto&) {}, "none"},
        {"a number matches the u32 constructor in the second pass", [](auto& c) { c.SetArgument(0, zk_int32(12)); }, "u32 12"},
        {"text", [](auto& c) { c.SetArgument(0, u"abc"); }, "text"},
        // A null argument opens the group: the first one-argument constructor takes it.
        {"null", [](auto& c) { c.SetNullArgument(0); }, "u32 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh context for each case keeps an argument from the previous case out of the next
        // one.
        ZKRF::ZKRuntimeConstructionContext context(heap.get());
        c.set(context);
        Gadget* gadget = Build(&context);
        ASSERT_NE(gadget, nullptr);
        EXPECT_EQ(gadget->how, c.how);
        EXPECT_TRUE(heap->IsAllocatedBlock(gadget));
        Destroy(gadget, heap.get());
    }
    // Two arguments fit no constructor.
    ZKRF::ZKRuntimeConstructionContext two(heap.get());
    two.SetArgument(0, zk_int32(1));
    two.SetArgument(1, zk_int32(2));
    EXPECT_EQ(Build(&two), nullptr);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(ZKConcreteConstructor, AHeapParameterReceivesTheBuildHeap) {
    // A type of its own gives a constructor set with just the heap constructor, leaving Gadget's
    // set of three untouched.
    struct Converter : Gadget {
        explicit Converter(ZKKR::ZKAllocator* h) : Gadget(h) {}
    };
    static const bool once = [] {
        static ZKRF::ZKConcreteConstructor<Converter, MakeTypeList<ZKKR::ZKAllocator*>> withHeap;
        return true;
    }();
    (void)once;
    ZKTest::BufferHeap heap(4096);
    // The no-argument form finds no constructor.
    ZKRF::ZKRuntimeConstructionContext empty(heap.get());
    EXPECT_EQ(RC<Converter>()->CreateInstance(&empty).object, nullptr);
    EXPECT_EQ(RC<Converter>()->CreateInstance(nullptr).object, nullptr);

    ZKRF::ZKRuntimeConstructionContext context(heap.get());
    // The null still counts as one argument, which selects the heap constructor; the parameter
    // then receives the context's heap instead of null.
    context.SetNullArgument(0);
    ZKRF::ZKInstancePair pair = RC<Converter>()->CreateInstance(&context);
    ASSERT_NE(pair.object, nullptr);
    EXPECT_EQ(pair.runtimeClass, RC<Converter>());
    EXPECT_EQ(static_cast<Converter*>(pair.object)->heap, heap.get());
    RC<Converter>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

TEST(ZKConcreteConstructor, RegisteredBeforeNamingTheSetHasNoNamesButBuilds) {
    struct Early {
        int mark = 9;
    };
    static ZKRF::ZKConcreteConstructor<Early> first;
    static ZKRF::ZKConcreteConstructor<Early> second;  // the same constructor twice
    // Statics in one block initialise in order, so the comma expression names the class once,
    // after both constructors are registered. The set was created while the class had no name and
    // does not pick it up later.
    static const bool named = (ZKRF::NameClass<Early>(ZKRF_NAMES("RflTEarly")), true);
    (void)named;
    ZKRF::MethodOverloadSet* set = RC<Early>()->FindConstructorSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), nullptr);
    EXPECT_EQ(set->GetWideName(), nullptr);
    // Registering an equal constructor again adds a second entry; the set does not merge them.
    EXPECT_EQ(set->GetInvokerCount(), 2u);
    EXPECT_EQ(set->GetInvoker(0), &first);

    ZKRF::ZKInstancePair pair = ZKRF::FindRuntimeClassByName("RflTEarly")->CreateInstance(nullptr);
    ASSERT_NE(pair.object, nullptr);
    EXPECT_EQ(static_cast<Early*>(pair.object)->mark, 9);
    RC<Early>()->DestroyInstance(pair, nullptr);
}

TEST(ZKConcreteConstructor, FailuresGiveTheBlockBackOrAnswerNoObject) {
    struct Thrower {
        Thrower() { throw std::runtime_error("refused"); }
    };
    // At 8192 bytes this cannot fit the 4096-byte heap below, which forces the allocation to fail.
    struct Huge {
        char bytes[8192];
    };
    static ZKRF::ZKConcreteConstructor<Thrower> thrower;
    static ZKRF::ZKConcreteConstructor<Huge> huge;
    ZKTest::BufferHeap heap(4096);
    ZKRF::ZKRuntimeConstructionContext context(heap.get());
    // The exception reaches the caller, but the block already taken for the object is released
    // first, hence the count of zero.
    EXPECT_THROW(RC<Thrower>()->CreateInstance(&context), std::runtime_error);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // An exhausted heap: the constructor answers its class and no object, and so does the set.
    ZKRF::ZKInstancePair pair = RC<Huge>()->CreateInstance(&context);
    EXPECT_EQ(pair.runtimeClass, RC<Huge>());
    EXPECT_EQ(pair.object, nullptr);
}

TEST(ZKConcreteConstructor, AContextWithoutAHeapBuildsOnTheSystemHeap) {
    RegisterGadget();
    // Unlike a null context, this one can still carry an argument; only the heap falls back to the
    // system heap.
    ZKRF::ZKRuntimeConstructionContext context(nullptr);
    context.SetArgument(0, zk_int32(3));
    Gadget* gadget = Build(&context);
    ASSERT_NE(gadget, nullptr);
    EXPECT_EQ(gadget->how, "u32 3");
    EXPECT_EQ(ZKKR::GetAllocatorOf(gadget), GetSystemHeapAllocator());
    Destroy(gadget, nullptr);
}

}  // namespace ZKConcreteConstructorTest
