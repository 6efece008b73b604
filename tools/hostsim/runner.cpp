/*
 * Plays a scenario against the loaded plug-in, one command at a time. Play walks the commands,
 * PlayCommand stamps each step, and Execute dispatches on the verb to a handler that builds
 * message records, sends them through Send or SendQuiet, and writes each request and its answer
 * into the transcript. The host's sessions, blanks, calls and connections live in the Switch
 * behind host_, and handlers find them by name. Calls into ProcessMessage nest: sendDepth_ counts
 * them, and only when the outermost one returns does RunPending carry out the work the host
 * deferred in the meantime. The plug-in is initialised lazily before its first use and never used
 * after finalising; Play ends with a money check whose balance decides the exit code.
 */
#include "runner.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "blank_store.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace hostsim {

namespace {

// Inbound message records, as the host fills them.
namespace property {
// Bytes reserved for the value of a property that Status reads; the same number is sent as the
// Length of the request.
constexpr uint32_t kArea = 128;
constexpr int32_t kTalkDuration = 4, kMaxDuration = 5, kNumberB = 11, kNumberA = 12, kTotalCost = 13, kStatus = 14;
}  // namespace property

// The most deferred items one RunPending handles; any items beyond that stay in the queue for a
// later call.
constexpr int kMaxPending = 1000;

// The answer text used in every "= True, code N" transcript line.
std::string YesNo(bool b) { return b ? "True" : "False"; }

std::string Party(char p) { return std::string(1, p); }

// A tMsgValue record carrying one 32-bit value, used mostly for call handles.
RecordBuffer IntRecord(int32_t value) {
    RecordBuffer rec(sizeof(tMsgValue));
    rec.View().SetI32(offsetof(tMsgValue, Value), value);
    return rec;
}

// Accepts either case; any other word fails the command, with the error placed at that word.
char PartyLetter(const Command& c, const std::string& word) {
    if (word == "A" || word == "a") return 'A';
    if (word == "B" || word == "b") return 'B';
    c.FailAt(word, "a party is A or B, not " + word);
}

}  // namespace

// Duplicate is always wired in, whereas the dialog callbacks are hooked up only when there is an
// operator to answer dialogs.
Runner::Runner(PluginLibrary& plugin, Host& host, LogWatch& log, Operator* op)
    : plugin_(plugin), host_(host), out_(host.Out()), log_(log), op_(op) {
    host_.duplicate = [this](HostBlank& source) { return Duplicate(source); };
    if (op_ == nullptr) return;
    op_->onDialogOpened = [this](const std::string& description) { DialogOpened(description); };
    op_->onDialogClosed = [this](const std::string&, int32_t result) { DialogClosed(result); };
    op_->onNeedInput = [this]() { return AnswerDialog(); };
    op_->onClock = [this](int64_t ms) { DialogTime(ms); };
}

// Writes the request, then the answer one level deeper. Only the low byte of the returned flag
// counts, so a return value of 0x100 reads as False. A record whose header disagrees with the
// returned code or success gets that disagreement appended, and the optional detail adds text
// drawn from the answered record.
Runner::Answer Runner::Send(uint32_t handle, uint32_t msg, RecordBuffer* rec, const std::string& what,
                            const Detail& detail) {
    out_.Line("> " + what);
    Answer a;
    {
        Nested nested(out_);
        int32_t code = -1;
        ++sendDepth_;
        vx_bool_t result = plugin_.ProcessMessage(handle, msg, rec != nullptr ? rec->Data() : nullptr, &code);
        --sendDepth_;
        a.ok = (result & 0xFF) != 0;
        a.code = code;
        std::string line = "= " + YesNo(a.ok) + ", code " + std::to_string(code);
        if (rec != nullptr && rec->Size() >= sizeof(tMsgHeader)) {
            Record r = rec->View();
            if (r.I32(offsetof(tMsgHeader, Code)) != code || r.Byte(offsetof(tMsgHeader, Success)) != (a.ok ? 1 : 0))
                line += " (the record says code " + std::to_string(r.I32(offsetof(tMsgHeader, Code))) + ", success " +
                        std::to_string(r.Byte(offsetof(tMsgHeader, Success))) + ")";
        }
        if (detail && rec != nullptr) {
            std::string more = detail(rec->View());
            if (!more.empty()) line += "; " + more;
        }
        out_.Line(line);
    }
    // A Send made from a callback inside another Send leaves the deferred work to the outermost
    // one, so the plug-in is never re-entered while it is still inside ProcessMessage.
    if (sendDepth_ == 0) RunPending();
    return a;
}

// Prints nothing per message and instead counts identical outcomes, so ten quiet ticks that
// succeed show later as a single line, "= 10 x Tick (0x30016): True, code 0".
Runner::Answer Runner::SendQuiet(uint32_t handle, uint32_t msg, RecordBuffer* rec, const std::string& what) {
    int32_t code = -1;
    Answer a;
    {
        Nested nested(out_);
        ++sendDepth_;
        vx_bool_t result = plugin_.ProcessMessage(handle, msg, rec != nullptr ? rec->Data() : nullptr, &code);
        --sendDepth_;
        a.ok = (result & 0xFF) != 0;
        a.code = code;
    }
    std::string key = what + ": " + YesNo(a.ok) + ", code " + std::to_string(code);
    // A blank declining a property is expected, and the key says so, keeping those results apart
    // from real failures.
    if (!a.ok && code == VX_CODE_PROPERTY_NOT_HANDLED) key += " (the blank does not take it: normal)";
    auto [it, fresh] = quiet_.try_emplace(key, QuietCount{key, 0});
    // quietOrder_ keeps the order in which outcomes were first seen, because the map alone would
    // print them sorted by text.
    if (fresh) quietOrder_.push_back(key);
    ++it->second.count;
    if (sendDepth_ == 0) RunPending();
    return a;
}

// Prints one line per distinct outcome, then forgets them, so every tick batch is summarised on
// its own.
void Runner::PrintQuietSummary() {
    for (const auto& key : quietOrder_) {
        const QuietCount& q = quiet_[key];
        out_.Line("= " + std::to_string(q.count) + " x " + q.what);
    }
    quiet_.clear();
    quietOrder_.clear();
}

