#pragma once
// The user's own status line, `--format`: text with fields in braces, read
// once and rendered for every status. Also waybar's JSON, whose text is one.

#include "tools/CtlStatus.h"

#include <optional>
#include <string>
#include <vector>

enum class FormatField {
    Task,     // the title
    Kind,     // work, non-work, overhead, none: fixed words for scripts
    KindText, // the kind in the user's language
    Start,    // HH:MM of the current entry's start
    Elapsed,  // H:MM of the current entry
    Today,    // today's work, live
    NonWork,  // today's non-work, live
    Overhead, // today's overhead, live
    Away,     // the user's-language word for away, or nothing
};

// Why a format was refused: a message number and the text it names.
struct FormatError {
    int messageId = 0;
    std::string detail;
};

class StatusFormat {
public:
    // {task} {kind} {kindtext} {start} {elapsed} {today} {nonwork} {overhead}
    // {away}, and {{ and }} for the braces themselves. nullopt for anything else.
    static std::optional<StatusFormat> Parse(const std::string& text, FormatError& error);

    // {start} and {elapsed} are empty without a running entry; the totals are
    // 0:00 while the program is not running. Titles are made one-line.
    std::string Render(const ServiceStatus& status, TimeValue now) const;
    // A field that changes as time passes: the output must be redrawn each minute.
    bool ShowsTime() const;
    // A field in the user's language: rendering it needs the message tables.
    bool NeedsTexts() const;

private:
    struct Piece {
        bool isField = false;
        FormatField field = FormatField::Task;
        std::string text;
    };
    std::vector<Piece> m_pieces;
};

// What waybar's text is without --format.
constexpr char kDefaultWaybarFormat[] = "{task} {elapsed}";

// {"text","tooltip","class","alt"}: the text by `format` (spaces at its ends
// trimmed, so that nothing shown hides the module), the status line as the
// tooltip, the kind as the class ("stopped" while the program is not running),
// and "away" or the class as alt. Text and tooltip are Pango markup, as waybar
// reads them: "&", "<" and ">" are written as entities.
std::string GetWaybarJson(const ServiceStatus& status, const StatusFormat& format, TimeValue now);
