// The inner records of the tariff and directory service (host request
// 0x50001): a 48-byte header, then the operation's fields.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vexorin/service.h"

namespace hostsim::svc {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFailed = 1;

// Error codes of this host's service (texts through request 0x50002).
enum ErrorCode : int32_t {
    kTicketNotFound = 0x03000001,
    kSaleDateDiffers = 0x03000002,
    kSalePlaceDiffers = 0x03000003,
    kTicketNotAuthorised = 0x03000004,
    kTicketClosed = 0x03000005,
    kNoAccount = 0x03000100,  // the plug-in's own code for a blank without an account
    kNoRate = 0x01000001,
    kNotEnoughMoney = 0x01000002,
    kUnknownService = 0x01000003,
    kUnknownCharge = 0x01000004,
    kUnknownOperation = 0x01000005,
    kWrongCurrency = 0x01000006,
    kBadRecord = 0x01000007,
    kChargeRunning = 0x01000008,
    kNotFound = 0x01000009,
};

}  // namespace hostsim::svc
