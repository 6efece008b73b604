// The ticket blank ("Талон"): an order for a long-distance call paid from the
// account of a prepaid ticket. The kind this library registers.
//
// It is the order blank with the ticket's identity added (number, sale date,
// sale place). Authorizing the ticket opens the ticket's account for the
// blank through the ticket tariff session and, the first time after the
// identity changed, fills in the destination, the caller's name and the
// services that go with the ticket. The operator can also add money to the
// ticket and close it; both need the account active and activate it first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "order/custom_mtf5.h"
#include "platform/datetime.h"

namespace vx {

class tTicketBlankTarSession;

// The ticket identity, handed around by value.
struct tTicketData {
    int32_t Number = -1;
    TDateTime SaleDate = 0;
    std::string SalePlace;  // at most kSalePlaceMaxLength characters
    friend bool operator==(const tTicketData&, const tTicketData&) = default;
};

class tTicketMTF : public tCustomMTF5 {
public:
    // Longest sale place name kept.
    static constexpr std::size_t kSalePlaceMaxLength = 30;

    tTicketMTF(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
               int32_t serviceIdHigh);
    ~tTicketMTF() override;

    const tBlankClass& Class() const override;

    // --- text form and template fields ---
    // The order's keys, then "99.1" number, "99.2" sale date stamp, "99.3"
    // sale place (an empty place writes no line).
    std::string SaveToText() override;
    void LoadFromText(std::string_view text) override;
    // NTICKET, SALEPLACE, SALEDATE; any other name goes to the order blank.
    void GetFieldValue(int32_t arg, std::string_view name, std::string_view format,
                       std::span<uint8_t> area, std::string& text) override;

    // --- operations of the order blank the ticket replaces ---
    // The ticket's own tariff session.
    void CreateTariffSession() override;
    // The order's behaviour; then, when the order may be executed, the
    // ordered duration becomes the longest the account allows (no other
    // limit) and the view is updated.
    void SetSLNotes(std::string_view v) override;
    void SetOrderedServices(std::string_view v) override;
    // False only when the session's last authorized ticket is exactly this
    // blank's (number, sale date, sale place with letter case).
    bool AccountChanged() override;
    // Authorizes the ticket (mode 0 activate, 1 view). The first success
    // after the identity changed prefills destination, caller's name and
    // services from the ticket's defaults; a look-up that fails during the
    // prefill only shows a message (while shown).
    bool AuthorizeAccount(int32_t mode, int32_t& errorCode) override;

    // --- ticket operations ---
    tTicketData GetTicket() const;
    // The ticket the operator typed: stores it and authorizes it (activating
    // when party A's call is attached), then shows the account panel or the
    // error. Locked (only the view is updated) while the account is active
    // or bound; nothing at all happens when both sale places are empty.
    void SetTicket(const tTicketData& ticket);
    // The account's balance read afresh; -1 (raw) without an account or when
    // it cannot be read.
    tMoney GetTicketBalance();
    // Asks the operator how much to add (suggesting `suggested`) and adds it;
    // the host saves the blank after a success. Answers whether money was added.
    bool AddMoney(tMoney suggested);
    // Adds `amount` to the ticket's account, activating the account first.
    // Nothing is drawn meanwhile; a failure is reported while shown.
    bool AddCashToTicket(tMoney amount);
    // Takes the whole rest from the ticket, after the operator confirms,
    // and archives the blank.
    bool CloseTicketLocally();
    // Archives the blank and asks the host to close the ticket (request 10).
    bool CloseTicketExternal();

    // The ticket tariff session (null only while it is being replaced).
    tTicketBlankTarSession* TicketSession() const;
    // Whether the account the session holds open was opened for this
    // blank's ticket as it is now: the last authorization succeeded, and
    // for the same ticket. Money is moved only then.
    bool HoldsTicketAccount() const;

    // --- fields ---
    int32_t TicketNumber = -1;
    TDateTime SaleDate;
    std::string SalePlace;
    // The identity changed since the last successful authorization prefilled
    // the blank.
    uint8_t TicketChanged = 1;
    // The ticket the last successful authorization was asked for; none after
    // a failed one. A failure whose error leaves the account open keeps the
    // previous ticket's account in the host while the session already
    // remembers the new ticket.
    std::optional<tTicketData> AuthorizedTicket;

private:
    // Fills the destination from the ticket's default destination: a code
    // (looked up with the long-distance prefix) or a place name.
    void PrefillDestination(std::string_view defaultDest);
    // Before money moves: the account active and held for this ticket,
    // authorizing (activating) when it is not. False when it cannot be had.
    bool ActivateTicketAccount();
    // ShowText while the blank is shown.
    void ShowWhenShown(std::string_view text);
};

class tTicketMTFClass : public tCustomMTF5Class {
public:
    int32_t GetKindId() const override { return 1; }
    const char* GetKindName() const override;
    // The order's help, then the three ticket fields.
    std::string GetFieldHelp(int32_t value) const override;
    std::string DescribeData(std::string_view data) const override;
    std::unique_ptr<tRMTBlank> Create(vx_handle_t hostHandle, vx_handle_t sessionHandle,
                                      int32_t serviceIdLow, int32_t serviceIdHigh) const override;
};

// The class reference of the ticket kind.
const tTicketMTFClass& TicketMTFClass();

}  // namespace vx
