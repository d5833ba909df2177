// The single-command operations: login, logout and the device's permanent save.
#include "device/Cmanager.h"

bool CManager::SessionCommand(const std::string& line, std::string& report, ProgressAt progressAt) {
    if (!connected)
        return false;
    const Operation operation(*this);
    std::string reply;
    // An answer that may belong to something else counts as none.
    if (!Exchange(line, reply) || stepLost)
        return false;
    // A save fills the bar before its status is looked at, so a refused save still shows 100.
    if (progressAt == ProgressAt::Reply)
        StepProgress(100);
    if (ParseReply(reply, false, nullptr) != StatusAccepted) {
        AppendNote(report, NoteFor::Session, reply);
        return false;
    }
    if (progressAt == ProgressAt::Acceptance)
        StepProgress(100);
    return true;
}

bool CManager::Login(std::string& report) {
    loginRefused = false;
    loginUnconfirmed = false;
    const std::size_t notesBefore = report.size();
    if (!SessionCommand("PASS " + options.password, report, ProgressAt::Acceptance)) {
        loginRefused = report.size() != notesBefore;
        if (stepLost)
            doubt.in = Doubt::In::Login;
        return false;
    }
    loggedIn = true;
    loginUnconfirmed = true;
    return true;
}

bool CManager::Logout(std::string& report) {
    return SessionCommand("EXIT", report, ProgressAt::Acceptance);
}

bool CManager::Save(std::string& report) {
    return SessionCommand("SAVE", report, ProgressAt::Reply);
}
