/*
 * Cuts a format text once into an ordered list of pieces, each a literal or a field, and renders
 * that list for every status. ShowsTime and NeedsTexts answer from the same pieces, so a caller
 * can plan its wake-ups and language loading before anything is rendered. GetWaybarJson puts a
 * rendered format and the status line into one JSON object.
 */
#include "tools/CtlFormat.h"

#include "model/JsonText.h"
#include "model/MessageIds.h"
#include "model/TextCodec.h"
#include "model/TimeText.h"
#include "tools/CtlText.h"

#include <utility>

namespace {

struct FieldName {
    const char* name;
    FormatField field;
};

// Names are compared exactly, so {Task} and { task } are unknown fields.
constexpr FieldName kFields[] = {
    {"task", FormatField::Task},         {"kind", FormatField::Kind},
    {"kindtext", FormatField::KindText}, {"start", FormatField::Start},
    {"elapsed", FormatField::Elapsed},   {"today", FormatField::Today},
    {"nonwork", FormatField::NonWork},   {"overhead", FormatField::Overhead},
    {"away", FormatField::Away},
};

std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    // Without this return, text of spaces alone would call substr with npos, which throws.
    if (begin == std::string::npos) {
        return std::string();
    }
    // For "  a b " the first non-space is at 2 and the last at 4, so 4 - 2 + 1 = 3 characters
    // remain: "a b".
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Waybar reads its text and tooltip as Pango markup: a title with "&" or "<"
// would otherwise show nothing at all.
std::string PangoText(const std::string& text) {
    std::string out;
    // One pass over the source, so the "&" of an entity just written is not escaped again. Going
    // byte by byte is fine in UTF-8, where these three characters never occur inside a longer one.
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

std::optional<StatusFormat> StatusFormat::Parse(const std::string& text, FormatError& error) {
    StatusFormat format;
    std::string literal;
    // Ends the literal collected so far as a piece of its own. It must run before a field is
    // added, or the text would land behind it. Adjacent fields leave no empty piece between them,
    // and the Task in a literal piece is a filler that Render does not read.
    const auto flushLiteral = [&] {
        if (!literal.empty()) {
            format.m_pieces.push_back(Piece{false, FormatField::Task, std::move(literal)});
            literal.clear();
        }
    };
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        // Doubled braces are tested first, so "{{task}}" becomes the plain text "{task}", while
        // "{{{task}}}" is the title between braces.
        if ((c == '{' || c == '}') && pos + 1 < text.size() && text[pos + 1] == c) {
            literal.push_back(c);
            ++pos;
            continue;
        }
        // A field's own closing brace is skipped below, so one met here on its own closes nothing.
        if (c == '}') {
            error = {kMsgCtlLoneBrace, ""};
            return std::nullopt;
        }
        if (c != '{') {
            literal.push_back(c);
            continue;
        }
        const size_t close = text.find('}', pos + 1);
        const size_t nextOpen = text.find('{', pos + 1);
        // When there is no further "{", nextOpen is npos, the largest size_t, and cannot be below
        // close. "{task {kind}" is refused because the second "{" comes before the first "}".
        if (close == std::string::npos || nextOpen < close) {
            error = {kMsgCtlUnclosedField, ""};
            return std::nullopt;
        }
        const std::string name = text.substr(pos + 1, close - pos - 1);
        const FieldName* found = nullptr;
        for (const FieldName& field : kFields) {
            if (name == field.name) {
                found = &field;
            }
        }
        // "{}" ends here too, as an empty name matches no entry.
        if (found == nullptr) {
            error = {kMsgCtlUnknownField, name};
            return std::nullopt;
        }
        flushLiteral();
        format.m_pieces.push_back(Piece{true, found->field, std::string()});
        pos = close;
    }
    flushLiteral();
    return format;
}

std::string StatusFormat::Render(const ServiceStatus& status, TimeValue now) const {
    // Taken once, so that all figures in a line belong to the same moment.
    const LiveFigures figures = GetLiveFigures(status, now);
    // {start} and {elapsed} depend on a running entry, but {task}, the kinds and {away} on
    // status.running; the totals are written in either case.
    const bool entry = HasRunningEntry(status);
    std::string out;
    for (const Piece& piece : m_pieces) {
        if (!piece.isField) {
            out += piece.text;
            continue;
        }
        switch (piece.field) {
        case FormatField::Task:
            out += status.running ? QuotedText(status.task) : std::string();
            break;
        case FormatField::Kind:
            out += status.running ? status.kind : "none";
            break;
        case FormatField::KindText:
            out += GetKindText(status.running ? status.kind : "none");
            break;
        case FormatField::Start:
            out += entry ? GetTimeText(status.started, true) : std::string();
            break;
        case FormatField::Elapsed:
            out += entry ? HoursMinutes(figures.elapsed) : std::string();
            break;
        case FormatField::Today:
            out += HoursMinutes(figures.today.work);
            break;
        case FormatField::NonWork:
            out += HoursMinutes(figures.today.nonWork);
            break;
        case FormatField::Overhead:
            out += HoursMinutes(figures.today.overhead);
            break;
        case FormatField::Away:
            out += status.running && status.away ? CtlMessage(kMsgCtlAway) : std::string();
            break;
        }
    }
    return out;
}

// {start} is not counted, since it stays the same for the whole entry: `follow` with "{task}
// {start}" sets no minute timer.
bool StatusFormat::ShowsTime() const {
    for (const Piece& piece : m_pieces) {
        if (piece.isField && (piece.field == FormatField::Elapsed || piece.field == FormatField::Today ||
                              piece.field == FormatField::NonWork || piece.field == FormatField::Overhead)) {
            return true;
        }
    }
    return false;
}

// {kind} is left out because its words are fixed. `follow` asks this before its loop to learn
// whether it must load the language.
bool StatusFormat::NeedsTexts() const {
    for (const Piece& piece : m_pieces) {
        if (piece.isField && (piece.field == FormatField::KindText || piece.field == FormatField::Away)) {
            return true;
        }
    }
    return false;
}

std::string GetWaybarJson(const ServiceStatus& status, const StatusFormat& format, TimeValue now) {
    // Here a program that is not running is "stopped", whereas the {kind} field writes "none".
    const std::string kind = status.running ? status.kind : "stopped";
    JsonWriter json;
    json.BeginObject();
    // With the default format and no running program the text is a single space, which Trim
    // reduces to nothing.
    json.Key("text").String(PangoText(Trim(format.Render(status, now))));
    json.Key("tooltip").String(PangoText(GetStatusLine(status, now)));
    json.Key("class").String(kind);
    json.Key("alt").String(status.running && status.away ? "away" : kind);
    json.EndObject();
    return json.Text();
}
