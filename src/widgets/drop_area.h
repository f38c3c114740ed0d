#pragma once

#include <QLabel>

class QMimeData;

// A label onto which the user drags a file or data. It shows what was dropped (a picture, rich or plain text, or
// the local paths of up to 32 files, one a line) and emits dropFile with the label's text.
class DropArea : public QLabel
{
    Q_OBJECT
public:
    explicit DropArea(QWidget* parent = nullptr);
    ~DropArea() override;

signals:
    void changed(const QMimeData* mimeData = nullptr);
    void dropFile(QString text);

public slots:
    void clear();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The text a drop of URLs shows: the local path of each of the first 32, one a line. Non-local URLs give their
// path. Paths keep their leading "/".
QString droppedPathsText(const QList<class QUrl>& urls);
