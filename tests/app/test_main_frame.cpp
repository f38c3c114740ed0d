// The main window on a fake link with the real connector, parameter table and command manager: navigation and its
// lock, the drag, the channel map's refusal, the status bar, heartbeat, read-all, forced upgrade, version check,
// unlock, the error list and its pop-up, the language menu and the web glue.
#include "app/channel_map_seam.h"
#include "app/language_pack.h"
#include "app/main_frame.h"
#include "app/message_win.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "link/connector.h"
#include "link/frame_codec.h"
#include "pages/framework/status_word.h"
#include "pages/framework/tab_page.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/command_write_thread.h"
#include "params/value_cache.h"
#include "tests/kit/event_counter.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/frame_builder.h"
#include "tests/kit/page_probe.h"
#include "tests/kit/page_verdict.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/read_only_settings.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/url_catcher.h"
#include "tests/kit/world.h"
#include "tests/kit/written_values.h"
#include "ui/doc_file.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "web/newsletter.h"
#include "web/web_client/data_uploader.h"
#include "widgets/image_button.h"
#include "widgets/indicator_light.h"
#include "widgets/page_button.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QTranslator>

#include <cerrno>
#include <memory>
#include <thread>

namespace {

// A navigator page that counts its entries and leaves.
class StubPage : public qTabPage
{
public:
    // The given name becomes the page's title. Nothing else is set up, so the page only records
    // how often the frame enters and leaves it.
    explicit StubPage(const QString& name) { title = name; }
    // Counted, never acted on. Tests compare the count before and after a focus call to see
    // whether the frame really entered the page, or only kept it.
    void enterPage() override { ++enters; }
    void leavePage() override { ++leaves; }
    // Both counters start at zero. The Window's own focusPage(0) already brings page 0's enters to
    // one before any test step runs.
    int enters = 0;
    int leaves = 0;
};

// Five pages, so valid indexes run 0 to 4. Indexes 3 and 4 ("Tools" and "Info") are the two the
// navigator-lock test expects to stay reachable while navigation is off.
const QStringList kTitles{"View", "Basic", "Advanced", "Tools", "Info"};

// A main window with navigator pages, as start-up builds it.
struct Window
{
    // Builds the frame and points the global mainFrame at it, so the navigator-disabled notifier
    // installed in initTestCase reaches this window. Pages are added in order, so page i carries
    // titles[i]. The navigator is laid out only once every page is in, and page 0 is focused last,
    // which leaves it entered exactly once.
    explicit Window(const QStringList& titles = kTitles)
    {
        // The unique_ptr owns the frame for the Window's lifetime. mainFrame is a plain pointer to
        // the same object.
        frame = std::make_unique<qMainFrame>();
        mainFrame = frame.get();
        for (const QString& t : titles) {
            auto* page = new StubPage(t);
            pages << page;
            frame->addPage(page);
        }
        // Run after the last addPage. The number of screens and the scroll buttons' state depend
        // on the full page count.
        frame->layoutNavigator();
        // Enters page 0 once. Tests that count enters start from this one.
        frame->focusPage(0);
    }
    // The frame is destroyed only after this body runs, when the unique_ptr member goes. Clearing
    // the global first means the notifier's null check stops any later call reaching a destroyed
    // frame.
    ~Window()
    {
        // Cleared only when the global still names this frame, so a window built later and still
        // alive keeps its own entry.
        if (mainFrame == frame.get())
            mainFrame = nullptr;
    }
    // Declared before pages, so it is destroyed after them. The pages are reached only through
    // this list.
    std::unique_ptr<qMainFrame> frame;
    // Pointers kept only for counting and visibility checks. The Window deletes none of them
    // itself.
    QList<StubPage*> pages;
};

// Stores a value under a parameter name in the global cache, as a received frame would. Callers
// then pass that name's index to onUpdateUI, which reads the value back.
void setCached(const std::string& name, std::uint64_t value)
{
    opu::GlobalDataCache::instance()->setValue(name, &value);
}

// Packs bit numbers into the cache's 8-byte status word. Bit n goes to byte n / 8 under mask 1 <<
// (n % 8): bit 53 sets byte 6 to 0x20, and bit 15 sets byte 1 to 0x80. An empty list zeroes the
// whole word. Every bit must lie in 0 to 63, as the vector holds only eight bytes.
void setStatusBits(std::initializer_list<int> bits)
{
    std::vector<std::uint8_t> bytes(8, 0);
    for (int bit : bits)
        bytes[std::size_t(bit / 8)] |= std::uint8_t(1 << (bit % 8));
    opu::GlobalDataCache::instance()->setValue("global.status", rawBytes, 8, bytes.data());
}

// Gives the row index the shared command table holds for a name, or -1 when the name is absent.
int indexOf(const char* name)
{
    CommandInfo info;
    // The global table is the one the frame resolves names against. The test's own m_world.table
    // is loaded into the same place by the reload tests.
    return opu::QCommandTable::instance()->find(name, info) ? info.index : -1;
}

// The link icon is drawn as the label's background brush texture, not as its pixmap. The image is
// therefore taken from the palette. Both sides of each comparison are converted to ARGB32, so only
// the pixels decide.
QImage imageOf(QLabel* label)
{
    return label->palette().brush(label->backgroundRole()).texture().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage imageOf(const QPixmap& picture)
{
    return picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the file a resource-table entry names, in the same pixel format as the widget images it is
// compared with.
QImage imageAt(const QString& path)
{
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

// Builds one mouse event with both positions. The button state is "left held" for the press and
// the move, and "none" on release, as in a real drag.
void sendMouse(QWidget* target, QEvent::Type type, QPoint local, QPoint global)
{
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers synchronously. The frame has therefore already handled the event when the
    // caller checks its position.
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test. English is set so prompt texts and labels compare against the
    // English strings. The software version set here is the key the disabled-version test expects
    // in the settings.
    void initTestCase()
    {
        qAppModel::instance()->value("language") = QStringLiteral("en_US");
        qAppModel::instance()->value("software") = QStringLiteral("1.0.4.0");
        qAppModel::instance()->value("request_xml_url").clear(); // no web service in these tests
        // One uploader for the whole run, deleted in cleanupTestCase.
        m_web = new DataUploader;
        // The navigator's refusal goes through this hook to whichever Window is alive. Between
        // windows mainFrame is null, and the call does nothing.
        setNavigatorDisabledNotifier([] {
            if (mainFrame)
                mainFrame->notifyNavigatorDisabled();
        });
    }

    // The notifier is removed before the uploader is deleted. No refusal can then reach a window
    // once the run ends.
    void cleanupTestCase()
    {
        setNavigatorDisabledNotifier({});
        delete m_web;
    }

    // Runs before each test, because one World is shared by the whole run. It releases the
    // navigator lock and returns the app to Idle, so a test's forced upgrade or app state doesn't
    // carry over.
    void init()
    {
        navigationEnabled = true;
        qAppModel::instance()->setAppState(qAppModel::Idle);
        // Bits 1 and 4 are the only loader bits the tests set.
        m_world.connector->setLoaderBit(1, false);
        m_world.connector->setLoaderBit(4, false);
        // Requests of earlier tests are never answered here: drop them.
        opu::GlobalDataCache::instance()->clearCommands();
        // Frames written by an earlier test would otherwise count in this test's checks of what
        // went out.
        m_world.link.clearWritten();
    }

    // Checks the widget tree by object name. Each named part must exist somewhere under the frame,
    // and its direct parent widget must carry the name in the second column.
    void theFormNamesItsParts()
    {
        // Each part of the form by name, with the part that holds it.
        static const char* const kTree[][2] = {
            {"barMenu", "qMainFrame"},
            {"itemLogo", "barMenu"},
            {"itemTitle", "barMenu"},
            {"itemLocker", "barMenu"},
            {"itemMenus", "barMenu"},
            {"itemButtons", "barMenu"},
            {"itemMin", "itemButtons"},
            {"itemExit", "itemButtons"},
            {"body", "qMainFrame"},
            {"bodyLeft", "body"},
            {"bodyContent", "body"},
            {"bodyRight", "body"},
            {"pageTabButton", "bodyContent"},
            {"pageCur", "bodyContent"},
            {"pageTabLeft", "pageTabButton"},
            {"widget_6", "pageTabButton"},
            {"pageTabRight", "pageTabButton"},
            {"pageTabTop", "widget_6"},
            {"pageTabContent", "widget_6"},
            {"pageTabBottom", "widget_6"},
            {"navStrip", "pageTabContent"},
            {"footer", "qMainFrame"},
            {"barStatus", "qMainFrame"},
            {"itemStatusLeft", "barStatus"},
            {"itemStatusMid", "barStatus"},
            {"itemStatusRight", "barStatus"},
        };
        // A default window with the five stub pages.
        Window w;
        QCOMPARE(w.frame->objectName(), QStringLiteral("qMainFrame"));
        // findChild searches the whole tree. Only the parentWidget check pins the exact holder.
        for (const auto& [name, holder] : kTree) {
            const auto* part = w.frame->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(part != nullptr, name);
            QVERIFY2(part->parentWidget()->objectName() == QLatin1String(holder), name);
        }
        // The shipped art gives the strip ten buttons of 80 x 70, and every page the whole page area.
        QCOMPARE(w.frame->findChild<QWidget*>(QStringLiteral("navStrip"))->size(), QSize(800, 70));
        // The page area's size is fixed by the form. A page placed in it is given the whole area
        // at its origin, as the next check shows.
        QCOMPARE(w.frame->pageCur->size(), QSize(848, 447));
        QCOMPARE(w.pages[0]->geometry(), QRect(0, 0, 848, 447));
    }

    // The rows expect the last screen index as the number of full or partial screens minus one.
    // Ten pages fit in one screen (index 0), and eleven need two (index 1).
    void navigatorScreens_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastScreen");
        // The strip holds 800 / 80 = 10 buttons of the shipped art.
        QTest::newRow("five") << 5 << 0;
        QTest::newRow("a full screen") << 10 << 0;
        QTest::newRow("one more") << 11 << 1;
    }
    // Whatever the page count, the strip offers ten buttons per screen. The first screen is shown,
    // so scrolling up is off, and scrolling down is on only when a later screen exists. The first
    // button always sits at the strip's origin, 80 by 70.
    void navigatorScreens()
    {
        QFETCH(int, pages);
        QFETCH(int, lastScreen);
        QStringList titles;
        for (int i = 0; i < pages; ++i)
            titles << QStringLiteral("P%1").arg(i);
        // Pages are named P0, P1 and so on. Only their count matters here.
        Window w(titles);
        QCOMPARE(w.frame->buttonsOnScreen(), 10);
        QCOMPARE(w.frame->lastScreenIndex(), lastScreen);
        QVERIFY(!w.frame->navigatorScrollUp()->isEnabled());
        QCOMPARE(w.frame->navigatorScrollDown()->isEnabled(), lastScreen > 0);
        QCOMPARE(w.frame->navigatorButton(0)->geometry(), QRect(0, 0, 80, 70));
    }

    // Focusing a page out of range (-1, or 5 with five pages) or the page already current changes
    // nothing: no page is entered or left. Moving to page 2 leaves page 0 once and enters page 2
    // once. It also swaps the buttons' focus marks and the pages' visibility.
    void focusingPages()
    {
        Window w;
        QCOMPARE(w.frame->currentPageIndex(), 0);
        QCOMPARE(w.pages[0]->enters, 1);
        // Refused: below the first index.
        w.frame->focusPage(-1);
        w.frame->focusPage(0);
        // Refused: one past the last index.
        w.frame->focusPage(5);
        QCOMPARE(w.frame->currentPageIndex(), 0);
        QCOMPARE(w.pages[0]->enters, 1);
        QCOMPARE(w.pages[0]->leaves, 0);
        w.frame->focusPage(2);
        QCOMPARE(w.pages[0]->leaves, 1);
        QCOMPARE(w.pages[2]->enters, 1);
        QVERIFY(w.frame->navigatorButton(2)->isFocused());
        QVERIFY(!w.frame->navigatorButton(0)->isFocused());
        QVERIFY(w.pages[0]->isHidden());
        QVERIFY(!w.pages[2]->isHidden());
    }

    // While navigation is off, a press on any page other than Tools and Info is refused. The
    // window stays put and emits s_navigator_disabled once per refusal. Presses on pages 3 and 4
    // go through and emit nothing. Once navigation is back on, page 1 is reachable again.
    void theNavigatorLockLeavesOnlyToolsAndInfo()
    {
        Window w;
        // The spy counts refusals. The frame emits the signal when the notifier installed in
        // initTestCase calls notifyNavigatorDisabled.
        QSignalSpy refused(w.frame.get(), &qMainFrameBase::s_navigator_disabled);
        navigationEnabled = false;
        // A press, not a click, is enough to change pages.
        QTest::mousePress(w.frame->navigatorButton(1), Qt::LeftButton);
        QCOMPARE(w.frame->currentPageIndex(), 0);
        QCOMPARE(refused.count(), 1);
        QTest::mousePress(w.frame->navigatorButton(3), Qt::LeftButton);
        QCOMPARE(w.frame->currentPageIndex(), 3);
        QTest::mousePress(w.frame->navigatorButton(4), Qt::LeftButton);
        QCOMPARE(w.frame->currentPageIndex(), 4);
        // Still one: the allowed presses on Tools and Info added no refusal.
        QCOMPARE(refused.count(), 1);
        navigationEnabled = true;
        QTest::mousePress(w.frame->navigatorButton(1), Qt::LeftButton);
        QCOMPARE(w.frame->currentPageIndex(), 1);
    }

    // A drag moves the window only when it starts in the title bar or the status bar. A drag that
    // starts on the page moves nothing. The window then moves by the pointer's global movement: a
    // (30, 20) move from the title bar moves it by (30, 20).
    void theWindowIsDraggedByItsBarsOnly()
    {
        Window w;
        w.frame->move(100, 100);
        const QPoint start = w.frame->pos();
        // pageCur's centre is in bodyContent's coordinates. Adding bodyContent's offset within
        // body, then body's offset within the frame, gives a point in the frame's own coordinates.
        const QPoint inPage = w.frame->pageCur->geometry().center() + w.frame->bodyContent->pos() +
                              w.frame->body->pos();
        // Global positions are the window's position plus the local point, as the screen would
        // report them.
        sendMouse(w.frame.get(), QEvent::MouseButtonPress, inPage, start + inPage);
        sendMouse(w.frame.get(), QEvent::MouseMove, inPage, start + inPage + QPoint(30, 20));
        sendMouse(w.frame.get(), QEvent::MouseButtonRelease, inPage, start + inPage + QPoint(30, 20));
        QCOMPARE(w.frame->pos(), start);

        // A point 20 pixels from the top, inside the menu bar.
        const QPoint inTitle(300, 20);
        sendMouse(w.frame.get(), QEvent::MouseButtonPress, inTitle, start + inTitle);
        sendMouse(w.frame.get(), QEvent::MouseMove, inTitle, start + inTitle + QPoint(30, 20));
        sendMouse(w.frame.get(), QEvent::MouseButtonRelease, inTitle, start + inTitle + QPoint(30, 20));
        QCOMPARE(w.frame->pos(), start + QPoint(30, 20));

        // Ten pixels below the status bar's top edge, in frame coordinates.
        const QPoint inStatus(300, w.frame->barStatus->y() + 10);
        // The title-bar drag has already moved the window. The status-bar drag is measured from
        // where it now stands.
        const QPoint now = w.frame->pos();
        sendMouse(w.frame.get(), QEvent::MouseButtonPress, inStatus, now + inStatus);
        sendMouse(w.frame.get(), QEvent::MouseMove, inStatus, now + inStatus - QPoint(10, 10));
        sendMouse(w.frame.get(), QEvent::MouseButtonRelease, inStatus, now + inStatus - QPoint(10, 10));
        QCOMPARE(w.frame->pos(), now - QPoint(10, 10));
    }

    // The factory is consulted when the window is built, so it is installed first and removed
    // right after. No later window gets this dialog. While the link is down, asking for the
    // channel map gives only a critical "Error" prompt, and neither hook runs. While the link is
    // up, the enter hook runs and the dialog shows. A drop of the link then closes it, and the
    // leave hook runs.
    void theChannelMapRunsOnlyWhileTheLinkIsUp()
    {
        QStringList calls;
        QDialog* dialog = nullptr;
        // The lambdas capture this test's locals by reference. They stay valid because the factory
        // is dropped before the test ends.
        setChannelMapDialogFactory([&](QWidget* parent) {
            dialog = new QDialog(parent);
            return ChannelMapDialogHooks{dialog, [&] { calls << "enter"; }, [&] { calls << "leave"; }};
        });
        Window w;
        setChannelMapDialogFactory({});
        // The frame is the dialog's parent, so the dialog is destroyed with the window.
        QVERIFY(dialog != nullptr && dialog->parent() == w.frame.get());

        linkDown();
        {
            // Prompts are recorded only while the recorder lives, hence the inner scope.
            testkit::PromptRecorder prompts;
            w.frame->showChannelMapDialog();
            QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please connect to the controller!")});
            QCOMPARE(prompts.requests().at(0).title, QStringLiteral("Error"));
            QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Critical);
        }
        QVERIFY(calls.isEmpty());

        linkUp();
        // A zero timer fires only once an event loop runs. showChannelMapDialog must therefore run
        // one while the dialog is open, or "shown" would not come between "enter" and "leave". The
        // dialog is the timer's context, so the timer is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [&] {
            calls << (dialog->isVisible() ? "shown" : "not shown");
            linkDown(); // the link drops while the dialog is open: the window closes it
        });
        w.frame->showChannelMapDialog();
        // The returned order proves the timer ran inside the open dialog, and that the link drop
        // closed it and ran the leave hook.
        QCOMPARE(calls, (QStringList{"enter", "shown", "leave"}));
        QVERIFY(!dialog->isVisible());
    }

