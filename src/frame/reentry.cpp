/*
 * Keeps process-wide counts of plug-in calls in progress and host requests in flight, and uses
 * them to put off freeing released objects and running work for busy objects. When the plug-in is
 * busy, FreeWhenIdle queues the object instead of freeing it. BeginPluginCall and EndPluginCall
 * drain that queue at the start and end of the outermost call, as long as no request is in flight
 * and no dialog is open. Work queued with WhenFree is keyed by the object's address, and
 * ServeWaiting runs it while the object's Busy count is zero.
 */
#include "frame/reentry.h"

#include <deque>
#include <map>
#include <utility>

#include "blank/blank_window.h"
#include "frame/internal_class.h"
#include "frame/plugin_info.h"

namespace vx {

namespace {

int g_calls = 0;  // exports and window operations in progress
int g_turns = 0;  // requests in flight
bool (*g_dialogProbe)() = nullptr;
bool g_freeing = false;

std::deque<std::unique_ptr<tInternalClass>>& Waiting() {
    static std::deque<std::unique_ptr<tInternalClass>> waiting;
    return waiting;
}

std::map<const tInternalClass*, std::deque<std::function<void()>>>& WaitingWork() {
    static std::map<const tInternalClass*, std::deque<std::function<void()>>> work;
    return work;
}

bool HostWaitedFor() { return g_turns > 0 || PluginDialogOpen(); }

void FreeWaiting() {
    // g_freeing stops a destructor that reaches FreeWaiting again from starting a second drain.
    // FreeWhenIdle queues while it is set, and the outer loop then picks those objects up.
    if (g_freeing) return;
    g_freeing = true;
    // A destructor may ask the host, and the host may release more meanwhile.
    auto& waiting = Waiting();
    while (!waiting.empty()) {
        // The object is moved out and popped before reset, so a destructor that pushes onto the
        // deque does not disturb the element being freed.
        std::unique_ptr<tInternalClass> object = std::move(waiting.front());
        waiting.pop_front();
        try {
            object.reset();
        } catch (...) {
        }
    }
    g_freeing = false;
}

}  // namespace

void BeginPluginCall() {
    if (g_calls == 0 && !HostWaitedFor()) FreeWaiting();
    ++g_calls;
}

void EndPluginCall() {
    if (--g_calls == 0 && !HostWaitedFor()) FreeWaiting();
}

tPluginCall::tPluginCall() { BeginPluginCall(); }
tPluginCall::~tPluginCall() { EndPluginCall(); }

tHostTurn::tHostTurn() { ++g_turns; }
tHostTurn::~tHostTurn() { --g_turns; }

tBusyObject::tBusyObject(tInternalClass& object) : object_(object) { ++object_.Busy; }
tBusyObject::~tBusyObject() { --object_.Busy; }

void WhenFree(tInternalClass& object, std::function<void()> work) { WaitingWork()[&object].push_back(std::move(work)); }

void ServeWaiting(tInternalClass& object) {
    // One at a time: the work may make the object busy again (its own turn
    // then serves what follows) or free it (its queue goes with it).
    while (object.Busy == 0) {
        auto& all = WaitingWork();
        auto it = all.find(&object);
        if (it == all.end()) return;
        if (it->second.empty()) {
            all.erase(it);
            return;
        }
        std::function<void()> work = std::move(it->second.front());
        it->second.pop_front();
        try {
            work();
        } catch (...) {
        }
    }
}

void ForgetWaiting(const tInternalClass* object) { WaitingWork().erase(object); }

// The test is greater than 1 because the current call counts itself, so only an outer call makes
// the plug-in busy.
bool PluginBusy() { return g_calls > 1 || HostWaitedFor(); }

bool WindowFillingItself() {
    const tBlankWindow* window = PluginInfo().Window.get();
    return window != nullptr && window->UpdateDepth() > 0;
}

bool WindowMayTakeBlank() { return !PluginDialogOpen() && !WindowFillingItself(); }

bool PluginDialogOpen() { return g_dialogProbe != nullptr && g_dialogProbe(); }

void SetDialogProbe(bool (*probe)()) { g_dialogProbe = probe; }

void FreeWhenIdle(std::unique_ptr<tInternalClass> object) {
    if (!object) return;
    if (PluginBusy() || g_freeing) {
        Waiting().push_back(std::move(object));
        return;
    }
    try {
        object.reset();
    } catch (...) {
    }
}

void FreeReleasedObjects() { FreeWaiting(); }

std::size_t ReleasedObjectsWaiting() { return Waiting().size(); }

}  // namespace vx
