#pragma once

#include "tests/kit/named_frames.h"

// The Mounting page's six offsets, by name, as the tests of its edits read and write them.
namespace testkit {

inline const char* const kImuX = "g_config.imu_gps.imu_offset_x_0";
inline const char* const kImuY = "g_config.imu_gps.imu_offset_y_0";
inline const char* const kImuZ = "g_config.imu_gps.imu_offset_z_0";
inline const char* const kGpsX = "g_config.imu_gps.gps_offset_x_0";
inline const char* const kGpsY = "g_config.imu_gps.gps_offset_y_0";
inline const char* const kGpsZ = "g_config.imu_gps.gps_offset_z_0";

// Every offset at value.
inline Records offsets(long long value)
{
    return {{kImuX, value}, {kImuY, value}, {kImuZ, value}, {kGpsX, value}, {kGpsY, value}, {kGpsZ, value}};
}

} // namespace testkit
