/*
 * Builds a broad-phase border on a listener list that has a gap and a repeat, calls its
 * notification directly, and compares the log that the listeners share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Title/Source/Game/Physics/HavokBroadPhaseBorder.h"

namespace {

class RecordingListener : public PXWorldEventListener {
public:
    RecordingListener(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void OnEntityLeftBroadPhase(PXEntity* owner) override {
        m_log->push_back(m_name + (owner ? " owner" : " null"));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(HavokBroadPhaseBorder, ListenersHearOfTheOwnerInListOrder) {
    std::vector<std::string> log;
    RecordingListener first(&log, "first");
    RecordingListener second(&log, "second");
    HavokBroadPhaseBorder::ListenerList listeners = {&first, nullptr, &second, &first};
    HavokBroadPhaseBorder border(&listeners, nullptr);
    EXPECT_EQ(border.getType(), hkpWorldCinfo::BROADPHASE_BORDER_FIX_ENTITY);

    PXEntity* owner = reinterpret_cast<PXEntity*>(&log);  // never dereferenced
    border.NotifyListeners(owner);
    // The null entry is passed over, and the listener listed twice is told twice, so the log shows
    // order as well as delivery.
    EXPECT_EQ(log, (std::vector<std::string>{"first owner", "second owner", "first owner"}));
    log.clear();
    // A null owner must reach no listener, or the log would start with "first null".
    border.NotifyListeners(nullptr);
    EXPECT_TRUE(log.empty());
}

}  // namespace
