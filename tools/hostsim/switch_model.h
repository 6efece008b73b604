// The switch side of the workstation: operator sessions, calls, the
// connection of an order's two parties, and the blanks the host keeps for
// the plug-in. Every object has the name the scenario gave it and the
// 32-bit handle the host gives the plug-in; handles stay valid until the
// host releases them with object message 1.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/datetime.h"
#include "vexorin/messages.h"

namespace hostsim {

struct Session {
    std::string name;
    uint32_t handle = 0;
    std::string blank;         // the blank the operator works on in this session
    std::string selectedCall;  // the call the operator selected (request 0x1001F)
    bool released = false;
};


struct Call {
    std::string name;
    uint32_t handle = 0;
    char party = ' ';  // 'A', 'B', or a blank while the call belongs to no party
    uint8_t state = 0;  // 0 down, 2 up
    int32_t channel = -1;
    std::string number;  // the number the call dials or came from
    std::string caller;  // the caller's number ("АОН")
    std::string info;    // information text of the call
    std::string text22;
    bool incoming = false;
    int32_t endCause = 0;
    uint8_t flag = 0;  // 1: the blank hands the call back to its session
    int32_t value0B = -1, value0F = -1, value10 = -1, value13 = -1, value14 = -1, value23 = -1;
    int32_t value1C = 0;
    uint8_t value18 = 0;
    int32_t dialMode = -1;
    std::string dialAddress;  // 401 bytes when the call has one, else empty
    vx::TDateTime time = 0;   // when the call was made
    vx::TDateTime answerTime = 0;
    bool accepted = false;  // the blank accepted the answer (0x3001E)
    std::string blank;  // the blank it is attached to
    bool released = false;
};

struct Connection {
    std::string name;
    uint32_t handle = 0;
    std::string blank;
    bool joined = false;  // the switch joined the parties
    int32_t state = 0;    // 1 while the talk runs
    int32_t warning = 0;  // the last talk-limit warning the plug-in gave
    bool released = false;
    bool releasedOnRequest = false;  // the plug-in asked for it (0x4000E)
};

struct HostBlank {
    std::string name;
    uint32_t hostHandle = 0;    // the host's handle, given in object message 2
    uint32_t pluginHandle = 0;  // the plug-in's handle, answered by it
    std::string session;
    int32_t serviceLow = -1, serviceHigh = -1;
    int32_t orderNumber = -1;
    vx::TDateTime creationTime = 0;
    int32_t status = 2;  // as the host knows it: 1 postponed, 2 in service, 5 archived, 6 annulled
    bool closedInRun = false;  // archived or annulled by this run's requests
    std::string callA, callB, connection;
    bool talkRunning = false;
    int32_t talkSeconds = 0;
    std::string text;  // the last saved text the host fetched
    bool hasText = false;
    bool released = false;
};

class Switch {
public:
    Session& AddSession(const std::string& name);
    Call& AddCall(const std::string& name);
    Connection& AddConnection(const std::string& name);
    HostBlank& AddBlank(const std::string& name);

    Session* FindSession(std::string_view name);
    Call* FindCall(std::string_view name);
    Connection* FindConnection(std::string_view name);
    HostBlank* FindBlank(std::string_view name);

    Session* SessionByHandle(uint32_t h);
    Call* CallByHandle(uint32_t h);
    Connection* ConnectionByHandle(uint32_t h);
    HostBlank* BlankByHostHandle(uint32_t h);

    // The scenario's name of a host handle, for the transcript.
    std::string NameOf(uint32_t handle) const;
    bool NameTaken(std::string_view name) const;

    std::deque<HostBlank>& Blanks() { return blanks_; }
    std::deque<Call>& Calls() { return calls_; }
    std::deque<Connection>& Connections() { return connections_; }
    std::deque<Session>& Sessions() { return sessions_; }

    Session* Current() { return current_.empty() ? nullptr : FindSession(current_); }
    void SetCurrent(const std::string& name) { current_ = name; }

private:
    void Claim(const std::string& name);

    std::deque<Session> sessions_;
    std::deque<Call> calls_;
    std::deque<Connection> connections_;
    std::deque<HostBlank> blanks_;
    std::string current_;
    uint32_t nextSession_ = 0x1001, nextCall_ = 0x2001, nextBlank_ = 0x3001, nextConnection_ = 0x4001;
};

}  // namespace hostsim
