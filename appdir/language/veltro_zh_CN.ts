<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>qResources</name>
    <message><source>View</source><translation>概览</translation></message>
    <message><source>Basic</source><translation>基础</translation></message>
    <message><source>Advanced</source><translation>高级</translation></message>
    <message><source>Tools</source><translation>工具</translation></message>
    <message><source>Info</source><translation>信息</translation></message>
    <message><source>Status</source><translation>状态</translation></message>
    <message><source>Upgrade</source><translation>升级</translation></message>
    <message><source>:/mult/res/mult/fs/fs_hover.png</source><translation>:/mult/res/mult/fs/fs_hover_cn.png</translation></message>
    <message><source>:/mult/res/mult/fs/fs_go_home.png</source><translation>:/mult/res/mult/fs/fs_go_home_cn.png</translation></message>
    <message><source>:/mult/res/mult/fs/fs_alt_go_home.png</source><translation>:/mult/res/mult/fs/fs_alt_go_home_cn.png</translation></message>
    <message><source>:/mult/res/mult/fs/fs_landing.png</source><translation>:/mult/res/mult/fs/fs_landing_cn.png</translation></message>
    <message><source>:/mult/res/mult/fs/fs_go_home_landing.png</source><translation>:/mult/res/mult/fs/fs_go_home_landing_cn.png</translation></message>
    <message><source>:/mult/res/mult/Mounting1.png</source><translation>:/mult/res/mult/Mounting1_cn.png</translation></message>
    <message><source>Veltro is already running!</source><translation>Veltro 已在运行！</translation></message>
    <message><source>Press Enter to Write. </source><translation>按回车键写入。 </translation></message>
    <message><source>Please connect to the controller!</source><translation>请连接飞控！</translation></message>
    <message><source>Click to set Channel Mapping</source><translation>点击设置通道映射</translation></message>
    <message><source>Abnormal Cases in Motor test</source><translation>电机测试异常情况</translation></message>
    <message><source> for helps.</source><translation> 获取帮助。</translation></message>
</context>
<context>
    <name>DropArea</name>
    <message><source>&lt;drag Hex in here&gt;</source><translation>&lt;将 Hex 文件拖到此处&gt;</translation></message>
    <message><source>Cannot display data</source><translation>无法显示数据</translation></message>
</context>
<context>
    <name>qMainFrame</name>
    <message><source>Minimize</source><translation>最小化</translation></message>
    <message><source>Close</source><translation>关闭</translation></message>
    <message><source>MODE:</source><translation>模式:</translation></message>
    <message><source>MC OUTPUT:</source><translation>主控输出:</translation></message>
    <message><source>Version mismatch</source><translation>版本不匹配</translation></message>
    <message><source>Click here for details</source><translation>点击查看详情</translation></message>
    <message><source>Controller was locked</source><translation>飞控已锁定</translation></message>
    <message><source>Click to unlock</source><translation>点击解锁</translation></message>
    <message><source>Manual</source><translation>手动</translation></message>
    <message><source>Atti.</source><translation>姿态</translation></message>
    <message><source>GPS Atti.</source><translation>GPS 姿态</translation></message>
    <message><source>GPS Cruise</source><translation>GPS 巡航</translation></message>
    <message><source>Navigation</source><translation>导航</translation></message>
    <message><source>Error</source><translation>错误</translation></message>
    <message><source>ON</source><translation>开</translation></message>
    <message><source>OFF</source><translation>关</translation></message>
    <message><source>The main controller must be upgraded !</source><translation>主控必须升级！</translation></message>
    <message><source>The LED must must be upgraded !</source><translation>LED 必须升级！</translation></message>
    <message><source>Main controller firmware mis-match, please update you firmware!</source><translation>主控固件不匹配，请升级固件！</translation></message>
    <message><source>Main controller firmware mis-match, your application need update!</source><translation>主控固件不匹配，请升级本软件！</translation></message>
    <message><source>Error: ( %1 )</source><translation>错误: ( %1 )</translation></message>
    <message><source>Info</source><translation>信息</translation></message>
    <message><source>Please restart the application!</source><translation>请重新启动本软件！</translation></message>
    <message><source>No newsletter!</source><translation>暂无公告！</translation></message>
    <message><source>Warning</source><translation>警告</translation></message>
    <message><source>Current version of application has been disabled,Please download the latest version!</source><translation>当前软件版本已停用，请下载最新版本！</translation></message>
    <message><source>Ok</source><translation>确定</translation></message>
