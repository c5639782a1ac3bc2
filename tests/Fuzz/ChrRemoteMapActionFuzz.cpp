// Plays arbitrary network reports into the remote steps of the rope and event-action controls of
// a remotely driven character: each 8-byte frame sets the reported rope handle, state and
// sub-state, the reported event target, id, type and phase, the report bits and the motion nodes
// the remote steps read, and drives the real sub-actions. Whatever was reported, a hit and the
// return to idle leave no request counter raised (checked with an abort) but the event-action
// motion's requests, which the motion takes every frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Title/Game/Character/ChrMapActionTestSupport.h"
#include "Title/Source/Game/Character/Event/ChrEventActionCtrl.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Character/Action/Locomotion/ChrRopeCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"

namespace ChrRemoteMapActionFuzzDetail {

struct World {
    ChrMapActionServicesFake services;
    ChrMapActionTestSupport::MapActionCharacter chr;
    ChrRopeCtrl rope;
    ChrEventActionCtrl event;
};

World& Get() {
    static World* world = [] {
        World* w = new World();
        ChrMapActionServicesFake::MapObject rope;
        rope.handle = GameEntityHandle(0x10011u);
        rope.rope = true;
        rope.floorMaterial = 3;
        rope.hasStateAct = true;
        w->services.objects.push_back(rope);
        SetChrMapActionServices(&w->services);
        w->chr.op.SetModeFlags(false, false);
        w->rope.Initialize(&w->chr);
        w->event.Initialize(&w->chr);
        return w;
    }();
    return *world;
}

}  // namespace ChrRemoteMapActionFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrRemoteMapActionFuzzDetail;
    if (size > 4096) return 0;
    World& w = Get();
    auto& m = w.chr.manipulator;
    // The fake keeps every notice; only this input's are of interest.
    w.services.ropeNotices.clear();
    w.services.eventNotices.clear();
    w.services.gimmickReactions.clear();
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        const std::uint8_t* f = data + at;
        m.ClearBits();
        m.SetBit3(ChrRopeCtrl::kBitRemoteRope, (f[0] & 1) != 0);
        m.SetBit3(ChrEventActionCtrl::kBitRemoteEvent, (f[0] & 2) != 0);
        // Handles of every kind, the fake's rope among them.
        m.linked.handle = GameEntityHandle((f[0] & 4) != 0 ? 0x10011u : f[1] * 0x1111u);
        m.linked.bytes[0] = f[2];
        m.linked.bytes[1] = f[3];
        m.info.target = GameEntityHandle(f[1]);
        m.info.value = static_cast<std::int8_t>(f[4]);
        m.info.words[0] = static_cast<std::int8_t>(f[5]);
        m.info.words[1] = static_cast<std::int8_t>(f[6]);
        for (zk_int32 i = 0; i < 4; ++i) {
            static const zk_int32 kSlots[] = {
                ChrRopeCtrl::kNodeRopeMove, ChrEventActionCtrl::kNodeEventAction,
                ChrEventActionCtrl::kNodeBasicMove, ChrEventActionCtrl::kNodeIdle};
            w.chr.motion.nodeStates[kSlots[i]] = static_cast<zk_uint8>((f[7] >> (2 * i)) & 0xA);
        }
        w.rope.request.flags = (f[0] >> 3) & 0x6;
        w.rope.request.target = m.linked.handle;
        w.rope.Update(0.033f);
        w.event.Update(0.033f);
        // The event-action motion takes its requests (motion start, loop end, loop start) each
        // frame.
        for (zk_int32 taken :
             {ChrEventActionMotionCtrl::kCounterEventAction, ChrEventActionMotionCtrl::kCounterLoopEnd,
              ChrEventActionMotionCtrl::kCounterLoopStart})
            w.chr.status.requestCounters[taken] = 0;
        if ((f[0] & 0x80) != 0) {
            w.rope.Reset();
            w.event.ForceEnd();
        }
    }
    // Back to idle: nothing the reports raised may stay.
    w.rope.Reset();
    w.event.SetPhase(ChrEventActionCtrl::kPhaseIdle);
    for (zk_int32 n = 0; n < ChrStatusRecord::kRequestCounterCount; ++n) {
        if (w.chr.status.requestCounters[n] != 0) {
            std::fprintf(stderr, "counter %d left at %d\n", n, w.chr.status.requestCounters[n]);
            std::abort();
        }
    }
    return 0;
}
