/*
 * Checks how a named group of reflected methods picks one to call and how arguments and results
 * travel through the invoke context. A context takes a target and arguments, and records for each
 * argument an exact type key and an alternative one. Invoke compares these with the signature of
 * each registered method, first by exact key and then by the alternative, and then checks target,
 * untyped arguments and argument count before the call. The methods log what they received in
 * g_calls, so the tests clear it before a call whose log they compare. Registration has to come
 * before the first call of a set, since the signatures are gathered then.
 */
#include "ClassLibrary/Core/Reflection/MethodOverloadSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/PanicText.h"
#include "Fixtures/ReflectionTestSupport.h"

namespace MethodOverloadSetTest {

using ZKTest::PanicText;

using ZKTest::RC;

// The class comes from the static type T and not from the object. Pair<Gear>(nullptr) therefore
// still names Gear although there is no object.
template <class T>
ZKRF::ZKInstancePair Pair(T* object) {
    return ZKRF::ZKInstancePair{RC<T>(), object};
}

// What the reflected methods below saw, newest last.
std::vector<std::string> g_calls;

// Gear is linked to Part as a derived class and Stone is related to neither, which gives the class
// checks one argument to accept and one to refuse.
struct Part {
    virtual ~Part() {}
    int id = 0;
};
struct Gear : Part {};
struct Stone {};

// Target of most calls here. The setters log a different word each, so a test can tell which
// overload ran and not merely that one did.
struct Machine {
    virtual ~Machine() {}
    zk_uint32 level = 0;
    std::u16string label;
    Part* part = nullptr;

