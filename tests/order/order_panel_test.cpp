// The order's account panel: where a new blank's template comes from, the
// rendering from the session's account record, and the authorisation that
// opens the account and redraws the panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "order/custom_mtf5.h"
#include "panel/panel_template.h"
#include "platform/cp1251.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "platform/string_list.h"
#include "platform_os/temp_dir.h"
#include "support/fake_host.h"
#include "support/fake_tariff.h"
#include "support/order_host.h"
#include "support/test_order_kind.h"
#include "tariff/blank_tar_session.h"

namespace vx {
namespace {

// An order whose account step is scripted: what AuthorizeAccount answers
// and leaves in the session, and the calls of the service filter.
class PanelBlank : public test::TestOrder<PanelBlank> {
public:
    using TestOrder::TestOrder;

    bool AccountChanged() override { return Changed; }
    // Records each mode asked for and puts StateAfter into the session. It sets errorCode only
    // when Error is nonzero, so otherwise the caller's value stands.
    bool AuthorizeAccount(int32_t mode, int32_t& errorCode) override {
        Modes.push_back(mode);
        TarSession->AccountState = StateAfter;
        if (Error != 0) errorCode = Error;
        return Ok;
    }
    void FilterByCatalogue() override { ++Filtered; }

    bool Changed = true;
    bool Ok = true;
    uint8_t StateAfter = 0;
    int32_t Error = 0;
    std::vector<int32_t> Modes;
    int Filtered = 0;
};

constexpr vx_handle_t kBlankHandle = 0x700;
// ISO 4217 numeric codes of the two currencies in the blank's list.
constexpr int32_t kRub = 643;
constexpr int32_t kUsd = 840;

class OrderPanelTest : public test::OrderHostTest {
protected:
    OrderPanelTest() : OrderHostTest(EncodeDateTime(2017, 6, 2, 16, 23, 34)) {
        blank.CurrencyList->Add("RUB", kRub);
        blank.CurrencyList->Add("USD", kUsd);
        // A balance of 12.5 units renders as "12.50" or "12.500". The last service is priced in
        // USD against an account in RUB, so LastServ_Curr is seen to name the service's currency.
        account.Balance = 12 * tar::kMoneyUnit + tar::kMoneyUnit / 2;
        account.CurrencyId = kRub;
        account.AccountType = tar::account::kTypeCredit;
        account.HasLastService = true;
        account.LastServiceType = tar::account::kLastServiceByOrder;
        account.LastServiceTime = Now() - 1;
        account.LastServiceCost = 3 * tar::kMoneyUnit;
        account.LastServiceCurrency = kUsd;
        tariff.AnswerAccount(account);
    }

