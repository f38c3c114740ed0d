#pragma once

#include <QPixmap>
#include <QString>

#include <array>
#include <initializer_list>
#include <utility>

// The pictures of a skinned button, one a state. A state the button does not use, or whose picture did not load,
// holds a null pixmap. The pictures keep their place for the skin's life, so a button may point at the one it shows.
class ButtonSkin
{
public:
    enum State {
        Normal,
        Hover,
        Pressed,
        Focused,
        Checked,
        Disabled,
        StateCount
    };

    QPixmap& operator[](State state) { return m_pictures[state]; }
    const QPixmap& operator[](State state) const { return m_pictures[state]; }

    // Loads each state's picture from its path, in the order given and every one even after a failure; true when
    // all loaded.
    bool load(std::initializer_list<std::pair<State, QString>> paths);
    // Drops every picture.
    void clear();

private:
    std::array<QPixmap, StateCount> m_pictures;
};

// The skin of the picture push and tool buttons, with the accessors of the BgNormal, BgFocus (the hover picture),
// BgPress, BgChecked and BgDisabled properties their designer forms set.
class SkinPictures
{
public:
    QPixmap getBgNormal() const { return skin[ButtonSkin::Normal]; }
    void setBgNormal(const QPixmap& pixmap) { skin[ButtonSkin::Normal] = pixmap; }
    QPixmap getBgFocus() const { return skin[ButtonSkin::Hover]; }
    void setBgFocus(const QPixmap& pixmap) { skin[ButtonSkin::Hover] = pixmap; }
    QPixmap getBgPress() const { return skin[ButtonSkin::Pressed]; }
    void setBgPress(const QPixmap& pixmap) { skin[ButtonSkin::Pressed] = pixmap; }
    QPixmap getBgChecked() const { return skin[ButtonSkin::Checked]; }
    void setBgChecked(const QPixmap& pixmap) { skin[ButtonSkin::Checked] = pixmap; }
    QPixmap getBgDisabled() const { return skin[ButtonSkin::Disabled]; }
    void setBgDisabled(const QPixmap& pixmap) { skin[ButtonSkin::Disabled] = pixmap; }

protected:
    ButtonSkin skin;
};