// Handles the work the host queued while the plug-in was inside a message. Each item names its
// blank and call, looked up afresh, and is skipped when either one is gone or released. Any Send
// made here runs at depth zero and so ends with its own RunPending, which drains items queued by
// these messages before the loop goes on.
void Runner::RunPending() {
    auto& pending = host_.Pending();
    for (int n = 0; !pending.empty() && n < kMaxPending; ++n) {
        Deferred d = pending.front();
        pending.pop_front();
        HostBlank* b = host_.Objects().FindBlank(d.blank);
        Call* call = host_.Objects().FindCall(d.call);
        switch (d.kind) {
            case Deferred::Kind::AttachCall:
                if (b != nullptr && call != nullptr && !b->released) {
                    out_.Line("host: attaches call " + call->name + " to " + b->name + " as party " + Party(d.party));
                    // The party comes from the queued request and overrides the call's earlier
                    // party, before Attach files the call under A or B.
                    call->party = d.party;
                    Attach(*b, *call);
                }
                break;
            case Deferred::Kind::SaveBlank:
                if (b != nullptr && !b->released) {
                    out_.Line("host: keeps the text of " + b->name);
                    FetchText(*b);
                }
                break;
            case Deferred::Kind::CallReleased:
                if (call != nullptr && !call->released) {
                    out_.Line("switch: call " + call->name + " goes down");
                    // State 0 marks the call as down, the same value Hangup sets.
                    call->state = 0;
                    if (b != nullptr && !b->released) {
                        RecordBuffer rec = IntRecord(static_cast<int32_t>(call->handle));
                        Send(b->pluginHandle, VX_MSG_BLANK_CALL_STATE_CHANGED, &rec,
                             "the state of call " + call->name + " changed (0x3001C)");
                    }
                }
                break;
            case Deferred::Kind::ConnectionReleased:
                if (b != nullptr) {
                    Connection* k = host_.Objects().FindConnection(b->connection);
                    if (k != nullptr) k->state = 0;
                    // A talk still running ends with kind 2 before the connection goes, and Hangup
                    // uses kind 1.
                    if (b->talkRunning) EndTalk(*b, 2, 0, "switch: the connection is released, the talk ends");
                    // The host lets the connection go, as the plug-in asked.
                    if (k != nullptr && !k->released) {
                        k->released = true;
                        // Marking this lets a later "release" command of this connection report
                        // that it is gone instead of failing as released twice.
                        k->releasedOnRequest = true;
                        out_.Line("switch: connection " + k->name + " is released");
                        Send(k->handle, VX_MSG_RELEASE_OBJECT, nullptr,
                             "release connection " + k->name + " (object message 1)");
                    }
                }
                break;
        }
    }
}

// Only the first command that needs the plug-in triggers Init; any use after finalising fails the
// command.
void Runner::EnsureInit(const Command& c) {
    if (finalised_) c.Fail("the plug-in is finalised");
    if (!initialised_) {
        out_.Step(host_.Clock().Now(), "init (the first use of the plug-in)");
        Init();
    }
}

void Runner::Init() {
    // Set before the call so a nested use of the plug-in during PT_Initialize does not start a
    // second initialisation.
    initialised_ = true;
    // Marks the log at the current clock, so the log lines that PT_Initialize writes are printed
    // right after it.
    log_.Mark(host_.Clock().Now());
    out_.Line("> PT_Initialize");
    Nested nested(out_);
    int32_t kind = 0;
    const char* kindName = nullptr;
    int32_t code = -1;
    vx_bool_t ok = plugin_.Initialize(nullptr, &kind, &kindName, &HostCallback, &code);
    std::string line = "= " + YesNo((ok & 0xFF) != 0) + ", code " + std::to_string(code);
    if ((ok & 0xFF) != 0)
        line += "; kind " + std::to_string(kind) + " \"" + std::string(kindName != nullptr ? kindName : "") + "\"";
    out_.Line(line);
    PrintLog();
}

// atEnd only adds a step heading for the scenario's natural end. A plug-in that was never
// initialised is marked finalised anyway, so no later command can start it.
void Runner::Finalize(bool atEnd) {
    if (atEnd) out_.Step(host_.Clock().Now(), "finalize (the end of the scenario)");
    if (!initialised_) {
        out_.Line("the plug-in was not used");
        finalised_ = true;
        return;
    }
    out_.Line("> PT_Finalize");
    {
        Nested nested(out_);
        int32_t code = -1;
        vx_bool_t ok = plugin_.Finalize(&code);
        out_.Line("= " + YesNo((ok & 0xFF) != 0) + ", code " + std::to_string(code));
    }
    finalised_ = true;
    PrintLog();
    PrintLeftOver();
}

// Lists objects by kind, in the order sessions, blanks, calls, connections, as in "host: still
// holds session S1, call C1". Blanks that the plug-in never gave a handle are left out.
void Runner::PrintLeftOver() {
    // What the host made and never released: the objects the plug-in's
    // count of leftovers (its log line above) is about.
    Switch& sw = host_.Objects();
    std::string left;
    auto add = [&](const char* kind, const std::string& name) {
        left += (left.empty() ? "" : ", ") + std::string(kind) + " " + name;
    };
    for (const auto& s : sw.Sessions())
        if (!s.released) add("session", s.name);
    for (const auto& b : sw.Blanks())
        if (!b.released && b.pluginHandle != 0) add("blank", b.name);
    for (const auto& call : sw.Calls())
        if (!call.released) add("call", call.name);
    for (const auto& k : sw.Connections())
        if (!k.released) add("connection", k.name);
    if (!left.empty()) out_.Line("host: still holds " + left);
}

// Finalises a run that ended early; it does nothing when the plug-in was never used or is
// finalised already.
void Runner::Stop() {
    if (!initialised_ || finalised_) return;
    out_.Step(host_.Clock().Now(), "finalize (the scenario stopped)");
    Finalize(false);
}

void Runner::PrintLog() {
    for (const auto& line : log_.NewLines()) out_.Line("log: " + line);
}

// next_ is a member and points past the command being played while that command runs.
int Runner::Play(const Scenario& scenario) {
    out_.Line("scenario " + scenario.name + (scenario.description.empty() ? "" : ": " + scenario.description));
    scenario_ = &scenario;
    for (next_ = 0; next_ < scenario.commands.size();) {
        const Command& c = scenario.commands[next_++];
        PlayCommand(c, "");
        FinishDialogTick();
        // A host's command played inside a dialog that failed.
        if (hostError_) {
            // The error is copied and cleared before it is thrown, so it is raised once only and
            // after the dialog's tick has finished.
            ScenarioError e = *hostError_;
            hostError_.reset();
            throw e;
        }
    }
    if (!finalised_) Finalize(true);
    PrintMoney();
    // Exit code 0 when the money balances and 3 when it does not.
    return moneyBalanced_ ? 0 : 3;
}

void Runner::PlayCommand(const Command& c, const std::string& where) {
    // The clock is set before the step is printed, so a clock step is stamped with its new time.
    if (c.verb == "clock") {
        host_.Clock().Set(ClockOf(c));
        out_.Step(host_.Clock().Now(), c.text + where);
        out_.Line("the host's clock: " + DateTimeText(host_.Clock().Now()));
    } else {
        out_.Step(host_.Clock().Now(), c.text + where);
        Execute(c);
    }
    // The log is marked after every command once the plug-in is in use. After finalising, the
    // lines are not printed here, because Finalize has printed them.
    if (initialised_) {
        log_.Mark(host_.Clock().Now());
        if (!finalised_) PrintLog();
    }
}

