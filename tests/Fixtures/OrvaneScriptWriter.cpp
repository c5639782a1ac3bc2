#include "Fixtures/OrvaneScriptWriter.h"

#include <cstring>

namespace ZKTest {

OrvaneByteCode::OrvaneByteCode(std::initializer_list<zk_uint8> opcodes) : m_bytes(opcodes) {}

OrvaneByteCode& OrvaneByteCode::Op(zk_uint8 opcode) {
    m_bytes.push_back(opcode);
    return *this;
}

OrvaneByteCode& OrvaneByteCode::Small(zk_int32 value) { return Op(static_cast<zk_uint8>(value + 64)); }

OrvaneByteCode& OrvaneByteCode::Float(zk_float32 value) {
    Op(128);
    zk_uint32 bits;
    std::memcpy(&bits, &value, 4);
    m_operands.push_back({m_bytes.size(), 4, 1});
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<zk_uint8>(bits >> (8 * i)));
    return *this;
}

OrvaneByteCode& OrvaneByteCode::Double(zk_float64 value) {
    Op(129);
    zk_uint64 bits;
    std::memcpy(&bits, &value, 8);
    m_operands.push_back({m_bytes.size(), 8, 1});
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<zk_uint8>(bits >> (8 * i)));
    return *this;
}

OrvaneByteCode& OrvaneByteCode::Int(zk_int32 value) {
    Op(130);
    const zk_uint32 bits = static_cast<zk_uint32>(value);
    m_operands.push_back({m_bytes.size(), 4, 1});
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<zk_uint8>(bits >> (8 * i)));
    return *this;
}

OrvaneByteCode& OrvaneByteCode::Text(const std::u16string& text) {
    Op(165);
    m_operands.push_back({m_bytes.size(), 2, static_cast<zk_uint32>(text.size() + 1)});
    for (char16_t unit : text) {
        m_bytes.push_back(static_cast<zk_uint8>(unit));
        m_bytes.push_back(static_cast<zk_uint8>(unit >> 8));
    }
    m_bytes.push_back(0);
    m_bytes.push_back(0);
    return *this;
}

OrvaneByteCode& OrvaneByteCode::End() { return Op(161); }

std::vector<zk_uint8> OrvaneByteCode::Encode(bool bigEndian) const {
    std::vector<zk_uint8> out = m_bytes;
    if (!bigEndian) return out;
    for (const Operand& operand : m_operands) {
        for (zk_uint32 u = 0; u < operand.count; ++u) {
            zk_uint8* unit = out.data() + operand.at + u * operand.unit;
            for (zk_uint32 i = 0; i < operand.unit / 2; ++i) std::swap(unit[i], unit[operand.unit - 1 - i]);
        }
    }
    return out;
}

zk_int32 OrvaneScriptWriter::AddMap(zk_int32 id, zk_int32 count) {
    const zk_int32 first = static_cast<zk_int32>(states.size());
    for (zk_int32 i = 0; i < count; ++i) {
        OrvaneScriptState state;
        state.id = i;
        states.push_back(state);
    }
    OrvaneScriptMap map;
    map.id = id;
    map.firstState = first;
    map.stateCount = count;
    map.initialState = count > 0 ? first : -1;
    maps.push_back(map);
    return first;
}

namespace OrvaneScriptWriterDetail {

constexpr zk_uint32 kNull = 0xFFFFFFFFu;
enum Type { kProject, kMap, kState, kCondition, kEvent, kEvaluator };

// Lays the events and expressions out in run order, then writes every field.
class Builder {
public:
    explicit Builder(const OrvaneScriptWriter& script) : m_script(script) {}

