// The window without a mouse or eyes: Qt's own texts in Polish, every command on a key, and a
// name for every control that a screen reader reaches.
#include "MainWindowFixture.h"

#include "exchange/FormContact.h"
#include "platform/qt/QtMessageBox.h"
#include "ui/FormProperties.h"
#include "ui/FormSetDeviceTransmissionParams.h"
#include "ui/FormSetPassword.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <map>

namespace {
// Takes out every ampersand, so that a caption compares as the word the user reads: "&Nie" gives
// "Nie".
QString WithoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}

// Interactive roles, and the two read-only ones a screen reader must name as well.
bool MustBeNamed(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Tree:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
    case QAccessible::ColumnHeader:
    case QAccessible::ProgressBar:
        return true;
    // Texts, groups and other passive roles may go without a name. CollectUnnamed still looks at
    // their children, so a nameless container does not hide the controls inside it.
    default:
        return false;
    }
}

// Every control below `node` that a screen reader would announce without a name: an empty
// name, or one that is only its value (a list on Linux), with no label that names it instead.
void CollectUnnamed(QAccessibleInterface* node, const std::string& path,
                    std::vector<std::string>& unnamed, int depth = 0) {
    // A missing child ends here, and so does any branch deeper than 40 levels, which keeps a tree
    // that leads back into itself from recursing without end.
    if (node == nullptr || depth > 40)
        return;
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString value = node->text(QAccessible::Value).trimmed();
    const QWidget* widget = qobject_cast<const QWidget*>(node->object());
    // A name set on the widget counts even when it happens to equal the value. The comparison with
    // the interface's text makes sure that the set name is also the one that gets read.
    const bool setName = widget != nullptr && !widget->accessibleName().isEmpty() &&
                         widget->accessibleName() == node->text(QAccessible::Name);
    // A field with the name "9600" and the value "9600" has only its value, unless that name was
    // set on the widget. An empty name is always a miss, whatever the value.
    const bool onlyValue = name.isEmpty() || (name == value && !setName);
    if (MustBeNamed(node->role()) && onlyValue && node->relations(QAccessible::Label).isEmpty())
        unnamed.push_back(path + " role " + std::to_string(node->role()) + " value '" +
                          value.toStdString() + "'");
    // A list's dropped part is checked on its own: it must carry the list's name.
    if (node->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        const QObject* object = child != nullptr ? child->object() : nullptr;
        // Steps of the path use object names where there are any and the child's index otherwise,
        // so a report such as "PCMain/#2" can be followed down to the control.
        const std::string step = object != nullptr && !object->objectName().isEmpty()
                                     ? object->objectName().toStdString()
                                     : "#" + std::to_string(i);
        CollectUnnamed(child, path + "/" + step, unnamed, depth + 1);
    }
}

// Checks the window itself as well as everything below it. The empty list means that nothing is
// missing, and each entry otherwise gives the path, the role number and the value.
std::vector<std::string> Unnamed(QWidget* window) {
    std::vector<std::string> unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window),
                   window->objectName().toStdString(), unnamed);
    return unnamed;
}

// The keys one menu must have. Menus and actions are found by object name, and mnemonics are
// written in lower case because MnemonicOf lowers what it finds.
struct MenuKeys {
    const char* menu;
    QChar mnemonic;
    std::vector<std::tuple<const char*, QChar, const char*>> items; // action, mnemonic, shortcut
};

// The letters differ within each menu. The p stands in both, which is no clash: an item's mnemonic
// acts only while its own menu is open.
const std::vector<MenuKeys> menuKeys = {
    {"MMMainDevice",
     QLatin1Char('l'),
     {{"MMMainConnect", QLatin1Char('p'), ""},
      {"MMMainDisconnect", QLatin1Char('r'), ""},
      {"MMMainExit", QLatin1Char('k'), "Ctrl+Q"}}},
    {"MMMainSettings",
     QLatin1Char('u'),
     {{"MMMainRead", QLatin1Char('o'), "F5"},
      {"MMMainWrite", QLatin1Char('z'), "Ctrl+S"},
      {"MMMainSave", QLatin1Char('t'), ""},
      {"MMMainSetPassword", QLatin1Char('h'), ""},
      {"MMMainSetDeviceTransmissionParams", QLatin1Char('p'), ""},
      {"MMMainProperties", QLatin1Char('g'), ""}}},
};

