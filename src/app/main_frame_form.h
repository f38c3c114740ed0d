/*
 * Holds pointers to every widget and layout of the main window's form. All of them stay null until
 * setupUi creates and assigns them. Each widget is created with a Qt parent, so the parent tree,
 * not this class, deletes them.
 */
#pragma once

class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class qImageButton;

// The main window's form: title bar, body with the navigator and page area, footer and status bar.
class Ui_qMainFrame
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* barMenu = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QWidget* itemLogo = nullptr;
    QLabel* itemTitle = nullptr;
    QWidget* itemLocker = nullptr;
    QWidget* itemMenus = nullptr;
    QWidget* itemButtons = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    qImageButton* itemMin = nullptr;
    qImageButton* itemExit = nullptr;
    QWidget* body = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QWidget* bodyLeft = nullptr;
    QWidget* bodyContent = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* pageTabButton = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QWidget* pageTabLeft = nullptr;
    QWidget* widget_6 = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    QWidget* pageTabTop = nullptr;
    QWidget* pageTabContent = nullptr;
    QWidget* pageTabBottom = nullptr;
    QWidget* pageTabRight = nullptr;
    QWidget* pageCur = nullptr;
    QWidget* bodyRight = nullptr;
    QWidget* footer = nullptr;
    QWidget* barStatus = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QWidget* itemStatusLeft = nullptr;
    QWidget* itemStatusMid = nullptr;
    QWidget* itemStatusRight = nullptr;

    // Must run before retranslateUi, which uses itemMin and itemExit without a null check.
    void setupUi(QWidget* qMainFrame);
    void retranslateUi(QWidget* qMainFrame);
};
