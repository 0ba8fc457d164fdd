#pragma once
// The about box: the program icon, the version and the notes of the active
// language, and OK.

#include "gui/ProgramDialog.h"

#include <string>

class AboutDialog : public ProgramDialog {
public:
    static constexpr int kDialogId = 100;
    static constexpr int kVersionLabelId = 1000;

    // `versionText` is the file version ("1.0.0.0").
    explicit AboutDialog(const std::string& versionText, QWidget* parent = nullptr);
};