    SerializeLightWriter Run() {
        // First pass: counts, so the serialize-light layout is known before any offset is written.
        for (const OrvaneScriptState& state : m_script.states) {
            CountEvents(state.entryEvents);
            CountEvents(state.exitEvents);
            CountEvents(state.whileEvents);
            m_slots += state.conditions.size();
        }
        for (const OrvaneScriptCondition& condition : m_script.conditions) {
            CountEvents(condition.passEvents);
            m_slots += condition.subConditions.size();
            m_code.push_back(condition.test.Encode(m_script.byteCodeBigEndian));
        }
        SerializeLightWriter out;
        out.bigEndian = m_script.bigEndian;
        out.headerVersion = m_script.headerVersion;
        out.fileVersion = m_script.fileVersion;
        out.requiredVersion = m_script.requiredVersion;
        out.types.resize(6);
        for (int k = 0; k < 6; ++k) out.types[k].size = m_script.recordSizes[k];
        out.types[kProject].instances.resize(1);
        out.types[kMap].instances.resize(m_script.maps.size());
        out.types[kState].instances.resize(m_script.states.size());
        out.types[kCondition].instances.resize(m_script.conditions.size());
        out.types[kEvent].instances.resize(m_eventCount);
        out.types[kEvaluator].instances.resize(m_arguments.size());
        out.pointerRegion.resize(m_slots, kNull);
        out.region2.assign(m_script.name.begin(), m_script.name.end());
        for (const auto& code : m_arguments) out.tail.insert(out.tail.end(), code.begin(), code.end());
        for (const auto& code : m_code) out.tail.insert(out.tail.end(), code.begin(), code.end());
        const LightLayout layout = out.Layout();
        m_layout = &layout;
        m_out = &out;

        // Second pass: fields.
        zk_uint32 codeAt = layout.tail;
        std::vector<zk_uint32> argumentCode;
        for (const auto& code : m_arguments) {
            argumentCode.push_back(code.empty() ? kNull : codeAt);
            codeAt += static_cast<zk_uint32>(code.size());
        }
        for (size_t i = 0; i < m_arguments.size(); ++i) {
            out.types[kEvaluator].instances[i] = {{0, 4, argumentCode[i]}, {4, 4, m_arguments[i].size()}};
        }
        auto& project = out.types[kProject].instances[0];
        const zk_uint32 order = m_script.byteCodeBigEndian ? 0x01000000u : 1u;
        project.push_back({0, 4, order});
        for (int i = 0; i < 16; ++i) project.push_back({static_cast<zk_uint32>(4 + i), 1, m_script.projectId[i]});
        project.push_back({20, 4, Array(kMap, 0, m_script.maps.size())});
        project.push_back({24, 4, m_script.maps.size()});
        project.push_back({28, 4, m_script.name.empty() ? kNull : layout.region2});
        project.push_back({32, 4, m_script.name.size()});
        project.push_back({36, 4, kNull});
        project.push_back({40, 4, kNull});
        for (size_t m = 0; m < m_script.maps.size(); ++m) {
            const OrvaneScriptMap& map = m_script.maps[m];
            out.types[kMap].instances[m] = {{0, 4, static_cast<zk_uint32>(map.id)},
                                            {4, 4, Array(kState, map.firstState, map.stateCount)},
                                            {8, 4, static_cast<zk_uint32>(map.stateCount)},
                                            {12, 4, Record(kState, map.initialState)}};
        }
        zk_uint32 slot = 0;
        zk_uint32 event = 0;
        for (size_t s = 0; s < m_script.states.size(); ++s) {
            const OrvaneScriptState& state = m_script.states[s];
            auto& fields = out.types[kState].instances[s];
            fields.push_back({0, 4, static_cast<zk_uint32>(state.id)});
            fields.push_back({4, 4, Slots(state.conditions, slot)});
            fields.push_back({8, 4, state.conditions.size()});
            const std::vector<OrvaneScriptEvent>* lists[3] = {&state.entryEvents, &state.exitEvents, &state.whileEvents};
            for (int l = 0; l < 3; ++l) {
                fields.push_back({static_cast<zk_uint32>(12 + 8 * l), 4, Events(*lists[l], event)});
                fields.push_back({static_cast<zk_uint32>(16 + 8 * l), 4, lists[l]->size()});
            }
        }
        for (size_t c = 0; c < m_script.conditions.size(); ++c) {
            const OrvaneScriptCondition& condition = m_script.conditions[c];
            auto& fields = out.types[kCondition].instances[c];
            fields.push_back({0, 4, Record(kState, condition.target)});
            fields.push_back({4, 4, Events(condition.passEvents, event)});
            fields.push_back({8, 4, condition.passEvents.size()});
            fields.push_back({12, 4, Slots(condition.subConditions, slot)});
            fields.push_back({16, 4, condition.subConditions.size()});
            fields.push_back({20, 4, m_code[c].empty() ? kNull : codeAt});
            fields.push_back({24, 4, m_code[c].size()});
            codeAt += static_cast<zk_uint32>(m_code[c].size());
        }
        m_out = nullptr;
        m_layout = nullptr;
        return out;
    }

private:
    void CountEvents(const std::vector<OrvaneScriptEvent>& events) {
        m_eventCount += events.size();
        for (const OrvaneScriptEvent& event : events) {
            for (const OrvaneByteCode& code : event.arguments) m_arguments.push_back(code.Encode(m_script.byteCodeBigEndian));
        }
    }

    zk_uint32 Record(Type type, zk_int64 index) const {
        return index < 0 ? kNull : m_layout->runs[type] + static_cast<zk_uint32>(index) * m_script.recordSizes[type];
    }
    zk_uint32 Array(Type type, zk_int64 first, size_t count) const { return count == 0 ? kNull : Record(type, first); }

    zk_uint32 Slots(const std::vector<zk_int32>& conditions, zk_uint32& slot) {
        if (conditions.empty()) return kNull;
        const zk_uint32 at = m_layout->pointerRegion + 4 * slot;
        for (zk_int32 c : conditions) m_out->pointerRegion[slot++] = Record(kCondition, c);
        return at;
    }

    // Events are numbered in the order the first pass counted them (states' lists, then conditions'),
    // and so are their arguments.
    zk_uint32 Events(const std::vector<OrvaneScriptEvent>& events, zk_uint32& next) {
        if (events.empty()) return kNull;
        const zk_uint32 at = Record(kEvent, next);
        for (const OrvaneScriptEvent& event : events) {
            m_out->types[kEvent].instances[next++] = {{0, 4, static_cast<zk_uint32>(event.kind)},
                                                      {4, 4, static_cast<zk_uint32>(event.id)},
                                                      {8, 4, Array(kEvaluator, m_nextArgument, event.arguments.size())},
                                                      {12, 4, event.arguments.size()}};
            m_nextArgument += event.arguments.size();
        }
        return at;
    }

    const OrvaneScriptWriter& m_script;
    size_t m_eventCount = 0;
    size_t m_slots = 0;
    size_t m_nextArgument = 0;
    std::vector<std::vector<zk_uint8>> m_arguments;
    std::vector<std::vector<zk_uint8>> m_code;
    const LightLayout* m_layout = nullptr;
    SerializeLightWriter* m_out = nullptr;
};

}  // namespace OrvaneScriptWriterDetail

SerializeLightWriter OrvaneScriptWriter::Describe() const {
    OrvaneScriptWriterDetail::Builder builder(*this);
    return builder.Run();
}

}  // namespace ZKTest
