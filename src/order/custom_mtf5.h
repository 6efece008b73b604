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

    // --- template fields and summaries ---
    // The order's template fields (DESTPLACE ... ACCOUNTCURR); any other name
    // goes to the base blank. Only the value area is written.
    void GetFieldValue(int32_t arg, std::string_view name, std::string_view format,
                       std::span<uint8_t> area, std::string& text) override;
    // 0 the kind name; 1 the category, else the top service; others three NULs.
    std::string GetColumnText(int32_t index) override;
    // Texts of the host's order lists: 0 durations of A / place of B, 1 the
    // numbers, 2 the names; other kinds three NULs.
    std::string GetPartyText(char letter, int32_t kind) override;
    // "Разговор   m:ssс. DD.MM.YYYY HH:NN" of the talk made; empty without one.
    std::string ShortTalkInfo();
    // The journal line of this order: party A, "->", party B (the place
    // with the phone), then "|" with the kind name and the category or the
    // prior service.
    std::string SummaryLine();
    // --- end of template fields and summaries ---

    // --- party numbers, dial addresses, panel ---
    // TalkNumberB, else the first destination phone (a full number when the
    // order has a code); empty without phones.
    std::string GetNumberB() override;
    // TalkNumberA, else the first calling phone.
    std::string GetNumberA() override;
    // The party's list refilled from the order: for 'A' the calling phones,
    // for 'B' the destination phones, then the place's service phones; at
    // most 10 entries. Other letters get an empty list.
    tRMTDialAddressList& GetDialAddresses(char letter) override;
    // Whether GetDialAddresses(B) would hold an entry, asking the host
    // nothing (the entries are the phones, their number the lists').
    bool HasDialAddressB() const;
    // The first, second and third forms of a number by the host's analysis
    // (all three the trimmed number when it does not apply), cached by
    // number in NumberCache.
    void SplitAddress(std::string_view text, std::string& first, std::string& second,
                      std::string& third) override;
    // Looks DestCode up in the directory, once per blank (PlaceLookupPending):
    // the four service-phone lists and PlaceInfo come from the answer.
    void PlaceLookup();
    // The host's long-distance prefix ("8" when it has none).
    std::string LongDistancePrefix();
    // prefix + DestCode + phone.
    std::string FullNumber(std::string_view phone);
    // --- end of party numbers, dial addresses, panel ---

    // --- status operations ---
    // A blank the host knows is taken into service (history "Взят
    // оператором N" for a stored order, "Создан оператором N" for a new
    // one): party A's call goes back to the session, or the account opens
    // for the first calling phone; the directory lists are refilled and the
    // account panel drawn.
    void AfterCreate(bool loaded) override;
    // Refuses an order with a sum or a talk.
    bool CanPostpone() override;
    // Whether the order can be put through: an account, a destination, both
    // parties' numbers, a tariff for them and parties still free to change.
    // Silent (no message left, the last-error text untouched) while the
    // window fills its controls.
    bool CanExecute() override;
    // An account and no talk running on the connection.
    bool CanDuplicate() override;
    // Closes both parties' services (counting their cost once), prices party
    // B finally and archives; `fromDuplicate` keeps party A's call for the
    // copy. A refusal leaves the status as it was.
    bool Archive(bool fromDuplicate) override;
    // The same for annulment, after CheckAnnul agrees; the window shows the
    // order again when it is refused.
    bool Annul(bool fromDuplicate) override;
    // Puts an order without a sum back in the queue, closing its services.
    bool Postpone() override;
    // Authorizes the account and, when the order can be put through (or is
    // already connected), has the host execute it.
    bool Execute() override;
    // Makes a copy of the order through the host and then keeps (mode 0),
    // archives (1) or annuls (2) this one; any other mode makes no copy.
    // Party A's call, when it is up, goes over to the copy. Every change of
    // a session begun here is ended, whatever fails on the way. Answers the
    // copy, null when none was made.
    tRMTBlank* Duplicate(int32_t mode) override;
    // Gives party A's call back to the session when the call is flagged so.
    virtual void DetachSessionCallA();
    // --- end of status operations ---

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
    // SLNotes, priced first (the list the tariff refuses is not kept), then
    // the order ranked again by its services and notes; the same items in
    // another order change nothing.
    virtual void SetSLNotes(std::string_view v);
    virtual std::string GetOrderedServices();
    // OrderedServices, the same way as SetSLNotes.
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
    // Tells the host's calls how the talk ended: kind 1 gives both calls
    // value 4; kind 3 (the talk used up the maximal duration) gives call A
    // value 9 and drops an outgoing call B; other kinds change nothing.
    virtual void SetCallsAfterTalk(int32_t kind, uint8_t cause);
    // Prices party B finally before the order is closed: opens, starts and
    // updates party B's service with the services as they are now. False
    // without an active account, when the service fails or the account
    // cannot pay the services.
    virtual bool TariffFinalB();
    // Adds the price of the services to SummB when party B was never priced
    // (no service); true with nothing to charge, false with a service.
    virtual bool TariffServicesOnly();
    // Refills ServiceCatalogue from the account and drops the services and
    // notes it does not allow.
    virtual void FilterByCatalogue();
    // The number to dial for party B: the number of call B when it dials
    // its own entry; else the first destination phone (a full number with a
    // code); else, with a code, prefix + code when the place has a service
    // phone, or the first service phone without a code; else empty.
    virtual std::string GetDialNumberB();
    // The channel of party B's call; -1 without one.
    virtual int32_t GetChannelB();
    // The number of call A when it dials its own entry, else the first
    // calling phone.
    virtual std::string GetDialNumberA();
    // The channel of party A's call; -1 without one or when it is incoming.
    virtual int32_t GetChannelA();
    // The account state of TarSession: 0 no account data, 1 viewing, 2 active.
    virtual int32_t GetSessionState();
    // The longest talk the account allows, in seconds: a running service of
    // party B gives its allowed duration, the rest is asked (cached) for the
    // parties not yet running; -1 when nothing can be priced. `errorCode`
    // (may be null) gets the tariff's error code.
    virtual int32_t CalcMaxDuration(int32_t* errorCode = nullptr);
    // The same question for both parties, whatever runs.
    virtual int32_t CalcMaxDurationFull();
    // SLNotes followed by OrderedServices as one comma list.
    virtual std::string GetServiceList();
    // The time the order is priced at: TalkBegin when set, else AttachTime
    // when set, else the later of the ordered time and now.
    virtual TDateTime GetTariffTime();
    // The first form (SplitAddress) of GetDialNumberA.
    virtual std::string GetTariffNumberA();
    // The first form of party B's full number: call B's own number (with
    // prefix and code when the host knows the number and the order has a
    // code), else prefix + code + the first destination phone.
    virtual std::string GetTariffNumberB();
    // Opens a tariff service for a party (now, TariffKind); none when the
    // tariff refuses, with the session's words as the last-error text.
    virtual std::unique_ptr<tBlankTarService> CreateTariffService(std::string_view dialled,
                                                                  std::string_view tariffNumber,
                                                                  bool isPartyA, int32_t channel,
                                                                  std::string_view services);
    // Clears the talk record, sums and notes of a fresh duplicate; the
    // ordered time is moved up to now when it has passed.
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
    // Whether the order may be annulled: no talk, no sum (party B priced
    // with its services when it never was) and notes when the catalogue has
    // any. `message` gets the refusal, or the last-error text as it stands.
    virtual bool CheckAnnul(std::string& message);
    // Stamp the execution time (the talk's begin, else now), the status and
    // the history line, then tell the host through the base step; when the
    // host refuses, the blank is left as it was before.
    virtual bool DoArchive(bool flag);
    virtual bool DoAnnul(bool flag);
    // Binds the account, sets the status and history, then the base step;
    // likewise undone when the host refuses.
    virtual bool DoPostpone();
    // The panel template: the override file beside the library, else the
    // library's resource for the screen size, else the default.
    virtual std::string GetPanelTemplate();
    // The built-in panel template.
    virtual std::string GetDefaultPanelTemplate();
    // Asks the host to release a call that has a channel and is up; the
    // service given (may be null) gets the release time as its ConnTime.
    virtual void ReleaseCall(tRMTCall* call, tBlankTarService* service);
    // Opens the account (AuthorizeAccount: mode 0 to activate, 1 to view),
    // redraws the panel on success, filters the services when the account
    // changed or appeared or went, and keeps the host's words for an error
    // code as the last-error text. Answers whether the account opened.
    virtual bool Authorize(bool activate);
    // Reads the account and fills PanelTemplate from it into PanelText and
    // PanelFields; empty when the account cannot be read.
    virtual std::string RenderPanel();
    // The value of one panel placeholder from the session's account data.
    // Throws FormatError when the format does not fit the value.
    virtual std::string GetPanelField(std::string_view name, std::string_view format);
    // The cached questions (TariffCache): each answers from the cache line
    // of its question, or asks the session and keeps the answer. Without an
    // account or cache: the fallback (0; no price for a cost) and error 0.
    // A tariff index is only ever answered from the cache (0 otherwise).
    virtual int32_t CachedTariffIndex(std::string_view number, int32_t partyCode, int32_t* errorCode);
    virtual int32_t CachedMaxDuration(std::string_view numberB, int32_t channelB, TDateTime time,
                                      std::string_view services, std::string_view numberA,
                                      int32_t channelA, int32_t* errorCode);
    // 0 for no talk and no services, without asking.
    virtual tMoney CachedCost(int32_t duration, std::string_view number, TDateTime time,
                              int32_t channel, std::string_view services, bool isPartyA,
                              int32_t* errorCode);
    // Opens the party's service for its call (a service still open is
    // finished first); answers whether the party has a service.
    virtual bool StartTariffA();
    // A running service: reports the talk with the close code kept for its
    // finish. A service only opened: closed at once (and counted).
    virtual void StopTariffA(int32_t closeCode);
    // Closes the party's service (close code + 501 with addFlag), adds its
    // cost to SummA once and releases it; nothing without a service.
    virtual void FinishTariffA(int32_t elapsed, std::string_view text, bool addFlag);
    virtual bool StartTariffB();
    virtual void StopTariffB(int32_t closeCode);
    virtual void FinishTariffB(int32_t elapsed, std::string_view text, bool addFlag);
    // A forced update of both running tariff services.
    virtual void RefreshTariffs();
    // The (cached) cost of a minute for party A's host number.
    virtual tMoney GetMinuteCostA();
    // The catalogue's services (codes 16..999) into `list`, in catalogue
    // order; answers how many.
    virtual int32_t ListCatalogueServices(StringList& list);
    virtual bool ReservedQuery1();  // answers true; nothing calls it
    // The catalogue's service notes (codes 1000..1999), likewise.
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

    // --- services and tariffication ---
    // SummA + SummB plus the cost so far of each running service.
    double GetTotalCost() override;
    // CalcMaxDuration, or the ordered duration when that is shorter.
    int32_t GetMaxDuration() override;
    // Clears TariffCache; a duration shorter than the talk already made
    // keeps the current one; no more than CalcMaxDuration allows.
    void SetOrderedDuration(int32_t seconds) override;
    // 1 when bit 0 of ServFlagsValue is set.
    int32_t GetServiceFlag() override;
    // The priority (bits 8-15) and flags (bits 0-7) of the first catalogue
    // item of that name (letter case ignored); -1, flags untouched, for a
    // name the catalogue lacks.
    int32_t ServiceRank(std::string_view name, int32_t& flags);
    // The item of a comma list with the highest priority above 0 (the first
    // of equals) and the OR of the flags of all items. `priority` is written
    // only when there is such an item; `name` is empty when there is none.
    void TopService(std::string_view listText, int32_t& priority, std::string& name, int32_t& flags);
    // The cost of a talk of `duration` seconds: party B with the services,
    // and both parties (each no price, -1 unit, when it cannot be had).
    void EstimateCosts(int32_t duration, tMoney& costB, tMoney& costAB);
    // The cost the window shows: what was charged, else the estimate for
    // `duration` (both parties unless party A called in); never negative.
    tMoney GetDisplayCost(int32_t duration);

