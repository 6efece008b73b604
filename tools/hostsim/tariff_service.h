// The workstation's tariff service: prepaid tickets and the charges of the
// orders paid from them. A ticket is an account with a balance; a blank's
// account link (the object id of its service id) is bound to a ticket when
// the plug-in authorises the ticket. Talks are charged per started minute at
// the destination's rate, ordered services once at their price:
//
//   cost(seconds, services) = price of the services + ceil(seconds / 60) * rate
//
// and the longest talk a ticket allows is the whole minutes its balance pays
// for, after the services and the other open charges of the same ticket.
// Closing a charge debits the ticket by exactly the cost it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data_set.h"
#include "money.h"
#include "record.h"
#include "sim_clock.h"

namespace hostsim {

struct TicketAccount {
    TicketRecord data;  // data.balance is the balance now
    Money initial = 0;
    Money cash = 0;  // money added (or taken, when negative) since the start
    bool closed = false;
    bool used = false;  // authorised at least once in this run
    bool hasLast = false;
    vx::TDateTime lastTime = 0;
    Money lastCost = 0;
};

struct ClosedCharge {
    int32_t handle = 0;
    int32_t objectId = 0;
    int32_t ticket = 0;
    char party = 'B';
    int32_t seconds = 0;
    Money cost = 0;
};

class TariffService {
public:
    TariffService(const DataSet& data, const SimClock& clock);

    // Names the blank of an account link in the answers ("T1").
    std::function<std::string(int32_t objectId)> nameOfLink;

    // Serves one inner record of host request 0x50001 when it is a tariff
    // operation: fills the answer, ErrorCode and Result. Answers a short
    // description for the transcript, or nothing when the operation is not
    // a tariff operation.
    std::optional<std::string> Serve(Record inner);

    // The text of an error code (request 0x50002); empty when unknown.
    std::string ErrorText(int32_t code) const;
    // The last error code of an account link (request 0x3001A).
    int32_t LastError(int32_t objectId) const;

    // Request 10, "CloseTicket": the rest of the balance is paid out.
    std::string CloseTicket(int32_t number, vx::TDateTime saleDate, int32_t salePlace);

    // The longest the running charges of a link still allow (seconds), or
    // nothing when none runs.
    std::optional<int32_t> TalkLimit(int32_t objectId) const;

    const std::vector<TicketAccount>& Tickets() const { return tickets_; }
    const std::vector<ClosedCharge>& Closed() const { return closed_; }

    // Price rules, also used by the directory's answers.
    struct Rate {
        bool known = false;
        Money perMinute = 0;
        const Destination* destination = nullptr;
    };
    Rate RateOf(const std::string& number) const;
    std::optional<Money> PriceOf(const std::string& services) const;  // nothing when one is unknown
    static Money CostOf(int32_t seconds, Money perMinute, Money services);
    static int32_t SecondsFor(Money available, Money perMinute);

private:
    struct Charge {
        int32_t handle = 0;
        int32_t objectId = 0;
        int32_t ticket = 0;
        char party = 'B';
        std::string number;
        std::string services;
        Money perMinute = 0;
        bool running = false;
        int32_t seconds = 0;
        Money cost = 0;
    };

    TicketAccount* TicketOfLink(int32_t objectId);
    TicketAccount* FindTicket(int32_t number);
    TicketAccount& TicketOfCharge(const Charge& c);
    Money OpenCharges(int32_t ticket, int32_t exceptHandle) const;
    // Allowed seconds for a charge of `perMinute` with `services` on the ticket.
    int32_t Allowed(const TicketAccount& t, Money perMinute, Money services, int32_t exceptHandle) const;
    std::string LinkName(int32_t objectId) const;

    std::string OpenSession(Record r);
    std::string Authorize(Record r);
    std::string ReadAccount(Record r);
    std::string ListServices(Record r);
    std::string QueryMaxDuration(Record r);
    std::string QueryCost(Record r);
    std::string QueryServiceCost(Record r);
    std::string CreateCharge(Record r);
    std::string StartCharge(Record r);
    std::string UpdateCharge(Record r);
    std::string CloseCharge(Record r);
    std::string AddCash(Record r);
    std::string ListSalePlaces(Record r);

    const DataSet& data_;
    const SimClock& clock_;
    std::vector<TicketAccount> tickets_;
    std::map<int32_t, int32_t> links_;  // object id -> ticket number
    std::map<int32_t, int32_t> lastError_;
    std::map<int32_t, Charge> charges_;
    std::vector<ClosedCharge> closed_;
    int32_t nextCharge_ = 1;
};

// Raised inside an operation to fail it with a service error code.
struct ServiceFailure {
    int32_t code;
    std::string what;
};

}  // namespace hostsim
