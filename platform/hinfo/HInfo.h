// The hardware-information calls of the machine report, answered from Win32
// (registry, system information, memory status, firmware tables, volumes and
// adapters). One class is open at a time; its objects are read once by
// WMI_Init and then walked with WMI_GetFirstHardwareInfo / WMI_GetNextHardwareInfo.
// Values are cut to the caller's buffer and always NUL-terminated; an item the
// machine cannot answer is an empty text.
//
// Classes and items:
//   2 processor         1 name, 2 logical processors, 3 identifier, 4 clock (MHz),
//                       5 processor id (CPUID), 6 serial number (none on current CPUs)
//   3 memory module     1 locator, 2 capacity in bytes, 3 speed (MHz)
//   4 disk              1 model, 3 serial number, 4 signature (decimal)
//   5 operating system  1 name, 2 version "major.minor.build", 3 service pack
//   6 network adapter   1 description, 2 adapter name, 3 MAC "XX:XX:XX:XX:XX:XX"
#pragma once

#include <windows.h>

#define WMI_CLASS_PROCESSOR 2
#define WMI_CLASS_MEMORY 3
#define WMI_CLASS_DISK 4
#define WMI_CLASS_OS 5
#define WMI_CLASS_NETWORK 6

// The buffer the report hands in.
#define WMI_BUFFER_CHARS 512

// Called once before the first query; 1.
int WMI_Install();
// Opens the class (closing any open one); 1 when it has at least one object.
int WMI_Init(int nClass);
// The item of the first object; non-zero when the class has an object.
int WMI_GetFirstHardwareInfo(int nItem, wchar_t* pszBuffer, int nBufferChars = WMI_BUFFER_CHARS);
// The item of the next object; non-zero while there was a next object, 0 at the end.
int WMI_GetNextHardwareInfo(int nItem, wchar_t* pszBuffer, int nBufferChars = WMI_BUFFER_CHARS);
// Closes the open class.
int WMI_Exit();
