/*
 * Wraps the plug-in's exports and the host's request callback so that a test can send a message of
 * its own at a numbered point inside a call. The static exports and the callback carry no context,
 * so they reach the one active instance through a file-level pointer. Export tracks nesting and
 * the stack of messages in progress, and ProcessMessage also tracks the blank handles in work.
 * OnRequest and the dialog watcher mark points, where Point calls atPoint or, at the armed point,
 * Inject. Inject builds a record, sends it back through ProcessMessage so it nests like any host
 * message, and logs the outcome.
 */
#include "support/reentrant_host.h"

#include <stdexcept>
#include <utility>

#include "frame/object_manager.h"
#include "frame/records.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"

namespace vx::test {

namespace {

// The constructor refuses a second instance and the destructor clears this. While it is null,
// requests are answered with VX_CODE_NO_HOST and the exports pass straight through.
ReentrantHost* g_active = nullptr;

// A record of `size` zero bytes that InitRecord then prepares, for the messages that carry one.
std::vector<uint8_t> Record(uint32_t size) {
    std::vector<uint8_t> rec(size, 0);
    InitRecord(rec.data(), size);
    return rec;
}

// Upper-case hex with a "0x" prefix and no leading zeros. The do-while loop makes 0 come out as
// "0x0". Each division by 16 prepends one digit.
std::string Hex(uint32_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), digits[v % 16]);
        v /= 16;
    } while (v != 0);
    return "0x" + s;
}

}  // namespace

const char* ReentryName(Reentry kind) {
    switch (kind) {
        case Reentry::Release: return "release";
        case Reentry::Tick: return "tick";
        case Reentry::CallEvent: return "call event";
        case Reentry::Status: return "status";
        case Reentry::Window: return "window";
    }
    // Reached only by a value outside the enum.
    return "?";
}

ReentrantHost::ReentrantHost(tHostCallback inner) : inner_(inner) {
    if (g_active != nullptr) throw std::logic_error("one re-entrant host at a time");
    g_active = this;
}

ReentrantHost::~ReentrantHost() {
    // Puts back the watcher it replaced, so the backend does not keep a lambda bound to this
    // destroyed object.
    if (watching_) ui::tHeadlessBackend::Instance().onModalOpen = previousWatcher_;
    g_active = nullptr;
}

void ReentrantHost::WatchDialogs() {
    // A second install would save its own lambda as the previous watcher and then call itself
    // without end.
    if (watching_) return;
    watching_ = true;
    auto& backend = ui::tHeadlessBackend::Instance();
    previousWatcher_ = backend.onModalOpen;
    backend.onModalOpen = [this](ui::tForm& form) {
        if (previousWatcher_) previousWatcher_(form);
        where_ = "in dialog " + form.Name();
        Point();
    };
}

void ReentrantHost::Arm(int point, Reentry kind) {
    armedAt_ = point;
    armedKind_ = kind;
}

// The innermost message in progress decides. A 0 on top means a blank is being created, so its
// handle is predicted as the next one: after blank 12 it is 13, or kFirstBlankHandle if none was
// made yet.
vx_handle_t ReentrantHost::BlankInWork() const {
    if (inWork_.empty()) return lastBlank_;
    if (inWork_.back() != 0) return inWork_.back();
    // A blank being made: the next handle in order.
    return lastBlank_ != 0 ? lastBlank_ + 1 : tObjectManager::kFirstBlankHandle;
}

void ReentrantHost::Point() {
    ++points_;
    std::string kind;
    for (uint32_t m : messages_) kind += Hex(m) + "/";
    kind += where_;
    // The key is each message in progress as hex followed by "/", then the place. The ordinal
    // counts keys already seen since the outermost export began.
    if (pointState) kind += " | " + pointState();
    kind_ = kind;
    ordinal_ = ++seenInMessage_[kind];
    // While an injection is being sent, the points inside it are still counted and keyed but never
    // inject again. The catch clears the flag so that later points can still fire after a throw.
    if (sending_) return;
    sending_ = true;
    try {
        if (atPoint)
            atPoint(*this);
        else if (points_ == armedAt_)
            Inject(armedKind_, BlankInWork(), points_);
    } catch (...) {
        sending_ = false;
        throw;
    }
    sending_ = false;
}

