// The shipped parameter table: the facts the program and the simulated controller rely on.
#include "core/protocol/table_text.h"
#include "params/command_table.h"
#include "tests/params/german_locale.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cstring>

#include <map>
#include <set>

namespace {

// Reads the table from the Qt resource; returns empty if it cannot be opened, which initTestCase
// rejects.
QByteArray shippedTable()
{
    QFile file(":/Config/cmdTable.txt");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Renders any of min, max or default as the file would: the value is put into the min field of a
// copy of the row and the line is formatted, so the row's type decides the form. For example, the
// float bits of 0.001f on the compass row come back as "0.001000".
std::string rangeText(const TableRow& row, std::uint32_t bits)
{
    // The range as the file writes it, so the expectations read like the rows.
    TableRow copy = row;
    copy.info.min = bits;
    const std::string line = formatTableLine(copy);
    std::size_t pos = 0;
    // After four rounds, pos points just past the fourth tab, at the start of the min field.
    for (int tabs = 0; tabs < 4; ++tabs)
        pos = line.find('\t', pos) + 1;
    // If no tab follows, npos - pos makes substr take the rest of the line.
    return line.substr(pos, line.find('\t', pos) - pos);
}

} // namespace

class TestTableFile : public QObject
{
    Q_OBJECT

private:
    // Rows in file order; the map keys them by name, so a repeated name shrinks it below the row
    // count.
    std::vector<TableRow> m_rows;
    std::map<std::string, TableRow> m_byName;

private slots:
    void initTestCase()
    {
        const QByteArray text = shippedTable();
        QVERIFY(!text.isEmpty());
        // Parsed once for all slots; the string_view covers exactly the file's bytes.
        m_rows = parseTableText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        for (const TableRow& row : m_rows)
            m_byName[row.name] = row;
    }

    void shape()
    {
        QCOMPARE(m_rows.size(), std::size_t(345));
        QCOMPARE(m_byName.size(), std::size_t(345)); // no name twice
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const CommandInfo& info = m_rows[i].info;
            // The index must equal the row's position: file order with no gaps.
            QCOMPARE(info.index, i); // file order, no gaps
            // Raw rows are 8 bytes wide; every other row is the width of its type.
            if (info.type == rawBytes)
                QCOMPARE(info.size, 8);
            else
                QCOMPARE(int(info.size), valueTypeWidth(info.type));
        }
    }

    void countsByTypeAndAttribute()
    {
        std::map<int, int> byType, byAttribute;
        for (const TableRow& row : m_rows) {
            ++byType[row.info.type];
            ++byAttribute[row.info.attribute];
        }
        // Type codes map to row counts; each map sums to 345, so every row falls in a listed code.
        const std::map<int, int> types{{0, 100}, {1, 61}, {2, 2}, {4, 32}, {5, 67}, {6, 69}, {8, 13}, {10, 1}};
        const std::map<int, int> attributes{{0, 74}, {1, 74}, {3, 1}, {11, 196}};
        QCOMPARE(byType, types);
        QCOMPARE(byAttribute, attributes);
    }

    // Which names carry which attribute; the configuration files export exactly the 196 settings.
    void attributesFollowNames()
    {
        int slotRows = 0, channelSettings = 0, configFlags = 0;
        for (const TableRow& row : m_rows) {
            const std::string& n = row.name;
            // rfind(prefix, 0) == 0 is a prefix test on the name.
            const auto starts = [&n](const char* prefix) { return n.rfind(prefix, 0) == 0; };
            switch (row.info.attribute) {
            case 0:
                // Attribute 0 is allowed only on live values outside the config-status group, raw
                // inputs, range rows and three named header rows.
                QVERIFY2((starts("g_real.") && !starts("g_real.config_status.")) || starts("g_raw.") ||
                             starts("range.") || n == "global.status" || n == "cfg_var_table_size_0" ||
                             n == "standard_range_min_0" || n == "standard_range_max_0",
                         n.c_str());
                break;
            case 1:
                // Attribute 1 splits into slot rows, channel settings, config-status flags and
                // four named rows: 48 + 12 + 10 + 4 gives the 74 counted above.
                if (starts("fix_send_index["))
                    ++slotRows;
                else if (starts("fix_send["))
                    ++channelSettings;
                else if (starts("g_real.config_status."))
                    ++configFlags;
                else
                    QVERIFY2(n == "config_parameter.veltro_timeout_0" || n == "config_parameter.motor_stop_lock_0" ||
                                 n == "g_config.device.is_locked_0" || n == "ctrl_data.rotation_radian_0",
                             n.c_str());
                break;
            case 3:
                QCOMPARE(n, std::string("g_config.voltage.calibrate_scale_0"));
                break;
            // Each of the 196 rows with attribute 11 is a g_config entry no wider than 4 bytes.
            case 11:
                QVERIFY2(starts("g_config."), n.c_str());
                QVERIFY(row.info.type != rawBytes && valueTypeWidth(row.info.type) <= 4);
                break;
            // Any attribute other than 0, 1, 3 or 11 fails the slot with the row's name.
            default:
                QFAIL(n.c_str());
            }
        }
        QCOMPARE(slotRows, 48);
        QCOMPARE(channelSettings, 12);
        QCOMPARE(configFlags, 10);
    }

