#pragma once

#include <QParallelAnimationGroup>
#include <QSize>
#include <QString>

#include <vector>

class QWidget;
class qImageButton;
class qPageButton;

// The navigator of the main window: in the form's tab bar, a strip with one button per page container between two
// scroll buttons. The strip shows a screen of as many buttons as fit; the scroll buttons slide to the next or the
// previous screen and are enabled only while there is one. The window connects the buttons and the slide's end.
class NavigatorStrip
{
public:
    // Builds the strip in bar, which offers room pixels to the strip and its two scroll buttons.
    NavigatorStrip(QWidget* bar, int room);
    ~NavigatorStrip();

    // A button for the next page, off the strip until layout() or a slide places it.
    qPageButton* addButton(const QString& title, const QString* icons);
    // Places the buttons of the shown screen.
    void layout();
    void setFocused(int index);

    void scrollDown();
    void scrollUp();
    // At the end of a slide: enables the scroll buttons that have a screen to go to.
    void slideFinished();

    int count() const { return int(buttons.size()); }
    qPageButton* button(int index) const;
    int perScreen() const { return perScreenCount; }
    int lastScreen() const { return finalScreen; }
    qImageButton* scrollUpButton() const { return up; }
    qImageButton* scrollDownButton() const { return down; }
    QParallelAnimationGroup& slide() { return slideGroup; }

private:
    QWidget* bar;
    qImageButton* up = nullptr;
    qImageButton* down = nullptr;
    QWidget* strip = nullptr;
    std::vector<qPageButton*> buttons;
    QSize buttonSize;
    int perScreenCount = 0;
    int currentScreen = 0;
    int finalScreen = 0;
    QParallelAnimationGroup slideGroup;
};