vx_bool_t VX_STDCALL ReentrantHost::OnRequest(int32_t kindId, vx_handle_t handle, int32_t requestCode, void* rec,
                                              int32_t* code) {
    ReentrantHost* self = g_active;
    if (self == nullptr || self->inner_ == nullptr) {
        if (code != nullptr) *code = VX_CODE_NO_HOST;
        return 0;
    }
    self->where_ = "before request " + Hex(static_cast<uint32_t>(requestCode)) + " about " + Hex(handle);
    // The point comes before the inner host answers, so an injection lands while the plug-in waits
    // for that answer.
    self->Point();
    return self->inner_(kindId, handle, requestCode, rec, code);
}

template <class F>
vx_bool_t ReentrantHost::Export(uint32_t msgCode, F call) {
    ReentrantHost* self = g_active;
    if (self == nullptr) return call();
    // Only the outermost export resets the per-key counts, so PointKey ordinals restart with each
    // host call. onIdle runs after the outermost call returns, once messages_ is empty.
    if (self->exports_++ == 0) self->seenInMessage_.clear();
    self->messages_.push_back(msgCode);
    vx_bool_t result = call();
    self->messages_.pop_back();
    if (--self->exports_ == 0 && self->onIdle) self->onIdle(*self);
    return result;
}

std::string ReentrantHost::PointKey() const { return kind_ + " #" + std::to_string(ordinal_); }

vx_bool_t VX_STDCALL ReentrantHost::Initialize(void* app, int32_t* kindId, const char** kindName,
                                               tHostCallback callback, int32_t* code) {
    // The host's callback becomes inner_ and the plug-in gets OnRequest in its place, so every
    // request passes through a point.
    if (g_active != nullptr) g_active->inner_ = callback;
    return Export(0xFFFF0001u, [&] { return PT_Initialize(app, kindId, kindName, &OnRequest, code); });
}

vx_bool_t VX_STDCALL ReentrantHost::Finalize(int32_t* code) {
    return Export(0xFFFF0002u, [&] { return PT_Finalize(code); });
}

vx_bool_t VX_STDCALL ReentrantHost::ProcessMessage(vx_handle_t handle, uint32_t msgCode, void* rec, int32_t* code) {
    ReentrantHost* self = g_active;
    if (self == nullptr) return PT_ProcessMessage(handle, msgCode, rec, code);
    // Codes whose high 16 bits are 3 count as blank messages and push their handle. A create
    // pushes 0 because its handle does not exist yet. The pop follows the call, so nested messages
    // see the right top.
    const bool blankMessage = (msgCode >> 16) == 3;
    const bool creating = msgCode == VX_MSG_CREATE_BLANK;
    if (blankMessage || creating) self->inWork_.push_back(creating ? 0 : handle);
    vx_bool_t result = Export(msgCode, [&] { return PT_ProcessMessage(handle, msgCode, rec, code); });
    if (blankMessage || creating) self->inWork_.pop_back();
    // The low byte of the result is its truth value. After a successful create, BlankHandle is
    // read back if the record is long enough to hold it, and it becomes the base of the next
    // prediction.
    if (creating && (result & 0xFF) != 0 && rec != nullptr) {
        RecordView view = RecordView::OfRecord(rec);
        if (view.Contains(offsetof(tMsgCreateBlank, BlankHandle), sizeof(vx_handle_t)))
            self->lastBlank_ = view.U32(offsetof(tMsgCreateBlank, BlankHandle));
    }
    return result;
}

