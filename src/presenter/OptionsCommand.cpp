/*
 * Edits a copy of the option values in a dialog, then applies accepted ones to the settings and
 * monitors before saving them.
 */
#include "presenter/OptionsCommand.h"

void OptionsCommand::OnOptions() {
    if (m_context.ended || !m_context.loaded) {
        return;
    }
    ModalScope modal(m_context);
    const std::optional<OptionsValues> accepted =
        m_context.dialogs.EditOptions(OptionsValues::FromSettings(m_context.settings));
    // Without accepted values the settings, monitors and store stay untouched.
    if (!accepted) {
        return;
    }
    Settings& settings = m_context.settings;
    accepted->ApplyTo(settings);
    m_context.monitors.ApplySaveTimeType(settings.saveTimeType);
    // Type 0 disarms the report reminder; no choice here arms it again.
    m_context.monitors.ApplyReportRemindType(settings.reportRemindType);
    SaveOptions(settings);
    m_context.notices.NoteSaveResult();
}
