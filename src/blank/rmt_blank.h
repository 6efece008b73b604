// The base of every blank (order form) the plug-in keeps for the host: what
// every kind has in common, and the full set of virtual operations through
// which the inbound messages, the window and the blank kinds talk to a blank.
// Kinds override operations and call the inherited one where they add to it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "blank/blank_history.h"
#include "frame/dial_address.h"
#include "frame/host_requests.h"
#include "frame/internal_class.h"
#include "platform/datetime.h"

namespace vx {

// The blank only holds pointers or references to these types, so their declarations are enough
// here.
class tBlankClass;
class tBlankWindow;
class tRMTCall;
class tRMTConn;
class tRMTSession;
class StringList;

// Blank statuses.
inline constexpr int32_t kStatusNone = -1;
// StatusText turns these four statuses into the STATUS field's text; any other value, kStatusNone
// among them, gives an empty text.
inline constexpr int32_t kStatusPostponed = 1;
inline constexpr int32_t kStatusInService = 2;
inline constexpr int32_t kStatusArchived = 5;
inline constexpr int32_t kStatusAnnulled = 6;

// Party letters.
inline constexpr char kPartyA = 'A';
// The party letters select the call, the party values and texts, and the per-party dial address
// list of a blank.
inline constexpr char kPartyB = 'B';

// A blank the host knows by handle: the blank messages find it through the object registry by that
// handle and run one virtual operation per message, while its public fields hold the order data
// all kinds share.
class tRMTBlank : public tInternalClass {
public:
    // The two service id halves passed here are kept as ServiceIdLow and ServiceIdHigh, and
    // SetServiceId can replace them later.
    tRMTBlank(vx_handle_t hostHandle, vx_handle_t sessionHandle, int32_t serviceIdLow,
              int32_t serviceIdHigh);
    // Owns its history and its per-party dial address lists, which go with it.
    ~tRMTBlank() override;

    // The blank's kind as a class reference (kind id, name, help ...).
    virtual const tBlankClass& Class() const = 0;

