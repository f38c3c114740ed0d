/*
 * Holds the page containers in one fixed-size area, each sized to the whole area and hidden when
 * added; show() swaps the visible one and records its index.
 */
#include "app/page_area.h"

#include "pages/framework/tab_page.h"

#include <algorithm>

PageArea::PageArea(QWidget* pageArea, QSize size)
    : area(pageArea)
    , pageRect(QPoint(0, 0), size)
{
    area->setFixedSize(size);
}

qTabPage* PageArea::page(int index) const
{
    return index >= 0 && index < count() ? pages[std::size_t(index)] : nullptr;
}

void PageArea::add(qTabPage* added)
{
    added->setParent(area);
    added->setGeometry(pageRect);
    added->hide();
    pages.push_back(added);
}

void PageArea::show(int index)
{
    if (pages.empty())
        return;
    // Index 7 with 3 pages shows page 2; showing the current page again leaves and re-enters it.
    index = std::clamp(index, 0, count() - 1);
    if (qTabPage* old = currentPage()) {
        old->leavePage();
        old->hide();
    }
    qTabPage* shown = pages[std::size_t(index)];
    shown->show();
    shown->enterPage();
    shown->setFocus();
    current = index;
}
