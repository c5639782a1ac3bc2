// Test support for the script machines: a builder of loaded script blocks in memory (records laid
// out as the loader leaves them, offsets from the block start), byte-code helpers, and recording
// listeners, environments, debuggers and a code-generated project.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Orvane/Source/Interface/OrvaneCGMachine.h"
#include "Orvane/Source/Interface/OrvaneDebugger.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneMachineImpl.h"
#include "Orvane/Source/Interface/OrvaneRecords.h"
#include "Orvane/Source/Interface/OrvaneScriptHandle.h"

namespace OrvaneRun {

typedef std::vector<zk_uint8> Code;

// Byte-code pieces: Op(66) is one opcode; Float/Int/Double/Text add an operand after their opcode.
inline Code Op(std::initializer_list<int> opcodes) {
    Code code;
    for (int op : opcodes) code.push_back(static_cast<zk_uint8>(op));
    return code;
}
inline Code Float(float value) {
    Code code{128, 0, 0, 0, 0};
    std::memcpy(&code[1], &value, 4);
    return code;
}
inline Code Int(zk_int32 value) {
    Code code{130, 0, 0, 0, 0};
    std::memcpy(&code[1], &value, 4);
    return code;
}
inline Code Text(const std::u16string& text) {
    Code code{165};
    for (char16_t unit : text) {
        code.push_back(static_cast<zk_uint8>(unit & 0xFF));
        code.push_back(static_cast<zk_uint8>(unit >> 8));
    }
    code.push_back(0);
    code.push_back(0);
    return code;
}
inline Code Cat(std::initializer_list<Code> parts) {
    Code code;
    for (const Code& part : parts) code.insert(code.end(), part.begin(), part.end());
    return code;
}
// The expression yielding one small integer (-64 to 63).
inline Code Const(int value) { return Op({value + 64, 161}); }
inline const Code kTrue = Op({65, 161});
inline const Code kFalse = Op({64, 161});

struct EventSpec {
    zk_int32 kind = 1;
    zk_int32 id = 0;
    std::vector<Code> arguments;
};
inline EventSpec External(zk_int32 id, std::vector<Code> arguments = {}) { return {1, id, std::move(arguments)}; }

struct ConditionSpec {
    Code test;              // empty: no byte code
    int target = -1;        // state index in the map of the condition's owner; -1 none
    int targetMap = 0;
    std::vector<EventSpec> pass;
    std::vector<int> subConditions;  // indices into ScriptSpec::conditions
};

struct StateSpec {
    zk_int32 id = 0;
    std::vector<int> conditions;  // indices into ScriptSpec::conditions
    std::vector<EventSpec> entry, exit, whileEvents;
};

struct MapSpec {
    zk_int32 id = 0;
    std::vector<StateSpec> states;
    int initial = 0;  // -1: an empty initial-state reference
};

struct ScriptSpec {
    std::vector<MapSpec> maps;
    std::vector<ConditionSpec> conditions;
};

// A loaded-like block and its handle; machines are created on the given heap.
class BuiltScript {
public:
    BuiltScript(const ScriptSpec& spec, ZKKR::ZKAllocator* heap) {
        Build(spec);
        handle.allocator = heap;
        handle.projectAllocator = heap;
        handle.project = reinterpret_cast<const Orvane::OrvaneProjectRecord*>(m_words.data());
    }
    BuiltScript(const BuiltScript&) = delete;
    BuiltScript& operator=(const BuiltScript&) = delete;

    const void* Block() const { return m_words.data(); }
    const Orvane::OrvaneStateRecord* State(int map, int state) const {
        return handle.project->GetMaps()[map].GetStates(Block()) + state;
    }
    Orvane::detail::OrvaneMachineImpl* Create(zk_int32 mapId, bool enterInitial = false, void* owner = nullptr) {
        return static_cast<Orvane::detail::OrvaneMachineImpl*>(handle.CreateMachine(mapId, owner, enterInitial));
    }

