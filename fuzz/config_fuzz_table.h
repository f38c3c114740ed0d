/*
 * Tab-separated table: a header row beginning with ';', then eleven rows, one per value type. Each
 * row's id equals its index, and each has attribute 9. The size column is the width in bytes. The
 * 64-bit and raw rows give 0 for both min and max; only the f32 row has a nonzero default.
 */
#pragma once

// A parameter of every type, each marked for configuration files, for the configuration-file fuzz target and its
// seed writer.
inline constexpr char kConfigFuzzTable[] = ";index\tid\tsize\tattribute\tmin\tmax\tdefault\tname\n"
                                           "0\t0\t1\t9\t0\t255\t0\tcfg.u8\n"
                                           "1\t1\t2\t9\t0\t65535\t0\tcfg.u16\n"
                                           "2\t2\t4\t9\t0\t4294967295\t0\tcfg.u32\n"
                                           "3\t3\t8\t9\t0\t0\t0\tcfg.u64\n"
                                           "4\t4\t1\t9\t-128\t127\t0\tcfg.s8\n"
                                           "5\t5\t2\t9\t-32768\t32767\t0\tcfg.s16\n"
                                           "6\t6\t4\t9\t-2147483648\t2147483647\t0\tcfg.s32\n"
                                           "7\t7\t8\t9\t0\t0\t0\tcfg.s64\n"
                                           "8\t8\t4\t9\t-1000.0\t1000.0\t0.5\tcfg.f32\n"
                                           "9\t9\t8\t9\t0\t0\t0\tcfg.f64\n"
                                           "10\t10\t6\t9\t0\t0\t0\tcfg.raw\n";
// Counts the data rows above, not the header; it must change with them.
inline constexpr int kConfigFuzzRows = 11;
