#pragma once
// Tooltips of a dialog's controls, at most 300 pixels wide like the rest of
// the program's tips: the text is broken into lines that fit beforehand.

#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <string>

constexpr int kToolTipMaxWidth = 300;

// `text` broken at spaces (and inside words longer than a line) so that no
// line is wider than `maxWidth` in `metrics`; its own line breaks are kept.
QString WrapToolTipLines(const QString& text, const QFontMetrics& metrics, int maxWidth);

// The tooltip string Qt gets for `text`: the wrapped lines as plain text, or
// as preformatted rich text when Qt would otherwise take the text for markup.
QString FormatToolTip(const QString& text, int maxWidth = kToolTipMaxWidth);

class ToolTips {
public:
    explicit ToolTips(int maxWidth = kToolTipMaxWidth) : m_maxWidth(maxWidth) {}

    // `text` (UTF-8) as the tooltip of `control`; nothing without a control.
    void Add(QWidget* control, const std::string& text) const;

private:
    int m_maxWidth;
};
