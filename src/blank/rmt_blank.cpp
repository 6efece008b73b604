/*
 * Gives the base blank its default behaviour, which the blank kinds build on. Its saved state is a
 * key-value text that SaveKeys writes through the getters and LoadKeys reads back, with a fallback
 * for every missing key. Values the host owns, such as the order number and creation time, are
 * asked of the host through req:: whenever HostHandle is nonzero. The blank reaches its window
 * only through tBlankWindow, re-checks IsShown after calls that let the host act, and
 * ReleaseWindow leaves no window holding it. Event hooks mostly refresh the view or do nothing,
 * and the closing actions note the operator before asking the host.
 */
#include "blank/rmt_blank.h"

#include <cmath>

#include "blank/blank_keys.h"
#include "blank/blank_window.h"
#include "blank/conversions.h"
#include "blank/saved_text.h"
#include "frame/host_channel.h"
#include "frame/host_objects.h"
#include "frame/object_manager.h"
#include "frame/plugin_info.h"
#include "frame/records.h"
#include "frame/reentry.h"
#include "platform/string_list.h"
#include "platform/text_util.h"

namespace vx {

namespace {


// Works in day fractions with 1440 minutes per day, so noon (0.5) is minute 720. The 1e-9 lifts a
// time stored a hair below a whole minute back onto it before flooring, so it does not lose a
// minute.
TDateTime WholeMinute(TDateTime t) { return std::floor(t * 1440.0 + 1e-9) / 1440.0; }

tObjectManager* Registry() { return ObjectManager(); }

}  // namespace

tRMTBlank::tRMTBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                     int32_t serviceIdHigh)
    : tInternalClass(hostHandle),
      SessionHandle(sessionHandle),
      ServiceIdLow(serviceIdLow),
      ServiceIdHigh(serviceIdHigh),
      OrderedTime(WholeMinute(Now())),
      CreationTime(Now()),
      FirstOperator(req::GetHostSetting(req::kSettingOperatorId)) {}

tRMTBlank::~tRMTBlank() {
    // ReleaseWindow calls into the windows, and a destructor must not let an exception out, so
    // anything thrown is swallowed here.
    try {
        ReleaseWindow();
    } catch (...) {
    }
}

int32_t tRMTBlank::GetKindId() const { return Class().GetKindId(); }

req::tServiceId tRMTBlank::GetServiceId() {
    // -1 in both halves means no id was given at construction, so the host is asked on every call.
    if (ServiceIdLow != -1 || ServiceIdHigh != -1) return {ServiceIdLow, ServiceIdHigh};
    return req::QueryServiceId(HostHandle);
}

bool tRMTBlank::LoadSavedData(const char* data, int32_t length) {
    int32_t code = 0;
    // The code LoadFromBuffer reports is dropped; only its success is returned.
    return LoadFromBuffer(data, length, code);
}

void tRMTBlank::AddHistory(std::string_view text) { History_.AddEntry(text, Now()); }

// --- persistence -------------------------------------------------------------

void tRMTBlank::SaveKeys(StringList& text) {
    // Values go through the getters, so host-owned ones are saved as the host currently reports
    // them.
    text.SetValue(kKeyAttributes, IntToStr(GetAttributes()));
    text.SetValue(kKeyOrderNumber, IntToStr(GetOrderNumber()));
    text.SetValue(kKeyCreationTime, DateTimeToStamp(GetCreationTime()));
    text.SetValue(kKeyOrderedTime, DateTimeToStamp(GetOrderedTime()));
    text.SetValue(kKeyExecTime, DateTimeToStamp(GetExecTime()));
    text.SetValue(kKeyStatus, IntToStr(GetStatus()));
    text.SetValue(kKeyFirstOperator, IntToStr(GetFirstOperator()));
    text.SetValue(kKeyLastOperator, IntToStr(GetLastOperator()));
    text.SetValue(kKeyCloseTime, DateTimeToStamp(GetCloseTime()));
    text.SetValue(kKeyOrderedDuration, IntToStr(GetOrderedDuration()));
    SaveHistory(text, History_);
}

