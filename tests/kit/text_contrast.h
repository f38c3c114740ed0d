#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <map>

namespace testkit {

// The contrast ratio of two colours by their relative luminance (1 to 21; text wants 4.5 or more).
inline double contrastRatio(QColor a, QColor b)
{
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text in an area of a picture: the field is the area's commonest colour, the text the colour
// that stands out most from it (the stem of a glyph covers whole pixels).
inline double areaContrast(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto field = std::max_element(counts.begin(), counts.end(),
                                        [](const auto& a, const auto& b) { return a.second < b.second; });
    if (field == counts.end())
        return 1;
    double best = 1;
    for (const auto& entry : counts)
        best = std::max(best, contrastRatio(QColor(entry.first), QColor(field->first)));
    return best;
}

// The contrast of the text a value box shows against its field, from the pixels of the area its text is in (the box
// without its frame and without the buttons on its right).
inline double textContrast(QWidget& box)
{
    return areaContrast(box.grab().toImage(), QRect(QPoint(0, 0), box.size()).adjusted(3, 3, -25, -3));
}

} // namespace testkit
