/*
 * Checks the slot table of qResources, a registered instance that maps slot numbers to page
 * titles, image paths, style sheets and messages, and that also hands out slider styles.
 * initTestCase builds and fills the table, and the later test slots read it through the resources
 * pointer. QtTest runs the slots in declaration order, so seriesDerivedSlots, which registers a
 * fresh table, must repoint that pointer for the tests after it. The translation tests compile a
 * one-message catalogue with lrelease, install it, and reload the table while capturing stdout.
 * They then remove the catalogue and reload again, so the tests that follow see English. Other
 * tests check that each named image is embedded, that images have the sizes the windows lay out
 * with, and that the frame pictures add up.
 */
#include "core/global_cfg.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/time_bound.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui/widget_background.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamWriter>

namespace {

// Sheets whose rules the table gives but not their whitespace are compared with runs of white space as one blank.
QString squeezed(const QString& text)
{
    // QString::simplified also trims both ends, so "a  \n b " and "a b" compare equal; only the
    // order of the tokens has to match.
    return text.simplified();
}

// Path of an image in the Utility resource folder, e.g. "ok.png" gives ":/Utility/res/ok.png".
QString utility(const QString& name)
{
    return QStringLiteral(":/Utility/res/") + name;
}

// Expected sheet of a picture radio button: an indicator of size1 x size2, normal for unchecked,
// hover for unchecked hover, and focus for checked, checked hover and both pressed states. The
// first two arg() calls each fill the lowest remaining placeholder, %1 and then %2; the
// three-string arg() then fills %3, %4 and every %5.
QString radio(int size1, int size2, const QString& normal, const QString& hover, const QString& focus)
{
    // An empty picture becomes "image: none;", so a state without a picture names no file;
    // radio(40, 40, "", "", p) gives both unchecked states "image: none;".
    const auto image = [](const QString& picture) {
        return picture.isEmpty() ? QStringLiteral("image: none;") : QStringLiteral("image: url(%1);").arg(picture);
    };
    return QStringLiteral("QRadioButton::indicator { width: %1px; height: %2px;} "
                          "QRadioButton::indicator::unchecked { %3} "
                          "QRadioButton::indicator:unchecked:hover { %4} "
                          "QRadioButton::indicator::checked { %5} "
                          "QRadioButton::indicator:checked:hover { %5} "
                          "QRadioButton::indicator:checked:pressed { %5} "
                          "QRadioButton::indicator:unchecked:pressed { %5}")
        .arg(size1)
        .arg(size2)
        .arg(image(normal), image(hover), image(focus));
}

QString module(const QString& s, const QString& h)
{
    // Expected sheet of a module button: s for the normal state and h for hover and pressed; the
    // border-image of QWidget and QToolTip is set to an empty url().
    return QStringLiteral("QWidget {border-image:url();} QPushButton {border-image:url(:/res/connect/%1);} "
                          "QPushButton:hover {border-image:url(:/res/connect/%2);} "
                          "QPushButton:pressed {border-image:url(:/res/connect/%2);} QToolTip {border-image:url();}")
        .arg(s, h);
}

// Images the windows name although the embedded set has none: loading them gives an empty image on purpose.
const QStringList kAbsentImages = {
    utility(QStringLiteral("scroll_up_hover.png")),
    utility(QStringLiteral("scroll_down_hover.png")),
    utility(QStringLiteral("subpage_scroll_up_hover.png")),
    utility(QStringLiteral("button_normal.png")),
    utility(QStringLiteral("button_hover.png")),
    utility(QStringLiteral("button_focus.png")),
};

// Compiles a catalogue of one message of the table's context into folder with Qt's own tool, as the program's
// catalogues are made; its path, empty on failure.
QString compileCatalogue(const QTemporaryDir& folder, const QString& source, const QString& translation)
{
    // Each loadTranslated call gets its own temporary folder, so these fixed names never clash
    // between rows.
    const QString ts = folder.filePath(QStringLiteral("pictures_zh_CN.ts"));
    const QString qm = folder.filePath(QStringLiteral("pictures_zh_CN.qm"));
    QFile file(ts);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // A TS 2.1 document holding one context with one message that maps source to translation.
    QXmlStreamWriter xml(&file);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    xml.writeAttribute(QStringLiteral("language"), QStringLiteral("zh_CN"));
    xml.writeStartElement(QStringLiteral("context"));
    // The context must be qResources, because qResources::tr looks messages up under that context;
    // under any other name the translator finds nothing and the check in loadTranslated fails.
    xml.writeTextElement(QStringLiteral("name"), QStringLiteral("qResources"));
    xml.writeStartElement(QStringLiteral("message"));
    xml.writeTextElement(QStringLiteral("source"), source);
    xml.writeTextElement(QStringLiteral("translation"), translation);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    file.close();
    QProcess lrelease;
    // The build supplies the lrelease path as a macro; -silent keeps its output out of the test
    // log, and -qm names the output file.
    lrelease.start(QStringLiteral(VELTRO_LRELEASE), {QStringLiteral("-silent"), ts, QStringLiteral("-qm"), qm});
    // Success needs all four: the process ends within the kit's time bound, exits normally with
    // code 0, and the .qm file exists; otherwise the empty result makes loadTranslated's QVERIFY
    // fail.
    const bool made = lrelease.waitForFinished(testkit::kStuckAfterMs) &&
                      lrelease.exitStatus() == QProcess::NormalExit && lrelease.exitCode() == 0 && QFile::exists(qm);
    return made ? qm : QString();
}

} // namespace

