/*
 * Exercises runtime classes and their registry: lookup by name and by type key, base links, method
 * and constructor sets, destruction, casts, shared instances and free functions. Tests obtain a
 * class through RC<T>(), register names, links or invokers on it, and then compare what the
 * lookups answer. The registry is shared by the whole process and registrations stay in it, so
 * tests mostly use types and names of their own. The order of registrations is often the thing
 * under test, since it decides which entry wins and whether a derived method joins a base's set.
 * Misuse is expected to panic, and PanicText captures the message for comparison.
 */
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistryInternal.h"
#include "ClassLibrary/Core/Reflection/ZKSharedInstancePtr.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ReflectionTestSupport.h"

namespace ZKRuntimeClassTest {

using ZKTest::PanicText;

using ZKTest::RC;

// ---- Primitive types ----

struct PrimitiveCase {
    const char* name;
    const char16_t* wideName;
    ZKRF::ZKRuntimeClass* cls;
    zk_uint32 size;
    // Key of the pointer-to-const form, which has to lead to the same class as the type's own key.
    ZKRF::ZKTypeKey constPointerKey;
};

// Takes the class from RC<T>() and not from a name lookup, so the lookup has something independent
// to be compared with. The size is passed in because sizeof cannot be applied to void, whose row
// expects 0.
template <class T>
PrimitiveCase Primitive(const char* name, const char16_t* wideName, zk_uint32 size) {
    return PrimitiveCase{name, wideName, RC<T>(), size, ZKRF::TypeKeyOf<const T*>()};
}

// Names are matched to the character, including the uneven spacing: "void**" has no blank while
// "zk_int8 **" has one. The plain char type goes by "zk_char".
std::vector<PrimitiveCase> PrimitiveCases() {
    // Pointer primitives are 8 bytes on this target.
    return {
        Primitive<void>("void", u"void", 0),
        Primitive<zk_int8>("zk_int8", u"zk_int8", 1),
        Primitive<zk_int16>("zk_int16", u"zk_int16", 2),
        Primitive<zk_int32>("zk_int32", u"zk_int32", 4),
        Primitive<zk_int64>("zk_int64", u"zk_int64", 8),
        Primitive<zk_uint8>("zk_uint8", u"zk_uint8", 1),
        Primitive<zk_uint16>("zk_uint16", u"zk_uint16", 2),
        Primitive<zk_uint32>("zk_uint32", u"zk_uint32", 4),
        Primitive<zk_uint64>("zk_uint64", u"zk_uint64", 8),
        Primitive<char>("zk_char", u"zk_char", 1),
        Primitive<zk_float32>("zk_float32", u"zk_float32", 4),
        Primitive<zk_float64>("zk_float64", u"zk_float64", 8),
        Primitive<zk_int8**>("zk_int8 **", u"zk_int8 **", 8),
        Primitive<zk_int16**>("zk_int16 **", u"zk_int16 **", 8),
        Primitive<zk_int32**>("zk_int32 **", u"zk_int32 **", 8),
        Primitive<zk_int64**>("zk_int64 **", u"zk_int64 **", 8),
        Primitive<zk_uint8**>("zk_uint8 **", u"zk_uint8 **", 8),
        Primitive<zk_uint16**>("zk_uint16 **", u"zk_uint16 **", 8),
        Primitive<zk_uint32**>("zk_uint32 **", u"zk_uint32 **", 8),
        Primitive<zk_uint64**>("zk_uint64 **", u"zk_uint64 **", 8),
        Primitive<char**>("zk_char **", u"zk_char **", 8),
        Primitive<zk_float32**>("zk_float32 **", u"zk_float32 **", 8),
        Primitive<zk_float64**>("zk_float64 **", u"zk_float64 **", 8),
        Primitive<void**>("void**", u"void**", 8),
        Primitive<bool>("bool", u"bool", 1),
        Primitive<bool**>("bool **", u"bool **", 8),
        Primitive<zk_wchar>("zk_wchar", u"zk_wchar", 2),
        Primitive<zk_wchar**>("zk_wchar **", u"zk_wchar **", 8),
        Primitive<ZKRF::FunctionType>("<function>", u"<function>", 1),
    };
}

// ---- Local reflected classes ----

struct Counted {
    // Also rises when a CountedChild dies, because the base destructor runs after the derived one.
    static int destroyed;
    virtual ~Counted() { ++destroyed; }
    int value = 0;
};
int Counted::destroyed = 0;
// Destroying one of these raises both counters by one, which shows that the whole destructor chain
// ran.
struct CountedChild : Counted {
    ~CountedChild() override { ++childDestroyed; }
    static int childDestroyed;
};
int CountedChild::childDestroyed = 0;
struct Unrelated {};

struct Named {};
// Has to stay unnamed until its own test names it, since that test first expects null names.
struct Unnamed {};
struct DupFirst {};
struct DupSecond {};
struct LenProbe {};

struct Animal {
    virtual ~Animal() {}
    void Speak() {}
};
// Inheritance in C++ alone does not reach the runtime classes; the chain Puppy, Dog, Animal exists
// there once LinkBaseClass has been called for both steps.
struct Dog : Animal {};
struct Puppy : Dog {};
struct Rock {};

struct Widget {
    int hits = 0;
    void Poke() { ++hits; }
    void PokeTwice() { hits += 2; }
};
// FancyWidget is linked to Widget before its method is registered and EarlyWidget after; the two
// differ in nothing else.
struct FancyWidget : Widget {};
struct EarlyWidget : Widget {};

TEST(ZKRuntimeClass, PrimitiveTypesHaveTheirExactNamesSizesAndKeys) {
    // The primitive classes have to be registered before they can be found by name. Several tests
    // make this call, so none of them depends on another having run first.
    ZKRF::RegisterReflectionModule();
    for (const PrimitiveCase& c : PrimitiveCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(c.name), c.cls);
        EXPECT_EQ(ZKRF::FindRuntimeClassByName(c.wideName), c.cls);
        EXPECT_STREQ(c.cls->GetName(), c.name);
        // Wrapping both sides in strings compares the characters; comparing the raw pointers would
        // compare addresses.
        EXPECT_EQ(std::u16string(c.cls->GetWideName()), std::u16string(c.wideName));
        EXPECT_TRUE(c.cls->IsPrimitive());
        EXPECT_EQ(c.cls->GetInstanceSize(), c.size);
        EXPECT_EQ(ZKRF::FindRuntimeClass(c.constPointerKey), c.cls);
        EXPECT_EQ(ZKRF::FindRuntimeClass(c.cls->GetTypeKey()), c.cls);
    }
    // The blanks are part of the names.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("void **"), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("zk_int8**"), nullptr);
    // Text arguments are keyed as pointers to const wide characters: the zk_wchar class.
    EXPECT_STREQ(ZKRF::GetNameOfType(ZKRF::TypeKeyOf<const zk_wchar*>()), "zk_wchar");
}