    void SetLevelU(zk_uint32 v) {
        level = v;
        g_calls.push_back("u32");
    }
    void SetLevelI(zk_int32 v) {
        // The cast keeps the low 32 bits, so the stored level alone could not tell a signed from
        // an unsigned call; the log entry does.
        level = static_cast<zk_uint32>(v);
        g_calls.push_back("i32");
    }
    void SetScale(float v) { g_calls.push_back("float " + std::to_string(v)); }
    void SetLabel(const zk_wchar* text) {
        // Building a u16string from a null pointer is undefined, so null is replaced by a visible
        // text first.
        label = text != nullptr ? text : u"(null)";
        g_calls.push_back("label");
    }
    void SetPart(Part* p) {
        part = p;
        g_calls.push_back("part");
    }
    void SetPair(double d, Part* p) {
        part = p;
        g_calls.push_back("pair " + std::to_string(static_cast<int>(d)));
    }
    void Copy(const Part& p) { g_calls.push_back("copy " + std::to_string(p.id)); }
    zk_uint32 GetLevel() const { return level; }
    // Points into label itself, so the pointer holds only until label is changed or the machine is
    // destroyed.
    const zk_wchar* GetLabel() const { return label.c_str(); }
    const std::u16string& GetLabelRef() const { return label; }
    virtual void Tick(bool on) { g_calls.push_back(on ? "tick on" : "tick off"); }
};
// Only its base link is registered, not a Tick of its own; a call through Machine's invoker has to
// reach this override by virtual dispatch.
struct TurboMachine : Machine {
    void Tick(bool on) override { g_calls.push_back(on ? "turbo on" : "turbo off"); }
};

// Called at the start of each test that uses Machine. Registration receives the addresses of the
// invokers, so they are static and outlive this function.
void RegisterMachine() {
    static const auto setU = ZKRF::MakeMethodInvoker(&Machine::SetLevelU);
    static const auto setI = ZKRF::MakeMethodInvoker(&Machine::SetLevelI);
    static const auto setScale = ZKRF::MakeMethodInvoker(&Machine::SetScale);
    static const auto setLabel = ZKRF::MakeMethodInvoker(&Machine::SetLabel);
    static const auto setPart = ZKRF::MakeMethodInvoker(&Machine::SetPart);
    static const auto setPair = ZKRF::MakeMethodInvoker(&Machine::SetPair);
    static const auto copy = ZKRF::MakeMethodInvoker(&Machine::Copy);
    static const auto getLevel = ZKRF::MakeMethodInvoker(&Machine::GetLevel);
    static const auto getLabel = ZKRF::MakeMethodInvoker(&Machine::GetLabel);
    static const auto getLabelRef = ZKRF::MakeMethodInvoker(&Machine::GetLabelRef);
    static const auto tick = ZKRF::MakeMethodInvoker(&Machine::Tick);
    // Order matters for "SetLevel": the u32 invoker goes in before the i32 one, and the tests rely
    // on that to tell an exact match from the first convertible one. The u32 invoker also appears
    // alone as "SetLevelU".
    ZK_TEST_REGISTER_ONCE(
        ZKRF::RegisterReflectionModule(),  // primitives: untyped numbers are checked against them
        ZKRF::NameClass<Part>(ZKRF_NAMES("RflTPart")), ZKRF::NameClass<Gear>(ZKRF_NAMES("RflTGear")),
        ZKRF::NameClass<Stone>(ZKRF_NAMES("RflTStone")), ZKRF::LinkBaseClass<Gear, Part>(),
        ZKRF::NameClass<Machine>(ZKRF_NAMES("RflTMachine")), ZKRF::LinkBaseClass<TurboMachine, Machine>(),
        ZKRF::RegisterMethodOf<Machine>(&setU, ZKRF_NAMES("SetLevelU")),
        ZKRF::RegisterMethodOf<Machine>(&setU, ZKRF_NAMES("SetLevel")),
        ZKRF::RegisterMethodOf<Machine>(&setI, ZKRF_NAMES("SetLevel")),
        ZKRF::RegisterMethodOf<Machine>(&setScale, ZKRF_NAMES("SetScale")),
        ZKRF::RegisterMethodOf<Machine>(&setLabel, ZKRF_NAMES("SetLabel")),
        ZKRF::RegisterMethodOf<Machine>(&setPart, ZKRF_NAMES("SetPart")),
        ZKRF::RegisterMethodOf<Machine>(&setPair, ZKRF_NAMES("SetPair")),
        ZKRF::RegisterMethodOf<Machine>(&copy, ZKRF_NAMES("Copy")),
        ZKRF::RegisterMethodOf<Machine>(&getLevel, ZKRF_NAMES("GetLevel")),
        ZKRF::RegisterMethodOf<Machine>(&getLabel, ZKRF_NAMES("GetLabel")),
        ZKRF::RegisterMethodOf<Machine>(&getLabelRef, ZKRF_NAMES("GetLabelRef")),
        ZKRF::RegisterMethodOf<Machine>(&tick, ZKRF_NAMES("Tick")));
}

// Calls the named method of the machine with the arguments the setup function puts in.
template <class Setup>
bool Call(Machine& machine, const char* name, Setup&& setup, ZKRF::ZKRuntimeClass* cls = nullptr) {
    // False means either that the name was not found or that the call was refused, so a test
    // expecting a refusal needs a name that is registered.
    ZKRF::MethodOverloadSet* set = RC<Machine>()->FindMethod(name);
    if (set == nullptr) return false;
    ZKRF::ZKMethodInvokeContext context(ZKRF::ZKInstancePair{cls != nullptr ? cls : RC<Machine>(), &machine}, set);
    setup(context);
    return set->Invoke(&context);
}

TEST(MethodOverloadSet, GroupsOfFourMatchWhenAnyWordIsTheAnyKey) {
    // The keys are compared in groups of four positions. If either side holds the any key
    // somewhere in a group, the whole group passes, including positions whose keys differ.
    const ZKRF::ZKTypeKey A = 0x1000, B = 0x2000, any = ZKRF::kAnyTypeKey;
    struct Case {
        const char* what;
        std::vector<ZKRF::ZKTypeKey> record, keys;  // positions 0..14
        bool match;
    };
    const Case cases[] = {
        {"equal keys", {A, B}, {A, B}, true},
        {"one key differs", {A, B}, {A, A}, false},
        {"extra typed argument", {A}, {A, B}, false},
        {"any key at position 1 opens positions 0 to 3", {A, B, A, A}, {B, any, B, B}, true},
        {"any key in the record opens its group", {any, B}, {A, A}, true},
        {"an open group leaves the next group compared", {A, 0, 0, 0, A}, {any, 0, 0, 0, B}, false},
        {"positions 12 to 14 share the group of the invoker word", std::vector<ZKRF::ZKTypeKey>(15, A),
         [=] { std::vector<ZKRF::ZKTypeKey> k(15, A); k[12] = k[13] = k[14] = B; return k; }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZKRF::ZKSignatureRecord record = {};
        record.invoker = reinterpret_cast<const ZKRF::ZKMethodInvokerBase*>(0x1234);
        ZKRF::ZKTypeKey keys[16] = {};
        // Positions not listed stay 0. An argument beyond the record's parameters thus compares
        // its key with 0, which is why the extra typed argument fails.
        for (size_t i = 0; i < c.record.size(); ++i) record.keys[i] = c.record[i];
        for (size_t i = 0; i < c.keys.size(); ++i) keys[i] = c.keys[i];
        // The sixteenth word holds the invoker in the record and the any key in the argument
        // array. This keeps the comparison from failing on the invoker, and it leaves positions 12
        // to 14 unchecked too.
        keys[15] = any;
        EXPECT_EQ(ZKRF::MatchSignature(record, keys), c.match);
    }
}

TEST(MethodOverloadSet, AnI32ReachesAU32InvokerOnlyInTheSecondPass) {
    RegisterMachine();
    Machine machine;

    // "SetLevelU" has only the u32 invoker: the number key lets it through.
    g_calls.clear();
    // The exact pass finds no i32 parameter. The second pass sees a number on both sides and
    // passes the bits of -5 on, which read as 0xFFFFFFFB.
    EXPECT_TRUE(Call(machine, "SetLevelU", [](auto& c) { c.SetArgument(0, zk_int32(-5)); }));
    EXPECT_EQ(g_calls, std::vector<std::string>{"u32"});
    EXPECT_EQ(machine.level, 0xFFFFFFFBu);

    // "SetLevel" has the u32 invoker first and the i32 one second: the exact pass wins.
    g_calls.clear();
    EXPECT_TRUE(Call(machine, "SetLevel", [](auto& c) { c.SetArgument(0, zk_int32(7)); }));
    EXPECT_EQ(g_calls, std::vector<std::string>{"i32"});
    // A double has no exact match there: the first number invoker takes it, truncated.
    g_calls.clear();
    // Neither overload takes a double, so both are equal candidates in the second pass and the one
    // registered first wins; 9.75 becomes 9.
    EXPECT_TRUE(Call(machine, "SetLevel", [](auto& c) { c.SetArgument(0, 9.75); }));
    EXPECT_EQ(g_calls, std::vector<std::string>{"u32"});
    EXPECT_EQ(machine.level, 9u);
    // Float parameters read the double value; bools are numbers too.
    g_calls.clear();
    EXPECT_TRUE(Call(machine, "SetScale", [](auto& c) { c.SetArgument(0, 0.5); }));
    EXPECT_TRUE(Call(machine, "SetScale", [](auto& c) { c.SetArgument(0, true); }));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"float 0.500000", "float 1.000000"}));
    // Text is not a number.
    EXPECT_FALSE(Call(machine, "SetLevelU", [](auto& c) { c.SetArgument(0, u"7"); }));
}