    // Each errno value maps to a fragment the warning must contain. An empty fragment means no
    // prompt at all.
    void aPortThatCannotBeOpenedIsExplained_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("told");
        QTest::newRow("no permission") << EACCES << "no permission: ";
        QTest::newRow("not permitted") << EPERM << "no permission: ";
        QTest::newRow("held") << EBUSY << "in use by another program (for example ModemManager)";
        QTest::newRow("not the pilot's to mend") << EIO << "";
    }
    // A connect failure is fed to the connector as the device layer reports one. processEvents
    // then lets any queued prompt run. One warning is expected, naming both the cause and the
    // port. For EIO nothing is shown.
    void aPortThatCannotBeOpenedIsExplained()
    {
        QFETCH(int, error);
        QFETCH(QString, told);
        Window w;
        testkit::PromptRecorder prompts;
        // The failure record carries the device path as a wide string, plus the errno value.
        DevOpenFailure failure{L"/dev/ttyACM0", error};
        DevEvent event{DevEventConnectFailed, &failure};
        m_world.connector->onEvent(&event);
        QCoreApplication::processEvents();
        if (told.isEmpty()) {
            QVERIFY(prompts.requests().isEmpty());
            return;
        }
        QCOMPARE(prompts.requests().size(), 1);
        QCOMPARE(prompts.requests().at(0).icon, prompt::Icon::Warning);
        const QString text = prompts.requests().at(0).text;
        QVERIFY2(text.contains(told) && text.contains(QStringLiteral("/dev/ttyACM0")), qPrintable(text));
    }

    // The link icon swaps between two resource-table pictures as the link goes up and down. The
    // mode label names each control mode, and the output label shows the motor state in colour. On
    // link loss, every live label returns to "--", the heartbeat stops and the cached status word
    // is zeroed.
    void theLinkIconAndTheLiveLabels()
    {
        Window w;
        linkDown();
        QCOMPARE(imageOf(w.frame->linkIndicator()), imageAt(m_world.resources.text(103)));
        linkUp();
        QCOMPARE(imageOf(w.frame->linkIndicator()), imageAt(m_world.resources.text(102)));

        // Values 0 to 4 have names. 5 and 7 both read "Error", so any value past 4 is checked at
        // two points.
        const char* const modes[] = {"Manual", "Atti.", "GPS Atti.", "GPS Cruise", "Navigation", "Error", "Error"};
        const int values[] = {0, 1, 2, 3, 4, 5, 7};
        for (int i = 0; i < 7; ++i) {
            setCached("g_real.status.control_real_mode_0", std::uint64_t(values[i]));
            // onUpdateUI is given the parameter's index, and it reads the value just cached for
            // that index.
            w.frame->onUpdateUI(indexOf("g_real.status.control_real_mode_0"));
            QCOMPARE(w.frame->modeLabel()->text(), QString::fromLatin1(modes[i]));
        }
        // 2 reads as "ON" in red. The following 0 reads as "OFF".
        setCached("g_real.status.motor_status_0", 2);
        w.frame->onUpdateUI(indexOf("g_real.status.motor_status_0"));
        QCOMPARE(w.frame->outputLabel()->text(), QStringLiteral("ON"));
        QCOMPARE(w.frame->outputLabel()->styleSheet(), QStringLiteral("color:red;"));
        setCached("g_real.status.motor_status_0", 0);
        w.frame->onUpdateUI(indexOf("g_real.status.motor_status_0"));
        QCOMPARE(w.frame->outputLabel()->text(), QStringLiteral("OFF"));

        // The lock row follows bit 53; the stick styles bits 14 to 17.
        setStatusBits({53, 15});
        w.frame->onUpdateUI(indexOf("global.status"));
        QVERIFY(!w.frame->unlockButtonWidget()->parentWidget()->isHidden());
        // With bit 15 set, slider style 182 is centred and 181 is not.
        QVERIFY(m_world.resources.sliderStyle(182)->isCentered());
        QVERIFY(!m_world.resources.sliderStyle(181)->isCentered());
        // All bits cleared: the lock row hides again.
        setStatusBits({});
        w.frame->onUpdateUI(indexOf("global.status"));
        QVERIFY(w.frame->unlockButtonWidget()->parentWidget()->isHidden());

        // Link loss: labels back to "--", the status word zeroed.
        w.frame->modeLabel()->setText(QStringLiteral("Atti."));
        // Bit 53 is set first, so the zeroing of the status word can be seen.
        setStatusBits({53});
        linkDown();
        QCOMPARE(w.frame->modeLabel()->text(), QStringLiteral("--"));
        QCOMPARE(w.frame->outputLabel()->text(), QStringLiteral("--"));
        QVERIFY(!w.frame->heartbeat()->isActive());
        QVERIFY(!StatusWord::fromCache().bit(53));
    }

    // The status push repeats the motor state ten times a second; the same state again leaves the labels' style
    // sheets, and so their polish, alone.
    void aRepeatedMotorStateKeepsTheStyle()
    {
        // Only StyleChange events after the first "ON" are counted. The counter is made after that
        // update.
        Window w;
        const int motor = indexOf("g_real.status.motor_status_0");
        w.frame->outputLabel()->ensurePolished(); // as on screen: a new sheet re-polishes
        setCached("g_real.status.motor_status_0", 2);
        w.frame->onUpdateUI(motor);
        // Counts style changes on the output label alone.
        EventCounter changes(QEvent::StyleChange, w.frame->outputLabel());
        // Same state again: the label's sheet must be left as it is, or the counter would rise.
        w.frame->onUpdateUI(motor);
        QCOMPARE(changes.count, 0);
        setCached("g_real.status.motor_status_0", 0);
        // A different state must change the sheet, which re-polishes the label.
        w.frame->onUpdateUI(motor);
        QVERIFY(changes.count > 0);
        QCOMPARE(w.frame->outputLabel()->styleSheet(), QStringLiteral("color:rgb(0, 255, 64)"));
    }

    // A table read again may give the mode and the motor state other indexes: the labels follow the new ones.
    void theLiveLabelsFollowAReloadedTable()
    {
        // The indexes of the mode and motor parameters are swapped in the table, as a table
        // reloaded in another order could give. Updates are then sent under the new indexes. Each
        // label must follow its own parameter's new index, and the motor update must not rewrite
        // the mode label. The shipped table is loaded again at the end, so later tests see the
        // original indexes.
        Window w;
        const char* const mode = "g_real.status.control_real_mode_0";
        const char* const motor = "g_real.status.motor_status_0";
        setCached(mode, 1);
        w.frame->onUpdateUI(indexOf(mode));
        QCOMPARE(w.frame->modeLabel()->text(), QStringLiteral("Atti."));

        CommandInfo modeInfo;
        CommandInfo motorInfo;
        QVERIFY(m_world.table.find(mode, modeInfo) && m_world.table.find(motor, motorInfo));
        // Only the indexes are swapped. Each name keeps its other fields.
        std::swap(modeInfo.index, motorInfo.index);
        // Re-adding under the same name replaces the entry the window resolves.
        m_world.table.addCommand(mode, new CommandInfo(modeInfo));
        m_world.table.addCommand(motor, new CommandInfo(motorInfo));
        setCached(mode, 2);
        // Value 2 under mode's new index gives "GPS Atti.".
        w.frame->onUpdateUI(modeInfo.index);
        QCOMPARE(w.frame->modeLabel()->text(), QStringLiteral("GPS Atti."));
        setCached(motor, 2);
        w.frame->onUpdateUI(motorInfo.index);
        QCOMPARE(w.frame->outputLabel()->text(), QStringLiteral("ON"));
        // The motor update used mode's old index, and the mode label still shows the new mode's
        // value.
        QCOMPARE(w.frame->modeLabel()->text(), QStringLiteral("GPS Atti."));
        // Restores the shipped table for the tests that follow.
        QVERIFY(m_world.table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")) > 0);
    }

    // A data-transfer call swaps the traffic icon from resource 105 to 104 and starts a
    // single-shot timer of kTrafficFlashMs. A second call during the flash neither restarts nor
    // lengthens it. With 40 ms, after a 30 ms sleep the remaining time must be under 20 ms. Only
    // when the timer fires, in the event loop, does the icon go back.
    void aFrameFlashesTheTrafficIconFor40Ms()
    {
        Window w;
        const QImage idle = imageAt(m_world.resources.text(105));
        const QImage flash = imageAt(m_world.resources.text(104));
        // Reads the traffic indicator's picture as an ARGB32 image for comparison.
        const auto shown = [&w] { return imageOf(w.frame->trafficIndicator()->picture()); };
        QCOMPARE(shown(), idle);
        // false is the argument the frame's traffic notification takes here.
        w.frame->_dataTransfer(false);
        QCOMPARE(shown(), flash);
        // The flash's length is its timer's; the timer is judged by its state, as no loaded machine keeps 40 ms.
        const QTimer* timer = w.frame->trafficFlashTimer();
        QVERIFY(timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), qMainFrame::kTrafficFlashMs);
        QTest::qSleep(30);             // part of the flash gone; no event runs meanwhile, so the flash is still on
        w.frame->_dataTransfer(false); // does not extend the flash
        QCOMPARE(shown(), flash);
        QVERIFY2(timer->remainingTime() < qMainFrame::kTrafficFlashMs / 2,
                 qPrintable(QString::number(timer->remainingTime())));
        // QTRY_COMPARE runs the event loop, so the timer can fire and restore the idle picture.
        QTRY_COMPARE(shown(), idle);
        QVERIFY(!timer->isActive());
    }

    // A frame taken on the listener thread touches no widget there: its flash and its values' announcement reach the
    // GUI thread in one queued call, the flash first, as the connector hears the frame before the manager.
    void aListenerFrameFlashesWithItsAnnouncement()
    {
        // A frame is injected from a plain thread. The test then checks three things: nothing on
        // the GUI changed before the GUI thread ran its queued events, exactly one queued call
        // arrived, and the flash was already lit when the manager announced the value.
        Window w;
        linkUp();
        // The guard runs even when a check returns early. The tests that follow then still start
        // with the link down.
        const auto down = qScopeGuard([this] { m_world.linkDown(); }); // the tests after expect the link down
        const QImage idle = imageAt(m_world.resources.text(105));
        const QImage flash = imageAt(m_world.resources.text(104));
        const auto shown = [&w] { return imageOf(w.frame->trafficIndicator()->picture()); };
        // Waits out any flash left from link-up traffic, so the flash seen later comes from the
        // injected frame.
        QTRY_COMPARE(shown(), idle);
        QList<bool> litWhenAnnounced;
        // Records, at each announcement, whether the traffic icon already shows the flash picture.
        connect(m_world.manager.get(), &qCmdManager::updateUI, w.frame.get(),
                [&](int) { litWhenAnnounced << (shown() == flash); });
        // The payload is one zero byte, then the motor parameter's index as a 16-bit little-endian
        // number, then the value 1.
        std::vector<std::uint8_t> payload{0};
        testkit::appendLe16(payload, static_cast<std::uint16_t>(indexOf("g_real.status.motor_status_0")));
        payload.push_back(1);
        // Joined at once, so the injection has run on the other thread before any GUI event is
        // processed.
        std::thread listener([&] { m_world.link.injectFrame(0xA209, 1, payload); });
        listener.join();
        // Still idle: the listener thread touched no widget.
        QCOMPARE(shown(), idle);
        // Counts MetaCall events, the kind a queued cross-thread call posts.
        EventCounter calls(QEvent::MetaCall);
        // Delivers what was posted. The single queued call both flashes the icon and announces the
        // value.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(calls.count, 1);
        QCOMPARE(litWhenAnnounced, QList<bool>{true});
        QCOMPARE(shown(), flash);
    }

    // On link-up the heartbeat timer runs at 500 ms and the connector has already written its
    // opening queries. The timer is then stopped, and eight beats are run by hand. Each beat
    // writes the watchdog and motor-stop-lock values, 100 each time. Queries for modules other
    // than 4 appear in the order 11, 11, 2, 2, 1, 1 across the eight beats.
    void theHeartbeatQueriesModulesThenFeedsTheWatchdog()
    {
        Window w;
        linkUp();
        QVERIFY(w.frame->heartbeat()->isActive());
        QCOMPARE(w.frame->heartbeat()->interval(), 500);
        w.frame->heartbeat()->stop(); // the beats below are counted by hand
        // Link-up has already sent something, so the beats below are not the first frames out.
        QVERIFY(m_world.link.takeWritten().size() > 0);
        for (int beat = 1; beat <= 8; ++beat) {
            w.frame->_porcessheardbeat();
            // A newer batch of the same values replaces one not yet sent: let each go out.
            QTRY_COMPARE(testkit::valuesWritten(m_world.link.written(), "config_parameter.veltro_timeout_0").size(),
                         std::size_t(beat));
        }
        // Every frame written since the test's start, module queries and value writes together.
        const auto frames = m_world.link.written();
        // Module 4 is the connector's opening query: a writer that gives up reopens the port, and a reopen that
        // hears nothing asks again.
        std::vector<int> queries = testkit::moduleQueries(frames);
        // Module 4 queries are dropped. How many the connector sends depends on reopen timing, as
        // the comment above notes.
        std::erase(queries, 4);
        QCOMPARE(queries, (std::vector<int>{11, 11, 2, 2, 1, 1}));
        QCOMPARE(testkit::valuesWritten(frames, "config_parameter.veltro_timeout_0"),
                 std::vector<std::int64_t>(8, 100));
        QCOMPARE(testkit::valuesWritten(frames, "config_parameter.motor_stop_lock_0"),
                 std::vector<std::int64_t>(8, 100));
    }

    // One row per reason to skip the read on connection, and one plain row where the read runs. A
    // main-controller loader and a running upload also print a notice to stdout. An LED loader
    // skips silently.
    void readAllOnConnectionUnlessABootLoaderRuns_data()
    {
        QTest::addColumn<int>("loaderModule");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<bool>("prints");
        QTest::newRow("plain") << 0 << 0 << true << false;
        QTest::newRow("main controller in its loader") << 1 << 0 << false << true;
        QTest::newRow("LED in its loader") << 4 << 0 << false << false;
        QTest::newRow("upload running") << 0 << 1 << false << true;
    }
    // Whether the read runs is judged two ways: by page 0 being entered again, and by read frames
    // (command 0xA202) going out. When it runs, every table index must be asked for once, and the
    // status push on channel 3 set to 10.
    void readAllOnConnectionUnlessABootLoaderRuns()
    {
        QFETCH(int, loaderModule);
        QFETCH(int, state);
        QFETCH(bool, reads);
        QFETCH(bool, prints);
        Window w;
        // Resets the connection state, so the read below is judged from a clean disconnect.
        w.frame->_changeConnection(false);
        // Frames from the disconnect are dropped, so only the read's own frames are checked.
        m_world.link.clearWritten();
        m_world.connector->setLoaderBit(std::uint8_t(loaderModule), true);
        qAppModel::instance()->setAppState(state);
        // Entering the current page again is how a read shows in the pages.
        const int enters = w.pages[0]->enters;
        testkit::StdoutCapture capture;
        w.frame->_loadAllParameters();
        const QString out = capture.finish();
        QCOMPARE(out.contains(QStringLiteral("_loadAllParameters not invoked,APP_STATUS = ")), prints);
        QCOMPARE(w.pages[0]->enters, enters + (reads ? 1 : 0));
        if (!reads) {
            // The read would be sent from another thread. The wait gives it time to show if it
            // were sent.
            QTest::qWait(300); // no read goes out
            for (const testkit::WrittenFrame& frame : m_world.link.written())
                QVERIFY(frame.command != 0xA202);
            return;
        }
        // Every index asked for, ten a frame, and the status push on channel 3.
        QTRY_VERIFY(testkit::valuesWritten(m_world.link.written(), "fix_send[3].send_frequency_0").size() == 1);
        // A set, so an index asked twice counts once. The size then equals the table's count only
        // when every index was asked.
        std::set<int> asked;
        for (const testkit::WrittenFrame& frame : m_world.link.written()) {
            if (frame.command != 0xA202)
                continue;
            // Indexes come in little-endian pairs. The at + 1 bound drops an odd trailing byte.
            // Bytes 05 00 2A 01 give indexes 5 and 298.
            for (std::size_t at = 0; at + 1 < frame.payload.size(); at += 2)
                asked.insert(frame.payload[at] | frame.payload[at + 1] << 8);
        }
        QCOMPARE(int(asked.size()), m_world.table.count());
        QCOMPARE(testkit::valuesWritten(m_world.link.written(), "fix_send[3].send_frequency_0"),
                 std::vector<std::int64_t>{10});
    }

    // Masks 1 and 8 each give one tip naming the part to upgrade. During an upload the page is
    // still forced and navigation locked, but no tip is shown.
    void aBootLoaderAtConnectForcesTheUpgradePage_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("tips");
        QTest::newRow("main controller") << 1 << 0 << QStringList{"The main controller must be upgraded !"};
        QTest::newRow("LED") << 8 << 0 << QStringList{"The LED must must be upgraded !"};
        QTest::newRow("during an upload") << 1 << 1 << QStringList{};
    }
    // Whatever the row, a forced upgrade jumps to the upgrade page and turns navigation off. Only
    // the tip depends on the mask and the state.
    void aBootLoaderAtConnectForcesTheUpgradePage()
    {
        QFETCH(int, mask);
        QFETCH(int, state);
        QFETCH(QStringList, tips);
        Window w;
        // Every tip the frame emits, collected in order.
        QSignalSpy shown(w.frame.get(), &qMainFrameBase::signal_showTipText);
        qAppModel::instance()->setAppState(state);
        w.frame->enterForceUpgrade(mask);
        QCOMPARE(w.frame->currentPageIndex(), upgradePageIndex);
        QVERIFY(!navigationEnabled);
        QStringList texts;
        for (const QList<QVariant>& args : shown)
            texts << args.at(0).toString();
        QCOMPARE(texts, tips);
    }

    // The difference column is what the firmware check emits: 1 when the row's firmware is older
    // than the one expected, 0 when equal, -1 when newer. Each mismatch has its own tip, and a
    // match has none.
    void theFirmwareVersionCheck_data()
    {
        QTest::addColumn<quint32>("firmware");
        QTest::addColumn<int>("difference");
        QTest::addColumn<QString>("tip");
        QTest::newRow("older") << quint32(0x01000300) << 1
                               << "Main controller firmware mis-match, please update you firmware!";
        QTest::newRow("same") << quint32(0x01000402) << 0 << "";
        QTest::newRow("newer") << quint32(0x01000500) << -1
                               << "Main controller firmware mis-match, your application need update!";
    }
    // A 32-byte device record carrying the firmware word is cached, and the check is run. One
    // fwVersionCheck signal must carry the difference. On a mismatch the warning label shows,
    // navigation locks and the upgrade page is forced. On a match the window stays on page 0 and
    // navigation is on.
    void theFirmwareVersionCheck()
    {
        QFETCH(quint32, firmware);
        QFETCH(int, difference);
        QFETCH(QString, tip);
        Window w;
        // Byte 0 becomes 1, and the rest of the record is zero.
        std::uint8_t record[32] = {1};
        // The firmware word sits little-endian at offset 12 of the record.
        writeLe32(record + 12, firmware);
        opu::GlobalDataCache::instance()->setDeviceInfo(record);
        QSignalSpy checked(w.frame.get(), &qMainFrameBase::fwVersionCheck);
        QSignalSpy tips(w.frame.get(), &qMainFrameBase::signal_showTipText);
        // Navigation starts in the opposite state to the one expected. A match must turn it on,
        // and a mismatch must turn it off, so a check that left it alone would fail.
        navigationEnabled = difference == 0 ? false : true;
        w.frame->checkFirmwareVersion();
        QCOMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), difference);
        QCOMPARE(!w.frame->versionWarningLabel()->isHidden(), difference != 0);
        QCOMPARE(navigationEnabled, difference == 0);
        QCOMPARE(w.frame->currentPageIndex(), difference == 0 ? 0 : upgradePageIndex);
        QCOMPARE(tips.isEmpty() ? QString() : tips.at(0).at(0).toString(), tip);
    }

    void aMatchingVersionLeavesAForcedUpgradeLocked_data()
    {
        QTest::addColumn<int>("loaderModule");
        QTest::newRow("main controller in its loader") << 1;
        QTest::newRow("LED in its loader") << 4;
    }
    // A forced upgrade from a boot loader is entered first. A matching version then shows no
    // warning but keeps navigation locked, and a press on page 1 leaves the window on the upgrade
    // page. Only losing the connection lifts the lock.
    void aMatchingVersionLeavesAForcedUpgradeLocked()
    {
        QFETCH(int, loaderModule);
        Window w;
        m_world.connector->setLoaderBit(std::uint8_t(loaderModule), true);
        // The mask is the connector's own, built from the loader bit just set.
        w.frame->enterForceUpgrade(m_world.connector->loaderMask());
        // The loader's record carries the version the application expects.
        std::uint8_t record[32] = {1};
        // The version the application expects: the check finds no mismatch.
        writeLe32(record + 12, 0x01000402);
        opu::GlobalDataCache::instance()->setDeviceInfo(record);
        w.frame->checkFirmwareVersion();
        QVERIFY(w.frame->versionWarningLabel()->isHidden());
        QVERIFY(!navigationEnabled);
        // Page 1 is not one of the pages the lock lets through.
        QTest::mousePress(w.frame->navigatorButton(1), Qt::LeftButton);
        QCOMPARE(w.frame->currentPageIndex(), upgradePageIndex);
        // The lock goes with the link.
        w.frame->_changeConnection(false);
        QVERIFY(navigationEnabled);
    }

    // Confirm writes the unlock value once. No writes nothing.
    void unlockingAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("confirm") << "Confirm" << true;
        QTest::newRow("no") << "No" << false;
    }
    // Unlocking first asks. The prompt is titled "Warnings", takes its text from resource 190 and
    // offers Confirm and No, with No as both the default and the escape answer. Confirming writes
    // is_locked as 0 exactly once.
    void unlockingAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, written);
        Window w;
        linkUp();
        m_world.link.clearWritten();
        testkit::PromptRecorder prompts;
        // The answer is set before the click, so the recorder gives it when the prompt is asked.
        prompts.answer(answer);
        w.frame->onUnlockButtonClicked();
        QCOMPARE(prompts.requests().size(), 1);
        const prompt::Request& request = prompts.requests().at(0);
        QCOMPARE(request.title, QStringLiteral("Warnings"));
        QCOMPARE(request.text, m_world.resources.text(190));
        QCOMPARE(request.buttons, (QStringList{"Confirm", "No"}));
        // Index 1 is "No": Enter and Escape both decline.
        QCOMPARE(request.defaultButton, 1);
        QCOMPARE(request.escapeButton, 1);
        if (written)
            QTRY_COMPARE(testkit::valuesWritten(m_world.link.written(), "g_config.device.is_locked_0"),
                         std::vector<std::int64_t>{0});
        // Waits for any repeated or late write before the final count. For "No", this also shows
        // nothing went out late.
        QTest::qWait(300); // no further write
        QCOMPARE(testkit::valuesWritten(m_world.link.written(), "g_config.device.is_locked_0"),
                 written ? std::vector<std::int64_t>{0} : std::vector<std::int64_t>{});
    }

    // In Chinese the prompt's title and buttons are Chinese too: its text tells the pilot to click "确认".
    void unlockingAsksInChinese()
    {
        // The translation file is loaded from the language folder beside the test binary.
        QTranslator chinese;
        QVERIFY(chinese.load(QCoreApplication::applicationDirPath() + QStringLiteral("/language/veltro_zh_CN.qm")));
        QCoreApplication::installTranslator(&chinese);
        // Resource texts are read once per load, so the table is read again after the translator
        // is installed.
        m_world.resources.loadResources(); // the prompt's text is a resource, read in the language of the moment
        // Runs on every exit, including a failed check. The translator is removed and the English
        // resources return for the tests that follow.
        const auto english = qScopeGuard([&] {
            QCoreApplication::removeTranslator(&chinese);
            m_world.resources.loadResources();
        });
        Window w;
        testkit::PromptRecorder prompts;
        w.frame->onUnlockButtonClicked();
        QCOMPARE(prompts.requests().size(), 1);
        const prompt::Request& request = prompts.requests().at(0);
        QCOMPARE(request.title, QStringLiteral("警告"));
        QCOMPARE(request.buttons, (QStringList{QStringLiteral("确认"), QStringLiteral("否")}));
        // The text names the button in quotes: however wide the box, no line break cuts the name.
        const QString& text = request.text;
        QVERIFY2(text.startsWith(QStringLiteral("升级程序已重置配置")), qPrintable(text));
        // U+201C and U+201D are the curly quotes around the button's name. The closing one is
        // searched only after the opening one.
        const qsizetype open = text.indexOf(QChar(0x201C));
        const qsizetype close = text.indexOf(QChar(0x201D), open);
        QVERIFY2(open >= 0 && close > open, qPrintable(text));
        // Every width from 40 to 640 in 2-pixel steps, in the application's font.
        for (int width = 40; width <= 640; width += 2) {
            QTextLayout layout(text, QApplication::font());
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                // next is the index just past the line's last character: where the following line
                // begins.
                const int next = line.textStart() + line.textLength();
                // A break must come at or before the opening quote, or after the closing one. With
                // the quotes at 10 and 13, a line ending at next = 12 fails, and one ending at 10
                // or 14 passes.
                QVERIFY2(next <= open || next > close,
                         qPrintable(QStringLiteral("%1 px: %2 | %3").arg(width).arg(text.left(next), text.mid(next))));
            }
            layout.endLayout();
        }
    }

    // A copy of the shipped table without the watchdog and lock rows is loaded. Heartbeats then
    // run, and an unlock is confirmed. Each missing name must be logged once, however often it is
    // asked for. No frame may carry 0xFFFF as an index, either in a write record or in its first
    // two payload bytes. The shipped table is loaded again at the end.
    void namesMissingFromTheTableAreNeverWritten()
    {
        // A table without the watchdog and the lock parameters, as a controller's own table might be.
        QTemporaryDir dir;
        QFile original(QStringLiteral(":/Config/cmdTable.txt"));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QByteArray reduced;
        // Lines are kept byte for byte. Any line naming either parameter is dropped.
        for (const QByteArray& line : original.readAll().split('\n')) {
            if (!line.contains("veltro_timeout") && !line.contains("is_locked"))
                reduced += line + '\n';
        }
        const QString path = dir.filePath(QStringLiteral("table.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reduced);
        file.close();
        // Over 300 rows are still read, so the rest of the table is intact.
        QVERIFY(m_world.table.loadConfig(path) > 300);

        Window w;
        linkUp();
        // Beats are run by hand below, so the timer is stopped.
        w.frame->heartbeat()->stop();
        m_world.link.clearWritten();
        testkit::StdoutCapture capture;
        for (int beat = 1; beat <= 3; ++beat) {
            w.frame->_porcessheardbeat();
            // Motor-stop-lock is still in the table: each beat must write it once, even with its
            // neighbour missing.
            QTRY_COMPARE(testkit::valuesWritten(m_world.link.written(), "config_parameter.motor_stop_lock_0").size(),
                         std::size_t(beat));
        }
        testkit::PromptRecorder prompts;
        prompts.answer(QStringLiteral("Confirm"));
        w.frame->onUnlockButtonClicked();
        // Time for the confirmed unlock's write, refused or not, to be attempted.
        QTest::qWait(200); // the refusal is logged once, not again
        const QString log = capture.finish();
        QCOMPARE(int(log.count(QStringLiteral("No parameter \"config_parameter.veltro_timeout_0\" in the table"))), 1);
        QCOMPARE(int(log.count(QStringLiteral("No parameter \"g_config.device.is_locked_0\" in the table"))), 1);
        for (const testkit::WrittenFrame& frame : m_world.link.written()) {
            // Each frame's write records as index and value pairs.
            for (const auto& [index, value] : testkit::writeRecords(frame))
                QVERIFY(index != 0xFFFF);
            QVERIFY(frame.payload.size() < 2 || (frame.payload[0] != 0xFF || frame.payload[1] != 0xFF));
        }
        // Later tests rely on the shipped table's indexes.
        QVERIFY(m_world.table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")) > 300);
    }

    // Error names are mapped by status bit. With no bits set, buildErrorList returns false and the
    // text is empty. With bits 2, 13 and 20 set, entries are numbered in bit order. A name with a
    // text file shows that file's title and body. One with no file shows "Error: ( n )". A name
    // leaving the error folder is treated as having no file, and errorHelpFile returns -1 for it
    // and 0 for a real name.
    void theErrorListNamesEachSetBit()
    {
        Window w;
        // Bit 20's name climbs out of the error folder and back into it, to the same file bit 2
        // names.
        w.frame->errorNames = {{2, "ERROR_IMU_DISCONNECT"},
                               {13, "ERROR_WITHOUT_TEXT"},
                               {20, "../error/ERROR_IMU_DISCONNECT"},
                               {40, "ERROR_GPS_DISCONNECT"}};
        setStatusBits({});
        QVERIFY(!w.frame->buildErrorList());
        QCOMPARE(w.frame->errorText(), QString());

        setStatusBits({2, 13, 20});
        QVERIFY(w.frame->buildErrorList());
        const QString html = w.frame->errorText();
        // The title is the text file's first line. The body follows after a line break, indented
        // by four non-breaking spaces.
        QVERIFY(html.startsWith(QStringLiteral("<p><font color=red><b>1.  IMU not connected</b></font><br />"
                                               "&nbsp;&nbsp;&nbsp;&nbsp;The controller receives no data")));
        // No file exists for this name: only the bit number is shown.
        QVERIFY(html.contains(QStringLiteral("<p><font color=red><b>2.  Error: ( 13 )</b></font></p>")));
        // A name that climbs out of the error folder names no file, even one that leads back to a real one.
        QVERIFY(html.endsWith(QStringLiteral("<p><font color=red><b>3.  Error: ( 20 )</b></font></p>")));
        QString title;
        QString body;
        QCOMPARE(w.frame->errorHelpFile(QStringLiteral("../error/ERROR_IMU_DISCONNECT"), title, body), -1);
        // A real name returns 0 and fills the title from the file's first line.
        QCOMPARE(w.frame->errorHelpFile(QStringLiteral("ERROR_IMU_DISCONNECT"), title, body), 0);
        QCOMPARE(title, QStringLiteral("IMU not connected"));
    }

    // The error texts in the window's language, else the English ones: a language with no error texts of its own
    // (or not this one) still names the error; one with its own text uses it.
    void errorTextsFallBackToEnglish_data()
    {
        QTest::addColumn<QString>("language");
        // An empty name means no file is written for that row.
        QTest::addColumn<QString>("ownFile"); // an error text written for the test into that language's folder
        QTest::addColumn<QString>("title");
        // With no folder for the language, the English text is used.
        QTest::newRow("language without any documents") << "de_DE" << QString() << "IMU not connected";
        QTest::newRow("language without this text") << "xx_XX"
                                                    << "ERROR_PMU_DISCONNECT"
                                                    << "IMU not connected";
        QTest::newRow("language with its own text") << "xx_XX"
                                                    << "ERROR_IMU_DISCONNECT"
                                                    << "IMU getrennt";
    }

    // The English text must exist, and the row's language folder must not, so the cleanup deletes
    // only what this test made. The list is built with that language set, and its first title must
    // be the one the row expects.
    void errorTextsFallBackToEnglish()
    {
        QFETCH(QString, language);
        QFETCH(QString, ownFile);
        QFETCH(QString, title);
        const QString doc = QCoreApplication::applicationDirPath() + QStringLiteral("/doc/");
        QVERIFY(QFile::exists(doc + QStringLiteral("en_US/error/ERROR_IMU_DISCONNECT.txt")));
        QVERIFY(!QFile::exists(doc + language)); // never touch a shipped language
        // The destructor runs on any return, including a failed check, and removes the folder and
        // restores English.
        struct Cleanup
        {
            QString folder;
            ~Cleanup()
            {
                QDir(folder).removeRecursively();
                qAppModel::instance()->value("language") = QStringLiteral("en_US");
            }
        } cleanup{doc + language};
        if (!ownFile.isEmpty()) {
            QVERIFY(QDir().mkpath(doc + language + QStringLiteral("/error")));
            // The file is closed when this QFile leaves the block, before the window reads it.
            QFile file(doc + language + QStringLiteral("/error/") + ownFile + QStringLiteral(".txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The first line is the title the list shows. The second is its body.
            file.write("IMU getrennt\nKeine Daten.\n");
        }
        // Set before the window is built. The Cleanup restores English afterwards.
        qAppModel::instance()->value("language") = language;
        Window w;
        w.frame->errorNames = {{2, "ERROR_IMU_DISCONNECT"}};
        setStatusBits({2});
        QVERIFY(w.frame->buildErrorList());
        const QString html = w.frame->errorText();
        QVERIFY2(html.startsWith(QStringLiteral("<p><font color=red><b>1.  ") + title + QStringLiteral("</b>")),
                 qPrintable(html));
    }

    // Error texts come from outside (newer ones from the web service): one beyond an error text's size is not shown
    // (its error's name and number are, logged once however often the list is built); a shown one shows in the
    // pop-up only as the allow-list keeps it: no picture from a device, a system file or anywhere outside the
    // documentation folders, no tool tip where the mouse rests, and a link leads only to the web.
    void errorTextsFromOutsideAreBounded_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("why"); // empty: shown
        QTest::newRow("over the limit") << QByteArray("Huge\n" + QByteArray(docfile::kMaxBytes, ' ')) << "over 64 KiB";
        QTest::newRow("names a device and a system file")
            << QByteArray("Named\n<img src=\"file:///dev/zero\"><img src=\"/etc/hostname\">") << QString();
        QTest::newRow("a tool tip and links")
            << QByteArray(
                   "Named\n<span title=\"&lt;img src=&quot;file:///dev/zero&quot;&gt;\">hover here</span> "
                   "<a href=\"file:///usr/bin/env\">run this</a> <a href=\"https://www.example.org/e\">read this</a>")
            << QString();
    }

    // The row's text is written as an English error text, and the list is built twice. An
    // oversized file shows only the name and bit, and its refusal is logged once. A shown file
    // goes to the pop-up, which must show no picture. In the tool tip row, hovering shows no tip,
    // and only the web link opens.
    void errorTextsFromOutsideAreBounded()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, why);
        const QString path = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/doc/en_US/error/ERROR_OUTSIDE.txt");
        // Removes the written text on any exit, so no later test finds it.
        const auto cleanup = qScopeGuard([&] { QFile::remove(path); });
        {
            // Closed at the end of this block, before the window reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        Window w;
        // No beat can change what the list is built from while the test runs.
        w.frame->heartbeat()->stop();
        w.frame->errorNames = {{2, "ERROR_OUTSIDE"}};
        setStatusBits({2});
        testkit::StdoutCapture capture;
        QVERIFY(w.frame->buildErrorList());
        // The second build must not log the refusal again.
        QVERIFY(w.frame->buildErrorList());
        const QString html = w.frame->errorText();
        if (!why.isEmpty()) {
            QCOMPARE(html, QStringLiteral("<p><font color=red><b>1.  ERROR_OUTSIDE ( 2 )</b></font></p>"));
            const QString log = capture.finish();
            QVERIFY2(log.contains(QStringLiteral("Error text not shown (%1): %2").arg(why, path)), qPrintable(log));
            QCOMPARE(log.count(QStringLiteral("Error text not shown")), 1);
            return;
        }
        QVERIFY(html.startsWith(QStringLiteral("<p><font color=red><b>1.  Named</b>")));
        // Collects every URL the desktop would be asked to open, instead of opening it.
        testkit::UrlCatcher catcher;
        qMessageWin* popup = w.frame->messageWindow();
        popup->setMessage(html);
        QVERIFY(testkit::pageDecided(popup->textView()));
        // Grabbing renders the widget, which lays out the document. Pictures are only resolved
        // then.
        popup->grab(); // lays the text out
        QCOMPARE(testkit::shownPictures(popup->textView()->document()), QList<QImage>());
        QTextBrowser* browser = popup->textView();
        // The row with the tool tip is told apart by its text. The picture row goes on below.
        if (browser->toPlainText().contains(QStringLiteral("hover here"))) {
            QVERIFY(testkit::hoverOver(browser, QStringLiteral("hover here")));
            QVERIFY(!QToolTip::isVisible());
            // A file link must open nothing.
            QVERIFY(testkit::clickOn(browser, QStringLiteral("run this")));
            QCOMPARE(catcher.opened(), QList<QUrl>());
            QVERIFY(testkit::clickOn(browser, QStringLiteral("read this")));
            QCOMPARE(catcher.opened(), QList<QUrl>{QUrl(QStringLiteral("https://www.example.org/e"))});
            return;
        }
        const QString log = capture.finish();
        // One log line for each of the two refused pictures.
        QCOMPARE(log.count(QStringLiteral("Page picture not shown (outside the documentation folder)")), 2);
    }

    // A page kept up to its bounds is logged as cut, naming the bound; one not read at all as not shown.
    void aPageCutAtItsBoundsIsLoggedAsCut()
    {
        const testkit::GenerousTrials generous;
        Window w;
        testkit::StdoutCapture capture;
        w.frame->messageWindow()->setMessage("<pre>" + QStringLiteral("x\n").repeated(6000) + "</pre>");
        // Waits until the pop-up has finished with the first page before the second replaces it.
        QVERIFY(testkit::pageDecided(w.frame->messageWindow()->textView()));
        w.frame->messageWindow()->setMessage(QStringLiteral("<b>").repeated(2000));
        QVERIFY(testkit::pageDecided(w.frame->messageWindow()->textView()));
        const QString log = capture.finish();
        QVERIFY2(log.contains(QStringLiteral("Page cut (more than 5000 lines, the rest not shown)")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Page not shown (more than 1000 tags")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Page page")));
    }

    // A link the pop-up is asked to follow opens in the desktop's browser only when it is a web address.
    void thePopUpOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << "https://www.example.org/e" << true;
        QTest::newRow("http") << "http://127.0.0.1:9/e" << true;
        QTest::newRow("a program") << "file:///usr/bin/env" << false;
        QTest::newRow("a help page") << "file://" + QCoreApplication::applicationDirPath() + "/doc/en_US/Gain.html"
                                     << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
    }

    // onOpenUrl is called directly on a pop-up of its own. The catcher shows whether the desktop
    // was asked to open anything.
    void thePopUpOpensOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        testkit::UrlCatcher catcher;
        qMessageWin popup;
        popup.onOpenUrl(QUrl(link));
        QCOMPARE(catcher.opened(), opens ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
    }

    // blinkIndicators shows the error button and opens the pop-up with the current list. A
    // different list of the same length replaces the shown one. A click on the button rebuilds the
    // text. Dropping the link hides the button, closes the pop-up and empties the text. An error
    // cleared and set again reopens the pop-up, and clearing every bit closes it.
    void thePopUpAlwaysShowsTheCurrentList()
    {
        Window w;
        linkUp();
        // No beat may rebuild the list between the steps.
        w.frame->heartbeat()->stop();
        w.frame->errorNames = {{13, "ERROR_WITHOUT_TEXT"}, {14, "ERROR_WITHOUT_TEXT_EITHER"}};
        qMessageWin* popup = w.frame->messageWindow();

        setStatusBits({13});
        w.frame->blinkIndicators();
        QVERIFY(!w.frame->errorIndicator()->isHidden());
        QVERIFY(popup->isVisible());
        QVERIFY(testkit::pageDecided(popup->textView()));
        QVERIFY(popup->message().contains(QStringLiteral("Error: ( 13 )")));

        // Another list of the same length reaches the pop-up too.
        setStatusBits({14});
        w.frame->blinkIndicators();
        QVERIFY(testkit::pageDecided(popup->textView()));
        QVERIFY(popup->message().contains(QStringLiteral("Error: ( 14 )")));
        QVERIFY(!popup->message().contains(QStringLiteral("Error: ( 13 )")));

        // The button shows the list as it is now.
        popup->setMessage(QStringLiteral("stale"));
        QTest::mouseClick(w.frame->errorIndicator(), Qt::LeftButton);
        QVERIFY(testkit::pageDecided(popup->textView()));
        QVERIFY(popup->message().contains(QStringLiteral("Error: ( 14 )")));

        // The link drops: no error button, and the pop-up slides away.
        linkDown();
        QVERIFY(w.frame->errorIndicator()->isHidden());
        // The pop-up slides out over time, so the check waits for it.
        QTRY_VERIFY(!popup->isVisible());
        QCOMPARE(w.frame->errorText(), QString());

        // Cleared and set again, the same error opens the pop-up again.
        linkUp();
        // Link-up restarted the heartbeat, so it is stopped again.
        w.frame->heartbeat()->stop();
        setStatusBits({14});
        w.frame->blinkIndicators();
        QVERIFY(popup->isVisible());
        setStatusBits({});
        w.frame->blinkIndicators();
        QVERIFY(w.frame->errorIndicator()->isHidden());
        QTRY_VERIFY(!popup->isVisible());
    }

    // The menu's button shows the current language's name followed by a space, with "(Language)"
    // added when the language is not English. A list without a count, one that can't be parsed, or
    // no file at all hides the button.
    void theLanguageMenu_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("button"); // empty: hidden
        const QByteArray both = "<l count=\"2\"><e MenuText=\"English\" shortName=\"en_US\" file=\"\"/>"
                                "<e MenuText=\"Deutsch\" shortName=\"de_DE\" file=\"de.qm\"/></l>";
        QTest::newRow("English") << both << "en_US"
                                 << "English ";
        QTest::newRow("another language") << both << "de_DE"
                                          << "Deutsch(Language) ";
        QTest::newRow("no count") << QByteArray("<l><e MenuText=\"English\" shortName=\"en_US\"/></l>") << "en_US"
                                  << "";
        QTest::newRow("unreadable") << QByteArray("<l count=\"1\">") << "en_US"
                                    << "";
        QTest::newRow("missing") << QByteArray() << "en_US"
                                 << "";
    }
    // The list file is written only when the row has one, so the "missing" row has no file. The
    // current language is set only while the window is built and reset right after. The button's
    // text still follows the row, so the window reads it at construction.
    void theLanguageMenu()
    {
        QFETCH(QByteArray, list);
        QFETCH(QString, current);
        QFETCH(QString, button);
        QTemporaryDir dir;
        // A fresh folder for each row, so no row's list is read by another.
        languageListPath = dir.filePath(QStringLiteral("config.xml"));
        if (!list.isEmpty()) {
            QFile file(languageListPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(list);
        }
        currentLanguageName = current;
        Window w;
        currentLanguageName = QStringLiteral("en_US");
        QCOMPARE(w.frame->languageButtonWidget()->isHidden(), button.isEmpty());
        if (button.isEmpty())
            return;
        QCOMPARE(w.frame->languageButtonWidget()->text(), button);
        // Two entries, in list order: English first, then Deutsch.
        QCOMPARE(int(w.frame->languageMenuActions().size()), 2);

        // Choosing stores the language for the next start and asks for a restart.
        testkit::PromptRecorder prompts;
        // Entry 1 is Deutsch. It is stored in the settings as the QLocale language value, and the
        // pilot is told to restart.
        w.frame->languageMenuActions()[1]->trigger();
        QCOMPARE(prompts.texts(), QStringList{QStringLiteral("Please restart the application!")});
        QSettings settings(QStringLiteral("ZUD"), QStringLiteral("T6"));
        QCOMPARE(settings.value(QStringLiteral("language")).toInt(), int(QLocale::German));
        // Choosing English again overwrites the stored German.
        w.frame->languageMenuActions()[0]->trigger();
        QCOMPARE(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).value(QStringLiteral("language")).toInt(),
                 int(QLocale::English));
    }

    // A choice the settings file cannot take is not promised for the restart; a damaged file is written anew with it.
    void aLanguageChoiceSaysWhetherItWasSaved_data()
    {
        QTest::addColumn<bool>("folder"); // a folder in the settings file's place; else a damaged file
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("log");
        QTest::newRow("a folder in its place")
            << true << "The language could not be saved: the next start is in English."
            << "Error:could not write the settings file ";
        QTest::newRow("damaged file") << false << "Please restart the application!"
                                      << "held lines that could not be read; it was written anew without them";
    }
    // The settings file's place is prepared before the window is built. Either a folder stands
    // there, so nothing can be written, or a file holds an unreadable line. Choosing German then
    // gives the row's prompt and log line. The menu ticks German only when it was saved, and
    // otherwise keeps English.
    void aLanguageChoiceSaysWhetherItWasSaved()
    {
        QFETCH(bool, folder);
        QFETCH(QString, prompt);
        QFETCH(QString, log);
        QTemporaryDir dir;
        languageListPath = dir.filePath(QStringLiteral("config.xml"));
        QFile list(languageListPath);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<l count=\"2\"><e MenuText=\"English\" shortName=\"en_US\" file=\"\"/>"
                   "<e MenuText=\"Deutsch\" shortName=\"de_DE\" file=\"de.qm\"/></l>");
        list.close();
        // The file QSettings would use for the application, so the test damages or blocks the real
        // place.
        const QString path = QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).fileName();
        // Any earlier settings file is removed, so each row starts from its own setup.
        QFile::remove(path);
        if (folder) {
            // A directory in the file's place makes every write fail.
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // "not a setting" is the line the settings reader can't take. The language line is
            // read as it stands.
            file.write("[General]\nlanguage=30\nnot a setting\n");
        }
        Window w;
        testkit::PromptRecorder prompts;
        testkit::StdoutCapture capture;
        w.frame->languageMenuActions()[1]->trigger();
        const QString out = capture.finish();
        // The folder is removed before any check, so a failed comparison doesn't leave it blocking
        // later tests.
        const bool removed = folder ? QDir(path).removeRecursively() : true;
        QCOMPARE(prompts.texts(), QStringList{prompt});
        QVERIFY2(out.contains(log), qPrintable(out));
        QVERIFY(removed);
        // The menu checks the language the next start will have.
        QCOMPARE(w.frame->languageMenuActions()[1]->isChecked(), !folder);
        QCOMPARE(w.frame->languageMenuActions()[0]->isChecked(), folder);
        // For the damaged file the stored value must now be German.
        if (!folder)
            QCOMPARE(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).value(QStringLiteral("language")).toInt(),
                     int(QLocale::German));
    }

    // With the settings folder read-only no choice reaches the next start: the tick stays on the language the next
    // start has (the one in use, or one chosen and saved before the folder became read-only), whatever was chosen
    // meanwhile, the warning names that language, and the program holds the setting the file holds, so that no later
    // write stores a refused choice. Choosing the language the next start has anyway is answered as a stored choice.
    void aChoiceARead_onlyFolderRefusesLeavesTheTickOnTheLanguageKept_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("stored");      // in the file
        QTest::addColumn<QList<int>>("chosen");   // menu entries: 0 English, 1 Chinese
        QTest::addColumn<QStringList>("prompts"); // one a choice
        // The prompt for a refusal when the stored language is Chinese.
        const QString toChinese = QStringLiteral("The language could not be saved: the next start is in "
                                                 "\u7b80\u4f53\u4e2d\u6587.");
        const QString toEnglish = QStringLiteral("The language could not be saved: the next start is in English.");
        const QString restart = QStringLiteral("Please restart the application!");
        // Adds one row, in column order, with the name the row is reported under.
        const auto row = [](const char* name, const char* running, const char* stored, const QList<int>& chosen,
                            const QStringList& prompts) {
            QTest::newRow(name) << QString(running) << QString(stored) << chosen << prompts;
        };
        row("Chinese running, English chosen", "zh_CN", "zh_CN", {0}, {toChinese});
        row("Chinese running, English then Chinese chosen", "zh_CN", "zh_CN", {0, 1}, {toChinese, restart});
        row("English running, Chinese then English chosen", "en_US", "en_US", {1, 0}, {toEnglish, restart});
        // Here the running language and the stored one differ. The prompt names the stored one,
        // which the next start will have.
        row("Chinese running, English saved before, Chinese chosen", "zh_CN", "en_US", {1}, {toEnglish});
        row("Chinese running, English saved before, English chosen", "zh_CN", "en_US", {0}, {restart});
    }
    // A two-entry list is written, with Chinese as entry 1. The settings are made read-only,
    // holding the stored language as its QLocale value. Each choice is then clicked in the open
    // menu. The prompts must match the row, the write failure must be logged, the tick must rest
    // on the stored language, and the file and the value QSettings reads must be unchanged.
    void aChoiceARead_onlyFolderRefusesLeavesTheTickOnTheLanguageKept()
    {
        QFETCH(QString, running);
        QFETCH(QString, stored);
        QFETCH(QList<int>, chosen);
        QFETCH(QStringList, prompts);
        QTemporaryDir dir;
        languageListPath = dir.filePath(QStringLiteral("config.xml"));
        QFile list(languageListPath);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<l count=\"2\"><e MenuText=\"English\" shortName=\"en_US\" file=\"\"/>"
                   "<e MenuText=\"\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87\" shortName=\"zh_CN\" "
                   "file=\"veltro_zh_CN.qm\"/></l>");
        list.close();
        const bool chinese = stored == QStringLiteral("zh_CN");
        const int kept = chinese ? int(QLocale::Chinese) : int(QLocale::English);
        // Writes the settings text and makes it read-only. failure() reports why that could not be
        // done, and the test is then skipped.
        const testkit::ReadOnlySettings settings("[General]\nlanguage=" + QByteArray::number(kept) + "\n");
        if (!settings.failure().isEmpty())
            QSKIP(qPrintable(QStringLiteral("the settings cannot be made read-only: ") + settings.failure()));
        // Snapshot of the file's text, compared byte for byte at the end.
        const QByteArray before = settings.text();
        currentLanguageName = running;
        // Restores English on any exit, including a skip or a failed check.
        const auto restore = qScopeGuard([] { currentLanguageName = QStringLiteral("en_US"); });
        Window w;
        testkit::PromptRecorder shown;
        testkit::StdoutCapture capture;
        QMenu* menu = w.frame->languageButtonWidget()->menu();
        for (int entry : chosen) {
            // As the pilot chooses: from the open menu.
            menu->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QAction* action = w.frame->languageMenuActions()[std::size_t(entry)];
            // A click at the centre of the entry's rectangle in the open menu.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            // The menu closes once the choice is taken. The next choice reopens it.
            QTRY_VERIFY(!menu->isVisible());
        }
        const QString out = capture.finish();
        QCOMPARE(shown.texts(), prompts);
        QVERIFY2(out.contains(QStringLiteral("Error:could not write the settings file ")), qPrintable(out));
        QCOMPARE(w.frame->languageMenuActions()[0]->isChecked(), !chinese);
        QCOMPARE(w.frame->languageMenuActions()[1]->isChecked(), chinese);
        QCOMPARE(settings.text(), before);
        QCOMPARE(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).value(QStringLiteral("language")).toInt(),
                 kept);
    }

    // Four failed logins in a row are run. Each message appears only twice, as the retries stop
    // after two.
    void theServerConfigurationIsFetchedTwiceMoreAtMost()
    {
        Window w;
        testkit::StdoutCapture capture;
        for (int failure = 0; failure < 4; ++failure)
            w.frame->doAutoLogin(1);
        const QString out = capture.finish();
        QCOMPARE(int(out.count(QStringLiteral("Server URL1 can not be null!"))), 2); // the two retries
        QCOMPARE(int(out.count(QStringLiteral("Cann't get Server config, offline..."))), 2);
    }

    // Without a server configuration, asking to log in emits one tip: resource 177.
    void showLoginWithoutServerConfigurationTips()
    {
        Window w;
        QSignalSpy tips(w.frame.get(), &qMainFrameBase::signal_showTipText);
        w.frame->showLogin();
        QCOMPARE(tips.count(), 1);
        QCOMPARE(tips.at(0).at(0).toString(), m_world.resources.text(177));
    }

    // The "don't show again" box is ticked first. An offer opens the window only when its version
    // is newer than the one saved. An empty URL with version 0 opens nothing and leaves refresh
    // on. Version 3 opens it once and is saved. Version 3 again does nothing, and version 4 opens
    // it again and is saved.
    void announcementsOnlyNewerOnesOpenTheWindow()
    {
        Window w;
        newsletter* news = w.frame->newsWindowDialog();
        news->dontShowAgain()->setChecked(true);
        int opened = 0;
        // Each offer arms a zero timer on the dialog before calling onShowNewsLetter. The timer
        // runs in whatever event loop comes first, the dialog's own or processEvents below. It
        // counts and closes the window if it shows.
        const auto offer = [&](const QString& url, int version) {
            QTimer::singleShot(0, news, [&] {
                if (news->isVisible()) {
                    ++opened;
                    // Closing by reject still saves the version, as the next checks show.
                    news->reject();
                }
            });
            w.frame->onShowNewsLetter(url, version);
            QCoreApplication::processEvents();
        };
        offer(QString(), 0);
        QCOMPARE(opened, 0);
        QVERIFY(news->isRefreshEnabled());
        offer(QStringLiteral("http://127.0.0.1:9/news/3"), 3);
        QCOMPARE(opened, 1);
        QCOMPARE(news->savedNewsVersion(), 3);
        offer(QStringLiteral("http://127.0.0.1:9/news/3"), 3);
        QCOMPARE(opened, 1);
        offer(QStringLiteral("http://127.0.0.1:9/news/4"), 4);
        QCOMPARE(opened, 2);
        QCOMPARE(news->savedNewsVersion(), 4);
    }

    // Last: ending the run stops the writer thread for good.
    void aDisabledVersionEndsTheRun()
    {
        Window w;
        testkit::PromptRecorder prompts;
        w.frame->onSoftwareDisabled();
        QCOMPARE(prompts.texts(),
                 QStringList{"Current version of application has been disabled,Please download the latest version!"});
        QSettings settings(QStringLiteral("ZUD"), QStringLiteral("T6"));
        QCOMPARE(settings.value(QStringLiteral("1.0.4.0")).toInt(), 1);
        // Finished, not just stopped: the manager's writer won't run again in this process.
        QVERIFY(m_world.manager->writeThread()->isFinished());
    }

private:
    // A failed QVERIFY here returns only from this helper. The test is marked failed, but its
    // caller carries on.
    void linkUp() { QVERIFY(m_world.linkUp()); }
    void linkDown() { QVERIFY(m_world.linkDown()); }

    // One world for the whole run, with the real connector and a running writer thread. Every test
    // shares it, which is why init resets its state.
    testkit::World m_world{{.connector = true, .writerRuns = true}};
    // Created in initTestCase and deleted in cleanupTestCase.
    DataUploader* m_web = nullptr;
};

// Creates the application object and runs each private slot of TestMainFrame in turn, with init
// before each test.
QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
