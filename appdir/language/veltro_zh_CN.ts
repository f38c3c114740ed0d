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
</TS>
