/*
 * Reads the region page into a scratch CDeviceConf, row by row, and stops at the first row that
 * fails. Each row is converted, given its direction letter and checked for range before its text
 * is made. Only when all of them pass is the region set, so its presence is the sign of success.
 */
#include "RegionFields.h"

#include "ConfRefusal.h"
#include "PageControls.h"
#include "device/ConfChecks.h"
#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "platform/qt/QtText.h"
#include "ui_RegionPage.h"

namespace {
// The field is named by its accessible name, so that must be set for the message to make sense.
QString NotANumber(const QLineEdit* field) {
    return QString::fromUtf8("Pole „%1” nie zawiera poprawnej liczby.")
        .arg(field->accessibleName());
}

// False, with the problem set, when the row's fields do not make a corner within range.
bool ReadRow(const CornerRow& row, int index, CBoundary& corner, QString& problem) {
    const char separator = platform::DecimalSeparator();
    if (!platform::TextToInt(platform::ToCp1250(row.degrees->text()), corner.degrees)) {
        problem = NotANumber(row.degrees);
        return false;
    }
    if (!platform::TextToInt(platform::ToCp1250(row.minutes->text()), corner.minutes)) {
        problem = NotANumber(row.minutes);
        return false;
    }
    if (!platform::TextToDouble(platform::ToCp1250(row.seconds->text()), separator,
                                corner.seconds)) {
        problem = NotANumber(row.seconds);
        return false;
    }
    // Any index but 0 gives the second letter, also -1 when nothing is selected.
    corner.direction = row.direction->currentIndex() == 0 ? row.item0 : row.item1;
    // Whether the row is a latitude is not read from the page: it comes with the corner of the
    // fresh record.
    if (!CheckBoundary(corner, corner.isLatitude)) {
        problem = QString::fromUtf8("Współrzędna w wierszu „%1” jest poza zakresem.")
                      .arg(CornerRowName(index));
        return false;
    }
    return true;
}

// Seconds are shown with three decimals and the same separator that ReadRow accepts.
QString CornerText(const CBoundary& corner) {
    return QString::fromUtf8("%1° %2′ %3″ %4")
        .arg(corner.degrees)
        .arg(corner.minutes)
        .arg(platform::FromCp1250(
            platform::DoubleToText(corner.seconds, 3, platform::DecimalSeparator())))
        .arg(QLatin1Char(corner.direction));
}
} // namespace

RegionReading ReadRegionPage(Ui::RegionPage& page) {
    RegionReading reading;
    CDeviceConf conf;
    const auto rows = CornerRows(page);
    for (size_t i = 0; i < rows.size(); ++i) {
        CBoundary& corner = *conf.boundaries.at(i);
        // The texts of earlier rows may already be filled in here, so callers must go by region
        // and not by corners.
        if (!ReadRow(rows[i], static_cast<int>(i), corner, reading.problem))
            return reading;
        reading.corners.at(i) = CornerText(corner);
    }
    reading.region = RegionBounds::FromConf(conf);
    return reading;
}
