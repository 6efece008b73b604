#include "frame/host_objects.h"

namespace vx {

const tDialAddress* tRMTCall::GetCallDialAddress() {
    auto entry = req::GetCallDialAddress(HostHandle);
    if (!entry) return nullptr;
    DialAddress = *entry;
    return &DialAddress;
}

bool tRMTCall::SetCallDialAddress(tDialAddress* entry) {
    if (entry != nullptr) {
        int32_t cause = GetCallEndCause();
        // The channel choice rests on the end cause asked just now, so a non-null entry costs one
        // or two host requests before the set itself.
        bool noChannel = cause == kEndCauseNone || cause == kEndCause11 || cause == kEndCause12;
        entry->SetChannel(noChannel ? tDialAddress::kNoChannel : GetCallChannel());
        DialAddress = *entry;
    }
    return req::SetCallDialAddress(HostHandle, entry);
}

tRMTSession::~tRMTSession() {
    if (HostHandle != 0) req::ReleaseSession(HostHandle);
}

bool tRMTSession::HandOverCall(const tRMTCall* call) {
    if (call == nullptr) return false;
    return req::HandOverCall(HostHandle, call->HostHandle);
}

bool tRMTSession::AttachCall(const tRMTCall* call, char party) const {
    if (call == nullptr) return false;
    return req::AttachCall(HostHandle, call->HostHandle, party);
}

}  // namespace vx
