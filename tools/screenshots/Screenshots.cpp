// Pictures of the main window's three pages after a read of the simulated locator, for the
// documentation: `ui_screenshots <folder>` under a real (virtual) display.
#include "FontScope.h"
#include "ShotWindow.h"
#include "SimPort.h"
#include "link/PortMap.h"
#include "platform/DecimalSeparator.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtSynchronize.h"
#include "platform/qt/QtText.h"
#include "ui/FormMain.h"
#include "ui/RegionMapWindow.h"
#include "ui_FormMain.h"
#include "ui_RegionPage.h"

#include <QApplication>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// No box is expected; one that comes anyway is printed and answered, never waited on.
int PrintBox(const std::string& text, const std::string& title, unsigned) {
    std::fprintf(stderr, "box \"%s\": %s\n", platform::FromCp1250(title).toStdString().c_str(),
                 platform::FromCp1250(text).toStdString().c_str());
    return platform::AnswerOk;
}

// The region's map as read, and with the north edge typed south of the south edge.
bool MapShots(TFMain& window, const QString& folder) {
    window.RegionPage().BShowMap->click();
    auto* map = window.findChild<RegionMapWindow*>();
    if (map == nullptr)
        return false;
    map->resize(720, 560);
    QApplication::processEvents();
    bool saved = map->grab().save(folder + "/region-map.png");
    window.RegionPage().EDegreeN->setText(QStringLiteral("48"));
    QApplication::processEvents();
    saved = map->grab().save(folder + "/region-map-wrong-way.png") && saved;
    window.RegionPage().EDegreeN->setText(QStringLiteral("54"));
    return saved;
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: ui_screenshots <folder> [font points]\n");
        return 2;
    }
    const FontScope font(argc == 3 ? std::atoi(argv[2]) : 0);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    platform::InstallQtSynchronize();
    platform::SetBoxHandler(PrintBox);
    platform::SetDecimalSeparator(',');
    sim::DeviceSettings settings;
    settings.numbers = {"48600100200", "48500600700", ""};
    settings.flags = "110";
    settings.corners = {"N5450.1234", "N4900.0000", "E01407.5000", "E02408.3456"};
    settings.mask = "110101101";
    SimPort device(settings);

    ShotWindow shown;
    TFMain& window = shown.Window();

    const char* const names[] = {"main-log.png", "main-numbers.png", "main-region.png"};
    bool saved = true;
    for (int page = 0; page < 3; ++page) {
        window.Form().PCMain->setCurrentIndex(page);
        QApplication::processEvents();
        saved = window.grab().save(folder + "/" + names[page]) && saved;
    }
    saved = MapShots(window, folder) && saved;
    return saved ? 0 : 1;
}