    tAccountRecord account;
    PanelBlank blank{kBlankHandle, 0, 1, 0};
};

TEST_F(OrderPanelTest, NewBlankTakesTheTemplateBesideTheLibraryUnlessItIsBlank) {
    test::TempDir dir;
    // With the module path in the temp dir, a new blank reads Vexorin.nfo beside it and keeps its
    // text with a trailing CRLF. A file of only whitespace leaves the default template.
    ScopedPluginModulePath module{dir / "Vexorin.so"};
    test::WriteAll(dir.path() / "Vexorin.nfo", "<b>%Account_Summ</b>");
    PanelBlank withFile(kBlankHandle, 0, 1, 0);
    EXPECT_EQ(withFile.PanelTemplate, "<b>%Account_Summ</b>\r\n");
    EXPECT_EQ(withFile.GetDefaultPanelTemplate(), DefaultPanelTemplate());

    test::WriteAll(dir.path() / "Vexorin.nfo", "  \r\n \n");
    PanelBlank blankFile(kBlankHandle, 0, 1, 0);
    EXPECT_EQ(blankFile.PanelTemplate, DefaultPanelTemplate());
}

TEST_F(OrderPanelTest, RenderingFillsTheTemplateFromTheAccountRecord) {
    blank.TarSession->AccountState = 2;
    blank.PanelFields->Add("Old=1");
    // "[fmt]" formats a value, and "[]" gives two decimals. Account_Currency takes the id as %1
    // and the name as %0. Names match regardless of case, and a lone "%" is dropped ("5% x" gives
    // "5 x"). The old "Old=1" field is cleared, and each field keeps the last text rendered for
    // it.
    blank.PanelTemplate =
        "<b>%Account_Status</b> %Account_Summ[0.000]/%Account_Summ[] (%Account_Currency[%1:d %0:s]) "
        "%LastServ_Curr %Account_Type[%d]%Unknown|%LASTSERV_PAY 5% x";
    const std::string expected("<b>АКТИВЕН</b> 12.500/12.50 (643 RUB) USD |3.00 5 x"_cp);
    EXPECT_EQ(blank.RenderPanel(), expected);
    EXPECT_EQ(blank.PanelText, expected);
    EXPECT_EQ(blank.AccountCurrId, kRub);
    EXPECT_EQ(blank.AccountCurrName, "RUB");
    // A bad format and an unknown name give nothing and leave no field.
    EXPECT_EQ(blank.PanelFields->Text(),
              "Account_Status=АКТИВЕН\r\nAccount_Summ=12.50\r\nAccount_Currency=643 RUB\r\n"
              "LastServ_Curr=USD\r\nLASTSERV_PAY=3.00\r\n"_cp);

    // Without account data only the state and the currency give text.
    blank.TarSession->AccountState = 0;
    blank.PanelTemplate = "%Account_Status|%Account_Summ|%Account_Currency|%LastServ_Pay";
    // Without account data the currency still resolves to "RUB", and the state renders empty.
    EXPECT_EQ(blank.RenderPanel(), "||RUB|");
}

TEST_F(OrderPanelTest, AccountThatCannotBeReadRendersNothing) {
    blank.TarSession->AccountState = 2;
    blank.PanelTemplate = "%Account_Status";
    blank.RenderPanel();
    ASSERT_FALSE(blank.PanelFields->Empty());
    blank.AccountCurrId = 5;

    // When the account read fails, the panel text and fields are emptied but AccountCurrId keeps
    // its earlier value.
    tariff.Fail(tar::kOpReadAccount, 3);
    EXPECT_EQ(blank.RenderPanel(), "");
    EXPECT_EQ(blank.PanelText, "");
    EXPECT_TRUE(blank.PanelFields->Empty());
    EXPECT_EQ(blank.AccountCurrId, 5);
}

TEST_F(OrderPanelTest, AuthorizeOpensTheAccountRedrawsThePanelAndFiltersOnAChange) {
    struct Case {
        const char* what;
        bool activate;
        bool changed;
        uint8_t stateBefore;
        bool ok;
        uint8_t stateAfter;
        int32_t error;
        int32_t mode;
        bool bound;
        bool filtered;
        std::string_view info;
        std::string_view lastError;
    };
    // Activating asks mode 0 and viewing asks mode 1. The filter runs when AccountChanged reports
    // a change or when the state ends different from where it began. On failure InfoText is kept,
    // and LastError takes the tariff's text for a nonzero error code or becomes empty.
    const Case cases[] = {
        {"activated", true, true, 0, true, 2, 0, 0, true, true, "АКТИВЕН"_cp, ""},
        {"viewed", false, false, 0, true, 1, 0, 1, false, true, "ПРОСМОТР"_cp, ""},
        {"viewed again", false, false, 1, true, 1, 0, 1, false, false, "ПРОСМОТР"_cp, ""},
        {"active again", true, false, 2, true, 2, 0, 0, true, false, "АКТИВЕН"_cp, ""},
        {"closed", true, false, 2, false, 0, 7, 0, false, true, "before", "Нет денег"_cp},
        {"refused", true, false, 0, false, 0, 0, 0, false, false, "before", ""},
    };
    tariff.SetErrorText(blank.TarSession->GetBaseIndex(), 7, std::string("Нет денег"_cp));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelBlank order(kBlankHandle, 0, 1, 0);
        order.PanelTemplate = "%Account_Status";
        order.TarSession->AccountState = c.stateBefore;
        order.Changed = c.changed;
        order.Ok = c.ok;
        order.StateAfter = c.stateAfter;
        order.Error = c.error;
        order.InfoText = "before";
        order.LastError = "old";
        EXPECT_EQ(order.Authorize(c.activate), c.ok);
        EXPECT_EQ(order.Modes, std::vector<int32_t>{c.mode});
        EXPECT_EQ(order.GetAccountBound(), c.bound);
        EXPECT_EQ(order.Filtered, c.filtered ? 1 : 0);
        EXPECT_EQ(order.InfoText, c.info);
        EXPECT_EQ(order.LastError, c.lastError);
    }
}

}  // namespace
}  // namespace vx