void Runner::Execute(const Command& c) {
    // These verbs change only the host's own state, so they never trigger initialisation.
    static const std::set<std::string> kPluginless = {"setting", "session", "text",  "call",
                                                      "select",  "tickets", "note", "print", "busy"};
    const std::string& v = c.verb;
    // Handled before EnsureInit, so an explicit init reports an initialised plug-in instead of
    // initialising it a second time.
    if (v == "init") {
        if (finalised_) c.Fail("the plug-in is finalised");
        if (initialised_)
            out_.Line("the plug-in is initialised already");
        else
            Init();
        return;
    }
    // finalize is exempt too, so finalising a plug-in that was never used reports it as unused
    // instead of starting it first.
    if (!kPluginless.count(v) && v != "finalize") EnsureInit(c);
    if (OperatorVerbs().count(v)) {
        OperatorCommand(c);
    } else if (v == "page") {
        TurnPage(c);
    } else if (v == "setting") {
        auto n = vx::ParseInt32(c.args[0]);
        if (!n) c.Fail("a setting number is a whole number");
        host_.Data().settings[*n] = c.args[1];
        out_.Line("setting " + c.args[0] + " is \"" + c.args[1] + "\"");
    } else if (v == "session") {
        Session& s = host_.Objects().AddSession(c.args[0]);
        host_.Objects().SetCurrent(s.name);
        out_.Line("session " + s.name + " is the current one");
    } else if (v == "text") {
        std::string text;
        // Each line gets CRLF, the last included: lines "a" and "b" are stored as "a\r\nb\r\n".
        for (const auto& line : c.block) text += line + "\r\n";
        host_.Store().Put(c.args[0], text);
        out_.Line("stored text " + c.args[0] + ", " + std::to_string(c.block.size()) + " lines");
    } else if (v == "blank") {
        CreateBlank(c);
    } else if (v == "show") {
        Show(c);
    } else if (v == "hide") {
        Send(0, VX_MSG_WINDOW_HIDE, nullptr, "hide the window (0x50002)");
    } else if (v == "call") {
        MakeCall(c);
    } else if (v == "select") {
        Session* s = host_.Objects().Current();
        if (s == nullptr) c.Fail("no session");
        s->selectedCall = CallNamed(c, c.args[0]).name;
        out_.Line("the operator selects call " + s->selectedCall + " in session " + s->name);
    } else if (v == "attach") {
        HostBlank& b = Blank(c, c.args[0]);
        Call& call = CallNamed(c, c.args[1]);
        if (call.party != 'A' && call.party != 'B') c.Fail("call " + call.name + " has no party");
        Attach(b, call);
    } else if (v == "detach") {
        Detach(c);
    } else if (v == "dial") {
        Dial(c);
    } else if (v == "answer") {
        AnswerCall(c);
    } else if (v == "hangup") {
        Hangup(c);
    } else if (v == "connect") {
        Connect(c);
    } else if (v == "start") {
        StartTalk(c);
    } else if (v == "tick") {
        Tick(TickSeconds(c));
    } else if (v == "busy") {
        // Any word other than "on" means not busy.
        host_.SetBusy(c.args[0] == "on");
        out_.Line(std::string("host: answers the busy query (request 2) with ") + (c.args[0] == "on" ? "busy" : "not busy"));
    } else if (v == "activate") {
        ActivateWindow(c);
    } else if (v == "progress") {
        HostBlank& b = Blank(c, c.args[0]);
        RecordBuffer rec(sizeof(tMsgValue));
        rec.View().SetByte(offsetof(tMsgValue, Value), 1);
        Send(b.pluginHandle, VX_MSG_BLANK_TALK_PROGRESS, &rec, "a progress report of the talk of " + b.name + " (0x30026)");
    } else if (v == "end") {
        HostBlank& b = Blank(c, c.args[0]);
        // Without options the talk ends with kind 1 and cause 0.
        EndTalk(b, c.IntOption("kind", 1), c.IntOption("cause", 0), "the parties hang up");
    } else if (v == "status") {
        Status(c);
    } else if (v == "archive") {
        CloseBlank(c, VX_MSG_BLANK_CAN_ARCHIVE, VX_MSG_BLANK_ARCHIVE, "archive");
    } else if (v == "annul") {
        CloseBlank(c, VX_MSG_BLANK_CAN_ANNUL, VX_MSG_BLANK_ANNUL, "annul");
    } else if (v == "postpone") {
        CloseBlank(c, VX_MSG_BLANK_CAN_POSTPONE, VX_MSG_BLANK_POSTPONE, "postpone");
    } else if (v == "save") {
        Save(c);
    } else if (v == "print") {
        PrintText("the text of " + c.args[0], TextNamed(c, c.args[0]));
    } else if (v == "describe") {
        Describe(c);
    } else if (v == "view") {
        View(c);
    } else if (v == "release") {
        Release(c);
    } else if (v == "finalize") {
        if (finalised_) c.Fail("the plug-in is finalised already");
        Finalize(false);
    } else if (v == "tickets") {
        Tickets();
    } else if (v == "note") {
        std::string text;
        for (const auto& w : c.args) text += (text.empty() ? "" : " ") + w;
        out_.Line("note: " + text);
    }
}

// Fails the command when there is no blank of that name or it has been released.
HostBlank& Runner::Blank(const Command& c, const std::string& name) {
    HostBlank* b = host_.Objects().FindBlank(name);
    if (b == nullptr) c.FailAt(name, "no blank " + name);
    if (b->released) c.FailAt(name, "blank " + name + " is released");
    return *b;
}

Call& Runner::CallNamed(const Command& c, const std::string& name) {
    Call* call = host_.Objects().FindCall(name);
    if (call == nullptr) c.FailAt(name, "no call " + name);
    if (call->released) c.FailAt(name, "call " + name + " is released");
    return *call;
}

// The store is searched before blanks, so a stored text shadows a blank of the same name; a blank
// whose text the host never kept fails.
std::string Runner::TextNamed(const Command& c, const std::string& name) {
    if (const std::string* t = host_.Store().Get(name)) return *t;
    if (HostBlank* b = host_.Objects().FindBlank(name)) {
        if (!b->hasText) c.FailAt(name, "the host keeps no text of " + name);
        return b->text;
    }
    c.FailAt(name, "no text " + name);
}

// Gives 0 for no session, which includes the empty name of a blank created outside any session.
uint32_t Runner::SessionHandle(const std::string& name) {
    Session* s = host_.Objects().FindSession(name);
    return s != nullptr ? s->handle : 0;
}

