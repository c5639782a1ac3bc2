// The carrier of one posting's argument values, and how they are offered to a reflected handler.
// Each attempt resets the context's arguments, stores this attempt's values in order (each with
// its type's runtime class, so only a handler taking exactly that type accepts it) and calls the
// method's overload set; the first attempt that finds a handler ends the cascade:
//   without information: (args...), then each shorter leading part, down to ()
//   with information:    (info, args...), then each shorter leading part, down to (info), then ()
// Invokers live on GUIObjectAllocator and are owned by the posting that carries them.
#pragma once

#include "ClassLibrary/Core/Reflection/ZKMethodInvokeContext.h"
#include "GuiFramework/GUISignalInfo.h"

namespace GuiFramework {

class GUIInvoker {
public:
    GUIInvoker() = default;
    GUIInvoker(const GUIInvoker&) = delete;
    GUIInvoker& operator=(const GUIInvoker&) = delete;
    // Releases the pointer arguments it holds.
    virtual ~GUIInvoker() = default;
    // True when a handler was called.
    virtual bool Invoke(ZKRF::ZKMethodInvokeContext& context, GUISignalInfo info) = 0;
    virtual bool InvokeNoInfo(ZKRF::ZKMethodInvokeContext& context) = 0;

    // One attempt: the values in order, then the overload set's answer.
    template <class... Values>
    static bool Attempt(ZKRF::ZKMethodInvokeContext& context, const Values&... values) {
        context.Reset();
        zk_uint32 index = 0;
        (Offer(context, index++, values), ...);
        (void)index;
        ZKRF::MethodOverloadSet* methods = context.GetOverloadSet();
        return methods != nullptr && methods->Invoke(&context);
    }

    template <class T>
    static void Offer(ZKRF::ZKMethodInvokeContext& context, zk_uint32 index, const T& value) {
        context.SetUntypedArgument(index, ZKRF::ZKInstancePair{ZKRF::GetRuntimeClassOf<T>(), const_cast<T*>(&value)});
    }
};

}  // namespace GuiFramework