private:
    // The twin setters: `list` is SLNotes (notes) or OrderedServices.
    void ChangeServiceList(std::string& list, std::string_view value, bool notes);
    void StopTariff(std::unique_ptr<tBlankTarService>& slot, tMoney& summ, int32_t& closeCodeField,
                    int32_t closeCode, std::string_view services);
    // What closing a party's service came to.
    struct tClosedCharge {
        bool Closed = false;     // there was a service to close
        bool Delivered = false;  // the host took the close
        tMoney Cost = 0;         // added to the party's sum
    };
    // The one place a party's service is closed: out of `slot` first, then
    // closed, its cost added to `summ`, released.
    tClosedCharge CloseTariffService(std::unique_ptr<tBlankTarService>& slot, tMoney& summ, int32_t elapsed,
                                     int32_t closeCode, std::string_view text);
    // FinishTariffA/B of one party.
    tClosedCharge FinishTariff(char party, int32_t elapsed, std::string_view text, bool addFlag);
    // A charge still open when the blank is freed: closed, and logged.
    void CloseChargeAtRelease(char party) noexcept;
    // --- end of services and tariffication ---

    // --- calls and talk ---
    // The host's calls of party A and B and the talk between them: the
    // tariff services are opened, started, updated and finished as the calls
    // come and go. Events for calls of any other party letter run only the
    // base behaviour.