void ReentrantHost::Inject(Reentry kind, vx_handle_t blank, int variant) {
    // Copied before sending, since requests inside the nested message overwrite where_.
    const std::string at = where_;
    const vx_handle_t call = callOf ? callOf(blank) : 0;
    // The magnitude picks the message: Point passes points_, so CallEvent at point 6 picks
    // kEvents[2], the detach.
    const unsigned v = static_cast<unsigned>(variant < 0 ? -variant : variant);
    vx_handle_t target = blank;
    uint32_t msg = 0;
    std::vector<uint8_t> rec;
    switch (kind) {
        case Reentry::Release: msg = VX_MSG_RELEASE_OBJECT; break;
        case Reentry::Tick: msg = VX_MSG_BLANK_TICK; break;
        case Reentry::CallEvent: {
            static constexpr uint32_t kEvents[] = {VX_MSG_BLANK_CALL_STATE_CHANGED, VX_MSG_BLANK_CALL_RELEASED,
                                                   VX_MSG_BLANK_CALL_DETACHED, VX_MSG_BLANK_TALK_ENDED};
            msg = kEvents[v % 4];
            if (msg == VX_MSG_BLANK_CALL_RELEASED) {
                rec = Record(sizeof(tMsgCallReleased));
                RecordView(rec.data(), uint32_t(rec.size())).SetU32(offsetof(tMsgCallReleased, Call), call);
            } else if (msg == VX_MSG_BLANK_TALK_ENDED) {
                rec = Record(sizeof(tMsgTalkEnded));
                RecordView(rec.data(), uint32_t(rec.size())).SetI32(offsetof(tMsgTalkEnded, Kind), 1);
            } else {
                rec = Record(sizeof(tMsgValue));
                RecordView(rec.data(), uint32_t(rec.size())).SetU32(offsetof(tMsgValue, Value), call);
            }
            break;
        }
        case Reentry::Status: {
            static constexpr uint32_t kOperations[] = {VX_MSG_BLANK_ARCHIVE, VX_MSG_BLANK_ANNUL, VX_MSG_BLANK_POSTPONE};
            msg = kOperations[v % 3];
            rec = Record(sizeof(tMsgValue));
            break;
        }
        case Reentry::Window: {
            static constexpr uint32_t kWindowMessages[] = {VX_MSG_BLANK_RELEASE_WINDOW, VX_MSG_WINDOW_HIDE,
                                                           VX_MSG_BLANK_SHOW_IN_WINDOW, VX_MSG_WINDOW_SHOW_TEXT};
            msg = kWindowMessages[v % 4];
            if (msg == VX_MSG_WINDOW_HIDE) {
                // Hide and show-text go to handle 0 instead of the blank.
                target = 0;
            } else if (msg == VX_MSG_BLANK_SHOW_IN_WINDOW) {
                rec = Record(sizeof(tMsgValue));
            } else if (msg == VX_MSG_WINDOW_SHOW_TEXT) {
                // Handle out, then the text's length and offset; the text follows.
                constexpr uint32_t kTextAt = sizeof(tMsgShowText);
                target = 0;
                // The byte after the text stays zero from Record and ends the text, and DataLength
                // counts it: "ab" gives a length of 3.
                rec = Record(kTextAt + uint32_t(storedText.size()) + 1);
                RecordView view(rec.data(), uint32_t(rec.size()));
                view.SetI32(offsetof(tMsgShowText, DataLength), int32_t(storedText.size()) + 1);
                view.SetI32(offsetof(tMsgShowText, DataOffset), int32_t(kTextAt));
                for (std::size_t i = 0; i < storedText.size(); ++i) view.SetByte(kTextAt + uint32_t(i), uint8_t(storedText[i]));
            }
            break;
        }
    }
    int32_t code = -1;
    // This passes through this class's ProcessMessage, so it is counted, pushed onto the stack and
    // keyed like any other message.
    const bool ok = (ProcessMessage(target, msg, rec.empty() ? nullptr : rec.data(), &code) & 0xFF) != 0;
    std::string line = at + ": " + ReentryName(kind) + " " + Hex(msg) + " to " + Hex(target) + " -> " +
                       (ok ? "True" : "False") + ", code " + std::to_string(code);
    // After a successful release the blank is asked whether it is ready. Any code other than
    // VX_CODE_OBJECT_NOT_AVAILABLE is recorded as a fault.
    if (kind == Reentry::Release && ok && blank != 0) {
        // From now on the handle is gone for the host.
        std::vector<uint8_t> ask = Record(sizeof(tMsgValue));
        int32_t after = -1;
        ProcessMessage(blank, VX_MSG_BLANK_IS_READY, ask.data(), &after);
        line += "; then code " + std::to_string(after);
        if (after != VX_CODE_OBJECT_NOT_AVAILABLE) faults_.push_back(line + ": the released handle still answers");
    }
    fired_.push_back(std::move(line));
}

}  // namespace vx::test
