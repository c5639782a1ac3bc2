/*
 * Exercises parameter lists and the effect, action, callback and placement-array values they hold:
 * sizing, instantiating, flag updates, preparation, and the handing of built part blocks to lists.
 * The helper parameters, the fake preprocessor and the part builders append lines to one shared
 * log, and many tests compare that log as a whole, so both the calls and their order are checked.
 * The fixture empties the log, removes the installed preprocessor and registers the builders
 * before each test body. Tests that need preprocessor answers install a fake themselves.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXActionParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterTypeRegistry.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Fixtures/BufferHeap.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXParamListTest {

using namespace FFX;

// The log is one static shared by the whole program run, so its lines outlive a test; SetUp clears
// it, and tests clear it again midway to drop lines from their own preparation.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// An integer parameter that logs its instantiation and destruction under a tag.
class TaggedParam : public FXParam {
public:
    explicit TaggedParam(int tag) : m_tag(tag) {}
    ~TaggedParam() override { Log().push_back("destroy " + std::to_string(m_tag)); }
    zk_int32 GetParamType() const override { return 1; }
    FXParam* Instantiate(const FXEffectInstance*, ZKKR::ZKAllocator*, zk_uint8 flag) const override {
        Log().push_back("instantiate " + std::to_string(m_tag) + " flag " + std::to_string(flag));
        // The tag is raised by 100 so that a copy can be told from its source: tag 2 yields 102,
        // and a later "destroy 102" can only mean the copy.
        return new TaggedParam(m_tag + 100);
    }
    FXParam* Resolve(const FXEffectInstance*) const override { return const_cast<TaggedParam*>(this); }
    // Refusing to copy lets a test see that one failing entry makes the CopyTo of the enclosing
    // action return false.
    bool CopyTo(FXParam*, ZKKR::ZKAllocator*) const override { return false; }
    int m_tag;
};

// Answers entity for action 24 only and spawn for 110 only; records prepared ids.
class FakePreprocessor : public FXActionHandlerPreprocessor {
public:
    void* CreateActionData(FXEnvironmentAllocator* allocator, zk_uint32 id, FXParamList*) override {
        Log().push_back("action data " + std::to_string(id));
        // A non-null record stands for successful preparation. It comes from the allocator passed
        // in, as the list keeps the pointer in preparedData.
        return allocator->Allocate(8, 4);
    }
    void* CreateEffectData(FXEnvironmentAllocator*, zk_uint32 key, FXParamList*) override {
        Log().push_back("effect data " + std::to_string(key));
        // The null answer gives Prepare its failing case for effects, while the log still proves
        // that the question was asked.
        return nullptr;
    }
    bool IsEntityAction(zk_uint32 id) override { return id == 24; }
    bool IsSpawnAction(zk_uint32 id) override { return id == 110; }
};

// A stored action with the given id whose list holds n tagged entries (none: no list).
FXActionParamReal* MakeAction(zk_int32 id, int entries = -1, int firstTag = 0) {
    // The default of -1 leaves the action with a null list, whereas 0 would give it a list object
    // with no entries; the code under test treats a null list as a case of its own.
    FXParamList* list = nullptr;
    if (entries >= 0) {
        list = new FXParamList();
        EXPECT_TRUE(list->Reserve(nullptr, 0, entries));
        // Tags run upwards from firstTag, so MakeAction(40, 2, 10) stores tags 10 and 11.
        for (int i = 0; i < entries; ++i) list->items[i] = new TaggedParam(firstTag + i);
    }
    return new FXActionParamReal(id, list);
}

// Test part types: a 32-byte block on the builder's allocator that starts with the id.
bool g_failAppearance = false;
// The line is logged before allocation, and the id goes into the first word so that FirstWord can
// later tell which builder made a block.
void* Block(zk_int32 id, ZKKR::ZKAllocator* allocator) {
    Log().push_back("build " + std::to_string(id));
    void* block = allocator->AllocateAligned(32, 16);
    std::memset(block, 0, 32);
    std::memcpy(block, &id, sizeof(id));
    return block;
}
void* BuildEmitter(FXClusterCommonParams* record, FXParamList*, ZKKR::ZKAllocator* allocator) {
    // This value is a marker for BuildAppearance, which refuses to build without it. A successful
    // appearance therefore shows that the emitter ran first and that both were given the same
    // record contents.
    record->square = 5;
    return Block(28, allocator);
}
void* BuildMovement(FXParamList*, ZKKR::ZKAllocator* allocator) { return Block(55, allocator); }
void* BuildAppearance(FXParamList*, FXClusterCommonParams* record, ZKKR::ZKAllocator* allocator) {
    // Returning before Block is called means a failed appearance leaves no "build 27" line and
    // allocates nothing.
    if (g_failAppearance || record->square != 5) return nullptr;
    return Block(27, allocator);
}
void* BuildParticle(FXParamList*, ZKKR::ZKAllocator* allocator) { return Block(3, allocator); }

class FXParamLists : public FXTestSupport::EnvironmentTest {
protected:
    // The current preprocessor is saved before the first ASSERT, because TearDown still runs when
    // SetUp fails and must have the right pointer to restore. The builders are registered last,
    // once both registries have been initialised again.
    void SetUp() override {
        EnvironmentTest::SetUp();
        Log().clear();
        g_failAppearance = false;
        m_preprocessor = GetActionHandlerPreprocessor();
        SetActionHandlerPreprocessor(nullptr);
        FXFinalizeClusterTypeRegistry();
        FXFinalizeParticleAppearanceTypeRegistry();
        ASSERT_TRUE(FXInitializeParticleAppearanceTypeRegistry(ZKKR::GetDefaultHeap()));
        ASSERT_TRUE(FXInitializeClusterTypeRegistry(ZKKR::GetDefaultHeap()));
        FXRegisterClusterEmitter(28, &BuildEmitter, nullptr);
        FXRegisterClusterMovement(55, &BuildMovement, nullptr);
        FXRegisterClusterAppearance(27, &BuildAppearance, nullptr, nullptr, nullptr);
        FXRegisterParticleAppearance(3, &BuildParticle, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        // Tests install a FakePreprocessor that lives on their stack, so the global pointer must
        // not keep naming it after the test body has returned.
        SetActionHandlerPreprocessor(m_preprocessor);
        EnvironmentTest::TearDown();
    }
    // Copying the bytes avoids reading the untyped block through a cast pointer.
    static zk_int32 FirstWord(const void* block) {
        zk_int32 id = 0;
        std::memcpy(&id, block, sizeof(id));
        return id;
    }
    FXActionHandlerPreprocessor* m_preprocessor = nullptr;
};

TEST_F(FXParamLists, ReserveSizesAnEmptyListAndRefusesBadCounts) {
    FXParamList list;
    EXPECT_EQ(list.actionFlagsValid, 0);
    // A total of zero is a success, yet no entry array is created: items stays null.
    EXPECT_TRUE(list.Reserve(nullptr, 0, 0));
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
    EXPECT_FALSE(list.Reserve(nullptr, -1, 3));
    // Each count is valid alone, but the sum is 2^31, one more than a zk_int32 can hold, so the
    // request must be refused and the list left empty.
    EXPECT_FALSE(list.Reserve(nullptr, 1 << 30, 1 << 30));
    EXPECT_EQ(list.count, 0);
    // Head and tail share one array: 2 head entries and 3 tail entries give a count of 5 with
    // valid indexes 0 to 4, which is why Get(5) below returns null.
    ASSERT_TRUE(list.Reserve(nullptr, 2, 3));
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(list.headCount, 2);
    EXPECT_EQ(list.GetTailCount(), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.items[i], nullptr);
    EXPECT_EQ(list.Get(5), nullptr);
    // Sizing again without clearing would lose the entries.
    const zk_int32 mode = ZKKR::GetPanicMode();
    // Sizing a filled list panics. The mode is switched so that the panic arrives as an exception
    // the test can catch, and it is put back straight after so that other tests keep theirs.
    ZKKR::SetPanicMode(ZKKR::kPanicThrowException);
    EXPECT_THROW(list.Reserve(nullptr, 0, 1), corvale2::ZKPanicException);
    ZKKR::SetPanicMode(mode);
    EXPECT_TRUE(list.Clear());
    // A new list starts with this at 0; clearing sets it to 1, since the flags of an emptied list
    // are known.
    EXPECT_EQ(list.actionFlagsValid, 1);
    EXPECT_TRUE(list.Reserve(nullptr, 0, 1));
}

TEST_F(FXParamLists, InstantiateFromKeepsNullEntriesAndWorksLastFirst) {
    FXParamList source;
    // Entry 1 is left null on purpose, between two filled ones, to show that a gap keeps its place
    // in the copy.
    ASSERT_TRUE(source.Reserve(nullptr, 1, 2));
    source.items[0] = new TaggedParam(0);
    source.items[2] = new TaggedParam(2);
    // The source gets prepared data so that the null checked on the copy below proves it is not
    // carried over.
    source.SetPreparedData(GetParameterAllocator()->Allocate(8, 4));
    FXParamList copy;
    copy.InstantiateFrom(nullptr, nullptr, &source);
    // Entry 2 comes before entry 0, and the null entry 1 logs nothing. The flag is 1 although this
    // call passes none, so InstantiateFrom supplies it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"instantiate 2 flag 1", "instantiate 0 flag 1"}));
    ASSERT_EQ(copy.count, 3);
    EXPECT_EQ(copy.headCount, 1);
    EXPECT_EQ(static_cast<TaggedParam*>(copy.items[0])->m_tag, 100);
    EXPECT_EQ(copy.items[1], nullptr);
    EXPECT_EQ(static_cast<TaggedParam*>(copy.items[2])->m_tag, 102);
    EXPECT_EQ(copy.preparedData, nullptr);
    EXPECT_EQ(copy.actionFlagsValid, 1);
    Log().clear();
    copy.Clear();
    // Entries go last first.
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy 102", "destroy 100"}));
}

TEST_F(FXParamLists, ActionFlagsOrOverNestedActionsAndStopAtAReference) {
    FXParamList list;
    ASSERT_TRUE(list.Reserve(nullptr, 0, 2));
    list.items[0] = new TaggedParam(0);
    // A plain parameter is not an action, so it sets neither flag, even with no preprocessor
    // installed.
    list.UpdateActionFlags();
    EXPECT_EQ(list.hasEntityAction + list.hasSpawnAction, 0);
    // Without a preprocessor every action is both.
    list.items[1] = MakeAction(5);
    list.UpdateActionFlags();
    EXPECT_EQ(list.hasEntityAction, 1);
    EXPECT_EQ(list.hasSpawnAction, 1);

    FakePreprocessor fake;
    SetActionHandlerPreprocessor(&fake);
    // Action 5 is neither kind for the fake. Both flags drop from 1 back to 0, so an update
    // recomputes them and does not add to the earlier result.
    list.UpdateActionFlags();
    EXPECT_EQ(list.hasEntityAction + list.hasSpawnAction, 0);
    // A spawn action nested in the action's own list counts; the nested list keeps its flags.
    FXActionParamReal* outer = static_cast<FXActionParamReal*>(list.items[1]);
    FXParamList* inner = new FXParamList();
    ASSERT_TRUE(inner->Reserve(nullptr, 0, 1));
    inner->items[0] = MakeAction(110);
    outer->SetParams(inner);
    list.UpdateActionFlags();
    EXPECT_EQ(list.hasEntityAction, 0);
    EXPECT_EQ(list.hasSpawnAction, 1);
    // The walk looks through the nested list but stores its finding only in the list it was called
    // on.
    EXPECT_EQ(inner->hasSpawnAction, 0);

    // A reference first: the entity action after it is not looked at.
    FXParamList stopped;
    ASSERT_TRUE(stopped.Reserve(nullptr, 0, 2));
    stopped.items[0] = new FXActionParamRef(2, 0);
    stopped.items[1] = MakeAction(24);
    stopped.UpdateActionFlags();
    EXPECT_EQ(stopped.hasEntityAction, 0);
    // After the swap the entity action stands before the reference and is found. Together the two
    // orders, 0 for reference first and 1 for action first, show that the scan runs from the first
    // entry and ends at the reference.
    std::swap(stopped.items[0], stopped.items[1]);
    stopped.UpdateActionFlags();
    EXPECT_EQ(stopped.hasEntityAction, 1);
}

TEST_F(FXParamLists, PrepareAsksThePreprocessorForActionAndEffectListsOnly) {
    FXParamList list;
    EXPECT_FALSE(list.Prepare(23, 87, GetParameterAllocator()));  // no preprocessor
    FakePreprocessor fake;
    SetActionHandlerPreprocessor(&fake);
    // The first argument selects the question: 23 asks for action data and 22 for effect data.
    // Kind 24 asks nothing and keeps the earlier record, while the effect's null answer replaces
    // that record and makes Prepare return false. Hence the log holds two lines for the three
    // calls.
    EXPECT_TRUE(list.Prepare(23, 87, GetParameterAllocator()));
    void* record = list.preparedData;
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(list.Prepare(24, 87, GetParameterAllocator()));
    EXPECT_EQ(list.preparedData, record);
    EXPECT_FALSE(list.Prepare(22, 2020, GetParameterAllocator()));
    EXPECT_EQ(list.preparedData, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"action data 87", "effect data 2020"}));
}

TEST_F(FXParamLists, HandOverKeepsTheTailAndLinksTheBlockUntilTheListLetsItGo) {
    auto* list = new FXParamList();
    ASSERT_TRUE(list->Reserve(nullptr, 1, 3));
    for (int i = 0; i < 4; ++i) list->items[i] = new TaggedParam(i);
    // Both flags are set by hand so that the zero sum checked later shows the hand-over resets
    // them.
    list->hasEntityAction = list->hasSpawnAction = 1;
    void* block = Block(28, ZKKR::GetDefaultHeap());
    // Block has just logged "build 28"; dropping it leaves only what the hand-over itself does.
    Log().clear();
    ASSERT_TRUE(list->HandOverTo(block));
    EXPECT_EQ(Log(), (std::vector<std::string>{"destroy 0"}));
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(list->headCount, 0);
    // The head entry, tag 0, was destroyed and the tail moved down: slots 0 to 2 now hold the
    // original tags 1 to 3, without being instantiated anew.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TaggedParam*>(list->items[i])->m_tag, i + 1);
    EXPECT_EQ(list->hasEntityAction + list->hasSpawnAction, 0);
    EXPECT_EQ(list->partParamBlock, block);
    // Linking must not disturb the block's own contents, so its first word is still the id.
    EXPECT_EQ(FirstWord(block), 28);
    EXPECT_EQ(FXParamList::FromPartBlock(block), list);
    // The link id is copied out because the list is deleted before the lookup. The lookup must
    // then give null, not a pointer to the deleted list.
    const zk_uint32 id = list->linkId;
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(list->HandOverTo(nullptr));
    delete list;
    EXPECT_EQ(FXParamList::FindByLink(id), nullptr);
    EXPECT_EQ(FXParamList::FindByLink(0), nullptr);

    // An empty tail: the list is cleared and still takes the block.
    FXParamList headOnly;
    ASSERT_TRUE(headOnly.Reserve(nullptr, 2, 0));
    headOnly.items[0] = new TaggedParam(7);
    void* second = Block(55, ZKKR::GetDefaultHeap());
    // With no tail there is nothing to keep, so the entry array goes too, yet the link from the
    // block to the list is still made.
    ASSERT_TRUE(headOnly.HandOverTo(second));
    EXPECT_EQ(headOnly.count, 0);
    EXPECT_EQ(headOnly.items, nullptr);
    EXPECT_EQ(FXParamList::FromPartBlock(second), &headOnly);
}

TEST_F(FXParamLists, BuildPartParamsNeedsAllThreeClusterPartsAndHandsThemOverInOrder) {
    FXParamList list;
    ASSERT_TRUE(list.Reserve(nullptr, 0, 4));
    list.items[0] = MakeAction(28, 1);
    list.items[1] = MakeAction(55, 1);
    list.items[2] = new TaggedParam(9);
    // An emitter and a movement without an appearance count as nothing to build, not as an error:
    // the call returns true and no builder runs.
    EXPECT_TRUE(list.BuildPartParams(ZKKR::GetDefaultHeap()));
    EXPECT_TRUE(Log().empty());

    list.items[3] = MakeAction(27, 2);
    ASSERT_TRUE(list.BuildPartParams(ZKKR::GetDefaultHeap()));
    EXPECT_EQ(Log(), (std::vector<std::string>{"build 28", "build 55", "build 27"}));
    const zk_int32 ids[3] = {28, 55, 27};
    // Slot 2 holds a plain parameter, which is passed over, so the appearance sits in slot 3 and
    // each block must end up with the action that named it.
    const int slots[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        FXParamList* own = static_cast<FXActionParam*>(list.items[slots[k]])->GetParams(nullptr);
        ASSERT_NE(own->partParamBlock, nullptr);
        EXPECT_EQ(FirstWord(own->partParamBlock), ids[k]);
        EXPECT_EQ(FXParamList::FromPartBlock(own->partParamBlock), own);
    }
}

TEST_F(FXParamLists, BuildPartParamsReleasesBuiltBlocksWhenALaterOneFails) {
    FXParamList list;
    ASSERT_TRUE(list.Reserve(nullptr, 0, 4));
    list.items[0] = MakeAction(28, 1);
    list.items[1] = MakeAction(55, 1);
    list.items[2] = new FXActionParamRef(2, 0);  // references name no part
    list.items[3] = MakeAction(27, 1);
    g_failAppearance = true;
    // Counted on a heap of the test's own: the shared heap's count also moves with whatever other
    // code allocates first on it.
    ZKTest::BufferHeap heap(1u << 16);
    // The emitter and movement blocks already exist when the appearance fails. A block count of
    // zero shows they went back to the heap, and the null partParamBlock below shows that no
    // hand-over took place before all three parts were built.
    EXPECT_FALSE(list.BuildPartParams(heap.get()));
    EXPECT_EQ(heap.heap().GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{"build 28", "build 55"}));
    EXPECT_EQ(static_cast<FXActionParam*>(list.items[0])->GetParams(nullptr)->partParamBlock, nullptr);

    // A particle appearance alone is built and handed over, even to an action without a list.
    FXParamList particle;
    ASSERT_TRUE(particle.Reserve(nullptr, 0, 1));
    particle.items[0] = MakeAction(3);
    ASSERT_TRUE(particle.BuildPartParams(ZKKR::GetDefaultHeap()));
    // The action was made with no list, so a non-null result means the build gave it one to hold
    // the block.
    FXParamList* own = static_cast<FXActionParam*>(particle.items[0])->GetParams(nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(FirstWord(own->partParamBlock), 3);
}

TEST_F(FXParamLists, EffectActionAndCallbackKindsCarryTheirListsThroughInstantiateAndCopy) {
    // Classes, names, sizes and casts.
    EXPECT_STREQ(FXCallbackParamDirectRef::GetRuntimeClassStatic()->GetName(), "FXCallbackParamDirectRef");
    EXPECT_EQ(FXCallbackParamDirectRef::GetRuntimeClassStatic()->GetInstanceSize(), sizeof(FXCallbackParamDirectRef));
    EXPECT_EQ(FXActionParamReal::GetRuntimeClassStatic()->GetInstanceSize(), sizeof(FXActionParamReal));
    EXPECT_EQ(FXActionParamRef::GetRuntimeClassStatic()->GetInstanceSize(), 16u);
    FXEffectParamRef effectRef(2, 0);
    // A reference and a stored value are sibling classes: the cast to the Real class fails, while
    // the casts to the shared bases succeed.
    EXPECT_EQ(CastParam<FXEffectParamReal>(&effectRef), nullptr);
    EXPECT_NE(CastParam<FXEffectParam>(&effectRef), nullptr);
    EXPECT_NE(CastParam<FXParam>(&effectRef), nullptr);
    EXPECT_TRUE(ZKRF::IsInChain(FXCallbackParamReal::GetRuntimeClassStatic(), FXCallbackParam::GetRuntimeClassStatic()));
    EXPECT_EQ(effectRef.GetParamType(), 22);
    EXPECT_EQ(FXCallbackParamRef().GetParamType(), 24);
    EXPECT_TRUE(effectRef.IsRef());
    // With no instance there is nothing to look the reference up in, so it answers with id 0 and a
    // null list, and it has no list that could take over a block.
    EXPECT_EQ(effectRef.GetId(nullptr), 0);
    EXPECT_EQ(effectRef.GetParams(nullptr), nullptr);
    zk_int32 someBlock[8] = {};
    EXPECT_FALSE(effectRef.HandOverParams(someBlock));

    FXActionParamReal* action = MakeAction(40, 2, 10);
    EXPECT_FALSE(action->IsRef());
    EXPECT_EQ(action->GetExtraParams(nullptr), nullptr);
    FXParam* made = action->Instantiate(nullptr, nullptr, 0);
    ASSERT_NE(CastParam<FXActionParamReal>(made), nullptr);
    auto* copy = static_cast<FXActionParamReal*>(made);
    EXPECT_EQ(copy->GetId(nullptr), 40);
    ASSERT_NE(copy->GetParams(nullptr), action->GetParams(nullptr));
    // The second source entry has tag 11, so its copy has 111: instantiating an action
    // instantiates its list as well and does not share it.
    EXPECT_EQ(static_cast<TaggedParam*>(copy->GetParams(nullptr)->items[1])->m_tag, 111);

    // CopyTo needs the same class and id, then copies entry by entry and prepares the list.
    FakePreprocessor fake;
    SetActionHandlerPreprocessor(&fake);
    FXActionParamReal other(41, nullptr);
    EXPECT_FALSE(action->CopyTo(&other, nullptr));
    // The id matches here, so the refusal comes from the class alone; the case above differs in
    // the id alone.
    FXEffectParamReal effect(40, nullptr);
    EXPECT_FALSE(action->CopyTo(&effect, nullptr));
    FXActionParamReal bare(40, nullptr);
    EXPECT_TRUE(bare.CopyTo(copy, nullptr));  // no list: nothing to copy
    EXPECT_FALSE(action->CopyTo(copy, nullptr));  // the tagged entries refuse to copy
    // Lists without entries have nothing that can refuse, so the copy gets as far as preparing the
    // target, which asks for action data under id 40.
    FXActionParamReal empty(40, new FXParamList());
    FXActionParamReal emptyTarget(40, new FXParamList());
    Log().clear();
    EXPECT_TRUE(empty.CopyTo(&emptyTarget, nullptr));
    EXPECT_EQ(Log(), (std::vector<std::string>{"action data 40"}));
    EXPECT_NE(emptyTarget.GetParams(nullptr)->preparedData, nullptr);
    delete made;
    delete action;
}

TEST_F(FXParamLists, PositionDirectionArraysStoreReferAndInstantiatePlacements) {
    EXPECT_STREQ(FXPosDirArrayParamReal::GetRuntimeClassStatic()->GetName(), "FXPosDirArrayParamReal");
    EXPECT_EQ(FXPosDirArrayParamReal::GetRuntimeClassStatic()->GetInstanceSize(), sizeof(FXPosDirArrayParamReal));
    auto* array = new FXPosDirArrayParamReal();
    EXPECT_EQ(array->GetParamType(), 17);
    EXPECT_FALSE(array->Allocate(-1, nullptr));
    ASSERT_TRUE(array->Allocate(3, nullptr));
    const PosQuat second{Vector4{1.0f, 2.0f, 3.0f, 1.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f}};
    array->SetAt(nullptr, 1, &second);
    // The array has 3 entries, so index 3 is one past the end. Had the write landed, the read at 3
    // below would give rotation.w 0; it gives 1, the default placement, as does entry 0, which was
    // never set.
    array->SetAt(nullptr, 3, &second);  // outside: nothing
    PosQuat read;
    EXPECT_EQ(array->GetAt(&read, nullptr, 1)->position.y, 2.0f);
    EXPECT_EQ(array->GetAt(&read, nullptr, 3)->rotation.w, 1.0f);
    EXPECT_EQ(array->GetAt(&read, nullptr, 0)->rotation.w, 1.0f);

    // A reference into the definition's table reads the stored array.
    auto definition = FXTestSupport::MakeSimpleDefinition(9);
    ASSERT_TRUE(definition->paramTable.Reserve(nullptr, 0, 1));
    // The table holds the array from here on, so the test does not delete it and deletes just the
    // instantiated copy.
    definition->paramTable.items[0] = array;
    FXEffectInstance instance;
    instance.definition = definition.get();
    // Source 2 with index 0 names the first entry of the definition's table, reached through the
    // instance. Without an instance the count is 0.
    FXPosDirArrayParamRef ref(2, 0);
    EXPECT_EQ(ref.GetCount(&instance), 3);
    EXPECT_EQ(ref.GetAt(&read, &instance, 1)->rotation.y, 1.0f);
    EXPECT_EQ(ref.GetCount(nullptr), 0);
    FXParam* copy = ref.Instantiate(&instance, nullptr, 1);
    ASSERT_NE(CastParam<FXPosDirArrayParamReal>(copy), nullptr);
    // The copy is read with a null instance: instantiating the reference produced a stored array
    // with its own values, not another reference.
    EXPECT_EQ(static_cast<FXPosDirArrayParamReal*>(copy)->GetAt(&read, nullptr, 1)->position.z, 3.0f);
    FXPosDirArrayParamReal target;
    // The target was never allocated, so the copy also has to size it, to 3 entries. A reference
    // has no storage to fill and is refused below.
    EXPECT_TRUE(array->CopyTo(&target, nullptr));
    EXPECT_EQ(target.GetCount(nullptr), 3);
    EXPECT_FALSE(array->CopyTo(&ref, nullptr));
    delete copy;
}

}  // namespace FXParamListTest
