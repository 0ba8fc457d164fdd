#include "gui/EditText.h"

QString ToEditText(const std::string& text) {
    QString edit = QString::fromStdString(text);
    edit.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return edit;
}

std::string FromEditText(const QString& text) {
    // A lone carriage return is a line break to the edit as well.
    QString stored = ToEditText(text.toStdString());
    stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return stored.toStdString();
}
