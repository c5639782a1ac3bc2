// Expression trees: the conditions of an effect's state transitions. Every node answers a signed
// 32-bit integer or a 32-bit float for a live effect instance; integer trees are conditions (non-zero
// fires), float trees only feed the float comparisons.
//
// A node owns its operands; destroying a node destroys its left operand, then its right (a missing
// operand is skipped, so a tree cut short by a failed read is still released whole). Nodes live on
// the effect library's parameter allocator: `new` answers null when it is exhausted, `delete` gives
// the block back with the node's own size. Evaluate is O(nodes), allocates nothing, changes nothing
// and takes no lock; it expects a complete tree.
//
// Integer arithmetic wraps (two's complement); a division by 0 answers 0 and -2147483648 / -1 answers
// -2147483648. Ticks become whole milliseconds rounded half away from zero in double precision;
// values outside the 32-bit range saturate and NaN gives 0. A reference that finds no parameter, or
// one of another value family, answers 0.
#pragma once

#include <cstddef>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"

namespace FFX {

class FXEffectInstance;
class FXManager;

// Whole milliseconds of seconds, widened to double first: x * 1000 +- 0.5 truncated toward zero.
zk_int32 FXExpressionTickToMilliseconds(zk_float32 seconds);

// The two roots. T is zk_int32 or zk_float32.
template <class T>
class FXEvaluatable {
public:
    typedef T Value;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<FXEvaluatable>(); }
    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const = 0;
    virtual T Evaluate(FXEffectInstance* context, FXManager* manager) const = 0;
    virtual ~FXEvaluatable() = default;

    FXEvaluatable(const FXEvaluatable&) = delete;
    FXEvaluatable& operator=(const FXEvaluatable&) = delete;

protected:
    FXEvaluatable() = default;
};

// Declares the class's runtime-class accessors (static and virtual).
#define FX_EXPRESSION_RUNTIME_CLASS(Class)                                                              \
    static ZKRF::ZKRuntimeClass* GetRuntimeClassStatic() { return ZKRF::GetRuntimeClassOf<Class>(); } \
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return GetRuntimeClassStatic(); }

template <class T>
class FXEvaluatableConstant : public FXEvaluatable<T> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableConstant)
    T Evaluate(FXEffectInstance*, FXManager*) const override { return value; }
    T value = 0;
};

// The time since the instance entered its state: seconds for float, milliseconds for integer.
template <class T>
class FXEvaluatableCurrentTick : public FXEvaluatable<T> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableCurrentTick)
    T Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// The time of the whole instance, as above.
template <class T>
class FXEvaluatableTotalTick : public FXEvaluatable<T> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableTotalTick)
    T Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// The parameter under (selector, index) of the instance (see LookUpParam).
class FXEvaluatableIntReference : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableIntReference)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
    zk_uint16 selector = 0;
    zk_int16 index = 0;
};

class FXEvaluatableTickToMillisecondReference : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableTickToMillisecondReference)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
    zk_uint16 selector = 0;
    zk_int16 index = 0;
};

class FXEvaluatableFloatReference : public FXEvaluatable<zk_float32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableFloatReference)
    zk_float32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
    zk_uint16 selector = 0;
    zk_int16 index = 0;
};

class FXEvaluatableTickToSecondReference : public FXEvaluatable<zk_float32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableTickToSecondReference)
    zk_float32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
    zk_uint16 selector = 0;
    zk_int16 index = 0;
};

// Two operands of type Operand under a node of result R; left is the first operand.
template <class R, class Operand>
class FXEvaluatableBinaryNode : public FXEvaluatable<R> {
public:
    ~FXEvaluatableBinaryNode() override;
    FXEvaluatable<Operand>* left = nullptr;
    FXEvaluatable<Operand>* right = nullptr;
};

template <class T>
class FXEvaluatableArithmeticOperator : public FXEvaluatableBinaryNode<T, T> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableArithmeticOperator)
};

// Comparisons of T operands (and, for integers, And and Or): an integer truth value.
template <class T>
class FXEvaluatableLogicalOperator : public FXEvaluatableBinaryNode<zk_int32, T> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableLogicalOperator)
};

// Operators: right evaluated first, then left (And and Or: left first, short-circuit).
#define FX_EXPRESSION_OPERATOR(Class, Base, Result)                                  \
    template <class T>                                                                 \
    class Class : public Base<T> {                                                     \
    public:                                                                            \
        FX_EXPRESSION_RUNTIME_CLASS(Class)                                             \
        Result Evaluate(FXEffectInstance* context, FXManager* manager) const override; \
    };
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorAdd, FXEvaluatableArithmeticOperator, T)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorSub, FXEvaluatableArithmeticOperator, T)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorMul, FXEvaluatableArithmeticOperator, T)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorDiv, FXEvaluatableArithmeticOperator, T)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorGE, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorGT, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorLE, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorLT, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorEQ, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorNE, FXEvaluatableLogicalOperator, zk_int32)
// Integer operands only.
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorAnd, FXEvaluatableLogicalOperator, zk_int32)
FX_EXPRESSION_OPERATOR(FXEvaluatableOperatorOr, FXEvaluatableLogicalOperator, zk_int32)
#undef FX_EXPRESSION_OPERATOR

class FXEvaluatableOperatorNot : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableOperatorNot)
    ~FXEvaluatableOperatorNot() override;
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
    FXEvaluatable<zk_int32>* operand = nullptr;
};

// The number of child instances (0 without any).
class FXEvaluatableChildExists : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableChildExists)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// 1 until the instance's parent link was first set to another instance, then 0 for good.
class FXEvaluatableParentExists : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableParentExists)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// The distance from the instance's position to the camera (the adapter's parent matrix, row 3),
// truncated toward zero; 0 without an adapter matrix.
class FXEvaluatableDistanceFromCamera : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableDistanceFromCamera)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// 1 while the instance's effect root does not chain (emitting actions do nothing), else 0.
class FXEvaluatableEmittersStopped : public FXEvaluatable<zk_int32> {
public:
    FX_EXPRESSION_RUNTIME_CLASS(FXEvaluatableEmittersStopped)
    zk_int32 Evaluate(FXEffectInstance* context, FXManager* manager) const override;
};

// Known by name only: no stored form makes them and nothing evaluates them.
class FXEvaluatableEndParticle : public FXEvaluatable<zk_int32> {};
class FXEvaluatableEndSystemEffect : public FXEvaluatable<zk_int32> {
    zk_uint32 m_words[3] = {0, 0, 0};
};
class FXEvaluatableCheckLevel : public FXEvaluatable<zk_int32> {
    zk_uint32 m_word = 0;
};
class FXEvaluatableResetLevelSingle : public FXEvaluatable<zk_int32> {
    zk_uint32 m_word = 0;
};
class FXEvaluatableResetLevel : public FXEvaluatable<zk_int32> {
    zk_uint32 m_words[2] = {0, 0};
};

#undef FX_EXPRESSION_RUNTIME_CLASS

// Names the 48 node classes and links their bases, in start-up order. Runs once.
void RegisterExpressionNodes();

}  // namespace FFX
