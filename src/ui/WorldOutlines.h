// The land and the country borders that the region map draws, in degrees (x longitude, y
// latitude), from the program's built-in world map (tools/world-map/convert-world-atlas makes it).
#pragma once

#include <QByteArray>
#include <QList>
#include <QPolygonF>
#include <QRectF>

class WorldOutlines {
public:
    struct Outline {
        QPolygonF points;
        QRectF bounds;
    };

    // The built-in map, read once.
    static const WorldOutlines& BuiltIn();
    // False, with nothing taken, for data that is not a whole map of the format.
    bool Decode(const QByteArray& data);

    // Closed rings: land, with lakes as rings inside it. Lines across the 180th meridian go on
    // beyond it, so parts of a ring can lie east of 180° or west of −180°.
    const QList<Outline>& Land() const { return land; }
    const QList<Outline>& Borders() const { return borders; }

private:
    QList<Outline> land;
    QList<Outline> borders;
};
