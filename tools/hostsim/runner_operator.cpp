// The operator's commands: input into the plug-in's window and the answers
// to the dialogs it opens.
#include <algorithm>
#include <cstdio>

#include "picture_book.h"

#include "platform/text_util.h"
#include "runner.h"

namespace hostsim {

namespace {

// A dialog's lines and the window's are written one level below the step.
constexpr int kDialogDepth = 1;

}  // namespace

// Splits the text at each '\n' and writes every piece as its own line at the current depth. The
// loop stops once start reaches the size, so a trailing newline adds no empty line, while "a\n\nb"
// writes "a", an empty line and "b".
void Runner::PrintLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out_.Line(text.substr(start, nl - start));
        start = nl + 1;
    }
}

// Sends the window's page message and writes whether it was taken. WParam is 0 for "next" and 1
// for any other argument; the parser lets only next or previous through. The plug-in's output
// during the send is nested one level below this line.
void Runner::TurnPage(const Command& c) {
    // The window's private message: WParam 0 turns to the next page.
    constexpr uint32_t kTurnPage = 0x0400 + 1000;
    if (op_ == nullptr) c.Fail("this plug-in's window takes no messages here");
    if (windowHandle_ == 0) c.Fail("the host was given no window");
    out_.Line("> the page message to the window (" + std::string(c.args[0] == "next" ? "next" : "previous") + ")");
    bool taken;
    {
        Nested nested(out_);
        taken = op_->SendWindowMessage(windowHandle_, kTurnPage, c.args[0] == "next" ? 0 : 1, 0);
    }
    out_.Line(taken ? "= taken" : "= not taken");
    // Pending work runs here only when no send is in progress (sendDepth_ is zero).
    if (sendDepth_ == 0) RunPending();
}

// Maps an operator's verb to an Operator::Kind and plays it. Returns the play's error text, or an
// empty string on success. For a verb it does not know, it returns a message.
std::string Runner::PlayOperator(const Command& c) {
    using K = Operator::Kind;
    const std::string& v = c.verb;
    const std::string arg = c.args.empty() ? std::string() : c.args[0];
    if (v == "key") {
        // The keys after the first are queued before the first is played. If that key opens a
        // modal dialog, AnswerDialog takes the next queued key from inside the dialog. For "key
        // Enter Tab Enter", Enter is played and Tab, Enter wait in pendingKeys_.
        pendingKeys_.assign(c.args.begin() + 1, c.args.end());
        std::string error = op_->Play(K::Key, arg, 0);
        while (error.empty() && !pendingKeys_.empty()) {
            std::string key = pendingKeys_.front();
            pendingKeys_.pop_front();
            error = op_->Play(K::Key, key, 0);
        }
        // Keys still queued after a failure are dropped, so they cannot reach a later dialog.
        pendingKeys_.clear();
        return error;
    }
    if (v == "type") return op_->Play(K::Type, arg, 0);
    if (v == "click") return op_->Play(K::Click, arg, 0);
    if (v == "menu") return op_->Play(K::Menu, arg, 0);
    if (v == "press") return op_->Play(K::Press, arg, 0);
    // The count defaults to 1 when the word is not a number. pick and check count from 1, so "pick
    // 3" plays entry index 2, while wait passes its seconds unchanged.
    const int32_t n = vx::StrToIntDef(arg, 1);
    if (v == "pick") return op_->Play(K::Pick, {}, n - 1);
    if (v == "check") return op_->Play(K::Check, {}, n - 1);
    if (v == "wait") return op_->Play(K::Wait, {}, n);
    return "not an operator's command";
}

// Runs an operator's command outside any dialog. The play may open dialogs that AnswerDialog
// answers from later scenario lines. After the play, a dialog tick cut short is finished and a
// host error caught inside the dialog is rethrown. The error that wins is chosen in this order:
// the answer's error, then the play's error, then the plug-in's LastError when an answer was being
// given.
void Runner::OperatorCommand(const Command& c) {
    if (op_ == nullptr) c.Fail("this plug-in has no way in for the operator");
    if (c.verb == "window") {
        out_.Line("window:");
        Nested nested(out_);
        PrintLines(op_->DescribeWindow());
        Picture("window", false);
        return;
    }
    // At this level no dialog is open; wait is only played by AnswerDialog while a dialog is.
    if (c.verb == "wait") c.Fail("no dialog is open");
    // AnswerDialog sets these during the play; they are cleared so that an earlier command's
    // values cannot take this command's failure.
    answering_ = nullptr;
    answerError_.clear();
    std::string error;
    {
        Nested nested(out_);
        error = PlayOperator(c);
    }
    out_.SetDepth(kDialogDepth);
    FinishDialogTick();
    // A host command run inside the dialog stored its ScenarioError here, because no exception may
    // cross the plug-in. It is thrown now that the plug-in's call has returned.
    if (hostError_) {
        ScenarioError e = *hostError_;
        hostError_.reset();
        throw e;
    }
    if (!answerError_.empty()) error = answerError_;
    if (error.empty() && answering_ != nullptr) error = op_->LastError();
    // The failure points at the scenario line that was answering the dialog when there was one,
    // otherwise at this command.
    if (!error.empty()) (answering_ != nullptr ? *answering_ : c).Fail(error);
    if (sendDepth_ == 0) RunPending();
}

