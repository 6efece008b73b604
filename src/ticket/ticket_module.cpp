// Loading the library registers the ticket kind and its window.
#include "ticket/ticket_mtf.h"
#include "windows/stand_in_window.h"

namespace vx {
namespace {

const tWindowClassOf<TfmStandInWindow> kTicketWindowClass;

bool OnTicketStart(int32_t& code) {
    code = 0;
    return true;
}

bool OnTicketStop(int32_t& code) {
    code = 0;
    return true;
}

struct TicketModule {
    TicketModule() {
        RegisterPlugin(&TicketMTFClass(), &kTicketWindowClass, OnTicketStart, OnTicketStop, nullptr);
    }
};
const TicketModule kRegistration;

}  // namespace
}  // namespace vx
