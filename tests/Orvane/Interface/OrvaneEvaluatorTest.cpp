/*
 * Runs small hand-written byte code programs through the evaluator and checks the value, its type
 * and the state of the evaluation stack. One stack and one machine serve all runs of a test, so
 * values left in the temporaries carry over, while the operand stack has to be empty again after
 * each run. Queries go to a recording environment that logs their number and arguments. The last
 * tests feed in format strings and byte code that must be refused, and expect an empty string or
 * integer zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures/BufferHeap.h"
#include "Orvane/Source/Interface/OrvaneEvaluator.h"
#include "Orvane/Source/Interface/OrvaneFormatCheck.h"
#include "Orvane/Interface/OrvaneMachineTestSupport.h"

namespace {

using namespace OrvaneRun;
using Orvane::OrvaneEvaluator;
using Orvane::OrvaneValue;

class OrvaneEvaluatorTest : public ::testing::Test {
protected:
    OrvaneEvaluatorTest() : heap(1 << 20), script(Spec(), heap.get()), stack(heap.get()) {
        machine = script.Create(1);
        machine->SetEnvironment(&environment);
    }
    // The body of a destructor runs before the members are destroyed, so the machine goes while
    // its script, environment and heap still exist.
    ~OrvaneEvaluatorTest() override { Orvane::OrvaneScriptHandle::DestroyMachine(machine); }
    static ScriptSpec Spec() {
        ScriptSpec spec;
        // One map with one empty state is enough: the machine is needed for its registers and
        // environment and is not stepped.
        spec.maps.push_back({1, {StateSpec{}}, 0});
        return spec;
    }
    OrvaneValue Run(const Code& code) { return OrvaneEvaluator::Evaluate(machine, stack, code.data(), static_cast<zk_uint32>(code.size())); }

    ZKTest::BufferHeap heap;
    BuiltScript script;
    Orvane::OrvaneEvaluationStack stack;
    RecordingEnvironment environment;
    Orvane::detail::OrvaneMachineImpl* machine = nullptr;
};

struct IntCase {
    const char* name;
    Code code;
    zk_int32 expected;
};

TEST_F(OrvaneEvaluatorTest, IntegerResults) {
    // Bytes 0 to 127 push the constant byte minus 64, so 66 pushes 2 and 67 pushes 3; 161 ends the
    // expression. A whole result within the integer range comes back as an integer even if its
    // operands were floats, as with 1.5+1.5. A guard that passes leaves its value on the stack: 1
    // passes, 2 is added, and the result is 3.
    const IntCase cases[] = {
        {"2*3", Op({66, 67, 143, 161}), 6},
        {"1.5+1.5 is a whole number", Cat({Float(1.5f), Float(1.5f), Op({140, 161})}), 3},
        {"smallest constant", Op({0, 161}), -64},
        {"largest constant", Op({127, 161}), 63},
        {"6/2", Cat({Int(6), Int(2), Op({144, 161})}), 3},
        {"4.0 is an integer", Cat({Float(4.0f), Op({161})}), 4},
        {"1<2", Op({65, 66, 145, 161}), 1},
        {"1>2", Op({65, 66, 146, 161}), 0},
        {"0.5 is non-zero for and", Cat({Float(0.5f), Op({65, 152, 161})}), 1},
        {"guard passes a true value", Op({65, 183, 66, 140, 161}), 3},
        {"guard of 0 ends with 0", Op({64, 183, 65, 161}), 0},
        {"unset marker", Op({186, 161}), 0x7FFFFFFF},
        {"no called child", Op({185, 161}), 0x7FFFFFFF},
        {"-(-3) abs", Op({61, 141, 151, 161}), 3},
        {"string operand counts as 0", Cat({Text(u"x"), Op({66, 140, 161})}), 2},
        {"register 9 reads 0", Cat({Op({73, 131, 161})}), 0},
    };
    for (const IntCase& c : cases) {
        const OrvaneValue value = Run(c.code);
        EXPECT_TRUE(value.IsInt()) << c.name;
        EXPECT_EQ(value.GetInt(), c.expected) << c.name;
        // A leftover operand would reach the next run, which uses the same stack.
        EXPECT_EQ(stack.top, 0) << c.name;
    }
}

TEST_F(OrvaneEvaluatorTest, FloatResultsOutsideTheIntegerRangeOrFractional) {
    // The sum is one above the largest 32-bit integer, so it stays a float. As floats 2147483647
    // and 2147483648 are the same number, which makes the type check above the comparison the
    // telling one.
    const OrvaneValue big = Run(Cat({Int(0x7FFFFFFF), Op({65, 140, 161})}));
    ASSERT_TRUE(big.IsFloat());
    EXPECT_EQ(big.GetFloat(), 2147483648.0f);
    const OrvaneValue sum = Run(Cat({Int(7), Float(2.5f), Op({140, 161})}));
    ASSERT_TRUE(sum.IsFloat());
    EXPECT_EQ(sum.GetFloat(), 9.5f);
    const OrvaneValue quotient = Run(Cat({Int(7), Int(2), Op({144, 161})}));
    ASSERT_TRUE(quotient.IsFloat());
    EXPECT_EQ(quotient.GetFloat(), 3.5f);
    // Dividing 1 by 0 is not an error here: it gives a float infinity, unlike malformed code,
    // which gives integer zero.
    const OrvaneValue infinite = Run(Op({65, 64, 144, 161}));
    ASSERT_TRUE(infinite.IsFloat());
    EXPECT_TRUE(std::isinf(infinite.GetFloat()));
}

TEST_F(OrvaneEvaluatorTest, TemporariesKeepTheirValueAcrossExpressions) {
    // Pushes 4, stores it in temporary 1 while leaving it on the stack, reads it back and
    // multiplies: 4 * 4 = 16.
    const OrvaneValue value = Run(Op({68, 168, 176, 143, 161}));
    EXPECT_EQ(value.GetInt(), 16);
    EXPECT_EQ(stack.temporaries[1].GetInt(), 4);
    // This run stores nothing itself, so the 4 comes from the run before. Temporaries belong to
    // the stack object and are not cleared between evaluations.
    EXPECT_EQ(Run(Op({176, 161})).GetInt(), 4);
}

// The guard cuts 0.5 down to 0 and ends the expression, whereas the "and" operator above counts
// 0.5 as true. The bytes after the guard would query the environment, so an empty query log shows
// they did not run.
TEST_F(OrvaneEvaluatorTest, GuardOfAFractionEndsWithZeroAndReadsNothingFurther) {
    const OrvaneValue value = Run(Cat({Float(0.5f), Op({183, 69, 132, 161})}));
    EXPECT_TRUE(value.IsInt());
    EXPECT_EQ(value.GetInt(), 0);
    EXPECT_TRUE(environment.queries.empty());
    EXPECT_EQ(stack.top, 0);
}

TEST_F(OrvaneEvaluatorTest, QueriesReachTheEnvironmentWithTheirArgumentsInOrder) {
    environment.answer = OrvaneValue::FromInt(42);
    EXPECT_EQ(Run(Op({69, 65, 66, 134, 161})).GetInt(), 42);
    // The query number is taken from the stack and truncated, so 5.9 asks for query 5.
    EXPECT_EQ(Run(Cat({Float(5.9f), Op({132, 161})})).GetInt(), 42);
    EXPECT_EQ(Run(Cat({Op({69}), Text(u"ab"), Op({133, 161})})).GetInt(), 42);
    ASSERT_EQ(environment.queries.size(), 3u);
    EXPECT_EQ(environment.queries[0], "5(1,2)");
    // The cells counted are the query number and its two arguments.
    EXPECT_EQ(environment.cellCounts[0], 3);
    EXPECT_EQ(environment.machines[0], machine);
    EXPECT_EQ(environment.queries[1], "5()");
    EXPECT_EQ(environment.queries[2], "5(\"ab\")");
}

TEST_F(OrvaneEvaluatorTest, WithoutAnEnvironmentEveryQueryGivesFloatZero) {
    machine->SetEnvironment(nullptr);
    const OrvaneValue value = Run(Op({69, 65, 133, 161}));
    // The type matters: an unanswered query gives float zero, while malformed code gives integer
    // zero.
    ASSERT_TRUE(value.IsFloat());
    EXPECT_EQ(value.GetFloat(), 0.0f);
    // Neither a machine nor a heap is given here, and a query without arguments still has to yield
    // a float.
    Orvane::OrvaneEvaluationStack own(nullptr);
    const Code code = Op({69, 132, 161});
    EXPECT_TRUE(OrvaneEvaluator::Evaluate(nullptr, own, code.data(), 3).IsFloat());
}

TEST_F(OrvaneEvaluatorTest, ARecordWithoutByteCodeYieldsIntegerZero) {
    // The null offset and zero length stand for an expression that was left out, which counts as
    // integer 0.
    Orvane::OrvaneEvaluatorRecord record{{ZKSL::kNullOffset}, 0};
    const OrvaneValue value = OrvaneEvaluator::Evaluate(machine, stack, record, script.Block());
    EXPECT_TRUE(value.IsInt());
    EXPECT_EQ(value.GetInt(), 0);
}

TEST_F(OrvaneEvaluatorTest, RegisterReadsCopyTheMachinesRegisters) {
    machine->GetOwnRegisters().Set(2, OrvaneValue::FromInt(11));
    machine->GetArgumentRegisters().Set(3, OrvaneValue::FromFloat(1.25f));
    // The register index is itself a stack value: 66 pushes 2, which selects the machine's own
    // register 2. The next line reads argument register 3, its index truncated from 3.7.
    EXPECT_EQ(Run(Op({66, 131, 161})).GetInt(), 11);
    EXPECT_EQ(Run(Cat({Float(3.7f), Op({184, 161})})).GetFloat(), 1.25f);
}

// The marker for other types keeps a wrongly typed result apart from the empty string, which is
// what a refused format yields.
std::string TextOf(const OrvaneValue& value) {
    if (!value.IsString()) return "<not a string>";
    return Narrow(value.GetString()->GetText());
}

TEST_F(OrvaneEvaluatorTest, FormattingWithMatchingConversions) {
    EXPECT_EQ(TextOf(Run(Cat({Text(u"a%d-%s"), Op({69}), Text(u"x"), Op({164, 161})}))), "a5-x");
    // The float argument is truncated to -3, precision 2 makes it -03, width 5 pads it to two
    // leading spaces, and %% prints a single percent sign.
    EXPECT_EQ(TextOf(Run(Cat({Text(u"[%5.2d%%]"), Float(-3.9f), Op({163, 161})}))), "[  -03%]");
    EXPECT_EQ(TextOf(Run(Cat({Text(u"hi"), Text(u"unused"), Op({163, 161})}))), "hi");
    EXPECT_EQ(TextOf(Run(Op({65, 66, 163, 161}))), "") << "a format that is not a string formats nothing";
    EXPECT_EQ(TextOf(Run(Cat({Text(u"lit"), Op({161})}))), "lit");
}

TEST_F(OrvaneEvaluatorTest, FormatsThatWouldReadOtherArgumentsThanGivenAreRefused) {
    // Each format is run with the single integer argument 5. A refusal still returns a string
    // value, but an empty one.
    const std::u16string refused[] = {
        u"%s",          // a string conversion for an integer
        u"%n",          // stores through an argument
        u"%d%d",        // more conversions than arguments
        u"%f",          // no script value is passed as a double
        u"%lld",        // reads 64 bits
        u"%hS",         // reads narrow text
        u"%*d",         // takes its width from an argument
        u"%300d",       // unbounded width
        u"%.999d",      // unbounded precision
        u"%p",
        u"%",
    };
    for (const std::u16string& format : refused) {
        const OrvaneValue value = Run(Cat({Text(format), Op({69, 163, 161})}));
        EXPECT_EQ(TextOf(value), "") << Narrow(format.c_str());
    }
    using Orvane::OrvaneFormatArgument;
    const OrvaneFormatArgument texts[] = {OrvaneFormatArgument::WideString, OrvaneFormatArgument::WideString,
                                          OrvaneFormatArgument::WideString, OrvaneFormatArgument::Integer};
    // The conversions are matched to the arguments in order: three wide strings, then an integer
    // for the hexadecimal one. %% takes no argument. The next call differs in its last conversion,
    // which asks for a string where the integer stands.
    EXPECT_TRUE(Orvane::OrvaneFormatCheck::IsSafe(u"%ls %ws %-10S %+05lx%%", texts, 4));
    EXPECT_FALSE(Orvane::OrvaneFormatCheck::IsSafe(u"%ls %ws %S %s", texts, 4));
    // A null format is refused even when there are no arguments to misread.
    EXPECT_FALSE(Orvane::OrvaneFormatCheck::IsSafe(nullptr, texts, 0));
}

// Whatever the error, the result is integer zero and the operand stack is emptied, including the
// values pushed before the error was met.
TEST_F(OrvaneEvaluatorTest, MalformedByteCodeYieldsZeroAndKeepsTheStackInBounds) {
    Code deep;
    // The stack takes 64 values, so the last of these 65 pushes is the one that fails.
    for (int i = 0; i < 65; ++i) deep.push_back(65);
    deep.push_back(161);
    const Code cases[] = {
        Op({140, 161}),          // pops an empty stack
        deep,                    // pushes a 65th value
        Op({130, 1, 2}),         // operand past the end
        Op({165, 65, 0}),        // string without its terminator
        Op({65, 200, 161}),      // not an opcode
        Op({65, 66}),            // no end opcode
        Op({169, 161}),          // stores a temporary from an empty stack
        Op({65, 66, 139, 161}),  // a query of seven arguments over two values
    };
    for (const Code& code : cases) {
        const OrvaneValue value = Run(code);
        EXPECT_TRUE(value.IsInt());
        EXPECT_EQ(value.GetInt(), 0);
        EXPECT_EQ(stack.top, 0);
    }
    EXPECT_EQ(Run(Op({66, 161})).GetInt(), 2) << "the stack is usable afterwards";
}

}  // namespace
