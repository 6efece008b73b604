// Loading the library registers the ticket kind and its window.
#include "ticket/ticket_mtf.h"
#include "order/order_dialogs.h"
#include "windows/ticket_window.h"
#include "windows/window_dialogs.h"
#ifdef _WIN32
#include "ui/win32/win32_operator.h"
#include "windows/window_text.h"
#endif

namespace vx {
namespace {

const tMtfWindowClass<TfmTicketMTF> kTicketWindowClass;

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
        // The blanks' questions go to the plug-in's own dialogs.
        SetOrderDialogs(std::make_unique<tWindowDialogs>());
#ifdef _WIN32
        // A host in the process reads the windows as the operator sees them.
        ui::win32::SetFormDescriber([](ui::tForm& f) { return DescribeWindow(f); });
#endif
    }
};
const TicketModule kRegistration;

}  // namespace
}  // namespace vx