TEST(ZKRuntimeClass, PrimitiveInstancesCannotBeDestroyed) {
    ZKRF::RegisterReflectionModule();
    // A local variable stands in for the object: the call is expected to panic, so no heap has to
    // take the value back.
    zk_int32 value = 0;
    ZKRF::ZKInstancePair pair = {RC<zk_int32>(), &value};
    EXPECT_EQ(PanicText([&] { RC<zk_int32>()->DestroyInstance(pair, nullptr); }),
              "Must be a programming error. Primitive Objects cannot be created from Reflection.");
}

TEST(ZKRuntimeClassRegistry, NameLookupIsExactAndMeasuresOnlyWithoutALength) {
    ZK_TEST_REGISTER_ONCE(ZKRF::NameClass<Named>(ZKRF_NAMES("RflTNamedClass")),
                  ZKRF::NameClass<LenProbe>(ZKRF_NAMES("RflTLenProbe")));
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTNamedClass"), RC<Named>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"RflTNamedClass"), RC<Named>());
    // Matching is case-sensitive, and the next check differs in the last letter alone, so the
    // comparison has to reach the end of the name.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("rfltnamedclass"), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"RflTNamedClasS"), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTNamed"), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(static_cast<const zk_wchar*>(nullptr)), nullptr);

    // A length names the candidates and the characters compared; the rest of the text is ignored.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTLenProbe and more", 12), RC<LenProbe>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"RflTLenProbe and more", 12), RC<LenProbe>());
    // The registered name has 12 characters. With a length of 11 only names of 11 characters are
    // candidates, so a matching prefix is not enough; with 13 the extra X rules it out in the same
    // way.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTLenProbe", 11), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTLenProbeX", 13), nullptr);
}

