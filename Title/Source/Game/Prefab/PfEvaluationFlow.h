// Runs one event of one prefab program: walks the event's tree of conditions and actions,
// evaluates each condition on a word stack fed by the registry's event accessors and functions,
// and hands each action reached to the handler registered for its category. A flow lives for one
// call: CreateEvaluationFlow makes it on an allocator, DestroyEvaluationFlow frees it there.
// Every offset of the program is read through the file's bounded views, and every count it holds
// (events, operations) is capped by what fits in the file, so a program that lies about its
// layout ends early instead of reading outside the file; a walk visits at most one node per
// 12 bytes of file, so a node list that loops ends too. Cost: linear in the operations and
// nodes visited.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/PODVector.h"
#include "Title/Source/Game/Prefab/PfPrefabProject.h"
#include "Title/Source/Game/Prefab/PrefabEvaluationContext.h"

namespace ZKKR {
class ZKAllocator;
}

namespace PrefabLib {

class PfEvaluationRegistry;

// Node kinds of a program's tree.
constexpr zk_uint32 kPfConditionNode = 1;
constexpr zk_uint32 kPfActionNode = 2;
// Operation types of a condition.
constexpr zk_uint32 kPfPushValue = 0;
constexpr zk_uint32 kPfApplyOperator = 1;
constexpr zk_uint32 kPfPushAccessor = 2;
constexpr zk_uint32 kPfCallFunction = 3;
constexpr zk_uint32 kPfOperatorCount = 16;

typedef ZKUT::PODVector<PfPrefabAttribute> PfActionItemList;

class PfEvaluationFlow {
public:
    virtual ~PfEvaluationFlow() = default;
    // Runs the first event with the id: false (and nothing done) when the flow is not ready or
    // there is no argument block; true otherwise, also when the program has no such event.
    virtual bool Evaluate(const PrefabEvaluationContext& context, zk_uint32 eventId, const void* arguments) = 0;
    // Appends every action item on the path that takes each condition as true. False when the
    // flow is not ready or the list could not grow (the items found until then stay).
    virtual bool CollectActions(zk_uint32 eventId, PfActionItemList& items) = 0;
};

class PfEvaluationFlowImpl : public PfEvaluationFlow, public ZKUT::ZKNonCopyable {
public:
    // program: a program chunk; registry: the services looked up (not owned, outlives the flow).
    PfEvaluationFlowImpl(ZKKR::ZKAllocator* allocator, const PfEvaluationRegistry* registry, const PfPrefabChunk& program);

    bool Evaluate(const PrefabEvaluationContext& context, zk_uint32 eventId, const void* arguments) override;
    bool CollectActions(zk_uint32 eventId, PfActionItemList& items) override;

    // Ready once it has a registry and a program chunk.
    bool Setup();
    bool IsReady() const { return m_ready; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    // The offset of the first node of the first event with the id; 0 when none.
    zk_uint32 FindEvent(zk_uint32 eventId) const;
    // The operations of a condition payload: their count, capped by what fits in the file.
    zk_uint32 GetOperationCount(zk_uint32 payload, zk_uint32& operations) const;
    bool EvaluateCondition(const PrefabEvaluationContext& context, zk_uint32 operations, zk_uint32 count,
                           const void* arguments) const;
    zk_uint32 Word(zk_uint64 at) const;

    ZKKR::ZKAllocator* m_allocator;
    const PfEvaluationRegistry* m_registry;
    PfPrefabChunk m_program;
    bool m_ready = false;
};

// A ready flow on the allocator; null when the allocator gives no memory or the program is not a
// program chunk or there is no registry.
PfEvaluationFlow* CreateEvaluationFlow(const PfPrefabChunk& program, ZKKR::ZKAllocator* allocator,
                                       const PfEvaluationRegistry* registry);
// Destroys the flow and frees it to the allocator it was made on; null does nothing.
void DestroyEvaluationFlow(PfEvaluationFlow* flow);

}  // namespace PrefabLib
