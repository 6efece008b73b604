// The long-distance order blank: the data of one call order taken by the
// operator. It adds to the base blank the called side (destination place,
// code, phones, name, address), the calling side (phones, name), services and
// service notes, a free text message, the talk record, the cost split by
// party, the account data shown to the operator and the tariff objects that
// price the order.
//
// The order blank is abstract: the kind id and kind name come from the
// concrete kind (the ticket blank). Its data is saved into and restored from
// the blank's Name=Value text; the other fields live only as long as the
// object.
//
// Construction creates the tariff session through CreateTariffSession. C++
// builds the bases first, so the order blank's constructor always makes the
// order blank's session; a kind with a session type of its own calls
// CreateTariffSession() again from its own constructor, which replaces it
// (making a session sends nothing to the host).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "blank/blank_class.h"
#include "blank/rmt_blank.h"
#include "platform/datetime.h"
#include "platform/string_list.h"

// <windows.h> maps GetMessage to GetMessageW; the blank's accessor of its
// message must keep its own name in every translation unit.
#ifdef GetMessage
#undef GetMessage
#endif

namespace vx {

class tBlankTarSession;
class tBlankTarService;

// Money counts 1/10000 of the account currency.
using tMoney = int64_t;

class tCustomMTF5 : public tRMTBlank {
public:
    tCustomMTF5(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
                int32_t serviceIdHigh);
    ~tCustomMTF5() override;

    // --- operations of the base blank the order blank replaces ----------------
    std::string SaveToText() override;
    void LoadFromText(std::string_view text) override;
    // A blank the host knows gives the base's info text; a copy built from
    // stored text gives its panel, or the template filled from PanelFields.
    std::string GetInfoText() override;
    // Stores the text and, while shown, draws it into the account panel.
    void SetInfoText(std::string_view text) override;
    // (CategType << 16 when CategType > 0) + PriorServValue, recomputed on
    // every read and kept in the base's attribute word.
    int32_t GetAttributes() override;
    void SetAttributes(int32_t v) override;
    int32_t GetTalkDuration() override;
    void SetTalkDuration(int32_t seconds) override;
    // Copies the saved text (no NUL) when the buffer is given and large
    // enough; `length` (the capacity) becomes the text's length in any case.
    bool SaveToBuffer(char* buffer, int32_t& length, int32_t& code) override;
    // Loads `length` bytes of saved text when given; always true.
    bool LoadFromBuffer(const char* data, int32_t length, int32_t& code) override;

    // --- operations the order blank adds, in slot order -------------------------
    // Creates TarSession for this blank (replacing one it had).
    virtual void CreateTariffSession();
    virtual void FreeTariffSession();

