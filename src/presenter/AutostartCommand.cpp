/*
 * Drives the autostart entry from the two events that may change it, the start of the program and
 * the menu item, and reports a failed write or removal. A later start leaves the entry untouched,
 * so a user who turned it off keeps it off.
 */
#include "presenter/AutostartCommand.h"

#include "model/MessageIds.h"
#include "model/MessageSource.h"

#include <cerrno>
#include <cstring>

void AutostartCommand::OnProgramStart(bool firstStart) {
    if (firstStart) {
        Set(true);
    }
}

void AutostartCommand::OnMenuItem(bool on) {
    Set(on);
}

void AutostartCommand::Set(bool on) {
    if (const int error = m_entry.Set(on)) {
        m_boxes.Show(AutostartFailureText(m_entry.Path(), error), MessageIcon::Exclamation);
    }
}

std::string AutostartFailureText(const std::string& path, int error) {
    std::string reason;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        reason = LoadMessage(kMsgStoreDiskFull);
        break;
    case EIO:
        reason = LoadMessage(kMsgStoreInputOutput);
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        reason = LoadMessage(kMsgStorePermission);
        break;
    case EISDIR:
        reason = LoadMessage(kMsgStoreNotAFile);
        break;
    default:
        // An errno without a message of its own is shown in the system's words.
        reason = FormatText(LoadMessage(kMsgStoreOtherError).c_str(), std::strerror(error));
    }
    return FormatText(LoadMessage(kMsgAutostartFailed).c_str(), path.c_str(), reason.c_str());
}
