/*
 * Runs compiled expressions as a stack machine: Evaluate fetches one opcode at a time, looks its
 * handler up in a table built once, and the handler pops operands and pushes a result. Handlers
 * share one Context, whose position already stands behind the opcode when they are called, so
 * those that serve a range of opcodes find their own at position - 1. Errors are not returned but
 * recorded through Fail, which stops the loop and turns the result into integer 0. Numbers are
 * computed as doubles and brought back to integer or float by Canonical. The evaluation stack
 * belongs to the caller and its top is put back to where it was on entry.
 */
#include "Orvane/Source/Interface/OrvaneEvaluator.h"

#include <cmath>
#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKFormat.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Logging/ZKLogCalls.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneFormatCheck.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"

namespace Orvane {

namespace OrvaneEvaluatorDetail {

// One evaluation: the handlers read and advance the position and end the loop through `ended`.
// `failed` marks byte code that would leave the code or the stack; the expression then yields 0.
struct Context {
    detail::OrvaneMachineImpl* machine;
    OrvaneEvaluationStack* stack;
    const zk_uint8* code;
    zk_uint32 length;
    // Stays at or below length; ReadBytes and StringLiteral rely on that when they subtract it.
    zk_uint32 position;
    // The stack's top on entry. Cells below it belong to whoever called Evaluate, and no handler
    // pops past it.
    zk_int32 base;
    bool ended;
    bool failed;
};

typedef void (*Handler)(Context& context);

ZKLG::ZKCategoryHandle s_log = {u"Orvane.Evaluator", nullptr, ZKLG::ZKLogLevel(), 0};

// Sets both flags: `ended` stops the loop after the current handler, `failed` makes Evaluate drop
// whatever is on the stack.
void Fail(Context& context) {
    context.failed = true;
    context.ended = true;
}

void Push(Context& context, const OrvaneValue& value) {
    if (context.stack->top >= OrvaneEvaluationStack::kCellCount) return Fail(context);
    context.stack->cells[context.stack->top++] = value;
}

// The popped cell keeps its value until overwritten, as the stack's contract says.
const OrvaneValue& Pop(Context& context) {
    // Gives callers a valid reference even when the pop fails. They must look at `failed` before
    // they use the value for anything that has an effect.
    static const OrvaneValue kZero;
    if (context.stack->top <= context.base) {
        Fail(context);
        return kZero;
    }
    // The reference points into the stack, and the next Push writes that very cell. Read or copy
    // the value before pushing.
    return context.stack->cells[--context.stack->top];
}

// Reads a 4-byte operand when count is 4 and an 8-byte one for any other count, so callers pass
// only 4 or 8.
bool ReadBytes(Context& context, void* out, zk_uint32 count) {
    // Compares the bytes left rather than position + count, which could wrap. With length 10 and
    // position 8, 2 bytes are left and a 4-byte operand fails.
    if (context.length - context.position < count) {
        Fail(context);
        return false;
    }
    // Operands are little-endian after loading.
    const zk_uint8* bytes = context.code + context.position;
    context.position += count;
    if (count == 4) {
        const zk_uint32 narrow = ZKUT::LoadLittleEndian32(bytes);
        // The bits are copied, not converted, so the same path serves integers and floating-point
        // values.
        std::memcpy(out, &narrow, 4);
    } else {
        const zk_uint64 wide = ZKUT::LoadLittleEndian64(bytes);
        std::memcpy(out, &wide, 8);
    }
    return true;
}

ZKKR::ZKAllocator* StringAllocator(Context& context) {
    return context.stack->allocator != nullptr ? context.stack->allocator : GetSystemHeapAllocator();
}

void PushString(Context& context, const zk_wchar* text, zk_uint32 length) {
    OrvaneValue::OrvaneSharedString* string = OrvaneValue::OrvaneSharedString::Create(StringAllocator(context), text, length);
    // A refused allocation leaves integer 0 where the string would be.
    Push(context, OrvaneValue::FromString(string));
}

// The opcode is its own operand: 0 to 127 stand for -64 to 63, so opcode 70 pushes 6.
void PushSmallInteger(Context& context) { Push(context, OrvaneValue::FromInt(context.code[context.position - 1] - 64)); }

void PushFloat32(Context& context) {
    zk_float32 value;
    // A whole float becomes an integer here: 2.0 is pushed as integer 2, 2.5 stays a float.
    if (ReadBytes(context, &value, 4)) Push(context, OrvaneEvaluator::Canonical(value));
}

void PushFloat64(Context& context) {
    double value;
    if (ReadBytes(context, &value, 8)) Push(context, OrvaneEvaluator::Canonical(value));
}

void PushInteger(Context& context) {
    zk_int32 value;
    if (ReadBytes(context, &value, 4)) Push(context, OrvaneValue::FromInt(value));
}

void ReadOwnRegister(Context& context) {
    const zk_int32 index = Pop(context).ToInt();
    // After a failed pop the index is only the zero Pop returned; stop before a register is looked
    // up with it.
    if (context.failed) return;
    Push(context, context.machine != nullptr ? context.machine->GetOwnRegisters().Get(index) : OrvaneValue());
}

void ReadArgumentRegister(Context& context) {
    const zk_int32 index = Pop(context).ToInt();
    if (context.failed) return;
    Push(context, context.machine != nullptr ? context.machine->GetArgumentRegisters().Get(index) : OrvaneValue());
}

// Expects the query's identifying value on the stack with its arguments above it, the last on top.
// The opcode gives the argument count: 132 means none, 134 means two.
void Query(Context& context) {
    const zk_int32 argumentCount = context.code[context.position - 1] - 132;
    if (context.stack->top - context.base < argumentCount + 1) return Fail(context);
    // With two arguments and top at 5, first is 3: the arguments are cells 3 and 4, the
    // identifying value is cell 2, and the answer later lands in cell 2 with top at 3.
    const zk_int32 first = context.stack->top - argumentCount;
    OrvaneEnvironmentQueryImpl query(context.stack->cells[first - 1]);
    // A seventh argument (opcode 139) has no cell in the query; the loader refuses such code.
    for (zk_int32 i = 0; i < argumentCount; ++i) query.AddArgument(context.stack->cells[first + i]);
    // Drops the arguments and the identifying value together, so the single answer replaces them
    // all.
    context.stack->top = first - 1;
    OrvaneEnvironment* environment = context.machine != nullptr ? context.machine->GetEnvironment() : nullptr;
    if (environment == nullptr) return Push(context, OrvaneValue::FromFloat(0.0f));
    Push(context, environment->Query(query, context.machine));
}

// The right operand was pushed last and comes off first. Swapping the two pops would turn 7 - 3
// into 3 - 7.
template <class Operation>
void Binary(Context& context, Operation operation) {
    const double b = OrvaneEvaluator::NumberOf(Pop(context));
    const double a = OrvaneEvaluator::NumberOf(Pop(context));
    // One check covers both pops, since `failed` is never cleared during an evaluation.
    if (!context.failed) Push(context, operation(a, b));
}

template <class Operation>
void Unary(Context& context, Operation operation) {
    const double x = OrvaneEvaluator::NumberOf(Pop(context));
    if (!context.failed) Push(context, operation(x));
}

OrvaneValue Flag(bool value) { return OrvaneValue::FromInt(value ? 1 : 0); }

void Add(Context& c) { Binary(c, [](double a, double b) { return OrvaneEvaluator::Canonical(a + b); }); }
// Working in double keeps the edge case right: negating -2147483648 gives 2147483648, which no
// longer fits an integer and becomes a float instead of overflowing.
void Negate(Context& c) { Unary(c, [](double x) { return OrvaneEvaluator::Canonical(-x); }); }
void Subtract(Context& c) { Binary(c, [](double a, double b) { return OrvaneEvaluator::Canonical(a - b); }); }
void Multiply(Context& c) { Binary(c, [](double a, double b) { return OrvaneEvaluator::Canonical(a * b); }); }
// Division is never integer division: 7 / 2 gives float 3.5, 6 / 2 gives integer 3. With IEEE
// doubles a zero divisor yields an infinity or NaN, which Canonical passes on as a float.
void Divide(Context& c) { Binary(c, [](double a, double b) { return OrvaneEvaluator::Canonical(a / b); }); }
void Less(Context& c) { Binary(c, [](double a, double b) { return Flag(a < b); }); }
void Greater(Context& c) { Binary(c, [](double a, double b) { return Flag(a > b); }); }
void LessEqual(Context& c) { Binary(c, [](double a, double b) { return Flag(a <= b); }); }
void GreaterEqual(Context& c) { Binary(c, [](double a, double b) { return Flag(a >= b); }); }
// Compares numeric readings only. Strings read as 0, so two strings compare equal whatever their
// text.
void Equal(Context& c) { Binary(c, [](double a, double b) { return Flag(a == b); }); }
void NotEqual(Context& c) { Binary(c, [](double a, double b) { return Flag(a != b); }); }
void Absolute(Context& c) { Unary(c, [](double x) { return OrvaneEvaluator::Canonical(std::fabs(x)); }); }
// Both operands have been evaluated by now, so there is no short circuit. The test is on the
// untruncated number: 0.5 counts as true here, while IsTrue reads it as false.
void And(Context& c) { Binary(c, [](double a, double b) { return Flag(a != 0.0 && b != 0.0); }); }
void Or(Context& c) { Binary(c, [](double a, double b) { return Flag(a != 0.0 || b != 0.0); }); }
void Not(Context& c) { Unary(c, [](double x) { return Flag(x == 0.0); }); }
void IsNegative(Context& c) { Unary(c, [](double x) { return Flag(x < 0.0); }); }
void IsPositive(Context& c) { Unary(c, [](double x) { return Flag(x > 0.0); }); }
void IsNotPositive(Context& c) { Unary(c, [](double x) { return Flag(x <= 0.0); }); }
void IsNotNegative(Context& c) { Unary(c, [](double x) { return Flag(x >= 0.0); }); }
void IsZero(Context& c) { Unary(c, [](double x) { return Flag(x == 0.0); }); }
void IsNonZero(Context& c) { Unary(c, [](double x) { return Flag(x != 0.0); }); }
void Nothing(Context&) {}

// What an argument is handed to the format engine as.
struct FormatArgument {
    OrvaneFormatArgument kind;
    const zk_wchar* text;
    zk_int32 integer;
};

// The text pointer is borrowed from the value's string, so the value must outlive the returned
// argument. Numbers are passed as integers; a float loses its fraction, 3.9 becoming 3.
FormatArgument ToFormatArgument(const OrvaneValue& value) {
    if (value.IsString()) return {OrvaneFormatArgument::WideString, value.GetString()->GetText(), 0};
    return {OrvaneFormatArgument::Integer, nullptr, value.ToInt()};
}

template <class A>
zk_wchar* FormatWith(ZKKR::ZKAllocator* allocator, const zk_wchar* format, A a) {
    return ZKTX::FormatAllocWide(allocator, format, a);
}
template <class A, class B>
zk_wchar* FormatWith(ZKKR::ZKAllocator* allocator, const zk_wchar* format, A a, B b) {
    return ZKTX::FormatAllocWide(allocator, format, a, b);
}

zk_wchar* FormatOne(ZKKR::ZKAllocator* allocator, const zk_wchar* format, const FormatArgument& a) {
    if (a.kind == OrvaneFormatArgument::WideString) return FormatWith(allocator, format, a.text);
    return FormatWith(allocator, format, a.integer);
}

// The format engine takes its arguments by static type, so each mix of text and integer needs a
// call of its own.
zk_wchar* FormatTwo(ZKKR::ZKAllocator* allocator, const zk_wchar* format, const FormatArgument& a,
                    const FormatArgument& b) {
    const bool aText = a.kind == OrvaneFormatArgument::WideString;
    const bool bText = b.kind == OrvaneFormatArgument::WideString;
    if (aText && bText) return FormatWith(allocator, format, a.text, b.text);
    if (aText) return FormatWith(allocator, format, a.text, b.integer);
    if (bText) return FormatWith(allocator, format, a.integer, b.text);
    return FormatWith(allocator, format, a.integer, b.integer);
}

// Takes the format string from below its count arguments (1 or 2), the same layout Query uses, and
// replaces them all with the formatted string.
void Format(Context& context, zk_int32 count) {
    if (context.stack->top - context.base < count + 1) return Fail(context);
    const zk_int32 first = context.stack->top - count;
    // Copies: the cells may be overwritten by the push below.
    const OrvaneValue formatValue = context.stack->cells[first - 1];
    const OrvaneValue first0 = context.stack->cells[first];
    const OrvaneValue second = count == 2 ? context.stack->cells[first + 1] : OrvaneValue();
    context.stack->top = first - 1;
    static const zk_wchar kEmpty[] = {0};
    // Only a string value has text to fetch; any other kind is treated as an empty format.
    const zk_wchar* format = formatValue.IsString() ? formatValue.GetString()->GetText() : kEmpty;
    const FormatArgument arguments[2] = {ToFormatArgument(first0), ToFormatArgument(second)};
    const OrvaneFormatArgument kinds[2] = {arguments[0].kind, arguments[1].kind};
    // Must come before the engine is called: a conversion expecting text would take an integer
    // argument for a pointer.
    if (!OrvaneFormatCheck::IsSafe(format, kinds, count)) {
        // The engine would read arguments the script does not pass; format nothing instead.
        ZKLG::LogWarn(s_log, "script format refused: its conversions do not match its %d argument(s)", count);
        return PushString(context, kEmpty, 0);
    }
    // One allocator serves both the formatting and the Free below; the buffer must go back to
    // where it came from.
    ZKKR::ZKAllocator* allocator = StringAllocator(context);
    zk_wchar* text = count == 1 ? FormatOne(allocator, format, arguments[0])
                                : FormatTwo(allocator, format, arguments[0], arguments[1]);
    if (text == nullptr) return Push(context, OrvaneValue());
    zk_uint32 length = 0;
    while (text[length] != 0) ++length;
    PushString(context, text, length);
    // Freed only after PushString has read the text.
    allocator->Free(text);
}

void FormatOneArgument(Context& c) { Format(c, 1); }
void FormatTwoArguments(Context& c) { Format(c, 2); }

// Goes over the text twice: first to find the terminator and prove that the literal lies inside
// the code, then to copy it. For "AB" the first pass counts 2 units and moves the position by 6
// bytes, terminator included.
void StringLiteral(Context& context) {
    const zk_uint32 start = context.position;
    zk_uint32 units = 0;
    for (;;) {
        if (context.length - context.position < 2) return Fail(context);
        const zk_uint16 unit = ZKUT::LoadLittleEndian16(context.code + context.position);
        context.position += 2;
        if (unit == 0) break;
        ++units;
    }
    // The code's bytes need not be aligned for UTF-16: copy them out unit by unit.
    zk_wchar small[64];
    zk_wchar* text = small;
    ZKKR::ZKAllocator* allocator = StringAllocator(context);
    // The local buffer holds 63 units and the terminator; a literal of 64 units or more needs an
    // allocation.
    if (units >= 64) {
        text = static_cast<zk_wchar*>(allocator->Allocate((units + 1) * sizeof(zk_wchar)));
        // The position is already past the literal, so the evaluation carries on with a default
        // value in the string's place.
        if (text == nullptr) return Push(context, OrvaneValue());
    }
    for (zk_uint32 i = 0; i < units; ++i)
        text[i] = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(context.code + start + 2 * i));
    text[units] = 0;
    PushString(context, text, units);
    if (text != small) allocator->Free(text);
}

// Copies the top cell without popping it, so the value is still there for the next opcode. Opcodes
// 167 to 174 select temporaries 0 to 7, which belong to the shared stack and outlast this
// expression.
void StoreTemporary(Context& context) {
    if (context.stack->top <= context.base) return Fail(context);
    context.stack->temporaries[context.code[context.position - 1] - 167] = context.stack->cells[context.stack->top - 1];
}

// Opcodes 175 to 182 select temporaries 0 to 7, matching the stores 8 opcodes lower.
void LoadTemporary(Context& context) { Push(context, context.stack->temporaries[context.code[context.position - 1] - 175]); }

// Ends the whole expression early with integer 0 when its operand is false, otherwise lets the
// number through. This is a normal end, so `failed` stays clear. Truth is taken after truncation:
// 0.5 ends the expression, 2.5 continues as 2.5.
void Guard(Context& context) {
    // A copy, because the push below overwrites the cell it was popped from.
    const OrvaneValue x = Pop(context);
    if (context.failed) return;
    if (OrvaneEvaluator::IsTrue(x)) return Push(context, OrvaneEvaluator::Canonical(OrvaneEvaluator::NumberOf(x)));
    context.stack->top = context.base;
    Push(context, OrvaneValue::FromInt(0));
    context.ended = true;
}

// Without a machine or a called child the result is kUnsetResult, the same value opcode 186
// pushes.
void CalledChildResult(Context& context) {
    OrvaneMachine* child = context.machine != nullptr ? context.machine->GetCalledChild() : nullptr;
    if (child == nullptr) return Push(context, OrvaneValue::FromInt(OrvaneEvaluator::kUnsetResult));
    Push(context, static_cast<detail::OrvaneMachineBase*>(child)->GetResult());
}

void UnsetResult(Context& context) { Push(context, OrvaneValue::FromInt(OrvaneEvaluator::kUnsetResult)); }

// Every opcode below kOpcodeCount has an entry. Only 161 is null, which is harmless because
// Evaluate leaves its loop on that opcode before dispatching.
struct Table {
    Handler handlers[OrvaneEvaluator::kOpcodeCount];
    Table() {
        for (zk_int32 i = 0; i < 128; ++i) handlers[i] = PushSmallInteger;
        handlers[128] = PushFloat32;
        handlers[129] = PushFloat64;
        handlers[130] = PushInteger;
        handlers[131] = ReadOwnRegister;
        for (zk_int32 i = 132; i <= 139; ++i) handlers[i] = Query;
        // The order is the opcode order: Add is 140, Divide 144, IsNonZero 160. Inserting or
        // moving an entry changes the meaning of existing byte code.
        const Handler arithmetic[] = {Add, Negate, Subtract, Multiply, Divide, Less, Greater, LessEqual,
                                      GreaterEqual, Equal, NotEqual, Absolute, And, Or, Not, IsNegative,
                                      IsPositive, IsNotPositive, IsNotNegative, IsZero, IsNonZero};
        for (zk_int32 i = 0; i < 21; ++i) handlers[140 + i] = arithmetic[i];
        handlers[161] = nullptr;
        handlers[162] = Nothing;
        handlers[163] = FormatOneArgument;
        handlers[164] = FormatTwoArguments;
        handlers[165] = StringLiteral;
        handlers[166] = Nothing;
        for (zk_int32 i = 167; i <= 174; ++i) handlers[i] = StoreTemporary;
        for (zk_int32 i = 175; i <= 182; ++i) handlers[i] = LoadTemporary;
        handlers[183] = Guard;
        handlers[184] = ReadArgumentRegister;
        handlers[185] = CalledChildResult;
        handlers[186] = UnsetResult;
    }
};

const Table& GetTable() {
    // Built on the first call and constant afterwards, so evaluations can share it.
    static const Table table;
    return table;
}

}  // namespace OrvaneEvaluatorDetail

