// The small dialog in which the operator enters the money to add to a ticket.
#pragma once

#include <string>
#include <string_view>

#include "ui/edits.h"
#include "ui/form.h"

namespace vx {

class TfrmAddCash : public ui::tForm {
public:
    TfrmAddCash();

    ui::tLabel* Label2;
    ui::tEdit* edSummToPay;
    ui::tLabel* Label1;
    ui::tEdit* edAddCash;
    ui::tLabel* lblCurr;
    ui::tButton* btnOK;
    ui::tButton* btnCancel;

    double SummToPay = 0;
    std::string CurrencyName;

protected:
    void FormKeyDown(int& key, ui::tShift shift) override;
};

// An amount as the dialog writes it: two decimals, trimmed ("12.50").
std::string MoneyText(double amount);
// Reads a typed amount ("12.5", "12,5", " -3 "): true when the whole text is
// a number; `value` is what could be read before anything else (0 if nothing).
bool ReadAmount(std::string_view text, double& value);

// Shows the dialog suggesting `amount` in the named currency; on OK answers
// true with the amount entered.
bool ShowAddCash(double& amount, std::string_view currencyName);

}  // namespace vx
