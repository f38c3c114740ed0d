#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QGridLayout;
class QLabel;

// The navigation switch of the whole application. While it is off, only the buttons titled "Tools" and "Info" work.
extern bool navigationEnabled;

// Called when a press is refused by the navigation lock (the main window announces it); none until one is set.
void setNavigatorDisabledNotifier(std::function<void()> notifier);

// The button of a page in a strip: a background image, an optional icon and a text, with a normal, a hover and a
// focused look. A mouse press emits click(index) when navigation allows it. The button never takes the focus.
class qPageButton : public QWidget
{
    Q_OBJECT
public:
    qPageButton(QWidget* parent, int index, bool withIcon);
    ~qPageButton() override;

    // styles, pixmaps and icons point to three texts each (normal, hover, focused) that outlive the button; icons
    // may be null. Returns false, and leaves the button without looks, when the normal background fails to load.
    bool setup(const QString& text, const QString* styles, const QString* pixmaps, const QString* icons);
    void setFocused(bool on);
    bool isFocused() const { return focused; }

    int buttonIndex() const { return index; }
    void setButtonIndex(int value) { index = value; }
    QString text() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void click(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void applyLook(int look);

    QPixmap background;
    const QString* styles = nullptr;
    const QString* pixmaps = nullptr;
    const QString* icons = nullptr;
    QWidget* iconWidget = nullptr;
    QLabel* textLabel = nullptr;
    QGridLayout* layout = nullptr;
    bool focused = false;
    int index = 0;
};

// How many buttons of a strip fit on one screen, and the index of the last screen. A button whose image failed to
// load has width 0: a strip then still shows one button per screen instead of dividing by zero.
int buttonsPerScreen(int stripWidth, int buttonWidth);
int lastScreenIndex(int buttonCount, int perScreen);
