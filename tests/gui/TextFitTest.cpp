// No window cuts a text: every window of the program in both languages, with
// the desktop's font and with one half as large again, as each opens. The
// test runs once at scale 1 and once with QT_SCALE_FACTOR=2 (see CMakeLists).

#include "gui/TextFit.h"
#include "gui/QtTranslation.h"
#include "gui/SampleWindows.h"
#include "support/ScopedLanguage.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FitCase {
    bool english;
    double fontScale;
};

std::string CaseName(const FitCase& c) {
    return std::string(c.english ? "English" : "Russian") + (c.fontScale > 1.0 ? "LargeFont" : "DefaultFont");
}

// The case by name in test listings (the bytes of the struct hold padding).
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << CaseName(c);
}

class TextFit : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override {
        m_font = QApplication::font();
        QFont font = m_font;
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * GetParam().fontScale);
        } else {
            font.setPixelSize(static_cast<int>(font.pixelSize() * GetParam().fontScale));
        }
        QApplication::setFont(font);
        UseQtTranslation(!GetParam().english);
    }
    void TearDown() override {
        UseQtTranslation(false);
        QApplication::setFont(m_font);
    }

    QFont m_font;
};

TEST_P(TextFit, EveryWindowShowsEveryTextWhole) {
    const ScopedLanguage language(GetParam().english);
    SampleWindows samples;
    for (const SampleWindow& sample : samples.Windows()) {
        std::unique_ptr<QWidget> window = sample.build();
        ASSERT_NE(window, nullptr) << sample.name;
        window->show();
        QApplication::processEvents();
        const std::vector<ClippedText> clipped = FindClippedTexts(*window);
        EXPECT_TRUE(clipped.empty()) << sample.name << " cuts:\n" << Describe(clipped).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, TextFit,
                         ::testing::Values(FitCase{true, 1.0}, FitCase{false, 1.0}, FitCase{true, 1.5},
                                           FitCase{false, 1.5}),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return CaseName(info.param); });

} // namespace
