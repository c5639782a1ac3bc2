// Map-action ownership: once a frame the requesting handles compete by priority (ties to the
// earlier one), handles that stopped asking leave the list, an owner may keep the object, removal
// clears the owner, and the arbitration's task slot follows the object's streaming.
#include "Title/Source/Game/Map/Object/MapActionOwnershipComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MapActionOwnershipComponentTest {

class Action : public MapActionHandle {
public:
    Action(std::vector<std::string>* log, std::string name, zk_int32 priority, MapActionOwnershipComponent* owner)
        : MapActionHandle(priority), m_log(log), m_name(std::move(name)) {
        ownership = owner;
    }
    void OnOwnershipGained() override { m_log->push_back("+" + m_name); }
    bool OnOwnershipLost() override {
        m_log->push_back("-" + m_name);
        return keep;
    }
    bool keep = false;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

std::vector<const MapActionHandle*> Listed(const MapActionOwnershipComponent& ownership) {
    std::vector<const MapActionHandle*> out;
    for (const MapActionHandle* h = ownership.GetHandles(); h != nullptr; h = h->nextHandle) out.push_back(h);
    return out;
}

TEST(MapActionOwnershipComponent, TheHighestPriorityRequestWinsAndTiesGoToTheEarlierHandle) {
    std::vector<std::string> log;
    MapActionOwnershipComponent ownership;
    Action a(&log, "a", 2, &ownership), b(&log, "b", 2, &ownership), c(&log, "c", 3, &ownership);

    b.RequestOwnership();
    a.RequestOwnership();
    a.RequestOwnership();  // listed once
    ownership.Update(nullptr);
    EXPECT_EQ(ownership.GetOwnerHandle(), &b);
    EXPECT_EQ(log, (std::vector<std::string>{"+b"}));
    EXPECT_EQ(Listed(ownership), (std::vector<const MapActionHandle*>{&b, &a}));

    // Same winner again: nobody is told anything.
    log.clear();
    a.RequestOwnership();
    b.RequestOwnership();
    ownership.Update(nullptr);
    EXPECT_TRUE(log.empty());

    // A strictly higher priority takes over; a handle that did not ask leaves the list.
    c.RequestOwnership();
    b.RequestOwnership();
    ownership.Update(nullptr);
    EXPECT_EQ(ownership.GetOwnerHandle(), &c);
    EXPECT_EQ(log, (std::vector<std::string>{"-b", "+c"}));
    EXPECT_EQ(Listed(ownership), (std::vector<const MapActionHandle*>{&b, &c}));
    EXPECT_EQ(a.priorityAndFlags & (MapActionHandle::kRequested | MapActionHandle::kListed), 0u);

    // Nobody asks: the owner is asked to let go and nobody owns the object.
    log.clear();
    ownership.Update(nullptr);
    EXPECT_EQ(ownership.GetOwnerHandle(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"-c"}));
    EXPECT_EQ(ownership.GetHandles(), nullptr);
}

TEST(MapActionOwnershipComponent, AnOwnerThatKeepsTheObjectStaysAndRemovalOrDestructionLetsGo) {
    std::vector<std::string> log;
    MapActionOwnershipComponent ownership;
    Action low(&log, "low", 1, &ownership), high(&log, "high", 5, &ownership);
    low.RequestOwnership();
    ownership.Update(nullptr);
    low.keep = true;
    high.RequestOwnership();
    ownership.Update(nullptr);
    EXPECT_EQ(ownership.GetOwnerHandle(), &low);
    EXPECT_EQ(log, (std::vector<std::string>{"+low", "-low"}));

    ownership.RemoveHandle(&low);
    EXPECT_EQ(ownership.GetOwnerHandle(), nullptr);
    {
        Action brief(&log, "brief", 9, &ownership);
        brief.RequestOwnership();
        ownership.Update(nullptr);
        EXPECT_EQ(ownership.GetOwnerHandle(), &brief);
    }
    EXPECT_EQ(ownership.GetOwnerHandle(), nullptr) << "a destroyed handle leaves";
    EXPECT_EQ(Listed(ownership), (std::vector<const MapActionHandle*>{}));

    // Without an ownership component a request does nothing.
    Action loose(&log, "loose", 1, nullptr);
    loose.RequestOwnership();
    EXPECT_EQ(loose.priorityAndFlags & MapActionHandle::kRequested, 0u);
}

TEST(MapActionOwnershipComponent, TheArbitrationRunsInItsTaskSlotOnlyWhileStreamedIn) {
    MapActionOwnershipComponent ownership;
    ownership.OnBackreadActivate(nullptr, 0, 0);
    EXPECT_EQ(ownership.GetUpdateGroup(), -1) << "a variant change is no streaming";
    ownership.OnBackreadActivate(nullptr, 0, 1);
    EXPECT_EQ(ownership.GetUpdateGroup(), MapActionOwnershipComponent::kTaskSlot);
    EXPECT_TRUE(ownership.IsInTaskSlot());
    ownership.OnDetach();
    EXPECT_EQ(ownership.GetUpdateGroup(), -1);
    ownership.OnBackreadActivate(nullptr, 0, 1);
    ownership.OnBackreadDeactivate(nullptr, 0, 1);
    EXPECT_FALSE(ownership.IsInTaskSlot());
    EXPECT_EQ(ownership.GetUpdateGroup(), -1);
}

}  // namespace MapActionOwnershipComponentTest