    virtual int32_t GetCategType();
    virtual void SetCategType(int32_t v);
    virtual std::string GetDestPlace();
    virtual void SetDestPlace(std::string_view v);
    virtual std::string GetDestCode();
    virtual void SetDestCode(std::string_view v);
    virtual std::string GetDestPhones();
    // Normalises the comma list; NewDestPhones := the items not in the old list.
    virtual void SetDestPhones(std::string_view v);
    virtual std::string GetDestName();
    virtual void SetDestName(std::string_view v);
    virtual std::string GetDestAddress();
    virtual void SetDestAddress(std::string_view v);
    virtual std::string GetLocPhones();
    // Normalises the comma list; NewLocPhones := the items not in the old
    // list; without a call of party A a changed first phone reopens the
    // account for it; then refreshes the view.
    virtual void SetLocPhones(std::string_view v);
    virtual std::string GetLocName();
    virtual void SetLocName(std::string_view v);
    virtual std::string GetSLNotes();
    // Will reprice the order and rank its services; stores the list until then.
    virtual void SetSLNotes(std::string_view v);
    virtual std::string GetOrderedServices();
    // Will reprice the order and rank its services; stores the list until then.
    virtual void SetOrderedServices(std::string_view v);
    virtual std::string GetMessage();
    virtual void SetMessage(std::string_view v);
    virtual std::string GetTalkNumberA();
    virtual void SetTalkNumberA(std::string_view v);
    virtual std::string GetTalkNumberB();
    virtual void SetTalkNumberB(std::string_view v);
    virtual TDateTime GetTalkBegin();
    virtual void SetTalkBegin(TDateTime v);
    virtual TDateTime GetTalkEnd();
    virtual void SetTalkEnd(TDateTime v);
    virtual tMoney GetFullSumm();
    virtual void SetFullSumm(tMoney v);
    virtual tMoney GetSummA();
    virtual void SetSummA(tMoney v);
    virtual tMoney GetSummB();
    virtual void SetSummB(tMoney v);
    virtual bool GetAccountBound();
    virtual void SetAccountBound(bool v);
    // Whether the account identity changed since the session was opened;
    // always so for the order blank.
    virtual bool AccountChanged();
    // Will set the call states after the talk of the given kind.
    virtual void SetCallsAfterTalk(int32_t kind, uint8_t cause);
    // Will price party B finally before the order is closed; false until then.
    virtual bool TariffFinalB();
    // Will price the services when party B was never reached; false until then.
    virtual bool TariffServicesOnly();
    // Will drop the services and notes the account does not allow.
    virtual void FilterByCatalogue();
    // Will give the number to dial for party B; empty until then.
    virtual std::string GetDialNumberB();
    // Will give the channel of party B's call; -1 (none) until then.
    virtual int32_t GetChannelB();
    // Will give the number of party A; empty until then.
    virtual std::string GetDialNumberA();
    // Will give the channel of party A's call; -1 (none) until then.
    virtual int32_t GetChannelA();
    // The account state of TarSession: 0 no account data, 1 viewing, 2 active.
    virtual int32_t GetSessionState();
    // Will compute the maximal talk duration; -1 (nothing priced) and error 0
    // until then.
    virtual int32_t CalcMaxDuration(int32_t* errorCode = nullptr);
    // Will compute it without the running-service shortcut; 0 until then.
    virtual int32_t CalcMaxDurationFull();
    // SLNotes followed by OrderedServices as one comma list.
    virtual std::string GetServiceList();
    // The time the order is priced at: TalkBegin when set, else AttachTime
    // when set, else the later of the ordered time and now.
    virtual TDateTime GetTariffTime();
    // Will give party A's number in the form the tariff needs; empty until then.
    virtual std::string GetTariffNumberA();
    // Will give party B's number in the form the tariff needs; empty until then.
    virtual std::string GetTariffNumberB();
    // Will open a tariff service for a party; none until then.
    virtual std::unique_ptr<tBlankTarService> CreateTariffService(std::string_view dialled,
                                                                  std::string_view tariffNumber,
                                                                  bool isPartyA, int32_t channel,
                                                                  std::string_view services);
    // Will clear the talk record of a duplicate.
    virtual void ResetForCopy();
    virtual int32_t GetAccountCurrId();
    // The name CurrencyList gives AccountCurrId (the stored name without a
    // list); kept in AccountCurrName.
    virtual std::string GetAccountCurrName();
    // Asks the host for the input zone while the blank has a service id.
    virtual int32_t GetInputZoneId();
    // The name ZoneList gives GetInputZoneId (the stored name without a
    // list); kept in InputZoneName.
    virtual std::string GetInputZoneName();
    // The account-opening hook (mode 0 activate, 1 view): the order blank
    // opens no account and leaves the error code as it is.
    virtual bool AuthorizeAccount(int32_t mode, int32_t& errorCode);
    // Will check whether the order may be annulled, with the refusal message;
    // no objection until then.
    virtual bool CheckAnnul(std::string& message);
    // Will stamp the execution time, status and history; the base's step until then.
    virtual bool DoArchive(bool flag);
    // Will stamp the execution time, status and history; the base's step until then.
    virtual bool DoAnnul(bool flag);
    // Will bind the account, set the status and history; the base's step until then.
    virtual bool DoPostpone();
    // Will find the panel template (override file, resources); the default until then.
    virtual std::string GetPanelTemplate();
    // Will give the built-in panel template; empty until then.
    virtual std::string GetDefaultPanelTemplate();
    // Will release a party's call and stamp its service.
    virtual void ReleaseCall(tRMTCall* call, tBlankTarService* service);
    // Will open the account session and refresh the panel; false until then.
    virtual bool Authorize(bool activate);
    // Will fill the panel template from the account; empty until then.
    virtual std::string RenderPanel();
    // Will give the value of one panel placeholder; empty until then.
    virtual std::string GetPanelField(std::string_view name, std::string_view format);
    // Will answer a cached tariff index question; 0 until then.
    virtual int32_t CachedTariffIndex(std::string_view number, int32_t partyCode, int32_t* errorCode);
    // Will answer a cached maximal-duration question; 0 (its fallback) until then.
    virtual int32_t CachedMaxDuration(std::string_view numberB, int32_t channelB, TDateTime time,
                                      std::string_view services, std::string_view numberA,
                                      int32_t channelA, int32_t* errorCode);
    // Will answer a cached cost question; no price (-1 unit) until then.
    virtual tMoney CachedCost(int32_t duration, std::string_view number, TDateTime time,
                              int32_t channel, std::string_view services, bool isPartyA,
                              int32_t* errorCode);
    // Will open party A's tariff service; until then answers whether one exists.
    virtual bool StartTariffA();
    // Will stop party A's tariff service with the close code.
    virtual void StopTariffA(int32_t closeCode);
    // Will close party A's tariff service and add its cost to SummA.
    virtual void FinishTariffA(int32_t elapsed, std::string_view text, bool addFlag);
    // Will open party B's tariff service; until then answers whether one exists.
    virtual bool StartTariffB();
    // Will stop party B's tariff service with the close code.
    virtual void StopTariffB(int32_t closeCode);
    // Will close party B's tariff service and add its cost to SummB.
    virtual void FinishTariffB(int32_t elapsed, std::string_view text, bool addFlag);
    // Will force an update of both running tariff services.
    virtual void RefreshTariffs();
    // Will give the cost of a minute for party A; no price (-1 unit) until then.
    virtual tMoney GetMinuteCostA();
    // Will list the catalogue's services into `list`; until then clears it, 0.
    virtual int32_t ListCatalogueServices(StringList& list);
    virtual bool ReservedQuery1();  // answers true; nothing calls it
    // Will list the catalogue's service notes into `list`; until then clears it, 0.
    virtual int32_t ListCatalogueNotes(StringList& list);
    virtual bool ReservedQuery2();  // answers true; nothing calls it
    // While shown, the window refreshes its talk, cost and duration lines.
    virtual void RefreshTalkView();

