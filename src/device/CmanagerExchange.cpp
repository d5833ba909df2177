// The line framing of the device protocol and the hand-over of log lines and progress to the
// UI thread.
#include "Cmanager.h"

#include "NumberText.h"
#include "TThread.h"

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

void StripFront(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

void StripBack(std::string_view& text) {
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
}

bool CarriesPassword(const std::string& line) {
    return line.rfind("PASS ", 0) == 0 || line.rfind("SPAS ", 0) == 0;
}
} // namespace

bool CManager::SendCommand(const std::string& line) {
    // A CR or LF inside the line would end it early and let the rest reach the device as a
    // command of its own; the pages never produce one, so only a corrupted record can.
    if (line.find_first_of("\r\n") != std::string::npos)
        return false;
    Log(CarriesPassword(line) ? line.substr(0, 5) + "*****" : line);
    return port.Write(line + "\r\n");
}

bool CManager::ReceiveReply(std::string& reply) {
    std::string gathered;
    gathered.reserve(64);
    for (;;) {
        if (worker != nullptr && worker->Terminated())
            return false;
        char byte = 0;
        unsigned received = 0;
        if (!port.Read(&byte, 1, received))
            return false;
        if (received == 0) {
            reply = gathered;
            Log(gathered);
            return false;
        }
        gathered.push_back(byte);
        // Only the newest byte can complete the first CR LF.
        size_t size = gathered.size();
        if (size >= 2 && gathered[size - 2] == '\r' && gathered[size - 1] == '\n') {
            reply = gathered;
            Log(gathered);
            return true;
        }
    }
}

int32_t CManager::ParseReply(const std::string& reply, bool collect,
                             std::vector<std::string>* arguments) {
    size_t space = reply.find(' ');
    if (space == std::string::npos)
        return 0;
    int32_t status = 0;
    if (!platform::TextToInt(std::string_view(reply).substr(0, space), status))
        return 0;
    if (!collect || arguments == nullptr)
        return status;
    arguments->clear();
    std::string_view rest = std::string_view(reply).substr(space + 1);
    StripFront(rest);
    StripBack(rest);
    for (size_t next = rest.find(' '); next != std::string_view::npos; next = rest.find(' ')) {
        arguments->emplace_back(rest.substr(0, next));
        rest.remove_prefix(next + 1);
        StripFront(rest);
    }
    if (!rest.empty())
        arguments->emplace_back(rest);
    return status;
}

void CManager::Log(const std::string& text) {
    logLine = text;
    if (worker != nullptr)
        worker->Synchronize([this] { AppendLogLine(); });
    else
        AppendLogLine();
}

void CManager::StepProgress(int32_t amount) {
    progressStep = amount;
    if (worker != nullptr)
        worker->Synchronize([this] { AdvanceProgressBar(); });
    else
        AdvanceProgressBar();
}

void CManager::AppendLogLine() {
    if (logSink != nullptr)
        logSink->AppendLine(logLine);
}

void CManager::AdvanceProgressBar() {
    if (progressBar != nullptr)
        progressBar->StepBy(progressStep);
}

bool CManager::Exchange(const std::string& line, std::string& reply) {
    return SendCommand(line) && ReceiveReply(reply);
}

void CManager::AppendNote(std::string& report, const std::string& prefix,
                          const std::string& reply) {
    report += prefix;
    report += reply;
    report += '\n';
}
