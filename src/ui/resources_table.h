#pragma once

#include "core/singleton.h"
#include "ui/resource_slots.h"

#include <QObject>
#include <QString>

#include <array>

class SliderStyle;

// The skin of the program and a few of its texts in one numbered table: image paths, style sheets, translated texts
// and the five slider styles. Windows take what they need by slot (ui/resource_slots.h names them), so one object
// decides the look of all.
// Filled once by loadResources after the language pack is installed; unchanged afterwards.
class qResources : public QObject, public SingletonEx<qResources>
{
    Q_OBJECT
public:
    static constexpr int FirstSlot = 3;
    static constexpr int LastSlot = 192;
    static constexpr int FirstSliderSlot = 180;
    static constexpr int LastSliderSlot = 184;

    qResources();
    explicit qResources(QObject* parent);
    ~qResources() override;

    void loadResources();

    // The text of a slot; an empty text for slots that hold no text (107, 180 to 184) or lie outside 3 to 192.
    const QString& text(int slot) const;
    // Three consecutive slots (normal, hover, focused), as the page buttons take them; null outside the table.
    const QString* triple(int firstSlot) const;
    // The slider styles of slots 180 (mode 0) to 184 (mode 1); null before loadResources or for any other slot.
    SliderStyle* sliderStyle(int slot) const;

    // Slot 107: the developer-build switch, false unless start-up copies another value in.
    bool developerBuild() const { return m_developerBuild; }
    void setDeveloperBuild(bool on) { m_developerBuild = on; }

private:
    void set(int slot, const QString& value);

    std::array<QString, LastSlot + 1> m_slots;
    std::array<SliderStyle*, LastSliderSlot - FirstSliderSlot + 1> m_sliderStyles{};
    bool m_developerBuild = false;
};

// The text of a slot of the skin table, or fallback while there is no table (before start-up made one).
QString resourceText(int slot, const QString& fallback = QString());
