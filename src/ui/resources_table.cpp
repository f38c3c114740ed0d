/*
 * Fills and serves the qResources skin table. loadResources writes the named slots of
 * resource_slots.h with a translated title or text, a resource picture path or a style sheet, and
 * text, triple and sliderStyle read them back by slot number with range checks. Pictures and
 * sheets that carry words pass through tr at run time. A translation of them is taken only when
 * every path it names is a file among the program's own ":/" resources; otherwise the untranslated
 * source is used and the choice is reported through debugPrint. The helpers here assemble the
 * repeated radio-button, module-button and value-box sheets from a few pictures or declarations.
 * The table owns the slider styles that loadResources creates and deletes them when reloaded or
 * destroyed.
 */
#include "ui/resources_table.h"

#include "core/global_cfg.h"
#include "link/console_log.h"
#include "ui/app_style.h"
#include "ui/slider_style.h"

#include <QFileInfo>

namespace {

// Returned by reference for slots outside the table, so that text always hands back a reference
// that stays valid.
const QString kEmpty;

// An image property; a state without a picture gets none, since "url()" makes Qt open an empty file name (and warn)
// at every paint.
QString imageRule(const QString& picture)
{
    // An empty path gives "image: none;", and ":/a.png" gives "image: url(:/a.png);".
    return picture.isEmpty() ? QStringLiteral("image: none;") : QStringLiteral("image: url(%1);").arg(picture);
}

// Indicator sheet of a picture radio button: the picture replaces the indicator in every state.
QString radioSheet(int width, int height, const QString& normal, const QString& hover, const QString& focus)
{
    // Every rule is joined with the same tabbed separator. Unchecked, the indicator shows the
    // normal and hover pictures; every checked state, and an unchecked one being pressed, shows
    // focus, so a press already shows the chosen look.
    const QString sep = QStringLiteral("\t\t\t\t ");
    return QStringLiteral("QRadioButton::indicator { width: %1px; height: %2px;}").arg(width).arg(height) + sep +
           QStringLiteral("QRadioButton::indicator::unchecked { %1}").arg(imageRule(normal)) + sep +
           QStringLiteral("QRadioButton::indicator:unchecked:hover { %1}").arg(imageRule(hover)) + sep +
           QStringLiteral("QRadioButton::indicator::checked { %1}").arg(imageRule(focus)) + sep +
           QStringLiteral("QRadioButton::indicator:checked:hover { %1}").arg(imageRule(focus)) + sep +
           QStringLiteral("QRadioButton::indicator:checked:pressed { %1}").arg(imageRule(focus)) + sep +
           QStringLiteral("QRadioButton::indicator:unchecked:pressed { %1}").arg(imageRule(focus));
}

QString frameRadioSheet(const QString& stem)
{
    // The state fills %1 and the stem is joined around it, so only the state goes through arg:
    // stem "4m" with "hover" gives :/mult/Aircraft/res/mult/Aircraft/aircraft_hover_4m.png.
    // Indicators are 124 by 124.
    const QString base = QStringLiteral(":/mult/Aircraft/res/mult/Aircraft/aircraft_%1_") + stem +
                         QStringLiteral(".png");
    return radioSheet(124, 124, base.arg(QStringLiteral("normal")), base.arg(QStringLiteral("hover")),
                      base.arg(QStringLiteral("focus")));
}

QString mountingRadioSheet(const QString& side)
{
    // Same pattern as the airframe pictures, with 115 by 97 indicators: side "left" with "normal"
    // gives :/mult/Mounting/res/mult/Mounting/mounting_normal_left.png.
    const QString base = QStringLiteral(":/mult/Mounting/res/mult/Mounting/mounting_%1_") + side +
                         QStringLiteral(".png");
    return radioSheet(115, 97, base.arg(QStringLiteral("normal")), base.arg(QStringLiteral("hover")),
                      base.arg(QStringLiteral("focus")));
}

// Sheet of a module button of the upgrade page: the border image S, and H under the mouse and while pressed.
QString moduleSheet(const QString& normal, const QString& hover)
{
    // The QWidget and QToolTip rules give an empty border image to whatever else the sheet
    // reaches, and the more specific QPushButton rules give the button its pictures under
    // :/res/connect/. A pressed button keeps the hover picture.
    const QString sep = QStringLiteral(" \t\t\t\t");
    return QStringLiteral("QWidget {border-image:url();}") + sep +
           QStringLiteral("QPushButton {border-image:url(:/res/connect/%1);}").arg(normal) + sep +
           QStringLiteral("QPushButton:hover {border-image:url(:/res/connect/%1);}").arg(hover) + sep +
           QStringLiteral("QPushButton:pressed {border-image:url(:/res/connect/%1);}").arg(hover) + sep +
           QStringLiteral("QToolTip {border-image:url();}");
}

// Sheet of a value box from the declarations of its look (its colour by its agreement with the device). The look holds
// while the box can be edited, on a white field (a combo box is drawn as a button, on the dark panel, unless it is
// given one); a disabled box takes the dark skin's panel and secondary text instead, so that a pilot sees at a glance
// what cannot be edited. The selectors name the boxes and their text fields: the context menu a box opens is its
// child, and a look that reached it would write black on the menu's dark panel. A look that is already a whole sheet
// (one with selectors) is kept as it is.
QString valueLook(const QString& declarations)
{
    // A look containing a brace is returned untouched, without the disabled colours or combo
    // arrows. Otherwise "color : red;" becomes "QAbstractSpinBox, QLineEdit, QComboBox { color :
    // red; }" followed by the disabled rules, which name a pseudo-state and so override the look's
    // colour while a box is disabled. The sheet that comboArrowSheet builds from the two arrow
    // pictures is appended last.
    if (declarations.contains(QLatin1Char('{')))
        return declarations;
    return QStringLiteral("QAbstractSpinBox, QLineEdit, QComboBox { ") + declarations +
           QStringLiteral(" } QAbstractSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled { color: #9fb0bf; }"
                          " QComboBox { background-color: #f4f7fa; }"
                          " QAbstractSpinBox:disabled, QLineEdit:disabled, QComboBox:disabled"
                          " { background-color: #27343f; }") +
           comboArrowSheet(QStringLiteral("combo_arrow_dark.png"), QStringLiteral("combo_arrow_disabled.png"));
}

// A picture path as a translation gives it, when it names one of the program's own pictures; else the source's. Any
// other path would have QPixmap read whatever file (or device) a catalogue names, with every image plugin.
QString ownPicture(const char* source, const QString& translated)
{
    // The untranslated path is accepted without checking. A differing one must start with ":/", a
    // path in Qt's resource system, and name an existing file there; anything else is reported
    // with both paths and replaced by the source.
    if (translated == QLatin1String(source) ||
        (translated.startsWith(QLatin1String(":/")) && QFileInfo(translated).isFile()))
        return translated;
    debugPrint(3, "Resources", "Translated picture %s is none of the program's own: %s shown",
               translated.toUtf8().constData(), source);
    return QString::fromLatin1(source);
}

// Whether every url() of a style sheet names one of the program's own pictures, or nothing. A sheet may point Qt at
// any file or device through url(); escapes are refused, as they could spell a url() this scan does not see.
bool sheetStaysWithinOwnPictures(const QString& sheet)
{
    // Any backslash refuses the whole sheet, whatever it escapes.
    if (sheet.contains(QLatin1Char('\\')))
        return false;
    // Finds each "url(" regardless of case, resuming four characters past the previous match; a
    // sheet without one passes.
    for (qsizetype at = sheet.indexOf(QLatin1String("url("), 0, Qt::CaseInsensitive); at >= 0;
         at = sheet.indexOf(QLatin1String("url("), at + 4, Qt::CaseInsensitive)) {
        const qsizetype close = sheet.indexOf(QLatin1Char(')'), at + 4);
        // An unclosed url( refuses the sheet, since its target cannot be checked.
        if (close < 0)
            return false;
        QString target = sheet.mid(at + 4, close - at - 4).trimmed();
        // Matching single or double quotes are stripped: url( ':/a.png' ) trims to ':/a.png' and
        // then to :/a.png. An empty target, as in url(), is allowed because the program's own
        // sheets use it.
        if (target.size() >= 2 && (target.front() == u'"' || target.front() == u'\'') &&
            target.back() == target.front())
            target = target.mid(1, target.size() - 2);
        if (!target.isEmpty() && !(target.startsWith(QLatin1String(":/")) && QFileInfo(target).isFile()))
            return false;
    }
    return true;
}

// A style sheet as a translation gives it, when its pictures are among the program's own; else the source's.
QString ownSheet(const char* source, const QString& translated)
{
    // The untranslated sheet is kept without scanning; only a translation that differs must pass
    // the scan.
    if (translated == QLatin1String(source) || sheetStaysWithinOwnPictures(translated))
        return translated;
    debugPrint(3, "Resources", "Translated style sheet names a picture none of the program's own: the source's kept");
    return QString::fromLatin1(source);
}

QString utilityTriple(const QString& stem, int state)
{
    // state must be 0, 1 or 2, picking normal, hover or focus: ("page_setup", 1) gives
    // :/Utility/res/page_setup_hover.png.
    static const char* const states[] = {"normal", "hover", "focus"};
    return QStringLiteral(":/Utility/res/%1_%2.png").arg(stem, QLatin1String(states[state]));
}

} // namespace

