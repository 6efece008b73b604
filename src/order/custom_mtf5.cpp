#include "order/custom_mtf5.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "blank/blank_window.h"
#include "frame/directory.h"
#include "frame/host_requests.h"
#include "platform/cp1251.h"
#include "tariff/blank_tar_service.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx {

namespace {

bool HasServiceId(const req::tServiceId& id) { return id.Low != -1 || id.High != -1; }

// The first item of a comma list, empty for an empty list.
std::string FirstItem(std::string_view commaText) {
    std::vector<std::string> items = SplitCommaText(commaText);
    return items.empty() ? std::string() : std::move(items.front());
}

// The normalised comma text of `text`, and the items of it that occur nowhere
// in `old` (letter case ignored), as comma text.
struct tNormalisedPhones {
    std::string Text;
    std::string NewItems;
};

tNormalisedPhones NormalisePhones(std::string_view text, std::string_view old) {
    const std::vector<std::string> items = SplitCommaText(text);
    std::unordered_set<std::string> known;
    for (const std::string& item : SplitCommaText(old)) known.insert(UpperCase(item));
    std::vector<std::string> added;
    for (const std::string& item : items)
        if (known.count(UpperCase(item)) == 0) added.push_back(item);
    return {CommaText(items), CommaText(added)};
}

// The name attached to `id` in a list of names with ids; empty when absent.
std::string NameOfId(const StringList& list, int32_t id) {
    const int at = list.IndexOfObject(id);
    return at >= 0 ? list.Get(at) : std::string();
}

}  // namespace

// --- construction and destruction ------------------------------------------------

tCustomMTF5::tCustomMTF5(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                         int32_t serviceIdHigh)
    : tRMTBlank(hostHandle, sessionHandle, serviceIdLow, serviceIdHigh),
      PanelFields(std::make_unique<StringList>()) {
    if (HasServiceId({serviceIdLow, serviceIdHigh})) {
        ServiceCatalogue = std::make_unique<StringList>();
        CurrencyList = std::make_unique<StringList>();
        ZoneList = std::make_unique<StringList>();
        TariffCache = std::make_unique<StringList>();
    }
    NumberCache = std::make_unique<StringList>();
    ObjectCache = std::make_unique<StringList>();
    CreateTariffSession();
    PanelTemplate = GetPanelTemplate();
}

tCustomMTF5::~tCustomMTF5() {
    // The window gives a blank back by committing its fields into it: that
    // must reach the whole order blank, before any of its parts is freed.
    try {
        ReleaseWindow();
    } catch (...) {
    }
    // A charge still open at the host when the blank goes away (the host
    // released it mid-talk, or the plug-in is shut down) is closed here,
    // while the session and lists it needs still exist: the host must never
    // keep a charge that no blank will close. The host has taken the
    // order's text by then, so each such close is logged with its cost.
    CloseChargeAtRelease(kPartyA);
    CloseChargeAtRelease(kPartyB);
    // Each list is freed on its own; a failure with one leaves the others.
    for (auto* list : {&ServiceCatalogue, &NumberCache, &ObjectCache, &CurrencyList, &ZoneList,
                       &TariffCache}) {
        try {
            list->reset();
        } catch (...) {
        }
    }
    PanelFields.reset();
    try {
        FreeTariffSession();
    } catch (...) {
    }
    TarServiceA.reset();
    TarServiceB.reset();
}

void tCustomMTF5::CreateTariffSession() { TarSession = std::make_unique<tBlankTarSession>(*this); }

void tCustomMTF5::FreeTariffSession() { TarSession.reset(); }

// --- base operations -----------------------------------------------------------------

