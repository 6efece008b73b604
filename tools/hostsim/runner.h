// Plays a scenario: each command becomes what the workstation does — it
// changes the switch model and sends the plug-in its messages through
// PT_ProcessMessage — and the transcript tells what happened.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "host.h"
#include "log_watch.h"
#include "operator.h"
#include "plugin_loader.h"
#include "record.h"
#include "scenario.h"

namespace hostsim {

class Runner {
public:
    // `op` is the operator at the window (null: the operator's commands
    // stop the scenario).
    Runner(PluginLibrary& plugin, Host& host, LogWatch& log, Operator* op = nullptr);

    // Plays the scenario to its end, finalising the plug-in when the
    // scenario did not. Answers the process's exit code: 0, or 3 when the
    // money does not add up. Scenario mistakes raise ScenarioError.
    int Play(const Scenario& scenario);
    // After a scenario mistake: finalises the plug-in when it runs.
    void Stop();
    // The picture book's folder (--pictures): the pictures go there, the
    // transcript names each where it was taken.
    void SetPictures(const std::string& dir) { pictures_ = dir; }

private:
    struct Answer {
        bool ok = false;
        int32_t code = 0;
    };
    using Detail = std::function<std::string(Record)>;

    // Sends one message and prints it with its answer; `detail` adds to the
    // answer line when the plug-in answered True. Quiet messages print
    // nothing themselves (the requests they cause still show) and are
    // counted for a summary instead.
    Answer Send(uint32_t handle, uint32_t msg, RecordBuffer* rec, const std::string& what, const Detail& detail = {});
    Answer SendQuiet(uint32_t handle, uint32_t msg, RecordBuffer* rec, const std::string& what);
    void PrintQuietSummary();
    void RunPending();

    // Plays one command of the scenario: its step line (`where` added to
    // it), what it does, the plug-in's log lines.
    void PlayCommand(const Command& c, const std::string& where);
    void Execute(const Command& c);
    void EnsureInit(const Command& c);
    void Init();
    void Finalize(bool atEnd);
    void PrintLog();
    void PrintLeftOver();
    void PrintMoney();

    // Commands.
    void CreateBlank(const Command& c);
    void Show(const Command& c);
    void MakeCall(const Command& c);
    void Attach(HostBlank& b, Call& call);
    void Detach(const Command& c);
    void Dial(const Command& c);
    void AnswerCall(const Command& c);
    void Hangup(const Command& c);
    void Connect(const Command& c);
    void StartTalk(const Command& c);
    int32_t TickSeconds(const Command& c);
    void Tick(int32_t seconds);
    // One second's messages (the clock moved already) / the summary.
    void TickMessages();
    void EndTick();
    void EndTalk(HostBlank& b, int32_t kind, int32_t cause, const std::string& why);
    void Status(const Command& c);
    void CloseBlank(const Command& c, uint32_t canMsg, uint32_t doMsg, const char* what);
    void Save(const Command& c);
    void Describe(const Command& c);
    void View(const Command& c);
    void Release(const Command& c);
    void Tickets();

    // The operator: plays a command into the window; the commands after it
    // that answer the dialogs it opens are played inside them.
    void OperatorCommand(const Command& c);
    // Plays one operator command; "" or why it could not be played.
    std::string PlayOperator(const Command& c);
    void DialogOpened(const std::string& description);
    void DialogClosed(int32_t result);
    // A dialog waits: the next command of the scenario answers it when it
    // is the operator's.
    bool AnswerDialog();
    void DialogTime(int64_t ms);
    // A host's command played inside the open dialog.
    void HostCommandInDialog(const Command& c, int depth);
    // A tick played inside a dialog, a second at a time: the second passes
    // in the dialog's loop (its timers take their turn), then the host's
    // messages of that second. True when it did something.
    bool ContinueDialogTick();
    // The seconds a dialog closed upon are played after it.
    void FinishDialogTick();
    void ActivateWindow(const Command& c);
    std::string InsideDialog() const;
    // A picture of the window or of the dialog in front, for the book.
    void Picture(const char* what, bool dialog);
    void PrintLines(const std::string& text);
    // The private page message to the window the host was last given.
    void TurnPage(const Command& c);

    // The saved text of a blank through 0x30001 (asking its size first);
    // kept in the blank. False when the plug-in gave none.
    bool FetchText(HostBlank& b);
    void PrintText(const std::string& title, const std::string& text);
    HostBlank* Duplicate(HostBlank& source);

    HostBlank& Blank(const Command& c, const std::string& name);
    Call& CallNamed(const Command& c, const std::string& name);
    std::string TextNamed(const Command& c, const std::string& name);
    uint32_t SessionHandle(const std::string& name);

    PluginLibrary& plugin_;
    Host& host_;
    Transcript& out_;
    LogWatch& log_;
    bool initialised_ = false;
    bool moneyBalanced_ = true;
    bool finalised_ = false;
    int sendDepth_ = 0;
    struct QuietCount {
        std::string what;
        int count = 0;
    };
    std::map<std::string, QuietCount> quiet_;  // by "message answer"
    std::vector<std::string> quietOrder_;
    const Scenario* scenario_ = nullptr;
    std::size_t next_ = 0;  // the next command to play
    Operator* op_;
    int dialogDepth_ = 0;
    const Command* answering_ = nullptr;  // the command that answered a dialog last
    int64_t dialogMs_ = 0;                // time the dialogs' timers let pass, not yet on the clock
    uint32_t windowHandle_ = 0;           // the window 0x30028 or 0x50001 answered last
    std::string dialogCaption_;           // the first line of the last dialog's description
    std::string dialogShown_;             // the dialog as last written down
    std::string answerError_;             // why the last answer could not be played
    std::deque<std::string> pendingKeys_;  // keys of the command being played, not yet pressed
    std::optional<ScenarioError> hostError_;
    std::string pictures_;
    int pictureCount_ = 0;
    bool noPictureSaid_ = false;  // a host's command inside a dialog failed
    struct DialogTick {
        bool active = false;
        int32_t left = 0;         // seconds not yet passed
        bool clockMoved = false;  // a second passed; its messages are due
    } dialogTick_;
};

}  // namespace hostsim
