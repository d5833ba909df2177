// Splitting arbitrary replies into a status and arguments, checked against a reference built
// another way: by collapsing the separators of the text instead of cutting it into pieces.
#include "FuzzCheck.h"
#include "ReplyText.h"
#include "device/Cmanager.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// The arguments as one text: the ends stripped of blanks, and every space together with the
// blanks that follow it turned into one space.
std::string JoinedReference(const std::string& reply) {
    std::string rest = reply.substr(reply.find(' ') + 1);
    const std::size_t first = rest.find_first_not_of(ReplyText::Blanks());
    if (first == std::string::npos)
        return {};
    rest = rest.substr(first, rest.find_last_not_of(ReplyText::Blanks()) - first + 1);
    std::string joined;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        joined += rest[i];
        if (rest[i] == ' ')
            while (i + 1 < rest.size() && IsBlank(rest[i + 1]))
                ++i;
    }
    return joined;
}

std::string Join(const std::vector<std::string>& arguments) {
    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        joined += (i == 0 ? "" : " ") + arguments[i];
    return joined;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> untouched{"sentinel", ""};
    const std::optional<int32_t> expected = ReplyText::Status(reply);

    std::vector<std::string> arguments = untouched;
    Require(CManager::ParseReply(reply, false, &arguments) == expected.value_or(0),
            "the status without collecting is the reply's leading whole number, else 0");
    Require(arguments == untouched, "without collecting the list is untouched");

    const int32_t status = CManager::ParseReply(reply, true, &arguments);
    Require(status == expected.value_or(0), "the status is the reply's leading whole number");
    if (reply.find(' ') == std::string::npos)
        Require(status == 0, "a reply without a space gives 0");
    if (!expected) {
        Require(arguments == untouched, "a reply without a status leaves the list untouched");
        return 0;
    }
    for (const std::string& argument : arguments) {
        Require(!argument.empty(), "no argument is empty");
        Require(argument.find(' ') == std::string::npos, "no argument holds a space");
        Require(!IsBlank(argument.front()), "no argument starts with a blank");
    }
    Require(Join(arguments) == JoinedReference(reply),
            "the arguments joined by single spaces are the reply's text after the status");
    return 0;
}
