// Expression nodes (what each computes for an instance, in which order it asks its operands, how a
// tree is released) and their stored form through the two holders (bodies, rejected pairs, the
// depth limit, partial trees after an abort, save and load agreeing).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXExpression.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializableEvaluatable.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Serializer/FXSerializerRegistration.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "ClassLibrary/Serialize/Archive/SerializeModule.h"
#include "Fixtures/FXParamListBuilder.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"
#include "tests/Fixtures/BinaryArchiveIO.h"

namespace FXExpressionTest {

using namespace FFX;
typedef zk_int32 I;
typedef zk_float32 F;

// A leaf that answers a fixed value, notes its id when asked and counts its destructions.
template <class T>
class Probe : public FXEvaluatable<T> {
public:
    // The log and the counter are borrowed and may be null. When given, they must outlive the
    // probe, because evaluation writes to one and the destructor to the other.
    Probe(T v, int i, std::vector<int>* l, int* d) : value(v), id(i), log(l), destroyed(d) {}
    ~Probe() override {
        if (destroyed != nullptr) ++*destroyed;
    }
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override { return ZKRF::GetRuntimeClassOf<Probe>(); }
    T Evaluate(FXEffectInstance*, FXManager*) const override {
        // The id is noted on each evaluation, so the log shows both the order in which operands
        // were asked and which were skipped.
        if (log != nullptr) log->push_back(id);
        return value;
    }
    T value;
    int id;
    std::vector<int>* log;
    int* destroyed;
};

template <class T>
FXEvaluatable<T>* Leaf(T value, std::vector<int>* log = nullptr, int id = 0, int* destroyed = nullptr) {
    return new Probe<T>(value, id, log, destroyed);
}

// Builds an operator node over two operands. The node owns them from then on, so deleting the node
// releases both; a null operand is accepted.
template <class Node, class T>
Node* Binary(FXEvaluatable<T>* left, FXEvaluatable<T>* right) {
    Node* node = new Node();
    node->left = left;
    node->right = right;
    return node;
}

template <class T>
FXEvaluatable<T>* Constant(T value) {
    auto* node = new FXEvaluatableConstant<T>();
    node->value = value;
    return node;
}

// ---- A stored record written by hand --------------------------------------------------------

// One node record: its words (kind, operand type, payload) and its nested records in order.
struct Rec {
    // Chooses which of the two holders the record is written as, and must match the type of value
    // the node yields, not that of its operands.
    bool isFloat = false;
    std::vector<zk_uint32> words;
    std::vector<Rec> nested;
    // Written as the record's class version. Readers are expected to accept other values, so tests
    // can override it.
    zk_uint32 version = 1;
};

// Declared ahead because the two call each other: Raw writes its body through this function, which
// wraps nested records in Raw again.
void WriteBody(ZKSZ::ZKOArchive& archive, const Rec& rec);

// Poses as the real holder by reporting the holder's runtime class, so the archive frames the
// record in the same way, while the body comes from the hand-written words. This lets tests build
// records that no real node would produce.
template <class T>
struct Raw {
    const Rec* rec;
    static ZKRF::ZKRuntimeClass* GetRuntimeClass() { return FXSerializableEvaluatable<T>::GetRuntimeClass(); }
    zk_uint32 GetClassVersion() const { return rec->version; }
    // Raw is only ever saved in these tests, so its reading side does nothing.
    void _Serialize(ZKSZ::ZKIArchive&, const zk_uint32) {}
    void _Serialize(ZKSZ::ZKOArchive& archive, const zk_uint32) { WriteBody(archive, *rec); }
};

void WriteBody(ZKSZ::ZKOArchive& archive, const Rec& rec) {
    // The node's own words come first and then the nested records in the order listed, which for
    // binary operators means right operand first.
    for (zk_uint32 word : rec.words) ZKSZ::SerializeValue(archive, word);
    for (const Rec& inner : rec.nested) {
        // The type is chosen anew for each nested record, so an integer comparison can hold float
        // operands.
        if (inner.isFloat) {
            Raw<F> raw{&inner};
            ZKSZ::SaveObject(archive, raw);
        } else {
            Raw<I> raw{&inner};
            ZKSZ::SaveObject(archive, raw);
        }
    }
}

Rec IntRec(std::vector<zk_uint32> words, std::vector<Rec> nested = {}) { return Rec{false, std::move(words), std::move(nested)}; }
Rec FloatRec(std::vector<zk_uint32> words, std::vector<Rec> nested = {}) { return Rec{true, std::move(words), std::move(nested)}; }
// Float payloads are stored as their bit pattern in a 32-bit word, not converted to an integer.
zk_uint32 Bits(zk_float32 value) { return std::bit_cast<zk_uint32>(value); }

class FXExpressions : public FXTestSupport::ManagerTest {
protected:
    void SetUp() override {
        // The reflection and archive modules are registered before the manager fixture starts, and
        // the effect serializers after it.
        ZKRF::RegisterReflectionModule();
        ZKSZ::RegisterSerializeModule();
        ManagerTest::SetUp();
        RegisterEffectSerializerModule();
        instance.world = Matrix34{};
    }
    static ZKKR::ZKAllocator* Heap() { return ZKKR::GetCachedDefaultHeap(); }

