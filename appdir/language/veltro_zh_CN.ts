<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ChannelList</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>CH %1</source>
        <translation>通道 %1</translation>
    </message>
    <message>
        <source>Basic channel map</source>
        <translation>基本通道映射</translation>
    </message>
    <message>
        <source>Vacancy</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Unmap</source>
        <translation>取消映射</translation>
    </message>
    <message>
        <source>Occupied</source>
        <translation>已占用</translation>
    </message>
    <message>
        <source>A channel not mapped!</source>
        <translation>A 通道未映射！</translation>
    </message>
    <message>
        <source>E channel not mapped!</source>
        <translation>E 通道未映射！</translation>
    </message>
    <message>
        <source>T channel not mapped!</source>
        <translation>T 通道未映射！</translation>
    </message>
    <message>
        <source>R channel not mapped!</source>
        <translation>R 通道未映射！</translation>
    </message>
    <message>
        <source>U channel not mapped!</source>
        <translation>U 通道未映射！</translation>
    </message>
    <message>
        <source>Select a channel for %1</source>
        <translation>为“%1”选择通道</translation>
    </message>
</context>
<context>
    <name>ChannelMapDlg</name>
    <message>
        <source>Basic Channels</source>
        <translation>基本通道</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>映射</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>Channel 1</source>
        <translation>通道 1</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Channel 2</source>
        <translation>通道 2</translation>
    </message>
    <message>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <source>Channel 3</source>
        <translation>通道 3</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Channel 4</source>
        <translation>通道 4</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Channel 5</source>
        <translation>通道 5</translation>
    </message>
    <message>
        <source>K5</source>
        <translation>K5</translation>
    </message>
    <message>
        <source>Channel 12</source>
        <translation>通道 12</translation>
    </message>
    <message>
        <source>K6</source>
        <translation>K6</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>D1</source>
        <translation>D1</translation>
    </message>
    <message>
        <source>D2</source>
        <translation>D2</translation>
    </message>
    <message>
        <source>Channel 8</source>
        <translation>通道 8</translation>
    </message>
    <message>
        <source>D3</source>
        <translation>D3</translation>
    </message>
    <message>
        <source>Channel 9</source>
        <translation>通道 9</translation>
    </message>
    <message>
        <source>D4</source>
        <translation>D4</translation>
    </message>
    <message>
        <source>Channel 10</source>
        <translation>通道 10</translation>
    </message>
    <message>
        <source>IOC</source>
        <translation>智能方向</translation>
    </message>
    <message>
        <source>Channel 11</source>
        <translation>通道 11</translation>
    </message>
    <message>
        <source>GO Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>Go Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>Gear</source>
        <translation>起落架</translation>
    </message>
    <message>
        <source>K1</source>
        <translation>K1</translation>
    </message>
    <message>
        <source>K2</source>
        <translation>K2</translation>
    </message>
    <message>
        <source>K3</source>
        <translation>K3</translation>
    </message>
    <message>
        <source>K4</source>
        <translation>K4</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>Click to map a channel</source>
        <translation>点击映射通道</translation>
    </message>
    <message>
        <source>Unmapped</source>
        <translation>未映射</translation>
    </message>
    <message>
        <source>CH %1</source>
        <translation>通道 %1</translation>
    </message>
    <message>
        <source>Please click Finish button ...</source>
        <translation>请点击“完成”按钮……</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Please move the stick to center and click the start Button...</source>
        <translation>请将摇杆回中，然后点击“开始”按钮……</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Move all TX sticks throughout their complete travel range several times...</source>
        <translation>请将遥控器所有摇杆在全行程内反复推动数次……</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Put all transmitter sticks at the mid point before you click the “Start” button. During calibrating, make sure to operate by strictly following the prompts; otherwise may lead to calibration failure.</source>
        <translation>点击“开始”按钮前，请将遥控器所有摇杆置于中位。校准过程中请严格按照提示操作，否则可能导致校准失败。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Waitting for device responding...</source>
        <translation>正在等待设备响应……</translation>
    </message>
</context>
<context>
    <name>DeviceInfoDlg</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Loader</source>
        <translation>引导程序</translation>
    </message>
    <message>
        <source>Hardware ID</source>
        <translation>硬件 ID</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>已是最新版本：</translation>
    </message>
    <message>
        <source>New version available:</source>
        <translation>有新版本可用：</translation>
    </message>
</context>
<context>
    <name>DlgVoltageCalibration</name>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation>当前电压</translation>
    </message>
    <message>
        <source> V</source>
        <translation> V</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DropArea</name>
    <message>
        <source>&lt;drag Hex in here&gt;</source>
        <translation>〈将 Hex 文件拖到此处〉</translation>
    </message>
    <message>
        <source>Cannot display mime</source>
        <translation>无法显示该 MIME 数据</translation>
    </message>
