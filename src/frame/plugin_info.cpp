/*
 * Keeps the one registration record and the application window handle for the whole library;
 * RegisterPlugin fills the record and every other reader reaches it through PluginInfo().
 */
#include "frame/plugin_info.h"

#include "blank/blank_window.h"
#include "frame/route_message.h"

namespace vx {

tPluginInfo& PluginInfo() {
    // A function-local static is built on first use, so a call before RegisterPlugin reads null
    // members.
    static tPluginInfo info;
    return info;
}

void RegisterPlugin(const tBlankClass* blankClass, const tWindowClass* windowClass,
                    tStartStopHandler onStart, tStartStopHandler onStop,
                    tMessageHandler messageHandler) {
    auto& info = PluginInfo();
    info.BlankClass = blankClass;
    info.WindowClass = windowClass;
    info.OnStart = onStart;
    info.OnStop = onStop;
    info.MessageHandler = messageHandler != nullptr ? messageHandler : &RouteMessage;
    // Registering again frees any live window, while HostCallback keeps its value.
    info.Window.reset();
}

namespace {
void* g_applicationHandle = nullptr;
}

void* ApplicationHandle() { return g_applicationHandle; }
void SetApplicationHandle(void* handle) { g_applicationHandle = handle; }

}  // namespace vx
