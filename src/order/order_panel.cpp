// The order's account-information panel: its template, the values of its
// placeholders from the session's account record, the rendering, and the
// authorisation step that opens the account and redraws the panel.
#include <array>
#include <optional>

#include "frame/records.h"
#include "order/custom_mtf5.h"
#include "panel/panel_fields.h"
#include "panel/panel_template.h"
#include "platform/datetime.h"
#include "platform/string_list.h"
#include "tariff/blank_tar_session.h"
#include "tariff/tar_request.h"

namespace vx {

namespace {

// Modes of AuthorizeAccount.
constexpr int32_t kAuthorizeActivate = 0;
constexpr int32_t kAuthorizeView = 1;

// Account states of the session.
constexpr int32_t kNoAccount = 0;
constexpr int32_t kAccountActive = 2;

// The name attached to `id` in a list of names with ids; empty when absent
// or without a list.
std::string NameOfId(const StringList* list, int32_t id) {
    if (list == nullptr) return {};
    const int at = list->IndexOfObject(id);
    return at >= 0 ? list->Get(at) : std::string();
}

}  // namespace

std::string tCustomMTF5::GetPanelTemplate() { return LoadPanelTemplate(); }

std::string tCustomMTF5::GetDefaultPanelTemplate() { return DefaultPanelTemplate(); }

std::string tCustomMTF5::GetPanelField(std::string_view name, std::string_view format) {
    tPanelFieldSource source;
    source.AccountState = static_cast<uint8_t>(GetSessionState());
    if (TarSession) source.Account = TarSession->GetAccountData();
    source.AccountCurrName = GetAccountCurrName();
    source.AccountCurrId = GetAccountCurrId();
    source.CurrencyName = [this](int32_t id) { return NameOfId(CurrencyList.get(), id); };
    source.CurrentTime = Now();
    return PanelFieldValue(source, name, format);
}

std::string tCustomMTF5::RenderPanel() {
    PanelFields->Clear();
    std::string result;
    // A fresh account record for the session to copy its answer into.
    std::array<uint8_t, sizeof(tSvcAccount)> record{};
    RecordView view(record.data(), sizeof(tSvcAccount));
    view.SetU32(offsetof(tSvcHeader, Size), sizeof(tSvcAccount));
    if (TarSession && TarSession->ReadAccount(record)) {
        AccountCurrId = DecodeAccountRecord(view).CurrencyId;
        AccountCurrName = NameOfId(CurrencyList.get(), AccountCurrId);
        // A placeholder whose value fails renders as nothing.
        tPanelRendering rendering =
            RenderPanelText(PanelTemplate, [this](const std::string& n, const std::string& f) {
                return GetPanelField(n, f);
            });
        result = std::move(rendering.Text);
        *PanelFields = std::move(rendering.Fields);
    }
    PanelText = result;
    return result;
}

bool tCustomMTF5::Authorize(bool activate) {
    const bool changed = AccountChanged();
    const bool wasNone = GetSessionState() == kNoAccount;
    int32_t errorCode = 0;
    const bool ok = AuthorizeAccount(activate ? kAuthorizeActivate : kAuthorizeView, errorCode);
    if (ok) {
        if (GetSessionState() == kAccountActive) SetAccountBound(true);
        SetInfoText(RenderPanel());
    }
    // Another account, or an account that appeared or went, may allow other
    // services.
    if (changed || (GetSessionState() == kNoAccount) != wasNone) FilterByCatalogue();
    LastError.clear();
    if (errorCode != 0) {
        const int32_t baseIndex = TarSession ? TarSession->GetBaseIndex() : GetBaseIndex();
        LastError = GetTarErrorText(baseIndex, errorCode);
    }
    UpdateView();
    return ok;
}

}  // namespace vx
