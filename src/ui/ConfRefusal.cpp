// The refusal sentences of the main window's write and of the dialogs that change editConf.
#include "ConfRefusal.h"

#include "ListInWords.h"
#include "device/CDeviceConf.h"
#include "device/ConfChecks.h"
#include "device/DeviceRules.h"

#include <QStringList>
#include <array>

// Built from DeviceBaudRates at each call, so the refusal sentence follows that table.
QString DeviceRateList() {
    QStringList rates;
    for (int32_t rate : DeviceBaudRates)
        rates << QString::number(rate);
    return ListInWords(rates);
}

// The order matches the rows of CornerRows. A corner outside 0 to 3, a negative one included,
// makes at() throw.
QString CornerRowName(int corner) {
    static const std::array<const char*, CDeviceConf::BoundaryCount> names = {
        "N:", "S:", "W:", "E:"};
    return QString::fromLatin1(names.at(static_cast<size_t>(corner)));
}

// Runs the checks again to find the broken rule, so `conf` must be the very record that was
// refused; another one could lead to the wrong sentence.
QString ConfRefusalReason(const CDeviceConf& conf) {
    const ConfFailure failure = FirstConfFailure(conf);
    switch (failure.rule) {
    case ConfRule::Transmission:
        // Zero stop bits and zero baud: the record has never been filled by a read.
        if (conf.stopBits == 0 && conf.baudRate == 0)
            return QString::fromUtf8("Parametry transmisji urządzenia są jeszcze nieznane: "
                                     "najpierw odczytaj ustawienia z urządzenia.");
        return QString::fromUtf8("Parametry transmisji urządzenia są niepoprawne: bity stopu "
                                 "muszą wynosić 1 lub 2, a prędkość %1 (polecenie „Ustaw "
                                 "parametry transmisji dla urządzenia”).")
            .arg(DeviceRateList());
    case ConfRule::Boundary: {
        // Corners 0 and 1 are the N and S rows, which hold latitudes; 2 and 3 are W and E. Index 2
        // thus gives "W:" with the longitude limit.
        const bool latitude = failure.index < 2;
        // The second arg fills both places of %2, so the limit is passed once.
        return QString::fromUtf8("Współrzędna w wierszu „%1” jest poza zakresem: stopnie od 0 do "
                                 "%2 (przy %2 minuty i sekundy równe 0), minuty od 0 do 59, "
                                 "sekundy od 0 do mniej niż 60.")
            .arg(CornerRowName(failure.index))
            .arg(latitude ? MaxLatitudeDegrees : MaxLongitudeDegrees);
    }
    case ConfRule::Password:
        return QString::fromUtf8("Hasło urządzenia jest dłuższe niż %1 znaków: ustaw krótsze "
                                 "hasło.")
            .arg(MaxPasswordLength);
    case ConfRule::TimeHole:
        return QString::fromUtf8("Czas między powiadomieniami musi wynosić od %1 do %2 sekund.")
            .arg(MinTimeHole)
            .arg(MaxTimeHole);
    case ConfRule::Number:
        // The index counts from 0 and the sentence from 1: index 0 is reported as position 1.
        return QString::fromUtf8("Numer na pozycji %1 listy numerów autoryzowanych musi mieć %2 "
                                 "cyfr i zaczynać się od %3.")
            .arg(failure.index + 1)
            .arg(NumberLength)
            .arg(QLatin1String(NumberPrefix.data(), static_cast<qsizetype>(NumberPrefix.size())));
    // With no broken rule found, the general sentence below still gives the caller a text to show.
    case ConfRule::None:
        break;
    }
    return QString::fromUtf8("Ustawienia nie zostały przyjęte.");
}