public:
    // Forced auto-dial of a party switched to a new phone whose call has no
    // channel yet; a periodic update of the running services; the talk view.
    void Tick() override;
    // Party A: hands the call to the session, opens the account for the
    // caller and puts a new calling number first in LocPhones.
    void CallAttached(tRMTCall* call) override;
    // Finishes the party's service; an incoming call A that leaves a blank
    // without a connection reopens the account for the first calling phone.
    void CallDetached(tRMTCall* call) override;
    // Finishes the party's service; party A reopens the account for the
    // first calling phone. The cause is not used.
    void CallReleased(tRMTCall* call, int32_t cause) override;
    // The party's service takes the call's connection data.
    void CallDataChanged(tRMTCall* call) override;
    // A call down stops the running services (a service only opened is
    // finished); the drop rule of the channel; for party A the archive on
    // host setting 104 or the return to its first dial address.
    void CallStateChanged(tRMTCall* call) override;
    // Opens (and, during a talk, starts) the party's service afresh; answers
    // whether the account allows a talk.
    bool CallAnswered(tRMTCall* call) override;
    // The connection is set up: call values for calls that are down, services
    // for calls that are up, AttachTime, the calls made to dial.
    void TalkStarted() override;
    // After the base check: a newly typed phone found in the party's dial
    // list switches the party's call to it and sets the party's AutoDial.
    bool CheckTalkLimit() override;
    void ResetTalk() override;
    void TalkAborted() override;
    bool CanStartTalk() override;
    // Starts both services; a failed start or update releases the
    // connection instead of starting the talk.
    void StartTalk() override;
    void TalkProgress(uint8_t flag) override;
    void TalkEnded(int32_t kind, uint8_t cause) override;
    void CallNumberChanged(tRMTCall* call) override;
    // Nothing charged to the party yet (sum and service cost 0).
    bool CanAttachParty(char letter) override;
    // Nothing charged to the party and no talk made yet.
    bool CanUseParty(char letter) override;
    bool IsReady() override;