</context>
<context>
    <name>qMessageWin</name>
    <message><source>Error</source><translation>错误</translation></message>
</context>
<context>
    <name>qWelcome</name>
    <message><source>Veltro configures the T6 flight controller and its modules.</source><translation>Veltro 用于配置 T6 飞控及其模块。</translation></message>
</context>
<context>
    <name>qUpgradePage</name>
    <message><source>Modules</source><translation>模块</translation></message>
    <message><source>Module</source><translation>模块</translation></message>
    <message><source>Loader</source><translation>引导程序</translation></message>
    <message><source>Hardware ID</source><translation>硬件 ID</translation></message>
    <message><source>Firmware</source><translation>固件</translation></message>
    <message><source>Main Controller</source><translation>主控</translation></message>
    <message><source>Receiver</source><translation>接收机</translation></message>
</context>
<context>
    <name>qInfoPage</name>
    <message><source>User Info</source><translation>用户信息</translation></message>
    <message><source>Current Login User:</source><translation>当前登录用户:</translation></message>
    <message><source>Login</source><translation>登录</translation></message>
    <message><source>Change User</source><translation>切换用户</translation></message>
    <message><source>newsletter</source><translation>公告</translation></message>
    <message><source>Software Info</source><translation>软件信息</translation></message>
    <message><source>Curren version:</source><translation>当前版本:</translation></message>
    <message><source>No updates</source><translation>没有更新</translation></message>
    <message><source>Please login first! </source><translation>请先登录！ </translation></message>
    <message><source>Flight controller configuration for the T6 series.</source><translation>T6 系列飞控配置软件。</translation></message>
</context>
<context>
    <name>qAircraft</name>
    <message><source>Aircraft</source><translation>机型</translation></message>
    <message><source>Quad-rotor I</source><translation>四旋翼 I</translation></message>
    <message><source>Quad-rotor X</source><translation>四旋翼 X</translation></message>
    <message><source>Hexa-rotor IY</source><translation>六旋翼 IY</translation></message>
    <message><source>Hexa-rotor Y</source><translation>六旋翼 Y</translation></message>
    <message><source>Hexa-rotor I</source><translation>六旋翼 I</translation></message>
    <message><source>Hexa-rotor V</source><translation>六旋翼 V</translation></message>
    <message><source>Octo-rotor I</source><translation>八旋翼 I</translation></message>
    <message><source>Octo-rotor V</source><translation>八旋翼 V</translation></message>
    <message><source>8M_UD</source><translation>8M_UD</translation></message>
    <message><source>Octo-rotor X</source><translation>八旋翼 X</translation></message>
    <message><source>Customize</source><translation>自定义</translation></message>
    <message><source>Motor Test</source><translation>电机测试</translation></message>
    <message><source>Advanced</source><translation>高级</translation></message>
    <message><source>Basic</source><translation>基本</translation></message>
    <message><source>Default</source><translation>默认</translation></message>
    <message><source>Motor</source><translation>电机</translation></message>
    <message><source>Throttle</source><translation>油门</translation></message>
    <message><source>Yaw</source><translation>航向</translation></message>
    <message><source>Pitch</source><translation>俯仰</translation></message>
    <message><source>Roll</source><translation>横滚</translation></message>
    <message><source> %</source><translation> %</translation></message>
    <message><source>Warnings</source><translation>警告</translation></message>
    <message><source>Agree</source><translation>同意</translation></message>
    <message><source>Decline</source><translation>拒绝</translation></message>
    <message><source>Error</source><translation>错误</translation></message>
