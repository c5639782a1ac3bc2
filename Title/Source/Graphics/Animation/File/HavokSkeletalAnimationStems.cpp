/*
 * Reduces a binder entry's name to the stem of its ".hkx" file. ReadHkxStem strips the folders,
 * checks the extension, cuts the suffix if one is given, and stores the rest in both wide and
 * ASCII form. IsSkeleton compares that stored stem, so a suffixed skeleton file matches once its
 * suffix is gone.
 */
#include "Title/Source/Graphics/Animation/File/HavokSkeletalAnimationStems.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"

namespace HavokSkeletalAnimationStems {

bool Stem::IsSkeleton() const { return ResourceName::EqualNoCase(wide, u"skeleton") || ResourceName::EqualNoCase(wide, u"skeleton_L"); }

bool ReadHkxStem(const BinderMemoryReader& reader, const zk_wchar* suffix, Stem& out) {
    ZKTX::ZKWString name(GetHeapAllocator(kAppHeapTemp));
    reader.GetEntryName(name);
    const zk_wchar* full = name.c_str();
    if (full == nullptr) return false;
    const zk_wchar* file = full;
    zk_size_t length = 0;
    for (const zk_wchar* p = full; *p != 0; ++p, ++length)
        if (*p == u'/' || *p == u'\\') file = p + 1;
    const zk_wchar* end = full + length;
    // The length test comes first so that end - 4 cannot point before the file part.
    if (end - file < 4 || !ResourceName::EqualNoCase(end - 4, u".hkx")) return false;
    zk_size_t stemLength = static_cast<zk_size_t>(end - 4 - file);
    if (suffix != nullptr) {
        zk_size_t suffixLength = 0;
        while (suffix[suffixLength] != 0) ++suffixLength;
        // Keeps the unsigned stemLength - suffixLength below from wrapping.
        if (suffixLength > stemLength) return false;
        zk_wchar tail[kMaxStem + 1];
        if (suffixLength > kMaxStem) return false;
        for (zk_size_t i = 0; i < suffixLength; ++i) tail[i] = file[stemLength - suffixLength + i];
        tail[suffixLength] = 0;
        if (!ResourceName::EqualNoCase(tail, suffix)) return false;
        stemLength -= suffixLength;
    }
    // Measured after the suffix is cut. A stem of 127 characters still fits with its terminator,
    // and out is untouched on every false return.
    if (stemLength > kMaxStem) return false;
    for (zk_size_t i = 0; i < stemLength; ++i) {
        out.wide[i] = file[i];
        out.text[i] = file[i] < 0x80 ? static_cast<char>(file[i]) : '?';
    }
    out.wide[stemLength] = 0;
    out.text[stemLength] = 0;
    return true;
}

}  // namespace HavokSkeletalAnimationStems
