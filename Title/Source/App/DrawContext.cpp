/*
 * Issues query begin and end directly on the native query and runs callbacks before RecordCallback
 * returns; a null query, native query or callback is skipped.
 */
#include "Title/Source/App/DrawContext.h"

#include "ClassLibrary/Graphics/ZKQuery.h"

void ImmediateQueryContext::BeginQuery(ZKGR::ZKQuery* query) {
    if (query != nullptr && query->GetNative() != nullptr) query->GetNative()->Issue(D3DISSUE_BEGIN);
}

void ImmediateQueryContext::EndQuery(ZKGR::ZKQuery* query) {
    if (query != nullptr && query->GetNative() != nullptr) query->GetNative()->Issue(D3DISSUE_END);
}

void ImmediateQueryContext::RecordCallback(Callback callback, void* data) {
    if (callback != nullptr) callback(data);
}
