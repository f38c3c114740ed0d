#pragma once

#include <QDomDocument>

#include <algorithm>

// The deepest element and the most attributes on one, walked without recursion.
struct TreeShape
{
    int depth = 0;
    int attributes = 0;
};

inline TreeShape shapeOf(const QDomDocument& document)
{
    TreeShape shape;
    int depth = 1;
    QDomElement element = document.documentElement();
    while (!element.isNull()) {
        shape.depth = std::max(shape.depth, depth);
        shape.attributes = std::max(shape.attributes, int(element.attributes().count()));
        const QDomElement child = element.firstChildElement();
        if (!child.isNull()) {
            element = child;
            ++depth;
            continue;
        }
        while (depth > 0) {
            const QDomElement next = element.nextSiblingElement();
            if (!next.isNull()) {
                element = next;
                break;
            }
            element = element.parentNode().toElement();
            --depth;
        }
        if (depth == 0)
            break;
    }
    return shape;
}