</context>
<context>
    <name>MainPage</name>
    <message>
        <source>Channel Monitor</source>
        <translation>通道监视</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>Mounting</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>IMU Orientation:</source>
        <translation>IMU 方向：</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>IMU Location</source>
        <translation>IMU 位置</translation>
    </message>
    <message>
        <source>GPS Location</source>
        <translation>GPS 位置</translation>
    </message>
    <message>
        <source>Aircraft</source>
        <translation>机型</translation>
    </message>
    <message>
        <source>Mixer Type:</source>
        <translation>混控类型：</translation>
    </message>
    <message>
        <source>RC</source>
        <translation>遥控器</translation>
    </message>
    <message>
        <source>Receiver Type:</source>
        <translation>接收机类型：</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Motor Idle Speed:</source>
        <translation>电机怠速：</translation>
    </message>
    <message>
        <source>F/S</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Failsafe Methods:</source>
        <translation>失控保护方式：</translation>
    </message>
    <message>
        <source>Go-Home Switch:</source>
        <translation>返航开关：</translation>
    </message>
    <message>
        <source>IOC</source>
        <translation>智能方向</translation>
    </message>
    <message>
        <source>Intelligent Orientation Control:</source>
        <translation>智能方向控制：</translation>
    </message>
    <message>
        <source>Gimbal</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Gimbal Switch:</source>
        <translation>云台开关：</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Protection Switch:</source>
        <translation>保护开关：</translation>
    </message>
    <message>
        <source>Current Voltage:</source>
        <translation>当前电压：</translation>
    </message>
    <message>
        <source>First Level Protection:</source>
        <translation>一级保护：</translation>
    </message>
    <message>
        <source>Second Level Protection:</source>
        <translation>二级保护：</translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Battery Type:</source>
        <translation>电池类型：</translation>
    </message>
    <message>
        <source>Cut Off Type:</source>
        <translation>断电方式：</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
</context>
<context>
    <name>PageBindings</name>
    <message>
        <source>Reading the controller&apos;s values...</source>
        <translation>正在读取飞控的参数值……</translation>
    </message>
    <message>
        <source>The controller&apos;s values could not be read. Press Enter to try again.</source>
        <translation>无法读取飞控的参数值。请按回车键重试。</translation>
    </message>
    <message>
        <source>The controller&apos;s value could not be read. Click again to try again.</source>
        <translation>无法读取飞控的参数值。请再次点击重试。</translation>
    </message>
    <message>
        <source>Not written: the controller is not connected.</source>
        <translation>未写入：飞控未连接。</translation>
    </message>
</context>
<context>
    <name>PortOpenNotice</name>
    <message>
        <source>The controller&apos;s port %1 cannot be opened: no permission, although the udev rule is installed. The port belongs to the session of another user logged in at this machine, or the controller was plugged in before the rule was installed: plug it in again.</source>
        <translation>无法打开飞控的端口 %1：没有权限，但 udev 规则已安装。该端口属于在本机登录的另一位用户的会话，或者飞控是在安装规则之前插入的：请重新插入飞控。</translation>
    </message>
    <message>
        <source>The controller&apos;s port %1 cannot be opened: no permission: install the udev rule, or join the dialout group and log in again.</source>
        <translation>无法打开飞控的端口 %1：没有权限：请安装 udev 规则，或加入 dialout 用户组并重新登录。</translation>
    </message>
    <message>
        <source>The controller&apos;s port %1 cannot be opened: in use by another program (for example ModemManager). Close that program, or install the udev rule, which keeps ModemManager off the port.</source>
        <translation>无法打开飞控的端口 %1：正被其他程序占用（例如 ModemManager）。请关闭该程序，或安装 udev 规则，使 ModemManager 不再占用该端口。</translation>
    </message>
    <message>
        <source>The controller&apos;s port %1 cannot be opened: in use by another program (for example ModemManager, which the installed udev rule keeps off a controller plugged in after it). Close that program, or plug the controller in again.</source>
        <translation>无法打开飞控的端口 %1：正被其他程序占用（例如 ModemManager；已安装的 udev 规则使其不再占用此后插入的飞控）。请关闭该程序，或重新插入飞控。</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Current version of application has been disabled,Please download the latest version!</source>
        <translation>当前软件版本已停用，请下载最新版本！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>ZudPushButton</name>
    <message>
        <source>NORM</source>
        <translation>正向</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
</context>
<context>
    <name>ZudSpinBox</name>
    <message>
        <source>Allowed: %1 - %2</source>
        <translation>允许范围：%1 至 %2</translation>
    </message>
</context>
<context>
    <name>newsletter</name>
    <message>
        <source>Refreshing, please wait...</source>
        <translation>正在刷新，请稍候……</translation>
    </message>
    <message>
        <source>newsletter</source>
        <translation>公告</translation>
    </message>
    <message>
        <source>Announcements</source>
        <translation>公告</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>prompt</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>qAircraft</name>
    <message>
        <source>Aircraft</source>
        <translation>机型</translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation>四旋翼 I</translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation>四旋翼 X</translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation>六旋翼 IY</translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation>六旋翼 Y</translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation>六旋翼 I</translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation>六旋翼 V</translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation>八旋翼 I</translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation>八旋翼 V</translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation>8M_UD</translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation>八旋翼 X</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Motor Test</source>
        <translation>电机测试</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>油门</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>拒绝</translation>
    </message>
</context>
<context>
    <name>qCommonConfigDlg</name>
    <message>
        <source>&quot;%1&quot; is not a value of %2.
%3</source>
        <translation>“%1”不是 %2 的有效值。
%3</translation>
    </message>
    <message>
        <source>Min:	%1
Max:	%2
Default:	%3</source>
        <translation>最小值：	%1
最大值：	%2
默认值：	%3</translation>
    </message>
