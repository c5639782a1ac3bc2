// The effect library's own action handler: a process-wide table of 126 handler functions indexed
// by action id, which the framework may overwrite entry by entry at start-up, and a fallback hook
// for ids the table leaves empty when one action runs another. Dispatch is O(1); the table, the
// hook and the handler's stand-by parameter are written only during start-up and shutdown on the
// main thread and read without locks afterwards.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"

namespace FFX {

class FXBasicActionHandler;
class FXFloatSequenceParam;

// A handler function: self, the instance running the action, the action's parameter list and the
// run argument (null from the table dispatch; whatever the calling action passes through
// ExecuteAction). The table dispatch never reads the result.
using FXActionHandlerFunc = zk_int32 (*)(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                         void* run);
// The fallback hook: takes ids the table leaves empty when ExecuteAction runs them.
using FXFallbackActionFunc = bool (*)(FXBasicActionHandler* self, zk_uint32 actionId, FXEffectInstance* instance,
                                      FXParamList* params, void* run);

class FXParam;

// Effect data chooses which action a chaining action runs, so any handler may be handed any run
// argument: each starts with its kind, and a handler takes only the kind it reads (GetRunRecord,
// GetRunEffect), never a cast of the raw pointer.
enum class FXRunKind : zk_uint32 { kRecord = 1, kEffect = 2 };

// The run argument of the count-limited actions: limit (-1: none), rate, base.
struct FXRunRecord {
    FXRunKind kind = FXRunKind::kRecord;
    zk_int32 limit = -1;
    zk_float32 rate = 0.0f;
    zk_int32 base = -1;

    constexpr FXRunRecord() = default;
    constexpr FXRunRecord(zk_int32 l, zk_float32 r, zk_int32 b) : limit(l), rate(r), base(b) {}
};

// The run argument of the actions that create children: the effect parameter they are made of.
struct FXRunEffect {
    FXRunKind kind = FXRunKind::kEffect;
    FXParam* effect = nullptr;

    constexpr explicit FXRunEffect(FXParam* e) : effect(e) {}
};

// The run argument as the kind asked for; null for null or another kind.
const FXRunRecord* GetRunRecord(const void* run);
FXParam* GetRunEffect(const void* run);

constexpr zk_uint32 kBasicActionCount = 126;

class FXBasicActionHandler : public FXActionHandler {
public:
    // Builds the stand-by parameter (one key: 0.0 at tick 0).
    FXBasicActionHandler(FXManager* manager, FXAdapter* adapter);
    ~FXBasicActionHandler() override;
    FXBasicActionHandler(const FXBasicActionHandler&) = delete;
    FXBasicActionHandler& operator=(const FXBasicActionHandler&) = delete;

    // True when the table has an entry for the id, whatever the entry returns.
    bool HandleAction(const zk_uint32* actionId, FXEffectInstance* instance, FXParamList* params) override;
    // The table entry with the run argument, else the fallback hook's answer, else false.
    bool ExecuteAction(zk_uint32 actionId, FXEffectInstance* instance, FXParamList* params, void* run);
    // The float sequence handlers read where a float-sequence slot holds another kind of parameter.
    FXFloatSequenceParam* GetStandByParam() const { return m_standBy; }

    // Weighted choice among the effect parameters 1 ... count (weights: the integer array
    // parameter 0) and the chosen one created as a child; null when it names no effect or the
    // manager refuses it. More than 64 candidates panics.
    static FXEffectInstance* CreateRandomEffect(FXBasicActionHandler* self, FXEffectInstance* instance,
                                                FXParamList* params, zk_int32 count);
    // Weighted choice among the action parameters 1 ... count, run through the table (1 when it took
    // the action) or else through the manager's handlers (0); 0 when the choice names no action.
    // More than 64 candidates panics.
    static zk_int32 ExecuteRandomAction(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                        zk_int32 count);
    // Creates, as children, the effects of parameters 0 ... last that name one.
    static void CreateEffectList(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                 zk_int32 last);
    // The child the library's actions create from an effect key, its creation list and its second
    // list; null for key 0 or when the manager refuses it.
    FXEffectInstance* CreateChild(FXEffectInstance* parent, zk_uint32 key, FXParamList* params, FXParamList* extra);

private:
    FXFloatSequenceParam* m_standBy = nullptr;
};

// Replaces table entry actionId (null empties it); an id above 125 panics.
void SetBasicActionHandler(zk_uint32 actionId, FXActionHandlerFunc fn);
// The entry, or null for an empty entry or an id above 125.
FXActionHandlerFunc GetBasicActionHandler(zk_uint32 actionId);
// Sets the fallback hook (null clears it).
void SetFallbackActionHandler(FXFallbackActionFunc fn);
FXFallbackActionFunc GetFallbackActionHandler();

}  // namespace FFX
