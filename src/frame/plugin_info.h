// The single registration record: which blank kind and window this library
// provides, the start/stop handlers, the message handler, the live window and
// the host callback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vexorin/plugin_abi.h"

namespace vx {

class tRMTBlank;
class tBlankWindow;

// A blank kind as a class reference: the operations used without an
// instance, and the constructor.
class tBlankClass {
public:
    virtual ~tBlankClass() = default;
    virtual int32_t GetKindId() const = 0;
    // NUL-terminated CP1251 text owned by the library.
    virtual const char* GetKindName() const = 0;
    // Fills at most `count` codes; sets `count` to the number the kind has.
    virtual bool GetTypeCodes(int32_t* codes, int32_t& count) const = 0;
    virtual std::string GetFieldHelp(int32_t value) const = 0;
    virtual std::string DescribeData(std::string_view data) const = 0;
    virtual int32_t GetKindOrder() const = 0;
    virtual std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                              int32_t serviceIdLow, int32_t serviceIdHigh) const = 0;
};

// A window class: makes the plug-in's single window.
class tWindowClass {
public:
    virtual ~tWindowClass() = default;
    virtual std::unique_ptr<tBlankWindow> Create() const = 0;
};

using tStartStopHandler = bool (*)(int32_t& code);
using tMessageHandler = vx_bool_t(VX_STDCALL*)(vx_handle_t handle, uint32_t msgCode, void* rec,
                                               int32_t* code);

struct tPluginInfo {
    const tBlankClass* BlankClass = nullptr;
    const tWindowClass* WindowClass = nullptr;
    tStartStopHandler OnStart = nullptr;
    tMessageHandler MessageHandler = nullptr;
    std::unique_ptr<tBlankWindow> Window;
    tHostCallback HostCallback = nullptr;
    tStartStopHandler OnStop = nullptr;
};

tPluginInfo& PluginInfo();

// Fills the record; a null message handler means RouteMessage. Leaves the
// host callback alone.
void RegisterPlugin(const tBlankClass* blankClass, const tWindowClass* windowClass,
                    tStartStopHandler onStart, tStartStopHandler onStop,
                    tMessageHandler messageHandler);

// The application window handle the library's windows and dialogs belong to.
void* ApplicationHandle();
void SetApplicationHandle(void* handle);

}  // namespace vx