// Delegates to the parented constructor with no parent.
qResources::qResources()
    : qResources(nullptr)
{
}

qResources::qResources(QObject* parent)
    : QObject(parent)
{
}

qResources::~qResources()
{
    // Every slider style that loadResources created belongs to the table; deleting a null entry
    // does nothing.
    for (SliderStyle* style : m_sliderStyles)
        delete style;
}

void qResources::set(int slot, const QString& value)
{
    // slot must already lie within the table, as this writer does not range-check it the way the
    // readers below do.
    m_slots[static_cast<size_t>(slot)] = value;
}

const QString& qResources::text(int slot) const
{
    // A slot outside FirstSlot to LastSlot reads as the shared empty string instead of indexing
    // past the table.
    if (slot < FirstSlot || slot > LastSlot)
        return kEmpty;
    return m_slots[static_cast<size_t>(slot)];
}

QString resourceText(int slot, const QString& fallback)
{
    // The fallback is used only when no table exists; with a table, the slot's text is returned
    // even when it is empty.
    const qResources* resources = qResources::instance();
    return resources ? resources->text(slot) : fallback;
}

const QString* qResources::triple(int firstSlot) const
{
    // Returns a pointer to the first of three consecutive slots, read as [0] to [2]. The check
    // keeps all three within the table: firstSlot = LastSlot - 2 passes, and LastSlot - 1 gives
    // null.
    if (firstSlot < FirstSlot || firstSlot + 2 > LastSlot)
        return nullptr;
    return &m_slots[static_cast<size_t>(firstSlot)];
}