    Orvane::OrvaneScriptHandle handle;

private:
    zk_uint32 Alloc(zk_uint32 size) {
        const zk_uint32 at = static_cast<zk_uint32>(m_bytes.size());
        m_bytes.resize(at + ((size + 3) & ~3u), 0);
        return at;
    }
    void Put(zk_uint32 at, zk_uint32 value) { std::memcpy(&m_bytes[at], &value, 4); }
    zk_uint32 PutCode(const Code& code) {
        if (code.empty()) return ZKSL::kNullOffset;
        const zk_uint32 at = Alloc(static_cast<zk_uint32>(code.size()));
        std::memcpy(&m_bytes[at], code.data(), code.size());
        return at;
    }
    void PutEvaluator(zk_uint32 at, const Code& code) {
        const zk_uint32 offset = PutCode(code);
        Put(at, offset);
        Put(at + 4, static_cast<zk_uint32>(code.size()));
    }
    // Writes an event array; answers its offset (null for none).
    zk_uint32 PutEvents(const std::vector<EventSpec>& events) {
        if (events.empty()) return ZKSL::kNullOffset;
        const zk_uint32 at = Alloc(16 * static_cast<zk_uint32>(events.size()));
        for (size_t i = 0; i < events.size(); ++i) {
            const zk_uint32 e = at + 16 * static_cast<zk_uint32>(i);
            Put(e, static_cast<zk_uint32>(events[i].kind));
            Put(e + 4, static_cast<zk_uint32>(events[i].id));
            Put(e + 12, static_cast<zk_uint32>(events[i].arguments.size()));
            if (events[i].arguments.empty()) {
                Put(e + 8, ZKSL::kNullOffset);
                continue;
            }
            const zk_uint32 args = Alloc(8 * static_cast<zk_uint32>(events[i].arguments.size()));
            Put(e + 8, args);
            for (size_t a = 0; a < events[i].arguments.size(); ++a)
                PutEvaluator(args + 8 * static_cast<zk_uint32>(a), events[i].arguments[a]);
        }
        return at;
    }
    zk_uint32 PutReferences(const std::vector<int>& conditions, zk_uint32 conditionRun) {
        if (conditions.empty()) return ZKSL::kNullOffset;
        const zk_uint32 at = Alloc(4 * static_cast<zk_uint32>(conditions.size()));
        for (size_t i = 0; i < conditions.size(); ++i)
            Put(at + 4 * static_cast<zk_uint32>(i), conditionRun + 28 * static_cast<zk_uint32>(conditions[i]));
        return at;
    }
    void Build(const ScriptSpec& spec) {
        const zk_uint32 project = Alloc(44);
        const zk_uint32 maps = Alloc(16 * static_cast<zk_uint32>(spec.maps.size()));
        std::vector<zk_uint32> stateRuns;
        for (const MapSpec& map : spec.maps) stateRuns.push_back(Alloc(36 * static_cast<zk_uint32>(map.states.size())));
        const zk_uint32 conditions = Alloc(28 * static_cast<zk_uint32>(spec.conditions.size()));
        Put(project, 1);
        Put(project + 20, spec.maps.empty() ? ZKSL::kNullOffset : maps);
        Put(project + 24, static_cast<zk_uint32>(spec.maps.size()));
        Put(project + 28, ZKSL::kNullOffset);
        for (size_t m = 0; m < spec.maps.size(); ++m) {
            const MapSpec& map = spec.maps[m];
            const zk_uint32 at = maps + 16 * static_cast<zk_uint32>(m);
            Put(at, static_cast<zk_uint32>(map.id));
            Put(at + 4, map.states.empty() ? ZKSL::kNullOffset : stateRuns[m]);
            Put(at + 8, static_cast<zk_uint32>(map.states.size()));
            Put(at + 12, map.initial < 0 ? ZKSL::kNullOffset : stateRuns[m] + 36 * static_cast<zk_uint32>(map.initial));
            for (size_t s = 0; s < map.states.size(); ++s) {
                const StateSpec& state = map.states[s];
                const zk_uint32 st = stateRuns[m] + 36 * static_cast<zk_uint32>(s);
                Put(st, static_cast<zk_uint32>(state.id));
                Put(st + 4, PutReferences(state.conditions, conditions));
                Put(st + 8, static_cast<zk_uint32>(state.conditions.size()));
                Put(st + 12, PutEvents(state.entry));
                Put(st + 16, static_cast<zk_uint32>(state.entry.size()));
                Put(st + 20, PutEvents(state.exit));
                Put(st + 24, static_cast<zk_uint32>(state.exit.size()));
                Put(st + 28, PutEvents(state.whileEvents));
                Put(st + 32, static_cast<zk_uint32>(state.whileEvents.size()));
            }
        }
        for (size_t c = 0; c < spec.conditions.size(); ++c) {
            const ConditionSpec& condition = spec.conditions[c];
            const zk_uint32 at = conditions + 28 * static_cast<zk_uint32>(c);
            Put(at, condition.target < 0 ? ZKSL::kNullOffset
                                          : stateRuns[condition.targetMap] + 36 * static_cast<zk_uint32>(condition.target));
            Put(at + 4, PutEvents(condition.pass));
            Put(at + 8, static_cast<zk_uint32>(condition.pass.size()));
            Put(at + 12, PutReferences(condition.subConditions, conditions));
            Put(at + 16, static_cast<zk_uint32>(condition.subConditions.size()));
            PutEvaluator(at + 20, condition.test);
        }
        m_words.assign((m_bytes.size() + 3) / 4, 0);
        std::memcpy(m_words.data(), m_bytes.data(), m_bytes.size());
    }

