// The simulated workstation host: answers every request of the plug-in's
// catalogue through the callback handed to PT_Initialize, over the switch
// model, the tariff service, the directory and the blank storage.
//
// Some answers make the host do something afterwards, as a workstation does
// once the plug-in's call has returned (attach a call to a blank, fetch a
// blank's text, take a released call down): those wait in Pending() until
// the runner carries them out.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "blank_store.h"
#include "data_set.h"
#include "directory.h"
#include "record.h"
#include "sim_clock.h"
#include "switch_model.h"
#include "tariff_service.h"
#include "transcript.h"
#include "vexorin/plugin_abi.h"

namespace hostsim {

struct Deferred {
    enum class Kind {
        AttachCall,          // the session asked to attach `call` to its blank as `party`
        SaveBlank,           // the blank asked to be saved
        CallReleased,        // the plug-in released `call`: it goes down
        ConnectionReleased,  // the plug-in released the blank's connection
    };
    Kind kind;
    std::string blank;
    std::string call;
    char party = ' ';
};

class Host {
public:
    Host(DataSet data, SimClock& clock, Transcript& transcript);

    // One request of the plug-in: answers it, writes the result code through
    // `code` and into the record's header, prints it.
    bool Answer(int32_t kindId, uint32_t handle, int32_t requestCode, void* rec, int32_t* code);

    DataSet& Data() { return data_; }
    Switch& Objects() { return switch_; }
    TariffService& Tariff() { return tariff_; }
    BlankStore& Store() { return store_; }
    SimClock& Clock() { return clock_; }
    Transcript& Out() { return out_; }
    std::deque<Deferred>& Pending() { return pending_; }

    int32_t NextOrderNumber() { return nextOrder_++; }
    int32_t NextServiceId() { return nextServiceId_++; }
    HostBlank* BlankOfLink(int32_t objectId);
    // The answer to the busy query (request 2); 0 until the scenario says.
    void SetBusy(bool busy) {
        busy_ = busy;
        busyChosen_ = true;
    }

    // Makes a copy of a blank for request 0x30018 (object message 2 sent
    // while the plug-in waits); answers the copy or null. Set by the runner.
    std::function<HostBlank*(HostBlank& source)> duplicate;

    // The human name of a request code, for the transcript.
    static std::string RequestName(int32_t code);

private:
    struct Reply {
        bool ok = true;
        int32_t code = 0;
        std::string line;  // what the transcript shows without --trace
    };

    Reply Dispatch(uint32_t handle, int32_t requestCode, void* rec);
    Reply AboutNothing(int32_t requestCode, void* rec);
    Reply AboutBlank(HostBlank& b, int32_t requestCode, void* rec);
    Reply AboutSession(Session& s, int32_t requestCode, void* rec);
    Reply AboutCall(Call& c, int32_t requestCode, void* rec);
    Reply AboutConnection(Connection& c, int32_t requestCode, void* rec);
    Reply Service(void* rec);
    Reply ServiceErrorText(void* rec);
    Reply HostSetting(void* rec);

    DataSet data_;
    SimClock& clock_;
    Transcript& out_;
    Switch switch_;
    TariffService tariff_;
    Directory directory_;
    BlankStore store_;
    std::deque<Deferred> pending_;
    bool busy_ = false;
    bool busyChosen_ = false;
    int32_t nextOrder_;
    int32_t nextServiceId_;
};

// The host callback handed to PT_Initialize; it serves the installed host.
vx_bool_t VX_STDCALL HostCallback(int32_t kindId, vx_handle_t handle, int32_t requestCode, void* rec, int32_t* code);
void InstallHost(Host* host);

}  // namespace hostsim
