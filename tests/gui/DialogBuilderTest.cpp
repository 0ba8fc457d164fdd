/*
 * Checks that DialogBuilder turns a table of DlControl rows into Qt widgets of the right class,
 * text, place and behaviour. The sample rows in kControls, wrapped by kDialog, are built afresh on
 * an empty dialog for each fixture test, and the tests look widgets up by the row's id. Expected
 * geometry comes from the same DialogUnits the builder reports, so the unit arithmetic itself is
 * pinned separately, with fixed numbers and font metrics. The button tests use a host with its own
 * accept(), and the last test builds the program's own templates.
 */
#include "gui/DialogBuilder.h"
#include "i18n/Resources.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row gives id, kind, text, then x, y, width and height in dialog units, and the style bits.
// The order of rows matters: a label looks for its buddy among the rows after it, and a radio
// group runs from one DL_STYLE_GROUP_START row to the next. Rows with id -1 cannot be looked up.
// The tests repeat these ids and numbers literally, so change both together.
const DlControl kControls[] = {
    {-1, DL_ICON, "128", 4, 4, 21, 20, DL_STYLE_NONE},
    {1040, DL_LABEL, "&Name:", 30, 4, 40, 8, DL_STYLE_NONE},
    {-1, DL_LABEL, "Plain && simple", 30, 14, 40, 8, DL_STYLE_NONE},
    {1005, DL_EDIT, "", 75, 4, 100, 12, DL_STYLE_NONE},
    {1006, DL_EDIT, "", 75, 20, 100, 40, DL_STYLE_MULTILINE | DL_STYLE_READONLY | DL_STYLE_VSCROLL},
    {1007, DL_COMBO_BOX, "", 4, 64, 80, 100, DL_STYLE_DROPDOWN_LIST},
    {1009, DL_COMBO_BOX, "", 90, 64, 80, 100, DL_STYLE_NONE},
    {1001, DL_LIST_VIEW, "", 4, 80, 170, 50, DL_STYLE_MULTI_SELECT},
    {1002, DL_LIST_VIEW, "", 4, 132, 170, 30, DL_STYLE_NONE},
    {1003, DL_LIST_BOX, "", 180, 4, 60, 40, DL_STYLE_NONE},
    {1027, DL_DATE_TIME_PICKER, "", 180, 50, 60, 12, DL_STYLE_NONE},
    {1028, DL_DATE_TIME_PICKER, "", 180, 66, 60, 12, DL_STYLE_TIME_FORMAT | DL_STYLE_UPDOWN},
    {-1, DL_GROUP_BOX, "Reminder", 180, 80, 60, 60, DL_STYLE_NONE},
    {1056, DL_RADIO_BUTTON, "&Never", 184, 90, 50, 10, DL_STYLE_GROUP_START},
    {1057, DL_RADIO_BUTTON, "Daily", 184, 100, 50, 10, DL_STYLE_NONE},
    {1061, DL_RADIO_BUTTON, "Minute", 184, 114, 50, 10, DL_STYLE_GROUP_START},
    {1062, DL_RADIO_BUTTON, "Hour", 184, 124, 50, 10, DL_STYLE_NONE},
    {1065, DL_CHECK_BOX, "Flush", 4, 166, 60, 10, DL_STYLE_NONE},
    {1034, DL_BUTTON, "Copy", 70, 166, 50, 14, DL_STYLE_DISABLED},
    {1, DL_DEFAULT_BUTTON, "OK", 130, 166, 50, 14, DL_STYLE_NONE},
    {2, DL_BUTTON, "Cancel", 190, 166, 50, 14, DL_STYLE_NONE},
};
// The size, 250 by 184, is in dialog units like the rows. The count is taken from the array, so an
// added row is built without an edit here.
const DlDialog kDialog = {900, "Sample dialog", 250, 184, kControls, static_cast<int>(std::size(kControls))};

// Pairs a control id with the exact Qt class name its widget must report.
struct KindCase {
    int id;
    const char* className;
};