    std::vector<zk_uint8> m_bytes;
    std::vector<zk_uint32> m_words;
};

// Keeps what reaches it: "<id>(<cells...>)" per event, ints as numbers, floats with an f, strings
// quoted; and the machine that sent each.
class RecordingListener : public Orvane::OrvaneEventListener {
public:
    void OnEvent(Orvane::OrvaneEvent& event, Orvane::OrvaneMachine* machine) override {
        std::string text = std::to_string(event.GetId()) + "(";
        for (zk_int32 i = 1; i < event.GetCellCount(); ++i) {
            if (i > 1) text += ",";
            text += Describe(event.GetCell(i));
        }
        events.push_back(text + ")");
        senders.push_back(machine);
        if (log != nullptr) log->push_back(tag + events.back());
    }
    static std::string Describe(const Orvane::OrvaneValue& value) {
        if (value.IsInt()) return std::to_string(value.GetInt());
        if (value.IsFloat()) return std::to_string(value.GetFloat()) + "f";
        if (value.IsString()) {
            std::string out = "\"";
            for (const zk_wchar* p = value.GetString()->GetText(); *p != 0; ++p) out += static_cast<char>(*p);
            return out + "\"";
        }
        return "?";
    }
    std::vector<std::string> events;
    std::vector<Orvane::OrvaneMachine*> senders;
    std::vector<std::string>* log = nullptr;
    std::string tag;
};

// Answers every query with `answer` and keeps the queries as "<id>(<cells...>)".
class RecordingEnvironment : public Orvane::OrvaneEnvironment {
public:
    Orvane::OrvaneValue Query(const Orvane::OrvaneEnvironmentQuery& query, Orvane::OrvaneMachine* machine) override {
        std::string text = std::to_string(query.GetId()) + "(";
        for (zk_int32 i = 1; i < query.GetCellCount(); ++i) {
            if (i > 1) text += ",";
            text += RecordingListener::Describe(query.GetCell(i));
        }
        queries.push_back(text + ")");
        cellCounts.push_back(query.GetCellCount());
        machines.push_back(machine);
        return answer;
    }
    Orvane::OrvaneValue answer = Orvane::OrvaneValue::FromInt(0);
    std::vector<std::string> queries;
    std::vector<zk_int32> cellCounts;
    std::vector<Orvane::OrvaneMachine*> machines;
};

inline std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
    return out;
}