    // Rows as the callers state them: index (-1 when not fixed), type, size, attribute, min, max, default.
    void statedRows_data()
    {
        // A column of -1 skips that check; the range string gives the leading fields to check, so
        // "0 5000" checks min and max only, and "" checks none.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QString>("range"); // "min max default" as the file writes them
        // Keeps each stated row on one line; the row's name doubles as the data tag.
        const auto row = [](const char* name, int index, int type, int attribute, const char* range) {
            QTest::newRow(name) << QString(name) << index << type << attribute << QString(range);
        };
        // An unsigned 32-bit range prints its top as 4294967295.
        row("cfg_var_table_size_0", 0, 2, 0, "0 4294967295 0");
        row("global.status", 1, 10, 0, "0 0 0");
        // Signed 32-bit bounds print in full, down to -2147483648.
        row("standard_range_min_0", 3, 6, 0, "-2147483648 2147483647 0");
        // Only the name, type and attribute are checked here.
        row("standard_range_max_0", -1, 6, 0, "");
        row("fix_send_index[ 0]_0", 5, 1, 1, "0 32767 0");
        row("fix_send_index[40]_0", 45, 1, 1, "0 32767 0");
        row("fix_send_index[47]_0", 52, 1, 1, "0 32767 0");
        row("fix_send[0].send_frequency_0", 53, 0, 1, "0 50 0");
        row("fix_send[0].send_start_index_0", 54, 0, 1, "0 47 0");
        row("fix_send[0].send_size_0", 55, 0, 1, "0 32 0");
        row("fix_send[3].send_frequency_0", 62, 0, 1, "0 50 0");
        row("fix_send[3].send_size_0", 64, 0, 1, "0 32 0");
        // The unsigned default prints as 4294967286, not as a negative number.
        row("g_config.system_command.reverse_input_0", 125, 2, 11, "0 4294967295 4294967286");
        // Float rows print with six decimals.
        row("g_config.compass.scale_x_0", 278, 8, 11, "0.001000 100.000000 1.000000");
        row("g_config.voltage.calibrate_scale_0", 287, 1, 3, "70 150 100");
        row("config_parameter.veltro_timeout_0", 323, 1, 1, "0 5000 0");
        row("config_parameter.motor_stop_lock_0", -1, 1, 1, "0 5000");
        row("g_config.device.is_locked_0", -1, 0, 1, "");
        row("g_config.aircraft.aircraft_type_0", -1, 0, 11, "0 10 1");
        row("g_config.aircraft.custom_mix[0][0]_0", -1, 4, 11, "-100 100 0");
        row("g_config.aircraft.custom_mix[7][3]_0", -1, 4, 11, "-100 100 0");
        row("g_config.imu_gps.imu_offset_x_0", -1, 5, 11, "-32768 32767 0");
        row("g_config.imu_gps.gps_offset_z_0", -1, 5, 11, "-32768 32767 0");
        row("g_config.imu_gps.imu_dir_0", -1, 0, 11, "0 3 0");
        row("g_real.config_status.need_send_imu_start_flag_0", -1, 0, 1, "0 1 0");
        row("g_config.receiver.type_0", -1, 0, 11, "1 5 3");
        row("g_config.control.control_mode[0]_0", -1, 0, 11, "0 4 0");
        row("g_config.control.control_mode[1]_0", -1, 0, 11, "0 4 1");
        row("g_config.control.control_mode[2]_0", -1, 0, 11, "0 4 2");
        row("g_real.input.channel[COMMAND_MODE]_0", -1, 5, 0, "-14000 14000");
        row("range.control.control_mode[0]", -1, 6, 0, "7500 9000");
        row("range.control.control_mode[1]", -1, 6, 0, "-500 500");
        row("range.control.control_mode[2]", -1, 6, 0, "-9000 -7500");
        row("g_config.control.basic_pitch_0", -1, 5, 11, "0 500 100");
        row("g_config.control.atti_vertical_0", -1, 5, 11, "0 500 100");
        row("g_config.control.vertical_v_0", -1, 5, 11, "0 500 100");
        row("g_config.knob.enabled_bits_0", -1, 0, 11, "0 255");
        row("g_config.knob.control_channel[KNOB_BASIC_PITCH]_0", -1, 0, 11, "8 13 8");
        row("g_real.knob.scales[KNOB_ATTI_ROLL]_0", -1, 5, 0, "50 200 100");
        row("g_config.engine.idle_level_0", -1, 0, 11, "0 4 2");
        row("g_config.advanced_function.fail_safe_protection_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.advanced_function.one_key_go_home_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.fail_safe.protect_action_0", -1, 0, 11, "0 2 0");
        row("g_config.go_home.go_home_method_0", -1, 0, 11, "0 1 0");
        row("g_config.go_home.fixed_go_home_altitude_0", -1, 1, 11, "20 500 20");
        row("range.go_home.standby", -1, 6, 0, "-14000 -1500");
        row("range.go_home.start", -1, 6, 0, "1500 14000");
        row("g_config.advanced_function.intelligence_orientation_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.intelligence_orientation.control_mode[0]_0", -1, 0, 11, "0 0");
        row("g_config.intelligence_orientation.control_mode[1]_0", -1, 0, 11, "1 2 1");
        row("g_config.intelligence_orientation.control_mode[2]_0", -1, 0, 11, "2 3 3");
        row("range.ioc.mode[0]", -1, 6, 0, "-14000 -5000");
        row("range.ioc.mode[1]", -1, 6, 0, "-3000 3000");
        row("range.ioc.mode[2]", -1, 6, 0, "5000 14000");
        row("g_config.advanced_function.voltage_protection_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.voltage.level_1_protect_0", -1, 1, 11, "6900 26000 11100");
        row("g_config.voltage.level_2_protect_0", -1, 1, 11, "6900 26000 10600");
        row("g_config.voltage.level_1_protect_type_0", -1, 0, 11, "0 1 0");
        row("g_config.voltage.level_2_protect_type_0", -1, 0, 11, "0 2 2");
        row("g_real.status.main_battery_voltage_0", -1, 1, 0, "0 30000 11300");
        row("g_real.config_status.voltage_temp_for_calibrate_0", -1, 1, 1, "6000 30000 11300");
        row("g_real.config_status.voltage_calibrate_state_0", -1, 0, 1, "0 1 0");
        row("g_real.config_status.stick_calibrate_state_0", -1, 0, 1, "0 6");
        row("g_real.config_status.motor_test_output_bit_0", -1, 0, 1, "");
        row("g_real.config_status.motor_test_output_timer_0", -1, 0, 1, "");
        // Only the attribute is checked for this row.
        row("g_real.config_status.need_check_stick_channel_mapping_0", -1, -1, 1, "");
        // Only the name's presence is checked for this row.
        row("g_real.config_status.factory_output_test_request_0", -1, -1, -1, "");
        row("g_config.pantilt.output_frequency_0", -1, 1, 11, "50 400 50");
        row("g_config.pantilt.pitch_travel.travel_min_0", -1, 6, 11, "-14000 14000 -10000");
        row("g_config.pantilt.roll_travel.travel_max_0", -1, 6, 11, "-14000 14000 10000");
        row("g_config.pantilt.roll_travel.travel_center_0", -1, 6, 11, "-14000 14000 0");
        row("g_config.pantilt.pitch_gain_0", -1, 5, 11, "10 1000 100");
        row("g_config.pantilt.reverse_output_0", -1, 0, 11, "0 255 0");
        row("g_config.pantilt.pitch_speed_0", -1, 5, 11, "0 1000 100");
        row("g_config.pantilt.yaw_travel.travel_min_0", -1, -1, 11, "");
        row("g_config.pantilt.roll_speed_0", -1, -1, 11, "");
        row("g_config.advanced_function.height_limit_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.flying_limit.auto_landing_enabled_0", -1, 0, 11, "0 1 0");
        row("g_config.flying_limit.max_height_0", -1, 1, 11, "30 500 50");
        row("g_config.flying_limit.max_radius_0", -1, 1, 11, "15 500 30");
        row("g_config.advanced_function.intelligence_gear_enabled_0", -1, 0, 11, "0 1 0");
        row("g_real.input.channel[COMMAND_GEAR]_0", -1, 5, 0, "-14000 14000 0");
        row("range.gear.hide", -1, 6, 0, "-14000 -500");
        row("range.gear.show", -1, 6, 0, "500 14000");
        row("g_config.device.zlink_adapter_0", -1, 0, 11, "0 1 0");
        row("g_config.system_command.mapper[COMMAND_AILERON]_0", -1, 0, 11, "0 16 0");
        row("g_config.system_command.mapper[COMMAND_ELEVATOR]_0", -1, 0, 11, "0 16 1");
        row("g_config.system_command.mapper[COMMAND_THROTTLE]_0", -1, 0, 11, "0 16 2");
        row("g_config.system_command.mapper[COMMAND_RUDDER]_0", -1, 0, 11, "0 16 3");
        row("g_config.system_command.mapper[COMMAND_MODE]_0", -1, 0, 11, "0 16 6");
        row("g_config.system_command.mapper[COMMAND_GEAR]_0", -1, 0, 11, "0 16 16");
        row("g_real.input.channel[COMMAND_AILERON]_0", -1, 5, 0, "-14000 14000");
        row("g_real.input.channel[COMMAND_D4]_0", -1, 5, 0, "-14000 14000");
        row("g_raw.input.channel[ 0]_0", -1, -1, 0, "");
        row("g_raw.input.channel[15]_0", -1, -1, 0, "");
        row("g_real.status.control_real_mode_0", -1, 0, 0, "0 4");
        row("g_real.status.motor_status_0", -1, 0, 0, "");
        row("g_real.imu.ax_0", -1, 8, 0, "");
        row("g_real.imu.wz_0", -1, 8, 0, "");
        row("g_real.imu.mx_0", -1, 5, 0, "");
        row("ctrl_data.rotation_radian_0", -1, -1, 1, "");
    }
    void statedRows()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, type);
        QFETCH(int, attribute);
        QFETCH(QString, range);
        const auto it = m_byName.find(name.toStdString());
        QVERIFY2(it != m_byName.end(), qPrintable(name));
        const TableRow& row = it->second;
        if (index >= 0)
            QCOMPARE(int(row.info.index), index);
        if (type >= 0)
            QCOMPARE(int(row.info.type), type);
        if (attribute >= 0)
            QCOMPARE(int(row.info.attribute), attribute);
        // Split on spaces, skipping empty parts, so an empty range string gives no expectations.
        const QStringList expected = range.split(' ', Qt::SkipEmptyParts);
        // Fields in the file's order: min, max, default.
        const std::uint32_t fields[3] = {row.info.min, row.info.max, row.info.def};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(QString::fromStdString(rangeText(row, fields[i])), expected[i]);
    }

    // Names built from the function list, the slot numbers and the mixer positions all resolve.
    void nameFamilies()
    {
        // 21 functions, each giving a mapper name and an input-channel name.
        const char* functions[] = {
            "AILERON",      "ELEVATOR",    "THROTTLE", "RUDDER",  "MODE",    "IOC",     "GO_HOME",
            "KNOB_X1",      "KNOB_X2",     "KNOB_X3",  "KNOB_X4", "KNOB_X5", "KNOB_X6", "PANTILT_PITCH",
            "PANTILT_ROLL", "PANTILT_YAW", "D1",       "D2",      "D3",      "D4",      "GEAR"};
        std::set<std::string> wanted;
        for (const char* f : functions) {
            wanted.insert(std::string("g_config.system_command.mapper[COMMAND_") + f + "]_0");
            wanted.insert(std::string("g_real.input.channel[COMMAND_") + f + "]_0");
        }
        char name[64];
        // %2d pads one-digit slots with a space, as in "fix_send_index[ 0]_0".
        for (int i = 0; i < 48; ++i) {
            std::snprintf(name, sizeof name, "fix_send_index[%2d]_0", i);
            wanted.insert(name);
        }
        for (int i = 0; i < 16; ++i) {
            std::snprintf(name, sizeof name, "g_raw.input.channel[%2d]_0", i);
            wanted.insert(name);
        }
        // Eight mixer rows by four axes, 32 names.
        for (int m = 0; m < 8; ++m) {
            for (int a = 0; a < 4; ++a) {
                std::snprintf(name, sizeof name, "g_config.aircraft.custom_mix[%d][%d]_0", m, a);
                wanted.insert(name);
            }
        }
        for (const char* knob :
             {"BASIC_PITCH", "BASIC_ROLL", "BASIC_TAIL", "ATTI_PITCH", "ATTI_ROLL", "ATTI_VERTICAL"}) {
            wanted.insert(std::string("g_config.knob.control_channel[KNOB_") + knob + "]_0");
            wanted.insert(std::string("g_real.knob.scales[KNOB_") + knob + "]_0");
        }
        // The set removes repeats, and each missing name is printed in the failure.
        for (const std::string& n : wanted)
            QVERIFY2(m_byName.count(n), n.c_str());
    }

    // Placeholders say what they are and carry their own index.
    void placeholders()
    {
        int count = 0;
        for (const TableRow& row : m_rows) {
            const std::size_t at = row.name.find("placeholder");
            if (at == std::string::npos)
                continue;
            ++count;
            char expected[16];
            // The index is padded to three digits, so index 7 must end with "_007_0".
            std::snprintf(expected, sizeof expected, "_%03d_0", row.info.index);
            QVERIFY2(row.name.find(".reserved.placeholder_") != std::string::npos, row.name.c_str());
            QVERIFY2(row.name.ends_with(expected), row.name.c_str());
        }
        // 345 - 74 = 271.
        QCOMPARE(count, 74); // 271 rows are named by their callers
    }

    // The table loaded and dumped under a German locale (decimal comma) gives the shipped bytes back.
    void loadDumpUnderGermanLocale()
    {
        // Fails with a message when the system offers no German locale.
        QVERIFY2(paramskit::useGermanLocale(), "no German locale");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        char buffer[16];
        // snprintf follows the C locale, so "1,5" proves LC_NUMERIC has switched, not only
        // QLocale.
        std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
        QCOMPARE(QByteArray(buffer), QByteArray("1,5")); // the locale is really in force

        opu::QCommandTable table;
        // loadConfig returns the number of rows it loaded.
        QCOMPARE(table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")), 345);
        const float scale = 0.001f;
        std::uint32_t bits;
        std::memcpy(&bits, &scale, sizeof bits);
        // The min must equal the bits of 0.001f, so the dot in "0.001000" was read as a decimal
        // point despite the comma locale.
        QCOMPARE(table.rangeOf(std::string("g_config.compass.scale_x_0")).min, bits);
        QTemporaryDir dir;
        const QString dumped = dir.filePath(QStringLiteral("cmdTable.txt"));
        QVERIFY(table.dumpConfig(dumped));
        QFile file(dumped);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The dump must also print with dots, byte for byte as shipped.
        QCOMPARE(file.readAll(), shippedTable());
        // Restores the C locale for both the C library and Qt, so dumpFormReproducesFile formats
        // under "C".
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }

    // The file is in the dump form: formatting the parsed rows gives the same bytes.
    void dumpFormReproducesFile()
    {
        // Header, then one formatted line per row, each ending in CRLF; byte equality with the
        // file proves it is already in the dump form.
        std::string dumped = tableHeaderLine() + "\r\n";
        for (const TableRow& row : m_rows)
            dumped += formatTableLine(row) + "\r\n";
        QCOMPARE(QByteArray::fromStdString(dumped), shippedTable());
    }
};

QTEST_GUILESS_MAIN(TestTableFile)
#include "test_table_file.moc"
