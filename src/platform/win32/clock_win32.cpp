// The system's local time on Windows.
#include <windows.h>

#include "platform/datetime.h"

namespace vx {

TDateTime SystemNow() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    TDateTime t = 0;
    TryEncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                      st.wMilliseconds, t);
    return t;
}

}  // namespace vx
