// The info page: its form (names, kinds and places of the widgets), what construction writes into it, and the main
// window's tips, which reach its tip label only while it is entered.
#include "pages/info/info_page.h"
#include "tests/kit/stub_main_frame.h"
#include "ui/resources_table.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

// Each page is built with the same arguments (nullptr, 0, 1, PageId::SinglePage). Every check
// reads widgets by object name through findChild.
class TestInfoPage : public QObject
{
    Q_OBJECT

private slots:
    // The resource table is loaded once, before any slot builds a page.
    void initTestCase() { m_resources.loadResources(); }

    // Each row gives a widget's object name, its exact class, its parent widget's object name and,
    // for widgets placed by hand, its geometry.
    void theFormKeepsItsNamesAndPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry"); // null: placed by its group box's layout
        QTest::newRow("notice") << "textEdit"
                                << "QTextEdit"
                                << "qInfoPage" << QRect(25, 393, 291, 21);
        QTest::newRow("tips") << "label_tip"
                              << "QLabel"
                              << "qInfoPage" << QRect(320, 410, 491, 21);
        QTest::newRow("online help") << "label_onlinehelp"
                                     << "QLabel"
                                     << "qInfoPage" << QRect(25, 415, 211, 21);
        QTest::newRow("groups") << "widget"
                                << "QWidget"
                                << "qInfoPage" << QRect(20, 10, 791, 381);
        QTest::newRow("user group") << "groupBox_4"
                                    << "QGroupBox"
                                    << "widget" << QRect(0, 2, 791, 65);
        QTest::newRow("user caption") << "label_18"
                                      << "QLabel"
                                      << "groupBox_4" << QRect();
        QTest::newRow("user") << "qCurUser"
                              << "QLineEdit"
                              << "groupBox_4" << QRect();
        QTest::newRow("login") << "pushButton_change_user"
                               << "QPushButton"
                               << "groupBox_4" << QRect();
        QTest::newRow("announcements") << "pushButton_news"
                                       << "QPushButton"
                                       << "groupBox_4" << QRect();
        QTest::newRow("software group") << "groupBox_Software"
                                        << "QGroupBox"
                                        << "widget" << QRect(0, 70, 791, 61);
        QTest::newRow("version caption") << "software_version_2"
                                         << "QLabel"
                                         << "groupBox_Software" << QRect();
        QTest::newRow("version") << "software_version"
                                 << "QLabel"
                                 << "groupBox_Software" << QRect();
        QTest::newRow("update") << "pushButton_soft_update"
                                << "QPushButton"
                                << "groupBox_Software" << QRect();
        // In the software row, where it can be seen: the page ends at 448 pixels.
        QTest::newRow("latest versions") << "pushButton_server_latest"
                                         << "QPushButton"
                                         << "groupBox_Software" << QRect();
    }
    // findChild searches recursively, so widgets nested inside a group box are found from the
    // page. className is the most-derived class, so a subclass would fail the kind check.
    void theFormKeepsItsNamesAndPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        qInfoPage page(nullptr, 0, 1, PageId::SinglePage);
        const auto* widget = page.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        QCOMPARE(widget->parentWidget()->objectName(), parent);
        // Rows with a null QRect skip the geometry check, because layouts place those widgets.
        if (!geometry.isNull())
            QCOMPARE(widget->geometry(), geometry);
    }

    // These are the texts and flags set at construction. The help label and the latest-versions
    // link start hidden. The three link buttons share one look: flat, never focused, with a
    // pointing-hand cursor.
    void constructionFillsTheForm()
    {
        qInfoPage page(nullptr, 0, 1, PageId::SinglePage);
        QCOMPARE(page.objectName(), QStringLiteral("qInfoPage"));
        QCOMPARE(page.whatsThis(), QStringLiteral("Info"));
        QCOMPARE(page.findChild<QPushButton*>("pushButton_change_user")->text(), QStringLiteral("Login"));
        QCOMPARE(page.findChild<QPushButton*>("pushButton_soft_update")->text(), QStringLiteral("No updates"));
        QCOMPARE(page.findChild<QLabel*>("software_version")->text(), QStringLiteral("1.0"));
        QCOMPARE(page.findChild<QLineEdit*>("qCurUser")->text(), QStringLiteral("--"));
        QVERIFY(page.findChild<QLabel*>("label_onlinehelp")->isHidden());
        QVERIFY(page.findChild<QPushButton*>("pushButton_server_latest")->isHidden());
        // The tip label handed to callers is the same label_tip object found by name.
        QVERIFY(page.tipLabelWidget() == page.findChild<QLabel*>("label_tip"));
        QCOMPARE(page.tipLabelWidget()->text(), QString());
        for (const char* link : {"pushButton_change_user", "pushButton_soft_update", "pushButton_server_latest"}) {
            const auto* button = page.findChild<QPushButton*>(link);
            QVERIFY(button->isFlat());
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // The latest versions, once found, show whole in the software row.
    void latestVersionsShowWhole()
    {
        // The page is shown and exposed first, so its layouts run before the versions arrive.
        qInfoPage page(nullptr, 0, 1, PageId::SinglePage);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.onLatestVersinFound(QStringLiteral("3.12.104.7"), QStringLiteral("2.10.3.15"));
        auto* link = page.findChild<QPushButton*>("pushButton_server_latest");
        // QTRY waits through the event loop, because visibility and width may settle only after
        // queued layout events.
        QTRY_VERIFY(link->isVisible());
        QTRY_VERIFY2(link->width() >= link->sizeHint().width(), qPrintable(QString::number(link->width())));
        // Besides being wide enough for its text, the link must lie wholly inside its group box,
        // so no part is clipped.
        QVERIFY(link->parentWidget()->rect().contains(link->geometry()));
    }

    // A tip from the main window reaches the label only between enterPage and leavePage. Before
    // entering the label stays empty. After leaving it keeps the last tip shown.
    void tipsReachTheLabelOnlyWhileEntered()
    {
        testkit::StubMainFrame window;
        qInfoPage page(nullptr, 0, 1, PageId::SinglePage);
        window.showTipText(QStringLiteral("before"), 1, 5000);
        QCOMPARE(page.tipLabelWidget()->text(), QString());
        page.enterPage();
        window.showTipText(QStringLiteral("while shown"), 1, 5000);
        QCOMPARE(page.tipLabelWidget()->text(), QStringLiteral("while shown"));
        page.leavePage();
        window.showTipText(QStringLiteral("after"), 1, 5000);
        QCOMPARE(page.tipLabelWidget()->text(), QStringLiteral("while shown"));
    }

private:
    // Constructed along with the test object and filled in initTestCase.
    qResources m_resources;
};

// QTEST_MAIN creates the application object that widget tests need before any page is built.
QTEST_MAIN(TestInfoPage)
#include "test_info_page.moc"
