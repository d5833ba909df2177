// The second line of the "cannot open the port" message, one wording for each cause.
#include "PortFailureText.h"
#include "QStringPrinting.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the line PortFailureText makes from an OpenFailure, with a table of failures and the
// exact text expected for each. Failure and SystemError build the inputs, and one test runs the
// whole table. A missing detail never leaves a gap in a sentence: without the group the advice to
// join it is dropped, and without the device name or the system's error the line is empty.
struct FailureCase {
    const char* name;
    OpenFailure failure;
    std::string line; // UTF-8; empty when no second line is shown
};

// The defaults let a case state only what its line depends on. The result is initialised by
// position, so the values have to follow the order of OpenFailure's members; the two left empty at
// the end are filled by SystemError where they matter.
OpenFailure Failure(OpenFailure::Kind kind, std::string device = "/dev/ttyUSB0",
                    std::string group = {}, int pid = 0, std::string process = {}) {
    return {kind, std::move(device), std::move(group), pid, std::move(process), {}, {}};
}

OpenFailure SystemError(std::string error, std::string text) {
    OpenFailure failure = Failure(OpenFailure::Kind::Other);
    // The default device name stays in the failure, although the system error's line does not
    // mention it.
    failure.error = std::move(error);
    failure.errorText = std::move(text);
    return failure;
}

TEST(PortFailureText, EachCauseHasItsOwnLine) {
    using Kind = OpenFailure::Kind;
    // The cases without a name or an error expect an empty line, so the caller shows no second
    // line at all.
    const std::vector<FailureCase> cases = {
        {"NoDevice", Failure(Kind::NoDevice, "/dev/ttyACM3"),
         "Urządzenie /dev/ttyACM3 nie istnieje."},
        {"NoPermissionWithGroup", Failure(Kind::NoPermission, "/dev/ttyUSB0", "dialout"),
         "Brak uprawnień do urządzenia /dev/ttyUSB0. Dodaj użytkownika do grupy dialout i "
         "zaloguj się ponownie."},
        {"NoPermissionWithoutGroup", Failure(Kind::NoPermission, "/dev/ttyS4"),
         "Brak uprawnień do urządzenia /dev/ttyS4."},
        {"HeldByProcess", Failure(Kind::HeldByProcess, "/dev/ttyUSB0", {}, 4321, "minicom"),
         "Port jest używany przez inny program (minicom, PID 4321)."},
        // A name that looks like a placeholder stays as it is.
        {"HeldByOddlyNamedProcess", Failure(Kind::HeldByProcess, "/dev/ttyUSB0", {}, 7, "a%2b"),
         "Port jest używany przez inny program (a%2b, PID 7)."},
        {"ExclusiveMode", Failure(Kind::ExclusiveMode),
         "Port jest zablokowany do wyłącznego użytku przez inny program."},
        {"OrphanedExclusiveMode", Failure(Kind::OrphanedExclusiveMode, "/dev/pts/4"),
         "Port jest w trybie wyłącznym, choć żaden działający program go nie używa. Odłącz i "
         "podłącz urządzenie ponownie."},
        {"NotSerial", Failure(Kind::NotSerial, "/home/ala/plik"),
         "/home/ala/plik nie jest portem szeregowym."},
        {"NotSerialWithoutItsName", Failure(Kind::NotSerial, ""), ""},
        // The system's text is in the local 8-bit encoding, whose letters differ by platform.
        {"SystemError", SystemError("EIO", "Input/output error"),
         "Błąd systemu: EIO (Input/output error)."},
        {"SettingsRefused", Failure(Kind::SettingsRefused),
         "Urządzenie nie przyjęło ustawień transmisji."},
        {"InUseOrNoAccess", Failure(Kind::InUseOrNoAccess, "\\\\.\\COM3"),
         "Port jest używany przez inny program lub brak do niego dostępu."},
        {"NoDeviceWithoutItsName", Failure(Kind::NoDevice, ""), ""},
        {"NoPermissionWithoutTheDeviceName", Failure(Kind::NoPermission, "", "dialout"), ""},
        {"None", Failure(Kind::None), ""},
        {"OtherWithoutTheSystemsError", Failure(Kind::Other), ""},
    };
    // EXPECT instead of ASSERT lets the rows after a wrong one run too, and the name tells which
    // row failed. fromStdString reads the expected text as UTF-8. QString compares null and empty
    // as equal, so either passes for an empty line.
    for (const FailureCase& c : cases)
        EXPECT_EQ(PortFailureText(c.failure), QString::fromStdString(c.line)) << c.name;
}

} // namespace
