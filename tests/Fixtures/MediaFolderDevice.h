// A file device that serves the disk's files under a mount name of its own and answers a media type
// of the test's choosing, so a test reaches either loader of the resource loader: mounted as
// "rom" answering optical disc, its files go through the ROM loader; answering fixed disk, through
// the HDD loader. "rom:/a/b.bin" is opened as "<target>a/b.bin" on the default disk device (target
// "temp:/" with a DiskTestFolder, for instance), so reads, sizes and errors are the disk's own.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Disk/DiskModule.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileOperator.h"
#include "ClassLibrary/IO/ZKFileSystem.h"

namespace ZKTest {

class MediaFolderDevice : public ZKIO::ZKFileDevice {
public:
    // mediaType: ZKIO::kFileMediaFixedDisk, kFileMediaOpticalDisc or kFileMediaUnknown.
    MediaFolderDevice(std::u16string target, zk_int32 mediaType) : m_target(std::move(target)), m_mediaType(mediaType) {}

    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool temporary) override {
        ZKIO::ZKFileDevice* disk = ZKIO::GetDefaultDiskDevice();
        if (temporary || disk == nullptr) return nullptr;
        const std::u16string text(path.c_str(), path.size());
        const std::size_t colon = text.find(u":/");
        if (colon == std::u16string::npos) return nullptr;
        const std::u16string mapped = m_target + text.substr(colon + 2);
        return disk->CreateOperator(ZKTX::ZKWString(mapped.c_str()), unresolved, owner, heap,
                                    false);
    }
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return nullptr; }
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override { return m_mediaType; }

private:
    std::u16string m_target;
    zk_int32 m_mediaType;
};

// Mounts a MediaFolderDevice under name for the life of the object.
class MountedMediaFolder {
public:
    MountedMediaFolder(const zk_wchar* name, std::u16string target, zk_int32 mediaType)
        : m_name(name), m_device(std::move(target), mediaType) {
        ZKIOD::RegisterDiskModule();
        m_mounted = ZKIO::MountFileDevice(m_name.c_str(), &m_device, false);
    }
    ~MountedMediaFolder() {
        if (m_mounted) ZKIO::UnmountFileDevice(m_name.c_str());
    }
    MountedMediaFolder(const MountedMediaFolder&) = delete;
    MountedMediaFolder& operator=(const MountedMediaFolder&) = delete;
    bool IsMounted() const { return m_mounted; }

private:
    std::u16string m_name;
    MediaFolderDevice m_device;
    bool m_mounted = false;
};

}  // namespace ZKTest
