// The three exports the host calls. No error ever leaves them.
#include <string>

#include "blank/blank_window.h"
#include "frame/object_manager.h"
#include "frame/plugin_error.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"
#include "frame/route_message.h"
#include "log/plugin_log.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace vx {
namespace {

// The application handle the library had before the host's replaced it.
void* g_previousApplicationHandle = nullptr;

// A missing handler counts as success with VX_CODE_OK. Otherwise the handler works on a local copy
// (0 when code is null), and its final value is passed back through SetResultCode.
bool RunHandler(tStartStopHandler handler, int32_t* code) {
    if (handler == nullptr) {
        SetResultCode(code, VX_CODE_OK);
        return true;
    }
    int32_t local = code != nullptr ? *code : 0;
    bool result = handler(local);
    SetResultCode(code, local);
    return result;
}

bool Initialize(void* appHandle, int32_t* kindId, const char** kindName, tHostCallback hostCallback,
                int32_t* code) {
    auto& info = PluginInfo();
    // Saved before it is replaced, so PT_Finalize can restore it.
    g_previousApplicationHandle = ApplicationHandle();
    SetApplicationHandle(appHandle);
    // The host's handle is already in place when this throws; the error is logged by
    // PT_Initialize.
    if (kindId == nullptr) throw PluginError("KindId is a null pointer");
    *kindId = info.BlankClass->GetKindId();
    if (kindName == nullptr) throw PluginError("KindName is a null pointer");
    *kindName = info.BlankClass->GetKindName();
    info.HostCallback = hostCallback;
    if (info.WindowClass == nullptr) throw PluginError("no window class registered");
    info.Window = info.WindowClass->Create();
    // The window is created hidden, for the host or later messages to show.
    info.Window->Hide();
    return RunHandler(info.OnStart, code);
}

}  // namespace
}  // namespace vx

using namespace vx;

extern "C" VX_EXPORT vx_bool_t VX_STDCALL PT_Initialize(void* AppHandle, int32_t* KindId,
                                                        const char** KindName,
                                                        tHostCallback HostCallback, int32_t* Code) {
    // A failure to open the log or create the object manager is ignored here.
    try {
        OpenPluginLog();
        CreateObjectManager();
    } catch (...) {
    }
    // Code starts as a system error, so each early return below reports failure unless Initialize
    // overwrites it.
    SetResultCode(Code, VX_CODE_SYSTEM_ERROR);
    if (PluginInfo().BlankClass == nullptr) return 0;
    // Not from inside the plug-in's own work: it would replace the window in use.
    if (PluginBusy()) {
        SetResultCode(Code, VX_CODE_ERROR);
        return 0;
    }
    std::string message;
    try {
        return Initialize(AppHandle, KindId, KindName, HostCallback, Code) ? 1 : 0;
    } catch (const std::exception& e) {
        // Exceptions not derived from std::exception are logged with an empty message.
        message = e.what();
    } catch (...) {
    }
    SetResultCode(Code, VX_CODE_ERROR);
    WriteLog(std::string("PT_Initialize -> FAIL Message:") + message);
    return 0;
}

extern "C" VX_EXPORT vx_bool_t VX_STDCALL PT_ProcessMessage(vx_handle_t Handle, uint32_t MsgCode,
                                                            void* Rec, int32_t* Code) {
    try {
        const tPluginCall call;
        tMessageHandler handler = PluginInfo().MessageHandler;
        if (handler == nullptr) handler = &RouteMessage;
        // Only the low byte of the handler's answer decides the result, so 0x100 yields 0.
        return (handler(Handle, MsgCode, Rec, Code) & 0xFF) != 0 ? 1 : 0;
    } catch (...) {
        SetResultCode(Code, VX_CODE_ERROR);
        return 0;
    }
}

extern "C" VX_EXPORT vx_bool_t VX_STDCALL PT_Finalize(int32_t* Code) {
    auto& info = PluginInfo();
    // Not from inside the plug-in's own work: what waits below would be freed.
    if (PluginBusy()) {
        SetResultCode(Code, VX_CODE_ERROR);
        return 0;
    }
    // The handle is restored and the callback dropped before OnStop runs.
    SetApplicationHandle(g_previousApplicationHandle);
    info.HostCallback = nullptr;
    bool result = true;
    try {
        result = RunHandler(info.OnStop, Code);
    } catch (...) {
        SetResultCode(Code, VX_CODE_ERROR);
        result = false;
    }
    // Each teardown step has its own try, so a failure in one never skips the later ones, and
    // result reflects only OnStop.
    try {
        // What the host released while the plug-in was busy, then the window.
        FreeReleasedObjects();
        info.Window.reset();
    } catch (...) {
    }
    try {
        info.HostCallback = nullptr;
        // Objects still registered are counted into the log before the manager is destroyed.
        if (tObjectManager* registry = ObjectManager(); registry != nullptr && registry->Count() > 0)
            WriteLog(Format("Зависших объектов: %d"_cp, {static_cast<int64_t>(registry->Count())}));
        DestroyObjectManager();
    } catch (...) {
    }
    try {
        ClosePluginLog();
    } catch (...) {
    }
    return result ? 1 : 0;
}
