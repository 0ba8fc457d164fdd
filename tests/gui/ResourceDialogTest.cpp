// The base of the template dialogs: what every dialog built on it gets from
// its tables (tooltips, anchors and minimum size), its remembered rectangle,
// and radio groups exchanged by position.

#include "gui/ResourceDialog.h"
#include "gui/ToolTips.h"
#include "i18n/ControlIds.h"
#include "model/MessageIds.h"
#include "support/ScopedLanguage.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSizeGrip>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Two radio groups with a check box inside the first, a stretching list,
// an edit that widens, and the two buttons in the bottom-right corner.
const DlControl kControls[] = {
    {1014, DL_EDIT, "", 7, 7, 150, 12, DL_STYLE_NONE},
    {1001, DL_LIST_BOX, "", 7, 24, 150, 60, DL_STYLE_NONE},
    {-1, DL_GROUP_BOX, "Reminder", 165, 7, 90, 77, DL_STYLE_NONE},
    {1056, DL_RADIO_BUTTON, "Never", 170, 17, 80, 10, DL_STYLE_GROUP_START},
    {1057, DL_RADIO_BUTTON, "Daily", 170, 28, 80, 10, DL_STYLE_NONE},
    {1066, DL_CHECK_BOX, "At launch", 170, 39, 80, 10, DL_STYLE_NONE},
    {1058, DL_RADIO_BUTTON, "Hourly", 170, 50, 80, 10, DL_STYLE_NONE},
    {1061, DL_RADIO_BUTTON, "Minute", 170, 61, 80, 10, DL_STYLE_GROUP_START},
    {1062, DL_RADIO_BUTTON, "Hour", 170, 72, 80, 10, DL_STYLE_NONE},
    {kIdOk, DL_DEFAULT_BUTTON, "OK", 151, 92, 50, 14, DL_STYLE_NONE},
    {kIdCancel, DL_BUTTON, "Cancel", 205, 92, 50, 14, DL_STYLE_NONE},
};
const DlDialog kDialog = {900, "Sample", 262, 112, kControls, static_cast<int>(std::size(kControls))};

constexpr ControlTip kTips[] = {{1014, 2069}, {kIdOk, 2079}, {4242, 2080}};
constexpr ControlAnchors kAnchors[] = {
    {1014, 6, 3}, {1001, 6, 6}, {kIdOk, 5, 5}, {kIdCancel, 5, 5}, {kIdcSizeGrip, 5, 5},
};

class SampleDialog : public ResourceDialog {
public:
    explicit SampleDialog(DialogBuilder::Sizing sizing) { BuildFromTemplate(&kDialog, sizing); }
    using ResourceDialog::AddToolTips;
    using ResourceDialog::SetUpLayout;
};

QRect Geometry(const ResourceDialog& dialog, int id) {
    return dialog.Control(id)->geometry();
}

TEST(ResourceDialog, ToolTipsComeFromTheTableInTheActiveLanguage) {
    const ScopedLanguage english(true);
    SampleDialog dialog(DialogBuilder::Sizing::Fixed);
    dialog.AddToolTips(kTips); // 4242 is no control of the dialog: passed over
    ASSERT_FALSE(GetMessageText(kMsgTipWorkerName).empty());
    EXPECT_EQ(dialog.Control(1014)->toolTip(),
              FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipWorkerName))));
    EXPECT_EQ(dialog.Control(kIdOk)->toolTip(),
              FormatToolTip(QString::fromStdString(GetMessageText(kMsgTipReportSave))));
    EXPECT_TRUE(dialog.Control(kIdCancel)->toolTip().isEmpty());
    EXPECT_TRUE(dialog.Control(1001)->toolTip().isEmpty());
}

TEST(ResourceDialog, LayoutFollowsTheAnchorsAndKeepsTheTemplateSizeAsMinimum) {
    SampleDialog dialog(DialogBuilder::Sizing::Resizable);
    const QSize initial = dialog.Template()->DialogSize();
    dialog.SetUpLayout(QSize(290, 236), kAnchors);
    ASSERT_NE(dialog.Layout(), nullptr);
    // The template is smaller than the starting minimum: the recorded size wins.
    EXPECT_EQ(dialog.minimumSize(), initial);

    auto* grip = dialog.findChild<QSizeGrip*>();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(ControlId(grip), kIdcSizeGrip);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(initial.width() - 1, initial.height() - 1));

    const QRect edit = Geometry(dialog, 1014);
    const QRect list = Geometry(dialog, 1001);
    const QRect ok = Geometry(dialog, kIdOk);
    const QRect never = Geometry(dialog, 1056); // no anchors: scales
    dialog.show();
    dialog.resize(initial.width() * 2, initial.height() + 60);
    const int dx = initial.width();
    EXPECT_EQ(Geometry(dialog, 1014), edit.adjusted(0, 0, dx, 0));
    EXPECT_EQ(Geometry(dialog, 1001), list.adjusted(0, 0, dx, 60));
    EXPECT_EQ(Geometry(dialog, kIdOk), ok.translated(dx, 60));
    EXPECT_EQ(Geometry(dialog, 1056).left(), never.left() * 2);
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(dialog.width() - 1, dialog.height() - 1));
}

