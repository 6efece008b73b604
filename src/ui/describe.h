// A form written down as text, as an operator reading it would tell it:
// one line per thing seen, containers in tab order, fields with the caption
// of the label that leads to them and their state. Used by the simulated
// host's transcripts.
#pragma once

#include <functional>
#include <string>

namespace vx::ui {

class tControl;
class tForm;
class tPopupMenu;

// Writes the lines of one control of its own (a painted picture, say);
// answers false to have it written as usual.
using tDescribeHook = std::function<bool(tControl&, std::string& out, const std::string& indent)>;

// The form's caption, then what shows on it, each line indented by two
// blanks and ended by '\n' (Windows-1251).
std::string DescribeForm(tForm& form, const tDescribeHook& hook = {});

// The items of a popup menu with their short-cuts and state.
std::string DescribeMenu(const tPopupMenu& menu, const std::string& indent);

}  // namespace vx::ui
