// Where the user picks a file to save or to open: Qt's own file dialog, in the program's
// language, on every platform. Tests put their own choice in its place.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

struct FileRequest {
    enum Kind { Save, Open };
    Kind kind = Save;
    QString caption;
    QString filter;        // "Profile ustawień (*.nuvar)"
    QString suffix;        // without the dot; a saved name without one gets it
    QString suggestedName; // for a save
};

class FileChooser {
public:
    using Handler = std::function<QString(QWidget* parent, const FileRequest& request)>;

    // The chosen file's path, or an empty text when the user cancelled.
    static QString Choose(QWidget* parent, const FileRequest& request);
    // The dialog Choose shows, set up for `request`.
    static std::unique_ptr<QFileDialog> MakeDialog(QWidget* parent, const FileRequest& request);
    // Puts `handler` in the dialog's place (an empty one brings the dialog back); gives the one
    // it replaces.
    static Handler SetHandler(Handler handler);
};
