// Why the last RS232::Open failed, for the caller to word its message; Open itself stays a boolean.
#pragma once

#include <string>

struct OpenFailure {
    enum class Kind {
        None,                  // the last Open succeeded, or none was tried
        NoDevice,              // the COM name leads to no device
        NoPermission,          // the device exists but this user may not open it
        HeldByProcess,         // another process has the device open, or its lock file names a live
                               // process (pid, process)
        ExclusiveMode,         // another program's exclusive mode or flock, or a lock file whose
                               // process cannot be named (pid when the file gives one)
        OrphanedExclusiveMode, // a pseudo-terminal in exclusive mode that no running program holds
        NotSerial,             // the COM name leads to something that is no serial device
        SettingsRefused,       // the driver did not take or keep the line settings
        InUseOrNoAccess,       // Windows: access denied, which means either of the two
        Other,                 // any other failure of the system calls (error, errorText)
    };
    Kind kind = Kind::None;
    std::string device;    // the device path, e.g. /dev/ttyUSB0; the COM name when it leads nowhere
    std::string group;     // NoPermission: the device's owning group, when it is a serial group
    int pid = 0;           // HeldByProcess
    std::string process;   // HeldByProcess: the holder's command name
    std::string error;     // Other: the system's name of the error (EIO; a number on Windows)
    std::string errorText; // Other: the system's own text for it, in the user's language
};
