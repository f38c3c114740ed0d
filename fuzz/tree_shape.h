#pragma once

#include "core/outside_xml.h"
#include "invariant.h"

#include <QDomDocument>

#include <algorithm>

// What a tree holds, walked without recursion: the deepest element, the most attributes on one, and in all the
// elements, the nodes markup opens (elements, comments, processing instructions, CDATA sections) and the attributes.
struct TreeShape
{
    int depth = 0;
    int attributes = 0;
    int elements = 0;
    int nodes = 0;
    int allAttributes = 0;
};

inline TreeShape shapeOf(const QDomDocument& document)
{
    TreeShape shape;
    int depth = 0; // of node's element ancestors and itself, when it is an element
    QDomNode node = document.firstChild();
    while (!node.isNull()) {
        const bool element = node.isElement();
        if (element) {
            const int count = int(node.attributes().count());
            shape.depth = std::max(shape.depth, depth + 1);
            shape.attributes = std::max(shape.attributes, count);
            shape.allAttributes += count;
            ++shape.elements;
        }
        if (element || node.isComment() || node.isProcessingInstruction() || node.isCDATASection())
            ++shape.nodes;
        const QDomNode child = node.firstChild();
        if (element && !child.isNull()) {
            node = child;
            ++depth;
            continue;
        }
        // Up until an ancestor has a next sibling; the document itself has none.
        while (!node.isNull() && node.nextSibling().isNull()) {
            node = node.parentNode();
            if (node.isElement())
                --depth;
        }
        if (!node.isNull())
            node = node.nextSibling();
    }
    return shape;
}

// A tree built from outside XML holds within every limit the passes in front of Qt's reader promise.
inline void requireWithinLimits(const QDomDocument& document)
{
    const TreeShape shape = shapeOf(document);
    require(shape.depth <= outsidexml::kMaxDepth, "a tree deeper than the limit was built");
    require(shape.attributes <= outsidexml::kMaxAttributes, "an element of more attributes than the limit was built");
    require(shape.nodes <= outsidexml::kMaxNodes, "a tree of more nodes than the limit was built");
    require(shape.allAttributes <= outsidexml::kMaxDocumentAttributes,
            "a tree of more attributes than the limit was built");
}