void tRMTBlank::LoadKeys(const StringList& text) {
    Attributes = StrToIntDef(text.Value(kKeyAttributes), 0);
    OrderNumber = StrToIntDef(text.Value(kKeyOrderNumber), -1);
    // A missing or unreadable stamp falls back to now for creation and ordered time, and to 0 for
    // execution and close time.
    CreationTime = StampToDateTime(text.Value(kKeyCreationTime), Now());
    OrderedTime = StampToDateTime(text.Value(kKeyOrderedTime), Now());
    // kKeyExecTimeOld is read only when kKeyExecTime is absent, so a text saved under either key
    // still loads.
    bool hasExec = text.IndexOfName(kKeyExecTime) >= 0;
    ExecTime = StampToDateTime(text.Value(hasExec ? kKeyExecTime : kKeyExecTimeOld), 0);
    Status = StrToIntDef(text.Value(kKeyStatus), kStatusInService);
    FirstOperator = StrToIntDef(text.Value(kKeyFirstOperator), -1);
    LastOperator = StrToIntDef(text.Value(kKeyLastOperator), -1);
    CloseTime = StampToDateTime(text.Value(kKeyCloseTime), 0);
    OrderedDuration = StrToIntDef(text.Value(kKeyOrderedDuration), -1);
    LoadHistory(text, History_);
}

std::string tRMTBlank::SaveToText() {
    StringList text;
    SaveKeys(text);
    return SavedText(text);
}

void tRMTBlank::LoadFromText(std::string_view text) {
    StringList list;
    list.SetText(text);
    LoadKeys(list);
}

bool tRMTBlank::SaveToBuffer(char*, int32_t& length, int32_t& code) {
    length = 0;
    code = 0;
    return true;
}

bool tRMTBlank::LoadFromBuffer(const char*, int32_t, int32_t& code) {
    code = 0;
    return true;
}

// --- window ------------------------------------------------------------------

void tRMTBlank::SetWindow(tBlankWindow* window) {
    // Hides only when this blank is the one visibly shown, so a window showing another blank is
    // left as it is.
    if (window == nullptr && IsShown()) Window->Hide();
    Window = window;
}

bool tRMTBlank::IsWindowUpdating() { return Window != nullptr && Window->UpdateDepth() > 0; }

// Shown requires all three: an attached window, holding this blank, and visible.
bool tRMTBlank::IsShown() { return Window != nullptr && Window->ShownBlank() == this && Window->IsVisible(); }

void tRMTBlank::UpdateView() {
    if (IsShown()) Window->RefreshAll();
}

bool tRMTBlank::ActivateView() {
    if (!IsShown()) return false;
    Window->UpdateSourceGlyph();
    // Drawing the glyph asks the host, which may take the blank out of the
    // window meanwhile (released, or another blank shown).
    if (!IsShown()) return false;
    return Window->UpdateEnabledState();
}

bool tRMTBlank::ShowInWindow(int32_t mode) {
    tBlankWindow* window = PluginInfo().Window.get();
    if (window == nullptr) return false;
    // The window does not change hands under one of the plug-in's dialogs
    // or in the middle of filling itself (frame/reentry.h).
    if (!WindowMayTakeBlank()) return false;
    // Hides before handing the window over. FocusField runs only if SetBlank left this blank
    // visibly shown; otherwise the result is false.
    if (window->IsVisible()) window->Hide();
    window->SetBlank(this);
    return IsShown() ? window->FocusField(mode) : false;
}

void tRMTBlank::ReleaseWindow() {
    // Whether or not it is visible yet, and whether or not the window got
    // as far as telling the blank (the host may release it in the middle of
    // SetBlank): a window that still shows the blank must not keep it
    // (frame/reentry.h).
    for (tBlankWindow* window : {Window, PluginInfo().Window.get()})
        if (window != nullptr && window->ShownBlank() == this) window->SetBlank(nullptr);
    // Cleared only after the loop, which reads Window.
    Window = nullptr;
}

