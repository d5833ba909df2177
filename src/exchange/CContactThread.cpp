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
        default:
            break;
        }
    } catch (...) {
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

void CContactThread::RunOperation(bool (CManager::*operation)(std::string& report)) {
    std::string report;
    const bool succeeded = (manager->*operation)(report);
    ReturnValue = succeeded ? 1 : 0;
    ShowOutcome(succeeded, report);
}

void CContactThread::ShowOutcome(bool succeeded, const std::string& report) {
    static const std::string title = platform::Utf8ToCp1250("Błąd danych");
    static const std::string failure =
        platform::Utf8ToCp1250("Wystąpił błąd podczas wysyłania danych.");
    static const std::string gone = platform::Utf8ToCp1250("Urządzenie zostało odłączone.");
    if (succeeded && report.empty()) {
        return;
    }
    Synchronize([&] {
        if (succeeded) {
            platform::ShowBox("Log:\n\n" + report, title,
                              platform::BoxIconWarning | platform::BoxOk);
        } else {
            platform::ShowBox(manager->DeviceGone() ? failure + "\n" + gone : failure, title,
                              platform::BoxIconError | platform::BoxOk);
        }
    });
}
