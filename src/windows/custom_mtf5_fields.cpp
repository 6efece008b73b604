// The order window's fields: emptying, loading, committing, which of them
// the operator may change, the payment lines, duplicating and the panel.
#include <algorithm>
#include <cmath>

#include "blank/conversions.h"
#include "frame/dial_address.h"
#include "frame/host_objects.h"
#include "order/custom_mtf5.h"
#include "order/order_categories.h"
#include "order/order_dialogs.h"
#include "panel/panel_frame.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ui/backend.h"
#include "windows/custom_mtf5.h"
#include "windows/duplicate_dialog.h"
#include "windows/message_dialog.h"
#include "windows/panel_renderer.h"
#include "windows/typed_dates.h"

namespace vx {

namespace {

// ShowPayment shows a maximal duration at or above this value as kNoLimit instead of minutes and
// seconds.
constexpr int32_t kUnlimited = 2147483645;  // 2^31 - 3: no limit to the talk
constexpr std::string_view kOrderCost = " Стоим.заказа: "_cp;
constexpr std::string_view kMaxDuration = " Макс.длит.: "_cp;
constexpr std::string_view kNoLimit = "неогр."_cp;

std::string Money(tMoney amount) { return Trim(MoneyToShownText(amount)); }

// Rebuilds the list from comma text. The old selection is kept only when the list has the focus,
// clamped into the new range: index 5 with 3 new items becomes 2. An unfocused or empty list ends
// with no selection (-1).
void FillList(ui::tListBox& list, std::string_view commaText) {
    int previous = list.ItemIndex();
    bool focused = list.Focused();
    StringList items;
    items.SetCommaText(commaText);
    list.SetItems(items.Strings());
    if (focused && list.Count() > 0)
        list.SetItemIndex(std::clamp(previous, 0, list.Count() - 1));
    else
        list.SetItemIndex(-1);
}

// The reverse of FillList. CommitFields stores the list's items as comma text through it.
std::string ListText(const ui::tListBox& list) { return CommaText(list.Items()); }

// The window's own look at whether the order could be executed: a check
// made while filling the controls, silent about its refusal.
bool QuietlyExecutable(tCustomMTF5& o) {
    // CanExecute may overwrite LastError. The saved text is put back, so that refreshing the
    // controls does not change the error the blank reports later.
    std::string kept = o.LastError;
    bool ok = o.CanExecute();
    o.LastError = kept;
    return ok;
}

}  // namespace

// A dynamic cast, so this is null both without a blank and for a blank of another kind. Every
// method below checks for that first.
tCustomMTF5* TfmCustomMTF5::Order() const { return dynamic_cast<tCustomMTF5*>(Blank); }

int32_t TfmCustomMTF5::ParseDuration(std::string_view text) {
    // For example, "  2м. 5с." has minutes "  2", which gives 2, and seconds " 5", which gives 5,
    // so the total is 125. "  2м.  с." gives 120. Text that lacks a marker, or has a negative or
    // unreadable part, gives -1.
    const std::string_view m = "м."_cp, s = "с."_cp;
    std::size_t mpos = text.find(m);
    if (mpos == std::string_view::npos) return -1;
    auto number = [](std::string_view part) -> int32_t {
        part = TrimView(part);
        if (part.empty()) return 0;
        auto v = ParseInt32(part);
        return v && *v >= 0 ? *v : -1;
    };
    std::string_view minutesText = text.substr(0, mpos);
    int32_t minutes = number(minutesText);
    std::string_view rest = text.substr(mpos + m.size());
    std::size_t spos = rest.find(s);
    if (spos == std::string_view::npos) return -1;
    std::string_view secondsText = rest.substr(0, spos);
    // The empty mask is no duration at all ("not set", -1), not 0 seconds;
    // one empty part beside digits counts as 0.
    if (TrimView(minutesText).empty() && TrimView(secondsText).empty()) return -1;
    int32_t seconds = number(secondsText);
    if (minutes < 0 || seconds < 0) return -1;
    int64_t total = int64_t(minutes) * 60 + seconds;
    // Minutes from a free text could push the total past the 32-bit range, so such a total also
    // gives -1.
    return total > INT32_MAX ? -1 : int32_t(total);
}

std::string TfmCustomMTF5::DurationText(int32_t seconds) {
    // A negative duration gets blank fields of widths 4 and 2, which is the empty mask that
    // ParseDuration reads back as -1. For example, 125 seconds gives "   2м. 5с.".
    if (seconds < 0) return Format("%4sм.%2sс."_cp, {std::string_view(), std::string_view()});
    return Format("%4dм.%2dс."_cp, {seconds / 60, seconds % 60});
}

void TfmCustomMTF5::ClearModified() {
    // Walks every control of the form. Only tEdit and the types derived from it carry a modified
    // mark.
    ui::ForEachDescendant(*this, [](ui::tControl& c) {
        if (auto* e = dynamic_cast<ui::tEdit*>(&c)) e->SetModified(false);
    });
}

void TfmCustomMTF5::ResetFields() {
    TfmCustomMTF::ResetFields();
    for (ui::tEdit* e : {edCategType, edDestPlace, edDestCode, edDestPhones, edDestName, edDestAddress, edLocPhones,
                         edLocName})
        e->SetText("");
    // An empty blank defaults to the current date and time and to an empty duration.
    meOrderDate->SetText(FormatDateTime("dd.mm.yyyy", Now()));
    meOrderTime->SetText(FormatDateTime("hh:nn", Now()));
    meZakDur->SetText(DurationText(-1));
    DrawPanel("");
    for (ui::tListBox* l : {lbxSLNotes, lbxServices}) {
        l->Clear();
        l->SetItemIndex(-1);
    }
    lblTalkInfo->SetText("");
    lblTalkDate->SetText("");
    mmNotes->SetText("");
    edFullSumm->SetText("");
    ClearModified();
    // The enabled state is updated last so that it matches the emptied fields. It stops early when
    // no order is shown.
    UpdateEnabledState();
}

void TfmCustomMTF5::ShowTalkLines() {
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    // A talk shorter than one second clears both lines. Otherwise 125 seconds shows as "
    // 2:05с.", followed by the date and time the talk began.
    if (o->TalkDuration < 1) {
        lblTalkInfo->SetText("");
        lblTalkDate->SetText("");
        return;
    }
    lblTalkInfo->SetText(std::string("  Разговор "_cp) +
                         Format("%4d:%2.2dс."_cp, {o->TalkDuration / 60, o->TalkDuration % 60}));
    lblTalkDate->SetText(FormatDateTime("dd.mm.yyyy hh:nn", o->TalkBegin));
}

void TfmCustomMTF5::LoadFields() {
    // Loads the base window's fields first. Without an order this falls back to the empty state.
    TfmCustomMTF::LoadFields();
    tCustomMTF5* o = Order();
    if (o == nullptr) {
        ResetFields();
        return;
    }
    lblNOrder->SetText(std::to_string(o->GetOrderNumber()));
    try {
        // Looking up the category name may throw, for example for a category with no name, and the
        // field is then left empty.
        edCategType->SetText(CategoryName(o->CategType));
    } catch (...) {
        edCategType->SetText("");
    }
    edDestPlace->SetText(o->DestPlace);
    edDestCode->SetText(o->DestCode);
    edDestPhones->SetText(Trim(o->DestPhones));
    edDestName->SetText(o->DestName);
    edDestAddress->SetText(o->DestAddress);
    std::string zone = o->InputZoneId < 0 ? std::string("???") : o->InputZoneName;
    lblCallingParty->SetText(std::string("--Вызывающая сторона----"_cp) + zone + std::string(60, '-'));
    edLocName->SetText(o->LocName);
    edLocPhones->SetText(o->LocPhones);
    TDateTime ordered = o->GetOrderedTime();
    meOrderDate->SetText(FormatDateTime("dd.mm.yyyy", DateOf(ordered)));
    meOrderTime->SetText(FormatDateTime("hh:nn", ordered));
    meZakDur->SetText(DurationText(o->GetOrderedDuration()));
    FillList(*lbxSLNotes, o->SLNotes);
    FillList(*lbxServices, o->OrderedServices);
    mmNotes->SetText(o->Message);
    DrawPanel(o->GetInfoText());
    ShowTalkLines();
    ShowPayment();
    // Loading ends by clearing the modified marks, so the loaded values do not count as the
    // operator's edits.
    ClearModified();
}

bool TfmCustomMTF5::CommitFields() {
    // Always returns true, with or without an order.
    TfmCustomMTF::CommitFields();
    tCustomMTF5* o = Order();
    if (o == nullptr) return true;
    int category = CategoryList().IndexOf(edCategType->Text());
    // The category is written only when the field's text is a name in the category list. Any other
    // text keeps the old category.
    if (category >= 0) o->CategType = category;
    o->DestPlace = edDestPlace->Text();
    o->DestCode = edDestCode->Text();
    o->DestPhones = Trim(edDestPhones->Text());
    o->DestName = edDestName->Text();
    o->DestAddress = edDestAddress->Text();
    o->LocPhones = edLocPhones->Text();
    o->LocName = edLocName->Text();
    int32_t duration = ParseDuration(meZakDur->Text());
    // The ordered duration is written only when it is not shorter than the talk already made. For
    // a 130-second talk, a typed 2м.00с. (120) keeps the old value. An empty duration (-1) is
    // taken only when there has been no talk.
    if (duration >= o->TalkDuration || (duration < 0 && o->TalkDuration == 0)) o->OrderedDuration = duration;
    // A date or a time that does not read falls back, each on its own, to today's date or the
    // current time.
    TDateTime day = ParseTypedDate(meOrderDate->Text()).value_or(DateOf(Now()));
    TDateTime time = ParseTypedTime(meOrderTime->Text()).value_or(TimeOf(Now()));
    o->OrderedTime = day + time;
    // LastInfoText is the trimmed text DrawPanel last drew, not anything the operator typed.
    o->InfoText = LastInfoText;
    o->SLNotes = ListText(*lbxSLNotes);
    o->OrderedServices = ListText(*lbxServices);
    o->Message = mmNotes->Text();
    return true;
}

bool TfmCustomMTF5::FocusField(int32_t mode) {
    // Mode 1 focuses the calling party's phones and mode 2 the called party's phones. Mode 3
    // focuses the duration, or the control after it when the duration cannot take the focus. Other
    // modes do nothing, and every mode returns true.
    auto usable = [](ui::tControl* c) { return c->Showing() && c->EnabledInTree(); };
    switch (mode) {
        case 1:
            if (usable(edLocPhones)) FocusControl(edLocPhones);
            break;
        case 2:
            if (usable(edDestPhones)) FocusControl(edDestPhones);
            break;
        case 3:
            if (usable(meZakDur))
                FocusControl(meZakDur);
            else if (ui::tControl* next = FindNextControl(meZakDur, true))
                FocusControl(next);
            break;
        default: break;
    }
    return true;
}

bool TfmCustomMTF5::UpdateEnabledState() {
    TfmCustomMTF::UpdateEnabledState();
    tCustomMTF5* o = Order();
    if (o == nullptr) return true;
    // 1. Printing is the operator's, read-only blanks included.
    bool canPrint = o->GetCurrentOperator() >= 0;
    miPrint->enabled = canPrint;
    miPrint->visible = canPrint;
    // 2.
    if (IsReadOnlyBlank()) return true;
    // 3.
    bool noTalk = o->TalkDuration == 0;
    tRMTConn* conn = o->GetConnection();
    bool noConn = conn == nullptr;
    tRMTCall* callB = o->GetCall(kPartyB);
    bool bFree = callB == nullptr;
    if (callB != nullptr) {
        const tDialAddress* addr = callB->GetCallDialAddress();
        bFree = (addr != nullptr && addr->Bytes()[offsetof(::tDialAddressEntry, ServicePhone)] != 0) || callB->IsIncomingCall();
    }
    bool noCost = o->GetTotalCost() <= 0;
    bool account = o->GetSessionState() != 0;
    bool aZero = o->SummA == 0;
    bool bZero = o->SummB == 0;
    int32_t connState = conn != nullptr ? conn->GetConnectionState() : 0;

    edCategType->SetEnabled(noTalk);
    // The place fields need no talk, no party B sum, and party B either free or in call state 0.
    // When callB is null, bFree is true, so callB is dereferenced only when it exists.
    bool place = noTalk && bZero && (bFree || callB->GetCallState() == 0);
    edDestPlace->SetEnabled(place);
    edDestCode->SetEnabled(place);
    // The phone lists become read-only instead of disabled, and the loop below shows that state
    // with grey text in place of black.
    edDestPhones->readOnly = !(noTalk && bFree && bZero);
    for (ui::tEdit* e : {edDestName, edDestAddress, edLocName}) e->SetEnabled(true);
    tRMTCall* callA = o->GetCall(kPartyA);
    edLocPhones->readOnly =
        !(noTalk && noConn && aZero && bZero && (callA == nullptr || callA->IsIncomingCall()));
    for (ui::tEdit* e : {edDestPhones, edLocPhones}) {
        ui::tFont f = e->Font();
        f.color = e->readOnly ? ui::clGray : ui::clBlack;
        e->SetFont(f);
    }
    // The ordered date and time stay editable only while there is no talk, no cost, and either no
    // connection or a connection in state 0.
    bool dateTime = noTalk && noCost && (noConn || connState == 0);
    meOrderDate->SetEnabled(dateTime);
    meOrderTime->SetEnabled(dateTime);
    // The duration needs an account session, a number for party B, a quiet executable check that
    // passes, and no connection in state 1. The lists below need only the session and the
    // connection rule.
    meZakDur->SetEnabled(account && !o->GetDialNumberB().empty() && QuietlyExecutable(*o) &&
                         (noConn || connState != 1));
    bool lists = account && (noConn || connState != 1);
    lbxSLNotes->SetEnabled(lists);
    lbxServices->SetEnabled(lists);
    return true;
}

void TfmCustomMTF5::ShowPayment() {
    tCustomMTF5* o = Order();
    if (o == nullptr) return;
    // 1.
    ShowTalkLines();
    // 2.
    edFullSumm->SetText(Money(o->FullSumm));
    edFullSumm->SetEnabled(false);
    edFullSumm->SetEnabled(true);
    edFullSumm->readOnly = true;
    // 3.
    std::string text = edFullSumm->Text();
    ui::tFont f = edFullSumm->Font();
    double total = o->GetTotalCost();
    // A charged cost that rounds above zero replaces the full sum and shows in red. Failing that,
    // a blank with a host handle and a B number shows the display cost of the talk so far in
    // green. Otherwise the full sum stays in the default colour.
    if (std::llround(total) > 0) {
        text = Money(tMoney(std::llround(total)));
        f.color = ui::clRed;
    } else if (o->HostHandle != 0 && !o->GetDialNumberB().empty()) {
        text = Money(o->GetDisplayCost(std::max(o->TalkDuration, 0)));
        f.color = ui::clGreen;
    }
    edFullSumm->SetFont(f);
    edFullSumm->SetText(Trim(text));
    // 4.
    lblOrderPayment->SetText("");
    lblMaxDuration->SetColor(lblOrderPayment->Color());
    ui::tFont mf = lblMaxDuration->Font();
    mf.color = lblOrderPayment->Font().color;
    lblMaxDuration->SetFont(mf);
    lblMaxDuration->SetText("");
    // 5.
    if (o->HostHandle == 0 || !QuietlyExecutable(*o)) return;
    auto big = [](ui::tControl* c) { return c->Visible() && c->Width() > 2 && c->Height() > 2; };
    std::string numberB = o->GetDialNumberB();
    if (big(lblOrderPayment) && !numberB.empty()) {
        tMoney costB = 0, costAB = 0;
        o->EstimateCosts(o->GetOrderedDuration(), costB, costAB);
        auto shown = [](tMoney c) { return c < 0 ? std::string("???") : Money(c); };
        std::string currency;
        if (costB >= 0 || costAB >= 0) currency = o->GetAccountCurrName();
        std::string caption(kOrderCost);
        if (costB != costAB)
            caption += Format("%s/%s (%s). ", {shown(costB), shown(costAB), currency});
        else
            caption += Format("%s (%s). ", {shown(costB), currency});
        lblOrderPayment->SetText(caption);
    }
    if (big(lblMaxDuration) && !numberB.empty()) {
        int32_t seconds = o->CalcMaxDuration();
        lblMaxDuration->SetColor(lblOrderPayment->Color());
        // A maximal duration under one second shows as 0:00, in white on red.
        if (seconds < 1) {
            lblMaxDuration->SetColor(ui::clRed);
            ui::tFont white = lblMaxDuration->Font();
            white.color = ui::clWhite;
            lblMaxDuration->SetFont(white);
            seconds = 0;
        }
        std::string caption(kMaxDuration);
        // For example, 125 seconds shows as "   2:05с.". A value at or above kUnlimited shows
        // kNoLimit instead.
        if (seconds < kUnlimited)
            caption += Format("%4d:%2.2dс."_cp, {seconds / 60, seconds % 60});
        else
            caption += kNoLimit;
        lblMaxDuration->SetText(caption);
    }
}

void TfmCustomMTF5::DuplicateBlank() {
    tCustomMTF5* o = Order();
    // Nothing happens without an order or for a view-only one. The fields are committed first, so
    // the copy starts from what the window shows.
    if (o == nullptr || o->ViewOnly != 0) return;
    CommitFields();
    // LastError is cleared first, so ReportLastError shows only the reason CanDuplicate gave.
    o->LastError.clear();
    if (!o->CanDuplicate()) {
        o->ReportLastError();
        return;
    }
    int32_t afterAction = dlg::kDuplicateCancelled;
    // When money has been charged, a warning whose default answer is No is the only choice, and
    // Yes means the current blank is archived after duplicating. Otherwise AskDuplicateAction lets
    // the operator choose what follows.
    if (o->GetTotalCost() > 0) {
        // Money was charged: the copy's source can only be archived.
        if (ShowMessageDialog("После дублирования текущий\r\n бланк будет архивирован! \r\n        Продолжить?"_cp,
                              tDialogKind::Warning, dlg::kYes | dlg::kNo, dlg::kResultNo,
                              10000) == dlg::kResultYes)
            afterAction = dlg::kDuplicateArchive;
    } else {
        afterAction = AskDuplicateAction();
    }
    // The blank shown may change while a dialog is open. Nothing is duplicated then, and nothing
    // is duplicated when the operator cancels.
    if (afterAction == dlg::kDuplicateCancelled || Blank != o) return;
    o->Duplicate(afterAction);
}

// The services are written through the blank, which is then asked to update its view. The list
// control is not touched here.
void TfmCustomMTF5::SetServices(std::string_view text) {
    if (tCustomMTF5* o = Order()) {
        o->SetOrderedServices(text);
        o->UpdateView();
    }
}

void TfmCustomMTF5::SetServiceNotes(std::string_view text) {
    if (tCustomMTF5* o = Order()) {
        o->SetSLNotes(text);
        o->UpdateView();
    }
}

void TfmCustomMTF5::PrintBlank() {
    if (Blank == nullptr) return;
    // The fields are committed before printing only for a blank with a host handle.
    if (Blank->HostHandle != 0) CommitFields();
    Blank->Print();
}

void TfmCustomMTF5::DrawPanel(std::string_view text) {
    // 1.-2.
    LastInfoText = Trim(text);
    std::string html(text);
    if (LastInfoText.empty() || text.find("</body>") == std::string_view::npos) html = PlainTextPanelFrame(text);
    // 3.-4.
    int w = imgAdditionalInfo->Width(), h = imgAdditionalInfo->Height();
    ui::tImageCanvas& canvas = imgAdditionalInfo->Canvas();
    // The canvas is made 10 pixels wider and 15 taller than the image, and the renderer draws from
    // -3,-3 over that size.
    canvas.SetSize(w + 10, h + 15);
    canvas.Clear(imgAdditionalInfo->Color());
    // 5.
    LastPanelHtml = html;
    if (vx_DrawHTMLEx draw = PanelRenderer()) {
        draw(html.c_str(), reinterpret_cast<void*>(uintptr_t(WindowHandle())), canvas.DeviceContext(), -3, -3,
             w + 10, h + 15);
    } else {
        LastPanelHtml = "Error:htmDraw.dll do not found!!!";
        canvas.PaintText(-3, -3, imgAdditionalInfo->Font(), LastPanelHtml);
    }
    // 6.
    imgAdditionalInfo->Repaint();
}

}  // namespace vx
