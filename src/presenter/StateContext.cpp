/*
 * Sets up the state the window's flows share and wraps its message boxes and window calls.
 */
#include "presenter/StateContext.h"

#include "model/Clock.h"

StateContext::StateContext(const MainViews& views, IMessageBoxes& messageBoxes, IDialogs& dialogBoxes)
    : display(views.display), window(views.window), tray(views.tray), clipboard(views.clipboard),
      deferred(views.deferred), boxes(messageBoxes), dialogs(dialogBoxes), monitors(Now()) {
    run.lastRunTime = monitors.StartTime();
}

MessageAnswer StateContext::Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    // Kept as a named local so the flag lasts until the box is answered, then returns to its
    // earlier value.
    ModalScope scope(*this);
    return boxes.Ask(text, buttons, icon);
}

void StateContext::BringToFront() {
    hidden = false;
    window.BringToFront();
}

const Task* StateContext::CurrentTask() const {
    return GetTaskAt(run.catalogue, run.currentTask);
}
