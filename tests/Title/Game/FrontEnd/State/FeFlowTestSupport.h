// Test support of the menu state flow: a recording main state and sub-state whose transitions a
// test lists, a factory that makes them, and the services the window sub-states use, recording
// fades and answering texts that tell which pair was asked for.
#pragma once

#include <string>
#include <vector>

#include "Title/Source/Game/FrontEnd/State/FeFlowServices.h"
#include "Title/Source/Game/FrontEnd/State/FeStateFlow.h"

namespace FeFlowTest {

using Log = std::vector<std::string>;

struct TransitionRow {
    zk_int32 target;
    // Which of the sub-state's two watched values, and the value that fires it.
    zk_int32 watch;
    zk_int32 expected;
};

class RecordingSubState : public FeSubStateBase {
public:
    RecordingSubState(zk_int32 number, Log* log) : FeSubStateBase(number), m_log(log) {}
    void OnEnter() override { Note("enter"); }
    void OnLeave() override { Note("leave"); }
    void Update(zk_float32) override { Note("update"); }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override {
        Note("register");
        for (const TransitionRow& row : transitions)
            FeTransitionEqualValue<zk_int32>::Register(list, allocator, row.target, &values[row.watch & 1],
                                                       row.expected);
    }
    void ClearTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override {
        Note("clear");
        FeSubStateBase::ClearTransitions(list, allocator);
    }
    bool IsBusy() const override { return busy; }

    std::vector<TransitionRow> transitions;
    zk_int32 values[2] = {0, 0};
    bool busy = false;

private:
    void Note(const char* what) {
        if (m_log != nullptr) m_log->push_back(std::to_string(GetNumber()) + " " + what);
    }
    Log* m_log;
};

class RecordingMainState : public FeMainStateBase {
public:
    RecordingMainState(zk_int32 number, Log* log) : m_number(number), m_log(log) {}
    ~RecordingMainState() override { Note("destroyed"); }
    void OnEnter(ZKKR::ZKAllocator*) override { Note("enter"); }
    void OnLeave(ZKKR::ZKAllocator*) override { Note("leave"); }
    void BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) override {
        Note("build");
        built.clear();
        for (zk_int32 number : subStateNumbers) {
            RecordingSubState* subState = FeStateNew<RecordingSubState>(allocator, number, m_log);
            if (list.Add(subState, allocator)) built.push_back(subState);
        }
    }
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override {
        Note("main register");
        FeTransitionEqualValue<zk_int32>::Register(list, allocator, mainTarget, &mainValue, 1);
    }
    const zk_int32* GetRequestedMainState() const override { return requested >= 0 ? &requested : nullptr; }

    RecordingSubState* Find(zk_int32 number) const {
        for (RecordingSubState* subState : built)
            if (subState->GetNumber() == number) return subState;
        return nullptr;
    }

    std::vector<zk_int32> subStateNumbers;
    std::vector<RecordingSubState*> built;
    zk_int32 mainValue = 0;
    zk_int32 mainTarget = 0;
    zk_int32 requested = -1;

private:
    void Note(const char* what) {
        if (m_log != nullptr) m_log->push_back("main " + std::to_string(m_number) + " " + what);
    }
    zk_int32 m_number;
    Log* m_log;
};

// What the factory makes: a recording main state with these sub-states (none for a number in
// refused); the last one made is kept for the test.
struct FactoryScript {
    Log log;
    std::vector<zk_int32> subStateNumbers = {1, 2, 3};
    std::vector<zk_int32> refused;
    // The target of the main state's one transition (fires when its value is 1).
    zk_int32 mainTarget = 0;
    RecordingMainState* last = nullptr;
};

inline FactoryScript*& CurrentScript() {
    static FactoryScript* script = nullptr;
    return script;
}

inline FeMainStateBase* MakeRecordingMainState(ZKKR::ZKAllocator* allocator, zk_int32 number, zk_uint32) {
    FactoryScript* script = CurrentScript();
    if (script == nullptr) return nullptr;
    script->log.push_back("make " + std::to_string(number));
    for (zk_int32 refused : script->refused)
        if (refused == number) return nullptr;
    RecordingMainState* state = FeStateNew<RecordingMainState>(allocator, number, &script->log);
    if (state != nullptr) {
        state->subStateNumbers = script->subStateNumbers;
        state->mainTarget = script->mainTarget;
    }
    script->last = state;
    return state;
}

// Services without a world: the manager the test gives, texts that name their pair, fades
// recorded.
class RecordingServices : public FeFlowServices {
public:
    FeManager* GetFrontEnd() override { return manager; }
    const zk_wchar* GetText(const FeTextId& text) override {
        if (text.category == 0 && text.id == 100) return u"yes";
        if (text.category == 0 && text.id == 101) return u"no";
        if (text.category == 24 && text.id == 101) return u"offline";
        return u"";
    }
    void StartFadeToOne(zk_float32 seconds, zk_uint8 mode) override {
        calls.push_back("fade to one " + std::to_string(seconds) + " " + std::to_string(mode));
        fading = true;
    }
    void StartFadeToZero(zk_float32 seconds, zk_uint8 mode) override {
        calls.push_back("fade to zero " + std::to_string(seconds) + " " + std::to_string(mode));
    }
    bool IsFading() override { return fading; }
    const FeMenuInput& GetFrameInput() override { return input; }

    FeManager* manager = nullptr;
    bool fading = false;
    FeMenuInput input;
    std::vector<std::string> calls;
};

}  // namespace FeFlowTest
