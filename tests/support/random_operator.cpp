/*
 * Plays a random operator against the plug-in's ticket window and a random host against the order
 * behind it, and reports the faults found. Play alternates operator steps (three draws in five)
 * with host steps. StartOrder builds a fresh ServiceLedger, ticket blank and OrderLife with
 * randomised settings. FinishOrder makes host and tariff reliable, releases the calls, archives if
 * needed, and checks the open services and sums against the ledger. After every step CheckStep
 * requires that no dialog is open and that the blank survives a save, load and save unchanged;
 * each fault carries its order's trace.
 */
#include "support/random_operator.h"

#include "frame/plugin_info.h"
#include "platform/cp1251.h"
#include "ticket/ticket_tar_session.h"
#include "ui/headless/headless_backend.h"
#include "windows/ticket_window.h"

namespace vx::test {

namespace {

constexpr vx_handle_t kBlankHost = 0x7300;
constexpr vx_handle_t kSessionHost = 0x7400;
// The call the operator has selected in the host's list (Ctrl+PgUp and
// Ctrl+PgDn attach it).
constexpr vx_handle_t kSelectedCall = 0x3F00;
constexpr int32_t kRub = 643;

// One operator event and how the trace names it.
struct Action {
    std::string name;
    ui::tOperatorEvent event;
};

std::vector<Action> Keys() {
    std::vector<Action> out;
    for (const char* key : {"Tab", "Shift+Tab", "Enter", "Shift+Enter", "Esc", "End", "Home", "Insert", "Delete",
                            "PgUp", "PgDn", "Ctrl+PgUp", "Ctrl+PgDn", "Alt+1", "Alt+2", "Alt+3", "Alt+4", "Alt+5",
                            "Alt+6", "Alt+7", "Alt+8", "Alt+9", "Alt+Down", "Alt+Shift+Down", "Space", "F5", "BkSp",
                            "Left", "Right", "Up", "Down", "Shift+Left", "Ctrl+Left"})
        out.push_back({key, ui::tOperatorEvent::KeyNamed(key)});
    return out;
}

std::vector<Action> Texts() {
    std::vector<Action> out;
    // The backend gets CP1251 while the trace keeps the UTF-8 text in quotes.
    for (const char* text : {"5", "0", "-5", "123", "4951112233", ",", "12,34", "2223344,", "01.06.2017",
                             "31.02.2017", "0106", "12:30", "2", "abc", "Moscow", "x,1", "МОСК", "вер", "Тверь",
                             "ИВАНОВ И.И.", "москва,", "Ё", "ул. Ленина, 1", "99999999999999999999"})
        out.push_back({std::string("'") + text + "'", ui::tOperatorEvent::Typed(Utf8ToCp1251(text))});
    return out;
}

std::vector<Action> Clicks() {
    std::vector<Action> out;
    for (const char* name : {"btnInfo", "lblSalePlaceDropDown", "edTicketID", "meTicketDate", "edTicketPlace",
                             "edDestPlace", "edDestCode", "edDestPhones", "edDestName", "edDestAddress",
                             "edLocPhones", "edLocName", "edCategType", "meOrderDate", "meOrderTime", "meZakDur",
                             "lbxSLNotes", "lbxServices", "mmNotes", "tbsPages", "imgAdditionalInfo", "edFullSumm"})
        out.push_back({std::string("click:") + name, ui::tOperatorEvent::ClickOn(name)});
    return out;
}

std::vector<Action> Answers() {
    std::vector<Action> out;
    for (const char* caption : {"OK", "Отмена", "Да", "Нет"})
        out.push_back({std::string("press:") + caption, ui::tOperatorEvent::PressButton(Utf8ToCp1251(caption))});
    for (int i = 0; i < 4; ++i) {
        out.push_back({"pick:" + std::to_string(i), ui::tOperatorEvent::PickEntry(i)});
        out.push_back({"check:" + std::to_string(i), ui::tOperatorEvent::CheckEntry(i)});
    }
    out.push_back({"wait:1", ui::tOperatorEvent::WaitSeconds(1)});
    out.push_back({"wait:10", ui::tOperatorEvent::WaitSeconds(10)});
    return out;
}

std::vector<Action> MenuItems() {
    std::vector<Action> out;
    for (const char* item : {"miAddMoney", "miCloseTicket", "miCloseTicket2", "miArchivate", "miAnnulate",
                             "miPostpone", "miDuplicate", "miAttachAsA", "miAttachAsB", "miExecute", "miCancel"})
        out.push_back({std::string("menu:") + item, ui::tOperatorEvent::ChooseMenu(item)});
    return out;
}

// The groups the operator draws from, by weight: keys most, menu least.
struct Group {
    std::vector<Action> actions;
    int weight;
};
// Built once on first use. The weights total 100, so a key is drawn 35 times in 100 and a menu
// item 8.
const std::vector<Group>& Groups() {
    static const std::vector<Group> groups{{Keys(), 35}, {Texts(), 25}, {Clicks(), 15}, {Answers(), 17},
                                           {MenuItems(), 8}};
    return groups;
}

// One draw over the total weight picks the group, and a second picks an action in it evenly. For
// example, 62 passes keys (leaving 27) and texts (leaving 2), then lands in clicks.
const Action& AnyAction(const Chooser& pick) {
    int total = 0;
    for (const Group& g : Groups()) total += g.weight;
    int at = pick(total);
    for (const Group& g : Groups()) {
        if (at < g.weight) return g.actions[std::size_t(pick(int(g.actions.size())))];
        at -= g.weight;
    }
    // Not reached while the Chooser keeps to [0, n).
    return Groups().front().actions.front();
}

}  // namespace

// The ticket of the order: the plug-in's own blank, in the host's session.
class RandomOperator::Ticket : public tTicketMTF {
public:
    Ticket(tRMTSession& session) : tTicketMTF(kBlankHost, session.HostHandle, 1, 0), session_(session) {}
    // The blank finds the test's session_ through this override.
    tRMTSession* GetSession() override { return &session_; }

private:
    tRMTSession& session_;
};

RandomOperator::RandomOperator() : clock_(OrderTestTime()), session_(kSessionHost) {
    // Null when the registered window is not a TfmTicketMTF; Play then returns with a single
    // fault.
    window_ = dynamic_cast<TfmTicketMTF*>(PluginInfo().Window.get());
    // Replaces the hook ScriptedOperator installed, so dialogs are counted here and opened stays
    // empty.
    operator_.Backend().onModalOpen = [this](ui::tForm&) { ++counts_.Dialogs; };
    settings_.Numbers[1] = 1;  // the operator
    // The host does what the order asks of it, but for one request in ten.
    const int32_t asked[] = {VX_REQ_ARCHIVE_BLANK,   VX_REQ_ANNUL_BLANK,   VX_REQ_POSTPONE_BLANK,
                             VX_REQ_RETURN_TO_QUEUE, VX_REQ_EXECUTE_BLANK, VX_REQ_CLOSE_TICKET};
    for (int32_t code : asked)
        host_.On(code, [this](vx_handle_t, RecordView*, int32_t*) { return !Refuse(); });
    host_.On(VX_REQ_GET_CURRENT_SESSION, [](vx_handle_t, RecordView* rec, int32_t*) {
        rec->SetU32(offsetof(tReqValue, Value), kSessionHost);
        return true;
    });
    host_.On(VX_REQ_GET_SELECTED_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
        if (Refuse()) return false;
        rec->SetU32(offsetof(tReqValue, Value), kSelectedCall);
        return true;
    });
    host_.On(VX_REQ_ATTACH_CALL, [this](vx_handle_t, RecordView* rec, int32_t*) {
        if (Refuse()) return false;
        // Only the letter is recorded here; OperatorStep attaches the call after the events have
        // played.
        attachAsked_ = char(rec->Byte(offsetof(tReqPartyCall, Letter)));
        return true;
    });
    // The ticket's account, its sale places, services and destinations.
    tAccountRecord account;
    account.Balance = 40 * tar::kMoneyUnit;
    account.CurrencyId = kRub;
    tariff_.AnswerAccount(account);
    tariff_.On(tar::kOpAuthorizeTicket, [this](RecordView&) {
        return Refuse() ? FakeTariff::Reply{1, 5} : FakeTariff::Reply{};
    });
    tariff_.On(tar::kOpAddCash, [this](RecordView&) { return Refuse() ? FakeTariff::Reply{1, 6} : FakeTariff::Reply{}; });
    tariff_.AnswerServices({{21, Utf8ToCp1251("Срочный"), "!3"}, {22, "X", ""}, {0xFFFE, "NOTE", "@^"}});
    tariff_.AnswerDestinations({{"8495", Utf8ToCp1251("Москва,Московская обл"), {}},
                                {"84822", Utf8ToCp1251("Тверь"), {}},
                                {"84932", Utf8ToCp1251("Ивановка"), {}}});
}

