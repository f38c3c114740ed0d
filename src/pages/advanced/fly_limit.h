#pragma once

#include "pages/framework/page_template.h"

#include <memory>

class QAbstractButton;
class QWidget;

namespace Ui {
class qFlyLimit;
} // namespace Ui

// The setup page of the flight limits: the height limit with its maximum height, and the distance limit with its
// maximum radius and automatic landing. Its container relies on the title, the key and the template's arguments.
//
// Each limit is written as a group, one write per parameter in a fixed order (the switch, the maximum, the landing),
// whichever of its widgets the user touched. The group's other members go along only when the controller has sent
// their value since the link came up: before that the widget shows a placeholder that must not reach the controller.
class qFlyLimit : public qPageTemplate
{
    Q_OBJECT
public:
    qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qFlyLimit() override;

public slots:
    void onUpdateUI(int index) override;

private:
    struct Member;
    using Group = std::vector<Member>;

    // Connects the writes of the group's other members around the bindings' own write of the acted one: those
    // before it now, so they are called first, and those after it once the bindings are connected.
    void connectBefore(const Group& group, int acted, QWidget* widget);
    void connectAfter(const Group& group, int acted, QWidget* widget);
    void writeMembers(const Group& group, int from, int to);
    void readMissing(const Group& group, int acted);
    void showSwitch(int index);

    std::unique_ptr<Ui::qFlyLimit> ui;
    std::unique_ptr<Group> m_height;
    std::unique_ptr<Group> m_radius;
};
