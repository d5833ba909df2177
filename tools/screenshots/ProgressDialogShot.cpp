// Shows the progress dialog of a paced read against the simulated locator and saves a picture
// of it: `exchange_progress_shot out.png`. Prints "ready" once the picture is taken, while the
// dialog is still up, so a screen grab can follow.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "FontScope.h"
#include "RecordingLog.h"
#include "SimPort.h"
#include "device/Cmanager.h"
#include "exchange/CContactThread.h"
#include "exchange/FormContact.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtSynchronize.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s out.png [font points]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const FontScope font(argc == 3 ? std::atoi(argv[2]) : 0);
    platform::InstallQtSynchronize();
    platform::InstallQtMessageBox();

    SimPort port;
    CManager manager;
    RecordingLog log;
    manager.SetLogSink(&log);
    CConnOptions options = manager.Options();
    options.port = port.ComName();
    if (!manager.SetOptions(options) || !manager.Connect())
        return 1;

    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Nuvar - Konfigurator"));
    owner.setGeometry(80, 60, 640, 440);
    owner.show();
    // One dialog for both tasks, readied for the read as the main window readies its own.
    TFContact dialog(&owner, ctLogin, &manager);
    if (!dialog.Run())
        return 1;

    port.Sim().SetPacing(300);
    const QString path = QString::fromLocal8Bit(argv[1]);
    dialog.ForTask(ctRead);
    bool saved = false;
    log.onLine = [&](const std::string& line) {
        if (line != "GNMK" || saved)
            return;
        saved = true;
        QTimer::singleShot(200, &dialog, [&] {
            if (!dialog.grab().save(path))
                std::fprintf(stderr, "cannot save %s\n", argv[1]);
            std::printf("ready\n");
            std::fflush(stdout);
        });
    };
    const bool read = dialog.Run();
    return saved && read ? 0 : 1;
}
