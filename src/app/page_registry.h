#pragma once

#include <span>

class QWidget;
class qPageTemplate;

// How a container builds each of its pages: one row per page, in tab order, naming the page's class (through a
// factory) and the page id it is built with. A new page is its own files plus one row in page_registry.cpp.

// Builds a page in the container; flag places the page's help pane (0 left, otherwise right).
using PageFactory = qPageTemplate* (*)(QWidget* container, int flag, int pageId);

template <class Page>
qPageTemplate* makePage(QWidget* container, int flag, int pageId)
{
    return new Page(container, 0, flag, pageId);
}

struct PageRow
{
    PageFactory make;
    int pageId;
};

// A container's button in the navigator (resource slots of its title and of its icon triple) and its pages.
struct ContainerPages
{
    int titleSlot;
    int iconSlot;
    std::span<const PageRow> rows;
};

namespace pageRegistry {
extern const ContainerPages basic;
extern const ContainerPages advanced;
extern const ContainerPages summary;
extern const ContainerPages upgrade;
extern const ContainerPages info;
extern const ContainerPages status;
} // namespace pageRegistry
