// The mount calls hand the device to the file-device manager: the unmount destroys it.
#include <gtest/gtest.h>

#include "ClassLibrary/IO/FakeFileDevice.h"
#include "Fixtures/WideText.h"
#include "Framework/Source/Draw/System/FileDeviceMount.h"

namespace FileDeviceMountTest {

TEST(FileDeviceMount, TheManagerOwnsTheMountedDeviceAndTheUnmountDestroysIt) {
    ZKTest::FreshFileDeviceManager fresh;
    ZKTest::FakeStore store;
    const int before = ZKTest::FakeFileDevice::alive;
    ZKTest::FakeFileDevice* device = ZKTest::FakeFileDevice::Make(&store);
    ASSERT_TRUE(MountFileDevice(u"font", device));
    EXPECT_EQ(ZKIO::FindFileDevice(ZKTest::Wide(u"font:/a")), device);

    EXPECT_TRUE(UnmountFileDevice(u"font"));
    EXPECT_EQ(ZKTest::FakeFileDevice::alive, before);
    EXPECT_EQ(ZKIO::FindFileDevice(ZKTest::Wide(u"font:/a")), nullptr);
    // No such mount: nothing comes back either.
    EXPECT_TRUE(UnmountFileDevice(u"font"));
}

}  // namespace FileDeviceMountTest
