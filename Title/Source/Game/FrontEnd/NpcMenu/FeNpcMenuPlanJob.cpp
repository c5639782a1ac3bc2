/*
 * Makes one job for each step of a plan and adds them in plan order to a fixed-order sequence.
 * StepJob picks the source by the step's kind: message dialogs, the inventory factory, the event
 * factory, or a functor that calls back into the menu's hooks. A step without a job cancels the
 * whole plan unless StepJob has marked it as optional. The functor jobs keep the hooks pointer, so
 * the hooks must outlive the sequence.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlanJob.h"

#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Job/EventJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPlan.h"

namespace FeNpcMenuPlanJobRules {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

// The message category of item names.
constexpr zk_int32 kItemNames = 8;

// A confirmation whose text names an item: the formatted text lives as long as the question that
// shows it.
class NamedConfirmJob : public FeBasicJob {
public:
    NamedConfirmJob(FrontendEx::FexMenuWindow* window, const FeTextId& text, zk_int32 itemId)
        : m_text(text.Format(FeTextId{kItemNames, itemId}.GetText())),
          m_question(FrontendEx::MakeConfirmMessageJobText(window, m_text.c_str(), 0)) {}
    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        if (HasEnded()) return;
        // Without a question the job fails at once; otherwise it would never end and the sequence
        // would wait on it forever.
        if (!m_question) {
            SetResult(kFailed);
            return;
        }
        m_question->Update(elapsed, context);
        // The question's own result is passed on, so declining it ends the plan just as a plain
        // confirmation would.
        if (IsJobFinished(m_question->GetResult())) SetResult(m_question->GetResult());
    }

private:
    // Declared before m_question because the question is made from this string's characters, and
    // members are initialised in declaration order.
    ZKTX::ZKWString m_text;
    JobPointer m_question;
};

// The hook is called when the job runs, not here, and the call through the member pointer still
// reaches the menu's override.
JobPointer HookJob(FeNpcMenuPlanHooks* hooks, void (FeNpcMenuPlanHooks::*member)(zk_int32), zk_int32 value) {
    return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG1<FeNpcMenuPlanHooks, zk_int32, void>{member, value, hooks});
}

// The job of a step; required is cleared for the bookkeeping steps a plan may do without.
JobPointer StepJob(const FeNpcMenuStep& step, const FeInventoryJobFactory& factory, FeNpcMenuPlanHooks* hooks,
                   bool& required) {
    typedef FeNpcMenuStep S;
    required = true;
    FrontendEx::FexMenuWindow* window = factory.GetJobMenuWindow();
    switch (step.kind) {
        case S::kCaution:
            // A step's value defaults to 0, which gives kFailed, so the caution stops the steps
            // behind it. Only a value equal to kFinished lets the sequence go on.
            return FrontendEx::MakeCautionMessageJob(
                window, step.text, step.value == FeJob::kFinished ? FeJob::kFinished : FeJob::kFailed, 0);
        case S::kConfirm:
            // A confirmation with an item id names that item (the consumable a service spends).
            if (step.value > 0) return FeNewDynamic<NamedConfirmJob>(window, step.text, step.value);
            return FrontendEx::MakeConfirmMessageJob(window, step.text, 0);
        case S::kCostCheck:
            return factory.ConfirmCost(step.cost, step.text);
        // For the three services the item is looked up now, while the sequence is built, so the
        // index must already be right before any step has run.
        case S::kRepair:
            return factory.Repair(hooks->GetItem(step.value));
        case S::kReinforce:
            return factory.Reinforce(hooks->GetItem(step.value));
        case S::kChangeAttribute:
            return factory.ChangeAttribute(hooks->GetItem(step.value),
                                           static_cast<EquipmentCustomAttribute>(step.second));
        case S::kPay:
            return factory.PayCost(step.cost);
        case S::kRemoveItem:
            return factory.ChangeItemCount(step.value, static_cast<zk_uint32>(step.second));
        case S::kSpellCounter:
            return MakeFunctorJob(JOB_MEMBER_FUNCTOR_ARG2<FeNpcMenuPlanHooks, zk_int32, zk_int32, void>{
                &FeNpcMenuPlanHooks::AddSpellCounter, step.value, step.second, hooks});
        case S::kRefreshList:
            return HookJob(hooks, &FeNpcMenuPlanHooks::RefreshItemList, step.value);
        case S::kAfterReinforce:
            return HookJob(hooks, &FeNpcMenuPlanHooks::AfterReinforce, step.value);
        case S::kEventValue:
            required = false;
            return EventJobFactory::SetEventValue(static_cast<zk_uint32>(step.value), step.second);
        case S::kServiceFlag:
            required = false;
            return factory.SetMenuFlag();
    }
    // A kind without a case ends here with required still true, which cancels the plan.
    return JobPointer();
}

}  // namespace FeNpcMenuPlanJobRules

ZKUT::ZKReferencePointer<FeJob> FeMakeNpcMenuPlanJob(const FeNpcMenuPlan& plan,
                                                     const FeInventoryJobFactory& factory,
                                                     FeNpcMenuPlanHooks* hooks) {
    using namespace FeNpcMenuPlanJobRules;
    // The hooks are tested here because StepJob uses them without a test. A plan too long for the
    // sequence is refused whole, not cut short, as its last steps may include the payment.
    if (plan.IsEmpty() || hooks == nullptr ||
        plan.GetCount() > static_cast<zk_int32>(FixOrderJobSequence::kCapacity))
        return JobPointer();
    ZKUT::ZKReferencePointer<FixOrderJobSequence> sequence = FeNewDynamic<FixOrderJobSequence>();
    if (!sequence) return JobPointer();
    for (zk_int32 n = 0; n < plan.GetCount(); ++n) {
        bool required = true;
        const JobPointer job = StepJob(plan[n], factory, hooks, required);
        if (!job) {
            // Nothing has run yet at this point. In a plan of question, cost check, reinforcement
            // and payment, a missing reinforcement returns at n = 2 and the payment job is never
            // made.
            if (required) return JobPointer();
            continue;
        }
        sequence->Add(job);
    }
    // If every step was optional and none could be made, this is a sequence without jobs, not a
    // null pointer.
    return JobPointer(sequence.Get());
}