RandomOperator::~RandomOperator() {
    // The window is released first, and the life goes before the blank it holds a reference to.
    if (blank_) {
        blank_->ReleaseWindow();
        life_.reset();
        blank_.reset();
    }
}

void RandomOperator::StartOrder() {
    ++counts_.Orders;
    reliable_ = false;
    attachAsked_ = 0;
    orderEvents_ = 0;
    trace_.str("");
    trace_ << "order " << counts_.Orders << ":";
    // Each of these settings gets 0 or 1. Text setting 111 is either "0" or absent, so the plug-in
    // falls back to its default.
    for (int32_t setting : {104, 105, 108, 109}) settings_.Numbers[setting] = pick_(2);
    if (pick_(2) == 0)
        settings_.Texts[111] = "0";
    else
        settings_.Texts.erase(111);
    switch_.HasConnection = false;
    switch_.ConnectionState = -1;
    host_.ClearRequests();
    tariff_.ClearRequests();

    // The new ledger's handlers replace those of the previous order's ledger, which FinishOrder
    // has already destroyed.
    ledger_ = std::make_unique<ServiceLedger>(tariff_, pick_);
    blank_ = std::make_unique<Ticket>(session_);
    blank_->CurrencyList->Add("RUB", kRub);
    for (const char* place : {"МОСКВА-1", "МОСКВА-2", "ТВЕРЬ"}) blank_->TicketSession()->SalePlaces.Add(Utf8ToCp1251(place));
    // Some orders come with an open account and phones, the rest the
    // operator fills in.
    if (pick_(2) == 0) {
        // Half of the orders start with AccountState 2 and both phones set.
        blank_->TarSession->AccountState = 2;
        blank_->LocPhones = "4951112233";
        blank_->DestPhones = "2223344";
    }
    life_ = std::make_unique<OrderLife>(switch_, *blank_, pick_);
    blank_->ShowInWindow(0);
}

