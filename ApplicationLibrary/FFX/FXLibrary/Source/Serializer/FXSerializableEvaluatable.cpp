/*
 * Reads and writes an expression tree node by node, driven by two constant tables, one per result
 * type, that tie a kind and an operand type to a node class, its factory and its two body
 * functions. Saving finds the row by the node's runtime class, loading by the two words it reads.
 * The row's body then handles the payload; for operators it attaches a new holder to each operand
 * slot and re-enters _Serialize through the archive. A per-thread depth count bounds that
 * recursion.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"

#include <new>
#include <type_traits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableConstructor.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKConcreteMethodInvoker.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/ZKSerializeRoutines.h"

namespace FFX {

namespace FXSerializableEvaluatableDetail {

// Operand types of the stored body.
constexpr zk_uint32 kIntOperands = 1;
// Operand type and result type are separate: a comparison of two floats answers an integer, so it
// sits in the integer table with this word.
constexpr zk_uint32 kFloatOperands = 2;
// Leaves store this word too, so a body starts with two words whatever the node.
constexpr zk_uint32 kNoOperands = 3;

// Node records entered on this thread and not yet left, both holders together.
thread_local zk_int32 t_depth = 0;

// One level of a tree being read or written; entering one beyond the limit ends the run before
// anything of it is read or written, so a file cannot exhaust the stack.
class Depth {
public:
    // The root enters with the count at 0 and the 64th level at 63; the next finds 64 and ends the
    // run. Testing before the increment means a refused level was never counted.
    explicit Depth(ZKSZ::ZKArchive& archive) {
        if (t_depth >= FXSerializableEvaluatable<zk_int32>::kMaxDepth) ZKSZ::SerializerAbort(archive);
        ++t_depth;
    }
    // Runs once the node's operands are done, so siblings do not add up: the count is the length
    // of the path from the root.
    ~Depth() { --t_depth; }
    // A copy would decrement a second time for one increment.
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
};

template <class Archive>
constexpr bool kLoading = std::is_same_v<Archive, ZKSZ::ZKIArchive>;

// The record of the node in slot, through a holder of its result type.
template <class U, class Archive>
void Nested(Archive& archive, FXObjectType* owner, FXEvaluatable<U>** slot) {
    // U comes from the slot, not from the enclosing node: a float comparison found in the integer
    // table reads its operands through float holders and so from the float table.
    FXSerializableEvaluatable<U> holder;
    holder.Attach(owner, slot);
    if constexpr (kLoading<Archive>)
        ZKSZ::LoadObject(archive, holder);
    else
        ZKSZ::SaveObject(archive, holder);
    holder.Detach();
}

// What follows the two words, for either direction.
template <class Node, class Archive>
void Payload(Archive& archive, Node* node, FXObjectType* owner) {
    // The member names choose the layout, and the first match wins. A node class with none of them
    // has no payload, and its record ends after the two words. Renaming or adding such a member in
    // a node class changes what is stored.
    if constexpr (requires { node->value; }) {
        auto value = node->value;
        ZKSZ::SerializeValue(archive, value);
        if constexpr (kLoading<Archive>) node->value = value;
    } else if constexpr (requires { node->selector; }) {
        // Only the low 16 bits of each word are kept; the index reads back signed.
        zk_uint32 selector = node->selector;
        zk_int32 index = node->index;
        ZKSZ::SerializeValue(archive, selector);
        ZKSZ::SerializeValue(archive, index);
        if constexpr (kLoading<Archive>) {
            node->selector = static_cast<zk_uint16>(selector & 0xFFFFu);
            // A stored 0xFFFFFFFF is cut to 0xFFFF and becomes -1; 0x00018000 is cut to 0x8000 and
            // becomes -32768.
            node->index = static_cast<zk_int16>(static_cast<zk_uint16>(static_cast<zk_uint32>(index) & 0xFFFFu));
        }
    } else if constexpr (requires { node->operand; }) {
        Nested(archive, owner, &node->operand);
    } else if constexpr (requires { node->left; }) {
        // This order is the file layout. A subtraction with left 5 and right 3 stores the record
        // of 3 first; exchanging these two lines would load it as left 3, right 5.
        Nested(archive, owner, &node->right);
        Nested(archive, owner, &node->left);
    }
}

// One accepted node form. Lookups take the first match, so within a table neither a (kind,
// operands) pair nor a class may appear twice.
template <class T>
struct Row {
    zk_uint32 kind;
    zk_uint32 operands;
    // A function, called at lookup, so building the table needs no runtime class.
    ZKRF::ZKRuntimeClass* (*runtimeClass)();
    FXEvaluatable<T>* (*make)();
    void (*load)(ZKSZ::ZKIArchive& archive, FXEvaluatable<T>* node, FXObjectType* owner);
    void (*save)(ZKSZ::ZKOArchive& archive, FXEvaluatable<T>* node, FXObjectType* owner);
};

template <class T, class Node>
FXEvaluatable<T>* Make() {
    return new Node();  // null when the parameter allocator is exhausted
}

// The cast is unchecked. It holds because the node was either built by this row's make or matched
// by this row's runtimeClass before the call.
template <class T, class Node, class Archive>
void Body(Archive& archive, FXEvaluatable<T>* node, FXObjectType* owner) {
    Payload(archive, static_cast<Node*>(node), owner);
}

// Takes the class, factory and both bodies from the one Node, so they cannot disagree. T is the
// node's result type, even where its operands differ.
template <class T, class Node>
constexpr Row<T> RowOf(zk_uint32 kind, zk_uint32 operands) {
    return Row<T>{kind,
                  operands,
                  &ZKRF::GetRuntimeClassOf<Node>,
                  &Make<T, Node>,
                  &Body<T, Node, ZKSZ::ZKIArchive>,
                  &Body<T, Node, ZKSZ::ZKOArchive>};
}

typedef zk_int32 I;
typedef zk_float32 F;

// Kind numbers are file format, so a changed number breaks stored effects. Comparisons appear
// twice under one kind: 10 with operand word 1 is GE on integers, 10 with 2 is GE on floats.
const Row<I> kIntRows[] = {
    RowOf<I, FXEvaluatableConstant<I>>(1, kNoOperands),
    RowOf<I, FXEvaluatableIntReference>(2, kNoOperands),
    RowOf<I, FXEvaluatableTickToMillisecondReference>(3, kNoOperands),
    RowOf<I, FXEvaluatableCurrentTick<I>>(4, kNoOperands),
    RowOf<I, FXEvaluatableTotalTick<I>>(5, kNoOperands),
    RowOf<I, FXEvaluatableOperatorAnd<I>>(8, kIntOperands),
    RowOf<I, FXEvaluatableOperatorOr<I>>(9, kIntOperands),
    RowOf<I, FXEvaluatableOperatorGE<I>>(10, kIntOperands),
    RowOf<I, FXEvaluatableOperatorGE<F>>(10, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorGT<I>>(11, kIntOperands),
    RowOf<I, FXEvaluatableOperatorGT<F>>(11, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorLE<I>>(12, kIntOperands),
    RowOf<I, FXEvaluatableOperatorLE<F>>(12, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorLT<I>>(13, kIntOperands),
    RowOf<I, FXEvaluatableOperatorLT<F>>(13, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorEQ<I>>(14, kIntOperands),
    RowOf<I, FXEvaluatableOperatorEQ<F>>(14, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorNE<I>>(15, kIntOperands),
    RowOf<I, FXEvaluatableOperatorNE<F>>(15, kFloatOperands),
    RowOf<I, FXEvaluatableOperatorAdd<I>>(16, kIntOperands),
    RowOf<I, FXEvaluatableOperatorSub<I>>(17, kIntOperands),
    RowOf<I, FXEvaluatableOperatorMul<I>>(18, kIntOperands),
    RowOf<I, FXEvaluatableOperatorDiv<I>>(19, kIntOperands),
    RowOf<I, FXEvaluatableOperatorNot>(20, kIntOperands),
    RowOf<I, FXEvaluatableChildExists>(21, kNoOperands),
    RowOf<I, FXEvaluatableParentExists>(22, kNoOperands),
    RowOf<I, FXEvaluatableDistanceFromCamera>(23, kNoOperands),
    RowOf<I, FXEvaluatableEmittersStopped>(24, kNoOperands),
};

// Shares the operator kinds 16 to 19 with the integer table but has its own tick kinds, 6 and 7
// instead of 4 and 5. It has no comparisons, so one read into a float slot finds no row and ends
// the load.
const Row<F> kFloatRows[] = {
    RowOf<F, FXEvaluatableConstant<F>>(1, kNoOperands),
    RowOf<F, FXEvaluatableFloatReference>(2, kNoOperands),
    RowOf<F, FXEvaluatableTickToSecondReference>(3, kNoOperands),
    RowOf<F, FXEvaluatableCurrentTick<F>>(6, kNoOperands),
    RowOf<F, FXEvaluatableTotalTick<F>>(7, kNoOperands),
    RowOf<F, FXEvaluatableOperatorAdd<F>>(16, kFloatOperands),
    RowOf<F, FXEvaluatableOperatorSub<F>>(17, kFloatOperands),
    RowOf<F, FXEvaluatableOperatorMul<F>>(18, kFloatOperands),
    RowOf<F, FXEvaluatableOperatorDiv<F>>(19, kFloatOperands),
};

// Left undefined for other types, so a holder of another result type fails to compile.
template <class T>
struct Table;
template <>
struct Table<I> {
    static const Row<I>* Begin() { return kIntRows; }
    static const Row<I>* End() { return kIntRows + sizeof(kIntRows) / sizeof(kIntRows[0]); }
};
template <>
struct Table<F> {
    static const Row<F>* Begin() { return kFloatRows; }
    static const Row<F>* End() { return kFloatRows + sizeof(kFloatRows) / sizeof(kFloatRows[0]); }
};

// Both words must match: kind 16 with operand word 2 is a float addition, and looking it up in the
// integer table gives null.
template <class T>
const Row<T>* FindPair(zk_uint32 kind, zk_uint32 operands) {
    for (const Row<T>* row = Table<T>::Begin(); row != Table<T>::End(); ++row)
        if (row->kind == kind && row->operands == operands) return row;
    return nullptr;
}

// Compares for the exact class: a node whose runtime class merely derives from a listed one is not
// found, and the save ends instead of storing it as its base.
template <class T>
const Row<T>* FindClass(const ZKRF::ZKRuntimeClass* runtimeClass) {
    for (const Row<T>* row = Table<T>::Begin(); row != Table<T>::End(); ++row)
        if (row->runtimeClass() == runtimeClass) return row;
    return nullptr;
}

template <class T>
void Register(const char* name, const zk_wchar* wideName) {
    typedef FXSerializableEvaluatable<T> Holder;
    // Both methods share the name _Serialize; these pointer types select the overload in the casts
    // below.
    typedef void (Holder::*LoadForm)(ZKSZ::ZKIArchive&, const zk_uint32);
    typedef void (Holder::*SaveForm)(ZKSZ::ZKOArchive&, const zk_uint32);
    ZKRF::NameClass<Holder>(name, wideName);
    static const FXSerializableConstructor<FXSerializableEvaluatable<T>> constructor;
    // Static because registration is handed the invokers' addresses, which must outlive this call;
    // each T gets its own pair.
    static const auto load = ZKRF::MakeMethodInvoker(static_cast<LoadForm>(&Holder::_Serialize));
    static const auto save = ZKRF::MakeMethodInvoker(static_cast<SaveForm>(&Holder::_Serialize));
    ZKRF::RegisterMethodOf<Holder>(&load, ZKRF_NAMES("_Serialize"));
    ZKRF::RegisterMethodOf<Holder>(&save, ZKRF_NAMES("_Serialize"));
}

}  // namespace FXSerializableEvaluatableDetail

// Borrows both pointers, and the slot must stay valid until Detach. Null is accepted here and ends
// the run later, in _Serialize.
template <class T>
bool FXSerializableEvaluatable<T>::Attach(FXObjectType* owner, FXEvaluatable<T>** target) {
    m_owner = owner;
    m_target = target;
    return true;
}

template <class T>
bool FXSerializableEvaluatable<T>::Detach() {
    m_owner = nullptr;
    m_target = nullptr;
    return true;
}

template <class T>
void FXSerializableEvaluatable<T>::_Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) {
    using namespace FXSerializableEvaluatableDetail;
    // No record reads back as an empty slot, and nothing else stands for one.
    FXEvaluatable<T>* node = m_target != nullptr ? *m_target : nullptr;
    if (node == nullptr) ZKSZ::SerializerAbort(archive);
    Depth depth(archive);
    const Row<T>* row = FindClass<T>(node->GetRuntimeClass());
    if (row == nullptr) ZKSZ::SerializerAbort(archive);
    ZKSZ::SerializeValue(archive, row->kind);
    ZKSZ::SerializeValue(archive, row->operands);
    // Apart from what the archive adds per object, the integer sum 2 + 3 is stored as 16, 1, then
    // the right operand as 1, 3, 3, then the left as 1, 3, 2.
    row->save(archive, node, m_owner);
}

template <class T>
void FXSerializableEvaluatable<T>::_Serialize(ZKSZ::ZKIArchive& archive, const zk_uint32) {
    using namespace FXSerializableEvaluatableDetail;
    // The slot should be empty on entry: its pointer is replaced below without releasing an
    // earlier node.
    if (m_target == nullptr) ZKSZ::SerializerAbort(archive);
    Depth depth(archive);
    zk_uint32 kind = 0;
    zk_uint32 operands = 0;
    ZKSZ::SerializeValue(archive, kind);
    ZKSZ::SerializeValue(archive, operands);
    // Looked up before anything is allocated, so an unknown pair leaves the slot untouched.
    const Row<T>* row = FindPair<T>(kind, operands);
    if (row == nullptr) ZKSZ::SerializerAbort(archive);  // an empty message
    // Linked at once: whatever follows, the slot's owner reaches (and releases) the node.
    FXEvaluatable<T>* node = row->make();
    *m_target = node;
    if (node == nullptr) ZKSZ::SerializerAbort(archive);  // "Memory allocation failed!"
    row->load(archive, node, m_owner);
}

// The member bodies live in this source, so these instantiations provide them to other sources.
template class FXSerializableEvaluatable<zk_int32>;
template class FXSerializableEvaluatable<zk_float32>;

void RegisterSerializableEvaluatables() {
    using namespace FXSerializableEvaluatableDetail;
    Register<zk_int32>(ZKRF_NAMES("FXSerializableEvaluatable<zk_int32>"));
    Register<zk_float32>(ZKRF_NAMES("FXSerializableEvaluatable<zk_float32>"));
}

}  // namespace FFX
