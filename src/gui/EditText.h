#pragma once
// Multi-line comments are kept with "\r\n" line breaks, as the stored data
// always had them; a Qt edit works with "\n". These convert at the edit.

#include <QString>

#include <string>

QString ToEditText(const std::string& text);
std::string FromEditText(const QString& text);