std::string tCustomMTF5::GetInfoText() {
    if (HostHandle != 0) return tRMTBlank::GetInfoText();
    if (!PanelText.empty()) return PanelText;
    // The template with every placeholder replaced by its value from the
    // last rendering (none: empty).
    std::string out;
    std::string_view rest = PanelTemplate;
    std::string name, format;
    int32_t length = 0;
    while (int32_t at = FindPlaceholder(rest, name, format, length)) {
        out.append(rest.substr(0, std::size_t(at - 1)));
        if (!name.empty()) out += PanelFields->Value(name);
        rest.remove_prefix(std::size_t(at) + std::size_t(length));
    }
    out.append(rest);
    return out;
}

void tCustomMTF5::SetInfoText(std::string_view text) {
    tRMTBlank::SetInfoText(text);
    if (IsShown()) Window->DrawPanel(text);
}

int32_t tCustomMTF5::GetAttributes() {
    // Computed in 32 bits as the attribute word is; large values wrap.
    uint32_t word = CategType > 0 ? static_cast<uint32_t>(CategType) << 16 : 0u;
    word += static_cast<uint32_t>(PriorServValue);
    Attributes = static_cast<int32_t>(word);
    return Attributes;
}

void tCustomMTF5::SetAttributes(int32_t v) { tRMTBlank::SetAttributes(v); }

int32_t tCustomMTF5::GetTalkDuration() { return TalkDuration; }
void tCustomMTF5::SetTalkDuration(int32_t seconds) { TalkDuration = seconds; }

// --- plain accessors -------------------------------------------------------------------

int32_t tCustomMTF5::GetCategType() { return CategType; }
void tCustomMTF5::SetCategType(int32_t v) { CategType = v; }
std::string tCustomMTF5::GetDestPlace() { return DestPlace; }
void tCustomMTF5::SetDestPlace(std::string_view v) { DestPlace = v; }
std::string tCustomMTF5::GetDestCode() { return DestCode; }
void tCustomMTF5::SetDestCode(std::string_view v) { DestCode = v; }
std::string tCustomMTF5::GetDestPhones() { return DestPhones; }
std::string tCustomMTF5::GetDestName() { return DestName; }
void tCustomMTF5::SetDestName(std::string_view v) { DestName = v; }
std::string tCustomMTF5::GetDestAddress() { return DestAddress; }
void tCustomMTF5::SetDestAddress(std::string_view v) { DestAddress = v; }
std::string tCustomMTF5::GetLocPhones() { return LocPhones; }
std::string tCustomMTF5::GetLocName() { return LocName; }
void tCustomMTF5::SetLocName(std::string_view v) { LocName = v; }
std::string tCustomMTF5::GetSLNotes() { return SLNotes; }
std::string tCustomMTF5::GetOrderedServices() { return OrderedServices; }
std::string tCustomMTF5::GetMessage() { return Message; }
void tCustomMTF5::SetMessage(std::string_view v) { Message = v; }
std::string tCustomMTF5::GetTalkNumberA() { return TalkNumberA; }
void tCustomMTF5::SetTalkNumberA(std::string_view v) { TalkNumberA = v; }
std::string tCustomMTF5::GetTalkNumberB() { return TalkNumberB; }
void tCustomMTF5::SetTalkNumberB(std::string_view v) { TalkNumberB = v; }
TDateTime tCustomMTF5::GetTalkBegin() { return TalkBegin; }
void tCustomMTF5::SetTalkBegin(TDateTime v) { TalkBegin = v; }
TDateTime tCustomMTF5::GetTalkEnd() { return TalkEnd; }
void tCustomMTF5::SetTalkEnd(TDateTime v) { TalkEnd = v; }
tMoney tCustomMTF5::GetFullSumm() { return FullSumm; }
void tCustomMTF5::SetFullSumm(tMoney v) { FullSumm = v; }
tMoney tCustomMTF5::GetSummA() { return SummA; }
void tCustomMTF5::SetSummA(tMoney v) { SummA = v; }
tMoney tCustomMTF5::GetSummB() { return SummB; }
void tCustomMTF5::SetSummB(tMoney v) { SummB = v; }
bool tCustomMTF5::GetAccountBound() { return AccountBound != 0; }
void tCustomMTF5::SetAccountBound(bool v) { AccountBound = v ? 1 : 0; }

