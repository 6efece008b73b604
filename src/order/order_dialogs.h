// The questions the blanks put to the operator in the plug-in's own dialogs:
// the message dialog with its countdown, the choice of what becomes of a
// blank after it is duplicated, and the amount of money to add to a ticket.
//
// Blanks never include window headers: they ask through tOrderDialogs, which
// the windows implement. The plug-in holds one instance (OrderDialogs());
// until the windows install theirs, and whenever none is installed, the
// unattended answers stand: every question is answered as its dialog would
// answer when nobody touches it.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace vx {

// Kinds of the message dialog: they choose its caption and icon.
enum class tDialogKind : int32_t {
    Warning = 0,       // "ВНИМАНИЕ !"
    Error = 1,         // "ОШИБКА !!"
    Information = 2,   // "Информация"
    Confirmation = 3,  // "Подтвердите .."
    Custom = 4,        // the application's title, no icon
};

// The buttons of a message dialog: a set of bits, one per button, in the
// order the dialog lays them out.
using tDialogButtons = uint32_t;

namespace dlg {

inline constexpr tDialogButtons kYes = 1u << 0;
inline constexpr tDialogButtons kNo = 1u << 1;
inline constexpr tDialogButtons kOK = 1u << 2;
inline constexpr tDialogButtons kCancel = 1u << 3;
inline constexpr tDialogButtons kAbort = 1u << 4;
inline constexpr tDialogButtons kRetry = 1u << 5;
inline constexpr tDialogButtons kIgnore = 1u << 6;
inline constexpr tDialogButtons kAll = 1u << 7;
inline constexpr tDialogButtons kNoToAll = 1u << 8;
inline constexpr tDialogButtons kYesToAll = 1u << 9;
inline constexpr tDialogButtons kHelp = 1u << 10;

// What a message dialog answers: the result of the button pressed.
inline constexpr int32_t kResultNone = 0;  // the Help button
inline constexpr int32_t kResultOK = 1;
inline constexpr int32_t kResultCancel = 2;
inline constexpr int32_t kResultAbort = 3;
inline constexpr int32_t kResultRetry = 4;
inline constexpr int32_t kResultIgnore = 5;
inline constexpr int32_t kResultYes = 6;
inline constexpr int32_t kResultNo = 7;
inline constexpr int32_t kResultAll = 8;
inline constexpr int32_t kResultNoToAll = 9;
inline constexpr int32_t kResultYesToAll = 10;

// What becomes of a blank after it is duplicated (the operator's choice).
inline constexpr int32_t kDuplicateCancelled = -1;
inline constexpr int32_t kDuplicatePostpone = 0;
inline constexpr int32_t kDuplicateArchive = 1;
inline constexpr int32_t kDuplicateAnnul = 2;

}  // namespace dlg

class tOrderDialogs {
public:
    virtual ~tOrderDialogs() = default;

    // Shows `text` (CP1251) modally and answers the result of the button
    // pressed; `timeoutResult` when the countdown of `timeoutSeconds` ran out.
    virtual int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                                      int32_t timeoutResult, int32_t timeoutSeconds) = 0;
    // Asks what becomes of the current blank after its duplicate is made:
    // dlg::kDuplicatePostpone, kDuplicateArchive, kDuplicateAnnul, or
    // dlg::kDuplicateCancelled when the operator declines.
    virtual int32_t AskDuplicateAction() = 0;
    // Asks how much money to add to a ticket, suggesting `amount` (currency
    // units) in the named currency; true with the amount entered, false when
    // the operator declines (`amount` is then left as it was).
    virtual bool ShowAddCash(double& amount, std::string_view currencyName) = 0;
};

// Nobody at the dialogs: a message dialog answers its timeout result, and the
// two questions without a countdown are declined.
class tUnattendedDialogs : public tOrderDialogs {
public:
    int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                              int32_t timeoutResult, int32_t timeoutSeconds) override;
    int32_t AskDuplicateAction() override;
    bool ShowAddCash(double& amount, std::string_view currencyName) override;
};

// The dialogs the plug-in asks through: the installed ones, else the
// unattended answers.
tOrderDialogs& OrderDialogs();
// Installs `dialogs` (null: back to the unattended answers) and hands back
// the ones installed before, so that a caller can put them back.
std::unique_ptr<tOrderDialogs> SetOrderDialogs(std::unique_ptr<tOrderDialogs> dialogs);

}  // namespace vx