</context>
<context>
    <name>qConfigMgr</name>
    <message>
        <source>The controller is not connected: the file would hold the values last read from it, which may be out of date.
Export anyway?</source>
        <translation>飞控未连接：文件将保存上次读取的参数值，这些值可能已过时。
仍要导出吗？</translation>
    </message>
    <message>
        <source>%1 of the %2 parameters to export have not been read from the controller since it was connected: the file would lack them or hold older values.
Export anyway?</source>
        <translation>待导出的 %2 个参数中有 %1 个自连接以来尚未从飞控读取：文件将缺少这些参数或保存旧值。
仍要导出吗？</translation>
    </message>
    <message>
        <source>The file holds no values: nothing was imported!</source>
        <translation>文件中没有任何参数值：未导入任何数据！</translation>
    </message>
    <message>
        <source>Changed by the controller: %1</source>
        <translation>被飞控修改：%1</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>作者：</translation>
    </message>
    <message>
        <source>Product:</source>
        <translation>产品：</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>固件：</translation>
    </message>
    <message>
        <source>Software:</source>
        <translation>软件：</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>File Location:</source>
        <translation>文件位置：</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Select Save Location</source>
        <translation>选择保存位置</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>File verify failed!</source>
        <translation>文件校验失败！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Error Product</source>
        <translation>产品不符</translation>
    </message>
    <message>
        <source>Config file load OK,press Import button to start...</source>
        <translation>配置文件已加载，请点击“导入”按钮开始……</translation>
    </message>
    <message>
        <source>Description text too long!!!</source>
        <translation>描述文字过长！！！</translation>
    </message>
    <message>
        <source>Please set save location first!!!</source>
        <translation>请先设置保存位置！！！</translation>
    </message>
    <message>
        <source>File save failed!</source>
        <translation>文件保存失败！</translation>
    </message>
    <message>
        <source>Processing,please wait...</source>
        <translation>正在处理，请稍候……</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Data import is complete,but there are some data failed to import!</source>
        <translation>数据导入完成，但部分数据导入失败！</translation>
    </message>
    <message>
        <source>All data successfully imported!</source>
        <translation>全部数据导入成功！</translation>
    </message>
    <message>
        <source>... and %1 more</source>
        <translation>……另有 %1 项</translation>
    </message>
    <message>
        <source>Skipped, not known to this controller (%1):</source>
        <translation>已跳过，此飞控不识别（%1）：</translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation>第 %1 行：%2</translation>
    </message>
    <message>
        <source>Nothing was imported: %1 values in the file are invalid (not a number of the parameter&apos;s type, or outside its range):</source>
        <translation>未导入任何数据：文件中有 %1 个值无效（不是该参数类型的数值，或超出其范围）：</translation>
    </message>
    <message>
        <source>Not written: %1 values, the first: %2</source>
        <translation>未写入：%1 个值，第一个：%2</translation>
    </message>
</context>
<context>
    <name>qDebugModeCheckDlg</name>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>User name can not be null</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>Password can not be null</source>
        <translation>密码不能为空</translation>
    </message>
</context>
<context>
    <name>qFailSafe</name>
    <message>
        <source>F/S</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Enhanced Failsafe Methods</source>
        <translation>增强失控保护方式</translation>
    </message>
    <message>
        <source>Hover</source>
        <translation>悬停</translation>
    </message>
    <message>
        <source>Go-Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>Alt Go-Home</source>
        <translation>定高返航</translation>
    </message>
    <message>
        <source>Go-Home Switch</source>
        <translation>返航开关</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待命</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>Go Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
</context>
<context>
    <name>qFlyLimit</name>
    <message>
        <source>Limits</source>
        <translation>限制</translation>
    </message>
    <message>
        <source>Height Limit</source>
        <translation>高度限制</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Max Height:</source>
        <translation>最大高度：</translation>
    </message>
    <message>
        <source>Distance Limit</source>
        <translation>距离限制</translation>
    </message>
    <message>
        <source>Max Radius:</source>
        <translation>最大半径：</translation>
    </message>
    <message>
        <source>AutoLanding</source>
        <translation>自动降落</translation>
    </message>
</context>
<context>
    <name>qGain</name>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>I</source>
        <translation>积分</translation>
    </message>
    <message>
        <source>V.Damping</source>
        <translation>速度阻尼</translation>
    </message>
    <message>
        <source>Disturbed Gain</source>
        <translation>抗扰感度</translation>
    </message>
    <message>
        <source>Pitch&amp;Roll</source>
        <translation>俯仰和横滚</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>INH</source>
        <translation>禁用</translation>
    </message>
</context>
<context>
    <name>qGimbal</name>
    <message>
        <source>Gimbal</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Gimbal Switch</source>
        <translation>云台开关</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Output Frequency:</source>
        <translation>输出频率：</translation>
    </message>
    <message>
        <source>Servo Travel Limit</source>
        <translation>舵机行程限制</translation>
    </message>
    <message>
        <source>MAX</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中位</translation>
    </message>
    <message>
        <source>MIN</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Automatic Control Gain</source>
        <translation>自动控制感度</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>Manual Control Speed</source>
        <translation>手动控制速度</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>%1hz</source>
        <translation>%1Hz</translation>
    </message>