private:
    // The party's service (may be null) takes the call's connection data when
    // the host answers it.
    static void PassConnectionData(const tRMTCall& call, tBlankTarService* service);
    // Drops a call that ended with cause 11 (unless it is on a "СЛМ" channel
    // and `slmSetting` is 0) or with cause 0 on a channel not directed
    // "исход"; channels of the exempt types are never dropped.
    static void ApplyDropRule(const tRMTCall& call, int32_t endCause, const req::tIntSetting& slmSetting);
    // CheckTalkLimit's switch of one party to its newly typed phone.
    void SwitchToNewPhone(char letter, std::string& newPhones, uint8_t& autoDial);
    // Tick's forced dial of one party.
    void ForceAutoDial(char letter, uint8_t& autoDial);
    // --- end of calls and talk ---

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
    // --- template fields and summaries ---
    // The base help, then one line per order field.
    std::string GetFieldHelp(int32_t value) const override;
    // One help line of the order fields: "%" and the name padded with blanks
    // to 15 characters, then the description.
    static std::string OrderHelpLine(std::string_view name, std::string_view description);
    // The journal line of an order stored as text: the line SummaryLine
    // gives for a blank loaded from that text, read from the stored lines it
    // needs only. Empty for no data, and whenever it cannot be made.
    std::string DescribeData(std::string_view data) const override;
    // --- end of template fields and summaries ---
};

}  // namespace vx
