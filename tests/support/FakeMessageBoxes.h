#pragma once
// Scripted message box answers: a test queues the answers the user would give
// and afterwards reads what was shown. Qt-free, for the main window's flows.

#include "presenter/MessageBoxes.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class FakeMessageBoxes : public IMessageBoxes {
public:
    struct Shown {
        std::string text;
        MessageButtons buttons;
        MessageIcon icon;
    };

    // The answers to the next questions, in order; boxes with only OK take none.
    void Script(MessageAnswer answer) { m_answers.push_back(answer); }
    void Script(std::initializer_list<MessageAnswer> answers) {
        m_answers.insert(m_answers.end(), answers.begin(), answers.end());
    }

    // Runs while a box stands, as the timer and the tray would meanwhile.
    std::function<void(const std::string& text)> whileOpen;

    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override {
        m_shown.push_back(Shown{text, buttons, icon});
        if (whileOpen) {
            whileOpen(text);
        }
        // A box with only OK has nothing to ask; it leaves the script alone.
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (!m_answers.empty()) {
            const MessageAnswer answer = m_answers.front();
            m_answers.pop_front();
            EXPECT_TRUE(Offers(buttons, answer)) << "scripted answer is not a button of the box: " << text;
            return answer;
        }
        ADD_FAILURE() << "no answer scripted for: " << text;
        return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
    }

    const std::vector<Shown>& ShownBoxes() const { return m_shown; }
    size_t UnusedAnswers() const { return m_answers.size(); }
    void Clear() {
        m_shown.clear();
        m_answers.clear();
    }

private:
    static bool Offers(MessageButtons buttons, MessageAnswer answer) {
        switch (buttons) {
        case MessageButtons::Ok:
            return answer == MessageAnswer::Ok;
        case MessageButtons::YesNo:
            return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
        case MessageButtons::YesNoCancel:
            return answer != MessageAnswer::Ok;
        }
        return false;
    }

    std::deque<MessageAnswer> m_answers;
    std::vector<Shown> m_shown;
};