    // --- virtual operations, in slot order --------------------------------
    virtual std::string SaveToText();                       // 0
    // Reads back a text of the form SaveToText writes.
    virtual void LoadFromText(std::string_view text);       // 1
    // The show-in-window message answers the handle of Window once ShowInWindow returns, so a kind
    // that shows itself must have set the window by then; a null window answers 0.
    virtual void SetWindow(tBlankWindow* window);           // 2
    virtual bool IsWindowUpdating();                        // 3
    virtual std::string GetInfoText();                      // 4
    virtual void SetInfoText(std::string_view text);        // 5
    virtual int32_t GetBaseIndex();                         // 6
    virtual int32_t GetServiceError();                      // 7
    virtual int32_t GetInputZone();                         // 8
    virtual std::string GetHostNumberA();                   // 9
    virtual tRMTSession* GetSession();                      // 10
    virtual int32_t GetOrderNumber();                       // 11
    virtual TDateTime GetCreationTime();                    // 12
    virtual TDateTime GetOrderedTime();                     // 13
    virtual void SetOrderedTime(TDateTime t);               // 14
    virtual TDateTime GetExecTime();                        // 15
    virtual void SetExecTime(TDateTime t);                  // 16
    virtual int32_t GetAttributes();                        // 17
    virtual void SetAttributes(int32_t v);                  // 18
    virtual int32_t GetOrderedDuration();                   // 19
    virtual void SetOrderedDuration(int32_t seconds);       // 20
    virtual int32_t GetStatus();                            // 21
    virtual void SetStatus(int32_t v);                      // 22
    virtual int32_t GetFirstOperator();                     // 23
    virtual int32_t GetLastOperator();                      // 24
    virtual TDateTime GetCloseTime();                       // 25
    virtual TDateTime GetHostTime();                        // 26
    virtual int32_t GetCurrentOperator();                   // 27
    virtual int32_t GetSetting3();                          // 28
    virtual tRMTCall* GetSessionCall();                     // 29
    virtual tRMTCall* GetCall(char letter);                 // 30
    virtual tRMTConn* GetConnection();                      // 31
    virtual bool IsShown();                                 // 32
    virtual std::string GetParties();                       // 33
    virtual int32_t GetTalkDuration();                      // 34
    virtual void SetTalkDuration(int32_t seconds);          // 35
    virtual int32_t GetPartyValue(char letter);             // 36
    virtual void SetPartyValue(char letter, int32_t v);     // 37
    virtual int32_t GetMaxDuration();                       // 38
    virtual int32_t GetPartyValue2(char letter);            // 39
    virtual int32_t Reserved40();                           // 40
    virtual void Reserved41();                              // 41
    virtual int32_t Reserved42();                           // 42
    virtual void Reserved43();                              // 43
    virtual int32_t GetHostValue1();                        // 44
    virtual void SetHostValue1(int32_t v);                  // 45
    virtual int32_t GetHostValue2();                        // 46
    virtual void SetHostValue2(int32_t v);                  // 47
    virtual std::string GetNumberB();                       // 48
    virtual std::string GetNumberA();                       // 49
    // Ten-thousandths of the currency unit.
    virtual double GetTotalCost();                          // 50
    // One list per party letter, kept in DialAddressLists_; the dial-address message copies the
    // list's image into the host's record.
    virtual tRMTDialAddressList& GetDialAddresses(char letter);  // 51
    // The column-text message writes the result into a fixed record field, so a longer text is cut
    // there; GetPartyText's answer is cut the same way by its message.
    virtual std::string GetColumnText(int32_t index);       // 52
    virtual int32_t GetServiceFlag();                       // 53
    // The aux-value message writes the result into its record as a plain int.
    virtual int32_t GetAuxValue();                          // 54
    virtual std::string GetPartyText(char letter, int32_t kind);  // 55
    virtual bool ReloadFromHost();                          // 56
    virtual bool RequestSave();                             // 57
    // Copies the saved text when it fits the buffer; length := its length.
    virtual bool SaveToBuffer(char* buffer, int32_t& length, int32_t& code);  // 58
    virtual bool LoadFromBuffer(const char* data, int32_t length, int32_t& code);  // 59
    // The property messages reach these with the raw record and no size check, the result code
    // already set to OK, so an override must check rec itself and set code when it fails.
    virtual bool GetProperty(void* rec, int32_t* code);     // 60
    virtual bool SetProperty(void* rec, int32_t* code);     // 61
    virtual std::string GetPrintTemplate();                 // 62
    // Stores the typed value of a template field into the value area.
    virtual void GetFieldValue(int32_t arg, std::string_view name, std::string_view format,
                               std::span<uint8_t> area, std::string& text);  // 63
    // 64 to 70 are class operations: see tBlankClass.
    virtual void UpdateView();                              // 71
    virtual void AfterCreate(bool loaded);                  // 72
    virtual void Tick();                                    // 73
    virtual bool ActivateView();                            // 74
    // CallAttached and CallDetached run after the message handler has added the history line, and
    // every call operation here receives a null call when the record's handle names no call
    // object.
    virtual void CallAttached(tRMTCall* call);              // 75
    virtual void CallDetached(tRMTCall* call);              // 76
    virtual void CallReleased(tRMTCall* call, int32_t value);  // 77
    virtual void CallDataChanged(tRMTCall* call);           // 78
    virtual void CallStateChanged(tRMTCall* call);          // 79
    virtual int32_t CallQuery(tRMTCall* call);              // 80
    virtual bool CallAnswered(tRMTCall* call);              // 81
    virtual bool ConnectionQuery();                         // 82
    virtual void TalkStarted();                             // 83
    virtual bool CheckTalkLimit();                          // 84
    virtual void ResetTalk();                               // 85
    virtual void TalkAborted();                             // 86
    virtual bool CanStartTalk();                            // 87
    virtual void StartTalk();                               // 88
    virtual void TalkProgress(uint8_t flag);                // 89
    virtual void TalkEnded(int32_t kind, uint8_t cause);    // 90
    virtual void HostEvent(int32_t value);                  // 91
    virtual void CallNumberChanged(tRMTCall* call);         // 92
    // The values are copied out of the record into the vector before this runs, so the list does
    // not point into the host's memory.
    virtual void SetValueList(int32_t value, const std::vector<int32_t>& values, bool flag);  // 93
    virtual bool AcceptsCall(tRMTCall* call);               // 94
    virtual void ShowText(std::string_view text);           // 95
    // The message drops the returned flag and answers with the window handle instead.
    virtual bool ShowInWindow(int32_t mode);                // 96
    // Not called while the window fills itself: the message is refused with an error code and the
    // window stays as it is.
    virtual void ReleaseWindow();                           // 97
    virtual bool RefreshView();                             // 98
    virtual void Print();                                   // 99
    virtual void SendHostValue(int32_t value);              // 100
    virtual bool CanAttachParty(char letter);               // 101
    // The archive, annul and postpone messages ask the matching Can operation first and run the
    // action only when it answers true.
    virtual bool CanArchive();                              // 102
    virtual bool CanAnnul();                                // 103
    virtual bool CanPostpone();                             // 104
    virtual bool CanExecute();                              // 105
    virtual bool CanDuplicate();                            // 106
    // The archive and annul messages always pass flag false.
    virtual bool Archive(bool flag);                        // 107
    virtual bool Annul(bool flag);                          // 108
    virtual bool Postpone();                                // 109
    virtual bool Execute();                                 // 110
    virtual tRMTBlank* Duplicate(int32_t mode);             // 111
    virtual bool CanUseParty(char letter);                  // 112
    virtual bool HasCall(char letter);                      // 113
    virtual bool IsReady();                                 // 114
    virtual void SplitAddress(std::string_view text, std::string& first, std::string& second,
                              std::string& third);          // 115
    virtual int32_t Reserved116(int32_t value);             // 116
    virtual int32_t Reserved117();                          // 117
    virtual void ReportLastError();                         // 118