// Both debugger kinds, writing their calls into one shared log ("<name>.Attach <instance>", ...).
class RecordingDebugger : public Orvane::OrvaneDebuggerHook {
public:
    explicit RecordingDebugger(std::vector<std::string>* calls, std::string name = "D") : log(calls), tag(std::move(name)) {}
    void Attach(Orvane::detail::OrvaneMachineImpl*, const zk_wchar* instance) override { log->push_back(tag + ".Attach " + Narrow(instance)); }
    void Detach(Orvane::detail::OrvaneMachineImpl*) override { log->push_back(tag + ".Detach"); }
    void AttachChild(Orvane::detail::OrvaneMachineImpl*) override { log->push_back(tag + ".AttachChild"); }
    bool NeedsPrepare() override { return needsPrepare; }
    void Prepare(Orvane::detail::OrvaneMachineImpl*) override { log->push_back(tag + ".Prepare"); }
    std::vector<std::string>* log;
    std::string tag;
    bool needsPrepare = false;
};

class RecordingSimpleDebugger : public Orvane::OrvaneSimpleDebuggerHook {
public:
    explicit RecordingSimpleDebugger(std::vector<std::string>* calls, std::string name = "S") : log(calls), tag(std::move(name)) {}
    void Attach(Orvane::OrvaneMachineDebugInterface m, const zk_wchar* instance) override {
        log->push_back(tag + ".Attach " + Narrow(instance) + Kind(m));
    }
    void Detach(Orvane::OrvaneMachineDebugInterface m) override { log->push_back(tag + ".Detach" + Kind(m)); }
    void AttachChild(Orvane::OrvaneMachineDebugInterface m) override { log->push_back(tag + ".AttachChild" + Kind(m)); }
    bool NeedsPrepare() override { return needsPrepare; }
    void Prepare(Orvane::OrvaneMachineDebugInterface m) override { log->push_back(tag + ".Prepare" + Kind(m)); }
    static std::string Kind(const Orvane::OrvaneMachineDebugInterface& m) {
        return m.GetRecordMachine() != nullptr ? " (record)" : " (cg)";
    }
    std::vector<std::string>* log;
    std::string tag;
    bool needsPrepare = false;
};

// A code-generated project: maps of scripted states. A state moves to `next` on its first test
// when set (then forgets it), logs its calls, and may run an action on update.
class FakeCGState : public Orvane::detail::OrvaneCGState {
public:
    FakeCGState(std::vector<std::string>* calls, std::string name) : log(calls), tag(std::move(name)) {}
    void OnEnter(Orvane::detail::OrvaneCGMachine*) override { log->push_back(tag + ".OnEnter"); }
    void OnUpdate(Orvane::detail::OrvaneCGMachine* machine) override {
        log->push_back(tag + ".OnUpdate");
        if (onUpdate) onUpdate(machine);
    }
    Orvane::detail::OrvaneCGState* TestTransitions(Orvane::detail::OrvaneCGMachine*) override {
        log->push_back(tag + ".Test");
        Orvane::detail::OrvaneCGState* result = next;
        next = nullptr;
        return result;
    }
    std::vector<std::string>* log;
    std::string tag;
    Orvane::detail::OrvaneCGState* next = nullptr;
    std::function<void(Orvane::detail::OrvaneCGMachine*)> onUpdate;
};

class FakeCGMap : public Orvane::detail::OrvaneCGMap {
public:
    explicit FakeCGMap(Orvane::detail::OrvaneCGState* initial) : m_initial(initial) {}
    Orvane::detail::OrvaneCGState* GetInitialState() override { return m_initial; }

private:
    Orvane::detail::OrvaneCGState* m_initial;
};

class FakeCGProject : public Orvane::detail::OrvaneCGProjectProvider {
public:
    FakeCGProject(ZKKR::ZKAllocator* heap) {
        record.provider = this;
        record.allocator = heap;
        handle.codeGenerated = &record;
    }
    Orvane::detail::OrvaneCGMap* FindMap(zk_int32 mapId) override {
        for (auto& entry : maps)
            if (entry.first == mapId) return entry.second.get();
        return nullptr;
    }
    Orvane::detail::OrvaneCGProjectRecord record;
    Orvane::OrvaneScriptHandle handle;
    std::vector<std::pair<zk_int32, std::unique_ptr<FakeCGMap>>> maps;
};

}  // namespace OrvaneRun
