/*
 * Translates the program's message requests into a QMessageBox and the button pressed back into a
 * MessageAnswer. Ask builds a new box for each call over the parent set last, has Prepare fill it,
 * and blocks in exec() until it closes. If that parent has been destroyed, the box simply has
 * none.
 */
#include "gui/QtMessageBoxes.h"

#include <QMessageBox>

void QtMessageBoxes::Prepare(QMessageBox& box, const std::string& text, MessageButtons buttons,
                             MessageIcon icon) {
    box.setWindowTitle(QStringLiteral("Dayledger"));
    // Left to detect the format itself, Qt could take a text containing tags for markup and not
    // show it literally.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        // The buttons come first: the default and escape buttons are looked up among those already
        // in the box.
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // Esc gives Cancel here, not No, so closing the box stays distinct from refusing.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
}

MessageAnswer QtMessageBoxes::Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) {
    QMessageBox box(m_parent);
    Prepare(box, text, buttons, icon);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    default:
        break;
    }
    // A box closed some other way answers as its escape button would.
    switch (buttons) {
    // A pressed OK arrives here too, as the first switch has no case for it.
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    }
    // Reached only by a value that none of the cases above covers.
    return MessageAnswer::Cancel;
}
