// Builds a parameter list for block builder tests: int and float values, random ranges, key
// sequences and runtime sequences with their keys, in the order added. The builder owns the
// entries and frees them with itself; the list it answers only borrows them.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXScalarParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

namespace ZKTest {

// A parameter list over entries it does not own: they are let go before the list's own
// destruction runs, so a test can point a list at entries it changes or shortens.
struct FXBorrowedList {
    FFX::FXParamList list;
    FXBorrowedList() = default;
    FXBorrowedList(FFX::FXParam** entries, zk_int32 count, zk_int32 headCount) { Set(entries, count, headCount); }
    // The same entries and counts as another list.
    explicit FXBorrowedList(const FFX::FXParamList& from) { Set(from.items, from.count, from.headCount); }
    FXBorrowedList(const FXBorrowedList&) = delete;
    FXBorrowedList& operator=(const FXBorrowedList&) = delete;
    ~FXBorrowedList() { Set(nullptr, 0, 0); }
    void Set(FFX::FXParam** entries, zk_int32 count, zk_int32 headCount) {
        list.items = entries;
        list.count = count;
        list.headCount = headCount;
    }
};

class FXParamListBuilder {
public:
    typedef std::vector<std::pair<zk_float32, zk_float32>> Keys;

    FXParamListBuilder& Int(zk_int32 value) {
        auto* p = new FFX::FXIntParamReal();
        p->SetValue(nullptr, &value);
        return Add(p);
    }
    FXParamListBuilder& Float(zk_float32 value) {
        auto* p = new FFX::FXFloatParamReal();
        p->SetValue(nullptr, &value);
        return Add(p);
    }
    FXParamListBuilder& Range(zk_float32 min, zk_float32 max) {
        return Add(new FFX::FXFloatSequenceParamRandomSingleBase(min, max));
    }
    FXParamListBuilder& IntRange(zk_int32 min, zk_int32 max) {
        return Add(new FFX::FXIntSequenceParamRandomSingleBase(min, max));
    }
    FXParamListBuilder& Linear(const Keys& keys) {
        auto* p = new FFX::FXFloatLinearSequenceParamReal();
        SetKeys(p, keys);
        return Add(p);
    }
    FXParamListBuilder& Runtime(zk_uint32 key, const Keys& keys) {
        auto* p = new FFX::FXFloatLinearSequenceParamRuntime();
        SetKeys(p, keys);
        p->SetRuntimeKey(key);
        return Add(p);
    }
    // The list as built; headCount is the entry count unless given.
    FFX::FXParamList* Get(zk_int32 headCount = -1) {
        m_pointers.clear();
        for (auto& e : m_entries) m_pointers.push_back(e.get());
        const zk_int32 count = static_cast<zk_int32>(m_pointers.size());
        m_list.Set(m_pointers.empty() ? nullptr : m_pointers.data(), count, headCount >= 0 ? headCount : count);
        return &m_list.list;
    }

private:
    template <class T>
    static void SetKeys(T* p, const Keys& keys) {
        p->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr);
        for (zk_size_t i = 0; i < keys.size(); ++i) p->SetKey(static_cast<zk_int32>(i), keys[i].first, keys[i].second);
    }
    FXParamListBuilder& Add(FFX::FXParam* p) {
        m_entries.emplace_back(p);
        return *this;
    }
    std::vector<std::unique_ptr<FFX::FXParam>> m_entries;
    std::vector<FFX::FXParam*> m_pointers;
    FXBorrowedList m_list;
};

}  // namespace ZKTest