// The tests share resources, the currently registered table; each table made here has qApp as its
// parent, so none is deleted before the application ends.
class TestResources : public QObject
{
    Q_OBJECT

    qResources* resources = nullptr;

private slots:
    // Constructing a table registers it as the instance, and it stays empty until loadResources:
    // text(3) is empty and sliderStyle(180) is null before the load.
    void initTestCase()
    {
        resources = new qResources(qApp);
        QCOMPARE(qResources::instance(), resources);
        QVERIFY(resources->text(3).isEmpty());
        QVERIFY(!resources->sliderStyle(180));
        resources->loadResources();
    }

    // One row per slot with its expected English text, named by the slot number; squeeze marks
    // sheets that are compared after simplified().
    void slotTable_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("squeeze");
        // squeeze defaults to false, so every row that does not pass it is compared character for
        // character.
        const auto row = [](int slot, const QString& text, bool squeeze = false) {
            QTest::addRow("%d", slot) << slot << text << squeeze;
        };
        // Slots 3 to 10 hold the eight page titles in order.
        const char* const titles[] = {"View", "Basic", "Advanced", "Tools", "Info", "Status", "Upgrade", "Internal"};
        for (int i = 0; i < 8; ++i)
            row(3 + i, QString::fromLatin1(titles[i]));
        // Slots 11 to 15 are the fail-safe pictures, e.g. index 3 gives slot 14, fs_landing.png.
        const char* const failsafe[] = {"fs_hover", "fs_go_home", "fs_alt_go_home", "fs_landing", "fs_go_home_landing"};
        for (int i = 0; i < 5; ++i)
            row(11 + i, QStringLiteral(":/mult/res/mult/fs/%1.png").arg(QLatin1String(failsafe[i])));
        // Slots 16 to 39 hold the page icons, three looks each, at 16 + 3 * i + k; e.g. "tools" (i
        // = 3) in hover (k = 1) is slot 26. "info" appears twice, so slots 28 to 30 and 37 to 39
        // name the same files.
        const char* const icons[] = {"parameters", "setup", "advanced", "tools", "info", "status", "upgrade", "info"};
        const char* const looks[] = {"normal", "hover", "focus"};
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                row(16 + 3 * i + k,
                    utility(QStringLiteral("page_%1_%2.png").arg(QLatin1String(icons[i]), QLatin1String(looks[k]))));
        // Slots 40 to 43 are compared exactly, so the uneven spacing inside the combo sheets of 42
        // and 43 is part of what the table must produce.
        row(40, QStringLiteral("background-color:rgb(183,183,183); color:rgb(51,51,51);"));
        row(41, QStringLiteral("background-color:rgb(0, 85, 255); color:rgb(255,255,255);"));
        row(42, QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: rgb(51, 51, "
                               "51);   background-color: rgb(183,183,183);height:20px;padding-left:3px;} "
                               "QComboBox::down-arrow { width: 10px; height: 6px; background: "
                               "url(:/Utility/res/combo_arrow_dark.png) no-repeat center; }"));
        row(43, QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: rgb(255, 255, "
                               "255);background-color: rgb(0, 85, 255);    height:20px;padding-left:3px;} "
                               "QComboBox::down-arrow { width: 10px; height: 6px; background: "
                               "url(:/Utility/res/combo_arrow_light.png) no-repeat center; }"));
        // Slots 44 to 49 are module buttons; slot 46 uses its selected picture for hover and
        // pressed too.
        row(44, module(QStringLiteral("mc_sel_0.png"), QStringLiteral("mc_focus_0.png")), true);
        row(45, module(QStringLiteral("imu_sel.png"), QStringLiteral("imu_focus.png")), true);
        row(46, module(QStringLiteral("pmu_sel.png"), QStringLiteral("pmu_sel.png")), true);
        row(47, module(QStringLiteral("led_sel.png"), QStringLiteral("led_focus.png")), true);
        row(48, module(QStringLiteral("gps_sel.png"), QStringLiteral("gps_focus.png")), true);
        row(49, module(QStringLiteral("mc_sel_1.png"), QStringLiteral("mc_focus_1.png")), true);
        row(50, QStringLiteral(":/mult/res/mult/Mounting1.png"));
        // Slots 51 to 56 are label fonts; 51 and 54, and 52 and 55, are identical.
        row(51, QStringLiteral("QLabel {font:normal 12px \"Arial\";color:white}"));
        row(52, QStringLiteral("QLabel {font:normal 12px \"Arial\";color:rgb(11, 163, 212)}"));
        row(53, QStringLiteral("QLabel {font:bold 12px \"Arial\";color:rgb(11, 163, 212)}"));
        row(54, QStringLiteral("QLabel {font:normal 12px \"Arial\";color:white}"));
        row(55, QStringLiteral("QLabel {font:normal 12px \"Arial\";color:rgb(11, 163, 212)}"));
        row(56, QStringLiteral("QLabel {font:bold 13px \"Arial\";color:white}"));
        // Slots 57 and 58, like 106, follow the build's series; with the default series they read
        // t6, as seriesDerivedSlots shows by switching it.
        row(57, QStringLiteral(":/root/Icons/t6.ico"));
        row(58, QStringLiteral("t6"));
        // Thirty-eight frame pictures fill slots 59 to 96. Where a control has no focus picture,
        // its hover picture repeats as the third look. Index 34 lands on slot 93, body_left, and
        // slots 94 to 96 are body_right, status and title.
        const char* const frame[] = {"page_tab_border_left.png",
                                     "page_tab_border_top.png",
                                     "page_tab_border_right.png",
                                     "page_tab_border_bottom.png",
                                     "tab_content.png",
                                     "subtab_background.png",
                                     "scroll_up_normal.png",
                                     "scroll_up_hover.png",
                                     "scroll_up_hover.png",
                                     "scroll_down_normal.png",
                                     "scroll_down_hover.png",
                                     "scroll_down_hover.png",
                                     "subpage_scroll_up_normal.png",
                                     "subpage_scroll_up_hover.png",
                                     "subpage_scroll_up_hover.png",
                                     "subpage_scroll_down_normal.png",
                                     "subpage_scroll_down_hover.png",
                                     "subpage_scroll_down_hover.png",
                                     "page_tab_item_normal.png",
                                     "page_tab_item_hover.png",
                                     "page_tab_item_focus.png",
                                     "subpage_tab_item_normal.png",
                                     "subpage_tab_item_hover.png",
                                     "subpage_tab_item_focus.png",
                                     "minimize_normal.png",
                                     "minimize_hover.png",
                                     "minimize_hover.png",
                                     "exit_normal.png",
                                     "exit_hover.png",
                                     "exit_hover.png",
                                     "subpage_border_left.png",
                                     "subpage_border_top.png",
                                     "subpage_border_right.png",
                                     "subpage_border_bottom.png",
                                     "body_left.png",
                                     "body_right.png",
                                     "status.png",
                                     "title.png"};
        for (int i = 0; i < 38; ++i)
            row(59 + i, utility(QLatin1String(frame[i])));
        // Rules shared by the three value looks: grey text #9fb0bf and a dark #27343f background
        // while disabled, plus the combo background and arrow pictures.
        const QString disabled = QStringLiteral(
            " QAbstractSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled { color: #9fb0bf; } "
            "QComboBox { background-color: #f4f7fa; } QAbstractSpinBox:disabled, "
            "QLineEdit:disabled, QComboBox:disabled { background-color: #27343f; } "
            "QComboBox::down-arrow { width: 10px; height: 6px; background: url(:/Utility/res/combo_arrow_dark.png) "
            "no-repeat center; } "
            "QComboBox::down-arrow:disabled { background-image: url(:/Utility/res/combo_arrow_disabled.png); }");
        // Slot 97 differs from 98 and 99 only in red text and a double space after "normal"; 98
        // and 99 are identical. All three are compared exactly.
        row(97, QStringLiteral("QAbstractSpinBox, QLineEdit, QComboBox { font : normal  \"Arial\"; color : red; }") +
                    disabled);
        row(98, QStringLiteral("QAbstractSpinBox, QLineEdit, QComboBox { font : normal \"Arial\"; color : black; }") +
                    disabled);
        row(99, QStringLiteral("QAbstractSpinBox, QLineEdit, QComboBox { font : normal \"Arial\"; color : black; }") +
                    disabled);
        // The skip button's 56 x 27 matches the size of skip_normal.png checked in imageSizes.
        row(100,
            QStringLiteral("QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} "
                           "QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)}"
                           " QPushButton {background-image:url();}"));
        // The scrollbar sheet is compared squeezed, so only its tokens must match.
        row(101,
            QStringLiteral(
                "QScrollBar:vertical {background-image:url(:/res/scrollbar-vertical-bg.png); width:9px; margin:2px 0 "
                "2px 0;} QScrollBar::handle:vertical {background:rgb(195, 195, 195); min-height:20px; margin:0 1px 0 "
                "2px; border-radius:3px; border:none;} QScrollBar::handle:vertical:hover {background:rgb(95, 95, 95);} "
                "QScrollBar::add-line:vertical {background-image:url(:/res/scrollbar-vertical-bg.png); height:0px; "
                "subcontrol-position:bottom; subcontrol-origin:margin;} QScrollBar::sub-line:vertical "
                "{background-image:url(:/res/scrollbar-vertical-bg.png); height:0px; subcontrol-position:top; "
                "subcontrol-origin:margin;} QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical "
                "{border:1px solid grey; width:3px; height:3px; background:gray;} QScrollBar::add-page:vertical, "
                "QScrollBar::sub-page:vertical {background:none;}"),
            true);
        row(102, utility(QStringLiteral("connect.png")));
        row(103, utility(QStringLiteral("disconnect.png")));
        row(104, utility(QStringLiteral("recv.png")));
        row(105, utility(QStringLiteral("send.png")));
        row(106, utility(QStringLiteral("logo_t6.png")));
        // Slot 107 is empty, one of the gaps everySlotCovered also expects.
        row(107, QString());
        row(108, QStringLiteral("Veltro is already running!"));
        // Slots 109 to 141 are eleven sub-tab triples at 109 + 3k, 110 + 3k and 111 + 3k. For k =
        // 3 and k = 10 the normal and hover looks use the item3 pictures while the focus look
        // stays shared; k = 3 gives slots 118 and 119 as item3 and slot 120 as the common focus.
        for (int k = 0; k <= 10; ++k) {
            const QString stem = (k == 3 || k == 10) ? QStringLiteral("subpage_tab_item3")
                                                     : QStringLiteral("subpage_tab_item");
            row(109 + 3 * k, utility(stem + QStringLiteral("_normal.png")));
            row(110 + 3 * k, utility(stem + QStringLiteral("_hover.png")));
            row(111 + 3 * k, utility(QStringLiteral("subpage_tab_item_focus.png")));
        }
        // Slots 142 to 156 hold no text.
        for (int slot = 142; slot <= 156; ++slot)
            row(slot, QString());
        // Slot 157 names button_normal, button_hover and button_focus, the three button pictures
        // listed among the absent images.
        row(157,
            QStringLiteral("QPushButton {border-image:url(:/Utility/res/button_normal.png);font-size:12px;"
                           "background-image:url();} QPushButton:hover {border-image:url(:/Utility/res/"
                           "button_hover.png);font-size:12px;background-image:url();} QPushButton:pressed "
                           "{border-image:url(:/Utility/res/button_focus.png);font-size:12px;background-image:url();}"),
            true);
        row(158, QStringLiteral("<font color=red><b>Do you really want to restore the default settings? Before you "
                                "select Yes, please disconnect the power to all motors or remove all propellers."
                                "</b></font>"));
        row(159, QStringLiteral("<font color=red><b>Do you really want to upgrade the Firmware? Before you select "
                                "Yes, please disconnect the power to all motors or remove all propellers.</b></font>"));
        row(160, QStringLiteral("QLabel {font:bold 12px \"Arial\";color:red}"));
        row(161, QStringLiteral("Press Enter to Write. "));
        // Slots 162 to 171 are aircraft frame radios of 124 x 124. The first arg fills the state
        // and the second the frame, so i = 0 in normal names aircraft_normal_4m.png.
        const char* const frames[] = {"4m", "4mx", "6m", "6mx", "y6", "y6x", "x8", "8m", "8mx", "8mud"};
        for (int i = 0; i < 10; ++i) {
            const QString base = QStringLiteral(":/mult/Aircraft/res/mult/Aircraft/aircraft_%1_%2.png");
            const QString f = QLatin1String(frames[i]);
            row(162 + i,
                radio(124, 124, base.arg(QStringLiteral("normal"), f), base.arg(QStringLiteral("hover"), f),
                      base.arg(QStringLiteral("focus"), f)),
                true);
        }
        // Slots 172 to 175 are mounting-side radios of 115 x 97, the size of the mounting pictures
        // in imageSizes.
        const char* const sides[] = {"front", "back", "left", "right"};
        for (int i = 0; i < 4; ++i) {
            const QString base = QStringLiteral(":/mult/Mounting/res/mult/Mounting/mounting_%1_%2.png");
            const QString s = QLatin1String(sides[i]);
            row(172 + i,
                radio(115, 97, base.arg(QStringLiteral("normal"), s), base.arg(QStringLiteral("hover"), s),
                      base.arg(QStringLiteral("focus"), s)),
                true);
        }
        // Slot 176 has only a focus picture, so both unchecked states carry "image: none;".
        row(176,
            radio(40, 40, QString(), QString(),
                  QStringLiteral(":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png")),
            true);
        row(177, QStringLiteral("Network error,please check you connection to the internet and restart the "
                                "application! "));
        row(178, QStringLiteral("After calibration, put all the TX sticks to their center position, and observe "
                                "whether all the sliders shown in the software are in the middle position or not. If "
                                "not, there is a problem with the TX stick travel symmetry. Please refer to your TX "
                                "owner’s manual to check / adjust the TX stick calibration."));
        row(179, QStringLiteral("QGroupBox{border:1px solid lightgray;background-color: transparent; border-radius: "
                                "5px;margin-top: 10px;} QGroupBox::title{top: -7px; left: 8px; color:rgb(198,95,0);}"));
        // Slots 180 to 184 hold no text; sliderStyles checks that these same slots return slider
        // styles.
        for (int slot = 180; slot <= 184; ++slot)
            row(slot, QString());
        row(185, QStringLiteral("<font color=red>1. Ensure successful power supply for Main Controller and motors "
                                "before test.<br />2. Test in proper place to avoid any damages as motors will rotate "
                                "aptly. Propellers off is recommended.<br />3. You must agree the notes above to start "
                                "Motor Test.</font>"));
        // Link text appended to both motor test instructions, 186 and 187, which differ only in
        // "as Fig. shown" versus "as customized".
        const QString link = QStringLiteral(
            "<a href=\"http://wiki.veltro.invalid/en/index.php/Vantor-M_Software_Settings_Problems"
            "#Abnormal_cases_in_Motor_Test\" title=\"Abnormal Cases in Motor test\"><span style=\" text-decoration: "
            "underline; color:#2f9de0;\">Abnormal Cases in Motor test</span></a> for helps.");
        row(186, QStringLiteral("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work "
                                "apart orderly and rotate in directions as Fig. shown. If not, please click ") +
                     link);
        row(187, QStringLiteral("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work "
                                "apart orderly and rotate in directions as customized. If not, please click ") +
                     link);
        row(188, QStringLiteral("Failed to obtain device information, please confirm that the connection is correct."));
        row(189, QStringLiteral("Please connect to the controller!"));
        row(190, QStringLiteral("The configuration was reset by the upgrading program, and your device is locked now. "
                                "Please reconfigue your device before fly, and press the \"Confirm\" button to unlock "
                                "your device."));
        row(191, QStringLiteral("We strongly DO NOT recommend using PPM receivers. Please make sure your receiver has "
                                "fail-safe function, in case, you have to use it eventually."));
        // Slot 192 is the last row here; everySlotCovered checks that slot 193 reads empty.
        row(192, QStringLiteral("Click to set Channel Mapping"));
    }

    // Every slot, filled with the English texts (no translator installed).
    void slotTable()
    {
        // When squeeze is set, both sides are simplified before comparing, so line breaks and
        // spacing inside the table's sheet do not count.
        QFETCH(int, slot);
        QFETCH(QString, expected);
        QFETCH(bool, squeeze);
        const QString actual = resources->text(slot);
        if (squeeze)
            QCOMPARE(squeezed(actual), squeezed(expected));
        else
            QCOMPARE(actual, expected);
    }

    // A value box shows its look while it can be edited; disabled, it is grey on the dark panel whatever its look.
    void valueLooksGreyOutWhenDisabled_data()
    {
        // Each row gives the text colour the slot's look sets while the box is enabled.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QColor>("text");
        QTest::newRow("differs") << 97 << QColor(Qt::red);
        QTest::newRow("agrees") << 98 << QColor(Qt::black);
        QTest::newRow("other") << 99 << QColor(Qt::black);
    }

    // The same sheet is tried on a spin box and a line edit, which both fall under its
    // QAbstractSpinBox and QLineEdit selectors.
    void valueLooksGreyOutWhenDisabled()
    {
        QFETCH(int, slot);
        QFETCH(QColor, text);
        QSpinBox box;
        QLineEdit edit;
        // The casts give the braced list a single element type, QWidget*, so the loop can cover
        // both widgets.
        for (QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&edit)}) {
            w->setStyleSheet(resources->text(slot));
            w->setEnabled(false);
            // ensurePolished applies the style sheet to the palette now; without it palette()
            // would still return the default colours.
            w->ensurePolished();
            const QPalette p = w->palette();
            QCOMPARE(p.color(QPalette::Active, QPalette::Text), text);
            QCOMPARE(p.color(QPalette::Disabled, QPalette::Text), QColor(0x9f, 0xb0, 0xbf));
            QCOMPARE(p.color(QPalette::Disabled, QPalette::Base), QColor(0x27, 0x34, 0x3f));
            // The dark background must come only from the disabled rule, so the active base has to
            // differ from it.
            QVERIFY(p.color(QPalette::Active, QPalette::Base) != QColor(0x27, 0x34, 0x3f));
        }
    }

    // Walks the whole slot range and requires text in every slot except the gaps that
    // slotTable_data fills with empty strings.
    void everySlotCovered()
    {
        for (int slot = qResources::FirstSlot; slot <= qResources::LastSlot; ++slot) {
            // These are the same empty slots as in slotTable_data: 107, 142 to 156 and 180 to 184.
            const bool empty = slot == 107 || (slot >= 142 && slot <= 156) || (slot >= 180 && slot <= 184);
            QVERIFY2(resources->text(slot).isEmpty() == empty, qPrintable(QString::number(slot)));
        }
        // Slots just outside the range read empty.
        QVERIFY(resources->text(2).isEmpty());
        QVERIFY(resources->text(193).isEmpty());
        QVERIFY(!resources->triple(191));
        // Slot 77 starts the page tab item triple (77 to 79), and its third entry equals slot 79's
        // text; slot 191 has no triple.
        QCOMPARE(resources->triple(77)[2], resources->text(79));
        QVERIFY(!resources->developerBuild());
    }

    void sliderStyles()
    {
        // Slot 180's style has mode 0, and slots 181 to 184 have mode 1 and are not centered.
        QCOMPARE(resources->sliderStyle(180)->mode(), 0);
        for (int slot = 181; slot <= 184; ++slot) {
            QCOMPARE(resources->sliderStyle(slot)->mode(), 1);
            QVERIFY(!resources->sliderStyle(slot)->isCentered());
        }
        // Slots next to the range, 179 and 185, have no slider style.
        QVERIFY(!resources->sliderStyle(179));
        QVERIFY(!resources->sliderStyle(185));
        // A set of the five pointers keeps all five, so each slot has its own SliderStyle object.
        QCOMPARE(
            QSet<SliderStyle*>({resources->sliderStyle(180), resources->sliderStyle(181), resources->sliderStyle(182),
                                resources->sliderStyle(183), resources->sliderStyle(184)})
                .size(),
            5);
    }

    // The window icon, the series text and the logo follow the build constants.
    void seriesDerivedSlots()
    {
        // The series is read when a table loads: other still reports x9 after the value is
        // restored.
        GlobalCfg* cfg = GlobalCfg::instance();
        const QString saved = cfg->series;
        cfg->series = QStringLiteral("x9");
        qResources other;
        other.loadResources();
        // The series is restored before the checks, since a failing QCOMPARE returns at once and
        // would otherwise leave x9 for the later tests.
        cfg->series = saved;
        QCOMPARE(other.text(57), QStringLiteral(":/root/Icons/x9.ico"));
        QCOMPARE(other.text(58), QStringLiteral("x9"));
        QCOMPARE(other.text(106), QStringLiteral(":/Utility/res/logo_x9.png"));
        // Constructing other replaced the table from initTestCase as the registered instance.
        QCOMPARE(qResources::instance(), &other); // the last one constructed is the registered one
        // other is destroyed when this test returns, so a new table parented to qApp is registered
        // and filled, and resources is repointed to it.
        new qResources(qApp);                     // leave a filled table registered for the tests below
        qResources::instance()->loadResources();
        resources = qResources::instance();
    }

    // Every image the windows, pages and widgets name is embedded, except the few the windows expect to be absent.
    void everyNamedImageExists()
    {
        // Gathers every resource path of a png or ico that any slot text names, whether it stands
        // alone or sits inside a sheet's url().
        QSet<QString> named;
        // The character class has no quotes or parentheses, so url(:/res/x.png) yields
        // ":/res/x.png".
        const QRegularExpression path(QStringLiteral(":/[A-Za-z0-9_./-]+\\.(?:png|ico)"));
        for (int slot = qResources::FirstSlot; slot <= qResources::LastSlot; ++slot) {
            auto it = path.globalMatch(resources->text(slot));
            while (it.hasNext())
                named.insert(it.next().captured(0));
        }
        // The images named in code rather than in the table: slider style, plotter, switch box, motor test,
        // channel picker, dialogs, lock row, error button and pop-up, splash, the translated picture variants.
        const QStringList inCode = {
            QStringLiteral(":/mult/res/mult/slider_groove.png"),
            QStringLiteral(":/mult/res/mult/slider_handler.png"),
            QStringLiteral(":/mult/res/mult/slider_center.png"),
            QStringLiteral(":/mult/res/mult/slider_cali.png"),
            QStringLiteral(":/mult/res/mult/zoomin.png"),
            QStringLiteral(":/mult/res/mult/zoomout.png"),
            QStringLiteral(":/mult/res/mult/pause.png"),
            QStringLiteral(":/mult/res/mult/resume.png"),
            utility(QStringLiteral("btn_left_on.png")),
            utility(QStringLiteral("btn_left_off.png")),
            utility(QStringLiteral("btn_right_on.png")),
            utility(QStringLiteral("btn_right_off.png")),
            utility(QStringLiteral("splash_background.png")),
            QStringLiteral(":/res/dlg_bg.png"),
            QStringLiteral(":/res/locked.png"),
            QStringLiteral(":/res/locked2.png"),
            QStringLiteral(":/res/locked3.png"),
            QStringLiteral(":/res/warning.png"),
            QStringLiteral(":/res/warning_2.png"),
            QStringLiteral(":/res/message_win_bg.png"),
            QStringLiteral(":/res/error.png"),
            QStringLiteral(":/res/close_button.png"),
            QStringLiteral(":/mult/res/mult/A.png"),
            QStringLiteral(":/mult/res/mult/E.png"),
            QStringLiteral(":/mult/res/mult/T.png"),
            QStringLiteral(":/mult/res/mult/R.png"),
            QStringLiteral(":/mult/res/mult/U.png"),
            QStringLiteral(":/mult/res/mult/Mounting1_cn.png"),
        };
        named.unite(QSet<QString>(inCode.begin(), inCode.end()));
        // The motor diagram names differ from the aircraft list: "unknow" and "8mudx" stand in for
        // x8 and 8mud.
        for (const char* frame : {"4m", "4mx", "y6", "y6x", "6m", "6mx", "8m", "8mx", "unknow", "8mudx"})
            named.insert(QStringLiteral(":/mult/Motor/res/mult/Motor/%1.png").arg(QLatin1String(frame)));
        // Adds the translated fail-safe variants, e.g. fs_landing.png becomes fs_landing_cn.png;
        // the text is copied first because replace() changes the string it is called on.
        for (int slot = 11; slot <= 15; ++slot)
            named.insert(QString(resources->text(slot)).replace(QLatin1String(".png"), QLatin1String("_cn.png")));

        // Guards against the collection going quietly empty, e.g. if the pattern stopped matching.
        QVERIFY(named.size() > 150);
        for (const QString& image : std::as_const(named)) {
            if (kAbsentImages.contains(image))
                continue;
            QVERIFY2(!QImage(image).isNull(), qPrintable(image));
        }
        // Each absent image must still be named somewhere, which keeps the list current, and must
        // still fail to load.
        for (const QString& image : kAbsentImages) {
            QVERIFY2(named.contains(image), qPrintable(image));
            QVERIFY2(QImage(image).isNull(), qPrintable(image));
        }
    }

    // The sizes the windows lay themselves out with.
    void imageSizes_data()
    {
        // Each row is named by its image path, so a failure names the picture.
        QTest::addColumn<QString>("image");
        QTest::addColumn<QSize>("size");
        const auto row = [](const QString& image, int w, int h) {
            QTest::newRow(qPrintable(image)) << image << QSize(w, h);
        };
        row(QStringLiteral(":/mult/res/mult/slider_groove.png"), 460, 18);
        row(QStringLiteral(":/mult/res/mult/slider_handler.png"), 12, 29);
        row(QStringLiteral(":/mult/res/mult/slider_center.png"), 12, 28);
        row(QStringLiteral(":/mult/res/mult/slider_cali.png"), 12, 28);
        row(QStringLiteral(":/mult/Aircraft/res/mult/Aircraft/aircraft_focus_8mud.png"), 124, 124);
        row(QStringLiteral(":/mult/Mounting/res/mult/Mounting/mounting_hover_left.png"), 115, 97);
        row(QStringLiteral(":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png"), 40, 40);
        row(QStringLiteral(":/mult/Motor/res/mult/Motor/8mudx.png"), 215, 160);
        row(utility(QStringLiteral("splash_background.png")), 522, 332);
        row(utility(QStringLiteral("skip_normal.png")), 56, 27);
        row(QStringLiteral(":/res/message_win_bg.png"), 300, 220);
        row(QStringLiteral(":/res/error.png"), 24, 24);
        for (const char* letter : {"A", "E", "T", "R", "U"})
            row(QStringLiteral(":/mult/res/mult/%1.png").arg(QLatin1String(letter)), 48, 17);
        row(utility(QStringLiteral("ok.png")), 32, 32);
        row(QStringLiteral(":/res/locked.png"), 24, 24);
        row(utility(QStringLiteral("scroll_up_normal.png")), 25, 70);
        row(utility(QStringLiteral("page_tab_item_focus.png")), 80, 70);
        row(utility(QStringLiteral("subtab_background.png")), 848, 37);
        row(utility(QStringLiteral("subpage_scroll_down_hover.png")), 20, 37);
        row(utility(QStringLiteral("subpage_tab_item3_hover.png")), 80, 37);
        row(utility(QStringLiteral("subpage_border_left.png")), 4, 396);
        row(utility(QStringLiteral("subpage_body_content.png")), 608, 448);
        row(utility(QStringLiteral("parameter_background.png")), 848, 448);
        row(utility(QStringLiteral("tab_content.png")), 848, 70);
        row(QStringLiteral(":/res/connect/gps_focus.png"), 144, 186);
        row(QStringLiteral(":/res/connect/mc_sel_1.png"), 161, 106);
    }

    void imageSizes()
    {
        QFETCH(QString, image);
        QFETCH(QSize, size);
        // A picture that cannot be loaded gives a null image of size 0 x 0, so a missing file also
        // fails here.
        QCOMPARE(QImage(image).size(), size);
    }

    // The main window's frame adds up to its page area of 848 x 447 and a navigator strip of 800 pixels.
    void windowFrameAddsUp()
    {
        // Slot 95 is status, 93 body_left and 94 body_right; status width minus both side widths
        // must equal the 848 width of tab_content.
        const int status = QImage(resources->text(95)).width();
        const int left = QImage(resources->text(93)).width();
        const int right = QImage(resources->text(94)).width();
        QCOMPARE(status - left - right, 848);
        // The tab row is the top border (60), tab_content (63) and the bottom border (62);
        // body_left's height minus that row gives 447.
        const int tabRow = QImage(resources->text(60)).height() + QImage(resources->text(63)).height() +
                           QImage(resources->text(62)).height();
        QCOMPARE(QImage(resources->text(93)).height() - tabRow, 447);
        // Slot 65 is scroll_up_normal, 25 wide, so 848 - 2 * 25 + 2 = 800.
        QCOMPARE(status - left - right - 2 * QImage(resources->text(65)).width() + 2, 800);
    }

    // Painting a picture radio button in each state reads only its pictures: a state without one names no file
    // (Qt would try to open an empty file name and warn at every paint).
    void radioSheetsNameNoEmptyFile()
    {
        // From here to the end of the function any warning of any text fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Covers all picture radio slots: the aircraft frames, the mounting sides and the idle
        // speed radio.
        for (int slot = 162; slot <= 176; ++slot) {
            QRadioButton radio;
            radio.setStyleSheet(resources->text(slot));
            // The button is sized above the largest indicator (124 x 124) so that grab() paints it
            // whole, first unchecked and then checked.
            radio.resize(130, 130);
            radio.grab();
            radio.setChecked(true);
            radio.grab();
        }
    }

    // With false, the widget's minimum and maximum are fixed at the picture's 848 x 70 and it
    // fills its background; with true it is also resized to that size.
    void backgroundFromPixmap()
    {
        QWidget widget;
        setBackgroundFromPixmap(&widget, resources->text(63), false);
        QCOMPARE(widget.minimumSize(), QSize(848, 70));
        QCOMPARE(widget.maximumSize(), QSize(848, 70));
        QVERIFY(widget.autoFillBackground());
        setBackgroundFromPixmap(&widget, resources->text(63), true);
        QCOMPARE(widget.size(), QSize(848, 70));
        // For a picture that does not load, the maximum size drops to 0 x 0 and the background
        // brush keeps no texture.
        setBackgroundFromPixmap(&widget, QStringLiteral(":/no/such.png"), true);
        QCOMPARE(widget.maximumSize(), QSize(0, 0));
        QVERIFY(widget.palette().brush(widget.backgroundRole()).texture().isNull());
        // A null widget gives (-1, -1) as its screen position.
        QCOMPARE(widgetScreenPos(nullptr), QPoint(-1, -1));
    }

    // A translation may point a picture with words in it at its own variant among the program's pictures, and nowhere
    // else: a file or device on disk would be read by QPixmap with every image plugin. Such a path, or one the
    // program's pictures do not hold, shows the source's picture, with a log line.
    void translatedPicturesStayAmongTheProgramsOwn_data()
    {
        // Only rows that name a _cn variant held among the program's pictures are taken; slot 14
        // is fs_landing and slot 50 the mounting picture.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("translation"); // "FILE": a picture file on disk
        QTest::addColumn<bool>("taken");
        const QString landing = QStringLiteral(":/mult/res/mult/fs/fs_landing");
        QTest::newRow("the program's variant") << 14 << landing + QStringLiteral("_cn.png") << true;
        QTest::newRow("the mounting picture's variant")
            << 50 << QStringLiteral(":/mult/res/mult/Mounting1_cn.png") << true;
        QTest::newRow("a device") << 14 << QStringLiteral("/dev/zero") << false;
        QTest::newRow("a device for the mounting picture") << 50 << QStringLiteral("/dev/zero") << false;
        QTest::newRow("a picture file on disk") << 14 << QStringLiteral("FILE") << false;
        QTest::newRow("a picture the program does not hold") << 14 << landing + QStringLiteral("_xx.png") << false;
        QTest::newRow("a folder of the program's pictures") << 14 << QStringLiteral(":/mult/res/mult/fs") << false;
        QTest::newRow("a relative path") << 14 << QStringLiteral("fs_landing_cn.png") << false;
    }
    // Installs a catalogue that maps the slot's picture path to translation and checks which path
    // the reloaded table shows.
    void translatedPicturesStayAmongTheProgramsOwn()
    {
        QFETCH(int, slot);
        QFETCH(QString, translation);
        QFETCH(bool, taken);
        const QString source = resources->text(slot);
        // Only slots whose text is a resource path are meaningful here.
        QVERIFY(source.startsWith(QLatin1String(":/")));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The file row saves a copy of the source picture on disk, so the file is a valid image
        // and only its location can cause the rejection.
        if (translation == QLatin1String("FILE")) {
            translation = folder.filePath(QStringLiteral("fs_landing_cn.png"));
            QVERIFY(QImage(source).save(translation));
        }
        QString shown;
        QString log;
        loadTranslated(source, translation, slot, shown, log);
        // A failed QVERIFY inside loadTranslated returns only from the helper, so this test stops
        // here instead of comparing stale strings.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown, taken ? translation : source);
        // A rejected translation logs exactly one line, and an accepted one logs none.
        QCOMPARE(int(log.count(QStringLiteral("none of the program's own"))), taken ? 0 : 1);
        // Whichever path is shown, it must load as an image.
        QVERIFY(!QImage(shown).isNull());
    }

    // A translated style sheet may name only the program's own pictures in its url()s: Qt reads whatever file or
    // device a url() names. Any other keeps the source's sheet, with a log line.
    void translatedStyleSheetsStayAmongTheProgramsOwnPictures_data()
    {
        // The label template appends %1 after color:white, so each row adds at most one
        // declaration to slot 51's sheet.
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("taken");
        const QString label = QStringLiteral("QLabel {font:normal 13px \"Arial\";color:white%1}");
        QTest::newRow("a font size") << 51 << label.arg(QString()) << true;
        QTest::newRow("an own picture") << 51 << label.arg(QStringLiteral(";image:url(\":/Utility/res/connect.png\")"))
                                        << true;
        QTest::newRow("a device") << 51 << label.arg(QStringLiteral(";image:url(/dev/zero)")) << false;
        // The rejected rows cover a lowercase url(), URL in capitals with spaces and quotes, and a
        // CSS escape inside the url keyword.
        QTest::newRow("a device, in capitals") << 51 << label.arg(QStringLiteral(";image:URL( '/dev/zero' )")) << false;
        QTest::newRow("an escape") << 51 << label.arg(QStringLiteral(";image:u\\72l(/dev/zero)")) << false;
        // For slot 97 the translation is only the declaration text, matching the source chosen in
        // the test below.
        QTest::newRow("a value look") << 97 << QStringLiteral("color:red;background-image:url(/dev/zero)") << false;
    }
    void translatedStyleSheetsStayAmongTheProgramsOwnPictures()
    {
        QFETCH(int, slot);
        QFETCH(QString, translation);
        QFETCH(bool, taken);
        // For slot 97 the catalogue keys the declarations of its first rule rather than the whole
        // sheet.
        const QString source = slot == 97 ? QStringLiteral("font : normal  \"Arial\"; color : red;")
                                          : resources->text(slot);
        QString shown;
        QString log;
        loadTranslated(source, translation, slot, shown, log);
        if (QTest::currentTestFailed())
            return;
        // A taken translation shows up in the slot's text; a refused one leaves the source text
        // there, along with a log line.
        QCOMPARE(shown.contains(translation), taken);
        QCOMPARE(shown.contains(source), !taken);
        QCOMPARE(log.contains(QStringLiteral("none of the program's own")), !taken);
    }