TEST(ZKRuntimeClassRegistry, ADuplicateNameAnswersTheFirstRegistered) {
    ZK_TEST_REGISTER_ONCE(ZKRF::NameClass<DupFirst>(ZKRF_NAMES("RflTDuplicate")),
                  ZKRF::NameClass<DupSecond>(ZKRF_NAMES("RflTDuplicate")));
    // Both classes carry the name, but the lookup stops at the earlier registration. The second
    // one stays reachable through its type key.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTDuplicate"), RC<DupFirst>());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName(u"RflTDuplicate"), RC<DupFirst>());
    // Keys stay apart.
    EXPECT_EQ(ZKRF::FindRuntimeClass(ZKRF::TypeKeyOf<DupSecond>()), RC<DupSecond>());
}

TEST(ZKRuntimeClassRegistry, TypeKeysFindTheirClassAndUnknownKeysGiveNull) {
    ZK_TEST_REGISTER_ONCE(ZKRF::NameClass<Named>(ZKRF_NAMES("RflTNamedClass")));
    ZKRF::ZKRuntimeClass* cls = RC<Named>();
    // The plain, const, pointer and pointer-to-const forms have separate keys that lead to one
    // class.
    const ZKRF::ZKTypeKey keys[] = {ZKRF::TypeKeyOf<Named>(), ZKRF::TypeKeyOf<const Named>(),
                                    ZKRF::TypeKeyOf<Named*>(), ZKRF::TypeKeyOf<const Named*>()};
    for (ZKRF::ZKTypeKey key : keys) {
        EXPECT_EQ(ZKRF::FindRuntimeClass(key), cls);
        EXPECT_STREQ(ZKRF::GetNameOfType(key), "RflTNamedClass");
        EXPECT_EQ(std::u16string(ZKRF::GetWideNameOfType(key)), u"RflTNamedClass");
    }
    // A reference form has a key but no class.
    EXPECT_EQ(ZKRF::GetWideNameOfType(ZKRF::TypeKeyOf<Named&>()), nullptr);
    EXPECT_EQ(ZKRF::GetNameOfType(ZKRF::TypeKeyOf<Named&>()), nullptr);
    // The empty key and the number key are valid key values that belong to no class, so they
    // answer null like an unknown key.
    EXPECT_EQ(ZKRF::FindRuntimeClass(ZKRF::kEmptyTypeKey), nullptr);
    EXPECT_EQ(ZKRF::FindRuntimeClass(ZKRF::NumberTypeKey()), nullptr);

    // The key table stays sorted for the bisection.
    const auto& table = ZKRF::GetTypeKeyTable();
    // A bisection over unsorted keys could miss a class that is present. Equal neighbours pass
    // this check, as the comparison is a strict less-than.
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const ZKRF::ZKTypeKeyEntry& a, const ZKRF::ZKTypeKeyEntry& b) { return a.key < b.key; }));
}

TEST(ZKRuntimeClassRegistry, AClassIsFoundByNameOnlyOnceNamed) {
    // The accessor creates the class on first use, before anything has named it; both names are
    // null until then.
    ZKRF::ZKRuntimeClass* cls = RC<Unnamed>();
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->GetName(), nullptr);
    EXPECT_EQ(cls->GetWideName(), nullptr);
    EXPECT_FALSE(cls->IsPrimitive());
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTLateNamed"), nullptr);
    ZK_TEST_REGISTER_ONCE(ZKRF::NameClass<Unnamed>(ZKRF_NAMES("RflTLateNamed")));
    // Naming fills in the existing class object and does not replace it, so pointers taken earlier
    // stay valid.
    EXPECT_EQ(ZKRF::FindRuntimeClassByName("RflTLateNamed"), cls);
    EXPECT_EQ(RC<Unnamed>(), cls);
}

