/*
 * Builds and shows the message dialog. Its size and font follow the screen width, its layout is
 * measured in units of the font's average character, and its texts come from a process-wide table
 * filled when the library loads. CreateMessageDialog lays out the icon, the wrapped text and one
 * button per set bit. It picks the default and cancel buttons and starts a one-second timer that
 * answers the preset result when the countdown ends. ShowMessageDialog runs the dialog modally and
 * frees it before answering.
 */
#include "windows/message_dialog.h"

#include <algorithm>
#include <cmath>

#include "platform/cp1251.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "ui/backend.h"
#include "ui/image.h"
#include "windows/screen_fonts.h"

namespace vx {

namespace {

struct tButtonSpec {
    const char* name;
    int result;
};

// Button bits in layout order: component name and result.
constexpr tButtonSpec kButtons[11] = {
    {"Yes", ui::mr::Yes},       {"No", ui::mr::No},         {"OK", ui::mr::Ok},
    {"Cancel", ui::mr::Cancel}, {"Abort", ui::mr::Abort},   {"Retry", ui::mr::Retry},
    {"Ignore", ui::mr::Ignore}, {"All", ui::mr::All},       {"NoToAll", ui::mr::NoToAll},
    {"YesToAll", ui::mr::YesToAll}, {"Help", ui::mr::None},
};

// Indexed by dialog kind after clamping to 0..4; kind 4 has no icon.
constexpr ui::tSystemIcon kIcons[5] = {ui::tSystemIcon::Warning, ui::tSystemIcon::Error,
                                       ui::tSystemIcon::Information, ui::tSystemIcon::Question,
                                       ui::tSystemIcon::None};

// The library sets the texts while it loads.
const bool kTextsSet = (ResetDialogTexts(), true);

}  // namespace

tDialogTexts& DialogTexts() {
    // A function-local static is made on its first call, so ResetDialogTexts can fill it during
    // static start-up whatever the order of other initialisers.
    static tDialogTexts texts;
    return texts;
}

void ResetDialogTexts() {
    tDialogTexts& t = DialogTexts();
    t.captions = {std::string("ВНИМАНИЕ !"_cp), std::string("ОШИБКА !!"_cp), std::string("Информация"_cp),
                  std::string("Подтвердите .."_cp), std::string()};
    t.buttons = {std::string("Да"_cp),       std::string("Нет"_cp),      std::string("OK"),
                 std::string("Отмена"_cp),   std::string("Прервать"_cp), std::string("Повтор"_cp),
                 std::string("Пропустить"_cp), std::string("Все"_cp),    std::string("Нет для всех"_cp),
                 std::string("Да для всех"_cp), std::string("&Справка"_cp)};
}

std::function<bool(int32_t)>& ApplicationHelpViewer() {
    // Replaceable: a caller may store another viewer or an empty function, and the Help button
    // then skips the empty one.
    static std::function<bool(int32_t)> viewer = [](int32_t context) { return ShowApplicationHelp(context); };
    return viewer;
}

std::string ApplicationTitle() {
    std::string name = HostProgramFileName();
    std::size_t dot = name.rfind('.');
    // Everything from the last dot on is dropped: "host.exe" gives "host", and a name without a
    // dot stays whole.
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::unique_ptr<TMessageForm> CreateMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons,
                                                  int32_t timeoutResult, int32_t timeoutSeconds) {
    (void)kTextsSet;
    const ScreenMetrics& screen = Screen();
    int sw = screen.Width();
    auto form = std::make_unique<TMessageForm>();
    // 1. Scale and font.
    double k = sw >= 1024 ? 1.0 : double(sw) / 1024.0;
    // Below 1024 pixels of width everything shrinks by sw/1024: at 800, k is 0.78125 and the font
    // size 11 times k rounds to 9.
    if (sw < 1024) form->ScaleBy(sw, 1024);
    form->borderStyle = ui::tBorderStyle::Dialog;
    ui::tFont font;
    font.name = "MS Sans Serif";
    font.charset = ui::kRussianCharset;
    font.size = int(std::lround(11.0 * k));
    font.color = ui::clBlack;
    font.bold = true;
    form->SetFont(font);

    // 2. Metrics from the average character.
    const ui::tTextMetrics& metrics = ui::Backend().Metrics();
    ui::tTextSize avg = metrics.AverageChar(font);
    const int W = avg.cx, H = avg.cy;
    // Dialog units are a quarter of the average width and an eighth of its height; with W 8, the
    // margins are 16, buttons 100 wide and gaps 8.
    const int hMargin = ui::MulDiv(8, W, 4), vMargin = ui::MulDiv(8, H, 8);
    const int hSpacing = ui::MulDiv(10, W, 4), vSpacing = ui::MulDiv(10, H, 8);
    const int buttonWidth = ui::MulDiv(50, W, 4), buttonHeight = ui::MulDiv(14, H, 8);
    const int buttonGap = ui::MulDiv(4, W, 4);

    // 3. The text rectangle.
    int kindIndex = std::clamp(int(kind), 0, 4);
    ui::tSystemIcon icon = kIcons[kindIndex];
    // The text wraps at half the screen width.
    ui::tTextSize textSize = metrics.MeasureWrapped(font, text, sw / 2);
    int textWidth = textSize.cx, textHeight = textSize.cy;
    int iconTextWidth = textWidth;
    if (icon != ui::tSystemIcon::None) {
        // A 32-pixel icon sits left of the text with hSpacing between, and the text block is at
        // least as tall as the icon.
        iconTextWidth = textWidth + hSpacing + 32;
        textHeight = std::max(textHeight, 32);
    }

    // 4. Buttons.
    int n = 0;
    // Only the eleven known bits count; higher bits make no button.
    for (int bit = 0; bit < 11; ++bit)
        if (buttons & (1u << bit)) ++n;
    int buttonsWidth = n > 0 ? n * buttonWidth + (n - 1) * buttonGap : 0;

    // 5. Client size and place.
    int clientWidth = std::max(iconTextWidth, buttonsWidth) + 2 * hMargin;
    // Height is the text block, one button row, the spacing and both margins; width is the wider
    // of text block and button row plus both margins.
    int clientHeight = textHeight + buttonHeight + vSpacing + 2 * vMargin;
    form->SetClientSize(clientWidth, clientHeight);
    form->SetBounds(sw / 2 - form->Width() / 2, screen.Height() / 2 - form->Height() / 2, form->Width(),
                    form->Height());

    // 6. Caption.
    const tDialogTexts& texts = DialogTexts();
    form->SetText(kindIndex == 4 ? ApplicationTitle() : texts.captions[std::size_t(kindIndex)]);

    // 7. Icon.
    if (icon != ui::tSystemIcon::None) {
        auto* image = ui::Make<ui::tImage>(form.get(), "Image");
        image->icon = icon;
        image->SetBounds(hMargin, vMargin, 32, 32);
    }

    // 8. Text.
    auto* message = ui::Make<ui::tLabel>(form.get(), "Message");
    message->wordWrap = true;
    message->SetText(text);
    // Its left edge is hMargin without an icon, and hMargin + 32 + hSpacing beside one.
    message->SetBounds(iconTextWidth + hMargin - textWidth, vMargin, textWidth, textSize.cy);

    // 9. Buttons.
    int x = (clientWidth - buttonsWidth) / 2;
    // The button row is centred under the text.
    int y = textHeight + vMargin + vSpacing;
    auto has = [&](tDialogButtons b) { return (buttons & b) != 0; };
    // Default falls back from OK to Yes to Retry, cancel from Cancel to No to OK; a fallback not
    // among the buttons gives that role to none, e.g. Abort, Retry and Ignore get Retry as default
    // and no cancel button.
    tDialogButtons defaultBit = has(dlg::kOK) ? dlg::kOK : has(dlg::kYes) ? dlg::kYes : dlg::kRetry;
    tDialogButtons cancelBit = has(dlg::kCancel) ? dlg::kCancel : has(dlg::kNo) ? dlg::kNo : dlg::kOK;
    for (int bit = 0; bit < 11; ++bit) {
        tDialogButtons b = 1u << bit;
        if (!(buttons & b)) continue;
        auto* button = ui::Make<ui::tButton>(form.get(), kButtons[bit].name);
        button->SetText(texts.buttons[std::size_t(bit)]);
        button->modalResult = kButtons[bit].result;
        button->isDefault = b == defaultBit;
        button->isCancel = b == cancelBit;
        button->SetBounds(x, y, buttonWidth, buttonHeight);
        x += buttonWidth + buttonGap;
        // Help answers nothing (result 0): the dialog stays while the help shows.
        if (b == dlg::kHelp)
            button->OnClick = [self = form.get()](ui::tControl&) {
                if (const auto& viewer = ApplicationHelpViewer()) viewer(self->helpContext);
            };
        // Focus starts on the default button, if there is one.
        if (button->isDefault) form->FocusControl(button);
    }

    // 10. Countdown.
    form->timeoutResult = int16_t(timeoutResult);
    form->remainingSeconds = timeoutSeconds;
    form->timer = form->AddTimer();
    form->timer->SetInterval(1000);
    TMessageForm* self = form.get();
    // Negative seconds count as 0.
    form->countdownEndMs = ui::Backend().NowMs() + int64_t(std::max(timeoutSeconds, 0)) * 1000;
    form->timer->OnTimer = [self](ui::tTimer& t) {
        if (self->remainingSeconds <= 0) {
            t.SetEnabled(false);  // nothing left to count
            return;
        }
        int64_t left = self->countdownEndMs - ui::Backend().NowMs();
        // Rounded up: 1500 ms left shows 2 s and 1 ms shows 1 s; only at 0 or less is
        // timeoutResult answered.
        self->remainingSeconds = int32_t(std::max<int64_t>(0, (left + 999) / 1000));
        if (self->remainingSeconds == 0) self->SetModalResult(self->timeoutResult);
    };
    // Without a positive timeout the timer never runs and the dialog waits for a button.
    form->timer->SetEnabled(timeoutSeconds > 0);

    // 11. Fonts.
    AdjustFonts(*form, false);
    return form;
}

int32_t ShowMessageDialog(std::string_view text, tDialogKind kind, tDialogButtons buttons, int32_t timeoutResult,
                          int32_t timeoutSeconds) {
    std::unique_ptr<TMessageForm> form = CreateMessageDialog(text, kind, buttons, timeoutResult, timeoutSeconds);
    // The result is taken before the dialog is freed.
    int32_t result = form->ShowModal();
    try {
        form.reset();
    } catch (...) {
        // A failure while freeing the dialog changes nothing of its answer.
    }
    return result;
}

}  // namespace vx