// Commits the operator's typed fields into the blank. The call events below use it, and it does
// nothing when the blank is not shown.
bool tRMTBlank::RefreshView() { return IsShown() ? Window->CommitFields() : false; }

// --- plain values --------------------------------------------------------------

std::string tRMTBlank::GetInfoText() { return InfoText; }
void tRMTBlank::SetInfoText(std::string_view text) { InfoText = text; }
int32_t tRMTBlank::GetBaseIndex() {
    auto id = GetServiceId();
    // The round trip keeps bits 0-3 of the high half and reads 15 as -1: High 18 gives 2, and High
    // -1 gives -1.
    return UnpackServiceId(PackServiceId(id.Low, id.High)).baseIndex;
}
int32_t tRMTBlank::GetServiceError() { return req::QueryServiceError(HostHandle); }
int32_t tRMTBlank::GetInputZone() { return req::QueryInputZone(HostHandle); }
std::string tRMTBlank::GetHostNumberA() { return req::QueryNumberA(HostHandle); }
tRMTSession* tRMTBlank::GetSession() {
    auto* registry = Registry();
    // An absent registry, or a registry object that is not a tRMTSession, yields null.
    return registry != nullptr ? dynamic_cast<tRMTSession*>(registry->GetSessionObject(SessionHandle)) : nullptr;
}
// Without a host handle the order number is the one loaded from text, -1 when the key was absent.
int32_t tRMTBlank::GetOrderNumber() { return HostHandle != 0 ? req::QueryOrderNumber(HostHandle) : OrderNumber; }
TDateTime tRMTBlank::GetCreationTime() {
    // The host's answer is also stored, so later reads without a host handle return the last value
    // seen.
    if (HostHandle != 0) CreationTime = req::QueryCreationTime(HostHandle);
    return CreationTime;
}
TDateTime tRMTBlank::GetOrderedTime() { return OrderedTime; }
void tRMTBlank::SetOrderedTime(TDateTime t) { OrderedTime = t; }
TDateTime tRMTBlank::GetExecTime() { return ExecTime; }
void tRMTBlank::SetExecTime(TDateTime t) { ExecTime = t; }
int32_t tRMTBlank::GetAttributes() { return Attributes; }
void tRMTBlank::SetAttributes(int32_t v) { Attributes = v; }
int32_t tRMTBlank::GetOrderedDuration() { return OrderedDuration; }
void tRMTBlank::SetOrderedDuration(int32_t seconds) { OrderedDuration = seconds; }
int32_t tRMTBlank::GetStatus() { return Status; }
void tRMTBlank::SetStatus(int32_t v) { Status = v; }
int32_t tRMTBlank::GetFirstOperator() { return FirstOperator; }
int32_t tRMTBlank::GetLastOperator() { return LastOperator; }
TDateTime tRMTBlank::GetCloseTime() { return CloseTime; }
TDateTime tRMTBlank::GetHostTime() {
    if (HostHandle != 0) HostTime = req::QueryHostTime(HostHandle);
    return HostTime;
}
int32_t tRMTBlank::GetCurrentOperator() { return req::GetHostSetting(req::kSettingOperatorId); }
int32_t tRMTBlank::GetSetting3() { return req::GetHostSetting(req::kSetting3); }
tRMTCall* tRMTBlank::GetSessionCall() {
    tRMTSession* session = GetSession();
    return session != nullptr ? session->QuerySessionCall() : nullptr;
}
tRMTCall* tRMTBlank::GetCall(char letter) { return req::GetPartyCall(HostHandle, letter); }
tRMTConn* tRMTBlank::GetConnection() { return req::GetBlankConnection(HostHandle); }
std::string tRMTBlank::GetParties() { return "AB"; }
int32_t tRMTBlank::GetTalkDuration() { return 0; }
void tRMTBlank::SetTalkDuration(int32_t) {}
int32_t tRMTBlank::GetPartyValue(char) { return 0; }
void tRMTBlank::SetPartyValue(char, int32_t) {}
int32_t tRMTBlank::GetMaxDuration() { return 0; }
int32_t tRMTBlank::GetPartyValue2(char) { return 0; }
int32_t tRMTBlank::Reserved40() { return 0; }
void tRMTBlank::Reserved41() {}
int32_t tRMTBlank::Reserved42() { return 0; }
void tRMTBlank::Reserved43() {}
int32_t tRMTBlank::GetHostValue1() { return HostValue1; }
void tRMTBlank::SetHostValue1(int32_t v) { HostValue1 = v; }
int32_t tRMTBlank::GetHostValue2() { return HostValue2; }
void tRMTBlank::SetHostValue2(int32_t v) { HostValue2 = v; }
std::string tRMTBlank::GetNumberB() { return {}; }
std::string tRMTBlank::GetNumberA() { return {}; }
double tRMTBlank::GetTotalCost() { return 0; }

