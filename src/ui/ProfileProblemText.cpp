/*
 * Turns a profile's fault into one Polish sentence. The fault picks the sentence, and the line,
 * key and value of the problem fill its places. For a wrong value the key also decides which
 * description of the permitted values is added, with limits drawn from the device rules so that
 * the text follows them.
 */
#include "ProfileProblemText.h"

#include "ConfRefusal.h"
#include "device/DeviceRules.h"

#include <array>
#include <string_view>

namespace {
// A key or value as the file spells it, cut short if it is long.
QString Quoted(const std::string& text) {
    // Counted in QString's 16-bit units: a text of 41 is shown as its first 40 and an ellipsis,
    // while one of 40 is shown whole.
    constexpr qsizetype longest = 40;
    QString shown = QString::fromStdString(text);
    if (shown.size() > longest)
        shown = shown.left(longest) + QChar(0x2026);
    return QString::fromUtf8("„") + shown + QString::fromUtf8("”");
}

// The first call fills %1 and %2 together, and the limit then takes the lowest place left, %3.
QString CornerValues(const char* letters, int limit, const char* example) {
    return QString::fromUtf8("współrzędna w zapisie urządzenia, np. %1: litera %2, stopnie od 0 do "
                             "%3, minuty z czterema cyframi po kropce")
        .arg(QLatin1String(example), QLatin1String(letters))
        .arg(limit);
}

// What the key may hold.
QString AllowedValues(std::string_view key) {
    // Numbered keys share a beginning, so only that is compared. A key shorter than six characters
    // is no problem, as substr then gives what there is.
    if (key.substr(0, 6) == "number")
        return QString::fromUtf8("%1 cyfr zaczynających się od %2 albo nic (pusta pozycja)")
            .arg(NumberLength)
            .arg(QLatin1String(NumberPrefix.data(), static_cast<qsizetype>(NumberPrefix.size())));
    if (key.substr(0, 4) == "flag")
        return QStringLiteral("0 albo 1");
    if (key == "notify")
        return QString::fromUtf8("dziewięć znaków 0 albo 1, od bitu 0");
    if (key == "interval")
        return QString::fromUtf8("liczba sekund od %1 do %2").arg(MinTimeHole).arg(MaxTimeHole);
    if (key == "north" || key == "south")
        return CornerValues("N albo S", MaxLatitudeDegrees, "N5212.3456");
    if (key == "west" || key == "east")
        return CornerValues("E albo W", MaxLongitudeDegrees, "E02100.5000");
    if (key == "parity")
        return QString::fromUtf8("0 (brak), 1 (nieparzystość) albo 2 (parzystość)");
    if (key == "stopbits")
        return QStringLiteral("1 albo 2");
    // The last answer is for whichever key matched nothing above, so a new key needs a branch of
    // its own or it would be described by the list of rates.
    return DeviceRateList();
}
} // namespace

QString ProfileProblemText(const ProfileProblem& problem) {
    const QString key = Quoted(problem.key);
    switch (problem.fault) {
    case ProfileFault::Empty:
        return QString::fromUtf8("Plik jest pusty.");
    case ProfileFault::TooLarge:
        // Whole KiB: the integer division drops any remainder.
        return QString::fromUtf8("Plik jest za duży: profil ma najwyżej %1 KiB.")
            .arg(CProfileFile::MaxBytes / 1024);
    case ProfileFault::Binary:
        return QString::fromUtf8("Plik nie jest tekstem UTF-8 (wiersz %1).").arg(problem.line);
    case ProfileFault::Truncated:
        return QString::fromUtf8("Plik jest niepełny: ostatni wiersz (%1) urywa się bez końca "
                                 "wiersza.")
            .arg(problem.line);
    case ProfileFault::Syntax:
        return QString::fromUtf8("Wiersz %1 nie ma postaci klucz=wartość.").arg(problem.line);
    case ProfileFault::Version:
        // The value comes from the file and goes in last, so a percent sign in it is not taken for
        // a place still to be filled.
        return QString::fromUtf8("Wiersz %1: plik ma wersję %2, a program czyta tylko wersję 1.")
            .arg(problem.line)
            .arg(Quoted(problem.value));
    case ProfileFault::Unknown:
        return QString::fromUtf8("Wiersz %1: nieznany klucz %2.").arg(problem.line).arg(key);
    case ProfileFault::Repeated:
        return QString::fromUtf8("Wiersz %1: klucz %2 powtarza się (pierwszy raz w wierszu %3).")
            .arg(problem.line)
            .arg(key)
            .arg(problem.firstLine);
    case ProfileFault::Missing:
        return QString::fromUtf8("Brak klucza %1.").arg(key);
    case ProfileFault::Value:
        // AllowedValues needs the bare key from the problem, because the local one already has
        // quotation marks and perhaps an ellipsis, and would match no branch.
        return QString::fromUtf8("Wiersz %1: niepoprawna wartość klucza %2. Dozwolone: %3.")
            .arg(problem.line)
            .arg(key)
            .arg(AllowedValues(problem.key));
    case ProfileFault::None:
        break;
    }
    // Reached for None, and empty because there is nothing to tell.
    return {};
}
