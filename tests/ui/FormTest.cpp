// The main window as built from its form: the menu and its enabled states in both states, the
// pages' controls, room for every caption, the tab order, and the names a screen reader hears.
#include "MainWindowFixture.h"

#include "FocusChain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
// One expected entry of a menu. The loop that reads the table compares each field of a separator
// too, so a separator needs an empty name, an empty caption and the enabled state that Qt gives
// it, which is true.
struct MenuItem {
    const char* name; // "" for a separator
    const char* caption;
    // Holds for the window as just built, before any connection.
    bool enabledAtStart;
};

struct MenuCase {
    const char* title;
    std::vector<MenuItem> items;
};

// The order is part of what is checked: the menu at index m is compared with action m of the menu
// bar, and item i with action i of that menu. An item added to the form therefore needs its row at
// the same place here, separators counted: the first menu has 5 rows and the second 11.
const std::vector<MenuCase> menus = {
    {"Lokalizator",
     {{"MMMainConnect", "Połącz", true},
      {"MMMainDisconnect", "Rozłącz", false},
      {"", "", true},
      {"MMMainSaveLog", "Zapisz log do pliku…", true},
      {"MMMainExit", "Zakończ", true}}},
    {"Ustawienia",
     {{"MMMainRead", "Odczytaj ustawienia", false},
      {"MMMainWrite", "Zapisz ustawienia", false},
      {"MMMainSave", "Zapamiętaj ustawienia trwale", false},
      {"", "", true},
      {"MMMainSetPassword", "Ustaw hasło", false},
      {"MMMainSetDeviceTransmissionParams", "Ustaw parametry transmisji dla urządzenia", false},
      {"", "", true},
      {"MMMainProperties", "Ustawienia programu", true},
      {"", "", true},
      {"MMMainExport", "Eksportuj ustawienia do pliku…", false},
      {"MMMainImport", "Importuj ustawienia z pliku…", false}}},
};

// The caption as shown and read aloud: the mnemonic's marker is not part of it.
QString WithoutMnemonic(QString caption) {
    // The parameter is a copy, so the widget keeps its text. A caption such as "&Log" comes out as
    // "Log", which lets the tables stay free of markers and lets a mnemonic move to another letter
    // without a change here.
    return caption.remove(QLatin1Char('&'));
}

// Asks Qt's accessibility layer, which works out a name even where the widget has none set. A
// widget without an interface gives a null string, so the comparison in the caller fails with a
// message and nothing is dereferenced.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}
} // namespace

TEST_F(MainWindowTest, MenuHoldsEveryItemInOrderWithItsStartState) {
    QMenuBar* bar = window->findChild<QMenuBar*>("MMMain");
    ASSERT_NE(bar, nullptr);
    // The sizes must match before the loop starts, because the table's index is used on the menu
    // bar's actions. The same holds for the items of each menu further down.
    ASSERT_EQ(bar->actions().size(), static_cast<qsizetype>(menus.size()));
    for (size_t m = 0; m < menus.size(); ++m) {
        QMenu* menu = bar->actions()[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(WithoutMnemonic(menu->title()), QString::fromUtf8(menus[m].title));
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(menus[m].items.size()));
        for (size_t i = 0; i < menus[m].items.size(); ++i) {
            const MenuItem& expected = menus[m].items[i];
            SCOPED_TRACE(expected.caption);
            // The first character decides: "" starts with the terminator and so expects a
            // separator, while "MMMainExit" starts with 'M' and expects a plain item.
            EXPECT_EQ(actions[i]->isSeparator(), *expected.name == '\0');
            EXPECT_EQ(actions[i]->objectName(), expected.name);
            EXPECT_EQ(WithoutMnemonic(actions[i]->text()), QString::fromUtf8(expected.caption));
            EXPECT_EQ(actions[i]->isEnabled(), expected.enabledAtStart);
        }
    }
}