TEST(ZKRuntimeClassRegistry, TheClassTableIsOrderedByNameLength) {
    ZKRF::RegisterReflectionModule();
    const ZKRF::ZKClassNameEntry* first = ZKRF::BeginRuntimeClasses();
    const ZKRF::ZKClassNameEntry* last = ZKRF::EndRuntimeClasses();
    // Length is the sort key, not the text, so a lookup can narrow the table to names of the
    // wanted length before comparing characters.
    EXPECT_TRUE(std::is_sorted(first, last, [](const auto& a, const auto& b) { return a.length < b.length; }));
    // Among primitives of one length, definition order holds ("zk_int16" before "zk_int32"...).
    std::vector<std::string> eight;
    for (const auto* e = first; e != last; ++e) {
        // The primitive filter keeps out classes that other tests have named, which would
        // otherwise make the result depend on which tests ran before.
        if (e->runtimeClass->IsPrimitive() && e->length == 8) eight.push_back(e->name);
    }
    // Alphabetical order would give the same list here except that definition order is what is
    // kept: zk_wchar comes last because it is defined after the numeric types.
    EXPECT_EQ(eight, (std::vector<std::string>{"zk_int16", "zk_int32", "zk_int64", "zk_uint8", "zk_wchar"}));
}

TEST(ZKRuntimeClass, BaseLinksFormChainsAndRefuseCycles) {
    ZK_TEST_REGISTER_ONCE(ZKRF::LinkBaseClass<Dog, Animal>(), ZKRF::LinkBaseClass<Puppy, Dog>());
    EXPECT_TRUE(ZKRF::IsInChain(RC<Puppy>(), RC<Animal>()));
    // A class counts as part of its own chain, while a null on either side gives false.
    EXPECT_TRUE(ZKRF::IsInChain(RC<Puppy>(), RC<Puppy>()));
    EXPECT_FALSE(ZKRF::IsInChain(RC<Animal>(), RC<Dog>()));
    EXPECT_FALSE(ZKRF::IsInChain(RC<Rock>(), RC<Animal>()));
    EXPECT_FALSE(ZKRF::IsInChain(RC<Puppy>(), nullptr));
    EXPECT_FALSE(ZKRF::IsInChain(nullptr, RC<Animal>()));

    // The Japanese text says that the inheritance is circular. It is compared whole, so it has to
    // match the panic message character for character.
    const std::string cycle = "継承関係が循環しています";
    EXPECT_EQ(PanicText([] { RC<Animal>()->SetBaseClass(RC<Animal>()); }), cycle);
    // The longer cycle: Puppy already reaches Animal through Dog, so linking Animal to Puppy would
    // make a walk along the bases endless.
    EXPECT_EQ(PanicText([] { RC<Animal>()->SetBaseClass(RC<Puppy>()); }), cycle);
    EXPECT_EQ(RC<Animal>()->GetBaseClass(), nullptr);  // the refused link changed nothing

    // Null unlinks; relinking replaces.
    RC<Rock>()->SetBaseClass(RC<Dog>());
    EXPECT_TRUE(ZKRF::IsInChain(RC<Rock>(), RC<Animal>()));
    // Rock has one base at a time, so this drops Dog as its direct base, though Dog is still
    // reached through Puppy.
    RC<Rock>()->SetBaseClass(RC<Puppy>());
    EXPECT_EQ(RC<Rock>()->GetBaseClass(), RC<Puppy>());
    RC<Rock>()->SetBaseClass(nullptr);
    EXPECT_FALSE(ZKRF::IsInChain(RC<Rock>(), RC<Animal>()));
}