</context>
<context>
    <name>qMounting</name>
    <message><source>Mounting</source><translation>安装</translation></message>
    <message><source>Mounting Location</source><translation>安装位置</translation></message>
    <message><source>IMU</source><translation>IMU</translation></message>
    <message><source>GPS</source><translation>GPS</translation></message>
    <message><source> cm</source><translation> 厘米</translation></message>
    <message><source>IMU Orientation</source><translation>IMU 方向</translation></message>
    <message><source>Forward</source><translation>向前</translation></message>
    <message><source>Backward</source><translation>向后</translation></message>
    <message><source>Left</source><translation>向左</translation></message>
    <message><source>Right</source><translation>向右</translation></message>
    <message><source>Default</source><translation>默认</translation></message>
</context>
<context>
    <name>qTxCali</name>
    <message><source>RC</source><translation>遥控器</translation></message>
    <message><source>Receiver Type</source><translation>接收机类型</translation></message>
    <message><source>Control Mode Switch</source><translation>控制模式开关</translation></message>
    <message><source>Failsafe</source><translation>失控保护</translation></message>
    <message><source>Channel Map</source><translation>通道映射</translation></message>
    <message><source>Manual</source><translation>手动</translation></message>
    <message><source>Atti.</source><translation>姿态</translation></message>
    <message><source>GPS Atti.</source><translation>GPS 姿态</translation></message>
    <message><source>GPS Cruise</source><translation>GPS 巡航</translation></message>
    <message><source>Navigation</source><translation>导航</translation></message>
    <message><source>Warning</source><translation>警告</translation></message>
    <message><source>Yes</source><translation>是</translation></message>
    <message><source>No</source><translation>否</translation></message>
    <message><source>please finish the calibration!</source><translation>请先完成校准！</translation></message>
</context>
<context>
    <name>qGain</name>
    <message><source>Gain</source><translation>感度</translation></message>
    <message><source>Basic</source><translation>基本</translation></message>
    <message><source>Attitude</source><translation>姿态</translation></message>
    <message><source>Pitch</source><translation>俯仰</translation></message>
    <message><source>Roll</source><translation>横滚</translation></message>
    <message><source>Yaw</source><translation>航向</translation></message>
    <message><source>Vertical</source><translation>垂直</translation></message>
    <message><source>Channel Map</source><translation>通道映射</translation></message>
    <message><source>Advanced</source><translation>高级</translation></message>
    <message><source>I</source><translation>积分</translation></message>
    <message><source>V.Damping</source><translation>速度阻尼</translation></message>
    <message><source>Disturbed Gain</source><translation>抗扰感度</translation></message>
    <message><source>Pitch&amp;Roll</source><translation>俯仰和横滚</translation></message>
    <message><source>Default</source><translation>默认</translation></message>
    <message><source>INH</source><translation>禁用</translation></message>
</context>
<context>
    <name>qMotor</name>
    <message><source>Motor</source><translation>电机</translation></message>
    <message><source>Motor Idle Speed</source><translation>电机怠速</translation></message>
    <message><source>LOW</source><translation>低</translation></message>
    <message><source>RECOMMENDED</source><translation>推荐</translation></message>
    <message><source>HIGH</source><translation>高</translation></message>
</context>
<context>
    <name>qFailSafe</name>
    <message><source>F/S</source><translation>失控保护</translation></message>
    <message><source>Enhanced Failsafe Methods</source><translation>增强失控保护方式</translation></message>
    <message><source>Hover</source><translation>悬停</translation></message>
    <message><source>Go-Home</source><translation>返航</translation></message>
    <message><source>Alt Go-Home</source><translation>定高返航</translation></message>
    <message><source>Go-Home Switch</source><translation>一键返航开关</translation></message>
    <message><source>Standby</source><translation>待命</translation></message>
    <message><source>Start</source><translation>启动</translation></message>
    <message><source>Go Home</source><translation>返航</translation></message>
    <message><source>Channel Map</source><translation>通道映射</translation></message>
