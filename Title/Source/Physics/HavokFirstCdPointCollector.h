// A point collector that keeps the first point the kit reports and stops the query there.
#pragma once

#include "Platform/Havok/hkpQuery.h"

class HavokFirstCdPointCollector : public hkpCdPointCollector {
public:
    HavokFirstCdPointCollector() { reset(); }
    // No hit; the early-out back to the largest float (bits 0x7F7FFFEE).
    void reset() override;
    // Keeps the point (root collidables, leaf keys) and sets the early-out to -0.0, so the kit
    // reports nothing after it.
    void addCdPoint(const hkpCdPoint& point) override;
    bool hasHit() const { return m_hasHit; }
    const hkpRootCdPoint& getHit() const { return m_hit; }

private:
    bool m_hasHit = false;
    hkpRootCdPoint m_hit;
};
