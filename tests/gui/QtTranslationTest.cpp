// Qt's own texts follow the interface language: a Russian run's message
// boxes, calendar and edit menus read Russian, an English run's English,
// also after a Russian one in the same process.

#include "gui/QtTranslation.h"
#include "gui/DialogTestSupport.h"
#include "gui/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <map>

namespace {

std::map<QMessageBox::StandardButton, QString> ButtonTexts() {
    std::map<QMessageBox::StandardButton, QString> texts;
    for (MessageButtons buttons : {MessageButtons::Ok, MessageButtons::YesNoCancel}) {
        QMessageBox box;
        QtMessageBoxes::Prepare(box, "text", buttons, MessageIcon::Question);
        for (QAbstractButton* button : box.buttons()) {
            texts[box.standardButton(button)] = button->text().remove(QLatin1Char('&'));
        }
    }
    return texts;
}

// Leaves the process as an English run whatever the test did.
class QtTranslationTest : public ::testing::Test {
protected:
    void TearDown() override { UseQtTranslation(false); }
};

TEST_F(QtTranslationTest, StandardButtonsAndCalendarSpeakTheInterfaceLanguage) {
    ASSERT_TRUE(UseQtTranslation(true)) << "qtbase_ru.qm must be in " << QtTranslationsFolder().toStdString();
    auto texts = ButtonTexts();
    EXPECT_EQ(texts[QMessageBox::Yes], QStringLiteral("Да"));
    EXPECT_EQ(texts[QMessageBox::No], QStringLiteral("Нет"));
    EXPECT_EQ(texts[QMessageBox::Cancel], QStringLiteral("Отмена"));
    EXPECT_FALSE(texts[QMessageBox::Ok].isEmpty());
    {
        QMessageBox box;
        QtMessageBoxes::Prepare(box, "Удалить выбранную задачу?", MessageButtons::YesNoCancel,
                                MessageIcon::Question);
        SaveScreenshot(box, QStringLiteral("message-box-ru"));
    }
    // The edits' context menus come from the same translation.
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Отменить действие"));
    {
        QCalendarWidget calendar;
        EXPECT_EQ(calendar.locale().language(), QLocale::Russian);
        EXPECT_EQ(calendar.locale().standaloneMonthName(1), QLocale(QLocale::Russian).standaloneMonthName(1));
        SaveScreenshot(calendar, QStringLiteral("calendar-ru"));
    }
    // Asked twice, one translation stays installed.
    EXPECT_TRUE(UseQtTranslation(true));

    EXPECT_TRUE(UseQtTranslation(false));
    texts = ButtonTexts();
    EXPECT_EQ(texts[QMessageBox::Yes], QStringLiteral("Yes"));
    EXPECT_EQ(texts[QMessageBox::No], QStringLiteral("No"));
    EXPECT_EQ(texts[QMessageBox::Cancel], QStringLiteral("Cancel"));
    EXPECT_EQ(texts[QMessageBox::Ok], QStringLiteral("OK"));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QStringLiteral("&Undo"));
    QCalendarWidget calendar;
    EXPECT_EQ(calendar.locale().language(), QLocale::English);
}

} // namespace