tRMTDialAddressList& tRMTBlank::GetDialAddresses(char letter) {
    // A party letter gets its list on first request, and later calls return that same list.
    auto& list = DialAddressLists_[letter];
    if (!list) list = std::make_unique<tRMTDialAddressList>();
    return *list;
}

std::string tRMTBlank::GetColumnText(int32_t index) {
    if (index == 0) return Class().GetKindName();
    if (index == 1) return {};
    return std::string(3, '\0');
}

int32_t tRMTBlank::GetServiceFlag() { return 0; }
int32_t tRMTBlank::GetAuxValue() { return AuxValue; }
std::string tRMTBlank::GetPartyText(char, int32_t) { return {}; }

bool tRMTBlank::ReloadFromHost() {
    auto text = req::LoadBlank(HostHandle);
    if (!text) return false;
    int32_t code = 0;
    return LoadFromBuffer(text->data(), static_cast<int32_t>(text->size()), code);
}

bool tRMTBlank::RequestSave() { return req::SaveBlank(HostHandle); }

std::string tRMTBlank::GetPrintTemplate() {
    // A fixed layout of the base fields; the host's own templates replace it.
    return "%PAYMTYPE %NORDER\r\n%ORDERTIME\r\n%STATUS\r\n";
}

// --- events --------------------------------------------------------------------

void tRMTBlank::AfterCreate(bool) {}
void tRMTBlank::Tick() {}
void tRMTBlank::CallAttached(tRMTCall*) { RefreshView(); }
void tRMTBlank::CallDetached(tRMTCall*) { RefreshView(); }
void tRMTBlank::CallReleased(tRMTCall*, int32_t) { RefreshView(); }
void tRMTBlank::CallDataChanged(tRMTCall*) {}
void tRMTBlank::CallStateChanged(tRMTCall*) {}
// The call's end cause, or 0 when there is no call.
int32_t tRMTBlank::CallQuery(tRMTCall* call) { return call != nullptr ? call->GetCallEndCause() : 0; }
bool tRMTBlank::CallAnswered(tRMTCall*) {
    RefreshView();
    return true;
}
bool tRMTBlank::ConnectionQuery() {
    RefreshView();
    return true;
}
void tRMTBlank::TalkStarted() {}

bool tRMTBlank::CheckTalkLimit() {
    int32_t margin = req::GetHostSetting(req::kSettingTalkWarningMargin);
    int32_t limit = GetMaxDuration();
    // Widening to 64 bits keeps limit - margin from overflowing. With limit 600 and margin 30, a
    // talk of 571 seconds warns and 570 does not, and a negative limit never warns. The connection
    // is told the result even when it is false.
    bool warn = limit >= 0 && int64_t(GetTalkDuration()) > int64_t(limit) - margin;
    if (tRMTConn* conn = GetConnection()) conn->WarnTalkLimit(warn);
    return true;
}