private:
    // The slot's text while a catalogue that translates source as translation is installed, and the log of loading
    // the table with it; the table is loaded again without it after.
    void loadTranslated(const QString& source, const QString& translation, int slot, QString& shown, QString& log)
    {
        // The temporary folder and the catalogue file last only for this call; the translator is
        // removed before the call returns.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString catalogue = compileCatalogue(folder, source, translation);
        QVERIFY(!catalogue.isEmpty());
        QTranslator translator;
        QVERIFY(translator.load(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        // Confirms that the catalogue answers under the qResources context before the table is
        // reloaded with it.
        QCOMPARE(qResources::tr(qPrintable(source)), translation);
        // The table reports refused translations on stdout, so the reload runs under capture and
        // finish() returns what was printed.
        testkit::StdoutCapture capture;
        resources->loadResources();
        log = capture.finish();
        QCoreApplication::removeTranslator(&translator);
        // The text is read after the translator is removed; the table keeps what it built during
        // the translated load.
        shown = resources->text(slot);
        // Reloading without the catalogue brings back the English texts that the following tests
        // expect.
        resources->loadResources();
    }
};

// QTEST_MAIN creates the application object that qApp refers to and runs the private slots in
// declaration order.
QTEST_MAIN(TestResources)
#include "test_resources.moc"
