/*
 * Builds the main window's widget tree in code as a vertical stack of title bar, body, footer and
 * status bar. Most parts are empty, named QWidget containers with no layout of their own, which
 * other code fills. The object names are what style sheets select, as the #pageCur rule does. The
 * two anonymous-namespace helpers cut the repetition: part makes a named child, and tight installs
 * a named layout with no spacing or margins. setupUi must run before retranslateUi, because that
 * method sets text on buttons that setupUi creates.
 */
#include "app/main_frame_form.h"

#include "widgets/image_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The widget gets only a parent and an object name. Callers add it to a layout themselves, and it
// has no layout until tight or other code gives it one.
QWidget* part(QWidget* parent, const char* name)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Building the layout with its owner also installs it as that owner's layout. The zero spacing and
// margins let the nested containers sit flush against each other.
template <class Layout>
Layout* tight(QWidget* owner, const char* name)
{
    auto* layout = new Layout(owner);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

void Ui_qMainFrame::setupUi(QWidget* qMainFrame)
{
    // A name set before the call is kept, so only unnamed windows take the default name.
    if (qMainFrame->objectName().isEmpty())
        qMainFrame->setObjectName(QStringLiteral("qMainFrame"));
    qMainFrame->setEnabled(true);
    // With a fixed size policy, the layouts cannot grow or shrink the window from its 878 by 753
    // pixel starting size.
    qMainFrame->resize(878, 753);
    qMainFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont font = qMainFrame->font();
    font.setFamily(QStringLiteral("Arial"));
    qMainFrame->setFont(font);

    verticalLayout = tight<QVBoxLayout>(qMainFrame, "verticalLayout");

    barMenu = part(qMainFrame, "barMenu");
    barMenu->setAutoFillBackground(true);
    horizontalLayout_6 = tight<QHBoxLayout>(barMenu, "horizontalLayout_6");
    itemLogo = part(barMenu, "itemLogo");
    horizontalLayout_6->addWidget(itemLogo);
    itemTitle = new QLabel(barMenu);
    itemTitle->setObjectName(QStringLiteral("itemTitle"));
    horizontalLayout_6->addWidget(itemTitle);
    // The expanding spacer pushes the locker, the menus and the minimise and exit buttons to the
    // right end of the title bar, leaving the logo and title on the left.
    horizontalLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    itemLocker = part(barMenu, "itemLocker");
    horizontalLayout_6->addWidget(itemLocker);
    itemMenus = part(barMenu, "itemMenus");
    horizontalLayout_6->addWidget(itemMenus);
    itemButtons = part(barMenu, "itemButtons");
    horizontalLayout_3 = tight<QHBoxLayout>(itemButtons, "horizontalLayout_3");
    itemMin = new qImageButton(itemButtons);
    itemMin->setObjectName(QStringLiteral("itemMin"));
    itemMin->setFlat(true);
    horizontalLayout_3->addWidget(itemMin);
    itemExit = new qImageButton(itemButtons);
    itemExit->setObjectName(QStringLiteral("itemExit"));
    itemExit->setFlat(true);
    horizontalLayout_3->addWidget(itemExit);
    horizontalLayout_6->addWidget(itemButtons);
    verticalLayout->addWidget(barMenu);

    body = part(qMainFrame, "body");
    horizontalLayout = tight<QHBoxLayout>(body, "horizontalLayout");
    bodyLeft = part(body, "bodyLeft");
    horizontalLayout->addWidget(bodyLeft);
    bodyContent = part(body, "bodyContent");
    verticalLayout_2 = tight<QVBoxLayout>(bodyContent, "verticalLayout_2");
    pageTabButton = part(bodyContent, "pageTabButton");
    pageTabButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    pageTabButton->setStyleSheet(QString());
    horizontalLayout_2 = tight<QHBoxLayout>(pageTabButton, "horizontalLayout_2");
    pageTabLeft = part(pageTabButton, "pageTabLeft");
    horizontalLayout_2->addWidget(pageTabLeft);
    widget_6 = part(pageTabButton, "widget_6");
    verticalLayout_3 = tight<QVBoxLayout>(widget_6, "verticalLayout_3");
    // SetMinimumSize holds widget_6 at the minimum size of its three stacked parts instead of
    // letting it stretch.
    verticalLayout_3->setSizeConstraint(QLayout::SetMinimumSize);
    pageTabTop = part(widget_6, "pageTabTop");
    verticalLayout_3->addWidget(pageTabTop);
    pageTabContent = part(widget_6, "pageTabContent");
    verticalLayout_3->addWidget(pageTabContent);
    pageTabBottom = part(widget_6, "pageTabBottom");
    verticalLayout_3->addWidget(pageTabBottom);
    horizontalLayout_2->addWidget(widget_6);
    pageTabRight = part(pageTabButton, "pageTabRight");
    horizontalLayout_2->addWidget(pageTabRight);
    verticalLayout_2->addWidget(pageTabButton);
    pageCur = part(bodyContent, "pageCur");
    pageCur->setAutoFillBackground(false);
    // The id selector colours only pageCur itself white, not the widgets placed inside it.
    pageCur->setStyleSheet(QStringLiteral("#pageCur{background-color: rgb(255, 255, 255);}"));
    verticalLayout_2->addWidget(pageCur);
    horizontalLayout->addWidget(bodyContent);
    bodyRight = part(body, "bodyRight");
    horizontalLayout->addWidget(bodyRight);
    verticalLayout->addWidget(body);

    footer = part(qMainFrame, "footer");
    footer->setAutoFillBackground(true);
    verticalLayout->addWidget(footer);

    barStatus = part(qMainFrame, "barStatus");
    barStatus->setAutoFillBackground(true);
    // Unlike the other layouts, this one keeps 6-pixel spacing. The -1 margins keep the style's
    // default left and right margins, with 3 pixels on top and 15 below.
    horizontalLayout_4 = new QHBoxLayout(barStatus);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(6);
    horizontalLayout_4->setContentsMargins(-1, 3, -1, 15);
    itemStatusLeft = part(barStatus, "itemStatusLeft");
    horizontalLayout_4->addWidget(itemStatusLeft);
    itemStatusMid = part(barStatus, "itemStatusMid");
    horizontalLayout_4->addWidget(itemStatusMid);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    itemStatusRight = part(barStatus, "itemStatusRight");
    horizontalLayout_4->addWidget(itemStatusRight);
    verticalLayout->addWidget(barStatus);

    // Runs last because it sets text on itemMin and itemExit, which exist only from this point.
    retranslateUi(qMainFrame);
    // Exit closes the window through QWidget::close, so the window's close event still runs.
    // Minimise only minimises.
    QObject::connect(itemExit, &QPushButton::clicked, qMainFrame, &QWidget::close);
    QObject::connect(itemMin, &QPushButton::clicked, qMainFrame, &QWidget::showMinimized);
}

// The strings are fixed literals, not tr() calls, so a language change leaves them unchanged.
void Ui_qMainFrame::retranslateUi(QWidget* qMainFrame)
{
    qMainFrame->setWindowTitle(QStringLiteral("qMainFrame"));
    itemMin->setText(QStringLiteral("minimum"));
    itemExit->setText(QStringLiteral("X"));
}