void tRMTBlank::ResetTalk() {}
void tRMTBlank::TalkAborted() {}
bool tRMTBlank::CanStartTalk() {
    RefreshView();
    return true;
}
void tRMTBlank::StartTalk() {}
void tRMTBlank::TalkProgress(uint8_t) {}
void tRMTBlank::TalkEnded(int32_t, uint8_t) {}
void tRMTBlank::HostEvent(int32_t) {}
void tRMTBlank::CallNumberChanged(tRMTCall*) {}
void tRMTBlank::SetValueList(int32_t, const std::vector<int32_t>&, bool) {}
bool tRMTBlank::AcceptsCall(tRMTCall*) { return true; }

void tRMTBlank::ShowText(std::string_view text) {
    // Empty text sends nothing to the host.
    if (!text.empty()) req::ShowMessage(HostHandle, text);
}

// Print and the host value travel between the session's begin and end
// notices; the end is sent whatever happens in between.
template <class Fn>
void InSessionBracket(tRMTSession* session, Fn work) {
    // End is built only after SessionBegin returns, so a throwing SessionBegin sends no end. Once
    // End exists, its destructor sends SessionEnd even when work throws.
    struct End {
        tRMTSession* session;
        ~End() {
            if (session != nullptr) session->SessionEnd();
        }
    };
    if (session != nullptr) session->SessionBegin();
    End end{session};
    work();
}

void tRMTBlank::Print() {
    InSessionBracket(GetSession(), [this] {
        tObjectManager* registry = Registry();
        // Handle 0 goes to the host when no registry can map this blank.
        req::PrintBlank(HostHandle, registry != nullptr ? registry->BlankHandle(this) : 0, GetKindId());
    });
}

void tRMTBlank::SendHostValue(int32_t value) {
    InSessionBracket(GetSession(), [this, value] {
        tObjectManager* registry = Registry();
        req::SendBlankValue(HostHandle, registry != nullptr ? registry->BlankHandle(this) : 0, value);
    });
}

// --- rules and status ------------------------------------------------------------

bool tRMTBlank::CanAttachParty(char letter) {
    // Only parties A and B qualify, and only while that party has no call.
    return (letter == kPartyA || letter == kPartyB) && GetCall(letter) == nullptr;
}
bool tRMTBlank::CanArchive() { return true; }
bool tRMTBlank::CanAnnul() { return true; }
bool tRMTBlank::CanPostpone() { return true; }
bool tRMTBlank::CanExecute() { return true; }
// Duplicating is refused while a connection is attached.
bool tRMTBlank::CanDuplicate() { return GetConnection() == nullptr; }

bool tRMTBlank::Archive(bool) {
    // The operator and close time are recorded before the host is asked, so they stay set even if
    // the host refuses.
    LastOperator = GetCurrentOperator();
    CloseTime = Now();
    return req::ArchiveBlank(HostHandle);
}

bool tRMTBlank::Annul(bool) {
    LastOperator = GetCurrentOperator();
    CloseTime = Now();
    return req::AnnulBlank(HostHandle);
}

bool tRMTBlank::Postpone() {
    // Notes the operator but leaves CloseTime unchanged.
    LastOperator = GetCurrentOperator();
    return req::PostponeBlank(HostHandle);
}

bool tRMTBlank::Execute() { return req::ExecuteBlank(HostHandle); }
tRMTBlank* tRMTBlank::Duplicate(int32_t) { return req::DuplicateBlank(HostHandle); }
bool tRMTBlank::CanUseParty(char) { return true; }
bool tRMTBlank::HasCall(char letter) { return GetCall(letter) != nullptr; }
bool tRMTBlank::IsReady() { return true; }

void tRMTBlank::SplitAddress(std::string_view text, std::string& first, std::string& second,
                             std::string& third) {
    // Each of the three parts receives the whole text.
    first = second = third = std::string(text);
}

int32_t tRMTBlank::Reserved116(int32_t) { return 0; }
int32_t tRMTBlank::Reserved117() { return 0; }

void tRMTBlank::ReportLastError() {
    if (!LastError.empty()) ShowText(LastError);
}

}  // namespace vx
