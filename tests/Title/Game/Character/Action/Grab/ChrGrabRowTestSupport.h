// Puts GrabParam rows into the character manager's table the way the game loads them, for the
// throw tests. The table holds copies: a test that changes a row places it again.
#pragma once

#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"

namespace ChrGrabRowTestSupport {

// Writes the rows as the manager's GrabParam table; false when the table refuses them.
inline bool PlaceGrabRows(ChrParamTableTestSupport::ChrParamTableInstaller& tables,
                          const std::vector<ZKTest::ChrParamRow>& rows) {
    return tables.Install(ChrParamSlot::GrabParam, ZKTest::WriteChrParamTable(rows));
}

// An installer of the manager's tables of its own, for tests that install no other table.
class GrabRows {
public:
    explicit GrabRows(CharacterManager* manager) : m_tables(manager) {}
    bool Place(const ZKTest::ChrParamRow& row) { return PlaceGrabRows(m_tables, {row}); }

private:
    ChrParamTableTestSupport::ChrParamTableInstaller m_tables;
};

}  // namespace ChrGrabRowTestSupport
