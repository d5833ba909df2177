// The region page's rectangle on a map, in a window of its own beside the main window: it follows
// the page's fields as they are typed, and says the region's size in words.
#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class RegionMap;
struct RegionBounds;
struct RegionReading;

namespace Ui {
class RegionPage;
}

class RegionMapWindow : public QWidget {
    Q_OBJECT

public:
    RegionMapWindow(QWidget* owner, Ui::RegionPage& page);

    RegionMap* Map() const { return map; }

private:
    void FollowPage();
    void Describe(const RegionReading& reading);
    void PlaceBeside(const QWidget* owner);

    Ui::RegionPage& page;
    RegionMap* map;
    QLabel* sizeLine;
    QLabel* wrongWayLine;
    QLabel* problemLine;
    bool shown = false;
};
