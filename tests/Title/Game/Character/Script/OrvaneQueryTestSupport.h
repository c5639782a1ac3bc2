// What the script-host tests hand a host as a machine would: value cells, and commands and
// queries built over the script runtime's interfaces (cell 0 the id, then the arguments).
#pragma once

#include <vector>

#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"

namespace OrvaneQueryTestSupport {

using Orvane::OrvaneValue;
typedef std::vector<OrvaneValue> Cells;

inline OrvaneValue I(zk_int32 value) {
    return OrvaneValue::FromInt(value);
}
inline OrvaneValue F(zk_float32 value) {
    return OrvaneValue::FromFloat(value);
}

// A command as the machine hands it: the id cell, then the arguments.
class FakeEvent : public Orvane::OrvaneEvent {
public:
    FakeEvent(zk_int32 id, const Cells& arguments) : m_id(id), m_cells(arguments) {
        m_cells.insert(m_cells.begin(), I(id));
    }
    zk_int32 GetId() const override { return m_id; }
    zk_int32 GetCellCount() const override { return static_cast<zk_int32>(m_cells.size()); }
    OrvaneValue GetCell(zk_int32 index) const override {
        return index >= 0 && index < GetCellCount() ? m_cells[index] : OrvaneValue();
    }

private:
    zk_int32 m_id;
    Cells m_cells;
};

class FakeQuery : public Orvane::OrvaneEnvironmentQuery {
public:
    FakeQuery(zk_int32 id, const Cells& arguments) : m_event(id, arguments) {}
    zk_int32 GetId() const override { return m_event.GetId(); }
    zk_int32 GetCellCount() const override { return m_event.GetCellCount(); }
    OrvaneValue GetCell(zk_int32 index) const override { return m_event.GetCell(index); }

private:
    FakeEvent m_event;
};

}  // namespace OrvaneQueryTestSupport
