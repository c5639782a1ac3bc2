// What the action handler tests share: effect and action parameters that name what they are
// given, parameter lists built from objects the test keeps, and the calling thread's generator
// set so that its next draw is a chosen value.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "tests/ApplicationLibrary/FFX/FXTestSupport.h"

namespace FXActionTestSupport {

// A stored effect (Family FXEffectParam) or action (FXActionParam) parameter whose list the
// test's store keeps (the stored kinds own theirs): the id and every other behaviour are the
// stored kind's.
template <class Family>
class StoredCommand final : public FFX::FXCallParamRealT<Family> {
public:
    StoredCommand(zk_int32 id, FFX::FXParamList* list) : FFX::FXCallParamRealT<Family>(id, nullptr), m_list(list) {}
    FFX::FXParamList* GetParams(const FFX::FXEffectInstance*) const override { return m_list; }

private:
    FFX::FXParamList* m_list;
};

// Keeps every parameter and list a test makes; the lists give their entries back to the store
// but release their own records. Destroy it before the environment stops.
class ParamStore {
public:
    ~ParamStore() {
        for (auto& list : m_lists)
            for (zk_int32 i = 0; i < list->count; ++i) list->items[i] = nullptr;
    }
    // An effect parameter with the key and list; a reference (ref: its source) when ref is not 0.
    FFX::FXParam* Effect(zk_uint32 id, FFX::FXParamList* list = nullptr, zk_uint16 ref = 0) {
        return Command<FFX::FXEffectParam, FFX::FXEffectParamReal, FFX::FXEffectParamRef>(id, list, ref);
    }
    FFX::FXParam* Action(zk_uint32 id, FFX::FXParamList* list = nullptr, zk_uint16 ref = 0) {
        return Command<FFX::FXActionParam, FFX::FXActionParamReal, FFX::FXActionParamRef>(id, list, ref);
    }
    FFX::FXParam* Int(zk_int32 v) { return Keep(std::make_unique<FFX::FXIntParamReal>(v)); }
    FFX::FXParam* Float(zk_float32 v) { return Keep(std::make_unique<FFX::FXFloatParamReal>(v)); }
    FFX::FXParam* Tick(zk_float32 v) { return Keep(std::make_unique<FFX::FXTickParamReal>(v)); }
    FFX::FXParam* FloatRef() { return Keep(std::make_unique<FFX::FXFloatParamRef>(1, 0)); }
    FFX::FXParam* Weights(std::initializer_list<zk_int32> values) {
        auto array = std::make_unique<FFX::FXIntArrayParamReal>();
        EXPECT_TRUE(array->Allocate(static_cast<zk_int32>(values.size()), nullptr));
        zk_int32 i = 0;
        for (zk_int32 v : values) array->SetAt(nullptr, i++, &v);
        return Keep(std::move(array));
    }
    // A step sequence of (tick, value) keys of the kind S.
    template <class S, class V>
    FFX::FXParam* Sequence(std::initializer_list<std::pair<zk_float32, V>> keys) {
        auto s = std::make_unique<S>();
        EXPECT_TRUE(s->SetKeyCount(static_cast<zk_int32>(keys.size()), nullptr));
        zk_int32 i = 0;
        for (const auto& key : keys) s->SetKey(i++, key.first, key.second);
        return Keep(std::move(s));
    }
    // A list holding the parameters (null entries allowed).
    FFX::FXParamList* List(std::initializer_list<FFX::FXParam*> entries) {
        return List(std::vector<FFX::FXParam*>(entries));
    }
    FFX::FXParamList* List(const std::vector<FFX::FXParam*>& entries) {
        auto& list = m_lists.emplace_back(std::make_unique<FFX::FXParamList>());
        EXPECT_TRUE(list->Reserve(nullptr, 0, static_cast<zk_int32>(entries.size())));
        for (zk_size_t i = 0; i < entries.size(); ++i) list->items[i] = entries[i];
        return list.get();
    }

    // Keeps a parameter the test made.
    FFX::FXParam* Keep(std::unique_ptr<FFX::FXParam> p) {
        m_scalars.push_back(std::move(p));
        return m_scalars.back().get();
    }

private:
    template <class Family, class Real, class Ref>
    FFX::FXParam* Command(zk_uint32 id, FFX::FXParamList* list, zk_uint16 ref) {
        if (ref != 0) return Keep(std::make_unique<Ref>(ref, 0));
        if (list == nullptr) return Keep(std::make_unique<Real>(static_cast<zk_int32>(id), nullptr));
        return Keep(std::make_unique<StoredCommand<Family>>(static_cast<zk_int32>(id), list));
    }
    std::vector<std::unique_ptr<FFX::FXParam>> m_scalars;
    std::vector<std::unique_ptr<FFX::FXParamList>> m_lists;
};

// Sets the calling thread's generator so that its next GetFloat answers the draw made of word
// (0x80000000: 0.5; 0xFFFFFFFF: 1.0; 0: 0.0): with x and w zero the next word is t ^ (t >> 8) of
// t = x ^ (x << 11), which both invert bit by bit.
inline void SetNextDrawWord(zk_uint32 word) {
    zk_uint32 t = word;
    for (int i = 0; i < 4; ++i) t = word ^ (t >> 8);
    zk_uint32 x = t;
    for (int i = 0; i < 3; ++i) x = t ^ (x << 11);
    XorShiftRandom* random = FFX::GetThreadRandom();
    random->state.x = x;
    random->state.y = 0;
    random->state.z = 0;
    random->state.w = 0;
}

}  // namespace FXActionTestSupport
