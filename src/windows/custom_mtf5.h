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
    // Seconds of a duration text ("  2м. 5с."), -1 when it does not read.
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

    void FormCreate() override;

protected:
    // --- the field handlers (custom_mtf5_handlers.cpp) ---
    // Registers the exit handlers and hangs the key, entry and exit events
    // on the fields; run by FormCreate.
    void RegisterFieldHandlers();

    void DoShow() override;
    // A 1-pixel grey line right under a borderless field.
    void Underline(ui::tControl* field);
    // Every edit of the window loses its modified mark.
    void ClearModified();
    void ShowTalkLines();
};

}  // namespace vx
