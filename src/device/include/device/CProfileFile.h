// A settings profile: what the pages and the transmission dialog edit, as UTF-8 lines of
// key=value, carried from one locator to the next. The reader takes a file whole or not at all.
#pragma once

#include "device/CDeviceConf.h"

#include <cstddef>
#include <string>
#include <string_view>

// What is wrong with a file; the caller words it.
enum class ProfileFault {
    None,
    Empty,
    TooLarge,
    Binary,
    Truncated,
    Syntax,
    Version,
    Unknown,
    Repeated,
    Missing,
    Value
};

struct ProfileProblem {
    ProfileFault fault = ProfileFault::None;
    std::string key;   // the key concerned, as the file spells it
    std::string value; // its value, for a version the program does not read
    int line = 0;      // counted from 1; 0 when the fault has no line
    int firstLine = 0; // a repeated key: the line where it stood first
};

class CProfileFile {
public:
    static constexpr std::size_t MaxBytes = 64 * 1024;
    static constexpr const char* Header =
        "# Nuvar - Konfigurator, profil, wersja 1; has\xc5\x82o nie jest zapisywane";

    // The profile of `conf`, which has passed CheckConf: numbers, flags, notifications, time,
    // corners and the device's serial parameters. The password never goes into it.
    static std::string Write(const CDeviceConf& conf, std::string_view lineEnd);
    // Takes the profile's fields from `bytes` into `conf` when every line and every value passes;
    // otherwise `conf` is untouched and `problem` says what was wrong first.
    static bool Read(std::string_view bytes, CDeviceConf& conf, ProfileProblem& problem);
};
