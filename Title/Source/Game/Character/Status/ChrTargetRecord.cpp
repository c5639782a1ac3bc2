/*
 * Raises the input-cancel bit alongside bits already set; the frame clear drops every bit but
 * leaves the event pairs.
 */
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"

void ChrTargetRecord::RequestCancelInput() {
    eventPairA[0] = 0;
    eventPairA[1] = -1;
    eventPairB[0] = -1;
    eventPairB[1] = 1;
    requestFlags |= kRequestInputCancel;
}

void ChrTargetRecord::ClearFrameRequests() {
    perFrameBytes[0] = 0;
    perFrameBytes[1] = 0;
    requestFlags = 0;
}
