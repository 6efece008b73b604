// The scripted operator of the headless widget backend, for tests: queue
// keys, texts, clicks and dialog answers before the code under test opens
// its windows; every test starts with an empty queue and no observers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/headless/headless_backend.h"

namespace vx::test {

class ScriptedOperator {
public:
    ScriptedOperator();
    ~ScriptedOperator();

    ScriptedOperator& Key(std::string_view name);
    ScriptedOperator& Type(std::string_view utf8);  // UTF-8 in the test, CP1251 on the wire
    ScriptedOperator& Click(std::string name);
    ScriptedOperator& Press(std::string_view captionUtf8);
    ScriptedOperator& Pick(int index);
    ScriptedOperator& Check(int index);
    ScriptedOperator& Menu(std::string item);
    ScriptedOperator& Wait(double seconds);

    ui::tHeadlessBackend& Backend() { return backend_; }
    // Captions of the dialogs opened so far, and their answers.
    std::vector<std::string> opened;
    std::vector<int> answers;
    // Milliseconds the clock was moved on by the backend.
    int64_t advancedMs = 0;

private:
    ui::tHeadlessBackend& backend_;
};

}  // namespace vx::test