void Runner::CreateBlank(const Command& c) {
    const std::string& name = c.args[0];
    std::string text;
    std::string source;
    if (c.args[1] == "from" && c.args.size() == 3) {
        source = c.args[2];
        text = TextNamed(c, source);
    } else if (c.args[1] != "new" || c.args.size() != 2) {
        c.Fail("usage: blank NAME new | blank NAME from TEXT");
    }
    // The session defaults to the current one, if any; a named session must exist.
    std::string sessionName = c.Option("session", host_.Objects().Current() ? host_.Objects().Current()->name : "");
    if (!sessionName.empty() && host_.Objects().FindSession(sessionName) == nullptr) c.Fail("no session " + sessionName);
    // Names are unique across blanks, calls, connections and sessions, because NameTaken covers
    // them all.
    if (host_.Objects().NameTaken(name)) c.Fail("the name " + name + " is taken");
    HostBlank& b = host_.Objects().AddBlank(name);
    b.session = sessionName;
    b.serviceLow = host_.NextServiceId();
    // Only the low four bits of the base index are used, so 37 gives 5.
    b.serviceHigh = host_.Data().baseIndex & 15;
    SavedText saved(text);
    auto number = saved.OrderNumber();
    // A stored order keeps its number when that number is present and not negative; otherwise the
    // host issues the next number.
    b.orderNumber = number && *number >= 0 ? *number : host_.NextOrderNumber();
    b.creationTime = host_.Clock().Now();
    if (!text.empty()) {
        b.text = text;
        b.hasText = true;
        // A stored order keeps the creation time it was saved with.
        if (auto stamp = saved.Value("2"); stamp && stamp->size() >= 14) {
            auto y = vx::ParseInt32(stamp->substr(0, 4)), mo = vx::ParseInt32(stamp->substr(4, 2)),
                 d = vx::ParseInt32(stamp->substr(6, 2)), h = vx::ParseInt32(stamp->substr(8, 2)),
                 mi = vx::ParseInt32(stamp->substr(10, 2)), s = vx::ParseInt32(stamp->substr(12, 2));
            vx::TDateTime t = 0;
            if (y && mo && d && h && mi && s && vx::TryEncodeDateTime(*y, *mo, *d, *h, *mi, *s, 0, t)) b.creationTime = t;
        }
    }
    if (Session* s = host_.Objects().FindSession(sessionName)) s->blank = name;
    out_.Line("host: blank " + name + ", order " + std::to_string(b.orderNumber) + ", account link " +
              std::to_string(b.serviceLow) + "/" + std::to_string(b.serviceHigh) +
              (sessionName.empty() ? "" : ", session " + sessionName));

    // The text follows the fixed part of the record. Without a text, DataLength and DataOffset
    // stay zero, as the buffer is zero-filled.
    RecordBuffer rec(sizeof(tMsgCreateBlank) + static_cast<uint32_t>(text.size()));
    Record r = rec.View();
    r.SetU32(offsetof(tMsgCreateBlank, HostHandle), b.hostHandle);
    r.SetU32(offsetof(tMsgCreateBlank, SessionHandle), SessionHandle(sessionName));
    r.SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), b.serviceLow);
    r.SetI32(offsetof(tMsgCreateBlank, ServiceIdHigh), b.serviceHigh);
    if (!text.empty()) {
        r.SetI32(offsetof(tMsgCreateBlank, DataLength), static_cast<int32_t>(text.size()));
        r.SetI32(offsetof(tMsgCreateBlank, DataOffset), static_cast<int32_t>(sizeof(tMsgCreateBlank)));
        r.SetBytes(sizeof(tMsgCreateBlank), text);
    }
    // The tracing flag is captured once, so the detail stays empty when the output is not tracing,
    // and Send then adds nothing.
    const bool tracing = out_.Tracing();
    Answer a = Send(0, VX_MSG_CREATE_BLANK, &rec,
                    "create blank " + name + (source.empty() ? "" : " from " + source) + " (object message 2)",
                    [tracing](Record answer) {
                        return tracing ? "blank handle " + std::to_string(answer.U32(offsetof(tMsgCreateBlank, BlankHandle))) : std::string();
                    });
    // The plug-in writes its handle for the blank into the record; a refused creation leaves
    // pluginHandle 0.
    if (a.ok) b.pluginHandle = r.U32(offsetof(tMsgCreateBlank, BlankHandle));
}

void Runner::Show(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    RecordBuffer rec = IntRecord(c.IntOption("mode", 0));
    // The blank becomes the one its session shows before the plug-in is asked.
    if (Session* s = host_.Objects().FindSession(b.session)) s->blank = b.name;
    Send(b.pluginHandle, VX_MSG_BLANK_SHOW_IN_WINDOW, &rec, "show " + b.name + " in the window (0x30028)",
         [this](Record r) {
             // The answered value is the window's handle, kept for the later window commands.
             windowHandle_ = r.U32(offsetof(tMsgValue, Value));
             return windowHandle_ != 0 ? "a window" : "no window";
         });
}

// Changes only the switch's state and sends no message. The channel defaults to -1, and the call
// is incoming only when the option is exactly "1".
void Runner::MakeCall(const Command& c) {
    std::string party = c.Option("party");
    if (party.empty()) c.Fail("a call needs party=A or party=B");
    char letter = PartyLetter(c, party);
    if (host_.Objects().NameTaken(c.args[0])) c.Fail("the name " + c.args[0] + " is taken");
    Call& call = host_.Objects().AddCall(c.args[0]);
    call.party = letter;
    call.number = c.Option("number");
    call.caller = c.Option("caller");
    call.info = c.Option("info");
    call.channel = c.IntOption("channel", -1);
    call.flag = static_cast<uint8_t>(c.IntOption("flag", 0));
    call.incoming = c.Option("incoming") == "1";
    call.time = host_.Clock().Now();
    std::string what = "switch: call " + call.name + ", party " + Party(letter);
    if (call.incoming) what += ", incoming from " + (call.caller.empty() ? std::string("-") : call.caller);
    if (!call.number.empty()) what += ", number " + call.number;
    what += ", channel " + std::to_string(call.channel);
    out_.Line(what);
}

void Runner::Attach(HostBlank& b, Call& call) {
    // A call whose party is neither A nor B fills neither slot, though the blank is still told
    // about it.
    if (call.party == 'A') b.callA = call.name;
    if (call.party == 'B') b.callB = call.name;
    call.blank = b.name;
    RecordBuffer rec = IntRecord(static_cast<int32_t>(call.handle));
    Send(b.pluginHandle, VX_MSG_BLANK_CALL_ATTACHED, &rec,
         "call " + call.name + " attached to " + b.name + " as party " + Party(call.party) + " (0x30018)");
}

void Runner::Detach(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    Call& call = CallNamed(c, c.args[1]);
    RecordBuffer rec = IntRecord(static_cast<int32_t>(call.handle));
    // The plug-in is told before the host unlinks the call, so the blank can still see both sides
    // when it handles the message.
    Send(b.pluginHandle, VX_MSG_BLANK_CALL_DETACHED, &rec, "call " + call.name + " detached from " + b.name + " (0x30019)");
    if (b.callA == call.name) b.callA.clear();
    if (b.callB == call.name) b.callB.clear();
    call.blank.clear();
}

