// The plug-in's message dialog: Russian captions and button texts, a bold
// font scaled to the screen, and a countdown after which it closes by itself
// with a preset answer.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "order/order_dialogs.h"
#include "ui/form.h"

namespace vx {

class TMessageForm : public ui::tForm {
public:
    TMessageForm() : ui::tForm("MessageForm") {}

    ui::tTimer* timer = nullptr;
    // Whole seconds left of the countdown, counted from its end on the
    // backend's clock (ticks that come early or late change nothing).
    int32_t remainingSeconds = 0;
    int64_t countdownEndMs = 0;
    int16_t timeoutResult = 0;
    // What the Help button shows of the application's help (0: its start).
    int32_t helpContext = 0;
};

// What the Help button calls with the dialog's help context: the
// application's help (ShowApplicationHelp) unless a test puts another here.
std::function<bool(int32_t context)>& ApplicationHelpViewer();

// Process-wide texts of the dialogs, set to their defaults when the library
// loads and copied into each dialog when it is made.
struct tDialogTexts {
    std::array<std::string, 5> captions;  // by dialog kind; kind 4 uses the application's title
    std::array<std::string, 11> buttons;  // by button bit
};
tDialogTexts& DialogTexts();
void ResetDialogTexts();
// The application's title (the custom kind's caption): the host program's name.
std::string ApplicationTitle();

std::unique_ptr<TMessageForm> CreateMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                                                  int32_t timeoutResult, int32_t timeoutSeconds);
int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons, int32_t timeoutResult,
                          int32_t timeoutSeconds);

}  // namespace vx
