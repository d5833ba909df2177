#include "ui/RegionMapWindow.h"

#include "PageControls.h"
#include "RegionFields.h"
#include "RegionMap.h"
#include "ui_RegionPage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
const char* const northSouthWarning = "Północna granica leży na południe od południowej.";
const char* const westEastWarning = "Zachodnia granica leży na wschód od wschodniej.";

QString WholeKm(double km) {
    return QLocale().toString(static_cast<qlonglong>(std::llround(km)));
}

// A line that keeps its height when it has nothing to say, so that the map does not jump.
QLabel* Line(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setMinimumHeight(label->fontMetrics().height());
    return label;
}
} // namespace

RegionMapWindow::RegionMapWindow(QWidget* owner, Ui::RegionPage& page)
    : QWidget(owner, Qt::Window), page(page), map(new RegionMap(this)),
      sizeLine(Line(this, "LSize")), wrongWayLine(Line(this, "LWrongWay")),
      problemLine(Line(this, "LProblem")) {
    setObjectName(QStringLiteral("FRegionMap"));
    setWindowTitle(QStringLiteral("Dozwolony region na mapie"));
    QPalette red = wrongWayLine->palette();
    red.setColor(QPalette::WindowText, QColor(RegionMap::WrongWayColour));
    wrongWayLine->setPalette(red);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(map, 1);
    layout->addWidget(sizeLine);
    layout->addWidget(wrongWayLine);
    layout->addWidget(problemLine);
    for (const CornerRow& row : CornerRows(page)) {
        for (QLineEdit* field : {row.degrees, row.minutes, row.seconds})
            connect(field, &QLineEdit::textChanged, this, &RegionMapWindow::FollowPage);
        connect(row.direction, &QComboBox::currentIndexChanged, this, &RegionMapWindow::FollowPage);
    }
    FollowPage();
    map->setFocus();
    PlaceBeside(owner);
}

// Beside the main window where the screen has room, else over its far side; never off the screen,
// where a window system's own placement can put a window this size.
void RegionMapWindow::PlaceBeside(const QWidget* owner) {
    const QScreen* where =
        owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (where == nullptr)
        return;
    const QRect room = where->availableGeometry();
    const QSize wanted = sizeHint().boundedTo(room.size() * 0.9);
    const QRect beside = owner->frameGeometry();
    int left = beside.right() + 1;
    if (left + wanted.width() > room.right())
        left = beside.left() - wanted.width();
    left = std::clamp(left, room.left(), std::max(room.left(), room.right() - wanted.width()));
    const int top =
        std::clamp(beside.top(), room.top(), std::max(room.top(), room.bottom() - wanted.height()));
    resize(wanted);
    move(left, top);
}

void RegionMapWindow::FollowPage() {
    const RegionReading reading = ReadRegionPage(page);
    if (!reading.region) {
        problemLine->setText(
            reading.problem +
            (shown ? QString::fromUtf8(" Mapa pokazuje ostatni poprawny region.") : QString()));
        return;
    }
    problemLine->clear();
    shown = true;
    map->ShowRegion(*reading.region);
    Describe(reading);
}

void RegionMapWindow::Describe(const RegionReading& reading) {
    const RegionBounds& region = *reading.region;
    const QString northSouth = WholeKm(region.NorthSouthKm());
    const QString eastWest = WholeKm(region.EastWestKm());
    sizeLine->setText(QString::fromUtf8("Wymiary (północ–południe × zachód–wschód): ok. %1 × %2 km")
                          .arg(northSouth, eastWest));
    QStringList wrongWay;
    if (region.NorthSouthOfSouth())
        wrongWay << QString::fromUtf8(northSouthWarning);
    if (region.WestEastOfEast())
        wrongWay << QString::fromUtf8(westEastWarning);
    wrongWayLine->setText(wrongWay.join(QLatin1Char(' ')));
    QString description =
        QString::fromUtf8("Granice: północna %1, południowa %2, zachodnia %3, wschodnia %4. "
                          "Wymiary: ok. %5 km z północy na południe i %6 km z zachodu na wschód.")
            .arg(reading.corners[0], reading.corners[1], reading.corners[2], reading.corners[3],
                 northSouth, eastWest);
    if (!wrongWay.isEmpty())
        description += QLatin1Char(' ') + wrongWay.join(QLatin1Char(' '));
    map->setAccessibleDescription(description);
}
