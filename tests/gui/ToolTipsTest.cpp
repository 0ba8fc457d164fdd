/*
 * Checks how tool tip texts are wrapped, turned into markup and set on a control. Widths are
 * measured in QToolTip's font and compared with the limit line by line, while word lists show that
 * wrapping changed nothing but the white space. The last test takes a real message through
 * ToolTips::Add and reads it back from the control.
 */
#include "gui/ToolTips.h"
#include "i18n/Resources.h"
#include "model/MessageIds.h"

#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Splits at any run of white space, so two texts compare equal when they differ only in where
// their lines break.
QStringList Words(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

TEST(ToolTips, LongTextIsWrappedToTheMaximumWidthKeepingWordsAndBreaks) {
    const QString text = QStringLiteral(
        "List of work tasks done.\nCurrent task is marked with the '==>' symbol.\nYou can change/edit list "
        "of work "
        "tasks for today only, and this sentence goes on long enough to need several lines of its own.");
    const QFontMetrics metrics(QToolTip::font());
    const QString wrapped = WrapToolTipLines(text, metrics, 300);
    for (const QString& line : wrapped.split(QLatin1Char('\n'))) {
        EXPECT_LE(metrics.horizontalAdvance(line), 300) << line.toStdString();
    }
    // The source has two breaks of its own, so the wrapped text needs at least three.
    EXPECT_GT(wrapped.count(QLatin1Char('\n')), text.count(QLatin1Char('\n'))) << "the long line was broken";
    EXPECT_EQ(Words(wrapped), Words(text));
    EXPECT_TRUE(wrapped.startsWith(QStringLiteral("List of work tasks done.\nCurrent task")))
        << "short lines and their own breaks stay as written";
}

TEST(ToolTips, ShortTextIsUnchanged) {
    const QString text = QStringLiteral("Work time summary for selected day.");
    EXPECT_EQ(WrapToolTipLines(text, QFontMetrics(QToolTip::font()), 300), text);
    // A short text with nothing to escape must come back as plain text, without markup around it.
    EXPECT_EQ(FormatToolTip(text), text);
}

TEST(ToolTips, AWordWiderThanALineIsBrokenInside) {
    const QFontMetrics metrics(QToolTip::font());
    const QString word(200, QLatin1Char('W'));
    const QString wrapped = WrapToolTipLines(QStringLiteral("a ") + word, metrics, 100);
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    // One line for "a" and at least two for the long word.
    ASSERT_GT(lines.size(), 2);
    EXPECT_EQ(lines.first(), QStringLiteral("a"));
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), 100);
        EXPECT_FALSE(line.isEmpty());
    }
    // Joined without a separator, the pieces must give the word back exactly, so no hyphen or
    // space may be put in at a break.
    EXPECT_EQ(lines.mid(1).join(QString()), word);
}

TEST(ToolTips, TextThatLooksLikeMarkupIsShownLiterally) {
    const QString text = QStringLiteral("<b>not bold</b> & <i>not italic</i>");
    const QString tip = FormatToolTip(text);
    // Qt uses this same guess to choose between plain and rich text, and only as rich text are the
    // escaped characters turned back into "<" and "&".
    EXPECT_TRUE(Qt::mightBeRichText(tip));
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp; &lt;i&gt;")));
    EXPECT_TRUE(tip.contains(QStringLiteral("white-space:pre")));
}

TEST(ToolTips, RegistersTheMessageTextOnTheControl) {
    QLabel control;
    const ToolTips tips;
    // With an empty message the comparisons below would pass without testing anything.
    ASSERT_FALSE(GetMessageText(kMsgTipWorkList).empty());
    tips.Add(&control, GetMessageText(kMsgTipWorkList));
    const QString tip = control.toolTip();
    EXPECT_EQ(Words(tip), Words(QString::fromStdString(GetMessageText(kMsgTipWorkList))));
    for (const QString& line : tip.split(QLatin1Char('\n'))) {
        EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(line), kToolTipMaxWidth);
    }
    tips.Add(nullptr, GetMessageText(kMsgTipWorkList)); // no control, nothing to do
}

} // namespace