// Builds one table of the expected enabled state in both states, then puts the window in each
// state twice and compares every row. The rows that are the same either way matter as much as the
// others: they show that the switch leaves these controls alone.
TEST_F(MainWindowTest, ConnectedStateSwitchesExactlyTheCommandsOfTheTable) {
    struct Row {
        const char* name;
        bool connected;
        bool disconnected;
    };
    // These rows are written out by hand; the commands that do change are added below from the two
    // shared lists. In a row the connected state comes first, so {true, false} means usable only
    // while connected.
    std::vector<Row> rows = {
        // Not touched by the state: usable either way, or disabled either way.
        {"MMMainExit", true, true},
        {"MMMainSaveLog", true, true},
        {"MMMainExport", false, false}, // until a read has completed
        {"SBAddNumber", true, true},
        {"SBDeleteNumber", true, true},
        {"LVNumbers", true, true},
        {"ETimeHole", true, true},
        {"CBTime", true, true},
        {"EDegreeN", true, true},
        {"CBDirectionE", true, true},
        {"CBIntoLocalConf", false, false},
        {"CBOutOfLocalConf", false, false},
    };
    for (const char* name : connectedCommands)
        rows.push_back({name, true, false});
    for (const char* name : disconnectedCommands)
        rows.push_back({name, false, true});
    // The region page is built when it is first shown. Without this step EDegreeN and CBDirectionE
    // would not be found, and the assertion on the lookup would end the test.
    Form().PCMain->setCurrentIndex(2);
    // Each state is entered twice, so the second round also shows that going back from the other
    // state restores everything.
    for (bool connected : {true, false, true, false}) {
        window->SetConnectedState(connected);
        for (const Row& row : rows) {
            // Looked up as plain objects because the rows mix menu actions, which are not widgets,
            // with controls on the pages.
            QObject* object = window->findChild<QObject*>(row.name);
            ASSERT_NE(object, nullptr) << row.name;
            EXPECT_EQ(IsEnabled(object), connected ? row.connected : row.disconnected)
                << row.name << (connected ? " connected" : " not connected");
        }
    }
}

TEST_F(MainWindowTest, WindowIsFixedAtLeastAtItsDesignSize) {
    // Has to come before show(): the icon arrives only after the window is painted, and the wait
    // below would otherwise prove nothing about when it was loaded.
    EXPECT_TRUE(window->windowIcon().isNull()) << "looked up before the first paint";
    window->show();
    EXPECT_EQ(window->objectName(), "FMain");
    EXPECT_EQ(window->windowTitle(), mainTitle);
    // Equal limits leave the user no other size to drag the window to. The client area is then
    // only bounded from below, since fonts that need more room may make it larger than the
    // design's 376 by 258.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_GE(window->centralWidget()->width(), 376);
    EXPECT_GE(window->centralWidget()->height(), 258);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The window system's icon comes once the window is painted; an icon given a missing file is
    // not null: the pictures must load at every size.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->windowIcon().isNull(); }, 5000));
    for (int size : {16, 32, 48, 256})
        EXPECT_FALSE(window->windowIcon().pixmap(size).isNull()) << size;
    // So are the pages not in view.
    EXPECT_NE(window->findChild<QWidget*>("EDegreeN"), nullptr);
    // Both pages are looked up only after the wait for the icon, and neither has been opened by
    // this test, so they must have been built without the user's help.
    EXPECT_NE(window->findChild<QWidget*>("Memo1"), nullptr);
    EXPECT_EQ(Form().PBottom->height(), 43);
    // The distance is the sum of the horizontal and vertical offsets. A limit of 2 allows one
    // pixel each way, as the centre of an even-sized rectangle falls between two pixels and is
    // rounded.
    const QPoint offCentre =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << "centred on the screen";
    // The bottom panel runs along the bottom edge of the client area.
    EXPECT_EQ(Form().PBottom->geometry().bottom(), window->centralWidget()->rect().bottom());
}