void Runner::Dial(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    const char letter = PartyLetter(c, c.args[1]);
    RecordBuffer rec(sizeof(tMsgDialAddresses));
    rec.View().SetByte(offsetof(tMsgDialAddresses, Letter), static_cast<uint8_t>(letter));
    Answer a = Send(b.pluginHandle, VX_MSG_BLANK_GET_DIAL_ADDRESSES, &rec,
                    "the dial addresses of party " + Party(letter) + " of " + b.name + " (0x3001F)",
                    [](Record r) { return std::to_string(r.I32(offsetof(tMsgDialAddresses, Count))) + " addresses"; });
    Record r = rec.View();
    // A failed answer counts as no addresses, and the count is held to 0..11: a count of 15 reads
    // 11 entries, and -2 reads none.
    const int32_t count = a.ok ? std::clamp(r.I32(offsetof(tMsgDialAddresses, Count)), 0, 11) : 0;
    for (int32_t i = 0; i < count; ++i) {
        // Each entry is a bounds-checked sub-view, so a record too short for the claimed count
        // fails instead of being overrun.
        Record e = r.Sub(offsetof(tMsgDialAddresses, Entries) + static_cast<uint32_t>(i) * sizeof(tDialAddressEntry), sizeof(tDialAddressEntry));
        const std::string name = e.ShortString(offsetof(tDialAddressEntry, Name), sizeof(tDialAddressEntry::Name) - 1);
        out_.Line("address " + std::to_string(i + 1) + ": " +
                  e.ShortString(offsetof(tDialAddressEntry, Number), sizeof(tDialAddressEntry::Number) - 1) + ", \"" +
                  e.ShortString(offsetof(tDialAddressEntry, Caption), sizeof(tDialAddressEntry::Caption) - 1) + "\", " +
                  (name.empty() ? std::string("-") : name));
    }
    Call* call = host_.Objects().FindCall(letter == 'A' ? b.callA : b.callB);
    if (call == nullptr) {
        out_.Line("switch: party " + Party(letter) + " of " + b.name + " has no call to dial");
    } else if (count == 0) {
        out_.Line("switch: call " + call->name + " has nothing to dial");
    } else {
        // Only the first address is dialled. The call's channel is written into that entry before
        // the entry is copied whole into the call.
        Record e = r.Sub(offsetof(tMsgDialAddresses, Entries), sizeof(tDialAddressEntry));
        e.SetI32(offsetof(tDialAddressEntry, Channel), call->channel);
        call->dialAddress = e.CopyBytes(0, sizeof(tDialAddressEntry));
        call->number = e.ShortString(offsetof(tDialAddressEntry, Number), sizeof(tDialAddressEntry::Number) - 1);
        out_.Line("switch: call " + call->name + " dials " + call->number);
    }
}

void Runner::AnswerCall(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    Call& call = CallNamed(c, c.args[1]);
    // State 2 is what Connect requires of both parties.
    call.state = 2;
    call.answerTime = host_.Clock().Now();
    out_.Line("switch: call " + call.name + " is answered");
    RecordBuffer rec = IntRecord(static_cast<int32_t>(call.handle));
    Answer a = Send(b.pluginHandle, VX_MSG_BLANK_CALL_ANSWERED, &rec, "call " + call.name + " answered (0x3001E)",
                    [](Record r) { return r.I32(offsetof(tMsgValue, Value)) != 0 ? "accepted" : "not accepted"; });
    // Accepted only when the message succeeded and the answered value is nonzero; Connect refuses
    // a call that is not accepted.
    call.accepted = a.ok && rec.View().I32(offsetof(tMsgValue, Value)) != 0;
}

void Runner::Hangup(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    Call& call = CallNamed(c, c.args[1]);
    // A running talk ends first, with kind 1, but only when the call belongs to this blank.
    if (b.talkRunning && (b.callA == call.name || b.callB == call.name))
        EndTalk(b, 1, 0, "switch: the talk of " + b.name + " ends with call " + call.name);
    call.state = 0;
    call.endCause = c.IntOption("cause", 0);
    out_.Line("switch: call " + call.name + " goes down, end cause " + std::to_string(call.endCause));
    RecordBuffer rec = IntRecord(static_cast<int32_t>(call.handle));
    Send(b.pluginHandle, VX_MSG_BLANK_CALL_STATE_CHANGED, &rec, "the state of call " + call.name + " changed (0x3001C)");
}

void Runner::Connect(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    if (host_.Objects().NameTaken(c.args[1])) c.Fail("the name " + c.args[1] + " is taken");
    // The connection is created and linked to the blank even when the parties cannot be joined; it
    // then stays unjoined, and StartTalk refuses it.
    Connection& k = host_.Objects().AddConnection(c.args[1]);
    k.blank = b.name;
    b.connection = k.name;
    // Both parties must be up, and the blank must have accepted their answers.
    for (const std::string* name : {&b.callA, &b.callB}) {
        Call* call = host_.Objects().FindCall(*name);
        std::string why = call == nullptr ? "a party has no call"
                          : call->state != 2 ? "call " + call->name + " is not up"
                          : !call->accepted ? "the blank did not accept call " + call->name
                                            : std::string();
        if (!why.empty()) {
            out_.Line("switch: connection " + k.name + " does not join the parties of " + b.name + ": " + why);
            return;
        }
    }
    k.joined = true;
    out_.Line("switch: connection " + k.name + " joins the parties of " + b.name);
    Send(b.pluginHandle, VX_MSG_BLANK_TALK_STARTED, nullptr, "the parties of " + b.name + " are connected (0x30021)");
}

void Runner::StartTalk(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    Connection* k = host_.Objects().FindConnection(b.connection);
    // A missing or released connection is a scenario error, whereas unjoined parties only stop the
    // talk from starting.
    if (k == nullptr || k->released) c.Fail(b.name + " has no connection (connect it first)");
    if (!k->joined) {
        out_.Line("switch: the talk of " + b.name + " does not start: its parties are not connected");
        return;
    }
    RecordBuffer ask(sizeof(tMsgValue));
    Answer a = Send(b.pluginHandle, VX_MSG_BLANK_CAN_START_TALK, &ask, "may the talk of " + b.name + " start (0x30024)",
                    [](Record r) { return r.I32(offsetof(tMsgValue, Value)) != 0 ? "yes" : "no"; });
    if (!a.ok || ask.View().I32(offsetof(tMsgValue, Value)) == 0) {
        out_.Line("switch: the talk of " + b.name + " does not start");
        return;
    }
    // The host marks the talk as running after the start message has been answered.
    Send(b.pluginHandle, VX_MSG_BLANK_START_TALK, nullptr, "start the talk of " + b.name + " (0x30025)");
    b.talkRunning = true;
    b.talkSeconds = 0;
    k->state = 1;
    out_.Line("switch: the talk of " + b.name + " runs");
}

int32_t Runner::TickSeconds(const Command& c) {
    // No argument means one second. A word that is not a number gives -1, so it fails like 0 does.
    int32_t seconds = c.args.empty() ? 1 : vx::StrToIntDef(c.args[0], -1);
    if (seconds < 1) c.Fail("tick takes a number of seconds");
    return seconds;
}

