// Answers the program's file dialogs with a path of the test's own, and keeps each request; and
// a folder of the test's own for the files the program writes and reads.
#pragma once

#include "FileChooser.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TestFiles {
public:
    explicit TestFiles(const char* prefix) : folder(prefix) {}

    QString Path(const char* name) const {
        return QString::fromStdString(folder.Path()) + u'/' + QString::fromUtf8(name);
    }
    const std::string& Folder() const { return folder.Path(); }

    static std::string Contents(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll().toStdString();
    }

private:
    TemporaryFolder folder;
};

class ChosenFile {
public:
    explicit ChosenFile(QString path) : path(std::move(path)) {
        previous = FileChooser::SetHandler([this](QWidget*, const FileRequest& request) {
            requests.push_back(request);
            return this->path;
        });
    }
    ~ChosenFile() { FileChooser::SetHandler(previous); }
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;

    QString path; // an empty one stands for Cancel
    std::vector<FileRequest> requests;

private:
    FileChooser::Handler previous;
};