    // --- non-virtual ---------------------------------------------------------
    // The 64-bit service id: the creation halves while set, else the host's.
    req::tServiceId GetServiceId();
    int32_t GetKindId() const;
    // Loads the saved data object message 2 hands over (none for a new
    // blank); false when it does not load.
    bool LoadSavedData(const char* data, int32_t length);
    // Replaces both halves together, so the id never mixes halves from two different ids.
    void SetServiceId(int32_t low, int32_t high) {
        ServiceIdLow = low;
        ServiceIdHigh = high;
    }
    // Gives the history by reference, for kinds to read or change in place.
    tBlankHistory& History() { return History_; }
    // Adds a history line stamped with the current date-time.
    void AddHistory(std::string_view text);

    // --- fields ------------------------------------------------------------
    vx_handle_t SessionHandle;
    uint8_t ViewOnly = 0;
    // Not owned: a raw pointer that the show-in-window message reads for the handle it answers.
    tBlankWindow* Window = nullptr;
    int32_t ShowCount = 0;
    std::string InfoText;
    // Set by the constructor and by SetServiceId.
    int32_t ServiceIdLow;
    int32_t ServiceIdHigh;
    int32_t HostValue1 = 0;
    int32_t HostValue2 = 0;
    // A message refused while the blank is busy puts its reason here, replacing any earlier text.
    std::string LastError;
    TDateTime OrderedTime;
    // The template time fields store a time of 0 or less as no value, so this default prints as no
    // value.
    TDateTime ExecTime = 0;
    int32_t Attributes = 0;
    // With this default the STATUS field's text is empty.
    int32_t Status = kStatusNone;
    // NORDER stores whatever GetOrderNumber gives, even a negative number, while the operator and
    // duration fields store a negative value as no value.
    int32_t OrderNumber = -1;
    TDateTime CreationTime;
    int32_t FirstOperator;
    int32_t LastOperator = -1;
    TDateTime CloseTime = 0;
    TDateTime HostTime = 0;
    // The ZAKDUR template field stores a duration below 0 as no value.
    int32_t OrderedDuration = -1;
    int32_t AuxValue = -2;

protected:
    // Writes the base keys (and the history) into a Name=Value list.
    void SaveKeys(StringList& text);
    // Reads back the keys that SaveKeys writes.
    void LoadKeys(const StringList& text);

private:
    // The blank's own history, reached through History() and AddHistory.
    tBlankHistory History_;
    // One owned list per party letter; a reference handed out by GetDialAddresses stays valid
    // while its entry is kept, since each list lives behind its own pointer.
    std::map<char, std::unique_ptr<tRMTDialAddressList>> DialAddressLists_;
};

}  // namespace vx