TEST(ZKRuntimeClass, DerivedMethodsJoinABaseSetOnlyAfterTheBaseLink) {
    // The invokers are static because the method sets refer to them by address and outlast this
    // test.
    static const auto poke = ZKRF::MakeMethodInvoker(&Widget::Poke);
    static const auto pokeTwice = ZKRF::MakeMethodInvoker(&Widget::PokeTwice);
    // The order of these calls decides the result. Registering a method looks for a set of that
    // name along the base links existing at that moment; EarlyWidget has none yet and gets its own
    // entry, while FancyWidget already reaches Widget's set.
    ZK_TEST_REGISTER_ONCE(
        ZKRF::RegisterMethodOf<Widget>(&poke, ZKRF_NAMES("Poke")),
        // Registered before its base link: an entry of its own.
        ZKRF::RegisterMethodOf<EarlyWidget>(&pokeTwice, ZKRF_NAMES("Poke")),
        ZKRF::LinkBaseClass<EarlyWidget, Widget>(),
        ZKRF::LinkBaseClass<FancyWidget, Widget>(),
        ZKRF::RegisterMethodOf<FancyWidget>(&pokeTwice, ZKRF_NAMES("Poke")));

    ZKRF::MethodOverloadSet* base = RC<Widget>()->FindMethod("Poke");
    ASSERT_NE(base, nullptr);
    // The two are Poke from Widget and PokeTwice from FancyWidget; EarlyWidget's invoker is not
    // among them.
    EXPECT_EQ(base->GetInvokerCount(), 2u);
    EXPECT_EQ(base->GetOwner(), RC<Widget>());
    EXPECT_EQ(RC<FancyWidget>()->FindMethod("Poke"), base);
    EXPECT_EQ(RC<FancyWidget>()->FindMethod(u"Poke"), base);
    // FancyWidget's own table stays empty because its method went into the base's set, and the
    // lookups above found that set by following the base link.
    EXPECT_EQ(RC<FancyWidget>()->BeginMethods(), RC<FancyWidget>()->EndMethods());

    ZKRF::MethodOverloadSet* own = RC<EarlyWidget>()->FindMethod(u"Poke");
    ASSERT_NE(own, nullptr);
    // Linking afterwards does not merge the sets. The search starts at the class itself, so
    // EarlyWidget's own entry hides the one in Widget.
    EXPECT_NE(own, base);
    EXPECT_EQ(own->GetInvokerCount(), 1u);

    EXPECT_EQ(RC<Widget>()->FindMethod("poke"), nullptr);
    EXPECT_EQ(RC<Widget>()->FindMethod("Pok"), nullptr);
    EXPECT_EQ(RC<Widget>()->FindMethod(static_cast<const char*>(nullptr)), nullptr);
}

TEST(ZKRuntimeClass, MethodEntriesAreOrderedByNameLengthThenRegistration) {
    struct Table {};
    static const auto poke = ZKRF::MakeMethodInvoker(&Widget::Poke);
    // One invoker is registered under five names, as only the order of the entries matters here.
    // The wide name is left null on purpose for the lookup below.
    ZK_TEST_REGISTER_ONCE(for (const char* n : {"Longest", "Mid", "Abc", "A", "Midi"}) ZKRF::RegisterMethodOf<Table>(&poke, n, nullptr));
    std::vector<std::string> names;
    for (const auto* e = RC<Table>()->BeginMethods(); e != RC<Table>()->EndMethods(); ++e) names.push_back(e->name);
    // The lengths are 1, 3, 3, 4 and 7. "Mid" stands before "Abc" because it was registered first,
    // so ties are not settled alphabetically.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Mid", "Abc", "Midi", "Longest"}));
    // A wide lookup against an entry without a wide name finds nothing.
    EXPECT_EQ(RC<Table>()->FindMethod(u"Mid"), nullptr);
    EXPECT_NE(RC<Table>()->FindMethod("Abc"), nullptr);
}

TEST(ZKRuntimeClass, NullMethodNamesAndInvokersPanic) {
    struct Target {};
    static const auto poke = ZKRF::MakeMethodInvoker(&Widget::Poke);
    EXPECT_EQ(PanicText([] { RC<Target>()->RegisterMethod(&poke, nullptr, u"x"); }),
              "Logical error: Given method name is NULL.");
    EXPECT_EQ(PanicText([] { RC<Target>()->RegisterMethod(nullptr, ZKRF_NAMES("RflTNullInvoker")); }),
              "Given MethodInvoker is NULL. Logical error.");
    // The names are null here as well, yet the message is about the invoker: for a constructor, a
    // missing name is not what gets reported.
    EXPECT_EQ(PanicText([] { RC<Target>()->RegisterConstructor(nullptr, nullptr, nullptr); }),
              "Given MethodInvoker is NULL. Logical error.");
    EXPECT_EQ(PanicText([] { ZKRF::RegisterRuntimeClass(nullptr); }), "Programming Error. Given runtime class is NULL.");
}

