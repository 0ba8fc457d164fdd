#pragma once
// The one way the program asks the user something in a message box. Qt-free,
// so the main window's state object can ask, and tests can script answers.

#include <string>

enum class MessageButtons { Ok, YesNo, YesNoCancel };
// None is a plain box: the text and its buttons only.
enum class MessageIcon { None, Information, Question, Exclamation, Error };
enum class MessageAnswer { Ok, Yes, No, Cancel };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;

    // Shows `text` (UTF-8) modally and returns the button the user chose.
    virtual MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) = 0;

    // A box with only OK.
    void Show(const std::string& text, MessageIcon icon = MessageIcon::Information) {
        Ask(text, MessageButtons::Ok, icon);
    }
};