// Counts the dialog as closed; the count never drops below zero. The line is written at the
// dialog's depth, and the caller's depth is then restored.
void Runner::DialogClosed(int32_t result) {
    if (dialogDepth_ > 0) --dialogDepth_;
    int depth = out_.Depth();
    out_.SetDepth(kDialogDepth);
    out_.Line("dialog closed: " + ModalResultName(result));
    out_.SetDepth(depth);
}

// Keeps the whole description so that AnswerDialog can tell when the dialog changed. The caption
// is its first line, so "Confirm\nSave?" gives "Confirm".
void Runner::DialogOpened(const std::string& description) {
    ++dialogDepth_;
    dialogShown_ = description;
    dialogCaption_ = description.substr(0, description.find('\n'));
    int depth = out_.Depth();
    out_.SetDepth(kDialogDepth);
    out_.Line("dialog:");
    {
        Nested nested(out_);
        PrintLines(description);
        Picture("dialog", true);
    }
    out_.SetDepth(depth);
}

// Does nothing without a pictures folder or an operator. A failed capture is reported only once
// per runner. Names are numbered with three digits, so the seventh picture of a dialog is
// "007-dialog.png"; the counter moves on even when the write fails.
void Runner::Picture(const char* what, bool dialog) {
    if (pictures_.empty() || op_ == nullptr) return;
    std::vector<uint8_t> bgrx;
    int width = 0, height = 0;
    if (!op_->Capture(dialog, bgrx, width, height)) {
        if (!noPictureSaid_) out_.Line("picture: none (this build draws no windows to take one of)");
        noPictureSaid_ = true;
        return;
    }
    char name[64];
    std::snprintf(name, sizeof name, "%03d-%s.png", ++pictureCount_, what);
    if (!WritePng(pictures_ + "/" + name, width, height, bgrx)) {
        out_.Line(std::string("picture: ") + name + " cannot be written");
        return;
    }
    out_.Line(std::string("picture: ") + name);
}

// Gives the open dialog its next answer and returns true when one was given, or false to stop
// answering. The order of sources is: queued keys, a dialog tick under way, then the scenario's
// next commands from next_. Host commands are run inside the dialog, and window only writes the
// window and goes on to the next line. The first operator command that acts is played as the
// answer.
bool Runner::AnswerDialog() {
    // The answers end at the first that fails.
    if (!op_->LastError().empty() || hostError_) return false;
    if (!pendingKeys_.empty()) {
        std::string key = pendingKeys_.front();
        pendingKeys_.pop_front();
        return op_->Play(Operator::Kind::Key, key, 0).empty();
    }
    if (ContinueDialogTick()) return true;
    const int depth = out_.Depth();
    // The dialog as the operator left it, when that changed it.
    if (std::string now = op_->DescribeDialog(); !now.empty() && now != dialogShown_) {
        dialogShown_ = now;
        out_.SetDepth(kDialogDepth);
        out_.Line("dialog now:");
        {
            Nested nested(out_);
            PrintLines(now);
        }
        out_.SetDepth(depth);
    }
    // Only window loops back here; every other command ends this turn.
    while (scenario_ != nullptr && next_ < scenario_->commands.size()) {
        const Command& c = scenario_->commands[next_];
        if (!OperatorVerbs().count(c.verb)) {
            // The host's own command: its loop runs it while the dialog is
            // open.
            ++next_;
            // The tick's seconds are not played at once. ContinueDialogTick spends them one per
            // turn of the dialog's loop, so the dialog's timers run between them.
            if (c.verb == "tick") {
                out_.Step(host_.Clock().Now(), c.text + InsideDialog());
                int32_t seconds = 0;
                try {
                    seconds = TickSeconds(c);
                } catch (const ScenarioError& e) {
                    hostError_ = e;
                    return false;
                }
                // active, seconds left, clock not yet moved; "tick 3" gives {true, 3, false}.
                dialogTick_ = {true, seconds, false};
                ContinueDialogTick();
                out_.SetDepth(depth);
                return true;
            }
            // The command runs later as a host event. c refers into scenario_->commands, and depth
            // is captured to restore the output's nesting afterwards.
            op_->HostEvent([this, &c, depth] { HostCommandInDialog(c, depth); });
            return true;
        }
        ++next_;
        out_.Step(host_.Clock().Now(), c.text);
        if (c.verb == "window") {
            out_.Line("window:");
            Nested nested(out_);
            PrintLines(op_->DescribeWindow());
            Picture("window", false);
            continue;
        }
        // The picture shows the dialog as the operator answers it; wait takes none.
        if (c.verb != "wait") Picture("answer", true);
        answering_ = &c;
        out_.SetDepth(depth);
        // No exception may cross the plug-in: a failure stops the answers
        // and is reported once the operator's command returns.
        answerError_ = PlayOperator(c);
        // A failed play stops the answers, and OperatorCommand reports answerError_ at answering_.
        return answerError_.empty();
    }
    // A host's command, or the end: the scenario left the dialog open.
    if (scenario_ != nullptr && !scenario_->commands.empty())
        answering_ = &scenario_->commands[std::min(next_, scenario_->commands.size() - 1)];
    // answering_ now points at the next unplayed command, or at the last command once all were
    // played, so the error is reported at that line.
    answerError_ = "a dialog is open (" + dialogCaption_ + "): answer it, or let its time pass with wait";
    out_.SetDepth(depth);
    return false;
}