// Goes through the pages as the user first finds them: titles, starting page, the look of the log
// and the list, then captions and starting values by object name. The pages not yet shown have to
// be opened or built before their controls are looked up.
TEST_F(MainWindowTest, PagesHoldTheirControlsWithTheirCaptions) {
    QTabWidget* pages = Form().PCMain;
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Log");
    EXPECT_EQ(pages->tabText(1), "Numery autoryzowane i powiadomienia");
    EXPECT_EQ(pages->tabText(2), "Dozwolony region");
    EXPECT_EQ(pages->currentIndex(), 1);
    pages->setCurrentIndex(0);
    EXPECT_EQ(Log().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(Log().Memo1->isReadOnly());
    // Replies line up in columns: every character as wide as any other (some fixed-width fonts
    // do not say they are).
    const QFontMetrics log(Log().Memo1->font());
    // Each sample has ten characters, so in a fixed-width font all of them measure the same as ten
    // W's. In a proportional font ten i's would come out much narrower. The Polish letter is among
    // them because a font that lacks it may borrow it from another of a different width.
    for (const char* text : {"iiiiiiiiii", "..........", "0000000000", "łłłłłłłłłł", "          "})
        EXPECT_EQ(log.horizontalAdvance(QString::fromUtf8(text)),
                  log.horizontalAdvance(QStringLiteral("WWWWWWWWWW")))
            << text;
    EXPECT_EQ(Form().LVNumbers->columnCount(), 1);
    EXPECT_TRUE(Form().LVNumbers->isHeaderHidden());
    EXPECT_EQ(Form().LVNumbers->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(Form().LVNumbers->selectionBehavior(), QAbstractItemView::SelectRows);
    // With no text on these two buttons, the picture and the tooltip are what tells the user their
    // purpose, so both are checked below.
    EXPECT_TRUE(Form().SBAddNumber->text().isEmpty());
    EXPECT_TRUE(Form().SBDeleteNumber->text().isEmpty());
    // The element type is spelled out because the buttons are of different classes, tool buttons
    // and push buttons, from which the compiler could not deduce a common one.
    for (const QAbstractButton* button : std::initializer_list<const QAbstractButton*>{
             Form().SBAddNumber, Form().SBDeleteNumber, Form().BBLoad, Form().BBSave})
        for (int size : {16, 32})
            EXPECT_FALSE(button->icon().pixmap(size).isNull())
                << button->objectName().toStdString();
    EXPECT_EQ(Form().SBAddNumber->toolTip(), "Dodaj numer");
    EXPECT_EQ(Form().SBDeleteNumber->toolTip(), QString::fromUtf8("Usuń numer"));

    // Besides captions the table holds the starting contents of edit fields, such as "300" for
    // ETimeHole, since both are read through the same property.
    const std::vector<std::pair<const char*, const char*>> captions = {
        {"BBSave", "Zapisz ustawienia"},
        {"BBLoad", "Odczytaj ustawienia"},
        {"LNumbers", "Numery autoryzowanych:"},
        {"LNotifications", "Wysyłane powiadomienia:"},
        {"LGeneral", "Ogólne:"},
        {"LDetailed", "O szczegółowe:"},
        {"CBTime", "czas"},
        {"CBDate", "data"},
        {"CBLongitude", "długość geograficzna"},
        {"CBLatitude", "szerokość geograficzna"},
        {"CBKmPerHour", "prędkość w km/h"},
        {"CBKnots", "prędkość w węzłach"},
        {"CBOutOfRegion", "wyjście poza region"},
        {"CBIntoLocalConf", "przejście w tryb konfiguracji lokalnej"},
        {"CBOutOfLocalConf", "wyjście z trybu konfiguracji lokalnej"},
        {"LTimeHole", "Czas między powiadomieniami (w sek. od 30 do 604800)"},
        {"ETimeHole", "300"},
        {"LWarning", "UWAGA!"},
        {"LFraction", "Sekundy mogą zawierać część ułamkową!"},
        {"LRowN", "N:"},
        {"LRowE", "E:"},
        {"LDegreeS", "°"},
        {"LMinutesW", "′"},
        {"LSecondsE", "″"},
        {"EDegreeN", "0"},
        {"EMinutesS", "0"},
        {"ESecondsW", "0"},
        {"EDegreeE", "0"},
    };
    // Opens the region page so that its labels and fields exist when the loop looks them up by
    // name.
    pages->setCurrentIndex(2);
    for (const auto& [name, caption] : captions) {
        QWidget* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        // Labels, check boxes, buttons and edit fields all have a property called "text", so one
        // call serves them without casting to each class. A widget without it would give an empty
        // string and fail against the table.
        EXPECT_EQ(WithoutMnemonic(widget->property("text").toString()), QString::fromUtf8(caption))
            << name;
    }

    for (const char* name : {"CBDirectionN", "CBDirectionS", "CBDirectionW", "CBDirectionE"}) {
        QComboBox* list = window->findChild<QComboBox*>(name);
        ASSERT_NE(list, nullptr) << name;
        // "CBDirection" is 11 characters long, so index 11 is the letter that names the row. For
        // CBDirectionS it is 'S', which expects the north and south pair; for CBDirectionW it is
        // 'W', which expects east and west.
        const bool latitude = name[11] == 'N' || name[11] == 'S';
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->itemText(0), QString::fromUtf8(latitude ? "Północ" : "Wschód")) << name;
        EXPECT_EQ(list->itemText(1), QString::fromUtf8(latitude ? "Południe" : "Zachód")) << name;
        // The first entry is selected in all four lists, so the S and W rows also start at north
        // and east.
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_FALSE(list->isEditable());
    }
}

// Compares the size each control got with the size it asks for under the fonts in use, page by
// page, so a longer caption or a wider font that would be cut off fails here. The list's rows and
// the buttons around it are measured afterwards.
TEST_F(MainWindowTest, EveryCaptionHasTheRoomItAsksFor) {
    window->show();
    for (int page = 0; page < Form().PCMain->count(); ++page) {
        Form().PCMain->setCurrentIndex(page);
        // A layout normally does its work later, from the event loop. Activating it now gives the
        // controls their final sizes before they are measured.
        Form().PCMain->widget(page)->layout()->activate();
        for (QWidget* widget : Form().PCMain->widget(page)->findChildren<QWidget*>()) {
            // Only these three kinds are measured. Edit fields and the list are left out, as their
            // size does not follow from a caption.
            const bool captioned = qobject_cast<QLabel*>(widget) ||
                                   qobject_cast<QCheckBox*>(widget) ||
                                   qobject_cast<QComboBox*>(widget);
            if (!captioned)
                continue;
            EXPECT_GE(widget->width(), widget->sizeHint().width())
                << widget->objectName().toStdString();
            // The height is held to the smaller minimum hint, whereas the width must reach the
            // full hint: a control may be a little flatter than it prefers, but its text must not
            // be cut.
            EXPECT_GE(widget->height(), widget->minimumSizeHint().height())
                << widget->objectName().toStdString();
        }
    }
    // All three slots show whole, and the buttons below the list stay clear of it.
    window->ConfToForm();
    Form().PCMain->setCurrentIndex(1);
    Form().TSNumbers->layout()->activate();
    // The rectangle of an item is given in the viewport's coordinates, so the viewport's own
    // rectangle, not the list's, is the one to compare with.
    const QRect viewport = Form().LVNumbers->viewport()->rect();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(
            viewport.contains(Form().LVNumbers->visualItemRect(Form().LVNumbers->topLevelItem(i))))
            << "slot " << i;
    for (QToolButton* button : {Form().SBAddNumber, Form().SBDeleteNumber}) {
        EXPECT_FALSE(Form().LVNumbers->geometry().intersects(button->geometry()));
        // The bottom of a rectangle is its last row of pixels, so a list at y 20 with height 50
        // ends at 69 and a button at 70 already passes.
        EXPECT_GT(button->y(), Form().LVNumbers->geometry().bottom());
    }
    for (QPushButton* button : {Form().BBSave, Form().BBLoad})
        EXPECT_GE(button->width(), button->sizeHint().width());
    // A button's position is relative to the bottom panel, so the panel's own position is added to
    // bring it into the client area. With a panel 43 high at the end of an area 258 high, a button
    // at y 9 is at 215 + 9 = 224.
    EXPECT_TRUE(window->centralWidget()->rect().contains(
        Form().BBSave->geometry().translated(Form().PBottom->pos())));
}

// Reads the order from each page's first control onwards and compares object names. For the start
// page the names are written out, so a control added there needs its place in this list.
TEST_F(MainWindowTest, TabGoesTopToBottomOnEachPage) {
    EXPECT_EQ(FocusChain(Form().TSNumbers, Form().CBIntoLocalConf),
              (std::vector<std::string>{"CBIntoLocalConf", "CBOutOfLocalConf", "CBOutOfRegion",
                                        "LVNumbers", "SBAddNumber", "SBDeleteNumber", "CBLatitude",
                                        "CBLongitude", "CBKmPerHour", "CBKnots", "CBDate", "CBTime",
                                        "ETimeHole"}));
    // The loops go row by row, giving EDegreeN, EMinutesN, ESecondsN, CBDirectionN, EDegreeS and
    // so on: 16 names, after which the map button is the 17th.
    std::vector<std::string> region;
    for (const char* row : {"N", "S", "W", "E"})
        for (const char* control : {"EDegree", "EMinutes", "ESeconds", "CBDirection"})
            region.push_back(std::string(control) + row);
    region.push_back("BShowMap");
    Form().PCMain->setCurrentIndex(2);
    EXPECT_EQ(FocusChain(Form().TSRegion, Region().EDegreeN), region);
}

// The pages not shown at start are built when they are first shown: their controls then stand in
// the window's tab order where the pages stand, whichever page the user opens first, and the
// window keeps its size.
TEST_F(MainWindowTest, PagesShownLaterJoinTheTabOrderInPlaceAndShowAtOnce) {
    window->show();
    EXPECT_EQ(window->findChild<QWidget*>("EDegreeN"), nullptr) << "built before it was shown";
    EXPECT_EQ(window->findChild<QWidget*>("Memo1"), nullptr) << "built before it was shown";
    // Taken before the other two pages are built, to be compared once both have been shown.
    const QSize size = window->size();
    // The tab bar's scroll buttons show only when the tabs do not fit.
    std::vector<std::string> expected = {"qt_tabwidget_tabbar", "ScrollLeftButton",
                                         "ScrollRightButton", "Memo1"};
    for (const char* name : {"CBIntoLocalConf", "CBOutOfLocalConf", "CBOutOfRegion", "LVNumbers",
                             "SBAddNumber", "SBDeleteNumber", "CBLatitude", "CBLongitude",
                             "CBKmPerHour", "CBKnots", "CBDate", "CBTime", "ETimeHole"})
        expected.push_back(name);
    for (const char* row : {"N", "S", "W", "E"})
        for (const char* control : {"EDegree", "EMinutes", "ESeconds", "CBDirection"})
            expected.push_back(std::string(control) + row);
    // The page control, whose tabs take its focus, closes the circle.
    for (const char* name : {"BShowMap", "BBLoad", "BBSave", "PCMain"})
        expected.push_back(name);
    QTabBar* tabs = Form().PCMain->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The region page is opened before the log page, the reverse of their order in the window.
    // Controls simply appended as they are built would then end up in the wrong place and fail the
    // comparison.
    for (int page : {2, 0}) {
        Form().PCMain->setCurrentIndex(page);
        // Only the page's direct children are asked, as parts inside a control may rightly be
        // hidden. No events are processed after the page change, so the controls must be visible
        // as soon as it returns.
        for (QWidget* control :
             Form().PCMain->widget(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    }
    // Compared as one line, so that a failure shows the whole chain.
    const auto line = [](const std::vector<std::string>& names) {
        // A space follows each name, the last one too; both sides are joined the same way, so it
        // does not affect the result.
        std::string joined;
        for (const std::string& name : names)
            joined += name + ' ';
        return joined;
    };
    // The chain starts at the tab bar, which is why its name comes first in the expected list and
    // the page control, just before it in the circle, comes last.
    EXPECT_EQ(line(FocusChain(window.get(), tabs)), line(expected));
    EXPECT_EQ(window->size(), size);
}

TEST_F(MainWindowTest, InputControlsCarryAccessibleNames) {
    // The names for the region's fields join the row and the quantity, such as "N: stopnie",
    // because the quantity alone would sound the same in all four rows.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"LVNumbers", "Numery autoryzowane"},
        {"SBAddNumber", "Dodaj numer"},
        {"SBDeleteNumber", "Usuń numer"},
        {"ETimeHole", "Czas między powiadomieniami (w sek. od 30 do 604800)"},
        {"CBOutOfRegion", "wyjście poza region"},
        {"EDegreeN", "N: stopnie"},
        {"EMinutesS", "S: minuty"},
        {"ESecondsW", "W: sekundy"},
        {"CBDirectionE", "E: półkula"},
        {"EDegreeE", "E: stopnie"},
        {"BBLoad", "Odczytaj ustawienia"},
    };
    // The fields of the region page are in the table, so the page has to exist before the lookup.
    Form().PCMain->setCurrentIndex(2);
    for (const auto& [name, expected] : names) {
        QWidget* widget = window->findChild<QWidget*>(name);
        ASSERT_NE(widget, nullptr) << name;
        // Where no name is set, the screen reader's name comes from the label (buddy).
        const QString heard =
            widget->accessibleName().isEmpty() ? AccessibleName(widget) : widget->accessibleName();
        // A name set on the widget wins; the accessibility layer is asked only when there is none.
        // BBLoad's expected text has no mnemonic marker, so a marker must not reach the name by
        // either way.
        EXPECT_EQ(heard, QString::fromUtf8(expected)) << name;
    }
}
