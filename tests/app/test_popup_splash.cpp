// The error-list pop-up's slide, the splash screen's skip button and the single-instance lock.
#include "app/instance_lock.h"
#include "app/message_win.h"
#include "app/welcome.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/url_catcher.h"
#include "ui/resources_table.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

class TestPopupSplash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_resources.loadResources(); }

    void thePopUpSlidesUpAndDown()
    {
        qMessageWin popup;
        popup.show();
        QVERIFY(popup.isVisible());
        QVERIFY(popup.isSliding());
        QTRY_VERIFY(popup.geometry().height() > 0); // under way
        const QRect midway = popup.geometry();
        popup.show(); // while it opens: ignored, the slide goes on
        QVERIFY(popup.geometry().height() >= midway.height());
        QTRY_COMPARE(popup.geometry(), qMessageWin::openRect());
        QTRY_VERIFY(!popup.isSliding());

        popup.hide();
        QVERIFY(popup.isVisible()); // until the slide ends
        popup.hide();               // while it closes: ignored
        QTRY_VERIFY(!popup.isVisible());
        QCOMPARE(popup.geometry().height(), 0);
    }

    void hidingWhileItOpensReverses()
    {
        qMessageWin popup;
        popup.show();
        QTRY_VERIFY(popup.geometry().height() > 0);
        QVERIFY(popup.isSliding()); // still opening
        popup.hide();
        QVERIFY(popup.geometry().height() > 150); // the closing slide starts from the open rectangle
        QTRY_VERIFY(!popup.isVisible());
        QVERIFY(!popup.isShownState());
    }

    void theCloseButtonSlidesItAway()
    {
        qMessageWin popup;
        popup.show();
        QTRY_VERIFY(!popup.isSliding());
        QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
        QVERIFY(popup.isSliding());
        QTest::mouseClick(popup.closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!popup.isVisible());
    }

    void linksOpenInTheBrowserAndLeaveTheText()
    {
        testkit::UrlCatcher browser;
        qMessageWin popup;
        const QString html = QStringLiteral("<p>See <a href=\"https://example.invalid/help\">help</a></p>");
        popup.setMessage(html);
        QVERIFY(testkit::pageDecided(popup.textView()));
        const QString before = popup.message();
        emit popup.textView()->anchorClicked(QUrl(QStringLiteral("https://example.invalid/help")));
        QCOMPARE(browser.opened(), QList<QUrl>{QUrl(QStringLiteral("https://example.invalid/help"))});
        QCOMPARE(popup.message(), before);
    }

    void theSplashOffersSkipAfterOneSecond()
    {
        qWelcome splash;
        splash.show();
        QVERIFY(splash.skipButton()->isHidden());
        QCOMPARE(splash.skipButton()->styleSheet(), m_resources.text(100));
        QTest::mouseClick(&splash, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QVERIFY(splash.isVisible()); // a click elsewhere does nothing
        // The second is the timer's, judged by its state: a loaded machine keeps no wall-clock window.
        const QTimer* timer = splash.skipTimer();
        QVERIFY(timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), qWelcome::kSkipDelayMs);
        QTRY_VERIFY(!splash.skipButton()->isHidden());
        QVERIFY(!timer->isActive());
        QTest::mouseClick(splash.skipButton(), Qt::LeftButton);
        QVERIFY(!splash.isVisible());
    }

    void oneInstanceHoldsTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("veltro.lock"));
        auto first = std::make_unique<InstanceLock>(path);
        QVERIFY(first->acquire());
        QVERIFY(first->held());
        InstanceLock second(path);
        QVERIFY(!second.acquire());
        first.reset(); // the first instance ends
        QVERIFY(second.acquire());

        // A lock file that cannot be made does not stop the program.
        testkit::StdoutCapture capture;
        InstanceLock nowhere(dir.filePath(QStringLiteral("missing/folder/veltro.lock")));
        QVERIFY(nowhere.acquire());
        QVERIFY(!nowhere.held());
        QVERIFY(capture.finish().contains(QStringLiteral("Cannot open the lock file")));
    }

private:
    qResources m_resources;
};

QTEST_MAIN(TestPopupSplash)
#include "test_popup_splash.moc"