TEST(MethodOverloadSet, UntypedArgumentsAreCheckedAgainstTheirParameterClass) {
    RegisterMachine();
    Machine machine;
    Gear gear;
    Stone stone;
    // Gear passes for a Part* parameter through the registered base link, while Stone below has no
    // such link.
    EXPECT_TRUE(Call(machine, "SetPart", [&](auto& c) { c.SetUntypedArgument(0, Pair(&gear)); }));
    EXPECT_EQ(machine.part, &gear);
    EXPECT_FALSE(Call(machine, "SetPart", [&](auto& c) { c.SetUntypedArgument(0, Pair(&stone)); }));
    // A null object that comes with a class is refused, unlike the plain null argument below,
    // which names no class.
    EXPECT_FALSE(Call(machine, "SetPart", [&](auto& c) { c.SetUntypedArgument(0, Pair<Gear>(nullptr)); }));
    // A null argument fits any pointer parameter.
    EXPECT_TRUE(Call(machine, "SetPart", [&](auto& c) { c.SetNullArgument(0); }));
    EXPECT_EQ(machine.part, nullptr);
    // A by-value number passed untyped is checked against its primitive class.
    zk_uint32 five = 5;
    zk_int32 six = 6;
    EXPECT_TRUE(Call(machine, "SetLevelU", [&](auto& c) { c.SetUntypedArgument(0, Pair(&five)); }));
    EXPECT_EQ(machine.level, 5u);
    // An untyped i32 does not convert to u32. The number fallback works on typed arguments, while
    // an untyped one has to fit the parameter's class.
    EXPECT_FALSE(Call(machine, "SetLevelU", [&](auto& c) { c.SetUntypedArgument(0, Pair(&six)); }));
    // A reference parameter binds to the object.
    gear.id = 42;
    g_calls.clear();
    EXPECT_TRUE(Call(machine, "Copy", [&](auto& c) { c.SetUntypedArgument(0, Pair(&gear)); }));
    EXPECT_EQ(g_calls, std::vector<std::string>{"copy 42"});
    // ... and never to a null address.
    EXPECT_FALSE(Call(machine, "Copy", [&](auto& c) { c.SetNullArgument(0); }));
}

