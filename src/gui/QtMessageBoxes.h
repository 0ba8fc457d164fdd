#pragma once
// Message boxes as QMessageBox, captioned "Dayledger".

#include "presenter/MessageBoxes.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

class QtMessageBoxes : public IMessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent = nullptr) : m_parent(parent) {}

    void SetParent(QWidget* parent) { m_parent = parent; }
    MessageAnswer Ask(const std::string& text, MessageButtons buttons, MessageIcon icon) override;

    // Sets up the box Ask runs; separate so the box can be checked without running it.
    static void Prepare(QMessageBox& box, const std::string& text, MessageButtons buttons, MessageIcon icon);

private:
    QPointer<QWidget> m_parent;
};