std::vector<std::string> RandomOperator::FinishOrder() {
    std::vector<std::string> faults;
    // From here host and tariff refuse nothing, so the final archive and the closes it causes go
    // through.
    reliable_ = true;
    ledger_->Reliable();
    operator_.Backend().ClearQueue();
    life_->ReleaseCalls(trace_);
    // Releasing the calls may already have closed the order; only an order still open is archived.
    life_->NoteClosedBy(false);
    if (!life_->Closed()) {
        trace_ << " archive";
        blank_->Archive(false);
    }
    for (const std::string& f : ledger_->Faults()) faults.push_back(f);
    if (!ledger_->Open().empty()) faults.push_back(std::to_string(ledger_->Open().size()) + " service(s) left open");
    if (blank_->TarServiceA || blank_->TarServiceB) faults.push_back("a tariff service is still held");
    // Every cost the closes answered must reach the sums exactly. For example, closes costing 2 *
    // kUnit + 3000 and 5 * kUnit need SummA + SummB = 7 * kUnit + 3000.
    if (blank_->SummA + blank_->SummB != ledger_->Charged)
        faults.push_back("SummA + SummB = " + std::to_string(blank_->SummA + blank_->SummB) + ", the closes cost " +
                         std::to_string(ledger_->Charged));
    for (std::string& f : faults) f += "\n  " + trace_.str();
    blank_->ReleaseWindow();
    life_.reset();
    blank_.reset();
    ledger_.reset();
    return faults;
}