// The letter after the first ampersand, in lower case: "A&Bc" gives b. Without an ampersand, or
// with one as the last character, the result is a null QChar, which matches no letter in the
// table.
QChar MnemonicOf(const QString& caption) {
    const qsizetype at = caption.indexOf(QLatin1Char('&'));
    return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
}
} // namespace

// A name that the window lacks stops the test, since the pointer is used right after. A wrong key
// only fails its own check, so one run shows all of them.
TEST_F(MainWindowTest, EveryMenuCommandHasItsKeys) {
    for (const MenuKeys& keys : menuKeys) {
        QMenu* menu = window->findChild<QMenu*>(keys.menu);
        ASSERT_NE(menu, nullptr) << keys.menu;
        EXPECT_EQ(MnemonicOf(menu->title()), keys.mnemonic) << keys.menu;
        for (const auto& [name, mnemonic, shortcut] : keys.items) {
            QAction* action = window->findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name;
            EXPECT_EQ(MnemonicOf(action->text()), mnemonic) << name;
            // An empty text makes an empty key sequence, so a command listed with "" must have no
            // shortcut at all; one added later fails here until the table has it.
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(shortcut))) << name;
        }
    }
    // The two buttons are outside the table and carry the letters that it gives MMMainRead and
    // MMMainWrite.
    EXPECT_EQ(MnemonicOf(Form().BBLoad->text()), QLatin1Char('o'));
    EXPECT_EQ(MnemonicOf(Form().BBSave->text()), QLatin1Char('z'));
}

// The keys go to a text field, as they do for a user in the middle of typing: the menu has to open
// and the letter must not end up in the field.
TEST_F(MainWindowTest, AltWithTheMnemonicOpensEachMenuFromAField) {
    window->show();
    window->activateWindow();
    // Focus and shortcuts depend on the window being active, so nothing below would mean anything
    // without it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A field on a hidden page cannot take the focus, so its page is made current first.
    Form().PCMain->setCurrentIndex(1);
    Form().ETimeHole->setFocus();
    for (const auto& [name, key] :
         {std::pair{"MMMainDevice", Qt::Key_L}, std::pair{"MMMainSettings", Qt::Key_U}}) {
        QMenu* menu = window->findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(Form().ETimeHole, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) << name;
        // An open menu takes the keyboard, so each one is closed, and seen to be gone, before the
        // next combination is sent.
        menu->close();
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 5000)) << name;
    }
    // Neither the l nor the u was typed into the field.
    EXPECT_EQ(Form().ETimeHole->text(), QStringLiteral("300"));
}

TEST_F(MainWindowTest, AltWithALetterNothingTakesTypesNothing) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Form().PCMain->setCurrentIndex(1);
    QLineEdit* field = Form().ETimeHole;
    field->setFocus();
    // Puts the cursor at the end with nothing selected. Over a selected text the 5 typed below
    // would give "5" and not "3005".
    field->end(false);
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Q, Qt::Key_7})
        QTest::keyClick(field, key, Qt::AltModifier);
    // The 7 tells most here: the field accepts digits, as the next key shows, so only the Alt can
    // have kept it out.
    EXPECT_EQ(field->text(), QStringLiteral("300"));
    // Rules out a field that takes no keys at all, which would pass the check above as well.
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), QStringLiteral("3005")) << "a plain key still types";
}