TEST(DialogUnits, MapEdgesWithRounding) {
    const DialogUnits units{6, 13};
    // A horizontal unit is a quarter of baseX and a vertical one an eighth of baseY, so 4 * 6 / 4
    // = 6 here and 8 * 13 / 8 = 13 below.
    EXPECT_EQ(units.ToPixelsX(4), 6);
    EXPECT_EQ(units.ToPixelsX(1), 2); // 1.5 rounds up
    EXPECT_EQ(units.ToPixelsY(8), 13);
    EXPECT_EQ(units.ToPixelsY(3), 5); // 4.875
    // Negative values round to the nearest pixel too: -4.875 becomes -5, where cutting off the
    // fraction would give -4.
    EXPECT_EQ(units.ToPixelsY(-3), -5);
    // Edges, not sizes, are mapped: neighbours meet without gaps.
    EXPECT_EQ(units.ToPixels(1, 1, 1, 1), QRect(2, 2, 1, 1));
    // The square at 1,1 above runs from 1.5 to 3 pixels across, rounded 2 to 3, so its width is 1;
    // rounding the size alone would give 2. Here the far edges are 3 and 3.25, which both become
    // 3.
    EXPECT_EQ(units.ToPixels(0, 0, 2, 2), QRect(0, 0, 3, 3));
}

TEST(DialogUnits, ComeFromTheFontMetrics) {
    QFont small = QApplication::font();
    // Sizes are set in pixels, so the two fonts compare the same way whatever the screen's
    // resolution.
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    const DialogUnits a = DialogUnits::FromFont(small);
    const DialogUnits b = DialogUnits::FromFont(large);
    EXPECT_EQ(a.baseY, QFontMetrics(small).height());
    EXPECT_EQ(b.baseY, QFontMetrics(large).height());
    EXPECT_GT(a.baseX, 0);
    EXPECT_GT(b.baseX, a.baseX);
    // The average width of the 52 letters, rounded.
    const int letters = QFontMetrics(large).horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounding baseX to a whole pixel shifts it by at most a half, which is 26 over 52 letters;
    // the bound of 52 leaves a full pixel per letter. With 540 pixels of letters, baseX is 10 and
    // the difference 20.
    EXPECT_LE(std::abs(b.baseX * 52 - letters), 52);
}

// The host is not shown in these tests: they read the state and geometry the builder leaves
// behind.
class DialogBuilderTest : public ::testing::Test {
protected:
    QDialog host;
    // Must stay below host: members are constructed in order of declaration, and the builder needs
    // a finished host to put its widgets on.
    DialogBuilder dialog{kDialog, &host};
};

