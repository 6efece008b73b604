// A Windows program that shows the plug-in's confirmation twice through the
// Win32 backend, for the test under wine64 and a virtual X screen
// (scripts/wine-dialog-test.sh): the operator answers the first with a key,
// the second is left alone until its countdown ends. Prints each answer.
#include <cstdio>

#include "platform/cp1251.h"
#include "windows/message_dialog.h"

int main() {
    using namespace vx;
    for (const char* which : {"first", "second"}) {
        int32_t r = ShowMessageDialog("Архивировать бланк?"_cp, tDialogKind::Warning, dlg::kOK | dlg::kCancel,
                                      dlg::kResultCancel, 10);
        std::printf("%s %d\n", which, int(r));
        std::fflush(stdout);
    }
    return 0;
}
