// The save and load sessions: the sequences of container operations and questions of one save or
// one load.
#pragma once

#include "ApplicationLibrary/SaveLoad2/Source/SLSession.h"

namespace SaveLoad2 {

class SLSaveContent;
class SLLoadContent;

// One save. Holds the content (its in-use count raised) for its whole life. The sequence: the
// storage check; an existing file is rewritten in place when every entry has room (state 2 during
// the writes), else written anew; a new file needs free space; failures may lead to a new folder
// or a retry as the mode allows. The result is 0 only when the file was written.
class SLSaveSession : public SLSession {
public:
    SLSaveSession(SLStorage* storage, zk_int32 saveNumber, SLSaveContent& content, zk_int32 mode,
                  const SLCipherContext* cipher, detail::SLSessionResultInfo* result);
    ~SLSaveSession() override;

    zk_int32 GetKind() const override { return kSessionSave; }
    void Body() override;
    const ZKTX::ZKWString& GetBaseName() const override;

private:
    // The in-place rewrite of every entry the content carries; the first failure's code, else 0.
    zk_int32 RewriteInPlace(const ZKTX::ZKWString& path);

    SLSaveContent& m_content;
};

// One load: the storage check, the container opened and mounted, each requested entry read into
// the content (state 1); a failure may be retried as the mode allows.
class SLLoadSession : public SLSession {
public:
    SLLoadSession(SLStorage* storage, zk_int32 saveNumber, SLLoadContent& content, zk_int32 mode,
                  const SLCipherContext* cipher, detail::SLSessionResultInfo* result);
    ~SLLoadSession() override;

    zk_int32 GetKind() const override { return kSessionLoad; }
    void Body() override;
    const ZKTX::ZKWString& GetBaseName() const override;

private:
    // Opens the container and reads every requested entry; the first failure's code, else 0.
    zk_int32 ReadEntries(const ZKTX::ZKWString& path);

    SLLoadContent& m_content;
};

}  // namespace SaveLoad2
