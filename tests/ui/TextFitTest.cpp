// Every window at the default font and a large one, and (run again under QT_SCALE_FACTOR=2) at
// twice the scale: the texts of its labels, buttons, lists and fields fit the rectangles they are
// drawn in, the fields their longest values, and the window stays one size the user cannot
// change, never below the size it was designed with.
#include "ComboField.h"
#include "FontScope.h"
#include "device/Cmanager.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"
#include "ui/FormAddNumber.h"
#include "ui/FormMain.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"
#include "ui/RegionMapWindow.h"
#include "ui_FormMain.h"
#include "ui_RegionPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The gap Qt leaves between a button's picture and its text, and on each side of a field's text.
constexpr int iconGap = 4;
constexpr int editMargin = 2;

QString Shown(QString text) {
    return text.remove(QLatin1Char('&'));
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

std::string Name(const QWidget* widget) {
    return widget->objectName().toStdString();
}

// The width a line edit gives its text: the style's contents, less the text margins and the
// margin the edit keeps on each side. One pixel more than the text keeps the cursor after the
// last character from scrolling the first one away.
void ExpectFits(const QLineEdit* edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const int room = contents.marginsRemoved(edit->textMargins()).width() - 2 * editMargin;
    EXPECT_LT(edit->fontMetrics().horizontalAdvance(text), room)
        << Name(edit) << " \"" << text.toStdString() << "\"";
}

void ExpectFits(const QLabel* label) {
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
        EXPECT_GE(room.height(),
                  label->heightForWidth(label->width()) - (label->height() - room.height()))
            << Name(label);
        return;
    }
    EXPECT_LE(WidestLine(label->fontMetrics(), Shown(label->text())), room.width()) << Name(label);
    EXPECT_GE(room.height(), label->fontMetrics().height()) << Name(label);
}

void ExpectFits(const QAbstractButton* button) {
    if (button->text().isEmpty())
        return;
    int room = 0;
    if (auto* box = qobject_cast<const QCheckBox*>(button)) {
        QStyleOptionButton option;
        option.initFrom(box);
        room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
    } else {
        QStyleOptionButton option;
        option.initFrom(button);
        room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
        if (!button->icon().isNull())
            room -= button->iconSize().width() + iconGap;
    }
    EXPECT_LE(WidestLine(button->fontMetrics(), Shown(button->text())), room) << Name(button);
    EXPECT_GE(button->height(), button->fontMetrics().height()) << Name(button);
}

void ExpectFits(const QComboBox* list) {
    const QRect field = ComboTextField(list);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
            << Name(list) << " \"" << list->itemText(i).toStdString() << "\"";
}

void ExpectFits(const QTabBar* tabs) {
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect tab = tabs->tabRect(i);
        EXPECT_TRUE(tabs->rect().contains(tab)) << "tab " << i;
        EXPECT_LE(tabs->fontMetrics().horizontalAdvance(Shown(tabs->tabText(i))), tab.width())
            << "tab " << i;
    }
}

void ExpectFits(const QTreeWidget* list) {
    const QRect view = list->viewport()->rect();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        const QRect row = list->visualItemRect(item);
        EXPECT_TRUE(view.contains(row)) << Name(list) << " row " << i;
        EXPECT_LE(list->fontMetrics().horizontalAdvance(item->text(0)), row.width())
            << Name(list) << " row " << i;
    }
}

// Every control of `window` that is in view: inside the window, and its text fits. A field's
// own text is checked, and `longest` holds the longest value of the fields that take numbers.
void ExpectEverythingFits(QWidget* window,
                          const std::vector<std::pair<QLineEdit*, QString>>& longest = {}) {
    for (QLayout* layout : window->findChildren<QLayout*>())
        layout->activate();
    const QRect area = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        SCOPED_TRACE(Name(widget));
        if (widget->parentWidget() == window || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QLabel*>(widget)) {
            EXPECT_TRUE(area.contains(QRect(widget->mapTo(window, QPoint()), widget->size())))
                << Name(widget) << " lies outside its window";
        }
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            if (!edit->text().isEmpty())
                ExpectFits(edit, edit->displayText());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            ExpectFits(label);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            ExpectFits(button);
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            ExpectFits(list);
        } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            ExpectFits(tabs);
        } else if (auto* numbers = qobject_cast<QTreeWidget*>(widget)) {
            ExpectFits(numbers);
        }
    }
    for (const auto& [edit, text] : longest) {
        if (edit->isVisibleTo(window))
            ExpectFits(edit, text);
    }
}

void ExpectFixed(const QWidget* window) {
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << Name(window);
    EXPECT_EQ(window->size(), window->minimumSize()) << Name(window);
}

// The designed size is where a window starts; a font that needs more room makes it larger.
void ExpectAtLeast(const QSize& size, const QSize& design) {
    EXPECT_GE(size.width(), design.width());
    EXPECT_GE(size.height(), design.height());
}

// A font of `points` (0: the default font), set before the windows are made or, as a desktop's
// settings change while the program runs, once they are.
struct FontCase {
    int points;
    bool whileRunning;
};

class TextFit : public ::testing::TestWithParam<FontCase> {
protected:
    void SetUp() override {
        if (!GetParam().whileRunning)
            font = std::make_unique<FontScope>(GetParam().points);
        window = std::make_unique<TFMain>();
        addNumber = std::make_unique<TFAddNumber>(window.get());
        FAddNumber = addNumber.get();
        window->RegionPage();
        window->LogPage();
        window->show();
        if (GetParam().whileRunning) {
            font = std::make_unique<FontScope>(GetParam().points);
            // The new font reaches the widgets as posted events; the windows' refit is queued
            // behind them.
            QApplication::processEvents();
            QApplication::processEvents();
        }
        ASSERT_EQ(window->RegionPage().ESecondsN->font().pointSize(),
                  QApplication::font().pointSize());
    }
    void TearDown() override {
        FAddNumber = nullptr;
        addNumber.reset();
        window.reset();
        font.reset();
    }

