#pragma once
// Finds the texts a window cuts off: every label, button, check box, radio
// button, group box title, closed combo box, date or time field and read-only
// field shown in the window, measured in its own font against the room its
// control gives the text. A read-only field that holds a long text by nature
// (a path) is marked by the window with the property "mayScroll" and may
// scroll; a combo box marked "showsEveryItem" must show each of its items.

#include <QString>

#include <vector>

class QWidget;

struct ClippedText {
    QString control; // object name, or class and number when it has none
    QString text;
    int needed = 0;    // pixels the text takes, width or height
    int available = 0; // pixels the control gives it
};

std::vector<ClippedText> FindClippedTexts(const QWidget& window);

// One line per clipped text, for a failure message.
QString Describe(const std::vector<ClippedText>& clipped);
