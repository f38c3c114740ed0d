// The page template: life cycle and tick, the push channel a page drives from enter and leave, value marking, help
// pages and tips with the English fallback, the tab bar and the switching of sub-pages.
#include "core/app_model.h"
#include "pages/framework/page_template.h"
#include "params/command_manager.h"
#include "tests/kit/page_probe.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/png_image.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/url_catcher.h"
#include "tests/kit/world.h"
#include "tests/kit/written_values.h"
#include "ui/doc_file.h"
#include "ui/web_view.h"
#include "widgets/image_button.h"
#include "widgets/page_button.h"
#include "widgets/tip_label.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

namespace {

// A page as the setup pages are: it drives push channel 0 from enter and leave and counts its hooks.
class LifePage : public qPageTemplate
{
public:
    LifePage(QWidget* parent, const QString& key, int id = PageId::Aircraft, bool drivesPushes = false)
        : qPageTemplate(parent, 0, 0, id)
        , pushes(drivesPushes)
    {
        setPageInfo({key, nullptr, key});
    }

    void onPageEnter() override
    {
        ++enters;
        if (pushes)
            qCmdManager::instance()->setFixSend({5, 6}, true, 12, 0);
    }
    void onPageLeave() override
    {
        ++leaves;
        if (pushes)
            qCmdManager::instance()->setFixSend({}, false, 12, 0);
    }
    void onPageTick() override { ++ticks; }
    void onUpdateUI(int index) override { updates << index; }

    bool pushes;
    int enters = 0;
    int leaves = 0;
    int ticks = 0;
    QList<int> updates;
};

// A setup container as start-up builds one: help pane, image border, tab bar.
struct Container
{
    Container()
        : frame(nullptr, 240, 0, PageId::BasicPageBase)
    {
    }
    LifePage* add(const QString& key, int id = PageId::Aircraft, bool pushes = false)
    {
        auto* page = new LifePage(&frame, key, id, pushes);
        frame.addTabPage(page);
        return page;
    }
    qPageTemplate frame;
};

// A time in which nothing must happen.
void wait(int ms)
{
    QTest::qWait(ms);
}

// A help page or tip that only English has (the shipped folders hold every file in both languages), written below
// the application directory for the time of one test.
class EnglishOnlyFile
{
public:
    EnglishOnlyFile(const QString& relative, const QByteArray& text)
        : path(QCoreApplication::applicationDirPath() + QStringLiteral("/doc/en_US/") + relative)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }
    ~EnglishOnlyFile() { QFile::remove(path); }
    EnglishOnlyFile(const EnglishOnlyFile&) = delete;
    EnglishOnlyFile& operator=(const EnglishOnlyFile&) = delete;

    const QString path;
};

} // namespace