</context>
<context>
    <name>qGlobalStatus</name>
    <message>
        <source>qGlobalStatus</source>
        <translation>全局状态</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>标签页 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>标签页 2</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>qIOC</name>
    <message>
        <source>IOC</source>
        <translation>智能方向</translation>
    </message>
    <message>
        <source>Intelligent Orientation Control</source>
        <translation>智能方向控制</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Course Lock</source>
        <translation>航向锁定</translation>
    </message>
    <message>
        <source>POI</source>
        <translation>兴趣点环绕</translation>
    </message>
    <message>
        <source>Home Lock</source>
        <translation>返航点锁定</translation>
    </message>
</context>
<context>
    <name>qInfoPage</name>
    <message>
        <source>User Info</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>Current Login User:</source>
        <translation>当前登录用户：</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Change User</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <source>newsletter</source>
        <translation>公告</translation>
    </message>
    <message>
        <source>Software Info</source>
        <translation>软件信息</translation>
    </message>
    <message>
        <source>Curren version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>No updates</source>
        <translation>没有更新</translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation>请先登录！ </translation>
    </message>
    <message>
        <source>Flight controller configuration for the T6 series.</source>
        <translation>T6 系列飞控配置软件。</translation>
    </message>
    <message>
        <source>Check Update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Latest Version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>http://www.veltro.invalid/</source>
        <translation>http://www.veltro.invalid/</translation>
    </message>
    <message>
        <source>New version:</source>
        <translation>新版本：</translation>
    </message>
    <message>
        <source>Latest Firmware:</source>
        <translation>最新固件：</translation>
    </message>
    <message>
        <source>match software:</source>
        <translation>匹配软件：</translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation>在线帮助</translation>
    </message>
</context>
<context>
    <name>qIntelligenceGear</name>
    <message>
        <source>Gear</source>
        <translation>起落架</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>收起</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>放下</translation>
    </message>
    <message>
        <source>Intelligence Gear</source>
        <translation>智能起落架</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>qInternalPage</name>
    <message>
        <source>Upgrade (Gimbal)</source>
        <translation>升级（云台）</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Connect to the specified COM port</source>
        <translation>连接到指定串口</translation>
    </message>
    <message>
        <source>Set CRC</source>
        <translation>设置 CRC</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>CAN Device Upgrade</source>
        <translation>CAN 设备升级</translation>
    </message>
    <message>
        <source>Device ID(HEX):</source>
        <translation>设备 ID（十六进制）：</translation>
    </message>
    <message>
        <source>Hex Number</source>
        <translation>十六进制数</translation>
    </message>
    <message>
        <source>Ping Device with ID</source>
        <translation>按 ID 探测设备</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Test</source>
        <translation>测试</translation>
    </message>
    <message>
        <source>Write Entry Upgrade CMD</source>
        <translation>写入进入升级命令</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>Device info Set</source>
        <translation>设备信息设置</translation>
    </message>
    <message>
        <source>Input hardware id</source>
        <translation>输入硬件 ID</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Hardware ID:</source>
        <translation>硬件 ID：</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>结果：</translation>
    </message>
    <message>
        <source>DataView</source>
        <translation>数据查看</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>头部</translation>
    </message>
    <message>
        <source>Body</source>
        <translation>数据体</translation>
    </message>
    <message>
        <source>Qery Type</source>
        <translation>查询类型</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>请求</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Reset All</source>
        <translation>全部复位</translation>
    </message>
    <message>
        <source>Load Cfg from File</source>
        <translation>从文件加载配置</translation>
    </message>
    <message>
        <source>Load config from local file (cmdTable.txt)</source>
        <translation>从本地文件（cmdTable.txt）加载配置</translation>
    </message>
    <message>
        <source>Update Config</source>
        <translation>更新配置</translation>
    </message>
    <message>
        <source>Load config from current connected device</source>
        <translation>从当前连接的设备加载配置</translation>
    </message>
    <message>
        <source>Dump Cfg to File</source>
        <translation>导出配置到文件</translation>
    </message>
    <message>
        <source>Dump current config to File</source>
        <translation>将当前配置导出到文件</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>页</translation>
    </message>
    <message>
        <source>bit </source>
        <translation>位 </translation>
    </message>
    <message>
        <source>CAN / GPS</source>
        <translation>CAN / GPS</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>产品</translation>
    </message>
    <message>
        <source>use iodump.txt</source>
        <translation>使用 iodump.txt</translation>
    </message>
    <message>
        <source>write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>bit value</source>
        <translation>位值</translation>
    </message>
    <message>
        <source>App Config</source>
        <translation>软件配置</translation>
    </message>
    <message>
        <source>show Cmd Id</source>
        <translation>显示命令 ID</translation>
    </message>
    <message>
        <source>Common cfg</source>
        <translation>通用配置</translation>
    </message>
    <message>
        <source>Radio TX</source>
        <translation>无线发射模块</translation>
    </message>
    <message>
        <source>Bluetooth</source>
        <translation>蓝牙</translation>
    </message>
    <message>
        <source>Auto Loop</source>
        <translation>自动循环</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Hardware ID invalid!</source>
        <translation>硬件 ID 无效！</translation>
    </message>
    <message>
        <source>Hardware ID invalid! Use only Latin-1 characters (one byte each).</source>
        <translation>硬件 ID 无效！只能使用 Latin-1 字符（每个字符一个字节）。</translation>
    </message>
