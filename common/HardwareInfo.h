// The machine report sent after login ("auth/hardwareinfo").
#pragma once

#include "mfc/Afx.h"

struct HardwareInfo
{
    CString os_name;
    CString os_version;
    CString comp_os_version;
    int screen_width = 0;
    int screen_height = 0;
    float display_size = 0;
    CString cpu_name;
    int cpu_num = 0;
    int cpu_clock_speed = 0;
    CString cpu_processor_id;
    CString cpu_serial_number;
    int memory_capacity = 0;
    CString disk_serial_number;
    CString disk_signature;
    CString network_mac;

    // Gathers the facts (screen, HInfo, the system's version), keeps a copy
    // in CCommonData::m_hardwareInfo and sends the report; returns 1.
    int CollectAndReport();
    // Sends the record to "auth/hardwareinfo"; only a 401 is acted on (the
    // main window hears of the expired session).
    void Report();
};
