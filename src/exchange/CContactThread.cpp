// The exchange worker's task bodies.
#include "exchange/CContactThread.h"

#include "device/Cmanager.h"
#include "platform/Cp1250.h"
#include "platform/MessageBox.h"

CContactThread::CContactThread(CManager* manager, uint8_t task) : manager(manager), task(task) {
    manager->SetWorker(this);
}

CContactThread::~CContactThread() {
    // The body uses this object's members; it must be over before they go.
    Terminate();
    WaitFor();
}

void CContactThread::Execute() {
    try {
        switch (task) {
        case ctLogin:
            RunLogin();
            break;
        case ctRead:
            RunRead();
            break;
        case ctWrite:
            RunWrite();
            break;
        case ctSave:
            RunSave();
            break;
        case ctLogout:
            RunLogout();
            break;
        // An unknown task runs nothing and leaves ReturnValue as it was.
        default:
            break;
        }
    } catch (...) {
        // An exception ends the task as a failure: the progress dialog accepts no result but 1.
        ReturnValue = 0;
    }
}

void CContactThread::RunLogin() {
    RunOperation(&CManager::Login);
}
void CContactThread::RunRead() {
    RunOperation(&CManager::ReadAll);
}
void CContactThread::RunWrite() {
    RunOperation(&CManager::WriteAll);
}
void CContactThread::RunSave() {
    RunOperation(&CManager::Save);
}
void CContactThread::RunLogout() {
    RunOperation(&CManager::Logout);
}

// The five tasks differ only in the manager method passed in here; each answers with a bool and a
// text.
void CContactThread::RunOperation(bool (CManager::*operation)(std::string& report)) {
    std::string report;
    const bool succeeded = (manager->*operation)(report);
    // TFContact::TTimerTimer compares the thread's result with 1, so this value decides whether
    // the dialog is accepted.
    ReturnValue = succeeded ? 1 : 0;
    ShowOutcome(succeeded, report);
}

namespace {
// What the failure box adds when the replies went out of step with the commands.
std::string DoubtLines(const CManager::Doubt& doubt) {
    using In = CManager::Doubt::In;
    if (doubt.in == In::Read)
        return platform::Utf8ToCp1250("\nOdpowiedzi urządzenia przestały pasować do poleceń.");
    if (doubt.in != In::Write)
        return {};
    std::string lines = "\nUstawienia urządzenia są nieznane. Odczytaj je ponownie.";
    // The two settings that the modified check does not compare are named.
    if (doubt.transmission && doubt.password)
        lines += "\nNie wiadomo, czy urządzenie przyjęło parametry transmisji i hasło.";
    else if (doubt.transmission)
        lines += "\nNie wiadomo, czy urządzenie przyjęło parametry transmisji.";
    else if (doubt.password)
        lines += "\nNie wiadomo, czy urządzenie przyjęło hasło.";
    return platform::Utf8ToCp1250(lines);
}
} // namespace

void CContactThread::ShowOutcome(bool succeeded, const std::string& report) {
    static const std::string title = platform::Utf8ToCp1250("Błąd danych");
    static const std::string gone = platform::Utf8ToCp1250("Urządzenie zostało odłączone.");
    if (succeeded && report.empty()) {
        return;
    }
    // A device that went away is said right under the first line.
    const std::string failure = platform::Utf8ToCp1250("Wystąpił błąd podczas wysyłania danych.") +
                                (manager->DeviceGone() ? "\n" + gone : std::string()) +
                                DoubtLines(manager->LastDoubt());
    Synchronize([&] {
        if (succeeded) {
            platform::ShowBox("Log:\n\n" + report, title,
                              platform::BoxIconWarning | platform::BoxOk);
        } else {
            platform::ShowBox(failure, title, platform::BoxIconError | platform::BoxOk);
        }
    });
}