// The clock moves one second at a time and every blank hears about each second, but the quiet
// results are summarised once after the last one.
void Runner::Tick(int32_t seconds) {
    for (int32_t k = 0; k < seconds; ++k) {
        host_.Clock().Advance(1);
        TickMessages();
    }
    EndTick();
}

void Runner::TickMessages() {
    Switch& sw = host_.Objects();
    {
        // By index: a blank the plug-in has duplicated meanwhile joins at the end.
        for (std::size_t i = 0; i < sw.Blanks().size(); ++i) {
            HostBlank& b = sw.Blanks()[i];
            if (b.released || b.pluginHandle == 0) continue;
            std::string header = "at " + vx::FormatDateTime("hh:nn:ss", host_.Clock().Now()) + ", " + b.name;
            // The switch ends a talk that has used up what its charges allow.
            std::optional<int32_t> limit = host_.Tariff().TalkLimit(b.serviceLow);
            // The limit is checked before the count goes up. With a limit of 60, the tick that
            // brings talkSeconds to 60 still runs the talk, and the next tick ends it and sends
            // only the plain Tick.
            if (b.talkRunning && limit && b.talkSeconds >= *limit) {
                out_.SetHeader(header + ", talk " + std::to_string(b.talkSeconds) + " s");
                EndTalk(b, 1, 0, "switch: the talk of " + b.name + " has used up what its charges allow, " +
                                     std::to_string(*limit) + " s");
            }
            if (b.talkRunning) {
                ++b.talkSeconds;
                header += ", talk " + std::to_string(b.talkSeconds) + " s";
                out_.SetHeader(header);
                using namespace property;
                // A property record whose four-byte value sits right after the fixed part, where
                // ValueOffset points.
                RecordBuffer set(sizeof(tMsgProperty) + 4);
                Record r = set.View();
                r.SetI32(offsetof(tMsgProperty, PropertyId), kTalkDuration);
                r.SetI32(offsetof(tMsgProperty, Length), 4);
                r.SetI32(offsetof(tMsgProperty, ValueOffset), static_cast<int32_t>(sizeof(tMsgProperty)));
                r.SetI32(sizeof(tMsgProperty), b.talkSeconds);
                SendQuiet(b.pluginHandle, VX_MSG_BLANK_SET_PROPERTY, &set, "talk seconds (0x30003, property 4)");
                SendQuiet(b.pluginHandle, VX_MSG_BLANK_TICK, nullptr, "Tick (0x30016)");
                RecordBuffer check(sizeof(tMsgValue));
                SendQuiet(b.pluginHandle, VX_MSG_BLANK_CHECK_TALK_LIMIT, &check, "check the talk limit (0x30022)");
            } else {
                out_.SetHeader(header);
                SendQuiet(b.pluginHandle, VX_MSG_BLANK_TICK, nullptr, "Tick (0x30016)");
            }
            out_.ClearHeader();
        }
        // Marking the log each second keeps later log lines stamped with the simulated time.
        log_.Mark(host_.Clock().Now());
    }
}

// Prints the quiet counts, then the running length of every talk still going.
void Runner::EndTick() {
    PrintQuietSummary();
    for (HostBlank& b : host_.Objects().Blanks())
        if (b.talkRunning) out_.Line("the talk of " + b.name + " runs, " + std::to_string(b.talkSeconds) + " s");
}

void Runner::EndTalk(HostBlank& b, int32_t kind, int32_t cause, const std::string& why) {
    out_.Line(why);
    // The host marks the talk as over before it tells the plug-in, so nothing can end it twice
    // while the message is being handled.
    b.talkRunning = false;
    if (Connection* k = host_.Objects().FindConnection(b.connection)) k->state = 0;
    RecordBuffer rec(sizeof(tMsgTalkEnded));
    rec.View().SetI32(offsetof(tMsgTalkEnded, Kind), kind);
    // The cause travels as a single byte, so a cause of 300 arrives as 44.
    rec.View().SetByte(offsetof(tMsgTalkEnded, Cause), static_cast<uint8_t>(cause));
    Send(b.pluginHandle, VX_MSG_BLANK_TALK_ENDED, &rec,
         "the talk of " + b.name + " ended after " + std::to_string(b.talkSeconds) + " s, kind " +
             std::to_string(kind) + ", cause " + std::to_string(cause) + " (0x30027)");
}

void Runner::Status(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    using namespace property;
    std::vector<int32_t> failed;
    // A deque keeps every request record in place as more are added, so the views that get returns
    // stay valid until the line is printed.
    std::deque<RecordBuffer> keep;
    auto get = [&](int32_t id) -> std::optional<Record> {
        keep.emplace_back(sizeof(tMsgProperty) + kArea);
        Record r = keep.back().View();
        r.SetI32(offsetof(tMsgProperty, PropertyId), id);
        r.SetI32(offsetof(tMsgProperty, Length), static_cast<int32_t>(kArea));
        r.SetI32(offsetof(tMsgProperty, ValueOffset), static_cast<int32_t>(sizeof(tMsgProperty)));
        int32_t code = -1;
        // Calls the plug-in directly instead of through Send, so the six property reads do not
        // each print a request; failed codes are gathered for the one answer line.
        ++sendDepth_;
        vx_bool_t ok = plugin_.ProcessMessage(b.pluginHandle, VX_MSG_BLANK_GET_PROPERTY, r.Data(), &code);
        --sendDepth_;
        if ((ok & 0xFF) == 0) {
            failed.push_back(code);
            return std::nullopt;
        }
        return r;
    };
    std::string line = "> the properties of " + b.name + " (0x30002)";
    out_.Line(line);
    Nested nested(out_);
    auto intProp = [&](int32_t id, const char* unit) {
        auto r = get(id);
        return r ? std::to_string(r->I32(sizeof(tMsgProperty))) + unit : std::string("?");
    };
    auto textProp = [&](int32_t id) {
        auto r = get(id);
        if (!r) return std::string("?");
        std::string t = r->CharArray(sizeof(tMsgProperty), kArea);
        return t.empty() ? std::string("-") : t;
    };
    std::string status = intProp(kStatus, "");
    std::string talk = intProp(kTalkDuration, " s");
    std::string max = intProp(kMaxDuration, " s");
    auto costRec = get(kTotalCost);
    // The cost arrives as a double and is rounded to ten-thousandths, so 12.5 becomes 125000 in
    // Money units.
    std::string cost = costRec ? MoneyText(std::llround(costRec->Double(sizeof(tMsgProperty)) * 10000.0)) : std::string("?");
    std::string a = textProp(kNumberA);
    std::string bnum = textProp(kNumberB);
    std::string answer = "= status " + status + ", talk " + talk + ", max " + max + ", cost " + cost + ", A " + a +
                         ", B " + bnum;
    if (!failed.empty()) {
        answer += " (" + std::to_string(failed.size()) + " unanswered, code";
        for (int32_t code : failed) answer += " " + std::to_string(code);
        answer += ")";
    }
    out_.Line(answer);
    // Called explicitly, because the direct calls above never pass through Send, which would
    // otherwise run the deferred work.
    RunPending();
}

