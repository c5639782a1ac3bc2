#include "Fixtures/SpEffectScriptWriter.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/EventMakerWriter.h"

namespace ZKTest {

SpEffectArgs& SpEffectArgs::U32(zk_uint32 value) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 4);
    ZKUT::StoreLittleEndian32(m_bytes.data() + at, value);
    return *this;
}

SpEffectArgs& SpEffectArgs::S32(zk_int32 value) {
    return U32(static_cast<zk_uint32>(value));
}

SpEffectArgs& SpEffectArgs::U16(zk_uint16 value) {
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 2);
    ZKUT::StoreLittleEndian16(m_bytes.data() + at, value);
    return *this;
}

SpEffectArgs& SpEffectArgs::U8(zk_uint8 value) {
    m_bytes.push_back(value);
    return *this;
}

SpEffectArgs& SpEffectArgs::F32(zk_float32 value) {
    zk_uint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

SpEffectArgs& SpEffectArgs::PadTo(std::size_t size) {
    if (m_bytes.size() < size) m_bytes.resize(size, 0);
    return *this;
}

SpEffectScriptInstruction SpEffectOp(zk_int32 bank, zk_int32 index, const SpEffectArgs& args) {
    SpEffectScriptInstruction instruction;
    instruction.bank = bank;
    instruction.index = index;
    instruction.arguments = args.GetBytes();
    return instruction;
}

SpEffectScriptInstruction SpEffectOpWithoutArguments(zk_int32 bank, zk_int32 index) {
    SpEffectScriptInstruction instruction = SpEffectOp(bank, index);
    instruction.noArguments = true;
    return instruction;
}

SpEffectScriptEvent SpEffectEvent(zk_int32 id, std::initializer_list<SpEffectScriptInstruction> instructions,
                                  zk_uint32 parameterFlag) {
    SpEffectScriptEvent event;
    event.id = id;
    event.instructions = instructions;
    event.parameterFlag = parameterFlag;
    return event;
}

Bytes WriteSpEffectScript(const std::vector<SpEffectScriptEvent>& events, const Bytes& trailing) {
    EventMakerDescription description;
    for (const SpEffectScriptEvent& source : events) {
        EventMakerEvent event;
        event.id = source.id;
        event.parameterFlag = source.parameterFlag;
        for (const SpEffectScriptInstruction& instruction : source.instructions) {
            const zk_uint32 offset =
                instruction.noArguments ? 0xFFFFFFFFu : static_cast<zk_uint32>(description.arguments.size());
            description.arguments.insert(description.arguments.end(), instruction.arguments.begin(),
                                         instruction.arguments.end());
            event.instructions.push_back({static_cast<zk_uint32>(instruction.bank),
                                          static_cast<zk_uint32>(instruction.index), offset, 0, 0, 0});
        }
        description.events.push_back(event);
    }
    description.otherSections[3] = trailing;
    return WriteEventMaker(description).bytes;
}

SpEffectArgs SpEffectNestedArgs(zk_int32 globalFlag, zk_int32 effectId) {
    SpEffectArgs args;
    args.S32(globalFlag).S32(effectId);
    return args;
}

}  // namespace ZKTest
