#pragma once
// A dialog's rules put the keyboard focus on the control to correct before
// their message box says what is wrong; the dialog tells them how.

#include <functional>

using DialogFocus = std::function<void(int controlId)>;
