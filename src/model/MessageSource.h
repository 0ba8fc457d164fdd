#pragma once
// How the model reaches the numbered texts of the active language without
// knowing the tables: the program installs the resource layer's source at
// start; tests install theirs.

#include <string>

class IMessageSource {
public:
    virtual ~IMessageSource() = default;
    // The text of message `id` in the active language (UTF-8); empty when unknown.
    virtual std::string Message(int id) const = 0;
    // True when the English set is active (weekday names, predefined catalogue).
    virtual bool IsEnglish() const = 0;
};

// Installs the source used by LoadMessage/IsEnglishActive; nullptr removes it.
void SetMessageSource(const IMessageSource* source);
const IMessageSource* GetMessageSource();

// The active text of message `id`; empty when no source is installed.
std::string LoadMessage(int id);
bool IsEnglishActive();

// printf-style formatting of a message pattern (%d, %s, %ld ...), as the
// message boxes and texts of the program need it.
std::string FormatText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