OrvaneValue OrvaneEvaluator::Canonical(double r) {
    // The range test comes first because converting a double outside it to an integer is
    // undefined. NaN fails both comparisons and goes on to the float return.
    if (r >= -2147483648.0 && r <= 2147483647.0) {
        const zk_int32 t = static_cast<zk_int32>(r);
        // Only whole numbers survive the round trip: 3.0 becomes integer 3, 3.5 becomes a float.
        // Negative zero compares equal to 0 and becomes integer 0.
        if (static_cast<double>(t) == r) return OrvaneValue::FromInt(t);
    }
    return OrvaneValue::FromFloat(static_cast<zk_float32>(r));
}

double OrvaneEvaluator::NumberOf(const OrvaneValue& value) {
    if (value.IsInt()) return value.GetInt();
    if (value.IsFloat()) return value.GetFloat();
    return 0.0;
}

bool OrvaneEvaluator::IsTrue(const OrvaneValue& value) { return value.ToInt() != 0; }

// Bytes 71, 67, 142, 161 push 7, push 3, subtract and end, which returns integer 4.
OrvaneValue OrvaneEvaluator::Evaluate(detail::OrvaneMachineImpl* machine, OrvaneEvaluationStack& stack,
                                      const zk_uint8* code, zk_uint32 length) {
    using namespace OrvaneEvaluatorDetail;
    if (code == nullptr || length == 0) return OrvaneValue::FromInt(0);
    // Taking the current top as base lets an evaluation start on a stack that already holds values
    // without touching them.
    Context context{machine, &stack, code, length, 0, stack.top, false, false};
    const Table& table = GetTable();
    for (;;) {
        // Running out of code before the end opcode is a failure, even if a value is already on
        // the stack.
        if (context.position >= context.length) {
            Fail(context);
            break;
        }
        const zk_uint8 opcode = code[context.position++];
        if (opcode == kEndOpcode) break;
        // Keeps the look-up below inside the handler table.
        if (opcode >= kOpcodeCount) {
            Fail(context);
            break;
        }
        table.handlers[opcode](context);
        if (context.ended) break;
    }
    // An expression that ends properly but leaves nothing above base also yields 0.
    if (context.failed || stack.top <= context.base) {
        stack.top = context.base;
        return OrvaneValue::FromInt(0);
    }
    const OrvaneValue result = stack.cells[--stack.top];
    // Byte code that leaves more than one value is not well formed; the stack goes back regardless
    // so later expressions of the same Update find their room.
    stack.top = context.base;
    return result;
}

OrvaneValue OrvaneEvaluator::Evaluate(detail::OrvaneMachineImpl* machine, OrvaneEvaluationStack& stack,
                                      const OrvaneEvaluatorRecord& record, const void* block) {
    if (record.IsEmpty()) return OrvaneValue::FromInt(0);
    return Evaluate(machine, stack, record.GetCode(block), record.codeLength);
}

}  // namespace Orvane
