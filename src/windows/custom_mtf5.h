// The order window: the called party (place, code, phones, name, address),
// the calling party (phones, name, the account picture), the ordered date,
// time and duration, the service notes and services, the notes, the talk,
// its cost and the maximal duration.
#pragma once

#include <string>

#include "ui/image.h"
#include "windows/custom_mtf.h"

namespace vx {

class tCustomMTF5;

class TfmCustomMTF5 : public TfmCustomMTF {
public:
    TfmCustomMTF5();

    // --- operations added, in slot order ---
    virtual void SetServices(std::string_view text);
    virtual void SetServiceNotes(std::string_view text);
    void ShowPayment() override;

    // --- replaced ---
    void LoadFields() override;
    bool FocusField(int32_t mode) override;
    void ResetFields() override;
    bool CommitFields() override;
    bool UpdateEnabledState() override;
    void DuplicateBlank() override;
    void DrawPanel(std::string_view text) override;

    // The order blank shown, or null.
    tCustomMTF5* Order() const;
    // Seconds of a duration text ("  2м. 5с."), -1 when it does not read or
    // is the empty mask (no duration set).
    static int32_t ParseDuration(std::string_view text);
    // The duration as the field shows it: empty for a negative one.
    static std::string DurationText(int32_t seconds);

    void PrintBlank();

    // --- components ---
    ui::tLabel* lblCategType;
    ui::tEdit* edCategType;
    ui::tPanel* pnlCalledParty;
    ui::tLabel* lblCalledParty;
    ui::tLabel* lblDestPlace;
    ui::tEdit* edDestPlace;
    ui::tEdit* edDestCode;
    ui::tLabel* lblDestPhones;
    ui::tEdit* edDestPhones;
    ui::tLabel* lblDestName;
    ui::tEdit* edDestName;
    ui::tLabel* lblDestAddress;
    ui::tEdit* edDestAddress;
    ui::tPanel* pnlCallingParty;
    ui::tLabel* lblCallingParty;
    ui::tPanel* pnlAuthorizeData;
    ui::tPanel* pnlLocData;
    ui::tLabel* lblLocPhones;
    ui::tEdit* edLocPhones;
    ui::tLabel* lblLocName;
    ui::tEdit* edLocName;
    ui::tPanel* pnlAddInfo;
    ui::tImage* imgAdditionalInfo;
    ui::tPanel* pnlServices;
    ui::tLabel* lblOrderDate;
    ui::tMaskEdit* meOrderDate;
    ui::tLabel* lblOrderTime;
    ui::tMaskEdit* meOrderTime;
    ui::tLabel* lblZakDur;
    ui::tMaskEdit* meZakDur;
    ui::tGroupBox* gbSLNotes;
    ui::tListBox* lbxSLNotes;
    ui::tGroupBox* gbServices;
    ui::tListBox* lbxServices;
    ui::tLabel* lblOrderPayment;
    ui::tLabel* lblMaxDuration;
    ui::tPanel* pnlPayment;
    ui::tLabel* lblTalkInfo;
    ui::tLabel* lblTalkDate;
    ui::tLabel* lblFullSumm;
    ui::tEdit* edFullSumm;
    ui::tPanel* pnlAddFields;
    ui::tPanel* pnlText;
    ui::tGroupBox* gbNotes;
    ui::tMemo* mmNotes;
    ui::tMenuItem* miPrint;

    std::string LastInfoText;
    // The HTML the panel was last painted from (the error text when no renderer).
    std::string LastPanelHtml;

    void FormCreate() override;

protected:
    // --- the field handlers (custom_mtf5_handlers.cpp) ---
    // Registers the exit handlers and hangs the key, entry and exit events
    // on the fields; run by FormCreate. A derived window that wants its own
    // handling of an event wraps the function found there.
    void RegisterFieldHandlers();
    // Every handler acts on the order shown and does nothing without one.
    // Exit handlers (the leave kind decides whether a pick list may open):
    // the place by name and by code, the subscriber by name, the stores.
    void edDestPlaceExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void edDestCodeExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void edDestNameExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void edDestAddressExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void edLocNameExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void edCategTypeExit(ui::tControl& sender, int kind, ui::tControl*& next);
    // meOrderDate and meOrderTime: the ordered time, never before the creation.
    void OrderTimeExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void meZakDurExit(ui::tControl& sender, int kind, ui::tControl*& next);
    // edDestPhones and edLocPhones: entering, typing into a list that only
    // takes additions, and leaving.
    void PhoneListExit(ui::tControl& sender, int kind, ui::tControl*& next);
    void PhoneListEnter(ui::tControl& sender);
    void PhoneListKeyDown(ui::tControl& sender, int& key, ui::tShift shift);
    void PhoneListKeyPress(ui::tControl& sender, char& ch);
    void mmNotesExit(ui::tControl& sender);
    void meZakDurEnter(ui::tControl& sender);
    void meZakDurKeyDown(ui::tControl& sender, int& key, ui::tShift shift);
    // Space opens the category list over the field.
    void edCategTypeKeyDown(ui::tControl& sender, int& key, ui::tShift shift);
    // lbxServices and lbxSLNotes: Space or Alt+Down adds from the account's
    // catalogue, Backspace deletes the selected entry.
    void ServiceListEnter(ui::tControl& sender);
    void ServiceListExit(ui::tControl& sender);
    void ServiceListKeyDown(ui::tControl& sender, int& key, ui::tShift shift);
    // Before the place changes: a call B dialling on an ordinary line is
    // dropped, and an emptied field gets the stored value back (`text`
    // becomes it). The name field acts only for a call with a channel.
    void GuardCallB(ui::tEdit& field, const std::string& stored, bool needsChannel, std::string& text);
    // After the place changed: call B dials the first address of party B.
    void UpdateCallBTariff();
    // What each phone list showed after the operator last entered or typed
    // into it. A list the program rewrote since (a refresh of the window) is
    // entered afresh before the next key acts on it.
    std::string& EnteredPhones(const ui::tControl& field);
    void ReenterRewrittenPhoneList(ui::tEdit& field);
    std::string destPhonesEntered_;
    std::string locPhonesEntered_;

    void DoShow() override;
    // A 1-pixel grey line right under a borderless field.
    void Underline(ui::tControl* field);
    // Every edit of the window loses its modified mark.
    void ClearModified();
    void ShowTalkLines();
};

}  // namespace vx