TEST_F(MainWindowTest, QuestionBoxAndContextMenuSpeakPolish) {
    ConnectAndRead();
    CDeviceConf changed = Manager().EditConf();
    changed.timeHole = 600;
    // The edited record now differs from the one just read, and that difference is what makes
    // disconnecting ask a question.
    ASSERT_TRUE(Manager().SetConf(changed));
    // The handler in place is kept and swapped for the real Qt box, whose button texts are the
    // point here. It goes back right after the disconnect, so later boxes reach it again.
    const platform::BoxHandler recorder = platform::SetBoxHandler({});
    platform::InstallQtMessageBox();
    QStringList buttons;
    // The trigger below returns only once the modal box is answered, so the answer is queued
    // beforehand and runs inside the box's own event loop. A failed assertion leaves just this
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            buttons << WithoutMnemonic(button->text());
        box->button(QMessageBox::No)->click();
    });
    Form().MMMainDisconnect->trigger();
    platform::SetBoxHandler(recorder);
    // The order of a message box's buttons depends on the platform's style, so the texts are
    // sorted before they are compared.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Nie"), QStringLiteral("Tak")}));
    EXPECT_TRUE(Manager().IsConnected()) << "Nie keeps the connection";

    // The caller owns the menu that this call creates, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(Form().ETimeHole->createStandardContextMenu());
    QStringList items;
    // Qt may put the shortcut behind a tab in an item's text. Only the part before the tab is
    // kept, so "&Cofnij\tCtrl+Z" compares as "Cofnij".
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items << WithoutMnemonic(action->text().section(QLatin1Char('\t'), 0, 0));
    EXPECT_EQ(items, (QStringList{"Cofnij", QString::fromUtf8("Przywróć"), "Wytnij", "Skopiuj",
                                  "Wklej", QString::fromUtf8("Usuń"), "Zaznacz wszystko"}));
}

TEST_F(MainWindowTest, ScreenReaderHearsANameForEveryControlOfEveryWindow) {
    window->show();
    window->ConfToForm(); // three slots, two of them blank
    // A hidden header is still part of what a screen reader can reach, so its column needs a text
    // although nobody sees it.
    const QAccessibleInterface* header =
        QAccessible::queryAccessibleInterface(Form().LVNumbers->header());
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(Form().LVNumbers->isHeaderHidden());
    EXPECT_EQ(Form().LVNumbers->headerItem()->text(0), QStringLiteral("Numer"));
    // Hidden controls too: the other pages once each has been shown, the hidden header, a dialog
    // not shown yet.
    for (int page : {0, 2, 1})
        Form().PCMain->setCurrentIndex(page);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // path of every unnamed control.
    EXPECT_EQ(Unnamed(window.get()), std::vector<std::string>());
    // Each menu is examined from its own root while it is open, and closed before the next one
    // opens.
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        menu->popup(QPoint());
        EXPECT_EQ(Unnamed(menu), std::vector<std::string>()) << menu->objectName().toStdString();
        menu->close();
    }

    // Functions that build the dialogs, not finished dialogs: each one exists only for its turn in
    // the loop and is destroyed before the window that it was given as parent.
    const std::vector<std::function<std::unique_ptr<QWidget>()>> dialogs = {
        [this] { return std::make_unique<TFProperties>(window.get(), &Manager()); },
        [this] { return std::make_unique<TFSetPassword>(window.get(), &Manager()); },
        [this] {
            return std::make_unique<TFDeviceSetTransmissionParams>(window.get(), &Manager());
        },
        [this] { return std::make_unique<TFAddNumber>(window.get()); },
        // Built, never shown: showing it would start an exchange.
        [this] { return std::make_unique<TFContact>(window.get(), ctLogin, &Manager()); },
    };
    for (const auto& make : dialogs) {
        std::unique_ptr<QWidget> dialog = make();
        // Whatever is not a ModalDialog fails this cast and is examined without being shown.
        if (qobject_cast<ModalDialog*>(dialog.get()))
            dialog->show();
        EXPECT_EQ(Unnamed(dialog.get()), std::vector<std::string>())
            << dialog->objectName().toStdString();
        dialog->hide();
    }
}

