/*
 * Binds the headless backend's single instance to one test. The constructor empties its event
 * queue and error and hooks modal-open, modal-close and clock callbacks into opened, answers and
 * advancedMs. The destructor empties the queue and error again and unhooks those callbacks plus
 * onPopup. Each scripting method queues one operator event and returns the operator so calls
 * chain. Typed texts and button captions are converted from UTF-8 to CP1251 before queueing;
 * names, indices and waits go as given.
 */
#include "support/operator.h"

#include "platform/cp1251.h"

namespace vx::test {

// The backend is one shared instance, so two operators alive at once share its queue, and the
// later one's hooks win.
ScriptedOperator::ScriptedOperator() : backend_(ui::tHeadlessBackend::Instance()) {
    backend_.ClearQueue();
    backend_.ClearError();
    backend_.onModalOpen = [this](ui::tForm& f) { opened.push_back(Cp1251ToUtf8(f.Text())); };
    backend_.onModalClose = [this](ui::tForm&, int r) { answers.push_back(r); };
    backend_.onClockAdvance = [this](int64_t ms) { advancedMs += ms; };
}

ScriptedOperator::~ScriptedOperator() {
    backend_.ClearQueue();
    backend_.ClearError();
    backend_.onModalOpen = nullptr;
    backend_.onModalClose = nullptr;
    backend_.onClockAdvance = nullptr;
    backend_.onPopup = nullptr;
}

ScriptedOperator& ScriptedOperator::Key(std::string_view name) {
    backend_.Queue(ui::tOperatorEvent::KeyNamed(name));
    return *this;
}
ScriptedOperator& ScriptedOperator::Type(std::string_view utf8) {
    backend_.Queue(ui::tOperatorEvent::Typed(Utf8ToCp1251(utf8)));
    return *this;
}
ScriptedOperator& ScriptedOperator::Click(std::string name) {
    backend_.Queue(ui::tOperatorEvent::ClickOn(std::move(name)));
    return *this;
}
ScriptedOperator& ScriptedOperator::Press(std::string_view captionUtf8) {
    backend_.Queue(ui::tOperatorEvent::PressButton(Utf8ToCp1251(captionUtf8)));
    return *this;
}
ScriptedOperator& ScriptedOperator::Pick(int index) {
    backend_.Queue(ui::tOperatorEvent::PickEntry(index));
    return *this;
}
ScriptedOperator& ScriptedOperator::Check(int index) {
    backend_.Queue(ui::tOperatorEvent::CheckEntry(index));
    return *this;
}
ScriptedOperator& ScriptedOperator::Menu(std::string item) {
    backend_.Queue(ui::tOperatorEvent::ChooseMenu(std::move(item)));
    return *this;
}
ScriptedOperator& ScriptedOperator::Wait(double seconds) {
    backend_.Queue(ui::tOperatorEvent::WaitSeconds(seconds));
    return *this;
}

}  // namespace vx::test