TEST(ZKRuntimeClass, DestroyInstanceDestroysOnlyObjectsOfItsChain) {
    ZK_TEST_REGISTER_ONCE(ZKRF::LinkBaseClass<CountedChild, Counted>());
    ZKTest::BufferHeap heap(4096);

    // A derived object through the base's runtime class: the virtual destructor runs, the block
    // goes back to the given heap.
    Counted::destroyed = CountedChild::childDestroyed = 0;
    // The pair records the object's real class, CountedChild, and the call below goes through
    // Counted. The link registered above is what lets the object pass as belonging to that chain.
    ZKRF::ZKInstancePair pair = {RC<CountedChild>(), new (heap.get()) CountedChild()};
    RC<Counted>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(CountedChild::childDestroyed, 1);
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // An unrelated class only clears the object word.
    Counted* kept = new (heap.get()) Counted();
    pair = {RC<Counted>(), kept};
    RC<Unrelated>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(pair.object, nullptr);
    // Neither the destructor count nor the block count moves, so the object is still alive on the
    // heap.
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 1u);

    // Without a heap the block goes to the heap that owns its address.
    pair = {RC<Counted>(), kept};
    RC<Counted>()->DestroyInstance(pair, nullptr);
    // The earlier count of 1 came from the child, so 2 means that the kept object has now been
    // destroyed once.
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);

    // A null object destroys nothing.
    pair = {RC<Counted>(), nullptr};
    RC<Counted>()->DestroyInstance(pair, heap.get());
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST(ZKRuntimeClass, RuntimeCastFollowsTheChainOfRegisteredTargets) {
    struct Base {};
    struct Leaf : Base {};
    struct NeverRegistered {};
    ZK_TEST_REGISTER_ONCE(ZKRF::NameClass<Base>(ZKRF_NAMES("RflTCastBase")),
                  ZKRF::NameClass<Leaf>(ZKRF_NAMES("RflTCastLeaf")), ZKRF::LinkBaseClass<Leaf, Base>());
    Leaf leaf;
    // The cast goes by the class passed in and its registered base links; Leaf leads to Base, so
    // the same address comes back.
    EXPECT_EQ(ZKRF::RuntimeCast<Base>(RC<Leaf>(), &leaf), &leaf);
    // The object really is a Leaf, but the class passed says Base, and the chain is followed only
    // towards the bases, so the result is null.
    EXPECT_EQ(ZKRF::RuntimeCast<Leaf>(RC<Base>(), &leaf), nullptr);
    EXPECT_EQ(ZKRF::RuntimeCast<Base>(RC<Leaf>(), nullptr), nullptr);
    // The target's class exists (the accessor builds it) but is not registered.
    EXPECT_EQ(ZKRF::RuntimeCast<NeverRegistered>(RC<NeverRegistered>(), &leaf), nullptr);
}

TEST(ZKRuntimeClass, WithoutConstructorsNothingIsBuilt) {
    struct Bare {};
    ZKRF::ZKInstancePair pair = RC<Bare>()->CreateInstance(nullptr);
    // The class is null too, which tells a class without constructors apart from a constructor
    // that ran out of heap and still answers its class.
    EXPECT_EQ(pair.runtimeClass, nullptr);
    EXPECT_EQ(pair.object, nullptr);
    EXPECT_EQ(RC<Bare>()->FindConstructorSet(), nullptr);
    ZKRF::ZKSharedInstancePtr shared = RC<Bare>()->CreateShared(nullptr);
    EXPECT_EQ(shared.Get(), nullptr);
    // With no object there is nothing to share, so the count is 0 and not 1.
    EXPECT_EQ(shared.GetUseCount(), 0);
}

struct SharedThing {
    // Rises in the constructor and falls in the destructor, so it is 0 again only when each built
    // object has died exactly once.
    static int alive;
    SharedThing() { ++alive; }
    virtual ~SharedThing() { --alive; }
};
int SharedThing::alive = 0;