// Tab from the last control of the region page, with the buttons disabled before a connection,
// reaches the page tabs, which a screen reader announces by name.
TEST_F(MainWindowTest, TabBarIsATabStopNamedStrony) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Form().PCMain->setCurrentIndex(2);
    QWidget* last = window->findChild<QWidget*>(QStringLiteral("BShowMap"));
    ASSERT_NE(last, nullptr);
    last->setFocus();
    // Without the focus on this button the Tab below would start from some other control and prove
    // nothing about the order.
    ASSERT_TRUE(last->hasFocus());
    QTest::keyClick(last, Qt::Key_Tab);
    QTabBar* tabs = Form().PCMain->tabBar();
    EXPECT_EQ(QApplication::focusWidget(), tabs);
    EXPECT_EQ(tabs->accessibleName(), QStringLiteral("Strony"));
    // The tab bar's parent in the accessible tree, the page control, carries the name; the tab
    // bar itself is read as its current tab.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    // The caption of page 2, made current above; with another page in front the bar would read
    // differently.
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Dozwolony region"));
    ASSERT_NE(bar->parent(), nullptr);
    EXPECT_EQ(bar->parent()->object(), Form().PCMain);
    EXPECT_EQ(bar->parent()->text(QAccessible::Name), QStringLiteral("Strony"));
}

namespace {
// The name a screen reader reads for each list's popup, by list.
std::map<std::string, QString> PopupNames(QWidget* window) {
    std::map<std::string, QString> names;
    // Keyed by object name, so the callers can compare the whole map: a list too many or too few
    // fails just as a wrong name does.
    for (QComboBox* list : window->findChildren<QComboBox*>()) {
        QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(list->view());
        // A popup without an interface is entered with an empty name, which fails the comparison
        // and shows which list it was.
        names[list->objectName().toStdString()] =
            popup != nullptr ? popup->text(QAccessible::Name) : QString();
    }
    return names;
}
} // namespace

TEST_F(MainWindowTest, EveryListsPopupCarriesItsListsName) {
    window->show();
    const std::map<std::string, QString> main = {{"CBDirectionN", QString::fromUtf8("N: półkula")},
                                                 {"CBDirectionS", QString::fromUtf8("S: półkula")},
                                                 {"CBDirectionW", QString::fromUtf8("W: półkula")},
                                                 {"CBDirectionE", QString::fromUtf8("E: półkula")}};
    Region();
    EXPECT_EQ(PopupNames(window.get()), main);

    // The window's own lists are read before this dialog exists. It gets the window as parent, and
    // findChildren searches the whole tree below, so its lists could otherwise turn up among the
    // window's four.
    TFProperties connection(window.get(), &Manager());
    EXPECT_EQ(
        PopupNames(&connection),
        (std::map<std::string, QString>{{"CBPort", QStringLiteral("Port komunikacyjny")},
                                        {"CBParity", QString::fromUtf8("Kontrola parzystości")},
                                        {"CBStopBits", QStringLiteral("Bity stopu")},
                                        {"CBBaudRate", QString::fromUtf8("Prędkość transmisji")}}));
    TFDeviceSetTransmissionParams transmission(window.get(), &Manager());
    EXPECT_EQ(
        PopupNames(&transmission),
        (std::map<std::string, QString>{{"CBParity", QString::fromUtf8("Kontrola parzystości")},
                                        {"CBStopBits", QStringLiteral("Bity stopu")},
                                        {"CBBaudRate", QString::fromUtf8("Prędkość transmisji")}}));
    // A dropped list is announced by that name too.
    QComboBox* list = Region().CBDirectionW;
    // The region's lists are on page 2, which must be in front before one of them can drop down.
    Form().PCMain->setCurrentIndex(2);
    list->showPopup();
    ASSERT_TRUE(list->view()->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list->view())->text(QAccessible::Name),
              QString::fromUtf8("W: półkula"));
    list->hidePopup();
}
