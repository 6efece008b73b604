// Plays a scenario: each command becomes what the workstation does — it
// changes the switch model and sends the plug-in its messages through
// PT_ProcessMessage — and the transcript tells what happened.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host.h"
#include "log_watch.h"
#include "plugin_loader.h"
#include "record.h"
#include "scenario.h"

namespace hostsim {

class Runner {
public:
    Runner(PluginLibrary& plugin, Host& host, LogWatch& log);

    // Plays the scenario to its end, finalising the plug-in when the
    // scenario did not. Answers the process's exit code: 0, or 3 when the
    // money does not add up. Scenario mistakes raise ScenarioError.
    int Play(const Scenario& scenario);
    // After a scenario mistake: finalises the plug-in when it runs.
    void Stop();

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

    void Execute(const Command& c);
    void EnsureInit(const Command& c);
    void Init();
    void Finalize(bool atEnd);
    void PrintLog();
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
    void Tick(int32_t seconds);
    void EndTalk(HostBlank& b, int32_t kind, int32_t cause, const std::string& why);
    void Status(const Command& c);
    void CloseBlank(const Command& c, uint32_t canMsg, uint32_t doMsg, const char* what);
    void Save(const Command& c);
    void Describe(const Command& c);
    void View(const Command& c);
    void Release(const Command& c);
    void Tickets();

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
};

}  // namespace hostsim
