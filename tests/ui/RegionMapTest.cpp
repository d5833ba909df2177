// The region's map through the real main window: the button opens it, it follows the region
// page's fields as they are typed, draws land, sea and the rectangle where the coordinates say,
// warns of edges the wrong way round and keeps the last good region while a field does not parse.
#include "MainWindowFixture.h"

#include "RegionMap.h"
#include "ui/RegionMapWindow.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

namespace {
struct Corner {
    const char* degrees;
    const char* minutes;
    const char* seconds;
    int hemisphere; // 0: N or E, 1: S or W
};

// Counts the pixels of `colour` in `area`.
int Count(const QImage& image, const QRect& area, QRgb colour) {
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff) ? 1 : 0;
    return found;
}
} // namespace

class RegionMapTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Poland roughly: 50° to 54° N, 15° to 23° E.
        TypeRegion({{{"54", "0", "0,000", 0},
                     {"50", "0", "0,000", 0},
                     {"15", "0", "0,000", 0},
                     {"23", "0", "0,000", 0}}});
        Region().BShowMap->click();
        mapWindow = window->findChild<RegionMapWindow*>();
        ASSERT_NE(mapWindow, nullptr);
        mapWindow->resize(700, 600);
        QCoreApplication::processEvents();
    }

    void TypeRegion(const std::array<Corner, 4>& corners) {
        const std::array<QLineEdit*, 4> degrees = {Region().EDegreeN, Region().EDegreeS,
                                                   Region().EDegreeW, Region().EDegreeE};
        const std::array<QLineEdit*, 4> minutes = {Region().EMinutesN, Region().EMinutesS,
                                                   Region().EMinutesW, Region().EMinutesE};
        const std::array<QLineEdit*, 4> seconds = {Region().ESecondsN, Region().ESecondsS,
                                                   Region().ESecondsW, Region().ESecondsE};
        const std::array<QComboBox*, 4> hemispheres = {Region().CBDirectionN, Region().CBDirectionS,
                                                       Region().CBDirectionW,
                                                       Region().CBDirectionE};
        for (size_t i = 0; i < corners.size(); ++i) {
            degrees[i]->setText(QString::fromUtf8(corners[i].degrees));
            minutes[i]->setText(QString::fromUtf8(corners[i].minutes));
            seconds[i]->setText(QString::fromUtf8(corners[i].seconds));
            hemispheres[i]->setCurrentIndex(corners[i].hemisphere);
        }
    }

    RegionMap* Map() { return mapWindow->Map(); }
    QImage Picture() { return Map()->grab().toImage(); }
    QPoint Pixel(double longitude, double latitude) {
        return Map()->View().ToPixel(longitude, latitude).toPoint();
    }
    QString Line(const char* name) {
        return mapWindow->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // The rectangle's outline at the four corners.
    void ExpectOutlineAt(const QImage& image, double north, double south, double west, double east,
                         QRgb colour) {
        for (const QPoint corner :
             {Pixel(west, north), Pixel(east, north), Pixel(west, south), Pixel(east, south)}) {
            ASSERT_TRUE(image.rect().contains(corner));
            EXPECT_EQ(image.pixel(corner) & 0xffffff, colour & 0xffffff)
                << corner.x() << "," << corner.y();
        }
    }

    RegionMapWindow* mapWindow = nullptr;
};

TEST_F(RegionMapTest, ButtonOpensOneNonModalResizableWindow) {
    EXPECT_TRUE(mapWindow->isVisible());
    EXPECT_TRUE(mapWindow->isWindow());
    EXPECT_FALSE(mapWindow->isModal());
    EXPECT_EQ(mapWindow->windowModality(), Qt::NonModal);
    EXPECT_NE(mapWindow->minimumSize(), mapWindow->maximumSize());
    EXPECT_EQ(mapWindow->size(), QSize(700, 600));
    // The page stays usable beside it, and the button brings back the same window.
    EXPECT_TRUE(Region().EDegreeN->isEnabled());
    mapWindow->close();
    Region().BShowMap->click();
    EXPECT_EQ(window->findChildren<RegionMapWindow*>().size(), 1);
    EXPECT_TRUE(mapWindow->isVisible());
}

