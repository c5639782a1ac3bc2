// The profile slots every deflate stream answers alike, compressing or decompressing, plain or
// seekable: a stream accepts a "DCP" profile of its own code ("DFLT" or "EDGE") and level, takes a
// new level only while nothing is attached, and reports the code's standard profile.
#pragma once

#include <cstring>

#include "ClassLibrary/IO/Compression/ZKCompressionProfile.h"
#include "ClassLibrary/IO/Compression/ZlibStreamUtil.h"

namespace ZKCM {

template <class Base>
class DeflateStreamProfile : public Base {
public:
    bool IsCompatibleProfile(const ZKCompressionProfile* profile, bool flag) override {
        return Zlib::ZlibStreamUtil::IsCompatibleProfile(profile, flag, m_code, m_level);
    }
    bool SetProfile(const ZKCompressionProfile* profile) override {
        if (IsAttached() || !IsCompatibleProfile(profile, false)) return false;
        m_level = profile->GetLevel();
        return true;
    }
    // The code, the level and the code's standard block layout, whatever the stream's settings:
    // "DFLT" flag 0, block 0, alignment 1; "EDGE" flag 0, block 65536, alignment 16.
    bool GetProfile(ZKCompressionProfile* profile) override {
        if (profile == nullptr) return false;
        if (std::strcmp(m_code, "EDGE") == 0) {
            profile->Set(m_code, m_level, 0, 65536, 16);
        } else {
            profile->Set(m_code, m_level, 0, 0, 1);
        }
        return true;
    }

protected:
    // The level comes from the profile (1 without one).
    DeflateStreamProfile(const char* code, const ZKCompressionProfile* profile)
        : m_code(code), m_level(profile != nullptr ? profile->GetLevel() : 1) {}
    // True while an input or output stream is attached.
    virtual bool IsAttached() = 0;

    const char* const m_code;
    zk_uint8 m_level;
};

}  // namespace ZKCM
