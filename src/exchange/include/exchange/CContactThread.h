// The exchange worker: runs one device task of the manager on its own thread and tells the user
// the outcome in a message box shown on the UI thread.
#pragma once

#include "platform/TThread.h"

#include <cstdint>
#include <string>

class CManager;

enum TaskKind : uint8_t { ctLogin = 0, ctRead = 1, ctWrite = 2, ctSave = 3, ctLogout = 4 };

class CContactThread : public TThread {
public:
    // Created suspended; the manager's worker reference points here from now on.
    CContactThread(CManager* manager, uint8_t task);
    ~CContactThread() override;

protected:
    void Execute() override;

private:
    void RunLogin();
    void RunRead();
    void RunWrite();
    void RunSave();
    void RunLogout();
    void RunOperation(bool (CManager::*operation)(std::string& report));
    void ShowOutcome(bool succeeded, const std::string& report);

    CManager* manager;
    uint8_t task;
};
