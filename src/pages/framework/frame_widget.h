#pragma once

#include <QWidget>

// A plain part of a page's frame (content area, tab bar, border). A class of its own, so that the "QWidget" rule of
// the page style sheets, which paints the page's background, does not paint it again into every part.
class qFrameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit qFrameWidget(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
};