// Asks first and acts only on a yes from a successful answer. The second message's answer is only
// printed here.
void Runner::CloseBlank(const Command& c, uint32_t canMsg, uint32_t doMsg, const char* what) {
    HostBlank& b = Blank(c, c.args[0]);
    RecordBuffer ask(sizeof(tMsgValue));
    Answer a = Send(b.pluginHandle, canMsg, &ask,
                    std::string("may ") + what + " " + b.name + " (" + CodeText(canMsg) + ")",
                    [](Record r) { return r.I32(offsetof(tMsgValue, Value)) != 0 ? "yes" : "no"; });
    if (!a.ok || ask.View().I32(offsetof(tMsgValue, Value)) == 0) {
        out_.Line(std::string("host: does not ") + what + " " + b.name);
        return;
    }
    RecordBuffer run(sizeof(tMsgValue));
    Send(b.pluginHandle, doMsg, &run, std::string(what) + " " + b.name + " (" + CodeText(doMsg) + ")",
         [](Record r) { return r.I32(offsetof(tMsgValue, Value)) != 0 ? "done" : "refused"; });
}

// Fetches the text in two rounds: a probe with no room for text learns the length, then a record
// with that much room receives the text.
bool Runner::FetchText(HostBlank& b) {
    RecordBuffer probe(sizeof(tMsgSaveText));
    Answer a = Send(b.pluginHandle, VX_MSG_BLANK_SAVE_TO_BUFFER, &probe, "the size of the text of " + b.name + " (0x30001)",
                    [](Record r) {
                        // The size alone is answered False, by the protocol.
                        return std::to_string(r.I32(offsetof(tMsgSaveText, Length))) + " bytes" +
                               (r.Byte(offsetof(tMsgHeader, Success)) == 0 && r.I32(offsetof(tMsgHeader, Code)) == 0 ? " (only the size: False is right)" : "");
                    });
    const int32_t length = probe.View().I32(offsetof(tMsgSaveText, Length));
    // A nonzero code or no length ends the fetch. If the answer was still True, the blank counts
    // as having an empty text; otherwise no text is kept.
    if (a.code != 0 || length <= 0) {
        if (a.ok) {
            b.text.clear();
            b.hasText = true;
            return true;
        }
        return false;
    }
    RecordBuffer full(offsetof(tMsgSaveText, Text) + static_cast<uint32_t>(length));
    // Length tells the plug-in how much room follows the header.
    full.View().SetI32(offsetof(tMsgSaveText, Length), length);
    a = Send(b.pluginHandle, VX_MSG_BLANK_SAVE_TO_BUFFER, &full, "the text of " + b.name + " (0x30001)",
             [](Record r) { return std::to_string(r.I32(offsetof(tMsgSaveText, Length))) + " bytes"; });
    if (!a.ok) return false;
    // The reported length is limited to the room given: a probe of 300 followed by an answer of
    // 320 copies 300 bytes.
    const int32_t got = std::clamp(full.View().I32(offsetof(tMsgSaveText, Length)), 0, length);
    b.text = full.View().CopyBytes(offsetof(tMsgSaveText, Text), static_cast<uint32_t>(got));
    b.hasText = true;
    return true;
}

void Runner::PrintText(const std::string& title, const std::string& text) {
    SavedText saved(text);
    out_.Line(title + ", " + std::to_string(saved.lines.size()) + " lines:");
    {
        Nested nested(out_);
        for (const auto& line : saved.lines) out_.Line(line);
    }
    // The history block is printed only when the saved text has one.
    std::vector<std::string> history = saved.History();
    if (history.empty()) return;
    out_.Line("history:");
    Nested nested(out_);
    for (const auto& line : history) out_.Line(line);
}

void Runner::Save(const Command& c) {
    HostBlank& b = Blank(c, c.args[0]);
    std::string as = b.name;
    // Accepts either "save B" or "save B as NAME"; any other form fails.
    if (c.args.size() == 3 && c.args[1] == "as")
        as = c.args[2];
    else if (c.args.size() != 1)
        c.Fail("usage: save BLANK [as NAME]");
    if (!FetchText(b)) {
        out_.Line("host: no text of " + b.name);
        return;
    }
    // Under another name, the text also goes into the store, where TextNamed finds it before any
    // blank.
    if (as != b.name) host_.Store().Put(as, b.text);
    out_.Line("host: keeps the text of " + b.name + (as != b.name ? " as " + as : ""));
    PrintText("the text of " + b.name, b.text);
}

void Runner::Describe(const Command& c) {
    const std::string text = TextNamed(c, c.args[0]);
    RecordBuffer rec(sizeof(tMsgDescribe) + static_cast<uint32_t>(text.size()));
    Record r = rec.View();
    r.SetI32(offsetof(tMsgDescribe, DataLength), static_cast<int32_t>(text.size()));
    r.SetI32(offsetof(tMsgDescribe, DataOffset), static_cast<int32_t>(sizeof(tMsgDescribe)));
    r.SetBytes(sizeof(tMsgDescribe), text);
    Answer a = Send(0, VX_MSG_WINDOW_DESCRIBE_DATA, &rec, "describe the text of " + c.args[0] + " (0x50004)");
    // The journal line is read from a fixed-size area of the answered record, and it stops at the
    // first NUL.
    if (a.ok) out_.Line("journal: " + r.CharArray(offsetof(tMsgDescribe, Text), 1025));
}

void Runner::View(const Command& c) {
    const std::string text = TextNamed(c, c.args[0]);
    // One byte more than the text is reserved and counted, so the zero-filled buffer carries a
    // terminating NUL: "ab" is sent with length 3.
    RecordBuffer rec(sizeof(tMsgShowText) + static_cast<uint32_t>(text.size()) + 1);
    Record r = rec.View();
    r.SetI32(offsetof(tMsgShowText, DataLength), static_cast<int32_t>(text.size()) + 1);
    r.SetI32(offsetof(tMsgShowText, DataOffset), static_cast<int32_t>(sizeof(tMsgShowText)));
    r.SetBytes(sizeof(tMsgShowText), text);
    Send(0, VX_MSG_WINDOW_SHOW_TEXT, &rec, "show the text of " + c.args[0] + " read-only (0x50001)",
         [this](Record answer) {
             windowHandle_ = answer.U32(offsetof(tMsgShowText, Window));
             return windowHandle_ != 0 ? "a window" : "no window";
         });
}

