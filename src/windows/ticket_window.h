// The ticket window: the order window with the ticket's identity (number,
// sale date, sale place with its drop-down) in the calling-party area, the
// "Инфо" button that authorizes the typed ticket, and the menu entries that
// add money to the ticket and close it.
#pragma once

#include <string>

#include "ticket/ticket_mtf.h"
#include "windows/custom_mtf5.h"

namespace vx {

// The library whose presence chooses how tickets are closed ("clsTicket";
// tests name another).
std::string& ClosingLibraryName();
// Whether the closing library loads; probed once per process and name.
bool ClosingLibraryPresent();

class TfmTicketMTF : public TfmCustomMTF5 {
public:
    TfmTicketMTF();
    void FormCreate() override;

    void ResetFields() override;
    void LoadFields() override;
    bool CommitFields() override;
    bool UpdateEnabledState() override;

    tTicketMTF* Ticket() const;
    // The ticket as typed: number (-1 when not a number), sale date (day
    // only, 0 when it does not read), sale place trimmed and cut.
    tTicketData TypedTicket() const;
    static bool IsComplete(const tTicketData& t);

    void btnInfoClick();
    void AuthorizeDataExit();
    void SalePlaceExit(int kind, ui::tControl*& next);
    void AddMoneyClick();

    ui::tLabel* Label8;
    ui::tEdit* edTicketID;
    ui::tLabel* Label18;
    ui::tMaskEdit* meTicketDate;
    ui::tButton* btnInfo;
    ui::tLabel* Label19;
    ui::tEdit* edTicketPlace;
    ui::tLabel* lblSalePlaceDropDown;
    ui::tMenuItem* N3;
    ui::tMenuItem* miAddMoney;
    ui::tMenuItem* miCloseTicket;
    ui::tMenuItem* miCloseTicket2;

protected:
    void DoShow() override;
    void ContainersLeft(ui::tControl* from, ui::tControl* to) override;

private:
    // The sale-place key or a click on the drop-down glyph: open the list,
    // only while the field can be changed.
    void DropSalePlaces();
    bool SalePlaceOpen() const;
    // The three ticket fields straight into the blank (no authorization).
    void StoreTicketFields();
    bool swallowSpace_ = false;
};

}  // namespace vx
