/*
 * Serves message texts from two fixed tables, English or Russian, chosen by the constructor flag.
 * Construction installs the object through SetMessageSource and destruction sets the source to
 * null instead of restoring an earlier one, so lifetimes must not overlap.
 */
#pragma once
// A message source with the few texts the record families use.

#include "model/MessageSource.h"

#include <map>

class TestMessages : public IMessageSource {
public:
    explicit TestMessages(bool english) : m_english(english) { SetMessageSource(this); }
    ~TestMessages() override { SetMessageSource(nullptr); }
    std::string Message(int id) const override {
        static const std::map<int, std::string> kEnglish{
            {2009, "Ending of work"}, {2010, "Overtime"}, {2012, "Dinner"},    {2014, "Free time"},
            {2015, "Self-education"}, {2017, "Support"},  {2019, "Discussion"}};
        static const std::map<int, std::string> kRussian{
            {2009, "Окончание работы"}, {2010, "Накладные"},       {2012, "Обед"},
            {2014, "Свободное время"},  {2015, "Самообразование"}, {2017, "Техподдержка"},
            {2019, "Обсуждение"}};
        const auto& table = m_english ? kEnglish : kRussian;
        auto it = table.find(id);
        // An id that is in neither table yields a visible placeholder instead of an error: 2011
        // gives "message 2011" in both languages.
        return it == table.end() ? "message " + std::to_string(id) : it->second;
    }
    bool IsEnglish() const override { return m_english; }

private:
    bool m_english;
};
