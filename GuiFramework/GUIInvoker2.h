// The invoker of a signal with two arguments, a T and a U.
#pragma once

#include "GuiFramework/GUIInvoker.h"

namespace GuiFramework {

template <class T, class U>
class GUIInvoker2 : public GUIInvoker {
public:
    GUIInvoker2(const T& first, const U& second) : m_first(first), m_second(second) {}
    bool Invoke(ZKRF::ZKMethodInvokeContext& context, GUISignalInfo info) override {
        return Attempt(context, info, m_first, m_second) || Attempt(context, info, m_first) ||
               Attempt(context, info) || Attempt(context);
    }
    bool InvokeNoInfo(ZKRF::ZKMethodInvokeContext& context) override {
        return Attempt(context, m_first, m_second) || Attempt(context, m_first) || Attempt(context);
    }
    const T& GetFirst() const { return m_first; }
    const U& GetSecond() const { return m_second; }

private:
    T m_first;
    U m_second;
};

}  // namespace GuiFramework
