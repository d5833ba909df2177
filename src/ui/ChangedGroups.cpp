/*
 * Builds one sentence naming the groups of settings in which two configurations differ. The groups
 * are tested in a fixed order, so the wording does not depend on which setting was edited first.
 */
#include "ChangedGroups.h"

#include "ListInWords.h"
#include "ShownConf.h"
#include "device/CDeviceConf.h"

#include <QStringList>

namespace {
// The corners are held through pointers, so their fields are compared, not the pointers. Seconds
// must match exactly.
bool SameCorners(const CDeviceConf& a, const CDeviceConf& b) {
    for (std::size_t i = 0; i < a.boundaries.size(); ++i) {
        const CBoundary& x = *a.boundaries.at(i);
        const CBoundary& y = *b.boundaries.at(i);
        if (x.degrees != y.degrees || x.minutes != y.minutes || x.seconds != y.seconds ||
            x.direction != y.direction)
            return false;
    }
    return true;
}
} // namespace

QString ChangedGroupsLine(const CDeviceConf& deviceConf, const CDeviceConf& editConf) {
    QStringList groups;
    if (deviceConf.numbers != editConf.numbers || deviceConf.numberFlags != editConf.numberFlags)
        groups << QStringLiteral("numery");
    // A set bit is one on which the masks disagree: 0101 and 0110 give 0011. Shown and hidden bits
    // are tested separately, so both groups can be named together.
    const uint16_t difference = deviceConf.notifyMask ^ editConf.notifyMask;
    if (difference & ShownConf::ShownBits)
        groups << QStringLiteral("powiadomienia");
    if (deviceConf.timeHole != editConf.timeHole)
        groups << QStringLiteral("czas");
    if (!SameCorners(deviceConf, editConf))
        groups << QStringLiteral("region");
    // A read may bring bits that no check box shows; the next write leaves them out.
    if (difference & ~ShownConf::ShownBits)
        groups << QString::fromUtf8("ukryte bity powiadomień");
    if (groups.isEmpty())
        return {};
    return QString::fromUtf8("Zmieniono: ") + ListInWords(groups, QStringLiteral("i")) + u'.';
}
