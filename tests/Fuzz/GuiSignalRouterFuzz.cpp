// Router operation sequences: objects made and killed, connections made and cut, postings of
// plain, coalescing and replacing signals, deliveries; handlers run further operations from the
// input while they are called (killing senders and receivers among them). Every object, posting
// and connection must be freed at the end, and nothing may be touched after it was freed.
#include <cstdint>
#include <cstdlib>

#include "Fixtures/GuiTestHeap.h"
#include "Fixtures/GuiTestReceiver.h"
#include "GuiFramework/GUIInvoker0.h"
#include "GuiFramework/GUIInvoker1.h"
#include "GuiFramework/GUIPostedSignal.h"
#include "GuiFramework/GUISignalRouter.h"
#include "GuiFramework/TGUIObjectPtr.h"

namespace GuiSignalRouterFuzz {

using namespace GuiFramework;
using ZKTest::GuiTestReceiver;

constexpr int kSlots = 6;
GUISignal signals[3] = {{"fuzzPlain", 0}, {"fuzzCoalesced", kGUISignalCoalesce}, {"fuzzReplaced", kGUISignalReplace}};
// Looked up by name with FindMethod, so each string must match a method of GuiTestReceiver.
const char* const kHandlers[4] = {"OnNothing", "OnFloat", "OnInt", "OnInfo"};

// Top-level steps and steps run by handlers share one read position, so a nested step takes the
// bytes the outer sequence would have read next.
struct Run {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    GUISignalRouter* router;
    TGUIObjectPtr<GuiTestReceiver> slots[kSlots];
    int depth;

    bool Next(std::uint8_t& byte) {
        if (at >= size) return false;
        byte = data[at++];
        return true;
    }
    // Null when the slot is empty, so callers test the result before using it as an object.
    GuiTestReceiver* Slot(std::uint8_t byte) { return slots[byte % kSlots].Get(); }
    void Step(bool insideHandler);
};

// Depths 0 to 4 each run one step, so at most five handler steps nest; a sixth returns without
// reading input.
void DuringHandler(GuiTestReceiver&, void* context) {
    Run& run = *static_cast<Run*>(context);
    if (run.depth > 4) return;
    ++run.depth;
    run.Step(true);
    --run.depth;
}

void Run::Step(bool insideHandler) {
    std::uint8_t op, a, b;
    if (!Next(op) || !Next(a)) return;
    switch (op & 7) {
        case 0:
            if (!slots[a % kSlots]) {
                GuiTestReceiver* made = GUINew<GuiTestReceiver>(nullptr);
                if (made == nullptr) std::abort();
                // The receiver keeps a raw pointer to this Run, so the slots have to be emptied
                // before the Run goes away.
                made->during = &DuringHandler;
                made->duringContext = this;
                slots[a % kSlots] = made;
            }
            break;
        case 1: slots[a % kSlots].Reset(); break;
        case 2:
            if (!Next(b)) return;
            if (GuiTestReceiver* sender = Slot(a))
                if (GuiTestReceiver* receiver = Slot(b >> 4)) {
                    // Example: b = 0x1D gives handler 1 (OnFloat), signal 7 % 3 = 1
                    // (fuzzCoalesced) and receiver slot 1. Sender and receiver may be the same
                    // object.
                    ZKRF::MethodOverloadSet* method = receiver->GetRuntimeClass()->FindMethod(kHandlers[b & 3]);
                    router->Connect(sender, &signals[(b >> 2) % 3], receiver, method, a & 0x40, a);
                }
            break;
        case 3:
            if (!Next(b)) return;
            // The method comes from the class, not from an object, so it is found even when the
            // receiver slot is empty.
            router->Disconnect((a & 0x80) ? nullptr : Slot(a), (b & 0x80) ? nullptr : &signals[b % 3], Slot(b >> 4),
                               (a & 0x40) ? nullptr : ZKRF::GetRuntimeClassOf<GuiTestReceiver>()->FindMethod(kHandlers[b & 3]));
            break;
        case 4:
            if (GuiTestReceiver* sender = Slot(a)) {
                // Example: a = 0x88 (136) takes slot 136 % 6 = 4, signal 17 % 3 = 2 (fuzzReplaced)
                // and posts the float 136.
                const GUISignal* signal = &signals[(a >> 3) % 3];
                if (a & 0x80)
                    router->Post(GUIPostedSignal::Make<GUIInvoker1<zk_float32>>(sender, signal, static_cast<zk_float32>(a)));
                else
                    router->Post(GUIPostedSignal::Make<GUIInvoker0>(sender, signal));
            }
            break;
        case 5:
            // Inside a handler the bytes are used up but nothing is delivered, so a delivery is
            // never started from within another.
            if (!insideHandler) router->Deliver();
            break;
        case 6:
            // The slot is not reset, so later steps can still pick an object whose life has ended.
            if (GuiTestReceiver* object = Slot(a)) object->EndLife();
            break;
        default:
            if (a & 1)
                router->Post(nullptr);
            else if (GuiTestReceiver* sender = Slot(a >> 1))
                router->Post(GUINew<GUIPostedSignal>(sender, &signals[0], nullptr));
            break;
    }
}

}  // namespace GuiSignalRouterFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GuiSignalRouterFuzz;
    ZKTest::GuiTestHeap heap;
    ZKTest::RegisterGuiTestReceivers();
    // Counted after registration, so blocks that registration leaves allocated do not show up as a
    // difference at the end.
    const zk_uint32 blocks = heap.BlockCount();
    {
        Run run{data, size, 0, GUINew<GUISignalRouter>(), {}, 0};
        if (run.router == nullptr) std::abort();
        // A bounded number of top-level steps; handlers consume from the same input.
        for (int steps = 0; steps < 4096 && run.at < size; ++steps) run.Step(false);
        // Handlers may still run steps here if input is left and can fill slots again, so the
        // slots are cleared only afterwards.
        run.router->Deliver();
        for (auto& slot : run.slots) slot.Reset();
        GUIDelete(run.router);
    }
    if (heap.BlockCount() != blocks) std::abort();
    return 0;
}
