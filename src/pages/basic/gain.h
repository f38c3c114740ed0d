#pragma once

#include "pages/framework/page_template.h"

#include <memory>

class GainsPanel;
class QMenu;

namespace Ui {
class qGain;
} // namespace Ui

// The setup page of the basic, attitude and advanced gains. Its container relies on the title, the key and the
// template's arguments. Beside each of the six basic and attitude gains a knob button assigns the transmitter knob
// that scales it in flight and shows the knob's live scale; a label shows the gain the controller flies with. While
// shown the page streams the six knob scales on push channel 0 at frequency 10.
class qGain : public qPageTemplate
{
    Q_OBJECT
public:
    qGain(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qGain() override;

    // The basic tab's gains and knob stream; the advanced tab's gains, read when the tab is opened.
    PageBindings* basicBindings() const { return m_basic; }
    PageBindings* advancedBindings() const { return m_advanced; }
    QMenu* knobMenu() const;

public slots:
    void onPageTick() override;
    void onPageEnter() override;
    void onReset();
    void ChangeTabPage();

private:
    std::unique_ptr<Ui::qGain> ui;
    PageBindings* m_basic;
    PageBindings* m_advanced;
    GainsPanel* m_gains = nullptr;
};
