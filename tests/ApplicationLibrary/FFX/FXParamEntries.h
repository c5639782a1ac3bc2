// A serialised parameter list for the appearance builders' tests: n entries, each a constant float
// range (1, 1) until set otherwise. The list owns its entries; its items point at them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FXTestSupport {

class ParamEntries {
public:
    explicit ParamEntries(zk_int32 n) {
        for (zk_int32 i = 0; i < n; ++i)
            m_owned.emplace_back(new FFX::FXFloatSequenceParamRandomSingleBase(1.0f, 1.0f));
    }
    ~ParamEntries() {
        m_list.items = nullptr;
        m_list.count = 0;
    }
    ParamEntries(const ParamEntries&) = delete;
    ParamEntries& operator=(const ParamEntries&) = delete;

    // A constant float range (value, value).
    ParamEntries& Set(zk_int32 i, zk_float32 value) {
        return Put(i, new FFX::FXFloatSequenceParamRandomSingleBase(value, value));
    }
    // Takes p; entries past the list's length are left out (a shorter list of the same definition).
    ParamEntries& Put(zk_int32 i, FFX::FXParam* p) {
        std::unique_ptr<FFX::FXParam> owned(p);
        if (i >= 0 && static_cast<zk_size_t>(i) < m_owned.size())
            m_owned[static_cast<zk_size_t>(i)] = std::move(owned);
        return *this;
    }
    // A plain float entry (parameter type 4).
    ParamEntries& Plain(zk_int32 i, zk_float32 value) {
        auto* p = new FFX::FXFloatParamReal();
        p->SetValue(nullptr, &value);
        return Put(i, p);
    }
    // The list over the entries; formatCount is its headCount (the entry count when negative).
    FFX::FXParamList* List(zk_int32 formatCount = -1) {
        m_pointers.clear();
        for (auto& p : m_owned) m_pointers.push_back(p.get());
        m_list.items = m_pointers.data();
        m_list.count = static_cast<zk_int32>(m_pointers.size());
        m_list.headCount = formatCount < 0 ? m_list.count : formatCount;
        return &m_list;
    }

private:
    std::vector<std::unique_ptr<FFX::FXParam>> m_owned;
    std::vector<FFX::FXParam*> m_pointers;
    FFX::FXParamList m_list;
};

}  // namespace FXTestSupport
