#pragma once

// The slots of the skin table (qResources) by what they hold. A "triple" is three slots in a row: the normal, hover and
// focused (or pressed) picture or look of one thing; a run of them starts at the named slot.
namespace res {

// Titles of the navigator's containers.
constexpr int ViewTitle = 3;
constexpr int BasicTitle = 4;
constexpr int AdvancedTitle = 5;
constexpr int ToolsTitle = 6;
constexpr int InfoTitle = 7;
constexpr int StatusTitle = 8;
constexpr int UpgradeTitle = 9;
constexpr int InternalTitle = 10;

// The fail-safe pictures, one a choice in the order hover, go home, go home at altitude, landing, go home and land.
constexpr int FailSafePictures = 11;

// Icon triples of the navigator's containers.
constexpr int ViewIcons = 16;
constexpr int BasicIcons = 19;
constexpr int AdvancedIcons = 22;
constexpr int ToolsIcons = 25;
constexpr int InfoIcons = 28;
constexpr int StatusIcons = 31;
constexpr int UpgradeIcons = 34;
constexpr int InternalIcons = 37;

// Looks of a switch's light: a label or a combo box, plain or lit.
constexpr int LabelPlainStyle = 40;
constexpr int LabelLitStyle = 41;
constexpr int ComboPlainStyle = 42;
constexpr int ComboLitStyle = 43;

// The module pictures of the upgrade page's connection diagram, in the diagram's order, and the controller with a
// power module on its BEC port.
constexpr int ModuleDiagramStyles = 44;
constexpr int ControllerWithBecStyle = 49;

constexpr int MountingPicture = 50;
// Label-look triples of a navigator button and of a page tab.
constexpr int NavigatorLabelStyles = 51;
constexpr int PageTabLabelStyles = 54;

constexpr int AppIcon = 57;
constexpr int AppTitle = 58;

constexpr int PageTabBorderLeft = 59;
constexpr int PageTabBorderTop = 60;
constexpr int PageTabBorderRight = 61;
constexpr int PageTabBorderBottom = 62;
constexpr int PageTabContent = 63;
constexpr int SubpageTabBarBackground = 64;

// Picture triples of buttons and tabs.
constexpr int ScrollUpButton = 65;
constexpr int ScrollDownButton = 68;
constexpr int SubpageScrollUpButton = 71;
constexpr int SubpageScrollDownButton = 74;
constexpr int NavigatorItemPictures = 77;
constexpr int SubpageTabPictures = 80;
constexpr int MinimizeButton = 83;
constexpr int ExitButton = 86;

constexpr int SubpageBorderLeft = 89;
constexpr int SubpageBorderTop = 90;
constexpr int SubpageBorderRight = 91;
constexpr int SubpageBorderBottom = 92;
constexpr int BodyLeft = 93;
constexpr int BodyRight = 94;
constexpr int StatusBarBackground = 95;
constexpr int TitleBarBackground = 96;

// The looks of a value widget by its agreement with the device (value_look.h): differs, agrees, the third.
constexpr int ValueLooks = 97;
constexpr int SkipButtonStyle = 100;
constexpr int ScrollBarStyle = 101;
constexpr int LinkUpPicture = 102;
constexpr int LinkDownPicture = 103;
constexpr int TrafficLitPicture = 104;
constexpr int TrafficDarkPicture = 105;
constexpr int Logo = 106;
constexpr int DeveloperBuild = 107;
constexpr int AlreadyRunningText = 108;

// Eleven picture triples of the setup containers' tabs, one a tab colour.
constexpr int ColouredTabPictures = 109;

constexpr int PushButtonStyle = 157;
constexpr int RestoreDefaultsWarning = 158;
constexpr int UpgradeWarning = 159;
constexpr int HintStyle = 160;
constexpr int HintText = 161;

// Picture-radio looks of the airframes and of the mounting directions.
constexpr int Frame4MStyle = 162;
constexpr int Frame4MXStyle = 163;
constexpr int Frame6MStyle = 164;
constexpr int Frame6MXStyle = 165;
constexpr int FrameY6Style = 166;
constexpr int FrameY6XStyle = 167;
constexpr int FrameX8Style = 168;
constexpr int Frame8MStyle = 169;
constexpr int Frame8MXStyle = 170;
constexpr int Frame8MUDStyle = 171;
constexpr int MountingFrontStyle = 172;
constexpr int MountingBackStyle = 173;
constexpr int MountingLeftStyle = 174;
constexpr int MountingRightStyle = 175;
constexpr int IdleSpeedRadioStyle = 176;

constexpr int NetworkErrorText = 177;
constexpr int StickCentreHint = 178;
constexpr int GroupBoxStyle = 179;

// Slider styles: the single one, then the aileron, elevator, throttle and rudder monitors.
constexpr int PlainSlider = 180;
constexpr int StickSliders = 181;

constexpr int MotorTestWarning = 185;
constexpr int MotorTestFrameHint = 186;
constexpr int MotorTestCustomHint = 187;
constexpr int DeviceInfoFailedText = 188;
constexpr int NotConnectedText = 189;
constexpr int ConfigurationResetText = 190;
constexpr int PpmWarning = 191;
constexpr int ChannelMapTip = 192;
} // namespace res