TEST(ZKRuntimeClass, SharedInstancesDieWithTheirLastOwner) {
    // Constructing this static registers the constructor with the runtime class; without it
    // CreateShared would have nothing to build with.
    static ZKRF::ZKConcreteConstructor<SharedThing> constructor;
    ZKTest::BufferHeap heap(4096);
    ZKRF::ZKRuntimeConstructionContext context(heap.get());
    {
        ZKRF::ZKSharedInstancePtr first = RC<SharedThing>()->CreateShared(&context);
        ASSERT_NE(first.Get(), nullptr);
        EXPECT_EQ(first.GetRuntimeClass(), RC<SharedThing>());
        // The pointer remembers the heap the object was built on, so the last owner can return the
        // block to it.
        EXPECT_EQ(first.GetHeap(), heap.get());
        EXPECT_TRUE(heap->IsAllocatedBlock(first.Get()));
        EXPECT_EQ(SharedThing::alive, 1);
        {
            ZKRF::ZKSharedInstancePtr second = first;
            ZKRF::ZKSharedInstancePtr third;
            // Assignment to an empty pointer joins the owners just as copying does, which makes
            // three: first, second and third.
            third = second;
            EXPECT_EQ(first.GetUseCount(), 3);
            EXPECT_EQ(third.Get(), first.Get());
        }
        // Leaving the inner scope drops two owners, from 3 to 1, and the object lives on.
        EXPECT_EQ(first.GetUseCount(), 1);
        EXPECT_EQ(SharedThing::alive, 1);
        // An owning pointer refuses Reset with a pair, even an empty one, and panics before giving
        // up what it holds; the object still dies normally at the end of the scope.
        EXPECT_EQ(PanicText([&] { first.Reset(ZKRF::ZKInstancePair{nullptr, nullptr}); }),
                  "logical error. sharing information not null.");
    }
    EXPECT_EQ(SharedThing::alive, 0);
    EXPECT_EQ(heap->GetAllocatedBlockCount(), 0u);
}

struct FreeFunctionInvoker : ZKRF::MethodInvoker {
    // Mutable because Invoke is const but has to count its calls.
    mutable int calls = 0;
    // Ignores the context, so a null one is accepted, and reports success after counting the call.
    bool Invoke(ZKRF::ZKMethodInvokeContext*) const override { return ++calls, true; }
    zk_uint32 GetArgumentCount() const override { return 0; }
    zk_int32 FillSignature(ZKRF::ZKSignatureRecord&) const override { return 0; }
    zk_int32 FillAlternativeSignature(ZKRF::ZKSignatureRecord&) const override { return 0; }
    ZKRF::ZKTypeKey GetResultTypeKey() const override { return ZKRF::TypeKeyOf<void>(); }
};

TEST(ZKRuntimeClassRegistry, FreeFunctionsGatherUnderTheirNames) {
    static FreeFunctionInvoker a, b;
    // The same invoker goes in under two names, and the longer name is registered first, so the
    // order by length checked below cannot come from registration order.
    ZK_TEST_REGISTER_ONCE(ZKRF::RegisterFunction(&a, ZKRF_NAMES("RflTFunctionLonger")),
                  ZKRF::RegisterFunction(&a, ZKRF_NAMES("RflTFunc")),
                  ZKRF::RegisterFunction(&b, ZKRF_NAMES("RflTFunc")));
    ZKRF::MethodOverloadSet* set = ZKRF::FindFunction("RflTFunc");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(ZKRF::FindFunction(u"RflTFunc"), set);
    EXPECT_EQ(set->GetInvokerCount(), 2u);
    EXPECT_EQ(set->GetOwner(), RC<ZKRF::FunctionType>());
    EXPECT_EQ(ZKRF::FindFunction("rfltfunc"), nullptr);
    EXPECT_TRUE(set->Invoke(nullptr));  // our invoker accepts a call without a context
    // The set stops at the first invoker that succeeds. The sum is checked so that the test does
    // not depend on which of the two was chosen.
    EXPECT_EQ(a.calls + b.calls, 1);

    const auto* first = ZKRF::BeginFunctions();
    const auto* last = ZKRF::EndFunctions();
    EXPECT_TRUE(std::is_sorted(first, last, [](const auto& x, const auto& y) { return x.length < y.length; }));
    // Two registrations under one name share a single table entry. Comparing names with strcmp
    // relies on none being null, which holds because registering a null name panics.
    EXPECT_EQ(std::count_if(first, last, [](const auto& e) { return std::strcmp(e.name, "RflTFunc") == 0; }), 1);

    EXPECT_EQ(PanicText([] { ZKRF::RegisterFunction(&a, nullptr, u"x"); }), "Logical error: Given function name is NULL.");
    EXPECT_EQ(PanicText([] { ZKRF::RegisterFunction(nullptr, ZKRF_NAMES("RflTFunc")); }),
              "Given MethodInvoker is NULL. Logical error.");
}

}  // namespace ZKRuntimeClassTest