TEST(MethodOverloadSet, AnUntypedArgumentOpensItsWholeGroupOfFour) {
    RegisterMachine();
    Machine machine;
    Gear gear;
    // SetPair(double, Part*): position 0 holds text, which no double parameter accepts, but the
    // untyped argument at position 1 lets the whole group through; the invoker reads the text's
    // number fields (0) as the double.
    g_calls.clear();
    EXPECT_TRUE(Call(machine, "SetPair", [&](auto& c) {
        c.SetArgument(0, u"not a number");
        c.SetUntypedArgument(1, Pair(&gear));
    }));
    // The text reached the double parameter only because its group was open; its number fields are
    // 0, hence "pair 0". An any key in a group thus switches off type checking for its neighbours.
    EXPECT_EQ(g_calls, std::vector<std::string>{"pair 0"});
    EXPECT_EQ(machine.part, &gear);
    // With a typed argument at position 1 the group is compared and does not match.
    EXPECT_FALSE(Call(machine, "SetPair", [&](auto& c) {
        c.SetArgument(0, u"not a number");
        c.SetArgument(1, zk_int32(1));
    }));
}

TEST(MethodOverloadSet, TargetsAndArgumentCountsAreChecked) {
    RegisterMachine();
    Machine machine;
    TurboMachine turbo;
    Stone stone;
    ZKRF::MethodOverloadSet* tick = RC<Machine>()->FindMethod("Tick");
    ASSERT_NE(tick, nullptr);

    // Null target, or a target whose class is not a Machine: refused.
    ZKRF::ZKMethodInvokeContext nullTarget(ZKRF::ZKInstancePair{RC<Machine>(), nullptr}, tick);
    nullTarget.SetArgument(0, true);
    EXPECT_FALSE(tick->Invoke(&nullTarget));
    ZKRF::ZKMethodInvokeContext wrongClass(Pair(&stone), tick);
    wrongClass.SetArgument(0, true);
    EXPECT_FALSE(tick->Invoke(&wrongClass));
    // No context at all: every method invoker refuses.
    EXPECT_FALSE(tick->Invoke(nullptr));

    // A derived target passes, and the virtual function reaches the override.
    g_calls.clear();
    // The set was found on Machine but the target's class is TurboMachine, so the base link has to
    // be followed for the check to pass.
    ZKRF::ZKMethodInvokeContext derived(Pair(&turbo), tick);
    derived.SetArgument(0, false);
    EXPECT_TRUE(tick->Invoke(&derived));
    EXPECT_EQ(g_calls, std::vector<std::string>{"turbo off"});
    // A target that passed the check has its bit cleared from the context's mask.
    EXPECT_EQ(derived.GetUntypedMask() & ZKRF::ZKAbstractInvokeContext::kVerifyTarget, 0);

    // Too many arguments (the extra one null, so its group matches): refused by the count check.
    EXPECT_FALSE(Call(machine, "Tick", [](auto& c) {
        c.SetArgument(0, true);
        // A typed extra argument would already fail on its key. Null puts the any key into the
        // first group and opens it, which leaves the refusal to the argument count.
        c.SetNullArgument(1);
    }));
    // Too few arguments are refused as well: Tick needs one and gets none.
    EXPECT_FALSE(Call(machine, "Tick", [](auto&) {}));
}