</context>
<context>
    <name>qInternalPageBase</name>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
</context>
<context>
    <name>qLogin</name>
    <message>
        <source>qLogin</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>User Login</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Forgot?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Network error, can not connect to the server!</source>
        <translation>网络错误，无法连接服务器！</translation>
    </message>
    <message>
        <source>Accounts need to activate,please check you mailbox and activate it!</source>
        <translation>账户需要激活，请查收邮件并激活！</translation>
    </message>
    <message>
        <source>User name or password does not match!</source>
        <translation>用户名或密码不正确！</translation>
    </message>
    <message>
        <source>Server is busy, please try again later!</source>
        <translation>服务器繁忙，请稍后再试！</translation>
    </message>
    <message>
        <source>Undefined error message:%1</source>
        <translation>未定义的错误信息：%1</translation>
    </message>
    <message>
        <source>Please input your E-mail!</source>
        <translation>请输入邮箱！</translation>
    </message>
    <message>
        <source>Please input your password!</source>
        <translation>请输入密码！</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>You are logged in, but the login will not be remembered: the settings file %1 could not be written.</source>
        <translation>已登录，但无法记住登录信息：无法写入设置文件 %1。</translation>
    </message>
    <message>
        <source>The login is still remembered: the settings file %1 could not be written.</source>
        <translation>登录信息仍被记住：无法写入设置文件 %1。</translation>
    </message>
</context>
<context>
    <name>qMainFrame</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>MODE:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>MC OUTPUT:</source>
        <translation>主控输出：</translation>
    </message>
    <message>
        <source>Version mismatch</source>
        <translation>版本不匹配</translation>
    </message>
    <message>
        <source>Click here for details</source>
        <translation>点击查看详情</translation>
    </message>
    <message>
        <source>Controller was locked</source>
        <translation>飞控已锁定</translation>
    </message>
    <message>
        <source>Click to unlock</source>
        <translation>点击解锁</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>GPS Atti.</source>
        <translation>GPS 姿态</translation>
    </message>
    <message>
        <source>GPS Cruise</source>
        <translation>GPS 巡航</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>The main controller must be upgraded !</source>
        <translation>主控必须升级！</translation>
    </message>
    <message>
        <source>The LED must must be upgraded !</source>
        <translation>LED 必须升级！</translation>
    </message>
    <message>
        <source>Main controller firmware mis-match, please update you firmware!</source>
        <translation>主控固件不匹配，请升级固件！</translation>
    </message>
    <message>
        <source>Main controller firmware mis-match, your application need update!</source>
        <translation>主控固件不匹配，请升级本软件！</translation>
    </message>
    <message>
        <source>Error: ( %1 )</source>
        <translation>错误：（%1）</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Please restart the application!</source>
        <translation>请重新启动本软件！</translation>
    </message>
    <message>
        <source>No newsletter!</source>
        <translation>暂无公告！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Current version of application has been disabled,Please download the latest version!</source>
        <translation>当前软件版本已停用，请下载最新版本！</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The language could not be saved: the next start keeps the current language.</source>
        <translation>无法保存语言设置：下次启动仍使用当前语言。</translation>
    </message>
    <message>
        <source>The language could not be saved: the next start is in %1.</source>
        <translation>无法保存语言设置：下次启动使用%1。</translation>
    </message>
</context>
<context>
    <name>qMainPage</name>
    <message>
        <source>GENERAL</source>
        <translation>通用</translation>
    </message>
    <message>
        <source>Z-LINK</source>
        <translation>Z-LINK</translation>
    </message>
    <message>
        <source>KL40</source>
        <translation>KL40</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>DSM2</source>
        <translation>DSM2</translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation>四旋翼 I</translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation>四旋翼 X</translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation>六旋翼 IY</translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation>六旋翼 Y</translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation>六旋翼 I</translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation>六旋翼 V</translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation>八旋翼 I</translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation>八旋翼 V</translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation>8M_UD</translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation>八旋翼 X</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>最高</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>INH</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Hover</source>
        <translation>悬停</translation>
    </message>
    <message>
        <source>Alt. Go Home</source>
        <translation>定高返航</translation>
    </message>
    <message>
        <source>Go Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>Go Home Alt.:%1 m</source>
        <translation>返航高度：%1 m</translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation>在线帮助</translation>
    </message>
</context>
<context>
    <name>qMessageWin</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
</context>
<context>
    <name>qMotor</name>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Motor Idle Speed</source>
        <translation>电机怠速</translation>
    </message>
    <message>
        <source>LOW</source>
        <translation>低</translation>
    </message>
    <message>
        <source>RECOMMENDED</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation>高</translation>
    </message>
</context>
<context>
    <name>qMotorTestDlg</name>
    <message>
        <source>Motor Test</source>
        <translation>电机测试</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The %1 motor will rotating when this button is pressed</source>
        <translation>按下此按钮时，%1 电机将转动</translation>
    </message>
</context>
<context>
    <name>qMounting</name>
    <message>
        <source>Mounting</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Mounting Location</source>
        <translation>安装位置</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>IMU Orientation</source>
        <translation>IMU 方向</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>qRemoteWebView</name>
    <message>
        <source>The page could not be loaded.</source>
        <translation>无法加载该页面。</translation>
    </message>