void RandomOperator::OperatorStep() {
    ui::tHeadlessBackend& backend = operator_.Backend();
    // A blank the operator sent back to the queue comes back.
    if (!blank_->IsShown()) {
        trace_ << " show";
        blank_->ShowInWindow(0);
    }
    // One to three events at once, so a dialog the first opens takes the
    // answers that follow.
    const int n = 1 + pick_(3);
    trace_ << " [";
    for (int i = 0; i < n; ++i) {
        const Action& a = AnyAction(pick_);
        trace_ << (i ? " " : "") << a.name;
        backend.Queue(a.event);
    }
    trace_ << "]";
    counts_.OperatorEvents += n;
    // Taken before Play, so a failed Play counts every queued event as unplayable.
    const std::size_t queued = backend.Pending();
    if (!backend.Play(*window_)) {
        // Nothing to press, pick or click right now: the rest is dropped.
        trace_ << "!";
        counts_.Unplayable += int(queued);
    }
    // Cleared whatever Play did, so no event or error carries into the next step.
    backend.ClearQueue();
    backend.ClearError();
    // The host attaches the call the operator asked for.
    if (const char party = attachAsked_; party == 'A' || party == 'B') {
        attachAsked_ = 0;
        life_->Attach(party, trace_);
    }
    // Cleared again, so a letter other than A or B does not carry over.
    attachAsked_ = 0;
}

void RandomOperator::HostStep() {
    ++counts_.HostEvents;
    life_->Step(trace_);
}

void RandomOperator::CheckStep(std::vector<std::string>& faults) {
    if (!operator_.Backend().ModalStack().empty()) faults.push_back("a dialog is still open");
    const std::string text = blank_->SaveToText();
    // A fresh blank of the same class loads the text; saving it again must give the same bytes.
    auto fresh = TicketMTFClass().Create(0, 0, -1, -1);
    fresh->LoadFromText(text);
    const std::string again = fresh->SaveToText();
    if (again != text) {
        // at ends as the length of the common prefix. The fault shows up to 60 bytes of each text
        // from there, in UTF-8.
        std::size_t at = 0;
        while (at < text.size() && at < again.size() && text[at] == again[at]) ++at;
        faults.push_back("the saved text does not load back; from offset " + std::to_string(at) + " saved \"" +
                         Cp1251ToUtf8(text.substr(at, 60)) + "\", loaded back \"" +
                         Cp1251ToUtf8(again.substr(at, 60)) + "\"");
    }
}

// The Chooser is shared with every ledger and life made later. events counts operator events one
// by one, so a three-event step counts three and may overshoot. more, when set, is asked before
// each step.
std::vector<std::string> RandomOperator::Play(Chooser pick, int events, const std::function<bool()>& more) {
    pick_ = std::move(pick);
    std::vector<std::string> faults;
    if (window_ == nullptr) return {"the plug-in registered no ticket window"};
    int played = 0;
    while (played < events && (!more || more())) {
        if (!blank_) StartOrder();
        if (pick_(5) < 3) {
            const int before = counts_.OperatorEvents;
            OperatorStep();
            played += counts_.OperatorEvents - before;
            orderEvents_ += counts_.OperatorEvents - before;
        } else {
            HostStep();
            ++played;
            ++orderEvents_;
        }
        // Notices a close caused by any step, whether operator or host.
        life_->NoteClosedBy(false);
        CheckStep(faults);
        // The first faulty step ends the run without FinishOrder; the destructor releases the
        // blank.
        if (!faults.empty()) {
            for (std::string& f : faults) f += "\n  " + trace_.str();
            return faults;
        }
        // An order that is closed or has reached kOrderEvents events is finished and checked, and
        // the next loop starts a new one.
        if (life_->Closed() || orderEvents_ >= kOrderEvents) {
            faults = FinishOrder();
            if (!faults.empty()) return faults;
        }
    }
    // An order still running when the run ends is finished and checked too.
    if (blank_) faults = FinishOrder();
    return faults;
}

}  // namespace vx::test
