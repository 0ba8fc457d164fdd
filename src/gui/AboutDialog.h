#pragma once
// The about box: the template's texts with the program's version filled in.

#include "gui/ResourceDialog.h"

#include <string>

class AboutDialog : public ResourceDialog {
public:
    static constexpr int kDialogId = 100;
    static constexpr int kVersionLabelId = 1000;

    // `versionText` is the file version ("1.0.0.0"); `dialog` defaults to
    // the about box's resource in the active language.
    explicit AboutDialog(const std::string& versionText, QWidget* parent = nullptr,
                         const DlDialog* dialog = nullptr);
};