SliderStyle* qResources::sliderStyle(int slot) const
{
    // Slider slots map onto the style array from FirstSliderSlot, which gives element 0; a slot
    // outside the slider range gives null.
    if (slot < FirstSliderSlot || slot > LastSliderSlot)
        return nullptr;
    return m_sliderStyles[static_cast<size_t>(slot - FirstSliderSlot)];
}

// Writes the named slots from scratch. A second call overwrites them and replaces the slider
// styles, so it can rebuild the table, for instance after a language change.
void qResources::loadResources()
{
    // The series names the application icon file, the title and the logo file, so the icon and
    // logo paths differ by series.
    const QString series = GlobalCfg::instance()->series;

    set(res::ViewTitle, tr("View"));
    set(res::BasicTitle, tr("Basic"));
    set(res::AdvancedTitle, tr("Advanced"));
    set(res::ToolsTitle, tr("Tools"));
    set(res::InfoTitle, tr("Info"));
    set(res::StatusTitle, tr("Status"));
    set(res::UpgradeTitle, tr("Upgrade"));
    set(res::InternalTitle, tr("Internal"));

    // Pictures with words in them: a translation points them at its own variant, among the program's pictures.
    const auto picture = [this](const char* source) { return ownPicture(source, tr(source)); };
    // QT_TR_NOOP only marks the literals for the translation catalogue. These lambdas translate
    // them when called and hand source and translation to ownPicture or ownSheet, which keep the
    // translation only when it stays among the program's own pictures.
    const auto sheet = [this](const char* source) { return ownSheet(source, tr(source)); };
    set(res::FailSafePictures, picture(QT_TR_NOOP(":/mult/res/mult/fs/fs_hover.png")));
    set(res::FailSafePictures + 1, picture(QT_TR_NOOP(":/mult/res/mult/fs/fs_go_home.png")));
    set(res::FailSafePictures + 2, picture(QT_TR_NOOP(":/mult/res/mult/fs/fs_alt_go_home.png")));
    set(res::FailSafePictures + 3, picture(QT_TR_NOOP(":/mult/res/mult/fs/fs_landing.png")));
    set(res::FailSafePictures + 4, picture(QT_TR_NOOP(":/mult/res/mult/fs/fs_go_home_landing.png")));

    // One stem per container in slot order, View to Internal; Internal reuses page_info.
    static const char* const pageIcons[] = {"page_parameters", "page_setup",  "page_advanced", "page_tools",
                                            "page_info",       "page_status", "page_upgrade",  "page_info"};
    // Triple i starts at ViewIcons + 3 * i, so the eighth, i = 7, starts at 16 + 21 = 37, which is
    // InternalIcons.
    for (int i = 0; i < 8; ++i)
        for (int state = 0; state < 3; ++state)
            set(res::ViewIcons + 3 * i + state, utilityTriple(QLatin1String(pageIcons[i]), state));

    set(res::LabelPlainStyle, QStringLiteral("background-color:rgb(183,183,183); color:rgb(51,51,51);"));
    set(res::LabelLitStyle, QStringLiteral("background-color:rgb(0, 85, 255); color:rgb(255,255,255);"));
    set(res::ComboPlainStyle,
        QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: rgb(51, 51, 51);"
                       "   background-color: rgb(183,183,183);height:20px;padding-left:3px;}") +
            comboArrowSheet(QStringLiteral("combo_arrow_dark.png")));
    set(res::ComboLitStyle,
        QStringLiteral("QComboBox {border: 1px solid rgb(95, 95, 95);border-radius: 3px;color: rgb(255, 255, "
                       "255);background-color: rgb(0, 85, 255);    height:20px;padding-left:3px;}") +
            comboArrowSheet(QStringLiteral("combo_arrow_light.png")));

    set(res::ModuleDiagramStyles, moduleSheet(QStringLiteral("mc_sel_0.png"), QStringLiteral("mc_focus_0.png")));
    set(res::ModuleDiagramStyles + 1, moduleSheet(QStringLiteral("imu_sel.png"), QStringLiteral("imu_focus.png")));
    set(res::ModuleDiagramStyles + 2, moduleSheet(QStringLiteral("pmu_sel.png"), QStringLiteral("pmu_sel.png")));
    set(res::ModuleDiagramStyles + 3, moduleSheet(QStringLiteral("led_sel.png"), QStringLiteral("led_focus.png")));
    set(res::ModuleDiagramStyles + 4, moduleSheet(QStringLiteral("gps_sel.png"), QStringLiteral("gps_focus.png")));
    set(res::ControllerWithBecStyle, moduleSheet(QStringLiteral("mc_sel_1.png"), QStringLiteral("mc_focus_1.png")));

    set(res::MountingPicture, picture(QT_TR_NOOP(":/mult/res/mult/Mounting1.png")));

    set(res::NavigatorLabelStyles, sheet(QT_TR_NOOP("QLabel {font:normal 12px \"Arial\";color:white}")));
    set(res::NavigatorLabelStyles + 1,
        sheet(QT_TR_NOOP("QLabel {font:normal 12px \"Arial\";color:rgb(11, 163, 212)}")));
    set(res::NavigatorLabelStyles + 2, sheet(QT_TR_NOOP("QLabel {font:bold 12px \"Arial\";color:rgb(11, 163, 212)}")));
    set(res::PageTabLabelStyles, sheet(QT_TR_NOOP("QLabel {font:normal 12px \"Arial\";color:white}")));
    set(res::PageTabLabelStyles + 1, sheet(QT_TR_NOOP("QLabel {font:normal 12px \"Arial\";color:rgb(11, 163, 212)}")));
    set(res::PageTabLabelStyles + 2, sheet(QT_TR_NOOP("QLabel {font:bold 13px \"Arial\";color:white}")));

    set(res::AppIcon, QStringLiteral(":/root/Icons/") + series + QStringLiteral(".ico"));
    set(res::AppTitle, series);

    set(res::PageTabBorderLeft, QStringLiteral(":/Utility/res/page_tab_border_left.png"));
    set(res::PageTabBorderTop, QStringLiteral(":/Utility/res/page_tab_border_top.png"));
    set(res::PageTabBorderRight, QStringLiteral(":/Utility/res/page_tab_border_right.png"));
    set(res::PageTabBorderBottom, QStringLiteral(":/Utility/res/page_tab_border_bottom.png"));
    set(res::PageTabContent, QStringLiteral(":/Utility/res/tab_content.png"));
    set(res::SubpageTabBarBackground, QStringLiteral(":/Utility/res/subtab_background.png"));

    // Button image triples (normal, hover, pressed); several hover images are not shipped (see the art list).
    set(res::ScrollUpButton, QStringLiteral(":/Utility/res/scroll_up_normal.png"));
    set(res::ScrollUpButton + 1, QStringLiteral(":/Utility/res/scroll_up_hover.png"));
    set(res::ScrollUpButton + 2, QStringLiteral(":/Utility/res/scroll_up_hover.png"));
    set(res::ScrollDownButton, QStringLiteral(":/Utility/res/scroll_down_normal.png"));
    set(res::ScrollDownButton + 1, QStringLiteral(":/Utility/res/scroll_down_hover.png"));
    set(res::ScrollDownButton + 2, QStringLiteral(":/Utility/res/scroll_down_hover.png"));
    set(res::SubpageScrollUpButton, QStringLiteral(":/Utility/res/subpage_scroll_up_normal.png"));
    set(res::SubpageScrollUpButton + 1, QStringLiteral(":/Utility/res/subpage_scroll_up_hover.png"));
    set(res::SubpageScrollUpButton + 2, QStringLiteral(":/Utility/res/subpage_scroll_up_hover.png"));
    set(res::SubpageScrollDownButton, QStringLiteral(":/Utility/res/subpage_scroll_down_normal.png"));
    set(res::SubpageScrollDownButton + 1, QStringLiteral(":/Utility/res/subpage_scroll_down_hover.png"));
    set(res::SubpageScrollDownButton + 2, QStringLiteral(":/Utility/res/subpage_scroll_down_hover.png"));
    // Both of these get all three states from their own pictures, unlike the buttons around them,
    // whose pressed state repeats the hover picture.
    for (int state = 0; state < 3; ++state) {
        set(res::NavigatorItemPictures + state, utilityTriple(QStringLiteral("page_tab_item"), state));
        set(res::SubpageTabPictures + state, utilityTriple(QStringLiteral("subpage_tab_item"), state));
    }
    set(res::MinimizeButton, QStringLiteral(":/Utility/res/minimize_normal.png"));
    set(res::MinimizeButton + 1, QStringLiteral(":/Utility/res/minimize_hover.png"));
    set(res::MinimizeButton + 2, QStringLiteral(":/Utility/res/minimize_hover.png"));
    set(res::ExitButton, QStringLiteral(":/Utility/res/exit_normal.png"));
    set(res::ExitButton + 1, QStringLiteral(":/Utility/res/exit_hover.png"));
    set(res::ExitButton + 2, QStringLiteral(":/Utility/res/exit_hover.png"));

    set(res::SubpageBorderLeft, QStringLiteral(":/Utility/res/subpage_border_left.png"));
    set(res::SubpageBorderTop, QStringLiteral(":/Utility/res/subpage_border_top.png"));
    set(res::SubpageBorderRight, QStringLiteral(":/Utility/res/subpage_border_right.png"));
    set(res::SubpageBorderBottom, QStringLiteral(":/Utility/res/subpage_border_bottom.png"));
    set(res::BodyLeft, QStringLiteral(":/Utility/res/body_left.png"));
    set(res::BodyRight, QStringLiteral(":/Utility/res/body_right.png"));
    set(res::StatusBarBackground, QStringLiteral(":/Utility/res/status.png"));
    set(res::TitleBarBackground, QStringLiteral(":/Utility/res/title.png"));

    set(res::ValueLooks, valueLook(sheet(QT_TR_NOOP("font : normal  \"Arial\"; color : red;"))));
    set(res::ValueLooks + 1, valueLook(sheet(QT_TR_NOOP("font : normal \"Arial\"; color : black;"))));
    set(res::ValueLooks + 2, valueLook(sheet(QT_TR_NOOP("font : normal \"Arial\"; color : black;"))));
    set(res::SkipButtonStyle,
        sheet(QT_TR_NOOP("QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} "
                         "QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} "
                         "QPushButton {background-image:url();}")));
    set(res::ScrollBarStyle,
        QStringLiteral(
            "QScrollBar:vertical {background-image:url(:/res/scrollbar-vertical-bg.png); width:9px; "
            "margin:2px 0 2px 0;} "
            "QScrollBar::handle:vertical {background:rgb(195, 195, 195); min-height:20px; margin:0 1px 0 2px; "
            "border-radius:3px; border:none;} "
            "QScrollBar::handle:vertical:hover {background:rgb(95, 95, 95);} "
            "QScrollBar::add-line:vertical {background-image:url(:/res/scrollbar-vertical-bg.png); height:0px; "
            "subcontrol-position:bottom; subcontrol-origin:margin;} "
            "QScrollBar::sub-line:vertical {background-image:url(:/res/scrollbar-vertical-bg.png); height:0px; "
            "subcontrol-position:top; subcontrol-origin:margin;} "
            "QScrollBar::up-arrow:vertical, QScrollBar::down-arrow:vertical {border:1px solid grey; width:3px; "
            "height:3px; background:gray;} "
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {background:none;}"));
    set(res::LinkUpPicture, QStringLiteral(":/Utility/res/connect.png"));
    set(res::LinkDownPicture, QStringLiteral(":/Utility/res/disconnect.png"));
    set(res::TrafficLitPicture, QStringLiteral(":/Utility/res/recv.png"));
    set(res::TrafficDarkPicture, QStringLiteral(":/Utility/res/send.png"));
    set(res::Logo, QStringLiteral(":/Utility/res/logo_") + series + QStringLiteral(".png"));
    set(res::AlreadyRunningText, tr("Veltro is already running!"));

    // Tab image triples 0 to 10; the last tab of each setup container (triples 3 and 10) has its own look.
    for (int k = 0; k <= 10; ++k) {
        // Triples 3 and 10 take subpage_tab_item3 for normal and hover, while every triple's
        // focused picture is the plain one. The last triple, k = 10, fills slots 139 to 141.
        const bool last = k == 3 || k == 10;
        const QString stem = last ? QStringLiteral("subpage_tab_item3") : QStringLiteral("subpage_tab_item");
        set(res::ColouredTabPictures + 3 * k, utilityTriple(stem, 0));
        set(res::ColouredTabPictures + 3 * k + 1, utilityTriple(stem, 1));
        set(res::ColouredTabPictures + 3 * k + 2, utilityTriple(QStringLiteral("subpage_tab_item"), 2));
    }

    set(res::PushButtonStyle,
        sheet(QT_TR_NOOP(
            "QPushButton {border-image:url(:/Utility/res/button_normal.png);font-size:12px;background-image:url();"
            "} QPushButton:hover {border-image:url(:/Utility/res/button_hover.png);font-size:12px;"
            "background-image:url();} QPushButton:pressed {border-image:url(:/Utility/res/button_focus.png);"
            "font-size:12px;background-image:url();}")));
    set(res::RestoreDefaultsWarning,
        QStringLiteral("<font color=red><b>") +
            tr("Do you really want to restore the default settings? Before you select Yes, please disconnect "
               "the power to all motors or remove all propellers.") +
            QStringLiteral("</b></font>"));
    set(res::UpgradeWarning,
        QStringLiteral("<font color=red><b>") +
            tr("Do you really want to upgrade the Firmware? Before you select Yes, please disconnect the power "
               "to all motors or remove all propellers.") +
            QStringLiteral("</b></font>"));
    set(res::HintStyle, QStringLiteral("QLabel {font:bold 12px \"Arial\";color:red}"));
    set(res::HintText, tr("Press Enter to Write. "));

    // Ten stems in the order of Frame4MStyle to Frame8MUDStyle, slots 162 to 171, so this list
    // must stay in step with those constants.
    static const char* const frames[] = {"4m", "4mx", "6m", "6mx", "y6", "y6x", "x8", "8m", "8mx", "8mud"};
    for (int i = 0; i < 10; ++i)
        set(res::Frame4MStyle + i, frameRadioSheet(QLatin1String(frames[i])));
    // front, back, left and right fill MountingFrontStyle to MountingRightStyle, slots 172 to 175.
    static const char* const sides[] = {"front", "back", "left", "right"};
    // After this loop, the idle-speed radio is given a picture only when checked or pressed; its
    // empty normal and hover pictures become image: none.
    for (int i = 0; i < 4; ++i)
        set(res::MountingFrontStyle + i, mountingRadioSheet(QLatin1String(sides[i])));
    set(res::IdleSpeedRadioStyle, radioSheet(40, 40, QString(), QString(),
                                             QStringLiteral(":/mult/Motor/res/mult/Motor/Motor_IdleSpeed_focus.png")));

    set(res::NetworkErrorText,
        tr("Network error,please check you connection to the internet and restart the application! "));
    set(res::StickCentreHint,
        tr("After calibration, put all the TX sticks to their center position, and observe whether all the "
           "sliders shown in the software are in the middle position or not. If not, there is a problem with "
           "the TX stick travel symmetry. Please refer to your TX owner’s manual to check / adjust the TX stick "
           "calibration."));
    set(res::GroupBoxStyle,
        QStringLiteral("QGroupBox{border:1px solid lightgray;background-color: transparent; border-radius: 5px;"
                       "margin-top: 10px;} QGroupBox::title{top: -7px; left: 8px; color:rgb(198,95,0);}"));

    // The slider styles of the receiver displays; they live as long as the table.
    for (SliderStyle*& style : m_sliderStyles)
        delete style;
    // Styles from an earlier call are deleted just above, so reloading does not leak them. Element
    // 0 gets SliderStyle(0) and each later element SliderStyle(1).
    m_sliderStyles[0] = new SliderStyle(0);
    for (size_t i = 1; i < m_sliderStyles.size(); ++i)
        m_sliderStyles[i] = new SliderStyle(1);

    set(res::MotorTestWarning,
        QStringLiteral("<font color=red>") +
            tr("1. Ensure successful power supply for Main Controller and motors before test.<br />2. Test in "
               "proper place to avoid any damages as motors will rotate aptly. Propellers off is "
               "recommended.<br />3. You must agree the notes above to start Motor Test.") +
            QStringLiteral("</font>"));

    // The link of the motor test instructions in the skin's link blue (readable on the dark dialog); the address is the
    // online help's, which a translation may replace.
    const QString linkText = tr("Abnormal Cases in Motor test");
    // %2, the translated link text, fills both the title attribute and the underlined text, and %1
    // the translated address. The finished link is spliced into both motor test hints below,
    // between two translated halves of each sentence.
    const QString link = QStringLiteral("<a href=\"%1\" title=\"%2\"><span style=\" text-decoration: underline; "
                                        "color:#2f9de0;\">%2</span></a>")
                             .arg(tr("http://wiki.veltro.invalid/en/index.php/"
                                     "Vantor-M_Software_Settings_Problems#Abnormal_cases_in_Motor_Test"),
                                  linkText);
    set(res::MotorTestFrameHint,
        tr("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly "
           "and rotate in directions as Fig. shown. If not, please click ") +
            link + tr(" for helps."));
    set(res::MotorTestCustomHint,
        tr("Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly "
           "and rotate in directions as customized. If not, please click ") +
            link + tr(" for helps."));
    set(res::DeviceInfoFailedText,
        tr("Failed to obtain device information, please confirm that the connection is correct."));
    set(res::NotConnectedText, tr("Please connect to the controller!"));
    set(res::ConfigurationResetText,
        tr("The configuration was reset by the upgrading program, and your device is locked now. Please "
           "reconfigue your device before fly, and press the \"Confirm\" button to unlock your device."));
    set(res::PpmWarning,
        tr("We strongly DO NOT recommend using PPM receivers. Please make sure your receiver has fail-safe "
           "function, in case, you have to use it eventually."));
    set(res::ChannelMapTip, tr("Click to set Channel Mapping"));
}
