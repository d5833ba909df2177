// Reading an operation back from its log lines.
#include "ExchangeLog.h"

#include "MemoryPort.h"
#include "ShownModel.h"
#include "platform/Cp1250.h"

#include <algorithm>

namespace {
bool EndsLine(const std::string& text) {
    return text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
}
} // namespace

ExchangeLog::ExchangeLog(const std::vector<std::string>& log, std::size_t from,
                         const std::vector<std::string>& lines, std::size_t first)
    : written(lines), replies(lines.size()), firstLine(first), retryAt(lines.size()) {
    static const std::string retryLine = platform::Utf8ToCp1250("Ponowny odczyt");
    static const std::string dropLine =
        platform::Utf8ToCp1250("Odrzucono bajty odebrane przed poleceniem: ");
    std::size_t next = 0; // the written line whose command the log shows next
    std::vector<std::vector<std::string>> received(written.size());
    for (std::size_t at = from; at < log.size(); ++at) {
        const std::string& line = log[at];
        if (line == retryLine) {
            if (retries++ == 0)
                retryAt = next;
        } else if (line.rfind(dropLine, 0) == 0) {
            ++drops;
            const bool atEnd = next == written.size() && next > 0 &&
                               std::any_of(received[next - 1].begin(), received[next - 1].end(),
                                           [](const std::string& got) { return EndsLine(got); });
            dropsAtEnd += atEnd ? 1 : 0;
        } else if (next < written.size() && line == shown_model::InLog(written[next])) {
            ++next;
        } else if (next > 0) {
            received[next - 1].push_back(line);
        }
    }
    // The reply is the first whole line that is not the echo. A password command's echo is
    // masked like any line that starts as one: such a line is the reply when it is the last
    // one and no unfinished line follows it, as one would when the reply did not come.
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string echo = shown_model::InLog(written[i] + "\r\n");
        for (const std::string& line : received[i]) {
            if (EndsLine(line) && line != echo) {
                replies[i] = line;
                break;
            }
        }
        const bool passwordLine =
            written[i].rfind("PASS ", 0) == 0 || written[i].rfind("SPAS ", 0) == 0;
        if (!replies[i] && passwordLine && !received[i].empty() && EndsLine(received[i].back()))
            replies[i] = received[i].back();
    }
}

std::vector<std::string> ExchangeLog::RepliesBetween(std::size_t first, std::size_t last) const {
    std::vector<std::string> taken;
    for (std::size_t i = first; i < last && replies.at(i); ++i)
        taken.push_back(*replies[i]);
    return taken;
}

bool ExchangeLog::OwnReply(std::size_t index, const std::string& shown) const {
    const MemoryPort& port = MemoryPort::Instance();
    const std::size_t line = firstLine + index;
    const std::string echo = written.at(index) + "\r\n";
    bool ownReply = false;
    for (const MemoryPort::SentLine& sent : port.SentLines()) {
        if (sent.answerTo != line || sent.text == echo || !EndsLine(sent.text))
            continue;
        if (shown_model::ReceivedInLog(written[index], sent.text) == shown)
            return true;
        // A line that repeats a later command went as that command's echo.
        const auto later = written.begin() + static_cast<std::ptrdiff_t>(index) + 1;
        if (std::any_of(later, written.end(),
                        [&](const std::string& command) { return sent.text == command + "\r\n"; }))
            continue;
        ownReply = true;
        break;
    }
    // An unfinished line of an earlier answer runs on into the next line the device sends:
    // whenever it came, nothing on the line tells the two apart.
    const std::vector<MemoryPort::SentLine>& sent = port.SentLines();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].answerTo >= line)
            continue;
        const bool whole = shown_model::ReceivedInLog(written[index], sent[i].text) == shown;
        const bool runsOn =
            !EndsLine(sent[i].text) && i + 1 < sent.size() &&
            shown_model::ReceivedInLog(written[index], sent[i].text + sent[i + 1].text) == shown;
        if ((whole && !ownReply) || runsOn)
            return true;
    }
    return false;
}

bool ExchangeLog::Answered(std::size_t index) const {
    const std::size_t line = firstLine + index;
    for (const MemoryPort::SentLine& sent : MemoryPort::Instance().SentLines())
        if (sent.answerTo == line && EndsLine(sent.text))
            return true;
    return false;
}
