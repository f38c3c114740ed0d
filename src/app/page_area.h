#pragma once

#include <QRect>

#include <vector>

class QWidget;
class qTabPage;

// The main window's page area: the navigator's page containers, of which one is shown at a time. Showing another
// leaves and hides the shown one, then shows, enters and focuses the new one.
class PageArea
{
public:
    // Fixes area to size; every page gets the whole of it.
    PageArea(QWidget* area, QSize size);

    void add(qTabPage* page);
    // Clamps index to the pages; nothing without pages.
    void show(int index);

    int count() const { return int(pages.size()); }
    int currentIndex() const { return current; }
    qTabPage* page(int index) const;
    qTabPage* currentPage() const { return page(current); }

private:
    QWidget* area;
    QRect pageRect;
    std::vector<qTabPage*> pages;
    int current = -1;
};