    // Turns a hand-written record into the archive bytes that a real save is compared with, or
    // that a load is fed.
    std::vector<std::uint8_t> Bytes(const Rec& rec) {
        ZKTest::SavedArchive saved;
        if (rec.isFloat) {
            Raw<F> raw{&rec};
            saved = ZKTest::SaveBinary(raw, Heap());
        } else {
            Raw<I> raw{&rec};
            saved = ZKTest::SaveBinary(raw, Heap());
        }
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        return saved.bytes;
    }
    template <class T>
    zk_int32 Load(const std::vector<std::uint8_t>& bytes, FXEvaluatable<T>*& slot) {
        // The slot is cleared without deleting what it held, so a caller that reuses a pointer
        // must delete the old tree first.
        slot = nullptr;
        FXSerializableEvaluatable<T> holder;
        // The holder writes the root through this address. After a failed load the slot may hold a
        // partial tree, which belongs to the caller.
        holder.Attach(nullptr, &slot);
        return ZKTest::LoadBinary(bytes, holder, Heap());
    }
    template <class T>
    std::vector<std::uint8_t> Save(FXEvaluatable<T>* node) {
        // The holder is attached to the local copy of the pointer and does not take the tree over;
        // the callers delete it themselves.
        FXSerializableEvaluatable<T> holder;
        holder.Attach(nullptr, &node);
        ZKTest::SavedArchive saved = ZKTest::SaveBinary(holder, Heap());
        EXPECT_EQ(saved.code, ZKSZ::kSerializeOk);
        return saved.bytes;
    }
    template <class T>
    T Eval(const FXEvaluatable<T>* node) {
        return node->Evaluate(&instance, manager.get());
    }