TEST(MethodOverloadSet, ResultsLandInTheContext) {
    RegisterMachine();
    Machine machine;
    machine.level = 77;
    machine.label = u"gauge";
    // Looked up with a wide name here and with narrow names elsewhere; both have to find the set.
    ZKRF::MethodOverloadSet* getLevel = RC<Machine>()->FindMethod(u"GetLevel");
    ZKRF::ZKMethodInvokeContext context(Pair(&machine), getLevel);
    ASSERT_TRUE(getLevel->Invoke(&context));
    // A number result is kept twice, as a widened raw value with its kind and type key, and as the
    // bytes of the returned type in rawCopy.
    EXPECT_EQ(context.GetResult().value.rawValue, 77u);
    EXPECT_EQ(context.GetResult().value.flags & ZKRF::kArgumentKindMask, ZKRF::kArgumentNumber);
    EXPECT_EQ(context.GetResult().value.typeKey, ZKRF::TypeKeyOf<zk_uint32>());
    zk_uint32 copied = 0;
    std::memcpy(&copied, context.GetResult().rawCopy, sizeof copied);
    EXPECT_EQ(copied, 77u);

    ZKRF::MethodOverloadSet* getLabel = RC<Machine>()->FindMethod("GetLabel");
    ZKRF::ZKMethodInvokeContext text(Pair(&machine), getLabel);
    ASSERT_TRUE(getLabel->Invoke(&text));
    // A text result is the returned pointer itself and not a copy of the characters. It refers to
    // the label's own storage, so read it before the label changes.
    EXPECT_EQ(reinterpret_cast<const zk_wchar*>(text.GetResult().value.rawValue), machine.label.c_str());
    EXPECT_EQ(text.GetResult().value.flags & ZKRF::kArgumentKindMask, ZKRF::kArgumentText);
    EXPECT_EQ(text.GetResult().value.typeKey, ZKRF::TypeKeyOf<const zk_wchar*>());

    ZKRF::MethodOverloadSet* getRef = RC<Machine>()->FindMethod("GetLabelRef");
    ZKRF::ZKMethodInvokeContext ref(Pair(&machine), getRef);
    ASSERT_TRUE(getRef->Invoke(&ref));
    // A returned reference arrives as the address of the object it refers to.
    EXPECT_EQ(reinterpret_cast<const std::u16string*>(ref.GetResult().value.rawValue), &machine.label);

    // Text arguments arrive as the same pointer.
    const zk_wchar* name = u"dial";
    EXPECT_TRUE(Call(machine, "SetLabel", [&](auto& c) { c.SetArgument(0, name); }));
    EXPECT_EQ(machine.label, u"dial");
}

TEST(MethodOverloadSet, AnInvokerRegisteredAfterTheFirstCallIsNeverChosen) {
    // A type of this test's own, so no other test can have called its set and gathered the
    // signatures earlier. TakeExact negates its argument, so picking it would leave -4 instead of
    // 4.
    struct Late {
        int got = 0;
        void Take(zk_uint32 v) { got = static_cast<int>(v); }
        void TakeExact(zk_int32 v) { got = -v; }
    };
    static const auto take = ZKRF::MakeMethodInvoker(&Late::Take);
    static const auto takeExact = ZKRF::MakeMethodInvoker(&Late::TakeExact);
    ZK_TEST_REGISTER_ONCE(ZKRF::RegisterMethodOf<Late>(&take, ZKRF_NAMES("Take")));
    Late late;
    ZKRF::MethodOverloadSet* set = RC<Late>()->FindMethod("Take");
    ZKRF::ZKMethodInvokeContext first(Pair(&late), set);
    first.SetArgument(0, zk_int32(3));
    // The first call fixes the list of candidates. With the u32 invoker alone, an i32 of 3 gets
    // through as a number.
    ASSERT_TRUE(set->Invoke(&first));
    EXPECT_EQ(late.got, 3);

    // The exact invoker would win the first pass, but the records were built already.
    ZKRF::RegisterMethodOf<Late>(&takeExact, ZKRF_NAMES("Take"));
    // The invoker is counted in the set although calls no longer consider it, so the count does
    // not tell how many can be chosen.
    EXPECT_EQ(set->GetInvokerCount(), 2u);
    ZKRF::ZKMethodInvokeContext second(Pair(&late), set);
    second.SetArgument(0, zk_int32(4));
    ASSERT_TRUE(set->Invoke(&second));
    EXPECT_EQ(late.got, 4);
}

TEST(MethodOverloadSet, AnEmptySetCallsNothing) {
    struct Hollow {};
    // No constructor was registered for Hollow, so the set exists but is empty. Invoking it
    // returns false and constructing through it gives a pair with neither class nor object.
    ZKRF::MethodOverloadSet* set = RC<Hollow>()->GetConstructorSet();
    EXPECT_EQ(set->GetInvokerCount(), 0u);
    EXPECT_FALSE(set->Invoke(nullptr));
    ZKRF::ZKInstancePair built = set->Construct(nullptr);
    EXPECT_EQ(built.runtimeClass, nullptr);
    EXPECT_EQ(built.object, nullptr);
}

