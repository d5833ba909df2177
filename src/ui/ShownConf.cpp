#include "ShownConf.h"

#include "platform/DecimalSeparator.h"
#include "platform/NumberText.h"
#include "platform/qt/QtText.h"

ShownConf ShownConf::Of(const CDeviceConf& conf) {
    ShownConf shown;
    for (std::size_t i = 0; i < shown.corners.size(); ++i) {
        const CBoundary& corner = *conf.boundaries.at(i);
        Corner& row = shown.corners[i];
        row.degrees = QString::number(corner.degrees);
        row.minutes = QString::number(corner.minutes);
        row.seconds = platform::FromCp1250(
            platform::DoubleToText(corner.seconds, 3, platform::DecimalSeparator()));
        row.hemisphere = corner.direction == FirstItemLetters.at(i) ? 0 : 1;
    }
    shown.timeHole = QString::number(conf.timeHole);
    for (std::size_t slot = 0; slot < conf.numbers.size(); ++slot)
        shown.numbers.push_back(
            {platform::FromCp1250(conf.numbers.at(slot)), conf.numberFlags.at(slot) != 0});
    shown.notify = conf.notifyMask & ShownBits;
    return shown;
}