</context>
<context>
    <name>qResources</name>
    <message>
        <source>View</source>
        <translation>概览</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_hover.png</source>
        <translation>:/mult/res/mult/fs/fs_hover_cn.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home.png</source>
        <translation>:/mult/res/mult/fs/fs_go_home_cn.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_alt_go_home.png</source>
        <translation>:/mult/res/mult/fs/fs_alt_go_home_cn.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_landing.png</source>
        <translation>:/mult/res/mult/fs/fs_landing_cn.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home_landing.png</source>
        <translation>:/mult/res/mult/fs/fs_go_home_landing_cn.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/Mounting1.png</source>
        <translation>:/mult/res/mult/Mounting1_cn.png</translation>
    </message>
    <message>
        <source>Veltro is already running!</source>
        <translation>Veltro 已在运行！</translation>
    </message>
    <message>
        <source>Press Enter to Write. </source>
        <translation>按回车键写入。 </translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接飞控！</translation>
    </message>
    <message>
        <source>Click to set Channel Mapping</source>
        <translation>点击设置通道映射</translation>
    </message>
    <message>
        <source>Abnormal Cases in Motor test</source>
        <translation>电机测试异常情况</translation>
    </message>
    <message>
        <source> for helps.</source>
        <translation> 获取帮助。</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Arial&quot;;color:white}</source>
        <translation>QLabel {font:normal 12px &quot;Arial&quot;;color:white}</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Arial&quot;;color:rgb(11, 163, 212)}</source>
        <translation>QLabel {font:normal 12px &quot;Arial&quot;;color:rgb(11, 163, 212)}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 12px &quot;Arial&quot;;color:rgb(11, 163, 212)}</source>
        <translation>QLabel {font:bold 12px &quot;Arial&quot;;color:rgb(11, 163, 212)}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 13px &quot;Arial&quot;;color:white}</source>
        <translation>QLabel {font:bold 13px &quot;Arial&quot;;color:white}</translation>
    </message>
    <message>
        <source>font : normal  &quot;Arial&quot;; color : red;</source>
        <translation>font : normal  &quot;Arial&quot;; color : red;</translation>
    </message>
    <message>
        <source>font : normal &quot;Arial&quot;; color : black;</source>
        <translation>font : normal &quot;Arial&quot;; color : black;</translation>
    </message>
    <message>
        <source>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</source>
        <translation>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</translation>
    </message>
    <message>
        <source>QPushButton {border-image:url(:/Utility/res/button_normal.png);font-size:12px;background-image:url();} QPushButton:hover {border-image:url(:/Utility/res/button_hover.png);font-size:12px;background-image:url();} QPushButton:pressed {border-image:url(:/Utility/res/button_focus.png);font-size:12px;background-image:url();}</source>
        <translation>QPushButton {border-image:url(:/Utility/res/button_normal.png);font-size:12px;background-image:url();} QPushButton:hover {border-image:url(:/Utility/res/button_hover.png);font-size:12px;background-image:url();} QPushButton:pressed {border-image:url(:/Utility/res/button_focus.png);font-size:12px;background-image:url();}</translation>
    </message>
    <message>
        <source>Do you really want to restore the default settings? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation>确定要恢复默认设置吗？选择“是”之前，请断开所有电机的电源或拆下所有螺旋桨。</translation>
    </message>
    <message>
        <source>Do you really want to upgrade the Firmware? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation>确定要升级固件吗？选择“是”之前，请断开所有电机的电源或拆下所有螺旋桨。</translation>
    </message>
    <message>
        <source>Network error,please check you connection to the internet and restart the application! </source>
        <translation>网络错误，请检查网络连接后重新启动本软件！ </translation>
    </message>
    <message>
        <source>After calibration, put all the TX sticks to their center position, and observe whether all the sliders shown in the software are in the middle position or not. If not, there is a problem with the TX stick travel symmetry. Please refer to your TX owner’s manual to check / adjust the TX stick calibration.</source>
        <translation>校准完成后，请将遥控器所有摇杆回中，观察软件中的所有滑块是否都位于中间。如果不是，说明遥控器摇杆行程不对称，请参考遥控器说明书检查/调整摇杆校准。</translation>
    </message>
    <message>
        <source>1. Ensure successful power supply for Main Controller and motors before test.&lt;br /&gt;2. Test in proper place to avoid any damages as motors will rotate aptly. Propellers off is recommended.&lt;br /&gt;3. You must agree the notes above to start Motor Test.</source>
        <translation>1. 测试前请确保主控和电机均已正常供电。&lt;br /&gt;2. 测试时电机会转动，请在合适的场地测试以免造成损伤，建议拆下螺旋桨。&lt;br /&gt;3. 您必须同意以上注意事项才能开始电机测试。</translation>
    </message>
    <message>
        <source>http://wiki.veltro.invalid/en/index.php/Vantor-M_Software_Settings_Problems#Abnormal_cases_in_Motor_Test</source>
        <translation>http://wiki.veltro.invalid/en/index.php/Vantor-M_Software_Settings_Problems#Abnormal_cases_in_Motor_Test</translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as Fig. shown. If not, please click </source>
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否依次单独转动，且转向与图示一致。如果不是，请点击 </translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as customized. If not, please click </source>
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否依次单独转动，且转向与自定义设置一致。如果不是，请点击 </translation>
    </message>
    <message>
        <source>Failed to obtain device information, please confirm that the connection is correct.</source>
        <translation>获取设备信息失败，请确认连接是否正确。</translation>
    </message>
    <message>
        <source>The configuration was reset by the upgrading program, and your device is locked now. Please reconfigue your device before fly, and press the &quot;Confirm&quot; button to unlock your device.</source>
        <translation>升级程序已重置配置，设备现已锁定。飞行前请重新配置设备，然后点击“⁠确⁠认⁠”按钮解锁设备。</translation>
    </message>
    <message>
        <source>We strongly DO NOT recommend using PPM receivers. Please make sure your receiver has fail-safe function, in case, you have to use it eventually.</source>
        <translation>强烈不建议使用 PPM 接收机。如果必须使用，请确保您的接收机具备失控保护功能。</translation>
    </message>
