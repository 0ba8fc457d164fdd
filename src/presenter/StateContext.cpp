#include "presenter/StateContext.h"

#include "model/Clock.h"

StateContext::StateContext(IMainView& mainView, IMessageBoxes& messageBoxes, IDialogs& dialogBoxes)
    : view(mainView), boxes(messageBoxes), dialogs(dialogBoxes), monitors(Now()) {
    run.lastRunTime = monitors.StartTime();
}

MessageAnswer StateContext::Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    ModalScope scope(*this);
    return boxes.Ask(text, buttons, icon);
}

void StateContext::BringToFront() {
    hidden = false;
    view.BringToFront();
}

const Task* StateContext::CurrentTask() const {
    return GetTaskAt(run.catalogue, run.currentTask);
}
