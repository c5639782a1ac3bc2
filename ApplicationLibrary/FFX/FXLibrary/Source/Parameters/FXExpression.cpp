/*
 * Evaluates expression trees against a running effect instance, each node answering an integer or
 * a float whenever its Evaluate is called. Leaves read the effect's ticks, its parameters or its
 * state; inner nodes evaluate their operands with the same context and manager and combine the
 * answers, with comparisons and logic giving integer 1 or 0. A node owns its operands, and its
 * memory comes from the parameter allocator, so deleting a root releases the whole tree through
 * that allocator. RegisterExpressionNodes is separate from evaluation: it gives the node types
 * their reflection names and base links.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"

#include <cmath>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"

namespace FFX {

namespace FXExpressionDetail {

// Nodes hold pointers: the allocator's pointer alignment, whatever the size.
constexpr zk_size_t kNodeAlignment = alignof(void*);

// The value a reference of family F finds, or F's default (0) when the pair names no parameter or
// one of another family.
template <class F>
typename F::Value Referenced(const FXEffectInstance* context, zk_uint16 selector, zk_int16 index) {
    // The lookup runs on every evaluation and nothing is cached in the node, so a reference
    // follows whatever parameter the context holds at that moment.
    const F* param = CastParam<F>(LookUpParam(context, selector, index));
    return param != nullptr ? param->GetValue(context) : F::DefaultValue();
}

// Picks the unit of a tick from the node's result type: integer expressions count milliseconds,
// float expressions keep seconds. A tick of 1.5 is therefore 1500 in an integer tree and 1.5 in a
// float tree, and constants compared with it must use the same unit.
template <class T>
T TickValue(zk_float32 seconds) {
    if constexpr (std::is_integral_v<T>)
        return FXExpressionTickToMilliseconds(seconds);
    else
        return seconds;
}

// Two's-complement arithmetic, computed unsigned so that overflow is defined.
inline zk_int32 Wrap(zk_uint32 value) { return static_cast<zk_int32>(value); }

}  // namespace FXExpressionDetail

// Converts seconds to whole milliseconds, rounding halves away from zero.
zk_int32 FXExpressionTickToMilliseconds(zk_float32 seconds) {
    const zk_float64 x = static_cast<zk_float64>(seconds);
    // The half takes the sign of the value so that both directions round alike: 0.0625 s gives
    // 62.5 + 0.5 = 63, and -0.0625 s gives -62.5 - 0.5 = -63. The work is done in 64-bit floats,
    // and the range limit is left to SaturateToInt.
    return SaturateToInt(x >= 0.0 ? x * 1000.0 + 0.5 : x * 1000.0 - 0.5);
}

// Allocates a node from the parameter allocator. Because the operator is noexcept, a null return
// makes the new expression yield null without running the constructor, so whoever builds a node
// has to test the pointer before using it.
template <class T>
void* FXEvaluatable<T>::operator new(std::size_t size) noexcept {
    FXEnvironmentAllocator* allocator = GetParameterAllocator();
    return allocator != nullptr ? allocator->Allocate(size, FXExpressionDetail::kNodeAlignment) : nullptr;
}

// Hands a node back with its size and the alignment used to allocate it. The allocator is fetched
// again here instead of being remembered per node, so the one in place at deletion must be the one
// that supplied the block.
template <class T>
void FXEvaluatable<T>::operator delete(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    GetParameterAllocator()->Free(block, size, FXExpressionDetail::kNodeAlignment);
}

// Reads the context's stateTick, in the unit that T selects; without a context the tick is 0.
template <class T>
T FXEvaluatableCurrentTick<T>::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionDetail::TickValue<T>(context != nullptr ? context->stateTick : 0.0f);
}

// Same as the current-tick node, but reads totalTick.
template <class T>
T FXEvaluatableTotalTick<T>::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionDetail::TickValue<T>(context != nullptr ? context->totalTick : 0.0f);
}

zk_int32 FXEvaluatableIntReference::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionDetail::Referenced<FXIntParam>(context, selector, index);
}

// Reads the same FXTickParam family as the seconds reference below, then converts, so an integer
// expression sees a tick parameter of 0.25 as 250.
zk_int32 FXEvaluatableTickToMillisecondReference::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionTickToMilliseconds(FXExpressionDetail::Referenced<FXTickParam>(context, selector, index));
}

zk_float32 FXEvaluatableFloatReference::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionDetail::Referenced<FXFloatParam>(context, selector, index);
}

zk_float32 FXEvaluatableTickToSecondReference::Evaluate(FXEffectInstance* context, FXManager*) const {
    return FXExpressionDetail::Referenced<FXTickParam>(context, selector, index);
}

// Deletes both operands, which in turn delete theirs. An operand must therefore belong to one
// parent only, since a shared subtree would be freed twice. A null operand is harmless here, but
// Evaluate needs both to be set.
template <class R, class Operand>
FXEvaluatableBinaryNode<R, Operand>::~FXEvaluatableBinaryNode() {
    delete left;
    left = nullptr;
    delete right;
    right = nullptr;
}

template <class T>
T FXEvaluatableOperatorAdd<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    // Separate statements fix the order, right operand first and then left; inside one expression
    // C++ would leave it unspecified. The other arithmetic nodes and the comparisons keep the same
    // order.
    const T r = this->right->Evaluate(context, manager);
    const T l = this->left->Evaluate(context, manager);
    if constexpr (std::is_integral_v<T>)
        return FXExpressionDetail::Wrap(static_cast<zk_uint32>(l) + static_cast<zk_uint32>(r));
    else
        return l + r;
}

template <class T>
T FXEvaluatableOperatorSub<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    const T r = this->right->Evaluate(context, manager);
    const T l = this->left->Evaluate(context, manager);
    if constexpr (std::is_integral_v<T>)
        return FXExpressionDetail::Wrap(static_cast<zk_uint32>(l) - static_cast<zk_uint32>(r));
    else
        return l - r;
}

template <class T>
T FXEvaluatableOperatorMul<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    const T r = this->right->Evaluate(context, manager);
    const T l = this->left->Evaluate(context, manager);
    // The unsigned product keeps the low 32 bits, so 65536 * 65536 gives 0, while small negative
    // operands still come out right: -2 * 3 gives -6.
    if constexpr (std::is_integral_v<T>)
        return FXExpressionDetail::Wrap(static_cast<zk_uint32>(l) * static_cast<zk_uint32>(r));
    else
        return l * r;
}

template <class T>
T FXEvaluatableOperatorDiv<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    const T r = this->right->Evaluate(context, manager);
    const T l = this->left->Evaluate(context, manager);
    if constexpr (std::is_integral_v<T>) {
        // Neither case may trap: a zero divisor answers 0, the one overflowing quotient wraps.
        if (r == 0) return 0;
        // Negating in unsigned arithmetic equals dividing by -1: 7 gives -7. For -2147483648 the
        // true quotient does not fit, and the result is -2147483648 again.
        if (r == -1) return FXExpressionDetail::Wrap(0u - static_cast<zk_uint32>(l));
        return l / r;
    } else {
        // The float branch has no zero test: IEEE division by zero gives an infinity, or NaN for 0
        // / 0, and does not trap by default.
        return l / r;
    }
}

// Defines Evaluate for one comparison class. The operands have type T but the answer is an integer
// 1 or 0, so float comparisons can feed the integer logic nodes. With a NaN operand every
// comparison gives 0 except !=, which gives 1.
#define FX_EXPRESSION_COMPARISON(Class, op)                                                      \
    template <class T>                                                                             \
    zk_int32 Class<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {            \
        const T r = this->right->Evaluate(context, manager);                                       \
        const T l = this->left->Evaluate(context, manager);                                        \
        return (l op r) ? 1 : 0;                                                                   \
    }
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorGE, >=)
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorGT, >)
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorLE, <=)
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorLT, <)
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorEQ, ==)
FX_EXPRESSION_COMPARISON(FXEvaluatableOperatorNE, !=)
#undef FX_EXPRESSION_COMPARISON

template <class T>
zk_int32 FXEvaluatableOperatorAnd<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    // Unlike arithmetic, logic starts on the left and skips the right operand once the answer is
    // settled. Operands count as true when nonzero and are not combined bitwise, so 1 and 2
    // together give 1.
    if (this->left->Evaluate(context, manager) == 0) return 0;
    return this->right->Evaluate(context, manager) != 0 ? 1 : 0;
}

template <class T>
zk_int32 FXEvaluatableOperatorOr<T>::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    // A nonzero left operand settles the answer as 1, whatever its value, and the right operand is
    // not evaluated.
    if (this->left->Evaluate(context, manager) != 0) return 1;
    return this->right->Evaluate(context, manager) != 0 ? 1 : 0;
}

// The single operand is owned in the same way as those of a binary node.
FXEvaluatableOperatorNot::~FXEvaluatableOperatorNot() {
    delete operand;
    operand = nullptr;
}

zk_int32 FXEvaluatableOperatorNot::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    return operand->Evaluate(context, manager) == 0 ? 1 : 0;
}

// Answers the child count itself, not 1 or 0. With three children the logic nodes see true, but a
// comparison with 1 fails; compare with 0 to test for existence.
zk_int32 FXEvaluatableChildExists::Evaluate(FXEffectInstance* context, FXManager*) const {
    return context != nullptr ? context->GetChildCount() : 0;
}

// Answers 1 while the context's parentChanged is 0, and 0 once it is set or when there is no
// context.
zk_int32 FXEvaluatableParentExists::Evaluate(FXEffectInstance* context, FXManager*) const {
    return context != nullptr && context->parentChanged == 0 ? 1 : 0;
}

// Measures the straight-line distance between the effect and the manager's adapter matrix, as an
// integer. A missing context, manager or matrix gives 0, which an expression cannot tell from a
// distance of zero.
zk_int32 FXEvaluatableDistanceFromCamera::Evaluate(FXEffectInstance* context, FXManager* manager) const {
    const Matrix44* camera = manager != nullptr ? manager->GetAdapterParentMatrix() : nullptr;
    if (context == nullptr || camera == nullptr) return 0;
    const Matrix34& m = context->world;
    // The two matrices store their position differently: the 4x4 one in its fourth row, the 3x4
    // one in the w column of its three rows.
    const zk_float32 dx = camera->row[3].x - m.row[0].w;
    const zk_float32 dy = camera->row[3].y - m.row[1].w;
    const zk_float32 dz = camera->row[3].z - m.row[2].w;
    // Offsets of 3, 12 and 4 in x, y and z give (9 + 16) + 144 = 169, so the distance is 13.
    // Regrouping the sum could change the last bits of the float.
    const zk_float32 squared = (dx * dx + dz * dz) + dy * dy;
    return SaturateToInt(static_cast<zk_float64>(std::sqrt(squared)));
}

// Answers 0 only when the context has a root whose chainEnabled is nonzero. A missing context or
// root counts as stopped and gives 1, unlike the other state nodes, which fall back to 0.
zk_int32 FXEvaluatableEmittersStopped::Evaluate(FXEffectInstance* context, FXManager*) const {
    const bool chains = context != nullptr && context->root != nullptr && context->root->chainEnabled != 0;
    return chains ? 0 : 1;
}

// The template bodies above are visible only in this source file, so each type used elsewhere has
// to be instantiated here; a new operand type without its line would fail at link time.
template class FXEvaluatable<zk_int32>;
template class FXEvaluatable<zk_float32>;
template class FXEvaluatableCurrentTick<zk_int32>;
template class FXEvaluatableCurrentTick<zk_float32>;
template class FXEvaluatableTotalTick<zk_int32>;
template class FXEvaluatableTotalTick<zk_float32>;
template class FXEvaluatableBinaryNode<zk_int32, zk_int32>;
template class FXEvaluatableBinaryNode<zk_float32, zk_float32>;
// An integer result over float operands, the shape that float comparisons need.
template class FXEvaluatableBinaryNode<zk_int32, zk_float32>;
template class FXEvaluatableOperatorAdd<zk_int32>;
template class FXEvaluatableOperatorAdd<zk_float32>;
template class FXEvaluatableOperatorSub<zk_int32>;
template class FXEvaluatableOperatorSub<zk_float32>;
template class FXEvaluatableOperatorMul<zk_int32>;
template class FXEvaluatableOperatorMul<zk_float32>;
template class FXEvaluatableOperatorDiv<zk_int32>;
template class FXEvaluatableOperatorDiv<zk_float32>;
template class FXEvaluatableOperatorGE<zk_int32>;
template class FXEvaluatableOperatorGE<zk_float32>;
template class FXEvaluatableOperatorGT<zk_int32>;
template class FXEvaluatableOperatorGT<zk_float32>;
template class FXEvaluatableOperatorLE<zk_int32>;
template class FXEvaluatableOperatorLE<zk_float32>;
template class FXEvaluatableOperatorLT<zk_int32>;
template class FXEvaluatableOperatorLT<zk_float32>;
template class FXEvaluatableOperatorEQ<zk_int32>;
template class FXEvaluatableOperatorEQ<zk_float32>;
template class FXEvaluatableOperatorNE<zk_int32>;
template class FXEvaluatableOperatorNE<zk_float32>;
// The logic nodes are instantiated for integers only; a float has to pass through a comparison
// first to become a truth value.
template class FXEvaluatableOperatorAnd<zk_int32>;
template class FXEvaluatableOperatorOr<zk_int32>;

// Names the node types for reflection and links each to its base. The flag is set before the work
// starts, so later calls return at once and nothing is registered twice.
void RegisterExpressionNodes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    typedef zk_float32 F;
    typedef zk_int32 I;
    // The two evaluatable roots are named directly because they get no base link here; the entries
    // below lead back to one of them.
    ZKRF::NameClass<FXEvaluatable<F>>(ZKRF_NAMES("FXEvaluatable<zk_float32>"));
    ZKRF::NameClass<FXEvaluatable<I>>(ZKRF_NAMES("FXEvaluatable<zk_int32>"));
// The name is passed as its own string because stringizing the class argument would produce the
// local alias, such as FXEvaluatable<F>, and not the full type name.
#define FX_EXPRESSION_NODE(Class, Name, Base)               \
    ZKRF::NameClass<Class>(ZKRF_NAMES(Name));               \
    ZKRF::LinkBaseClass<Class, Base>();
    // A base is listed before the classes that link to it. The base also follows the result type,
    // not the operand type, which is why the float logical operator links to the integer
    // evaluatable.
    FX_EXPRESSION_NODE(FXEvaluatableConstant<F>, "FXEvaluatableConstant<zk_float32>", FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableCurrentTick<F>, "FXEvaluatableCurrentTick<zk_float32>", FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableTotalTick<F>, "FXEvaluatableTotalTick<zk_float32>", FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableFloatReference, "FXEvaluatableFloatReference", FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableTickToSecondReference, "FXEvaluatableTickToSecondReference", FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableArithmeticOperator<F>, "FXEvaluatableArithmeticOperator<zk_float32>",
                       FXEvaluatable<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorAdd<F>, "FXEvaluatableOperatorAdd<zk_float32>",
                       FXEvaluatableArithmeticOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorSub<F>, "FXEvaluatableOperatorSub<zk_float32>",
                       FXEvaluatableArithmeticOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorMul<F>, "FXEvaluatableOperatorMul<zk_float32>",
                       FXEvaluatableArithmeticOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorDiv<F>, "FXEvaluatableOperatorDiv<zk_float32>",
                       FXEvaluatableArithmeticOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableLogicalOperator<F>, "FXEvaluatableLogicalOperator<zk_float32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorGE<F>, "FXEvaluatableOperatorGE<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorGT<F>, "FXEvaluatableOperatorGT<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorLE<F>, "FXEvaluatableOperatorLE<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorLT<F>, "FXEvaluatableOperatorLT<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorEQ<F>, "FXEvaluatableOperatorEQ<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorNE<F>, "FXEvaluatableOperatorNE<zk_float32>", FXEvaluatableLogicalOperator<F>)
    FX_EXPRESSION_NODE(FXEvaluatableConstant<I>, "FXEvaluatableConstant<zk_int32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableCurrentTick<I>, "FXEvaluatableCurrentTick<zk_int32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableTotalTick<I>, "FXEvaluatableTotalTick<zk_int32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableIntReference, "FXEvaluatableIntReference", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableTickToMillisecondReference, "FXEvaluatableTickToMillisecondReference",
                       FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableArithmeticOperator<I>, "FXEvaluatableArithmeticOperator<zk_int32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorAdd<I>, "FXEvaluatableOperatorAdd<zk_int32>",
                       FXEvaluatableArithmeticOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorSub<I>, "FXEvaluatableOperatorSub<zk_int32>",
                       FXEvaluatableArithmeticOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorMul<I>, "FXEvaluatableOperatorMul<zk_int32>",
                       FXEvaluatableArithmeticOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorDiv<I>, "FXEvaluatableOperatorDiv<zk_int32>",
                       FXEvaluatableArithmeticOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorNot, "FXEvaluatableOperatorNot", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableLogicalOperator<I>, "FXEvaluatableLogicalOperator<zk_int32>", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorAnd<I>, "FXEvaluatableOperatorAnd<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorOr<I>, "FXEvaluatableOperatorOr<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorGE<I>, "FXEvaluatableOperatorGE<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorGT<I>, "FXEvaluatableOperatorGT<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorLE<I>, "FXEvaluatableOperatorLE<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorLT<I>, "FXEvaluatableOperatorLT<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorEQ<I>, "FXEvaluatableOperatorEQ<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableOperatorNE<I>, "FXEvaluatableOperatorNE<zk_int32>", FXEvaluatableLogicalOperator<I>)
    FX_EXPRESSION_NODE(FXEvaluatableChildExists, "FXEvaluatableChildExists", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableParentExists, "FXEvaluatableParentExists", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableDistanceFromCamera, "FXEvaluatableDistanceFromCamera", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableEmittersStopped, "FXEvaluatableEmittersStopped", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableEndParticle, "FXEvaluatableEndParticle", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableEndSystemEffect, "FXEvaluatableEndSystemEffect", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableCheckLevel, "FXEvaluatableCheckLevel", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableResetLevelSingle, "FXEvaluatableResetLevelSingle", FXEvaluatable<I>)
    FX_EXPRESSION_NODE(FXEvaluatableResetLevel, "FXEvaluatableResetLevel", FXEvaluatable<I>)
#undef FX_EXPRESSION_NODE
}

}  // namespace FFX
