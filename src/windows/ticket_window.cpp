/*
 * The ticket variant of the order window. The constructor adds the authorization panel (number,
 * sale date, sale place, Info button) and the ticket menu items, and FormCreate wires their
 * handlers. Fields move through the tTicketMTF blank: LoadFields fills the edits, and
 * StoreTicketFields and CommitFields write them back. btnInfoClick hands the typed ticket to
 * SetTicket. UpdateEnabledState locks the identity fields once the ticket carries talk, money, a
 * connection or a bound account, and leaving the sale place matches the typed text against the
 * session's sale places.
 */
#include "windows/ticket_window.h"

#include <algorithm>

#include "order/order_categories.h"
#include "platform/cp1251.h"
#include "platform/dynlib.h"
#include "platform/format.h"
#include "platform/string_list.h"
#include "platform/text_util.h"
#include "ticket/ticket_tar_session.h"
#include "windows/form_parts.h"
#include "windows/list_choice.h"
#include "windows/screen_fonts.h"
#include "windows/typed_dates.h"

namespace vx {

namespace {

// Comma text put into the shared category list on each category key press, before the order
// window's own handler runs.
constexpr std::string_view kTicketCategories = "Обычный,Парольный,Служебный,Государ.,Вне_очереди"_cp;

}  // namespace

std::string& ClosingLibraryName() {
    static std::string name = "clsTicket";
    return name;
}

bool ClosingLibraryPresent() {
    // Finding a library walks every folder of the library path: the answer
    // is kept for the process, and asked again only for another name.
    static std::string probed;
    static bool known = false, present = false;
    const std::string& name = ClosingLibraryName();
    if (!known || probed != name) {
        present = LibraryPresent(LibraryFileName(name));
        probed = name;
        known = true;
    }
    return present;
}

TfmTicketMTF::TfmTicketMTF() {
    // The authorization panel grows to 50 pixels to hold two rows: number, date and button at top
    // 1, and place at top 25.
    SetClientSize(ClientWidth(), 516);
    const ui::tFont bold16 = ui::Bold(Font(), 16);
    pnlAuthorizeData->SetHeight(50);
    edTicketID = ui::Make<ui::tEdit>(pnlAuthorizeData, "edTicketID");
    edTicketID->SetBounds(83, 1, 86, 20);
    Label8 = MakeLabel(pnlAuthorizeData, "Label8", 4, 3, 68, 16, "&3.Талон №"_cp, edTicketID);
    Label18 = MakeLabel(pnlAuthorizeData, "Label18", 183, 3, 50, 16, "Продан"_cp);
    meTicketDate = ui::Make<ui::tMaskEdit>(pnlAuthorizeData, "meTicketDate");
    meTicketDate->SetBounds(238, 1, 93, 20);
    meTicketDate->SetEditMask("!99/99/9999;1; ");
    meTicketDate->maxLength = 10;
    meTicketDate->autoSelect = false;
    btnInfo = ui::Make<ui::tButton>(pnlAuthorizeData, "btnInfo");
    btnInfo->SetBounds(350, 1, 57, 20);
    btnInfo->SetText("&Инфо"_cp);
    btnInfo->SetTabStop(false);
    edTicketPlace = ui::Make<ui::tEdit>(pnlAuthorizeData, "edTicketPlace");
    edTicketPlace->SetBounds(83, 25, 314, 20);
    Label19 = MakeLabel(pnlAuthorizeData, "Label19", 16, 27, 41, 16, "Место"_cp);
    lblSalePlaceDropDown = MakeLabel(pnlAuthorizeData, "lblSalePlaceDropDown", 401, 26, 13, 17, "т"_cp);
    lblSalePlaceDropDown->SetFont(ui::Wingdings(16));
    // The mask edit is handled as a tEdit here, so all three fields share the same borderless,
    // upper-case, white, bold 16 look.
    for (ui::tEdit* e : {edTicketID, static_cast<ui::tEdit*>(meTicketDate), edTicketPlace}) {
        e->borderless = true;
        e->upperCase = true;
        e->SetColor(ui::clWhite);
        e->SetFont(bold16);
    }
    // Tab order inside the panel: number, date, place, then the button.
    edTicketID->SetTabOrder(0);
    meTicketDate->SetTabOrder(1);
    edTicketPlace->SetTabOrder(2);
    btnInfo->SetTabOrder(3);
    // The panels below the authorization panel each move down by 15 pixels.
    pnlLocData->SetTop(51 + 15);
    pnlAddInfo->SetTop(102 + 15);

    // N3 is a separator hidden until FormCreate. Which of the two close items shows is settled in
    // FormCreate.
    N3 = BlankMenu->Add("N3", "-");
    N3->visible = false;
    miAddMoney = BlankMenu->Add("miAddMoney", std::string("Добавить денег"_cp));
    miCloseTicket = BlankMenu->Add("miCloseTicket", std::string("Закрыть талон"_cp));
    miCloseTicket->visible = false;
    miCloseTicket2 = BlankMenu->Add("miCloseTicket2", std::string("Закрыть талон"_cp));

    // The ticket's menu actions run as the window's own do: the blank is
    // busy while they ask the host (an archive inside them must not meet a
    // status operation the host sends meanwhile).
    miAddMoney->OnClick = [this](ui::tMenuItem&) { RunBlankAction([this] { AddMoneyClick(); }); };
    miCloseTicket->OnClick = [this](ui::tMenuItem&) {
        RunBlankAction([this] {
            // A failed local close reports the ticket's last error; with no ticket blank nothing
            // happens.
            if (tTicketMTF* t = Ticket(); t && !t->CloseTicketLocally()) t->ReportLastError();
        });
    };
    miCloseTicket2->OnClick = [this](ui::tMenuItem&) {
        RunBlankAction([this] {
            if (tTicketMTF* t = Ticket(); t && !t->CloseTicketExternal()) t->ReportLastError();
        });
    };
    btnInfo->OnClick = [this](ui::tControl&) { btnInfoClick(); };
    lblSalePlaceDropDown->OnClick = [this](ui::tControl&) { DropSalePlaces(); };
}

void TfmTicketMTF::FormCreate() {
    TfmCustomMTF5::FormCreate();
    // 1. Underlined like the order's fields.
    for (ui::tControl* f : std::initializer_list<ui::tControl*>{edTicketID, meTicketDate, edTicketPlace}) Underline(f);
    // 2. The closing library's presence chooses how a ticket is closed; it
    // is only found, never run (not even its start-up code).
    {
        const bool present = ClosingLibraryPresent();
        miCloseTicket->visible = !present;
        miCloseTicket2->visible = present;
        // The tag keeps the choice, so UpdateEnabledState can re-derive the visibility; tag 1
        // means the local close item.
        miCloseTicket->tag = miCloseTicket->visible ? 1 : 0;
        N3->visible = true;
    }
    // 3. Exit handlers.
    RegisterExitHandler(edTicketID, [this](ui::tControl&, int, ui::tControl*&) {
        // A changed number or date makes the Info button reachable by Tab, which the constructor
        // turned off.
        if (edTicketID->Modified()) btnInfo->SetTabStop(true);
    });
    RegisterExitHandler(meTicketDate, [this](ui::tControl&, int, ui::tControl*&) {
        if (meTicketDate->Modified()) btnInfo->SetTabStop(true);
    });
    RegisterExitHandler(edTicketPlace, [this](ui::tControl&, int kind, ui::tControl*& next) { SalePlaceExit(kind, next); });
    // The sale place's key: Space, or Alt+Down with no other shift key.
    edTicketPlace->OnKeyDown = [this](ui::tControl&, int& key, ui::tShift shift) {
        bool space = key == ui::vk::Space;
        bool altDown = key == ui::vk::Down && shift == ui::ssAlt;
        // The key passes through untouched when the list cannot open.
        if ((!space && !altDown) || !SalePlaceOpen()) return;
        // Clearing the key stops the edit's own handling. A Space still produces a key press,
        // which swallowSpace_ marks for OnKeyPress to drop.
        key = 0;
        swallowSpace_ = space;
        DropSalePlaces();
    };
    edTicketPlace->OnKeyPress = [this](ui::tControl&, char& ch) {
        // The space that opened the list is no text.
        if (ch == ' ' && swallowSpace_) {
            ch = 0;
            swallowSpace_ = false;
        }
    };
    // The ticket's categories before the order window's own handling.
    auto orderCategoryKey = edCategType->OnKeyDown;
    // The order window's handler is copied before being replaced, so the new handler can chain to
    // it rather than to itself.
    edCategType->OnKeyDown = [orderCategoryKey](ui::tControl& c, int& key, ui::tShift shift) {
        CategoryList().SetCommaText(kTicketCategories);
        if (orderCategoryKey) orderCategoryKey(c, key, shift);
    };
    // 4.
    AdjustFonts(*this, true);
}

// Null when the shown blank is not a ticket; the methods here check for that before touching the
// ticket.
tTicketMTF* TfmTicketMTF::Ticket() const { return dynamic_cast<tTicketMTF*>(Blank); }

bool TfmTicketMTF::SalePlaceOpen() const {
    return edTicketPlace->Showing() && edTicketPlace->EnabledInTree() && !edTicketPlace->readOnly;
}

void TfmTicketMTF::DropSalePlaces() {
    // A locked ticket (talk, money, an account bound) or a read-only window:
    // the glyph and the keys do nothing, as for any disabled field.
    if (!SalePlaceOpen()) return;
    // Marking the field modified makes SalePlaceExit do its matching instead of returning at once,
    // and kKeyLeave lets it show the list when several places fit.
    edTicketPlace->SetModified(true);
    ui::tControl* next = nullptr;
    RunExitHandler(edTicketPlace, kKeyLeave, next);
}

// --- fields ------------------------------------------------------------------------------------

void TfmTicketMTF::ResetFields() {
    edTicketID->SetText("");
    // A reset ticket's sale date defaults to today.
    meTicketDate->SetText(FormatDateTime("dd.mm.yyyy", Now()));
    edTicketPlace->SetText("");
    TfmCustomMTF5::ResetFields();
}

void TfmTicketMTF::LoadFields() {
    TfmCustomMTF5::LoadFields();
    tTicketMTF* t = Ticket();
    if (t == nullptr) return;
    btnInfo->SetVisible(t->HostHandle != 0);
    // A number of 0 or less shows as an empty field.
    edTicketID->SetText(t->TicketNumber > 0 ? std::to_string(t->TicketNumber) : std::string());
    meTicketDate->SetText(FormatDateTime("dd.mm.yyyy", DateOf(t->SaleDate)));
    edTicketPlace->SetText(t->SalePlace);
    // Clearing the modified flags after loading keeps the exit handlers from treating loaded
    // values as typed ones.
    ClearModified();
}

bool TfmTicketMTF::CommitFields() {
    TfmCustomMTF5::CommitFields();
    StoreTicketFields();
    return true;
}

void TfmTicketMTF::StoreTicketFields() {
    tTicketMTF* t = Ticket();
    if (t == nullptr) return;
    // An unreadable number is stored as -1 and an unreadable date as today, unlike TypedTicket,
    // which gives 0. The place is cut to kSalePlaceMaxLength but not trimmed.
    t->TicketNumber = ParseInt32(edTicketID->Text()).value_or(-1);
    t->SaleDate = ParseTypedDate(meTicketDate->Text()).value_or(DateOf(Now()));
    t->SalePlace = edTicketPlace->Text().substr(0, tTicketMTF::kSalePlaceMaxLength);
}

bool TfmTicketMTF::UpdateEnabledState() {
    // The duration field's state is read before the base update, so a change from disabled to
    // enabled can be detected below.
    bool durationWasEnabled = meZakDur->Enabled();
    TfmCustomMTF5::UpdateEnabledState();
    tTicketMTF* t = Ticket();
    if (t == nullptr) return true;
    // Any talk time, connection, session state 2, bound account or nonzero SummB or SummA locks
    // the three identity fields.
    bool locked = t->TalkDuration != 0 || t->GetConnection() != nullptr || t->GetSessionState() == 2 ||
                  t->GetAccountBound() || t->SummB != 0 || t->SummA != 0;
    for (ui::tControl* c : std::initializer_list<ui::tControl*>{edTicketID, meTicketDate, edTicketPlace})
        c->SetEnabled(!locked);
    // The money and close items are enabled for any nonzero session state.
    bool account = t->GetSessionState() != 0;
    for (ui::tMenuItem* mi : {miAddMoney, miCloseTicket, miCloseTicket2}) mi->enabled = account;
    // Visibility is re-derived from the tag on each update, so exactly one of the two close items
    // shows.
    miCloseTicket->visible = miCloseTicket->tag != 0;
    miCloseTicket2->visible = !miCloseTicket->visible;
    // When the duration field has just become enabled, it is filled with the ticket's maximum
    // duration.
    if (!durationWasEnabled && meZakDur->Enabled()) {
        t->SetOrderedDuration(t->CalcMaxDuration());
        t->UpdateView();
    }
    return true;
}

// --- the typed ticket -------------------------------------------------------------------------

tTicketData TfmTicketMTF::TypedTicket() const {
    tTicketData d;
    // Unlike StoreTicketFields, the number and place text are trimmed before use.
    d.Number = ParseInt32(Trim(edTicketID->Text())).value_or(-1);
    d.SaleDate = ParseTypedDate(meTicketDate->Text()).value_or(0);
    d.SalePlace = Trim(edTicketPlace->Text()).substr(0, tTicketMTF::kSalePlaceMaxLength);
    return d;
}

bool TfmTicketMTF::IsComplete(const tTicketData& t) {
    // Number 0 counts as complete. A date that did not read (0) or an empty place does not.
    return t.Number >= 0 && !t.SalePlace.empty() && t.SaleDate > 0;
}

void TfmTicketMTF::btnInfoClick() {
    tTicketMTF* t = Ticket();
    if (t == nullptr) return;
    t->RefreshView();
    tTicketData typed = TypedTicket();
    // An unreadable typed date falls back to the day of the ticket's stored sale date.
    if (typed.SaleDate <= 0) typed.SaleDate = DateOf(t->SaleDate);
    t->SetTicket(typed);
    // The flags are cleared so the exit handlers do not take the values just sent as new edits.
    for (ui::tEdit* e : {edTicketID, static_cast<ui::tEdit*>(meTicketDate), edTicketPlace}) e->SetModified(false);
}

void TfmTicketMTF::AuthorizeDataExit() {
    tTicketMTF* t = Ticket();
    if (t == nullptr) return;
    // The fields go into the blank first. Authorization then runs only for a complete typed ticket
    // or, with a session, when the account changed.
    CommitFields();
    if (IsComplete(TypedTicket()) || (t->GetSessionState() != 0 && t->AccountChanged())) btnInfoClick();
}

void TfmTicketMTF::SalePlaceExit(int kind, ui::tControl*& next) {
    // 1.
    if (!edTicketPlace->Modified()) {
        edTicketPlace->SetModified(false);
        return;
    }
    tTicketMTF* t = Ticket();
    if (t != nullptr && t->TicketSession() != nullptr) {
        // 2.1 The sale places, and the text typed.
        StringList places;
        t->TicketSession()->GetSalePlaces(&places);
        std::vector<std::string> all = places.Strings();
        std::string typed = Trim(edTicketPlace->Text());
        // 2.2 Narrow to the entries containing the text.
        std::vector<std::string> left = all;
        // Text found in the list keeps all places as candidates. Otherwise the candidates are
        // those containing the typed text regardless of case; for example, "ce" keeps "CENTRE" and
        // "Office".
        int found = places.IndexOf(typed);
        if (found < 0 && !typed.empty()) {
            std::string upperTyped = UpperCase(typed);
            left.clear();
            for (const auto& p : all)
                if (UpperCase(p).find(upperTyped) != std::string::npos) left.push_back(p);
        }
        // 2.3 One left is the choice; otherwise the list, on the key leave.
        std::optional<std::string> chosen;
        // A single candidate is taken on any exit kind. The list is shown only for the key leave,
        // and with all places if nothing matched.
        if (left.size() == 1) {
            chosen = left[0];
        } else if (kind == kKeyLeave) {
            if (left.empty()) left = all;
            int preselect = -1;
            // The found entry is preselected in the candidate list by case-insensitive comparison.
            if (found >= 0)
                for (int i = 0; i < int(left.size()); ++i)
                    if (SameText(left[std::size_t(i)], all[std::size_t(found)])) preselect = i;
            int i = ShowListChoice(edTicketPlace, edTicketPlace->Height(), 0, MainPanel, preselect, left, -1,
                                   kListWidthOfAnchor);
            // Any index outside the candidate list counts as no choice.
            if (i >= 0 && i < int(left.size())) chosen = left[std::size_t(i)];
        }
        // 2.4
        if (!chosen) {
            next = edTicketPlace;
        } else {
            edTicketPlace->SetText(Trim(*chosen));
            // Emptying the lists redraws the window from the blank: the
            // ticket as typed goes into it first, or the choice is lost.
            StoreTicketFields();
            t->SetOrderedServices("");
            t->SetSLNotes("");
        }
        // 2.5
        edTicketPlace->SetSel(int(edTicketPlace->Text().size()), 0);
    }
    // 3.-4.
    if (!Trim(edTicketPlace->Text()).empty()) btnInfo->SetTabStop(true);
    edTicketPlace->SetModified(false);
}

void TfmTicketMTF::AddMoneyClick() {
    tTicketMTF* t = Ticket();
    if (t == nullptr) return;
    // Example: a cost of 50 for the ordered duration and a balance of 30 adds 20. A balance of 60
    // adds 0, and a negative balance adds nothing.
    tMoney needed = t->GetDisplayCost(t->GetOrderedDuration());
    tMoney balance = t->GetTicketBalance();
    if (balance >= 0) t->AddMoney(balance > needed ? 0 : needed - balance);
    t->UpdateView();
}

// --- showing and focus -------------------------------------------------------------------------

void TfmTicketMTF::DoShow() {
    TfmCustomMTF5::DoShow();
    tTicketMTF* t = Ticket();
    // First focus goes to the first empty field of number and place. This happens only while
    // ShowCount is below 2 and both the main fields and the number field are enabled.
    if (t == nullptr || !tsMainFields->EnabledInTree() || t->ShowCount >= 2 || !edTicketID->EnabledInTree()) return;
    if (Trim(edTicketID->Text()).empty())
        FocusControl(edTicketID);
    else if (Trim(edTicketPlace->Text()).empty())
        FocusControl(edTicketPlace);
}

void TfmTicketMTF::ContainersLeft(ui::tControl* from, ui::tControl* to) {
    // True when c is the authorization panel or lies inside it.
    auto inside = [this](ui::tControl* c) {
        for (; c != nullptr; c = c->Parent())
            if (c == pnlAuthorizeData) return true;
        return false;
    };
    // Authorization runs only when focus leaves the panel for a control outside it; moving between
    // the panel's own fields does nothing.
    if (!inside(from) || inside(to)) return;
    committingFromContainer_ = true;
    AuthorizeDataExit();
    committingFromContainer_ = false;
}

}  // namespace vx
