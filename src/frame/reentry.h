// Re-entrancy: the host may call the plug-in again while the plug-in waits
// for it, that is inside every request (from the host's callback) and while
// one of the plug-in's dialogs is open (its modal loop runs the host's
// messages). Whatever the plug-in holds on the stack at such a moment must
// outlive what the host sends meanwhile.
//
// - Objects the host releases while the plug-in is busy leave the registry at
//   once (their handles answer as released) and are freed only when the
//   plug-in is idle again: when the outermost export or window operation in
//   progress returns, or at the next export that finds it idle.
// - A blank counts its operations in progress (tBusyObject). A message for
//   a busy blank is served at once when it only reads or stores a value,
//   waits (WhenFree) when it tells the blank of an event, and is refused
//   when it must answer and would change the blank (docs/ARCHITECTURE.md,
//   "Re-entrancy").
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace vx {

class tInternalClass;

// A call into the plug-in: an export, a piece of the operator's input to one
// of its forms (a key, a click, an activation, a timer, a window message;
// ui/input_scope.h), an entry point of the operator. The outermost one frees
// what was released meanwhile when it begins and when it ends, with the host
// not waiting; a freed blank has left the window first (docs/ARCHITECTURE.md,
// "Re-entrancy"). So whatever a call takes from the window or the registry
// after it began stays alive until it ends.
class tPluginCall {
public:
    tPluginCall();
    ~tPluginCall();
    tPluginCall(const tPluginCall&) = delete;
    tPluginCall& operator=(const tPluginCall&) = delete;
};

// The same as functions, for the widget layer's input hooks.
void BeginPluginCall();
void EndPluginCall();

// The plug-in waits for the host: a request in flight.
class tHostTurn {
public:
    tHostTurn();
    ~tHostTurn();
    tHostTurn(const tHostTurn&) = delete;
    tHostTurn& operator=(const tHostTurn&) = delete;
};

// One operation in progress on an object (a blank): it stays busy until the
// outermost one ends.
class tBusyObject {
public:
    explicit tBusyObject(tInternalClass& object);
    ~tBusyObject();
    tBusyObject(const tBusyObject&) = delete;
    tBusyObject& operator=(const tBusyObject&) = delete;

private:
    tInternalClass& object_;
};

// Work for `object` that waits until no operation on it is in progress:
// ServeWaiting runs it then, in the order it came.
void WhenFree(tInternalClass& object, std::function<void()> work);
// Runs what waits for `object` when no operation on it is in progress.
void ServeWaiting(tInternalClass& object);
// Drops what waits for `object` (it goes away).
void ForgetWaiting(const tInternalClass* object);

// Whether plug-in code below the current call waits for the host: a request
// in flight, a dialog of the plug-in open, or an outer export or window
// operation.
bool PluginBusy();

// Whether the plug-in's window is filling itself from a blank: it then does
// not change hands (takes no blank, is neither given back nor hidden).
bool WindowFillingItself();
// Whether the window may take a blank now: not while it fills itself, nor
// under one of the plug-in's dialogs.
bool WindowMayTakeBlank();

// Whether one of the plug-in's modal dialogs is open. The windows tell how
// to find out (SetDialogProbe); without windows there are none.
bool PluginDialogOpen();
void SetDialogProbe(bool (*probe)());

// Frees `object` now, or once the plug-in is idle when it is busy.
void FreeWhenIdle(std::unique_ptr<tInternalClass> object);
// Frees whatever waits to be freed (shutdown).
void FreeReleasedObjects();
// How many released objects wait to be freed.
std::size_t ReleasedObjectsWaiting();

}  // namespace vx