// --- phones --------------------------------------------------------------------------

void tCustomMTF5::SetDestPhones(std::string_view v) {
    tNormalisedPhones phones = NormalisePhones(v, DestPhones);
    NewDestPhones = std::move(phones.NewItems);
    DestPhones = std::move(phones.Text);
}

void tCustomMTF5::SetLocPhones(std::string_view v) {
    tNormalisedPhones phones = NormalisePhones(v, LocPhones);
    const std::string oldFirst = FirstItem(LocPhones);
    NewLocPhones = std::move(phones.NewItems);
    LocPhones = std::move(phones.Text);
    const std::string first = FirstItem(LocPhones);
    if (GetCall(kPartyA) == nullptr && first != oldFirst) OpenAccountByNumber(first);
    UpdateView();
}

// --- account currency and input zone ---------------------------------------------------

int32_t tCustomMTF5::GetAccountCurrId() { return AccountCurrId; }

std::string tCustomMTF5::GetAccountCurrName() {
    if (CurrencyList && !CurrencyList->Empty()) AccountCurrName = NameOfId(*CurrencyList, AccountCurrId);
    return AccountCurrName;
}

int32_t tCustomMTF5::GetInputZoneId() {
    if (HasServiceId(GetServiceId())) InputZoneId = GetInputZone();
    return InputZoneId;
}

std::string tCustomMTF5::GetInputZoneName() {
    if (ZoneList && !ZoneList->Empty()) InputZoneName = NameOfId(*ZoneList, GetInputZoneId());
    return InputZoneName;
}

void tCustomMTF5::RefillDirectoryLists() {
    if (CurrencyList) LoadCurrencies(CurrencyList.get());
    if (ZoneList) LoadInputZones(ZoneList.get());
}

// --- session, services and the talk view ----------------------------------------------

int32_t tCustomMTF5::GetSessionState() { return TarSession ? TarSession->AccountState : 0; }

bool tCustomMTF5::AccountChanged() { return true; }

bool tCustomMTF5::AuthorizeAccount(int32_t, int32_t&) { return false; }

std::string tCustomMTF5::GetServiceList() { return JoinCommaTexts(SLNotes, OrderedServices); }

TDateTime tCustomMTF5::GetTariffTime() {
    if (TalkBegin > 0) return TalkBegin;
    if (AttachTime > 0) return AttachTime;
    return std::max(GetOrderedTime(), Now());
}

void tCustomMTF5::RefreshTalkView() {
    if (IsShown()) Window->ShowPayment();
}

// --- operations whose full behaviour comes with the order's rules, pricing,
// calls, numbers and panel; until then each gives its neutral answer. ----------------



// --- status operations ---
// AfterCreate, the checks, Archive, Annul, Postpone, Execute, Duplicate and
// their steps (ResetForCopy, CheckAnnul, DoArchive, DoAnnul, DoPostpone,
// DetachSessionCallA) live in order_status.cpp.
// --- end of status operations ---

// Services, the catalogue and the cached tariff questions live in
// order_services.cpp and tariff_cache.cpp; the tariff services, cost and
// duration in order_tariffs.cpp.

// --- calls and talk ---
// The call handlers, ReleaseCall and SetCallsAfterTalk live in
// order_calls.cpp; the talk handlers, Tick and CheckTalkLimit in
// order_talk.cpp.

bool tCustomMTF5::ReservedQuery1() { return true; }
bool tCustomMTF5::ReservedQuery2() { return true; }

// --- template fields and summaries ---
// GetFieldValue, GetColumnText, GetPartyText and the class's GetFieldHelp and
// DescribeData live in order_fields.cpp and order_summary.cpp.

}  // namespace vx
