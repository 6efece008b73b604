/*
 * Builds the modal dialog in which an amount to pay is shown and a cash amount is typed, and
 * parses the typed amount. ShowAddCash creates and scales the form and fills both edits with the
 * suggested amount, plus a line naming the currency. It then runs the form modally and, on OK,
 * reads the cash edit through ReadAmount. The OK button closes the form only when ReadAmount
 * accepts the whole text. Leaving the cash edit with text that is not a number replaces it with
 * the part that could be read. Escape cancels through FormKeyDown.
 */
#include "windows/add_cash_dialog.h"

#include <cmath>
#include <cstdlib>

#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/text_util.h"
#include "windows/form_parts.h"
#include "windows/screen_fonts.h"

namespace vx {

// The amount is formatted with a width of 10 and the padding trimmed: 12.5 gives "     12.50" and
// then "12.50".
std::string MoneyText(double amount) { return Trim(Format("%10.2f", {amount})); }

bool ReadAmount(std::string_view text, double& value) {
    std::string_view t = TrimView(text);
    // The longest prefix that is a number: sign, digits, a decimal point or
    // comma with digits, an exponent.
    std::size_t i = 0;
    std::string number;
    // A comma is accepted as the decimal point but is written as '.' into `number`, so strtod
    // always sees a point.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) number += t[i++];
    bool digits = false;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        number += t[i++];
        digits = true;
    }
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        std::size_t j = i + 1;
        std::string frac;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9') frac += t[j++];
        // A point counts only next to digits: "12." and ".5" are read, while "." alone leaves
        // digits false.
        if (digits || !frac.empty()) {
            number += '.' + frac;
            digits = true;
            i = j;
        }
    }
    // An exponent is taken only after a number and kept only with digits, at most five characters
    // after the 'e'. "1e" stops at the 'e' and returns false with value 1. "1e999" overflows to
    // infinity, giving value 0 and false.
    if (digits && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < t.size() && (t[j] == '+' || t[j] == '-')) exp += t[j++];
        bool expDigits = false;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9' && exp.size() < 6) {
            exp += t[j++];
            expDigits = true;
        }
        if (expDigits) {
            number += exp;
            i = j;
        }
    }
    // "12,5x" gives value 12.5 and returns false, because `i` stops at 'x'.
    value = digits ? std::strtod(number.c_str(), nullptr) : 0.0;
    if (!std::isfinite(value)) value = 0.0;
    return digits && i == t.size() && std::isfinite(std::strtod(number.c_str(), nullptr));
}

// The bounds are unscaled pixels; ShowAddCash scales them to the screen. The disabled edSummToPay
// only displays the amount to pay.
TfrmAddCash::TfrmAddCash() : ui::tForm("frmAddCash") {
    borderStyle = ui::tBorderStyle::Dialog;
    borderIcons = false;  // no system menu, no close box: OK or Cancel
    position = ui::tPosition::ScreenCenter;
    keyPreview = true;
    ui::tFont font;
    font.charset = ui::kRussianCharset;
    SetFont(ui::Bold(font, 16));
    SetClientSize(274, 131);

    Label2 = MakeLabel(this, "Label2", 16, 8, 95, 20, "Доплатить"_cp);
    Label2->alignment = ui::tAlignment::Right;
    edSummToPay = ui::Make<ui::tEdit>(this, "edSummToPay");
    edSummToPay->SetBounds(119, 7, 140, 24);
    edSummToPay->SetEnabled(false);
    Label1 = MakeLabel(this, "Label1", 22, 37, 87, 20, "Наличные"_cp);
    Label1->alignment = ui::tAlignment::Right;
    edAddCash = ui::Make<ui::tEdit>(this, "edAddCash");
    edAddCash->SetBounds(118, 36, 141, 24);
    lblCurr = MakeLabel(this, "lblCurr", 16, 66, 243, 20, "");
    lblCurr->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
    btnOK = ui::Make<ui::tButton>(this, "btnOK");
    btnOK->SetBounds(56, 97, 80, 25);
    btnOK->SetText("OK");
    btnOK->isDefault = true;
    btnCancel = ui::Make<ui::tButton>(this, "btnCancel");
    btnCancel->SetBounds(144, 97, 80, 25);
    btnCancel->SetText("Отмена"_cp);
    btnCancel->isCancel = true;
    // Cancel closes through its modalResult. OK has none and closes only through its OnClick.
    btnCancel->modalResult = ui::mr::Cancel;

    // Leaving the amount: what is not a number becomes what could be read.
    edAddCash->OnExit = [this](ui::tControl&) {
        double v = 0;
        // Example: "12,5abc" is rewritten as "12.50" and keeps the focus.
        if (ReadAmount(edAddCash->Text(), v)) return;
        edAddCash->SetText(MoneyText(v));
        edAddCash->SetFocus();
    };
    btnOK->OnClick = [this](ui::tControl&) {
        double v = 0;
        if (!ReadAmount(edAddCash->Text(), v)) {
            edAddCash->SetFocus();
            return;
        }
        SetModalResult(ui::mr::Ok);
    };
    FocusControl(edAddCash);
}

// With the close box removed, Escape is the keyboard way out. Setting the key to 0 keeps the base
// form from handling it again.
void TfrmAddCash::FormKeyDown(int& key, ui::tShift shift) {
    if (key == ui::vk::Escape) {
        SetModalResult(ui::mr::Cancel);
        key = 0;
    }
    tForm::FormKeyDown(key, shift);
}

// `amount` is changed only when the dialog ends with OK.
bool ShowAddCash(double& amount, std::string_view currencyName) {
    auto form = std::make_unique<TfrmAddCash>();
    ScaleToScreen(*form);
    form->SetText("Доплатить"_cp);
    form->SummToPay = amount;
    form->edSummToPay->SetText(MoneyText(amount));
    form->edAddCash->SetText(MoneyText(amount));
    form->CurrencyName = std::string(currencyName);
    form->lblCurr->SetText(std::string("Суммы указаны в <"_cp) + std::string(currencyName) + ">");
    if (form->ShowModal() != ui::mr::Ok) return false;
    double v = 0;
    // The result of ReadAmount is not checked here; `v` is whatever number could be read, 0 if
    // none.
    ReadAmount(form->edAddCash->Text(), v);
    amount = v;
    return true;
}

}  // namespace vx
