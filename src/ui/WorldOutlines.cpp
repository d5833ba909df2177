#include "WorldOutlines.h"

#include <QFile>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {
constexpr char magic[] = {'N', 'V', 'W', 'M', 1};

class Reader {
public:
    explicit Reader(const QByteArray& data) : data(data) {}

    bool Take(const char* bytes, qsizetype count) {
        if (data.size() - at < count || std::memcmp(data.constData() + at, bytes, count) != 0)
            return false;
        at += count;
        return true;
    }

    std::optional<double> Double() {
        if (data.size() - at < 8)
            return std::nullopt;
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits |= uint64_t(uint8_t(data[at + i])) << (8 * i);
        at += 8;
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    std::optional<uint64_t> Varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64 && at < data.size(); shift += 7) {
            const auto byte = uint8_t(data[at++]);
            value |= uint64_t(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                return value;
        }
        return std::nullopt;
    }

    std::optional<int64_t> Zigzag() {
        const auto coded = Varint();
        if (!coded)
            return std::nullopt;
        return (*coded & 1) != 0 ? -int64_t(*coded >> 1) - 1 : int64_t(*coded >> 1);
    }

    bool AtEnd() const { return at == data.size(); }
    // Every outline and every point takes at least a byte: a count above this is damage, not a
    // size to reserve.
    uint64_t Remaining() const { return uint64_t(data.size() - at); }

private:
    const QByteArray& data;
    qsizetype at = 0;
};

struct Grid {
    double stepX, stepY, originX, originY;
};

bool ReadOutlines(Reader& in, const Grid& grid, QList<WorldOutlines::Outline>& outlines) {
    const auto count = in.Varint();
    if (!count || *count > in.Remaining())
        return false;
    outlines.reserve(qsizetype(*count));
    for (uint64_t n = 0; n < *count; ++n) {
        const auto points = in.Varint();
        if (!points || *points == 0 || *points > in.Remaining())
            return false;
        const auto x0 = in.Varint(), y0 = in.Varint();
        if (!x0 || !y0)
            return false;
        int64_t x = int64_t(*x0), y = int64_t(*y0);
        QPolygonF line;
        line.reserve(qsizetype(*points));
        line << QPointF(grid.originX + x * grid.stepX, grid.originY + y * grid.stepY);
        for (uint64_t i = 1; i < *points; ++i) {
            const auto dx = in.Zigzag(), dy = in.Zigzag();
            if (!dx || !dy)
                return false;
            x += *dx;
            y += *dy;
            line << QPointF(grid.originX + x * grid.stepX, grid.originY + y * grid.stepY);
        }
        outlines.append({line, line.boundingRect()});
    }
    return true;
}
} // namespace

const WorldOutlines& WorldOutlines::BuiltIn() {
    static const WorldOutlines outlines = [] {
        WorldOutlines read;
        QFile file(QStringLiteral(":/map/world-50m.bin"));
        if (file.open(QIODevice::ReadOnly))
            read.Decode(file.readAll());
        return read;
    }();
    return outlines;
}

bool WorldOutlines::Decode(const QByteArray& data) {
    Reader in(data);
    if (!in.Take(magic, sizeof magic))
        return false;
    const auto stepX = in.Double(), stepY = in.Double(), originX = in.Double(),
               originY = in.Double();
    if (!stepX || !stepY || !originX || !originY)
        return false;
    const Grid grid{*stepX, *stepY, *originX, *originY};
    QList<Outline> readLand, readBorders;
    if (!ReadOutlines(in, grid, readLand) || !ReadOutlines(in, grid, readBorders) || !in.AtEnd())
        return false;
    land = std::move(readLand);
    borders = std::move(readBorders);
    return true;
}