// The program's quit key works while the map window has focus, and still not inside a modal
// dialog.
TEST_F(RegionMapTest, CtrlQQuitsFromTheMapWindowButNotFromAModalDialog) {
    window->show();
    Region().BShowMap->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mapWindow));
    ASSERT_TRUE(Map()->hasFocus());

    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialogShown = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_TRUE(window->isVisible()) << "Ctrl+Q fired inside the modal dialog";
        EXPECT_TRUE(dialog->isVisible());
        dialog->close();
    });
    Form().SBAddNumber->click();
    ASSERT_TRUE(dialogShown);
    EXPECT_TRUE(window->isVisible());

    // Offscreen, a closed dialog stays the active window until another one is activated.
    for (QWidget* active :
         {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(mapWindow)}) {
        active->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([active] { return QApplication::activeWindow() == active; }));
    }
    QTest::keyClick(Map(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
    // A window of the main window's own, which does not keep the program running once that closes.
    EXPECT_EQ(mapWindow->windowHandle()->transientParent(), window->windowHandle());
}

TEST_F(RegionMapTest, LandSeaAndTheRectangleAreWhereTheCoordinatesSay) {
    const QImage image = Picture();
    // Outside the rectangle and off the grid's lines: Bohemia, and the Baltic Sea off Darłowo.
    EXPECT_EQ(image.pixel(Pixel(14.5, 49.7)) & 0xffffff, RegionMap::LandColour & 0xffffff);
    EXPECT_EQ(image.pixel(Pixel(16.5, 54.8)) & 0xffffff, RegionMap::SeaColour & 0xffffff);
    ExpectOutlineAt(image, 54.0, 50.0, 15.0, 23.0, RegionMap::RegionColour);
    // Just outside the corners there is no outline.
    EXPECT_EQ(Count(image, QRect(Pixel(15.0, 54.0) - QPoint(12, 12), QSize(6, 6)),
                    RegionMap::RegionColour),
              0);
    EXPECT_EQ(
        Count(image, QRect(Pixel(23.0, 50.0) + QPoint(6, 6), QSize(6, 6)), RegionMap::RegionColour),
        0);
}

TEST_F(RegionMapTest, MapFollowsTheFieldsAndTheHemisphereLists) {
    // A region south of the equator and west of Greenwich, typed field by field: 10° 30′ S to
    // 12° S, 40° W to 38° W (north-east Brazil).
    TypeRegion({{{"10", "30", "0,000", 1},
                 {"12", "0", "0,000", 1},
                 {"40", "0", "0,000", 1},
                 {"38", "0", "0,000", 1}}});
    QImage image = Picture();
    ExpectOutlineAt(image, -10.5, -12.0, -40.0, -38.0, RegionMap::RegionColour);
    EXPECT_EQ(image.pixel(Pixel(-39.5, -12.2)) & 0xffffff, RegionMap::LandColour & 0xffffff);
    // Only the list of the east edge: 38° E lies far off, and the map takes it all in.
    Region().CBDirectionE->setCurrentIndex(0);
    image = Picture();
    ExpectOutlineAt(image, -10.5, -12.0, -40.0, 38.0, RegionMap::RegionColour);
    EXPECT_TRUE(Line("LWrongWay").isEmpty());
}

TEST_F(RegionMapTest, EdgesTheWrongWayRoundGiveAHatchedBandAndAWarning) {
    const QString northSouth =
        QString::fromUtf8("Północna granica leży na południe od południowej.");
    const QString westEast = QString::fromUtf8("Zachodnia granica leży na wschód od wschodniej.");
    const Corner n50 = {"50", "0", "0,000", 0}, n54 = {"54", "0", "0,000", 0},
                 e15 = {"15", "0", "0,000", 0}, e23 = {"23", "0", "0,000", 0};
    const struct {
        std::array<Corner, 4> corners;
        double top, bottom; // the band's latitudes
        QString warning;
    } cases[] = {
        {{n50, n54, e15, e23}, 54.0, 50.0, northSouth},
        {{n54, n50, e23, e15}, 54.0, 50.0, westEast},
        {{n50, n54, e23, e15}, 54.0, 50.0, northSouth + QLatin1Char(' ') + westEast},
        // The same degrees on either side of the equator: north at 2° S, south at 2° N.
        {{{{"2", "0", "0,000", 1}, {"2", "0", "0,000", 0}, e15, e23}}, 2.0, -2.0, northSouth},
    };
    for (const auto& c : cases) {
        TypeRegion(c.corners);
        EXPECT_EQ(Line("LWrongWay"), c.warning);
        EXPECT_TRUE(Map()->accessibleDescription().endsWith(c.warning));
        const QImage image = Picture();
        ExpectOutlineAt(image, c.top, c.bottom, 15.0, 23.0, RegionMap::WrongWayColour);
        // The hatch lines cover a good part of the band, and nothing is drawn as a right region.
        const QRect inside =
            QRect(Pixel(15.0, c.top), Pixel(23.0, c.bottom)).normalized().adjusted(8, 8, -8, -8);
        EXPECT_GT(Count(image, inside, RegionMap::WrongWayColour),
                  inside.width() * inside.height() / 20)
            << c.warning.toStdString();
        EXPECT_EQ(Count(image, image.rect(), RegionMap::RegionColour), 0);
    }
    // Put right again, the warning goes.
    TypeRegion({{n54, n50, e15, e23}});
    EXPECT_TRUE(Line("LWrongWay").isEmpty());
    EXPECT_EQ(Count(Picture(), Map()->rect(), RegionMap::WrongWayColour), 0);
}

TEST_F(RegionMapTest, FieldThatDoesNotParseKeepsTheLastGoodRegionAndIsNamed) {
    const QString description = Map()->accessibleDescription();
    const struct {
        QLineEdit* field;
        const char* text;
        const char* problem;
    } cases[] = {
        {Region().ESecondsW, "12.5", "Pole „W: sekundy” nie zawiera poprawnej liczby."},
        {Region().EDegreeN, "", "Pole „N: stopnie” nie zawiera poprawnej liczby."},
        {Region().EMinutesE, "1a", "Pole „E: minuty” nie zawiera poprawnej liczby."},
        {Region().EDegreeS, "91", "Współrzędna w wierszu „S:” jest poza zakresem."},
        {Region().ESecondsE, "60", "Współrzędna w wierszu „E:” jest poza zakresem."},
    };
    for (const auto& c : cases) {
        const QString before = c.field->text();
        c.field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(Line("LProblem"),
                  QString::fromUtf8(c.problem) +
                      QString::fromUtf8(" Mapa pokazuje ostatni poprawny region."));
        EXPECT_EQ(Map()->accessibleDescription(), description);
        ExpectOutlineAt(Picture(), 54.0, 50.0, 15.0, 23.0, RegionMap::RegionColour);
        c.field->setText(before);
        EXPECT_TRUE(Line("LProblem").isEmpty());
    }
}

TEST_F(RegionMapTest, SizeAndCornersInWords) {
    EXPECT_EQ(Map()->accessibleName(), "Mapa regionu");
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // 150° by 200° about 5° N: 16680 km by 22240 × cos 5° = 22155.4 km, grouped as
    // Polish groups five digits.
    TypeRegion({{{"80", "0", "0,000", 0},
                 {"70", "0", "0,000", 1},
                 {"100", "30", "15,250", 1},
                 {"99", "29", "44,750", 0}}});
    QLocale::setDefault(previous);
    const QString group = QLocale(QLocale::Polish, QLocale::Poland).groupSeparator();
    EXPECT_EQ(Line("LSize"),
              QString::fromUtf8("Wymiary (północ–południe × zachód–wschód): ok. 16") + group +
                  QString::fromUtf8("680 × 22") + group + QString::fromUtf8("155 km"));
    EXPECT_EQ(Map()->accessibleDescription(),
              QString::fromUtf8("Granice: północna 80° 0′ 0,000″ N, południowa 70° 0′ 0,000″ S, "
                                "zachodnia 100° 30′ 15,250″ W, wschodnia 99° 29′ 44,750″ E. "
                                "Wymiary: ok. 16") +
                  group + QString::fromUtf8("680 km z północy na południe i 22") + group +
                  QString::fromUtf8("155 km z zachodu na wschód."));
}

TEST_F(RegionMapTest, KeysAndWheelZoom) {
    Map()->setFocus();
    const double fitted = Map()->View().Scale();
    QTest::keyClick(Map(), Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(Map()->View().Scale(), fitted * RegionMap::ZoomStep);
    QTest::keyClick(Map(), Qt::Key_Minus);
    QTest::keyClick(Map(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(Map()->View().Scale(), fitted / RegionMap::ZoomStep);
    // Two notches of the wheel towards the user zoom in about the pointer.
    const QPointF pointer(200.0, 150.0);
    const QPointF under = Map()->View().ToDegrees(pointer);
    QWheelEvent wheel(pointer, Map()->mapToGlobal(pointer), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Map(), &wheel);
    EXPECT_NEAR(Map()->View().Scale(), fitted * RegionMap::ZoomStep, 1e-9 * fitted);
    const QPointF after = Map()->View().ToPixel(under.x(), under.y());
    EXPECT_NEAR(after.x(), pointer.x(), 1e-6);
    EXPECT_NEAR(after.y(), pointer.y(), 1e-6);
    // A region typed anew is fitted again.
    Region().EDegreeN->setText(QStringLiteral("55"));
    Region().EDegreeN->setText(QStringLiteral("54"));
    EXPECT_DOUBLE_EQ(Map()->View().Scale(), fitted);
}
