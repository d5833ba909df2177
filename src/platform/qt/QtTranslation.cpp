// Loads Qt's Polish translation from Qt's own folder, or on Windows from translations/ beside the
// program, where its package and the suites' runtime put it.
#include "platform/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace platform {

bool InstallQtPolishTexts() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    auto translator = std::make_unique<QTranslator>();
#ifdef Q_OS_WIN
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    if (!translator->load(QStringLiteral("qtbase_pl"), folder) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    // The application keeps it for the rest of the run.
    translator->setParent(application);
    translator.release();
    return true;
}

} // namespace platform