// The suffix added to a host step's text while a dialog is open.
std::string Runner::InsideDialog() const { return " (the host, inside the dialog " + dialogCaption_ + ")"; }

// Runs as a host event inside the dialog's loop. A stored hostError_ makes the next AnswerDialog
// call return false.
void Runner::HostCommandInDialog(const Command& c, int depth) {
    // No exception may cross the plug-in: a mistake stops the answers and
    // is reported once the dialog's caller returns.
    try {
        PlayCommand(c, InsideDialog());
    } catch (const ScenarioError& e) {
        hostError_ = e;
    }
    out_.SetDepth(depth);
}

// Each second of a dialog tick takes two turns. One turn plays a one-second wait and marks the
// clock as moved, and the next turn runs the tick's messages as a host event. For "tick 2" the
// turns are wait, messages, wait, messages, then EndTick, which returns false so that AnswerDialog
// moves on to the scenario.
bool Runner::ContinueDialogTick() {
    if (!dialogTick_.active) return false;
    if (dialogTick_.clockMoved) {
        dialogTick_.clockMoved = false;
        const int depth = out_.Depth();
        op_->HostEvent([this, depth] {
            out_.SetDepth(kDialogDepth);
            TickMessages();
            out_.SetDepth(depth);
        });
        return true;
    }
    if (dialogTick_.left > 0) {
        // The second passes in the dialog's loop: the clock moves on and
        // the dialog's timers take their turn.
        --dialogTick_.left;
        dialogTick_.clockMoved = true;
        return op_->Play(Operator::Kind::Wait, {}, 1).empty();
    }
    dialogTick_.active = false;
    const int depth = out_.Depth();
    out_.SetDepth(kDialogDepth);
    EndTick();
    out_.SetDepth(depth);
    return false;
}

// When the dialog closed before the tick ended (dialogDepth_ is zero), this delivers any messages
// due for a second already played. The remaining seconds then run outside the dialog: a "tick 5"
// cut after two waits ends with Tick(3). The state is reset first so the tick is no longer active.
void Runner::FinishDialogTick() {
    if (!dialogTick_.active || dialogDepth_ > 0) return;
    // The dialog closed while the host's seconds went on.
    out_.SetDepth(kDialogDepth);
    if (dialogTick_.clockMoved) TickMessages();
    const int32_t left = dialogTick_.left;
    dialogTick_ = {};
    Tick(left);
}

// Uses the same pattern as TurnPage, with activation in place of the page message.
void Runner::ActivateWindow(const Command& c) {
    if (op_ == nullptr) c.Fail("this plug-in's window takes no messages here");
    if (windowHandle_ == 0) c.Fail("the host was given no window");
    out_.Line("> the host activates the window");
    bool taken;
    {
        Nested nested(out_);
        taken = op_->ActivateWindow(windowHandle_);
    }
    out_.Line(taken ? "= activated" : "= no window");
    if (sendDepth_ == 0) RunPending();
}

// Adds up the dialog's milliseconds and moves the host clock by whole seconds, keeping the rest.
// 700 then 500 gives 1200: the clock moves 1 second and 200 ms remain.
void Runner::DialogTime(int64_t ms) {
    dialogMs_ += ms;
    if (dialogMs_ < 1000) return;
    host_.Clock().Advance(dialogMs_ / 1000);
    dialogMs_ %= 1000;
}

}  // namespace hostsim