</context>
<context>
    <name>qIOC</name>
    <message><source>IOC</source><translation>智能航向</translation></message>
    <message><source>Form</source><translation>窗体</translation></message>
    <message><source>Intelligent Orientation Control</source><translation>智能航向控制</translation></message>
    <message><source>Channel Map</source><translation>通道映射</translation></message>
    <message><source>OFF</source><translation>关闭</translation></message>
    <message><source>Course Lock</source><translation>航向锁定</translation></message>
    <message><source>POI</source><translation>兴趣点环绕</translation></message>
    <message><source>Home Lock</source><translation>返航点锁定</translation></message>
</context>
<context>
    <name>qGimbal</name>
    <message><source>Gimbal</source><translation>云台</translation></message>
</context>
<context>
    <name>qVoltage</name>
    <message><source>Voltage</source><translation>电压</translation></message>
</context>
<context>
    <name>qFlyLimit</name>
    <message><source>Limits</source><translation>限制</translation></message>
    <message><source>Height Limit</source><translation>高度限制</translation></message>
    <message><source>ON</source><translation>开</translation></message>
    <message><source>OFF</source><translation>关</translation></message>
    <message><source>Max Height:</source><translation>最大高度：</translation></message>
    <message><source>Distance Limit</source><translation>距离限制</translation></message>
    <message><source>Max Radius:</source><translation>最大半径：</translation></message>
    <message><source>AutoLanding</source><translation>自动降落</translation></message>
</context>
<context>
    <name>qIntelligenceGear</name>
    <message><source>Gear</source><translation>起落架</translation></message>
    <message><source>Channel Map</source><translation>通道映射</translation></message>
    <message><source>Up</source><translation>收起</translation></message>
    <message><source>Down</source><translation>放下</translation></message>
    <message><source>Intelligence Gear</source><translation>智能起落架</translation></message>
    <message><source>ON</source><translation>开</translation></message>
    <message><source>OFF</source><translation>关</translation></message>
</context>
<context>
    <name>qZLinkAdapter</name>
    <message><source>Adapter</source><translation>适配器</translation></message>
    <message><source>ZLINK Adapter</source><translation>ZLINK 适配器</translation></message>
    <message><source>Upgrade</source><translation>升级</translation></message>
    <message><source>Loader:</source><translation>引导程序：</translation></message>
    <message><source>Hardware ID:</source><translation>硬件 ID：</translation></message>
    <message><source>Firmware:</source><translation>固件：</translation></message>
    <message><source>Error</source><translation>错误</translation></message>
    <message><source>OK</source><translation>确定</translation></message>
    <message><source>Please login first! </source><translation>请先登录！ </translation></message>
    <message><source>Warning</source><translation>警告</translation></message>
    <message><source>You Must change Receiver type to ZLINK. change Now ?</source><translation>必须将接收机类型改为 ZLINK。现在更改吗？</translation></message>
    <message><source>Yes</source><translation>是</translation></message>
    <message><source>No</source><translation>否</translation></message>
</context>
<context>
    <name>qConfigMgr</name>
    <message><source>The controller is not connected: the file would hold the values last read from it, which may be out of date.
Export anyway?</source><translation>飞控未连接：文件将保存上次读取的参数值，这些值可能已过时。
仍要导出吗？</translation></message>
    <message><source>%1 of the %2 parameters to export have not been read from the controller since it was connected: the file would lack them or hold older values.
Export anyway?</source><translation>待导出的 %2 个参数中有 %1 个自连接以来尚未从飞控读取：文件将缺少这些参数或保存旧值。
仍要导出吗？</translation></message>
    <message><source>The file holds no values: nothing was imported!</source><translation>文件中没有任何参数值：未导入任何数据！</translation></message>
    <message><source>Changed by the controller: %1</source><translation>被飞控修改：%1</translation></message>
</context>
</TS>
