// The invoker of a signal with one argument of type T (held as T holds it: pointer templates keep
// their counted reference for as long as the invoker lives).
#pragma once

#include <utility>

#include "GuiFramework/GUIInvoker.h"

namespace GuiFramework {

template <class T>
class GUIInvoker1 : public GUIInvoker {
public:
    explicit GUIInvoker1(const T& value) : m_value(value) {}
    bool Invoke(ZKRF::ZKMethodInvokeContext& context, GUISignalInfo info) override {
        return Attempt(context, info, m_value) || Attempt(context, info) || Attempt(context);
    }
    bool InvokeNoInfo(ZKRF::ZKMethodInvokeContext& context) override {
        return Attempt(context, m_value) || Attempt(context);
    }
    const T& GetValue() const { return m_value; }

private:
    T m_value;
};

}  // namespace GuiFramework
