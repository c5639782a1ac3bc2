// The sample player's own network, loaded from its binder as the game loads it and played frame
// by frame: the fixture the tests of what its motion members drive share. A test binds the
// parameters, requests and node states of its member after LoadNetwork.
#pragma once

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SampleWorldPlayerMotion.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAllocator.h"
#include "Title/Source/Graphics/Morpheme/MorphemeControlParamTable.h"
#include "Title/Source/Graphics/Morpheme/MorphemeModule.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace ZKTest {

class SamplePlayerNetworkTest : public ::testing::Test {
protected:
    // The three heaps take the ids firstHeapId to firstHeapId + 2.
    explicit SamplePlayerNetworkTest(zk_int32 firstHeapId)
        : runtimeHeap(8u << 20, firstHeapId), heap(8u << 20, firstHeapId + 1), tableHeap(1u << 20, firstHeapId + 2) {}

    // Loads the sample player's binder and starts a motion control on its network.
    void LoadNetwork() {
        RegisterTitleMorphemeModule();
        ASSERT_TRUE(system.Initialize());
        binder = new (heap.get()) MorphemeBinderData(heap.get(), &manager, &system);
        binder->AddRef();
        const MorphemeBytes bytes = SamplePlayerMorphemeBinder();
        ASSERT_TRUE(binder->Load(bytes.data(), bytes.size(), 1));
        ASSERT_NE(binder->GetBundle(), nullptr);
        motion = new (heap.get()) MorphemeMotionCtrl(heap.get(), heap.get(), &system);
        ASSERT_TRUE(motion->Initialize(nullptr, binder->GetBundle(), 1));
        motion->UpdateImmediately();
    }
    void TearDown() override {
        params.Release();
        requests.Release();
        states.Release();
        if (motion != nullptr) {
            motion->Finalize();
            ZKKR::DeleteObject(motion, heap.get());
        }
        if (binder != nullptr) binder->Unref();
        manager.ReleaseAll();
        system.Finalize();
    }
    // Frames of 1/60 s through a temporary allocator, as a pass runs them.
    void Play(int frames) {
        ZKKR::ZKAllocator* temps = GetHeapAllocator(MorphemeMotionCtrl::kTempHeapId);
        NMP::TempMemoryAllocator* temp = CreateMorphemeTempAllocator(temps, 0x100000);
        ASSERT_NE(temp, nullptr);
        for (int i = 0; i < frames; ++i) {
            motion->StartUpdate(1.0f / 60.0f, temp, true, true, true);
            ASSERT_TRUE(motion->FinishUpdate());
        }
        temps->Free(temp->destroy());
    }

    BufferHeap runtimeHeap;
    BufferHeap heap;
    BufferHeap tableHeap;
    MorphemeSystem system{runtimeHeap.get()};
    LiveResourceManager manager{tableHeap.get(), 1000, 500, 0, 31};
    MorphemeBinderData* binder = nullptr;
    MorphemeMotionCtrl* motion = nullptr;
    MorphemeControlParamTable params{heap.get()};
    MorphemeRequestTable requests{heap.get()};
    MorphemeControlParamTable states{heap.get()};
};

}  // namespace ZKTest