class TestPageTemplate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qAppModel::instance()->value("language") = QStringLiteral("zh_CN"); }

    // First: nothing has been loaded into any help pane yet.
    void anEmptyHelpKeyDoesNothingBeforeAnyHelpWasLoaded()
    {
        LifePage page(nullptr, QStringLiteral("Aircraft"));
        page.showHtmlHelp(QString());
        QCOMPARE(qPageTemplate::lastHelpKey(), QString());
        QCOMPARE(page.helpPane()->url(), QUrl(QStringLiteral("about:blank")));
    }

    void theTickRunsWhileEnteredAndWorksOnlyWhileTheLinkIsUp()
    {
        linkDown();
        LifePage page(nullptr, QStringLiteral("Aircraft"));
        page.enterPage();
        QVERIFY(page.isTicking());
        QCOMPARE(page.enters, 1);
        wait(350);
        QCOMPARE(page.ticks, 0);

        linkUp();
        QTRY_VERIFY(page.ticks >= 2);
        page.enterPage(); // entering again keeps the tick and calls the hook again
        QVERIFY(page.isTicking());
        QCOMPARE(page.enters, 2);

        page.leavePage();
        QVERIFY(!page.isTicking());
        QCOMPARE(page.leaves, 1);
        const int ticks = page.ticks;
        wait(250);
        QCOMPARE(page.ticks, ticks);
        page.leavePage(); // leaving a page that is not entered calls the hook again
        QCOMPARE(page.leaves, 2);
    }

    void thePushChannelBelongsToThePageEnteredLast()
    {
        linkUp();
        Container c;
        LifePage* pushing = c.add(QStringLiteral("Aircraft"), PageId::Aircraft, true);
        LifePage* quiet = c.add(QStringLiteral("Mounting"));
        c.frame.layoutTabs();
        m_world.link.clearWritten();
        const auto frequencies = [this] {
            return testkit::valuesWritten(m_world.link.written(), "fix_send[0].send_frequency_0");
        };

        c.frame.focusPage(0);
        QCOMPARE(pushing->enters, 1);
        QTRY_COMPARE(frequencies(), (std::vector<std::int64_t>{12}));
        c.frame.focusPage(1);
        QCOMPARE(pushing->leaves, 1);
        QCOMPARE(quiet->enters, 1);
        QTRY_COMPARE(frequencies(), (std::vector<std::int64_t>{12, 0}));
        c.frame.focusPage(1); // the current tab: no leave, no enter
        QCOMPARE(quiet->enters, 1);
        QCOMPARE(quiet->leaves, 0);
        c.frame.focusPage(0);
        QTRY_COMPARE(frequencies(), (std::vector<std::int64_t>{12, 0, 12}));
        QCOMPARE(testkit::valuesWritten(m_world.link.written(), "fix_send[0].send_size_0"),
                 (std::vector<std::int64_t>{2, 0, 2}));
    }

    // The page's stream stops before the dialog takes the push channel and starts again after it.
    void theChannelMapButtonLeavesRunsTheDialogAndEnters()
    {
        testkit::StubMainFrame window;
        LifePage page(nullptr, QStringLiteral("TxCali"));
        QPushButton button(&page);
        page.bindChannelMapButton(&button);
        QCOMPARE(button.whatsThis(), QStringLiteral("channelmap_btn"));
        page.enterPage();
        QStringList trail;
        window.onChannelMapDialog = [&] { trail << QStringLiteral("dialog after %1 leave").arg(page.leaves); };
        button.click();
        QCOMPARE(trail, QStringList{QStringLiteral("dialog after 1 leave")});
        QCOMPARE(page.enters, 2);
        QCOMPARE(page.leaves, 1);
    }

    void everyPageReceivesEveryUpdate()
    {
        Container c;
        LifePage* shown = c.add(QStringLiteral("Aircraft"));
        LifePage* hidden = c.add(QStringLiteral("Mounting"));
        c.frame.focusPage(0);
        emit m_world.manager->updateUI(42);
        QCOMPARE(shown->updates, QList<int>{42});
        QCOMPARE(hidden->updates, QList<int>{42});
    }

    void valuesAreMarkedByTheirAgreement()
    {
        LifePage page(nullptr, QStringLiteral("Aircraft"));
        ZudSpinBox box(&page);
        page.markValueDiffers(false, &box);
        QCOMPARE(box.styleSheet(), m_world.resources.text(97));
        page.markValueDiffers(true, &box);
        QCOMPARE(box.styleSheet(), m_world.resources.text(98));
    }

    void helpPagesFallBackToEnglish_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("folder"); // empty: no help page
        QTest::newRow("in the page's language") << "Aircraft"
                                                << "zh_CN";
        QTest::newRow("English only") << "EnglishOnly"
                                      << "en_US";
        QTest::newRow("nowhere") << "NoSuchPage"
                                 << "";
    }
    void helpPagesFallBackToEnglish()
    {
        QFETCH(QString, key);
        QFETCH(QString, folder);
        const EnglishOnlyFile englishOnly(QStringLiteral("EnglishOnly.html"),
                                          "<html><body><p>Only in English.</p></body></html>\n");
        QVERIFY(QFile::exists(englishOnly.path));
        LifePage other(nullptr, QStringLiteral("Gain"));
        other.showHtmlHelp(QStringLiteral("Gain")); // some other key was loaded last
        LifePage page(nullptr, QStringLiteral("Aircraft"));
        const QString doc = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/");
        const QString expected = doc + (folder.isEmpty() ? QStringLiteral("zh_CN") : folder) + QLatin1Char('/') + key +
                                 QStringLiteral(".html");
        QCOMPARE(page.helpFilePath(key), expected);

        const QString before = qPageTemplate::lastHelpKey();
        page.showHtmlHelp(key);
        if (folder.isEmpty()) {
            QCOMPARE(qPageTemplate::lastHelpKey(), before);
            QCOMPARE(page.helpPane()->url(), QUrl(QStringLiteral("about:blank")));
        } else {
            QCOMPARE(qPageTemplate::lastHelpKey(), key);
            QCOMPARE(page.helpPane()->url(), QUrl::fromLocalFile(expected));
            QVERIFY(testkit::pageDecided(page.helpPane()->findChild<qPageBrowser*>()));
            QVERIFY(!page.helpPane()->findChild<QTextBrowser*>()->toPlainText().isEmpty());
        }
    }

    void theHelpKeyLastLoadedAnywhereIsNotLoadedAgain()
    {
        LifePage first(nullptr, QStringLiteral("Aircraft"));
        LifePage second(nullptr, QStringLiteral("Aircraft"));
        first.showHtmlHelp(QStringLiteral("Mounting"));
        QCOMPARE(qPageTemplate::lastHelpKey(), QStringLiteral("Mounting"));
        second.showHtmlHelp(QStringLiteral("Mounting"));
        QCOMPARE(second.helpPane()->url(), QUrl(QStringLiteral("about:blank")));
    }

    void tipsOfTheCurrentSubPageFallBackToEnglish()
    {
        Container c;
        c.add(QStringLiteral("Aircraft"));
        c.add(QStringLiteral("Mounting"));
        QCOMPARE(c.frame.tipText(QStringLiteral("Aircraft_QuadRotorX")), QString()); // no current sub-page
        c.frame.focusPage(0);
        const QString doc = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/");
        QCOMPARE(c.frame.tipText(QStringLiteral("Aircraft_QuadRotorX")),
                 readFile(doc + QStringLiteral("zh_CN/tips/Aircraft/Aircraft_QuadRotorX.tips")));
        const EnglishOnlyFile englishOnly(QStringLiteral("tips/Aircraft/Aircraft_EnglishOnly.tips"),
                                          "Only in English.\n");
        QCOMPARE(c.frame.tipText(QStringLiteral("Aircraft_EnglishOnly")), QStringLiteral("Only in English.\n"));
        QCOMPARE(c.frame.tipText(QStringLiteral("NoSuchTip")), QString());
        c.frame.focusPage(1); // the folder follows the current sub-page
        QCOMPARE(c.frame.tipText(QStringLiteral("Aircraft_QuadRotorX")), QString());
    }

    // Tips come from outside too: one beyond a tip's size is not shown; one written as rich text shows as plain
    // text, its words alone, in the tip's own font (the tip label reads nothing a text names and takes no size or
    // colour from it).
    void tipsFromOutsideAreBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown"); // empty: not shown
        QTest::newRow("over the limit") << QByteArray("Huge" + QByteArray(docfile::kMaxBytes, ' ')) << QString();
        QTest::newRow("names a device") << QByteArray("<p>Gear <img src=\"file:///dev/zero\"> on.</p>") << "Gear  on.";
        QTest::newRow("a big red order") << QByteArray(
                                                "<p style=\"font-size:30000px; color:red\"><b>DISARM NOW</b></p>")
                                         << "DISARM NOW";
    }

    void tipsFromOutsideAreBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        Container c;
        c.add(QStringLiteral("Aircraft"));
        c.frame.focusPage(0);
        const EnglishOnlyFile tip(QStringLiteral("tips/Aircraft/Aircraft_Outside.tips"), text);
        QVERIFY(QFile::exists(tip.path));
        QCOMPARE(c.frame.tipText(QStringLiteral("Aircraft_Outside")), shown);
        if (shown.isEmpty())
            return;
        c.frame.showToolTip(QStringLiteral("Aircraft_Outside"));
        QTRY_VERIFY(QTipLabel::isShown());
        QTipLabel* label = QTipLabel::active();
        label->grab();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(QTipLabel::currentText(), shown);
        QVERIFY(label->height() <= 4 * QFontMetrics(label->font()).height());
    }

    // A link in a help page: a web address opens in the desktop's browser, another help page in the pane; nothing
    // else leads anywhere (a program, a file or page elsewhere, another scheme), and says so.
    void helpLinksLeadToTheWebOrTheHelpPane_data()
    {
        QTest::addColumn<QString>("link");   // %DOC%: the documentation folder, %OUT%: a folder beside it
        QTest::addColumn<QString>("opened"); // what the desktop is asked to open (empty: nothing)
        QTest::addColumn<QString>("pane");   // the page the pane shows then (empty: the one before)
        QTest::newRow("https") << "https://www.example.org/t6"
                               << "https://www.example.org/t6" << QString();
        QTest::newRow("http") << "http://127.0.0.1:9/help"
                              << "http://127.0.0.1:9/help" << QString();
        QTest::newRow("another help page") << "file://%DOC%/en_US/Gain.html" << QString() << "%DOC%/en_US/Gain.html";
        QTest::newRow("a program") << "file:///usr/bin/env" << QString() << QString();
        QTest::newRow("a file elsewhere") << "file:///etc/hostname" << QString() << QString();
        QTest::newRow("a help page elsewhere") << "file://%OUT%/Out.html" << QString() << QString();
        QTest::newRow("a script") << "javascript:alert(1)" << QString() << QString();
        QTest::newRow("a name unresolved") << "Gain.html" << QString() << QString();
    }

    void helpLinksLeadToTheWebOrTheHelpPane()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        QFETCH(QString, pane);
        QTemporaryDir outside;
        QFile out(outside.filePath(QStringLiteral("Out.html")));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("<p>Out</p>") > 0);
        out.close();
        const QString doc = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/doc"))
                                .canonicalFilePath();
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("%DOC%"), doc).replace(QStringLiteral("%OUT%"), outside.path());
        };
        testkit::UrlCatcher catcher;
        Container c;
        const QUrl before = QUrl::fromLocalFile(doc + QStringLiteral("/en_US/Aircraft.html"));
        c.frame.helpPane()->load(before);
        testkit::StdoutCapture capture;
        c.frame.onOpenUrl(QUrl(expand(link)));
        const QString log = capture.finish();
        QCOMPARE(catcher.opened(), opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(c.frame.helpPane()->url(), pane.isEmpty() ? before : QUrl::fromLocalFile(expand(pane)));
        if (opened.isEmpty() && pane.isEmpty())
            QVERIFY2(log.contains(QStringLiteral("Link not followed (neither a web address nor a help page): ")),
                     qPrintable(log));
    }

    // A help page's relative link to another help page arrives resolved, and the pane shows that page.
    void aRelativeLinkOpensTheHelpPageInThePane()
    {
        const EnglishOnlyFile linking(QStringLiteral("Linking.html"),
                                      "<p>See <a href=\"Gain.html\">the gains</a>.</p>");
        Container c;
        c.frame.resize(800, 500);
        c.frame.show();
        c.frame.helpPane()->load(QUrl::fromLocalFile(linking.path));
        auto* browser = c.frame.helpPane()->findChild<qPageBrowser*>();
        QVERIFY(testkit::pageDecided(browser));
        QVERIFY(testkit::clickOn(browser, QStringLiteral("the gains")));
        const QString doc = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/doc"))
                                .canonicalFilePath();
        QCOMPARE(c.frame.helpPane()->url(), QUrl::fromLocalFile(doc + QStringLiteral("/en_US/Gain.html")));
        QVERIFY(testkit::pageDecided(browser));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Gains")));
    }

    // The documentation folder may appear (the first download) or be replaced while the program runs: a help page
    // shown from it afterwards shows its pictures, rather than refusing them as outside until a restart.
    void aDocumentationFolderThatAppearsOrIsReplacedCounts()
    {
        const QString doc = QCoreApplication::applicationDirPath() + QStringLiteral("/doc");
        const QString away = doc + QStringLiteral(".away");
        QVERIFY(QDir().rename(doc, away));
        const auto restore = qScopeGuard([&] {
            if (QFileInfo::exists(away)) {
                QDir(doc).removeRecursively();
                QDir().rename(away, doc);
            }
        });
        Container c; // its pane made while there is no documentation folder
        QVERIFY(QDir().rename(away, doc));
        const auto showsItsPicture = [&](QColor colour) {
            QFile picture(doc + QStringLiteral("/en_US/colour.png"));
            if (!picture.open(QIODevice::WriteOnly) || picture.write(testkit::pngOf(colour)) <= 0)
                return false;
            picture.close();
            const EnglishOnlyFile page(QStringLiteral("Picture.html"), "<p>A picture: <img src=\"colour.png\"></p>");
            c.frame.helpPane()->load(QUrl::fromLocalFile(page.path));
            if (!testkit::pageDecided(c.frame.helpPane()->findChild<qPageBrowser*>()))
                return false;
            const QList<QImage> shown = testkit::shownPictures(
                c.frame.helpPane()->findChild<QTextBrowser*>()->document());
            QFile::remove(picture.fileName());
            return shown.size() == 1 && shown.first().pixelColor(0, 0) == colour;
        };
        QVERIFY(showsItsPicture(Qt::green));
        // Replaced by a new folder of the same name, as a new archive is swapped in.
        QVERIFY(QDir().rename(doc, away));
        QVERIFY(QDir().mkpath(doc + QStringLiteral("/en_US")));
        QVERIFY(showsItsPicture(Qt::blue));
        QVERIFY(QDir(doc).removeRecursively());
        QVERIFY(QDir().rename(away, doc));
    }

    void aSecondTipRestartsTheTime()
    {
        LifePage page(nullptr, QStringLiteral("Aircraft"));
        page.showTip(QStringLiteral("ignored"), 100); // no tip label yet
        QLabel label(&page);
        page.setTipLabel(&label);
        QCOMPARE(label.styleSheet(), m_world.resources.text(160));
        QCOMPARE(label.text(), QString());
        page.show();
        page.showTip(QStringLiteral("first"), 400);
        wait(250);
        page.showTip(QStringLiteral("second"), 400);
        wait(250);
        QVERIFY(label.isVisible());
        QCOMPARE(label.text(), QStringLiteral("second"));
        QTRY_VERIFY(!label.isVisible());
        QCOMPARE(label.text(), QString());
    }

    void theTabBarShowsFromTheSecondTab()
    {
        Container c;
        c.add(QStringLiteral("Aircraft"));
        QVERIFY(c.frame.tabBarWidget()->isHidden());
        c.add(QStringLiteral("Mounting"));
        QVERIFY(!c.frame.tabBarWidget()->isHidden());
        QCOMPARE(c.frame.contentArea()->size(), QSize(608, 448));
        QCOMPARE(c.frame.helpPane()->size(), QSize(240, 396));
    }

    void screensOfTabs_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("lastScreen");
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("7") << 7 << 0;
        QTest::newRow("10") << 10 << 0;
        QTest::newRow("11") << 11 << 1;
    }
    void screensOfTabs()
    {
        QFETCH(int, tabs);
        QFETCH(int, lastScreen);
        Container c;
        for (int i = 0; i < tabs; ++i)
            c.add(QStringLiteral("Tab%1").arg(i), PageId::MainPage); // one look for all: 80 pixels wide
        c.frame.layoutTabs();
        QCOMPARE(c.frame.tabsOnScreen(), 10);
        QCOMPARE(c.frame.lastScreenIndex(), lastScreen);
        QVERIFY(!c.frame.scrollUp()->isEnabled());
        QCOMPARE(c.frame.scrollDown()->isEnabled(), lastScreen > 0);
        if (lastScreen == 0)
            return;
        c.frame.scrollPageDown();
        QVERIFY(!c.frame.scrollDown()->isEnabled());
        QTRY_VERIFY(c.frame.scrollUp()->isEnabled());
        QCOMPARE(c.frame.screenIndex(), 1);
        QCOMPARE(c.frame.tabButton(10)->geometry(), QRect(0, 0, 80, 37));
        c.frame.scrollPageUp();
        QTRY_COMPARE(c.frame.tabButton(0)->geometry(), QRect(0, 0, 80, 37));
        QCOMPARE(c.frame.screenIndex(), 0);
        QTRY_VERIFY(c.frame.scrollDown()->isEnabled());
    }

    void tabImagesRotateAndAnEmptyImageStillPlacesTabs()
    {
        // The shared counter: eleven looks (slots 109 to 139), two empty ones (142, 145), then the first again.
        Container c;
        while (qPageTemplate::nextTabColor() != 11)
            c.add(QStringLiteral("Before"));
        Container empty;
        empty.add(QStringLiteral("Empty1")); // slot 142: no image, width 0
        QCOMPARE(empty.frame.tabButton(0)->sizeHint().width(), 0);
        QCOMPARE(empty.frame.tabsOnScreen(), 1); // never a division by zero
        empty.add(QStringLiteral("Empty2"));     // slot 145
        QCOMPARE(empty.frame.tabButton(1)->sizeHint().width(), 0);
        QCOMPARE(empty.frame.lastScreenIndex(), 1);
        empty.frame.layoutTabs();
        QCOMPARE(qPageTemplate::nextTabColor(), 13);
        empty.add(QStringLiteral("Wrapped")); // wraps to slot 109
        QCOMPARE(qPageTemplate::nextTabColor(), 1);
        QCOMPARE(empty.frame.tabButton(2)->sizeHint(), QSize(80, 37));
    }

    void showingAndFocusingSubPages()
    {
        Container c;
        LifePage* a = c.add(QStringLiteral("Aircraft"));
        c.add(QStringLiteral("Mounting"));
        LifePage* last = c.add(QStringLiteral("Gain"));
        c.frame.showPage(99);
        QCOMPARE(c.frame.currentIndex(), 2);
        QCOMPARE(last->enters, 1);
        c.frame.showPage(-4);
        QCOMPARE(c.frame.currentIndex(), 0);
        QCOMPARE(last->leaves, 1);
        c.frame.showPage(0);
        QCOMPARE(a->enters, 1);
        c.frame.focusPage(7);
        c.frame.focusPage(-1);
        QCOMPARE(c.frame.currentIndex(), 0);

        c.frame.tabButton(0)->setFocused(false);
        c.frame.focusPage(0); // the current index: the tab is focused again, the page is not entered again
        QVERIFY(c.frame.tabButton(0)->isFocused());
        QCOMPARE(a->enters, 1);

        c.frame.removePage(5);
        QCOMPARE(c.frame.pageCount(), 3);
        c.frame.removePage(1);
        QCOMPARE(c.frame.pageCount(), 2);
        QCOMPARE(c.frame.subPage(1), last);
        c.frame.removePage(0);
        c.frame.removePage(0); // one tab left: kept
        QCOMPARE(c.frame.pageCount(), 1);
    }

    // A switch of page, or of tab inside a page, moves the keyboard focus on its own: away from a button of the page
    // left, into the page shown. It never rests in a value box there, where a stray Enter would commit.
    void noValueBoxTakesTheFocusOnASwitch_data()
    {
        QTest::addColumn<bool>("tabInsideThePage");
        QTest::newRow("a tab inside the page") << true;
        QTest::newRow("a page of the container") << false;
    }
    void noValueBoxTakesTheFocusOnASwitch()
    {
        QFETCH(bool, tabInsideThePage);
        Container c;
        LifePage* first = c.add(QStringLiteral("Aircraft"));
        auto* tabs = new QTabWidget(first);
        auto* button = new QPushButton(QStringLiteral("Next"));
        tabs->addTab(button, QStringLiteral("Basic"));
        tabs->addTab(new ZudSpinBox, QStringLiteral("Advanced"));
        LifePage* second = c.add(QStringLiteral("Mounting"));
        connect(button, &QPushButton::clicked, tabs, [&] {
            if (tabInsideThePage)
                tabs->setCurrentIndex(1);
            else
                c.frame.focusPage(1);
        });
        new ZudSpinBox(second);
        c.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c.frame));
        c.frame.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&c.frame));
        c.frame.focusPage(0);

        QTest::mouseClick(button, Qt::LeftButton); // the button takes the focus with the click
        QCOMPARE(c.frame.currentIndex(), tabInsideThePage ? 0 : 1);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY2(qobject_cast<QAbstractSpinBox*>(focused) == nullptr, focused->metaObject()->className());
        QCOMPARE(focused, tabInsideThePage ? static_cast<QWidget*>(first) : static_cast<QWidget*>(second));
    }

private:
    void linkUp() { QVERIFY(m_world.linkUp()); }
    void linkDown() { QVERIFY(m_world.linkDown()); }
    static QString readFile(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("<missing %1>").arg(path);
        return QString::fromUtf8(file.readAll());
    }

    testkit::World m_world{{.connector = true, .writerRuns = true}};
};

QTEST_MAIN(TestPageTemplate)
#include "test_page_template.moc"