// Names are searched among blanks, calls, connections and sessions in that order, and the first
// match is released.
void Runner::Release(const Command& c) {
    const std::string& name = c.args[0];
    Switch& sw = host_.Objects();
    if (HostBlank* b = sw.FindBlank(name)) {
        if (b->released) c.FailAt(name, name + " is released already");
        // The host keeps a blank's text before releasing it, but only when the plug-in holds that
        // blank.
        if (b->pluginHandle != 0 && FetchText(*b)) out_.Line("host: keeps the text of " + b->name);
        Send(b->pluginHandle, VX_MSG_RELEASE_OBJECT, nullptr, "release blank " + name + " (object message 1)");
        b->released = true;
        if (Session* s = sw.FindSession(b->session); s != nullptr && s->blank == name) s->blank.clear();
    } else if (Call* call = sw.FindCall(name)) {
        if (call->released) c.FailAt(name, name + " is released already");
        // A call's blank is told of the release only if that blank is still live, and it loses the
        // call from its party slot.
        if (HostBlank* owner = sw.FindBlank(call->blank); owner != nullptr && !owner->released) {
            RecordBuffer rec(sizeof(tMsgCallReleased));
            rec.View().SetU32(offsetof(tMsgCallReleased, Call), call->handle);
            rec.View().SetI32(offsetof(tMsgCallReleased, Cause), call->endCause);
            Send(owner->pluginHandle, VX_MSG_BLANK_CALL_RELEASED, &rec, "call " + name + " released (0x3001A)");
            if (owner->callA == name) owner->callA.clear();
            if (owner->callB == name) owner->callB.clear();
        }
        Send(call->handle, VX_MSG_RELEASE_OBJECT, nullptr, "release call " + name + " (object message 1)");
        call->released = true;
    } else if (Connection* k = sw.FindConnection(name)) {
        // A connection let go at the plug-in's request is only reported, and it is not released
        // again.
        if (k->releasedOnRequest) {
            out_.Line("host: connection " + name + " was released when the plug-in asked for it");
            return;
        }
        if (k->released) c.FailAt(name, name + " is released already");
        Send(k->handle, VX_MSG_RELEASE_OBJECT, nullptr, "release connection " + name + " (object message 1)");
        k->released = true;
    } else if (Session* s = sw.FindSession(name)) {
        if (s->released) c.FailAt(name, name + " is released already");
        Send(s->handle, VX_MSG_RELEASE_OBJECT, nullptr, "release session " + name + " (object message 1)");
        s->released = true;
    } else {
        c.FailAt(name, "nothing is called " + name);
    }
}

HostBlank* Runner::Duplicate(HostBlank& source) {
    Switch& sw = host_.Objects();
    std::string name;
    // Tries "-2", "-3" and so on after the source's name until a name is free, so B1 becomes B1-2,
    // or B1-3 when B1-2 is taken.
    for (int n = 2; name.empty() || sw.NameTaken(name); ++n) name = source.name + "-" + std::to_string(n);
    out_.Line("host: copies " + source.name + " as " + name);
    // The source's text is fetched before anything is added, so a failed fetch leaves the switch
    // unchanged.
    if (!FetchText(source)) return nullptr;
    HostBlank& b = sw.AddBlank(name);
    b.session = source.session;
    // The copy gets a new account link and order number but keeps the source's session and its
    // high part of the link.
    b.serviceLow = host_.NextServiceId();
    b.serviceHigh = source.serviceHigh;
    b.orderNumber = host_.NextOrderNumber();
    b.creationTime = host_.Clock().Now();
    RecordBuffer rec(sizeof(tMsgCreateBlank) + static_cast<uint32_t>(source.text.size()));
    Record r = rec.View();
    r.SetU32(offsetof(tMsgCreateBlank, HostHandle), b.hostHandle);
    r.SetU32(offsetof(tMsgCreateBlank, SessionHandle), SessionHandle(b.session));
    r.SetI32(offsetof(tMsgCreateBlank, ServiceIdLow), b.serviceLow);
    r.SetI32(offsetof(tMsgCreateBlank, ServiceIdHigh), b.serviceHigh);
    if (!source.text.empty()) {
        r.SetI32(offsetof(tMsgCreateBlank, DataLength), static_cast<int32_t>(source.text.size()));
        r.SetI32(offsetof(tMsgCreateBlank, DataOffset), static_cast<int32_t>(sizeof(tMsgCreateBlank)));
        r.SetBytes(sizeof(tMsgCreateBlank), source.text);
    }
    Answer a = Send(0, VX_MSG_CREATE_BLANK, &rec, "create blank " + name + " (object message 2)");
    // A refused creation still leaves the host blank in place with pluginHandle 0, which ticks and
    // the leftover list pass over.
    if (!a.ok) return nullptr;
    b.pluginHandle = r.U32(offsetof(tMsgCreateBlank, BlankHandle));
    return &b;
}

void Runner::Tickets() {
    for (const auto& t : host_.Tariff().Tickets())
        out_.Line("ticket " + std::to_string(t.data.number) + ": " + MoneyText(t.data.balance) +
                  (t.closed ? ", closed" : ""));
}

void Runner::PrintMoney() {
    out_.Blank();
    out_.Step(host_.Clock().Now(), "money");
    const TariffService& tariff = host_.Tariff();
    Money lost = 0;
    for (const auto& t : tariff.Tickets()) {
        // A ticket's spending is its start plus cash moved minus its balance: a start of 100, plus
        // 20 in cash, ending at 70 means 50 spent.
        Money loss = t.initial + t.cash - t.data.balance;
        // A ticket that was never used, spent nothing and saw no cash movement is left out of the
        // report.
        if (!t.used && loss == 0 && t.cash == 0) continue;
        lost += loss;
        std::string line = "ticket " + std::to_string(t.data.number) + ": " + MoneyText(t.initial);
        if (t.cash != 0) line += (t.cash > 0 ? " + " : " - ") + MoneyText(t.cash > 0 ? t.cash : -t.cash);
        line += " -> " + MoneyText(t.data.balance) + ", spent " + MoneyText(loss) + (t.closed ? ", closed" : "");
        out_.Line(line);
    }
    Money charged = 0;
    for (const auto& c : tariff.Closed()) {
        HostBlank* b = host_.BlankOfLink(c.objectId);
        charged += c.cost;
        out_.Line("charge #" + std::to_string(c.handle) + " of " + (b != nullptr ? b->name : std::string("?")) +
                  ", party " + Party(c.party) + ", ticket " + std::to_string(c.ticket) + ", " +
                  std::to_string(c.seconds) + " s: " + MoneyText(c.cost));
    }
    Money ordered = 0;
    for (const auto& b : host_.Objects().Blanks()) {
        if (!b.closedInRun) continue;
        Money sum = b.hasText ? SavedText(b.text).Sum() : 0;
        ordered += sum;
        // Status 5 prints as archived; any other status of a blank closed in the run prints as
        // annulled.
        out_.Line("order " + b.name + " " + (b.status == 5 ? "archived" : "annulled") + ": " +
                  (b.hasText ? MoneyText(sum) : std::string("no text")));
    }
    // Balanced only when all three totals agree: the tickets' spending, the closed charges, and
    // the sums of the orders closed in the run.
    const bool balanced = lost == charged && charged == ordered;
    out_.Line("tickets spent " + MoneyText(lost) + ", charges closed " + MoneyText(charged) + ", orders' sums " +
              MoneyText(ordered) + ": " + (balanced ? "balanced" : "NOT BALANCED"));
    moneyBalanced_ = balanced;
}

}  // namespace hostsim