TEST_F(DialogBuilderTest, EachControlKindBecomesItsWidget) {
    const KindCase cases[] = {
        {1040, "QLabel"},      {1005, "QLineEdit"},   {1006, "QPlainTextEdit"}, {1007, "QComboBox"},
        {1009, "QComboBox"},   {1001, "QTreeWidget"}, {1002, "QTreeWidget"},    {1003, "QListWidget"},
        {1027, "QDateEdit"},   {1028, "QTimeEdit"},   {1056, "QRadioButton"},   {1065, "QCheckBox"},
        {1034, "QPushButton"}, {1, "QPushButton"},    {2, "QPushButton"},
    };
    for (const KindCase& c : cases) {
        QWidget* widget = dialog.Control(c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        // The name comes from the meta-object and is compared exactly, so a subclass with its own
        // Q_OBJECT would fail here.
        EXPECT_STREQ(widget->metaObject()->className(), c.className) << c.id;
        EXPECT_EQ(ControlId(widget), c.id);
    }
    // Three rows share -1, so it cannot name one control and must give null, just like an id that
    // is in no row.
    EXPECT_EQ(dialog.Control(-1), nullptr);
    EXPECT_EQ(dialog.Control(4711), nullptr);
    EXPECT_EQ(dialog.FindControl<QPushButton>(1040), nullptr) << "wrong type gives null";
    // Controls without a number exist all the same.
    EXPECT_EQ(host.findChildren<QGroupBox*>().size(), 1);
    // The three are the icon, "&Name:" and "Plain && simple"; an icon is a QLabel holding a
    // pixmap.
    EXPECT_EQ(host.findChildren<QLabel*>().size(), 3);
}

TEST_F(DialogBuilderTest, TextsCaptionAndSize) {
    EXPECT_EQ(host.windowTitle(), QStringLiteral("Sample dialog"));
    EXPECT_EQ(dialog.FindControl<QPushButton>(1)->text(), QStringLiteral("OK"));
    // The ampersand stays in the text, because Qt itself reads it as the mnemonic mark.
    EXPECT_EQ(dialog.FindControl<QRadioButton>(1056)->text(), QStringLiteral("&Never"));
    const QSize size(dialog.Units().ToPixelsX(250), dialog.Units().ToPixelsY(184));
    EXPECT_EQ(dialog.DialogSize(), size);
    // Equal minimum and maximum make the host a fixed size, which is what the builder does when no
    // Sizing is passed.
    EXPECT_EQ(host.minimumSize(), size);
    EXPECT_EQ(host.maximumSize(), size);
}

TEST_F(DialogBuilderTest, ControlsArePlacedInDialogUnitsOfTheHostFont) {
    const DialogUnits& u = dialog.Units();
    EXPECT_EQ(u.baseY, QFontMetrics(host.font()).height());
    EXPECT_EQ(dialog.Control(1)->geometry(), u.ToPixels(130, 166, 50, 14));
    EXPECT_EQ(dialog.Control(1001)->geometry(), u.ToPixels(4, 80, 170, 50));
    EXPECT_EQ(dialog.Control(1006)->geometry(), u.ToPixels(75, 20, 100, 40));
    // A closed combo box is one line high, not the template's dropped-down height.
    const QRect combo = dialog.Control(1007)->geometry();
    EXPECT_EQ(combo.topLeft(), u.ToPixels(4, 64, 80, 100).topLeft());
    EXPECT_EQ(combo.width(), u.ToPixels(4, 64, 80, 100).width());
    // 100 units are 12.5 times baseY, so the bound is about six text lines: loose enough for
    // different widget styles, yet far below the dropped-down height.
    EXPECT_LT(combo.height(), u.ToPixelsY(100) / 2);
}

TEST_F(DialogBuilderTest, StyleBitsAreApplied) {
    EXPECT_FALSE(dialog.FindControl<QComboBox>(1007)->isEditable());
    EXPECT_TRUE(dialog.FindControl<QComboBox>(1009)->isEditable());
    EXPECT_TRUE(dialog.FindControl<QPlainTextEdit>(1006)->isReadOnly());
    EXPECT_FALSE(dialog.FindControl<QLineEdit>(1005)->isReadOnly());
    auto* multi = dialog.FindControl<QTreeWidget>(1001);
    // Rows 1001 and 1002 differ in DL_STYLE_MULTI_SELECT, so each of the two selection modes is
    // seen once.
    EXPECT_EQ(multi->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(multi->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(multi->rootIsDecorated());
    EXPECT_EQ(dialog.FindControl<QTreeWidget>(1002)->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(dialog.FindControl<QDateEdit>(1027)->calendarPopup());
    EXPECT_FALSE(dialog.FindControl<QTimeEdit>(1028)->calendarPopup());
    EXPECT_FALSE(dialog.Control(1034)->isEnabled());
    EXPECT_TRUE(dialog.Control(1)->isEnabled());
    EXPECT_TRUE(dialog.FindControl<QPushButton>(1)->isDefault());
    EXPECT_FALSE(dialog.FindControl<QPushButton>(2)->isDefault());
}

TEST_F(DialogBuilderTest, RadioGroupsStartAtTheirMarkedButton) {
    auto* never = dialog.FindControl<QRadioButton>(1056);
    auto* daily = dialog.FindControl<QRadioButton>(1057);
    auto* minute = dialog.FindControl<QRadioButton>(1061);
    auto* hour = dialog.FindControl<QRadioButton>(1062);
    // Qt makes sibling radio buttons with autoExclusive one group unless they are put in button
    // groups, so without the split checking daily would also clear hour.
    never->setChecked(true);
    hour->setChecked(true);
    daily->setChecked(true);
    EXPECT_FALSE(never->isChecked()) << "same group: exclusive";
    EXPECT_TRUE(hour->isChecked()) << "other group untouched";
    minute->setChecked(true);
    EXPECT_FALSE(hour->isChecked());
    EXPECT_TRUE(daily->isChecked());
}

TEST_F(DialogBuilderTest, LabelMnemonicFocusesTheNextControl) {
    // The next row after 1040 is another label, so the buddy is found past it, at the edit 1005.
    EXPECT_EQ(dialog.FindControl<QLabel>(1040)->buddy(), dialog.Control(1005));
    for (QLabel* label : host.findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("&&"))) {
            EXPECT_EQ(label->buddy(), nullptr) << "a doubled ampersand is no mnemonic";
        }
    }
}

TEST_F(DialogBuilderTest, IconControlShowsTheProgramIconAtIconSize) {
    QLabel* icon = nullptr;
    for (QLabel* label : host.findChildren<QLabel*>()) {
        // The icon row has id -1, so its label is recognised by having a pixmap.
        if (!label->pixmap().isNull()) {
            icon = label;
        }
    }
    ASSERT_NE(icon, nullptr);
    // The size is 32 by 32 pixels, not the row's 21 by 20 units; only the position is mapped from
    // the template.
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(icon->pos(), QPoint(dialog.Units().ToPixelsX(4), dialog.Units().ToPixelsY(4)));
}

// Counts the calls of accept() and closes only while valid is set, which shows that the OK button
// goes through the virtual method.
class ValidatingDialog : public QDialog {
public:
    void accept() override {
        ++acceptCalls;
        if (valid) {
            QDialog::accept();
        }
    }
    int acceptCalls = 0;
    bool valid = false;
};

TEST(DialogTemplateButtons, OkAndCancelCloseTheDialogThroughItsOwnAccept) {
    ValidatingDialog host;
    DialogBuilder dialog(kDialog, &host);
    host.show();
    dialog.FindControl<QPushButton>(1)->click();
    EXPECT_EQ(host.acceptCalls, 1);
    EXPECT_TRUE(host.isVisible()) << "the dialog's check kept it open";
    host.valid = true;
    dialog.FindControl<QPushButton>(1)->click();
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.result(), QDialog::Accepted);

    host.show();
    // valid is still true, so a Cancel that went through accept() would end as Accepted here.
    dialog.FindControl<QPushButton>(2)->click();
    EXPECT_FALSE(host.isVisible());
    EXPECT_EQ(host.result(), QDialog::Rejected);
}

TEST(DialogTemplateButtons, ResizableHostTakesTheTemplateSizeWithoutBeingFixed) {
    // A plain QWidget serves as host here, so the builder cannot count on a QDialog.
    QWidget host;
    DialogBuilder dialog(kDialog, &host, DialogBuilder::Sizing::Resizable);
    EXPECT_EQ(host.size(), dialog.DialogSize());
    EXPECT_NE(host.maximumSize(), dialog.DialogSize());
}

// Every template of the program builds, with each numbered control findable.
TEST(DialogTemplateTables, EveryProgramDialogBuilds) {
    for (const int id : {100, 101, 131, 133, 135, 136, 137, 139}) {
        const DlDialog* resource = FindDialog(id);
        ASSERT_NE(resource, nullptr) << id;
        QDialog host;
        DialogBuilder dialog(*resource, &host);
        for (int i = 0; i < resource->controlCount; ++i) {
            const DlControl& control = resource->controls[i];
            // Rows without a positive id have no lookup; the count of children below covers them.
            if (control.id > 0) {
                EXPECT_NE(dialog.Control(control.id), nullptr)
                    << "dialog " << id << " control " << control.id;
            }
        }
        // One direct child per row: a row that was dropped, or one that added a second widget to
        // the host, changes the count.
        EXPECT_EQ(host.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), resource->controlCount)
            << id;
    }
}

} // namespace
