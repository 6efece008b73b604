// Records as the host reads and writes them: the same bounds-checked view the
// plug-in uses (platform/record_view.h). Every field the host touches goes
// through it, so a record that is too short for its request is refused with
// an error instead of being overrun.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/record_view.h"
#include "vexorin/messages.h"
#include "vexorin/requests.h"
#include "vexorin/service.h"

namespace hostsim {

using Record = vx::RecordView;
using RecordError = vx::RecordBoundsError;
// A record the host builds to send: zero-filled, its Size field set.
using RecordBuffer = vx::OutRecord;

}  // namespace hostsim
