// The single-command operations: login, logout and the device's permanent save.
#include "Cmanager.h"

#include "Cp1250.h"

namespace {
const std::string& RefusalPrefix() {
    static const std::string prefix = platform::Utf8ToCp1250("Urządzenie odpowiedziało:\n\t");
    return prefix;
}
} // namespace

bool CManager::Login(std::string& report) {
    if (!connected)
        return false;
    std::string reply;
    if (!Exchange("PASS " + options.password, reply))
        return false;
    if (ParseReply(reply, false, nullptr) != StatusAccepted) {
        AppendNote(report, RefusalPrefix(), reply);
        return false;
    }
    StepProgress(100);
    loggedIn = true;
    return true;
}

bool CManager::Logout(std::string& report) {
    if (!connected)
        return false;
    std::string reply;
    if (!Exchange("EXIT", reply))
        return false;
    if (ParseReply(reply, false, nullptr) != StatusAccepted) {
        AppendNote(report, RefusalPrefix(), reply);
        return false;
    }
    StepProgress(100);
    return true;
}

bool CManager::Save(std::string& report) {
    if (!connected)
        return false;
    std::string reply;
    if (!Exchange("SAVE", reply))
        return false;
    // The bar is filled before the status is looked at, so a refused save still shows 100.
    StepProgress(100);
    if (ParseReply(reply, false, nullptr) != StatusAccepted) {
        AppendNote(report, RefusalPrefix(), reply);
        return false;
    }
    return true;
}