</context>
<context>
    <name>qSoftwareUpdater</name>
    <message>
        <source>No Updates!</source>
        <translation>没有更新！</translation>
    </message>
    <message>
        <source>qSoftwareUpdater</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <source>Current Version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>New Version:</source>
        <translation>新版本：</translation>
    </message>
    <message>
        <source>This version must be Updated.</source>
        <translation>此版本必须更新。</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Checking for software updates...</source>
        <translation>正在检查软件更新……</translation>
    </message>
</context>
<context>
    <name>qTabPage</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>qTxCali</name>
    <message>
        <source>RC</source>
        <translation>遥控器</translation>
    </message>
    <message>
        <source>Receiver Type</source>
        <translation>接收机类型</translation>
    </message>
    <message>
        <source>Control Mode Switch</source>
        <translation>控制模式开关</translation>
    </message>
    <message>
        <source>Failsafe</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Channel Map</source>
        <translation>通道映射</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>GPS Atti.</source>
        <translation>GPS 姿态</translation>
    </message>
    <message>
        <source>GPS Cruise</source>
        <translation>GPS 巡航</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>please finish the calibration!</source>
        <translation>请先完成校准！</translation>
    </message>
</context>
<context>
    <name>qUpdater</name>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Upgrade to:</source>
        <translation>升级到：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Checking for </source>
        <translation>正在检查 </translation>
    </message>
    <message>
        <source> firmware updates, please wait...</source>
        <translation> 的固件更新，请稍候……</translation>
    </message>
    <message>
        <source>Network error! Please</source>
        <translation>网络错误！请</translation>
    </message>
    <message>
        <source>No firmware updates!</source>
        <translation>没有固件更新！</translation>
    </message>
    <message>
        <source>Downloading, please wait...</source>
        <translation>正在下载，请稍候……</translation>
    </message>
    <message>
        <source>Downloading ... %1%</source>
        <translation>正在下载…… %1%</translation>
    </message>
    <message>
        <source>Download successfully!</source>
        <translation>下载成功！</translation>
    </message>
    <message>
        <source>Download error! Please</source>
        <translation>下载错误！请</translation>
    </message>
    <message>
        <source>Network error, Please </source>
        <translation>网络错误，请 </translation>
    </message>
    <message>
        <source>Device is connected!</source>
        <translation>设备已连接！</translation>
    </message>
    <message>
        <source>Firmware downloading is in process, please try again later!</source>
        <translation>固件正在下载，请稍后再试！</translation>
    </message>
    <message>
        <source>Test: Username or Password Error!</source>
        <translation>测试：用户名或密码错误！</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Upgrading ,please wait...</source>
        <translation>正在升级，请稍候……</translation>
    </message>
    <message>
        <source>Upgrade timeout! Please power cycle device and try again!</source>
        <translation>升级超时！请将设备重新上电后重试！</translation>
    </message>
    <message>
        <source>Upgrade success! Please power cycle device!</source>
        <translation>升级成功！请将设备重新上电！</translation>
    </message>
    <message>
        <source>Upgrade failure! Please power cycle device and try again!</source>
        <translation>升级失败！请将设备重新上电后重试！</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Verifying the data, Please wait...</source>
        <translation>正在校验数据，请稍候……</translation>
    </message>
    <message>
        <source>Verify Success!</source>
        <translation>校验成功！</translation>
    </message>
    <message>
        <source>Verify Failed!</source>
        <translation>校验失败！</translation>
    </message>
    <message>
        <source>Upgrade Error!</source>
        <translation>升级出错！</translation>
    </message>
    <message>
        <source>Main Controller</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>Radio TX</source>
        <translation>无线发射模块</translation>
    </message>
    <message>
        <source>PMU</source>
        <translation>PMU</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>Geomast</source>
        <translation>Geomast</translation>
    </message>
    <message>
        <source>RFM</source>
        <translation>RFM</translation>
    </message>
    <message>
        <source>Radio RX</source>
        <translation>无线接收模块</translation>
    </message>
    <message>
        <source>HSA</source>
        <translation>HSA</translation>
    </message>
    <message>
        <source>ZLink Adapter</source>
        <translation>ZLink 适配器</translation>
    </message>
