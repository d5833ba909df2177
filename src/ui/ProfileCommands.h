// The commands that carry the pages' settings and the device's serial parameters to a profile
// file, and from such a file back onto the pages for the next locator.
#pragma once

class TFMain;

class ProfileCommands {
public:
    explicit ProfileCommands(TFMain& window) : window(window) {}

    // Saves the pages as a write would take them, with editConf's serial parameters.
    void Export();
    // Checks a whole file, then shows it on the pages and takes its serial parameters into
    // editConf; nothing reaches the device until the user writes.
    void Import();

private:
    TFMain& window;
};
