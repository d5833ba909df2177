// What the log page shows of one device operation, read back line by line: the commands that
// went out, the reply each one took, the retries and the drops. Whose answer a reply was is told
// by the in-memory port, which knows which command released every line the device sent.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ExchangeLog {
public:
    // The log from line `from` on, for the command lines `written` that reached the device,
    // the first of them the port's line number `firstLine`.
    ExchangeLog(const std::vector<std::string>& log, std::size_t from,
                const std::vector<std::string>& written, std::size_t firstLine);

    std::size_t Retries() const { return retries; }
    // How many written lines came before the first retry; all of them when there was none.
    std::size_t RetryAt() const { return retryAt; }
    std::size_t Drops() const { return drops; }
    // Drops logged after the last written line had a whole line back.
    std::size_t DropsAtEnd() const { return dropsAtEnd; }
    // The replies, as shown, that written lines first to last - 1 took, up to the first that
    // took none.
    std::vector<std::string> RepliesBetween(std::size_t first, std::size_t last) const;
    // Whether the reply that written line `index` took, shown as `shown`, is that command's own
    // answer; or a line of an earlier answer that came while the command's own answer held no
    // reply; or an unfinished line of an earlier answer that ran on into it.
    bool OwnReply(std::size_t index, const std::string& shown) const;

    // Whether the answer that written line `index` released holds a whole line.
    bool Answered(std::size_t index) const;

private:
    std::vector<std::string> written;
    std::vector<std::optional<std::string>> replies;
    std::size_t firstLine;
    std::size_t retries = 0;
    std::size_t retryAt;
    std::size_t drops = 0;
    std::size_t dropsAtEnd = 0;
};