TEST(ZKMethodInvokeContext, SettersRecordKeysMasksAndCount) {
    struct Any {};
    // With no object and no set the context can still record arguments; nothing in this test
    // invokes it.
    ZKRF::ZKMethodInvokeContext c(ZKRF::ZKInstancePair{RC<Any>(), nullptr}, nullptr);
    // The target bit is set from the start, so a fresh context asks for its target to be checked.
    EXPECT_EQ(c.GetUntypedMask(), ZKRF::ZKAbstractInvokeContext::kVerifyTarget);
    EXPECT_EQ(c.GetArgumentKeys()[15], ZKRF::kAnyTypeKey);
    EXPECT_EQ(c.GetAlternativeKeys()[15], ZKRF::kAnyTypeKey);

    Any object;
    // The count is the highest position used plus one, not the number of arguments set: position 3
    // alone gives 4, and filling 0 to 2 afterwards leaves it there until 4 and 5 raise it to 6.
    c.SetArgument(3, zk_int32(-2));
    EXPECT_EQ(c.GetArgumentCount(), 4u);
    c.SetArgument(1, u"x");
    c.SetUntypedArgument(0, Pair(&object));
    c.SetNullArgument(2);
    c.SetArgument(4, 2.9);
    c.SetArgument(5, false);
    EXPECT_EQ(c.GetArgumentCount(), 6u);

    struct Expect {
        ZKRF::ZKTypeKey exact, alternative;
    };
    // Listed by position, not in the order of the calls above. Untyped and null arguments have the
    // any key in both arrays, text has the same key in both, and numbers swap their own key for
    // the common number key.
    const Expect expected[] = {
        {ZKRF::kAnyTypeKey, ZKRF::kAnyTypeKey},
        {ZKRF::TypeKeyOf<const zk_wchar*>(), ZKRF::TypeKeyOf<const zk_wchar*>()},
        {ZKRF::kAnyTypeKey, ZKRF::kAnyTypeKey},
        {ZKRF::TypeKeyOf<const zk_int32>(), ZKRF::NumberTypeKey()},
        {ZKRF::TypeKeyOf<const zk_float64>(), ZKRF::NumberTypeKey()},
        {ZKRF::TypeKeyOf<const bool>(), ZKRF::NumberTypeKey()},
    };
    for (zk_uint32 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.GetArgumentKeys()[i], expected[i].exact);
        EXPECT_EQ(c.GetAlternativeKeys()[i], expected[i].alternative);
    }
    EXPECT_EQ(c.GetUntypedMask(), ZKRF::ZKAbstractInvokeContext::kVerifyTarget | 0x1);
    // Bits 0 and 1 stand for the untyped object and the text. The null at position 2 and the
    // numbers at 3 to 5 leave theirs clear.
    EXPECT_EQ(c.GetGivenMask(), 0x3);
    // -2 is sign-extended to 64 bits, so the upper half is filled with ones.
    EXPECT_EQ(c.GetArgument(3).rawValue, 0xFFFFFFFFFFFFFFFEull);
    // A double is stored in both forms, truncated to 2 as an integer and unchanged as 2.9, so
    // either kind of parameter can read it.
    EXPECT_EQ(c.GetArgument(4).integerValue, 2);
    EXPECT_EQ(c.GetArgument(4).doubleValue, 2.9);

    // Setting a typed value over an untyped one clears its bits.
    c.SetArgument(0, zk_int32(1));
    EXPECT_EQ(c.GetUntypedMask(), ZKRF::ZKAbstractInvokeContext::kVerifyTarget);
    // Position 0 now holds a number, so its bit is gone from this mask as well and the text at
    // position 1 remains.
    EXPECT_EQ(c.GetGivenMask(), 0x2);

    // Reset keeps only the target bit.
    c.SetUntypedArgument(7, Pair(&object));
    // Position 7 had the any key, so the check below shows that old keys are wiped. Left behind,
    // it would open positions 4 to 7 for the next call.
    c.Reset();
    EXPECT_EQ(c.GetArgumentCount(), 0u);
    EXPECT_EQ(c.GetUntypedMask(), ZKRF::ZKAbstractInvokeContext::kVerifyTarget);
    EXPECT_EQ(c.GetGivenMask(), 0);
    EXPECT_EQ(c.GetArgumentKeys()[7], ZKRF::kEmptyTypeKey);
    EXPECT_EQ(c.GetArgumentKeys()[15], ZKRF::kAnyTypeKey);

    // There are 15 positions.
    EXPECT_EQ(PanicText([&] { c.SetArgument(15, true); }), "Invalid argument index 15.");
    EXPECT_EQ(c.GetArgumentCount(), 0u);
}

}  // namespace MethodOverloadSetTest
