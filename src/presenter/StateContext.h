#pragma once
// The live state the main window's flows share: what the window shows and
// asks through, the settings and records of the run, the monitors and the
// window's own flags. MainPresenter owns one; each flow class works on it.

#include "presenter/Dialogs.h"
#include "presenter/MainView.h"
#include "presenter/MessageBoxes.h"
#include "presenter/StoreNotices.h"
#include "presenter/TickMonitors.h"
#include "store/Records.h"
#include "store/Settings.h"

#include <functional>
#include <string>

struct StateContext {
    StateContext(const MainViews& views, IMessageBoxes& messageBoxes, IDialogs& dialogBoxes);

    // A message box under the modal flag.
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon);
    // Restored, shown and in front; the window is no longer hidden.
    void BringToFront();
    const Task* CurrentTask() const;
    bool IsBusy() const { return modal || aboutOpen; }
    // What other programs are shown of the run may have changed (the current
    // task, today's log, the absence): whoever listens looks.
    void NoteStatusChange() const {
        if (statusChanged) {
            statusChanged();
        }
    }

    IDayViewDisplay& display;
    IWindowControl& window;
    ITrayMenu& tray;
    IClipboard& clipboard;
    IDeferredCalls& deferred;
    IMessageBoxes& boxes;
    IDialogs& dialogs;
    Settings settings;
    // Writes a line into the diagnostic log, when the command line asked for one.
    std::function<void(const std::string&)> diagnostics;
    std::function<void()> statusChanged;
    RunState run;
    TickMonitors monitors;
    StoreNotices notices;
    SavedRunningRecords saved; // what the store holds of today's log and the current task
    bool modal = false;
    bool aboutOpen = false;
    bool hidden = true;
    bool maximised = false;
    bool russian = true;
    bool englishModule = false;
    bool restartRequested = false;
    bool ended = false;
    bool loaded = false; // the store has been read: saving now keeps, not overwrites
    bool storeUnusable = false;
    bool reportSaved = false; // a report file was written in this run
    std::string selfEducationTitle;
    std::string endOfWorkTitle;
};

// Sets the modal flag for the lifetime of the scope; nesting keeps it set.
class ModalScope {
public:
    explicit ModalScope(StateContext& context) : m_context(context), m_previous(context.modal) {
        context.modal = true;
    }
    ~ModalScope() { m_context.modal = m_previous; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    StateContext& m_context;
    bool m_previous;
};

// Message boxes asked from outside the flows (the menu's autostart item),
// under the modal flag like every other box of the main window.
class ContextBoxes : public IMessageBoxes {
public:
    explicit ContextBoxes(StateContext& context) : m_context(context) {}
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override {
        return m_context.Ask(text, buttons, icon);
    }

private:
    StateContext& m_context;
};

// The model's yes/no questions, asked in message boxes under the modal flag.
class ContextConfirm : public IConfirm {
public:
    explicit ContextConfirm(StateContext& context) : m_context(context) {}
    bool AskYesNo(int /*messageId*/, const std::string& text) override {
        return m_context.Ask(text, MessageButtons::YesNo, MessageIcon::Question) == MessageAnswer::Yes;
    }

private:
    StateContext& m_context;
};
