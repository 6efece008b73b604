// A host that talks back while the plug-in is busy: it wraps the host that
// answers the requests (its callback) and the plug-in's message export, and
// at a chosen point sends a message of its own before it answers. A point is
// every request the plug-in sends and, once WatchDialogs() was called, every
// modal dialog it opens (the host's loop runs inside the plug-in's dialogs,
// so its timers and events arrive there).
//
// What it sends is aimed at the blank in work: the blank of the innermost
// message still in progress, or during object message 2 the handle that
// blank is about to get (handles are issued in order).
//
//   ReentrantHost host(innerCallback);
//   host.Arm(17, Reentry::Release);     // at the 17th point, release the blank
//   PT_Initialize(..., ReentrantHost::Callback(), ...);
//   ReentrantHost::ProcessMessage(handle, msg, rec, &code);  // instead of PT_ProcessMessage
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "vexorin/plugin_abi.h"

namespace vx::ui {
class tForm;
}

namespace vx::test {

enum class Reentry {
    Release,    // object message 1 for the blank
    Tick,       // 0x30016
    CallEvent,  // a call of the blank changed, was released or detached; the talk ended
    Status,     // archive, annul or postpone
    Window,     // the window given back, hidden, showing the blank, showing a stored text
};
inline constexpr Reentry kAllReentries[] = {Reentry::Release, Reentry::Tick, Reentry::CallEvent, Reentry::Status,
                                            Reentry::Window};
const char* ReentryName(Reentry kind);

class ReentrantHost {
public:
    // `inner` answers every request; the wrapper only adds its messages.
    // Initialize() takes the host's callback as the inner one instead.
    explicit ReentrantHost(tHostCallback inner = nullptr);
    // From now on the dialogs the plug-in opens are points too (whoever
    // watches the headless backend's dialogs already still hears them).
    void WatchDialogs();
    ~ReentrantHost();
    ReentrantHost(const ReentrantHost&) = delete;
    ReentrantHost& operator=(const ReentrantHost&) = delete;

    // The callback to hand to PT_Initialize, and the message export to use
    // instead of PT_ProcessMessage (it keeps track of the blanks in work).
    static tHostCallback Callback() { return &OnRequest; }
    static vx_bool_t VX_STDCALL ProcessMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code);
    // PT_Initialize with the host's callback wrapped, and PT_Finalize.
    static vx_bool_t VX_STDCALL Initialize(void* app, int32_t* kindId, const char** kindName,
                                           tHostCallback callback, int32_t* code);
    static vx_bool_t VX_STDCALL Finalize(int32_t* code);

    // At point `point` (counted from 1) send one message of `kind`; 0: never.
    void Arm(int point, Reentry kind);
    // Called at every point instead of Arm when set: sends what it likes.
    std::function<void(ReentrantHost&)> atPoint;
    // Called whenever the host's call of an export returns and no other
    // is in progress: the plug-in is idle.
    std::function<void(ReentrantHost&)> onIdle;

    // Sends one message of `kind` to `blank`; `variant` picks among the
    // messages of the kind. What happened is noted in Fired().
    void Inject(Reentry kind, vx_handle_t blank, int variant);

    // The blank in work (0: none known) and a call of it (0: none).
    vx_handle_t BlankInWork() const;
    std::function<vx_handle_t(vx_handle_t blank)> callOf;
    // A stored text the window messages may show read-only.
    std::string storedText;

    int Points() const { return points_; }
    // What makes the current point what it is: the messages in progress,
    // the request (or dialog), what `pointState` adds (PointKind), and how
    // many of its like came before it in the outermost message (PointKey).
    // A point with the key of an earlier one repeats it (a tick like the one
    // before, say).
    std::string PointKind() const { return kind_; }
    std::string PointKey() const;
    // More of what makes a point what it is (the window's state, the
    // operator's command in progress ...), asked at every point.
    std::function<std::string()> pointState;
    // The messages sent at points, as "kind 0x30016 -> True, code 0".
    const std::vector<std::string>& Fired() const { return fired_; }
    // What the plug-in got wrong: a blank released at a point whose handle
    // still answers.
    const std::vector<std::string>& Faults() const { return faults_; }

private:
    static vx_bool_t VX_STDCALL OnRequest(int32_t kindId, vx_handle_t handle, int32_t requestCode, void* rec,
                                          int32_t* code);
    void Point();
    // Counts the exports in progress around `call`.
    template <class F>
    static vx_bool_t Export(uint32_t msgCode, F call);

    tHostCallback inner_;
    int points_ = 0;
    std::string where_;  // the point: the request about to be answered, or a dialog
    std::string kind_;   // the point's key but for its place among its like
    int exports_ = 0;  // host calls of the exports in progress
    std::vector<uint32_t> messages_;  // the messages in progress, outermost first
    int ordinal_ = 0;                 // the point's place among its like in the outermost message
    std::map<std::string, int> seenInMessage_;  // points of each kind so far in the outermost message
    bool watching_ = false;
    std::function<void(ui::tForm&)> previousWatcher_;
    int armedAt_ = 0;
    Reentry armedKind_ = Reentry::Release;
    bool sending_ = false;
    std::vector<vx_handle_t> inWork_;  // blank handles of the messages in progress (0: a blank being made)
    vx_handle_t lastBlank_ = 0;       // the last handle object message 2 answered
    std::vector<std::string> fired_;
    std::vector<std::string> faults_;
};

}  // namespace vx::test