    std::unique_ptr<FontScope> font;
    std::unique_ptr<TFMain> window;
    std::unique_ptr<TFAddNumber> addNumber;
};

std::string FontName(const testing::TestParamInfo<FontCase>& info) {
    const FontCase& c = info.param;
    return (c.points == 0 ? std::string("DefaultFont") : std::to_string(c.points) + "Points") +
           (c.whileRunning ? "WhileRunning" : "");
}

} // namespace

TEST_P(TextFit, MainWindowOnEveryPageWithItsLongestValues) {
    Ui::FMain& form = window->Form();
    Ui::RegionPage& region = window->RegionPage();
    std::vector<std::pair<QLineEdit*, QString>> longest = {
        {form.ETimeHole, QStringLiteral("604800")}};
    for (QLineEdit* degrees : {region.EDegreeN, region.EDegreeS, region.EDegreeW, region.EDegreeE})
        longest.emplace_back(degrees, QStringLiteral("180"));
    for (QLineEdit* minutes :
         {region.EMinutesN, region.EMinutesS, region.EMinutesW, region.EMinutesE})
        longest.emplace_back(minutes, QStringLiteral("59"));
    for (QLineEdit* seconds :
         {region.ESecondsN, region.ESecondsS, region.ESecondsW, region.ESecondsE}) {
        longest.emplace_back(seconds, QStringLiteral("59,999"));
        seconds->setText(QStringLiteral("20,736"));
    }
    // A full list: the numbers' longest, and the notifications' captions.
    form.LVNumbers->clear();
    for (int slot = 0; slot < CDeviceConf::NumberCount; ++slot) {
        auto* item =
            new QTreeWidgetItem(form.LVNumbers, QStringList{QStringLiteral("48123456789")});
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    const QSize opened = window->size();
    for (int page = 0; page < form.PCMain->count(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        form.PCMain->setCurrentIndex(page);
        ExpectEverythingFits(window.get(), longest);
        EXPECT_EQ(window->size(), opened) << "the window changed its size with the page";
    }
    ExpectFixed(window.get());
    ExpectAtLeast(window->centralWidget()->size(), QSize(376, 258));
}

namespace {
// `make` gives nothing for the number dialog: the one made at start-up is reused.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>(QWidget* owner, CManager* manager)> make;
    QSize design;
    // The field that takes a number, and its longest value.
    const char* field;
    const char* longest;
};

const std::vector<DialogCase> dialogCases = {
    {"AddNumber", [](QWidget*, CManager*) { return std::unique_ptr<QDialog>(); }, QSize(242, 82),
     "ENumber", "48123456789"},
    {"Properties",
     [](QWidget* owner, CManager* manager) {
         return std::make_unique<TFProperties>(owner, manager);
     },
     QSize(266, 209), nullptr, nullptr},
    {"SetPassword",
     [](QWidget* owner, CManager* manager) {
         return std::make_unique<TFSetPassword>(owner, manager);
     },
     QSize(247, 123), nullptr, nullptr},
    {"TransmissionParams",
     [](QWidget* owner, CManager* manager) {
         return std::make_unique<TFDeviceSetTransmissionParams>(owner, manager);
     },
     QSize(236, 159), nullptr, nullptr},
};
} // namespace

TEST_P(TextFit, EveryDialogWithItsLongestValue) {
    for (const DialogCase& c : dialogCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> made = c.make(window.get(), &window->Manager());
        QDialog* dialog = made ? made.get() : addNumber.get();
        dialog->show();
        std::vector<std::pair<QLineEdit*, QString>> longest;
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            edit->setText(QStringLiteral("hasło"));
        if (c.field) {
            auto* field = dialog->findChild<QLineEdit*>(QString::fromLatin1(c.field));
            ASSERT_NE(field, nullptr);
            field->setText(QString::fromLatin1(c.longest));
            longest.emplace_back(field, QString::fromLatin1(c.longest));
        }
        ExpectEverythingFits(dialog, longest);
        ExpectFixed(dialog);
        ExpectAtLeast(dialog->size(), c.design);
        dialog->reject();
    }
}

// The window's one dialog, readied for each task after another, is as a new one for that task.
TEST_P(TextFit, ProgressDialogWithEveryTitle) {
    TFContact readied(window.get(), ctLogout, &window->Manager());
    for (uint8_t task : {ctLogin, ctRead, ctLogout, ctRead}) {
        SCOPED_TRACE(std::to_string(task));
        TFContact dialog(window.get(), task, &window->Manager());
        ExpectEverythingFits(&dialog);
        ExpectFixed(&dialog);
        ExpectAtLeast(dialog.size(), QSize(234, 97));
        readied.ForTask(task);
        EXPECT_EQ(readied.size(), dialog.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextFit,
                         testing::Values(FontCase{0, false}, FontCase{15, false},
                                         FontCase{15, true}),
                         FontName);

// The region's map window, opened from the region page; the user may resize it.
TEST_P(TextFit, RegionMapWindow) {
    window->Form().PCMain->setCurrentIndex(2);
    window->RegionPage().BShowMap->click();
    auto* map = window->findChild<RegionMapWindow*>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->isVisible());
    ExpectEverythingFits(map);
    map->close();
}
