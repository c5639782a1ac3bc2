// An action-handler preprocessor that records every preparation it is asked for (effect or
// action, id, the list and its count at the time) and answers an 8-byte record from the given
// allocator, or none when answerNone is set. Installed for its lifetime; the one installed before
// comes back when it goes.
#pragma once

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamList.h"

namespace ZKTest {

class FXRecordingPreprocessor : public FFX::FXActionHandlerPreprocessor {
public:
    struct Call {
        bool effect;
        zk_uint32 id;
        FFX::FXParamList* list;
        zk_int32 count;
    };

    FXRecordingPreprocessor() : m_previous(FFX::GetActionHandlerPreprocessor()) {
        FFX::SetActionHandlerPreprocessor(this);
    }
    ~FXRecordingPreprocessor() override { FFX::SetActionHandlerPreprocessor(m_previous); }
    FXRecordingPreprocessor(const FXRecordingPreprocessor&) = delete;
    FXRecordingPreprocessor& operator=(const FXRecordingPreprocessor&) = delete;

    void* CreateActionData(FFX::FXEnvironmentAllocator* allocator, zk_uint32 id, FFX::FXParamList* list) override {
        return Record(false, allocator, id, list);
    }
    void* CreateEffectData(FFX::FXEnvironmentAllocator* allocator, zk_uint32 id, FFX::FXParamList* list) override {
        return Record(true, allocator, id, list);
    }

    std::vector<Call> calls;
    bool answerNone = false;

private:
    void* Record(bool effect, FFX::FXEnvironmentAllocator* allocator, zk_uint32 id, FFX::FXParamList* list) {
        calls.push_back({effect, id, list, list != nullptr ? list->count : -1});
        return answerNone || allocator == nullptr ? nullptr : allocator->Allocate(8, 4);
    }
    FFX::FXActionHandlerPreprocessor* m_previous;
};

}  // namespace ZKTest