</context>
<context>
    <name>qUpgradePage</name>
    <message>
        <source>Loader</source>
        <translation>引导程序</translation>
    </message>
    <message>
        <source>Hardware ID</source>
        <translation>硬件 ID</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Main Controller</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>PMU</source>
        <translation>PMU</translation>
    </message>
    <message>
        <source>GPS Module</source>
        <translation>GPS 模块</translation>
    </message>
    <message>
        <source>Geomast</source>
        <translation>Geomast</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Sensor</source>
        <translation>传感器</translation>
    </message>
    <message>
        <source>Gyroscope(degree/s)</source>
        <translation>陀螺仪（度/秒）</translation>
    </message>
    <message>
        <source>Mod</source>
        <translation>模值</translation>
    </message>
    <message>
        <source>Acceleration(g)</source>
        <translation>加速度（g）</translation>
    </message>
    <message>
        <source>Compass(raw)</source>
        <translation>指南针（原始值）</translation>
    </message>
    <message>
        <source>Config</source>
        <translation>配置</translation>
    </message>
    <message>
        <source>Export Parameters</source>
        <translation>导出参数</translation>
    </message>
    <message>
        <source>Import Parameters</source>
        <translation>导入参数</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Reset Bluetooth Info</source>
        <translation>重置蓝牙信息</translation>
    </message>
    <message>
        <source>Device Info &amp;&amp; Connection</source>
        <translation>设备信息与连接</translation>
    </message>
    <message>
        <source>No updates</source>
        <translation>没有更新</translation>
    </message>
    <message>
        <source>IMU must be upgraded !</source>
        <translation>IMU 必须升级！</translation>
    </message>
    <message>
        <source>Geomast must be upgraded !</source>
        <translation>Geomast 必须升级！</translation>
    </message>
    <message>
        <source>Main controller firmware mis-match, please update you firmware!</source>
        <translation>主控固件不匹配，请升级固件！</translation>
    </message>
    <message>
        <source>Main controller firmware mis-match, your application need update!</source>
        <translation>主控固件不匹配，请升级本软件！</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>已是最新版本：</translation>
    </message>
    <message>
        <source>New version available:</source>
        <translation>有新版本可用：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation>请先登录！ </translation>
    </message>
    <message>
        <source>Click here for details</source>
        <translation>点击查看详情</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>This operation will restore all parameters as default settings. Do you want to restore ?</source>
        <translation>此操作将把所有参数恢复为默认设置。确定要恢复吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Reset OK! </source>
        <translation>已恢复默认设置！</translation>
    </message>
    <message>
        <source>Are you sure want to reset the bluetooth LED information ?</source>
        <translation>确定要重置蓝牙 LED 信息吗？</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
</context>
<context>
    <name>qVoltage</name>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Protection Switch</source>
        <translation>保护开关</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation>当前电压</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Recommended settings</source>
        <translation>推荐设置</translation>
    </message>
    <message>
        <source>First Level Protection</source>
        <translation>一级保护</translation>
    </message>
    <message>
        <source>No Load</source>
        <translation>空载</translation>
    </message>
    <message>
        <source>Safeguard:</source>
        <translation>保护措施：</translation>
    </message>
    <message>
        <source>LED Warning</source>
        <translation>LED 警告</translation>
    </message>
    <message>
        <source>LED Warning &amp;&amp; GH - Landing</source>
        <translation>LED 警告并返航降落</translation>
    </message>
    <message>
        <source>Second Level Protection</source>
        <translation>二级保护</translation>
    </message>
    <message>
        <source>LED Warning &amp;&amp; Decending</source>
        <translation>LED 警告并下降</translation>
    </message>
    <message>
        <source>2S LiPo</source>
        <translation>2S 锂电池</translation>
    </message>
    <message>
        <source>3S LiPo</source>
        <translation>3S 锂电池</translation>
    </message>
    <message>
        <source>4S LiPo</source>
        <translation>4S 锂电池</translation>
    </message>
    <message>
        <source>5S LiPo</source>
        <translation>5S 锂电池</translation>
    </message>
    <message>
        <source>6S LiPo</source>
        <translation>6S 锂电池</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The voltage value written in the First level protection should be larger than the Second level protection!</source>
        <translation>一级保护的电压值应大于二级保护的电压值！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No Battery detected!</source>
        <translation>未检测到电池！</translation>
    </message>
</context>
<context>
    <name>qWelcome</name>
    <message>
        <source>Veltro configures the T6 flight controller and its modules.</source>
        <translation>Veltro 用于配置 T6 飞控及其模块。</translation>
    </message>
</context>
<context>
    <name>qZLinkAdapter</name>
    <message>
        <source>Adapter</source>
        <translation>适配器</translation>
    </message>
    <message>
        <source>ZLINK Adapter</source>
        <translation>ZLINK 适配器</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Loader:</source>
        <translation>引导程序：</translation>
    </message>
    <message>
        <source>Hardware ID:</source>
        <translation>硬件 ID：</translation>
    </message>
    <message>
        <source>Firmware:</source>
        <translation>固件：</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation>请先登录！ </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>You Must change Receiver type to ZLINK. change Now ?</source>
        <translation>必须将接收机类型改为 ZLINK。现在更改吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>voltageCalibrationDialog</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The controller did not acknowledge the measured voltage. Nothing was calibrated; please try again.</source>
        <translation>飞控未确认所测电压，未进行任何校准；请重试。</translation>
    </message>
    <message>
        <source>DISCONNECTED</source>
        <translation>未连接</translation>
    </message>
</context>
</TS>
