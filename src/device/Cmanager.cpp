// The manager's lifetime, the link and the records it takes from the user.
#include "device/Cmanager.h"

#include "device/ConfChecks.h"
#include "platform/TThread.h"

#include <stdexcept>

bool CManager::instanceExists = false;

CManager::CManager() {
    // Thrown after the members exist, so they are destroyed again and the first manager stays.
    if (instanceExists)
        throw std::runtime_error("Only one instance of CManager is allowed!");
    instanceExists = true;
}

CManager::~CManager() {
    instanceExists = false;
}

void CManager::SetWorker(TThread* thread) {
    worker = thread;
    if (thread != nullptr)
        port.SetStopCheck([thread] { return thread->Terminated(); });
    else
        port.SetStopCheck(nullptr);
}

bool CManager::Connect() {
    if (!SetOptions(options))
        return false;
    if (!port.Open())
        return false;
    // Whatever the device sent before the port was ours answers nothing we will send.
    discardedUnlogged = port.DiscardInput();
    lineUnsettled = false;
    loginUnconfirmed = false;
    lastCommand.clear();
    connected = true;
    loggedIn = false;
    return true;
}

void CManager::Disconnect() {
    connected = false;
    port.Close();
}

bool CManager::SetOptions(const CConnOptions& newOptions) {
    if (connected)
        return false;
    if (!CheckTransmission(newOptions))
        return false;
    if (!port.Configure(newOptions.port, newOptions.baudRate, newOptions.parity,
                        newOptions.stopBits, newOptions.timeout))
        return false;
    options = newOptions;
    return true;
}

bool CManager::SetConf(const CDeviceConf& conf) {
    if (!CheckConf(conf))
        return false;
    editConf = conf;
    return true;
}

bool CManager::IsModified() const {
    return ::IsModified(deviceConf, editConf);
}
