// Each cause that RS232 tells apart, in the user's words. Paths and process names are the
// system's own bytes.
#include "PortFailureText.h"

// The kind picks the sentence, and the other members of the failure are read only for the kinds
// that use them. An empty result is a normal answer that the caller must expect.
QString PortFailureText(const OpenFailure& failure) {
    const QString device = QString::fromLocal8Bit(failure.device);
    // These are the kinds whose sentences contain the device's name.
    const bool namesDevice = failure.kind == OpenFailure::Kind::NoDevice ||
                             failure.kind == OpenFailure::Kind::NoPermission ||
                             failure.kind == OpenFailure::Kind::NotSerial;
    // A sentence about a device without its name says nothing the first line does not.
    if (namesDevice && device.isEmpty())
        return {};
    switch (failure.kind) {
    case OpenFailure::Kind::NoDevice:
        return QString::fromUtf8("Urządzenie %1 nie istnieje.").arg(device);
    case OpenFailure::Kind::NoPermission:
        // Without a known group the sentence stops at the missing permission, since the advice to
        // join a group would have a gap in it.
        if (failure.group.empty())
            return QString::fromUtf8("Brak uprawnień do urządzenia %1.").arg(device);
        // Both values go in with one call to arg, so a percent sign and digit inside the device's
        // name are not taken for the place of the group.
        return QString::fromUtf8("Brak uprawnień do urządzenia %1. Dodaj użytkownika do grupy %2 "
                                 "i zaloguj się ponownie.")
            .arg(device, QString::fromLocal8Bit(failure.group));
    case OpenFailure::Kind::HeldByProcess:
        // The PID is turned into text because the form of arg that fills several places at once
        // takes strings.
        return QString::fromUtf8("Port jest używany przez inny program (%1, PID %2).")
            .arg(QString::fromLocal8Bit(failure.process), QString::number(failure.pid));
    case OpenFailure::Kind::ExclusiveMode:
        return QString::fromUtf8("Port jest zablokowany do wyłącznego użytku przez inny program.");
    case OpenFailure::Kind::OrphanedExclusiveMode:
        return QString::fromUtf8("Port jest w trybie wyłącznym, choć żaden działający program go "
                                 "nie używa. Odłącz i podłącz urządzenie ponownie.");
    case OpenFailure::Kind::NotSerial:
        return QString::fromUtf8("%1 nie jest portem szeregowym.").arg(device);
    case OpenFailure::Kind::SettingsRefused:
        return QString::fromUtf8("Urządzenie nie przyjęło ustawień transmisji.");
    case OpenFailure::Kind::InUseOrNoAccess:
        return QString::fromUtf8("Port jest używany przez inny program lub brak do niego dostępu.");
    case OpenFailure::Kind::Other:
        // With no error name there is nothing to report, so this ends in the empty result below.
        if (failure.error.empty())
            break;
        return QString::fromUtf8("Błąd systemu: %1 (%2).")
            .arg(QString::fromLocal8Bit(failure.error), QString::fromLocal8Bit(failure.errorText));
    case OpenFailure::Kind::None:
        break;
    }
    return {};
}