TEST(ResourceDialog, RememberedRectangleComesBackAsItWasStored) {
    SampleDialog dialog(DialogBuilder::Sizing::Resizable);
    dialog.SetUpLayout(QSize(290, 236), kAnchors);
    const int okMargin = dialog.width() - Geometry(dialog, kIdOk).right();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const StoredRect stored{screen.left() + 40, screen.top() + 30, screen.left() + 540, screen.top() + 430};
    ASSERT_TRUE(dialog.RestoreRect(stored));
    dialog.show(); // as a dialog opens: restored first, then shown
    EXPECT_EQ(dialog.ReadRect(), stored);
    // The controls were laid out for the restored size.
    EXPECT_EQ(dialog.width() - Geometry(dialog, kIdOk).right(), okMargin);

    // Nothing remembered yet (all zero) or a rectangle turned inside out: the dialog stays.
    for (const StoredRect& none : {StoredRect{}, StoredRect{500, 400, 100, 100}}) {
        EXPECT_FALSE(dialog.RestoreRect(none));
        EXPECT_EQ(dialog.ReadRect(), stored);
    }

    // Edges at the 32-bit limits: the dialog still comes up whole on the screen.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    ASSERT_TRUE(dialog.RestoreRect(StoredRect{kMin, kMin, kMax, kMax}));
    EXPECT_TRUE(screen.contains(dialog.geometry()));
}

TEST(ResourceDialog, RadioGroupsAreExchangedByPosition) {
    SampleDialog dialog(DialogBuilder::Sizing::Fixed);
    const int first[] = {1056, 1057, 1058}; // the check box between them does not count
    struct Case {
        const char* name;
        int32_t value;
        int checked; // index into `first`, -1 for none
    };
    const Case cases[] = {
        {"first", 0, 0},
        {"second", 1, 1},
        {"third, after the check box", 2, 2},
        {"one past the group", 3, -1},
        {"negative", -1, -1},
        {"far outside", std::numeric_limits<int32_t>::max(), -1},
    };
    dialog.SetRadioPosition(1061, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialog.SetRadioPosition(1056, c.value);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog.FindControl<QRadioButton>(first[i])->isChecked(), i == c.checked) << first[i];
        }
        EXPECT_EQ(dialog.RadioPosition(1056, c.value), c.value);
        // The next group starts its own positions and is left alone.
        EXPECT_TRUE(dialog.FindControl<QRadioButton>(1062)->isChecked());
        EXPECT_FALSE(dialog.FindControl<QRadioButton>(1061)->isChecked());
    }

    // After all were off, the user's click is read back by its position.
    dialog.SetRadioPosition(1056, 7);
    dialog.FindControl<QRadioButton>(1058)->click();
    EXPECT_EQ(dialog.RadioPosition(1056, 7), 2);
    EXPECT_EQ(dialog.RadioPosition(1061, 7), 1);
    // A button that does not start a group names no group.
    EXPECT_EQ(dialog.RadioPosition(1057, 5), 5);
}

TEST(ResourceDialog, FixedDialogGrowsUntilNoButtonTextIsCutOff) {
    // The check box's text is far wider than its template rectangle.
    const DlControl controls[] = {
        {-1, DL_GROUP_BOX, "Box", 7, 7, 60, 40, DL_STYLE_NONE},
        {1066, DL_CHECK_BOX, "A text much wider than its narrow box", 14, 18, 50, 10, DL_STYLE_NONE},
        {1056, DL_RADIO_BUTTON, "Short", 14, 30, 50, 10, DL_STYLE_GROUP_START},
        {-1, DL_LABEL, "Left", 7, 52, 20, 8, DL_STYLE_NONE},
        {kIdOk, DL_DEFAULT_BUTTON, "OK", 20, 62, 50, 14, DL_STYLE_NONE},
    };
    const DlDialog narrow = {901, "Narrow", 74, 82, controls, static_cast<int>(std::size(controls))};
    class NarrowDialog : public ResourceDialog {
    public:
        explicit NarrowDialog(const DlDialog& dialog) {
            BuildFromTemplate(&dialog, DialogBuilder::Sizing::Fixed);
        }
        using ResourceDialog::FitButtonTexts;
    } dialog(narrow);
    const QSize before = dialog.size();
    auto* box = dialog.FindControl<QCheckBox>(1066);
    const QRect boxBefore = box->geometry();
    const QRect radio = Geometry(dialog, 1056);
    const QRect label = dialog.findChildren<QLabel*>().front()->geometry();
    const QRect ok = Geometry(dialog, kIdOk);
    const int shortfall = box->sizeHint().width() - boxBefore.width();
    ASSERT_GT(shortfall, 0);

    dialog.FitButtonTexts();
    EXPECT_EQ(box->geometry(), boxBefore.adjusted(0, 0, shortfall, 0));
    EXPECT_EQ(Geometry(dialog, 1056), radio.adjusted(0, 0, shortfall, 0)); // same column
    EXPECT_EQ(dialog.findChildren<QLabel*>().front()->geometry(), label);  // narrower: stays
    EXPECT_EQ(Geometry(dialog, kIdOk), ok.translated(shortfall, 0));
    EXPECT_EQ(dialog.size(), before + QSize(shortfall, 0));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    // Once everything fits nothing moves.
    dialog.FitButtonTexts();
    EXPECT_EQ(dialog.size(), before + QSize(shortfall, 0));
}

} // namespace