    // The instance that every node is evaluated against. As a fixture member it outlives the
    // locals of a test body, so pointers to such locals are cleared before the test ends.
    FXEffectInstance instance;
};

// ---- Nodes ------------------------------------------------------------------------------------

TEST_F(FXExpressions, TicksBecomeMillisecondsRoundedHalfAwayFromZeroInDoublePrecision) {
    FXEvaluatableCurrentTick<I> current;
    FXEvaluatableTotalTick<I> total;
    FXEvaluatableCurrentTick<F> seconds;
    // Seconds times 1000, rounded to nearest. 1.2345f lies slightly above its decimal value and
    // gives 1234.50005, so 1235; 1.0005f lies slightly below and gives 1000.49996, so 1000. Values
    // beyond the integer range stop at its ends, and NaN gives 0.
    const struct {
        F tick;
        I ms;
    } cases[] = {{0.0072f, 7},     {-0.0072f, -7},   {0.0015f, 2},     {-0.0015f, -2},
                 {0.0004f, 0},     {1.2345f, 1235},  {-1.2345f, -1235}, {1.0005f, 1000},
                 {1e10f, std::numeric_limits<I>::max()}, {-1e10f, std::numeric_limits<I>::min()},
                 {std::numeric_limits<F>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // The current tick is read from stateTick and the total tick from totalTick; setting both
        // lets one row check both nodes.
        instance.stateTick = c.tick;
        instance.totalTick = c.tick;
        EXPECT_EQ(Eval<I>(&current), c.ms) << c.tick;
        EXPECT_EQ(Eval<I>(&total), c.ms) << c.tick;
    }
    // The float version hands out the seconds as they are, without scaling or rounding.
    instance.stateTick = 0.25f;
    EXPECT_EQ(Eval<F>(&seconds), 0.25f);

    FXParam* params[] = {new FXTickParamReal(1.0005f), new FXTickParamReal(-0.0072f)};
    ZKTest::FXBorrowedList list(params, 2, 2);
    instance.creationParams = &list.list;
    FXEvaluatableTickToMillisecondReference ms;
    FXEvaluatableTickToSecondReference s;
    // Selector 1 reads from the instance's creation parameters; index then picks the entry, 0 by
    // default.
    ms.selector = s.selector = 1;
    EXPECT_EQ(Eval<I>(&ms), 1000);
    EXPECT_EQ(Eval<F>(&s), 1.0005f);
    ms.index = 1;
    EXPECT_EQ(Eval<I>(&ms), -7);
    // The list only borrows its parameters. The instance lets go of the list before they are
    // deleted, since it would otherwise keep a pointer to a local.
    instance.creationParams = nullptr;
    for (FXParam* p : params) delete p;
}

TEST_F(FXExpressions, IntegerArithmeticWrapsAndDivisionNeverTraps) {
    const I kMin = std::numeric_limits<I>::min();
    const I kMax = std::numeric_limits<I>::max();
    // One signature for all four operators, so that a table row can point at its factory.
    typedef std::function<FXEvaluatable<I>*(FXEvaluatable<I>*, FXEvaluatable<I>*)> Make;
    const Make add = Binary<FXEvaluatableOperatorAdd<I>, I>, sub = Binary<FXEvaluatableOperatorSub<I>, I>,
               mul = Binary<FXEvaluatableOperatorMul<I>, I>, div = Binary<FXEvaluatableOperatorDiv<I>, I>;
    // Results wrap modulo 2^32: 1 minus the minimum is 2147483649, which becomes -2147483647, and
    // 65536 squared becomes 0. Division drops the fraction towards zero, so -9 / 4 is -2. Dividing
    // by 0 gives 0, and the minimum divided by -1, whose true result does not fit, stays the
    // minimum.
    const struct {
        const Make* make;
        I left, right, result;
    } cases[] = {{&sub, 1, kMin, -2147483647}, {&sub, 10, 4, 6},   {&add, kMax, 1, kMin}, {&mul, 65536, 65536, 0},
                 {&div, -9, 4, -2},            {&div, 7, -2, -3},  {&div, 5, 0, 0},       {&div, kMin, -1, kMin},
                 {&div, kMin, 1, kMin},        {&mul, -3, 7, -21}};
    for (const auto& c : cases) {
        FXEvaluatable<I>* node = (*c.make)(Constant<I>(c.left), Constant<I>(c.right));
        EXPECT_EQ(Eval<I>(node), c.result) << c.left << " " << c.right;
        delete node;
    }
}

TEST_F(FXExpressions, FloatArithmeticAndComparisonsFollowIeee) {
    const F nan = std::numeric_limits<F>::quiet_NaN();
    // Unlike the integer operator, float division by zero is not replaced by 0; it gives an
    // infinity with the sign of the quotient.
    FXEvaluatable<F>* quotient = Binary<FXEvaluatableOperatorDiv<F>, F>(Constant<F>(-1.0f), Constant<F>(0.0f));
    EXPECT_EQ(Eval<F>(quotient), -std::numeric_limits<F>::infinity());
    delete quotient;
    quotient = Binary<FXEvaluatableOperatorDiv<F>, F>(Constant<F>(1.0f), Constant<F>(0.0f));
    EXPECT_EQ(Eval<F>(quotient), std::numeric_limits<F>::infinity());
    delete quotient;

    // Comparisons take float operands but yield an integer 0 or 1, hence the differing types in
    // the signature.
    typedef std::function<FXEvaluatable<I>*(FXEvaluatable<F>*, FXEvaluatable<F>*)> Make;
    const Make ops[] = {Binary<FXEvaluatableOperatorGE<F>, F>, Binary<FXEvaluatableOperatorGT<F>, F>,
                        Binary<FXEvaluatableOperatorLE<F>, F>, Binary<FXEvaluatableOperatorLT<F>, F>,
                        Binary<FXEvaluatableOperatorEQ<F>, F>, Binary<FXEvaluatableOperatorNE<F>, F>};
    // GE GT LE LT EQ NE
    const struct {
        F left, right;
        // One result per operator, in the same order as ops. With a NaN on either side only NE
        // answers 1, so GE cannot be written as the negation of LT: both have to be 0.
        I results[6];
    } cases[] = {{nan, 1.0f, {0, 0, 0, 0, 0, 1}}, {1.0f, nan, {0, 0, 0, 0, 0, 1}}, {nan, nan, {0, 0, 0, 0, 0, 1}},
                 {2.0f, 1.0f, {1, 1, 0, 0, 0, 1}}, {1.0f, 1.0f, {1, 0, 1, 0, 1, 0}}, {-1.0f, 1.0f, {0, 0, 1, 1, 0, 1}}};
    for (const auto& c : cases) {
        for (int i = 0; i < 6; ++i) {
            FXEvaluatable<I>* node = ops[i](Constant<F>(c.left), Constant<F>(c.right));
            EXPECT_EQ(Eval<I>(node), c.results[i]) << c.left << " op " << i << " " << c.right;
            delete node;
        }
    }
}

TEST_F(FXExpressions, OperatorsAskRightThenLeftAndLogicShortCircuits) {
    std::vector<int> log;
    // The left leaf has id 1 and the right leaf id 2, so the log {2, 1} shows that the right
    // operand was asked first, while the result is still 10 - 4.
    auto* sub = Binary<FXEvaluatableOperatorSub<I>, I>(Leaf<I>(10, &log, 1), Leaf<I>(4, &log, 2));
    EXPECT_EQ(Eval<I>(sub), 6);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    delete sub;
    log.clear();
    auto* lt = Binary<FXEvaluatableOperatorLT<F>, F>(Leaf<F>(1.0f, &log, 1), Leaf<F>(2.0f, &log, 2));
    EXPECT_EQ(Eval<I>(lt), 1);
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    delete lt;

    // And/or ask the left operand first, the reverse of the other operators, and skip the right
    // one once the result is settled: 0 and 7 asks only leaf 1. The result is 0 or 1, not the
    // operand's value, so 0 or 9 gives 1.
    const struct {
        bool isAnd;
        I left, right, result;
        std::vector<int> asked;
    } cases[] = {{true, 0, 7, 0, {1}},     {true, 3, 7, 1, {1, 2}},  {true, 3, 0, 0, {1, 2}},
                 {false, 5, 0, 1, {1}},    {false, 0, 9, 1, {1, 2}}, {false, 0, 0, 0, {1, 2}}};
    for (const auto& c : cases) {
        log.clear();
        // The cast gives both branches of the conditional a common pointer type; the and node and
        // the or node are different classes.
        FXEvaluatable<I>* node = c.isAnd ? static_cast<FXEvaluatable<I>*>(Binary<FXEvaluatableOperatorAnd<I>, I>(
                                               Leaf<I>(c.left, &log, 1), Leaf<I>(c.right, &log, 2)))
                                         : Binary<FXEvaluatableOperatorOr<I>, I>(Leaf<I>(c.left, &log, 1),
                                                                                  Leaf<I>(c.right, &log, 2));
        EXPECT_EQ(Eval<I>(node), c.result);
        EXPECT_EQ(log, c.asked);
        delete node;
    }
    // Any value other than zero counts as true, so not 3 is 0 and not 0 is 1.
    for (const I v : {3, 0}) {
        FXEvaluatableOperatorNot* node = new FXEvaluatableOperatorNot();
        node->operand = Constant<I>(v);
        EXPECT_EQ(Eval<I>(node), v == 0 ? 1 : 0);
        delete node;
    }
}

TEST_F(FXExpressions, TreesAreReleasedDepthFirstLeftBeforeRightEachOperandOnce) {
    int destroyed = 0;
    // A missing left operand must not stop the node from releasing its right one, and a count of 1
    // shows the release happened once only.
    auto* orNode = Binary<FXEvaluatableOperatorOr<I>, I>(nullptr, Leaf<I>(1, nullptr, 0, &destroyed));
    delete orNode;
    EXPECT_EQ(destroyed, 1);

    std::vector<int> order;
    struct Noting : Probe<I> {
        using Probe<I>::Probe;
        // Writes the id on destruction, so the log records the release order instead of the order
        // of evaluation.
        ~Noting() override { log->push_back(id); }
    };
    auto* inner = Binary<FXEvaluatableOperatorAdd<I>, I>(new Noting(0, 1, &order, nullptr),
                                                         new Noting(0, 2, &order, nullptr));
    auto* notNode = new FXEvaluatableOperatorNot();
    notNode->operand = new Noting(0, 3, &order, nullptr);
    // The whole left subtree, ids 1 and 2, has to go before the leaf with id 3 under the
    // right-hand not.
    auto* top = Binary<FXEvaluatableOperatorAnd<I>, I>(inner, notNode);
    delete top;
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(FXExpressions, ContextNodesReadTheInstanceAndTheCamera) {
    FXEffectInstance first, second;
    FXEvaluatableChildExists children;
    // Despite its name the node counts: it follows firstChild and then nextSibling, so two linked
    // children give 2, not 1.
    EXPECT_EQ(Eval<I>(&children), 0);
    instance.firstChild = &first;
    first.nextSibling = &second;
    EXPECT_EQ(Eval<I>(&children), 2);
    // Unlinked because the children are locals of this test and the instance outlives them.
    instance.firstChild = nullptr;

    FXEvaluatableEmittersStopped stopped;
    FXObjectRoot root;
    // The node answers 0 only while there is a root whose chain is enabled. A disabled chain and a
    // missing root both count as stopped.
    instance.root = &root;
    EXPECT_EQ(Eval<I>(&stopped), 0);
    root.chainEnabled = 0;
    EXPECT_EQ(Eval<I>(&stopped), 1);
    instance.root = nullptr;
    EXPECT_EQ(Eval<I>(&stopped), 1);

    FXEvaluatableParentExists parent;
    EXPECT_EQ(Eval<I>(&parent), 1);
    // The answer depends on the parentChanged flag: no parent is linked in this test, yet the node
    // says 1 until the flag is set.
    instance.parentChanged = 1;
    EXPECT_EQ(Eval<I>(&parent), 0);

    FXEvaluatableDistanceFromCamera distance;
    // The distance is cut to a whole number, not rounded: (1, 1, 1) is 1.73 away and gives 1, and
    // 0.9 gives 0. The last row places both points off the origin, with the difference (3, 4, 0)
    // giving 5.
    const struct {
        Vector4 camera, at;
        I result;
    } cases[] = {{{0, 6, 8, 1}, {0, 0, 0, 0}, 10}, {{1, 1, 1, 1}, {0, 0, 0, 0}, 1}, {{3, 4, 0, 1}, {0, 0, 0, 0}, 5},
                 {{0.9f, 0, 0, 1}, {0, 0, 0, 0}, 0}, {{5, 5, 5, 1}, {2, 1, 5, 0}, 5}};
    for (const auto& c : cases) {
        // The camera position is row 3 of the adapter's matrix, while the instance keeps its
        // position in the w column of its three rows.
        adapter.parentMatrix.row[3] = c.camera;
        instance.world.row[0].w = c.at.x;
        instance.world.row[1].w = c.at.y;
        instance.world.row[2].w = c.at.z;
        EXPECT_EQ(Eval<I>(&distance), c.result);
    }
}

TEST_F(FXExpressions, ReferencesAnswerTheirFamilyAndZeroForAnythingElse) {
    FXParam* params[] = {new FXIntParamReal(42), new FXFloatParamReal(2.5f), new FXTickParamReal(0.5f)};
    ZKTest::FXBorrowedList list(params, 3, 3);
    instance.creationParams = &list.list;
    FXEvaluatableIntReference ints;
    FXEvaluatableFloatReference floats;
    // Only a parameter of the node's own family answers: index 0 holds an int and index 1 a float,
    // and each node reads the other's entry as 0. The tick at index 2, indices 3 and -1 outside
    // the list, and selectors other than 1 give 0 for both.
    const struct {
        zk_uint16 selector;
        zk_int16 index;
        I asInt;
        F asFloat;
    } cases[] = {{1, 0, 42, 0.0f}, {1, 1, 0, 2.5f}, {1, 2, 0, 0.0f}, {1, 3, 0, 0.0f},
                 {1, -1, 0, 0.0f}, {4, 0, 0, 0.0f}, {0, 0, 0, 0.0f}, {2, 0, 0, 0.0f}};
    for (const auto& c : cases) {
        ints.selector = floats.selector = c.selector;
        ints.index = floats.index = c.index;
        EXPECT_EQ(Eval<I>(&ints), c.asInt) << c.selector << "/" << c.index;
        EXPECT_EQ(Eval<F>(&floats), c.asFloat) << c.selector << "/" << c.index;
    }
    instance.creationParams = nullptr;
    for (FXParam* p : params) delete p;
}

// ---- Stored form -----------------------------------------------------------------------------

TEST_F(FXExpressions, StoredBodiesAreKindOperandTypePayloadAndOperandsRightFirst) {
    // total tick < 2000
    auto* lt = Binary<FXEvaluatableOperatorLT<I>, I>(new FXEvaluatableTotalTick<I>(), Constant<I>(2000));
    // In the outer record 13 is the less-than kind and 1 marks integer operands. The constant 2000
    // is the right operand and therefore comes first, followed by the total tick; both leaves
    // carry 3 as their operand type.
    const Rec ltRec = IntRec({13, 1}, {IntRec({1, 3, 2000}), IntRec({5, 3})});
    EXPECT_EQ(Save<I>(lt), Bytes(ltRec));
    delete lt;
    // float x - y, x = 7.5, y = 1.25
    auto* sub = Binary<FXEvaluatableOperatorSub<F>, F>(Constant<F>(7.5f), Constant<F>(1.25f));
    // Operand type 2 marks float operands. The right operand y = 1.25 is stored ahead of x = 7.5.
    const Rec subRec = FloatRec({17, 2}, {FloatRec({1, 3, Bits(1.25f)}), FloatRec({1, 3, Bits(7.5f)})});
    EXPECT_EQ(Save<F>(sub), Bytes(subRec));
    delete sub;
    // not child exists
    auto* notNode = new FXEvaluatableOperatorNot();
    notNode->operand = new FXEvaluatableChildExists();
    const Rec notRec = IntRec({20, 1}, {IntRec({21, 3})});
    EXPECT_EQ(Save<I>(notNode), Bytes(notRec));
    delete notNode;
    // A lone float constant is 12 bytes of body, a lone emitters-stopped node 8.
    FXEvaluatable<F>* constant = Constant<F>(1.0f);
    FXEvaluatable<I>* emitters = new FXEvaluatableEmittersStopped();
    // Subtracting an empty record leaves just the body: three 4-byte words for kind, type and
    // value here, and two words for a node without payload below.
    EXPECT_EQ(Save<F>(constant).size(), Bytes(FloatRec({})).size() + 12);
    EXPECT_EQ(Save<I>(emitters).size(), Bytes(IntRec({})).size() + 8);
    delete constant;
    delete emitters;
}

TEST_F(FXExpressions, LoadedTreesEvaluateAndSaveBackToTheSameBytes) {
    // Total tick 1.5 s and state tick 0.6 s; the expected results of the four trees follow from
    // these.
    instance.totalTick = 1.5f;
    instance.stateTick = 0.6f;
    const Rec trees[] = {
        IntRec({13, 1}, {IntRec({1, 3, 2000}), IntRec({5, 3})}),
        // current tick >= 500 (version 0 and 9 records read alike)
        IntRec({10, 1}, {Rec{false, {1, 3, 500}, {}, 0}, Rec{false, {4, 3}, {}, 9}}),
        // total tick (s) x 2 > 2.5
        IntRec({11, 2}, {FloatRec({1, 3, Bits(2.5f)}),
                         FloatRec({18, 2}, {FloatRec({1, 3, Bits(2.0f)}), FloatRec({7, 3})})}),
        // (child exists or parent exists) and not emitters stopped
        IntRec({8, 1}, {IntRec({20, 1}, {IntRec({24, 3})}), IntRec({9, 1}, {IntRec({22, 3}), IntRec({21, 3})})}),
    };
    // In turn: 1500 < 2000 holds, 600 >= 500 holds, and 1.5 * 2 = 3 > 2.5 holds. The last tree
    // gives 0: the parent exists, but an instance without a root counts as stopped, so the not
    // yields 0.
    const I results[] = {1, 1, 1, 0};
    for (std::size_t i = 0; i < std::size(trees); ++i) {
        FXEvaluatable<I>* root = nullptr;
        ASSERT_EQ(Load<I>(Bytes(trees[i]), root), ZKSZ::kSerializeOk) << i;
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(Eval<I>(root), results[i]) << i;
        // Tree 1 is left out because its operands were written with versions 0 and 9, which a save
        // does not reproduce.
        if (i != 1) EXPECT_EQ(Save<I>(root), Bytes(trees[i])) << i;
        delete root;
    }
}

TEST_F(FXExpressions, ReferencesKeepTheLowSixteenBitsOfEachWord) {
    FXEvaluatable<I>* root = nullptr;
    // The upper halves are filled on purpose and must be dropped: 0x00050001 leaves selector 1,
    // and 0x0001FFFE leaves 0xFFFE, which as a signed 16-bit index is -2.
    ASSERT_EQ(Load<I>(Bytes(IntRec({2, 3, 0x00050001u, 0x0001FFFEu})), root), ZKSZ::kSerializeOk);
    auto* ref = static_cast<FXEvaluatableIntReference*>(root);
    // The class is confirmed before the fields are read through the cast pointer.
    ASSERT_EQ(root->GetRuntimeClass(), FXEvaluatableIntReference::GetRuntimeClassStatic());
    EXPECT_EQ(ref->selector, 1);
    EXPECT_EQ(ref->index, -2);
    delete root;
    FXEvaluatable<F>* floatRoot = nullptr;
    ASSERT_EQ(Load<F>(Bytes(FloatRec({3, 3, 0x10002u, 0xFFFFu})), floatRoot), ZKSZ::kSerializeOk);
    auto* tick = static_cast<FXEvaluatableTickToSecondReference*>(floatRoot);
    // 0x10002 leaves 2, and 0xFFFF read as a signed index is -1.
    EXPECT_EQ(tick->selector, 2);
    EXPECT_EQ(tick->index, -1);
    delete floatRoot;
}

TEST_F(FXExpressions, PairsOutsideTheHolderTableAbort) {
    // Kind and operand type are checked as a pair, and against the holder's result type. Kind 7,
    // the total tick in seconds, is known to the float holder but refused here; an integer add
    // must not carry type 2; a constant needs type 3; 0 and 25 are refused as kinds.
    const std::vector<zk_uint32> intRejected[] = {{6, 3},  {7, 3},  {16, 2}, {1, 1}, {10, 3}, {20, 2},
                                                  {0, 3},  {25, 3}, {8, 2},  {21, 1}, {0, 0}, {0xFFFFFFFFu, 3}};
    for (const auto& words : intRejected) {
        FXEvaluatable<I>* root = nullptr;
        // Two valid operands are supplied, so a failure comes from the pair itself and not from
        // missing data.
        EXPECT_EQ(Load<I>(Bytes(IntRec(words, {IntRec({1, 3, 1}), IntRec({1, 3, 1})})), root),
                  ZKSZ::kSerializeCreateFailed)
            << words[0] << "," << words[1];
        // The pair is rejected before a node is made, so the slot stays empty.
        EXPECT_EQ(root, nullptr);
    }
    // The float holder likewise refuses the millisecond ticks 4 and 5 and the comparison 10, which
    // yields an integer even with float operands.
    const std::vector<zk_uint32> floatRejected[] = {{4, 3}, {5, 3}, {8, 1}, {16, 1}, {10, 2}, {20, 1}, {21, 3}, {0, 3}};
    for (const auto& words : floatRejected) {
        FXEvaluatable<F>* root = nullptr;
        EXPECT_EQ(Load<F>(Bytes(FloatRec(words)), root), ZKSZ::kSerializeCreateFailed) << words[0] << "," << words[1];
        EXPECT_EQ(root, nullptr);
    }
}

TEST_F(FXExpressions, AFailedReadLeavesThePartialTreeLinkedForItsOwner) {
    // The left operand fails: the node keeps its right operand, its left slot stays empty.
    FXEvaluatable<I>* root = nullptr;
    // The first nested record is the right operand and loads as the constant 4; the second, the
    // left operand, has the unknown kind 25 and aborts the read.
    EXPECT_EQ(Load<I>(Bytes(IntRec({16, 1}, {IntRec({1, 3, 4}), IntRec({25, 3})})), root),
              ZKSZ::kSerializeCreateFailed);
    auto* add = static_cast<FXEvaluatableOperatorAdd<I>*>(root);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->left, nullptr);
    ASSERT_NE(add->right, nullptr);
    EXPECT_EQ(Eval<I>(add->right), 4);
    // Deleting the root releases the operand that was read and copes with the empty left slot.
    delete root;
    // A cut at any byte fails without a crash, and whatever was built is released.
    const std::vector<std::uint8_t> whole = Bytes(IntRec({13, 1}, {IntRec({1, 3, 2000}), IntRec({5, 3})}));
    // Runs over every proper prefix, the empty one included; the full length is left out because
    // it would load.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        FXEvaluatable<I>* partial = nullptr;
        EXPECT_NE(Load<I>(std::vector<std::uint8_t>(whole.begin(), whole.begin() + cut), partial), ZKSZ::kSerializeOk);
        // The slot may hold nothing or a partly built tree; deleting handles both.
        delete partial;
    }
}

TEST_F(FXExpressions, TreesNestAtMostSixtyFourLevels) {
    // Builds a tree of exactly the given depth. The leaf counts as a level, so there are levels -
    // 1 nots around it.
    const auto chain = [](int levels) {
        Rec rec = IntRec({21, 3});
        for (int i = 1; i < levels; ++i) rec = IntRec({20, 1}, {rec});
        return rec;
    };
    FXEvaluatable<I>* root = nullptr;
    ASSERT_EQ(Load<I>(Bytes(chain(FXSerializableEvaluatable<I>::kMaxDepth)), root), ZKSZ::kSerializeOk);
    // 63 nots over 0 children.
    EXPECT_EQ(Eval<I>(root), 1);
    EXPECT_FALSE(Save<I>(root).empty());
    delete root;
    // One level more is refused. The part read so far may hang in root, so it is deleted before
    // the next load clears the slot.
    EXPECT_EQ(Load<I>(Bytes(chain(FXSerializableEvaluatable<I>::kMaxDepth + 1)), root), ZKSZ::kSerializeCreateFailed);
    delete root;
    // The limit counts from each read's root: an aborted read leaves nothing behind.
    ASSERT_EQ(Load<I>(Bytes(chain(FXSerializableEvaluatable<I>::kMaxDepth)), root), ZKSZ::kSerializeOk);
    delete root;
}

}  // namespace FXExpressionTest