    // --- non-virtual ---------------------------------------------------------------
    // Refills CurrencyList and ZoneList from the host's directory (when the
    // blank has them); done whenever an operator takes or creates the blank.
    void RefillDirectoryLists();
    // Opens the account session for a calling number while the blank has a
    // service id; a changed input zone empties NumberCache and TariffCache.
    void OpenAccountByNumber(std::string_view number);
    // The first panel placeholder in `text`: its 1-based position of "%", or 0
    // when there is none. `name` runs over Latin letters, digits and "_" after
    // a leading letter; a "[format]" right after it belongs to it (an
    // unclosed one runs to the end). `length` counts the characters after
    // "%" it covers: 0 for a "%" not followed by a letter.
    static int32_t FindPlaceholder(std::string_view text, std::string& name, std::string& format,
                                   int32_t& length);

    // --- fields --------------------------------------------------------------------
    int32_t CategType = -1;
    std::string DestPlace;
    std::string DestCode;
    std::string DestPhones;
    std::string DestName;
    std::string DestAddress;
    std::string LocPhones;
    std::string LocName;
    std::string SLNotes;
    std::string OrderedServices;
    std::string Message;
    uint8_t AccountBound = 0;
    std::string TalkNumberA;
    std::string TalkNumberB;
    TDateTime TalkBegin = 0;
    TDateTime TalkEnd = 0;
    int32_t TalkDuration = 0;
    tMoney FullSumm = 0;
    tMoney SummA = 0;
    tMoney SummB = 0;
    uint8_t AutoDialA = 0;
    uint8_t AutoDialB = 0;
    uint8_t PlaceLookupPending = 1;
    std::string PlacePhonesVrm;
    std::string PlacePhonesSpr;
    std::string PlacePhonesTeh;
    std::string PlacePhonesNach;
    int32_t PlaceInfo = 0;
    std::unique_ptr<tBlankTarSession> TarSession;
    // Only in blanks built with a service id; a missing list counts as empty.
    std::unique_ptr<StringList> ServiceCatalogue;
    std::unique_ptr<StringList> NumberCache;
    std::unique_ptr<StringList> ObjectCache;
    // Only in blanks built with a service id.
    std::unique_ptr<StringList> TariffCache;
    std::unique_ptr<tBlankTarService> TarServiceA;
    int32_t CloseCodeA = 0;
    std::unique_ptr<tBlankTarService> TarServiceB;
    int32_t CloseCodeB = 0;
    TDateTime AttachTime = 0;
    // Only in blanks built with a service id: names with their ids.
    std::unique_ptr<StringList> CurrencyList;
    int32_t AccountCurrId = -1;
    std::string AccountCurrName;
    // Only in blanks built with a service id: names with their ids.
    std::unique_ptr<StringList> ZoneList;
    int32_t InputZoneId = -1;
    std::string InputZoneName;
    std::string NewDestPhones;
    std::string NewLocPhones;
    std::string PanelText;
    int32_t TariffKind = 12;
    TDateTime TariffStartTime = 0;
    std::string PanelTemplate;
    std::string PriorService;
    int32_t PriorServValue = 0;
    int32_t ServFlagsValue = 0;
    // name=value: the panel fields last rendered and their values.
    std::unique_ptr<StringList> PanelFields;

protected:
    // The text form as a Name=Value list: the base keys (history included),
    // then the order blank's. A kind that adds keys adds them to the same
    // list, so the text is parsed and built once.
    void SaveOrderKeys(StringList& text);
    void LoadOrderKeys(const StringList& text);
};

// The order blank's class reference: class-level operations of every order
// kind. Kind id, kind name and the constructor come from the concrete kind.
class tCustomMTF5Class : public tRMTBlankClass {
public:
    // Will summarise a stored order in one line; empty until then.
    std::string DescribeData(std::string_view data) const override;
};

}  // namespace vx
